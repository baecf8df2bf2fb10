/*
 * Loads one YAML document from a QString into a YamlDocument by driving libyaml's event parser and
 * building nodes with YamlNodeBuilder. The text after an optional byte-order mark goes to libyaml
 * as UTF-8, and each mark libyaml reports is mapped back through OffsetMap to a UTF-16 index into
 * the caller's string, so spans and error positions point into that text. Collections are built on
 * a stack of frames: a start event pushes one, scalars and aliases join the top frame, and an end
 * event pops it, fixes its span and adds it to the frame beneath or makes it the root. Anchored
 * nodes are kept with their node counts so aliases can copy them under a total cap. Failures are
 * thrown as YamlException with a Portuguese message and a position.
 */
#include "yaml/yaml_document.h"

#include "yaml/yaml_exception.h"
#include "yaml/yaml_node_builder.h"
#include "yaml/yaml_scalar_resolution.h"

#include <QHash>

#include <yaml.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace pavlune::yaml {

namespace {

// Prefix of the core-schema tags; resolve() compares a scalar's tag against it with str, null,
// bool, int or float appended.
constexpr auto kTagPrefix = "tag:yaml.org,2002:";

/// Collections nested deeper than this are refused: the tree is walked recursively, and no
/// pubspec or configuration file comes near it.
constexpr size_t kMaxDepth = 1000;

/// Aliases are copies of their anchored node; a document whose aliases would copy more nodes
/// than this (aliases of aliases of lists of aliases …) is refused instead of filling memory.
constexpr qint64 kMaxAliasNodes = 100000;

// Counts a node and, recursively, every key, value and item below it; a scalar counts 1, and a map
// with two scalar entries counts 1 + 2 × 2 = 5. This is what an alias of that node adds to the
// alias total.
qint64 nodeCount(const YamlNode &node)
{
    qint64 count = 1;
    for (const YamlMapEntry &e : node.entries()) {
        count += nodeCount(e.key) + nodeCount(e.value);
    }
    for (const YamlNode &item : node.items()) {
        count += nodeCount(item);
    }
    return count;
}

/// Portuguese wording of libyaml's problem texts; an unknown text is shown as it is.
QString translateProblem(const char *problem)
{
    // libyaml can leave the problem text null; a generic syntax-error message is returned then.
    if (!problem) {
        return u"erro de sintaxe"_s;
    }
    struct Row
    {
        const char *english;
        const char16_t *portuguese;
    };
    // Matched by exact text with qstrcmp, so a libyaml wording that differs in any character falls
    // through to the untranslated message; the two tab messages share one translation.
    static const Row rows[] = {
        {"mapping values are not allowed in this context",
         u"um valor de mapa (\": \") não é permitido neste ponto"},
        {"did not find expected key", u"era esperada uma chave de mapa"},
        {"did not find expected '-' indicator", u"era esperado um item de lista (\"-\")"},
        {"did not find expected node content", u"era esperado um valor"},
        {"did not find expected ',' or ']'", u"era esperado \",\" ou \"]\""},
        {"did not find expected ',' or '}'", u"era esperado \",\" ou \"}\""},
        {"could not find expected ':'", u"era esperado \":\" depois da chave"},
        {"found character that cannot start any token",
         u"encontrado um caractere que não pode iniciar um elemento"},
        {"found unexpected end of stream", u"o texto terminou antes do fim do valor"},
        {"found unknown escape character", u"sequência de escape desconhecida"},
        {"block sequence entries are not allowed in this context",
         u"um item de lista (\"-\") não é permitido neste ponto"},
        {"found a tab character that violates indentation",
         u"uma tabulação foi usada na indentação"},
        {"found a tab character where an indentation space is expected",
         u"uma tabulação foi usada na indentação"},
        {"did not find expected comment or line break",
         u"era esperado um comentário ou o fim da linha"},
        {"found unexpected document indicator", u"marcador de documento inesperado"},
        {"did not find expected <document start>",
         u"era esperado o início de um documento (\"---\")"},
        {"control characters are not allowed", u"caracteres de controle não são permitidos"},
        {"found undefined tag handle", u"prefixo de tag não definido"},
        {"did not find expected alphabetic or numeric character",
         u"era esperado um caractere alfanumérico"},
        {"did not find URI escaped octet", u"sequência de escape de URI inválida"},
        {"found an incorrect leading UTF-8 octet", u"texto UTF-8 inválido"},
        {"found duplicate %YAML directive", u"diretiva %YAML repetida"},
        {"found incompatible YAML document", u"versão de YAML incompatível"},
        {"found duplicate %TAG directive", u"diretiva %TAG repetida"},
        {"found extra tokens", u"conteúdo inesperado depois do valor"},
        {"did not find the expected '>'", u"era esperado \">\""},
        {"found a comment without a preceding whitespace",
         u"um comentário precisa de um espaço antes de \"#\""},
        {"found an indentation indicator equal to 0", u"o indicador de indentação não pode ser 0"},
    };
    for (const Row &row : rows) {
        if (qstrcmp(problem, row.english) == 0) {
            return QString::fromUtf16(row.portuguese);
        }
    }
    return QString::fromUtf8(problem);
}

/// Maps libyaml's marks (code points from the start of the UTF-8 input) to UTF-16 indices.
class OffsetMap
{
public:
    // Collects, in ascending order, the code-point index of each surrogate pair from `base` on,
    // which toUtf16's lower_bound relies on. For "a", a character outside the BMP, then "b", with
    // no byte-order mark, m_pairs is {1}.
    OffsetMap(const QString &text, int base) : m_base(base)
    {
        int codePoint = 0;
        // A surrogate without its partner counts here as one code point and one unit.
        for (int i = base; i < text.size(); ++i, ++codePoint) {
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
                text.at(i + 1).isLowSurrogate()) {
                m_pairs.push_back(codePoint);
                ++i;
            }
        }
    }

    // In the example above, code point 2 (the "b") has one pair before it and maps to 0 + 2 + 1 =
    // 3; lower_bound counts only pairs strictly before the code point, so code point 1 maps to its
    // high surrogate at index 1.
    int toUtf16(size_t codePoint) const
    {
        // Every surrogate pair before `codePoint` adds one unit.
        const auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), int(codePoint));
        return m_base + int(codePoint) + int(it - m_pairs.begin());
    }

private:
    int m_base = 0;
    std::vector<int> m_pairs; // code-point indices of the characters outside the BMP
};

// One open collection on the loader's stack; in a map, haveKey says whether pendingKey holds a key
// still waiting for its value, and anchor is applied to the node when it closes.
struct Frame
{
    YamlNode node;
    QString anchor;
    bool haveKey = false;
    YamlNode pendingKey;
};

} // namespace

class YamlDocumentLoader
{
public:
    // A leading byte-order mark is skipped and not passed to libyaml; m_offsets reads m_base, so
    // m_base must stay declared before it.
    explicit YamlDocumentLoader(const QString &text)
        : m_text(text), m_base(text.startsWith(QChar(0xFEFF)) ? 1 : 0), m_offsets(text, m_base)
    {
    }

    // The stack, anchors and alias total are never reset, so each loader serves a single run.
    YamlDocument run()
    {
        YamlDocument doc;
        doc.m_text = m_text;
        // Until an explicit document end ("...") is seen, the content runs to the end of the text.
        doc.m_contentEnd = int(m_text.size());

        // Kept as a member because libyaml reads the buffer in place and throwParserError measures
        // reader byte offsets against it.
        m_utf8 = QStringView(m_text).mid(m_base).toUtf8();
        const QByteArray &utf8 = m_utf8;
        yaml_parser_t parser;
        if (!yaml_parser_initialize(&parser)) {
            throw YamlException(u"Memória insuficiente para ler o YAML."_s);
        }
        // Frees the parser on every exit, the exceptions thrown below included.
        const std::unique_ptr<yaml_parser_t, void (*)(yaml_parser_t *)> guard(&parser,
                                                                              yaml_parser_delete);
        yaml_parser_set_input_string(&parser,
                                     reinterpret_cast<const unsigned char *>(utf8.constData()),
                                     size_t(utf8.size()));
        yaml_parser_set_encoding(&parser, YAML_UTF8_ENCODING);

        int documents = 0;
        bool done = false;
        while (!done) {
            yaml_event_t event;
            // throwParserError never returns, so the guard below only wraps an event the parser
            // filled.
            if (!yaml_parser_parse(&parser, &event)) {
                throwParserError(parser);
            }
            const std::unique_ptr<yaml_event_t, void (*)(yaml_event_t *)> eventGuard(
                &event, yaml_event_delete);
            switch (event.type) {
            case YAML_STREAM_END_EVENT:
                done = true;
                break;
            case YAML_DOCUMENT_START_EVENT:
                ++documents;
                // Counting starts rather than ends puts the error at the second document's own
                // marker.
                if (documents > 1) {
                    throw YamlException(m_text, offset(event.start_mark),
                                        u"o arquivo deve ter um só documento YAML"_s);
                }
                break;
            case YAML_DOCUMENT_END_EVENT:
                // An implicit end has no "..." marker and leaves contentEnd at the end of the
                // text; an explicit one ends the content where the marker starts.
                if (!event.data.document_end.implicit) {
                    doc.m_contentEnd = offset(event.start_mark);
                }
                break;
            case YAML_SCALAR_EVENT:
                // A scalar's anchor comes with its event; a collection's anchor waits in its frame
                // until close().
                add(scalar(event), event.data.scalar.anchor, doc);
                break;
            case YAML_ALIAS_EVENT:
                add(alias(event), nullptr, doc);
                break;
            case YAML_MAPPING_START_EVENT:
            case YAML_SEQUENCE_START_EVENT:
                // A collection reaches its parent only when its end event arrives.
                open(event);
                break;
            case YAML_MAPPING_END_EVENT:
            case YAML_SEQUENCE_END_EVENT:
                close(event, doc);
                break;
            default:
                break;
            }
        }
        // A document start marker with nothing after it (a later "---") is caught above; a stream
        // of comments only has no document and no root.
        return doc;
    }

private:
    // Every libyaml mark goes through here, so spans and error positions are UTF-16 indices into
    // m_text, counting the byte-order mark when present.
    int offset(const yaml_mark_t &mark) const { return m_offsets.toUtf16(mark.index); }

    [[noreturn]] void throwParserError(const yaml_parser_t &parser) const
    {
        QString detail = translateProblem(parser.problem);
        int at = offset(parser.problem_mark);
        // The bounds check guards m_text.at(), since a problem mark can fall at the very end of
        // the text.
        if (at >= 0 && at < m_text.size() && m_text.at(at) == u'\t' && parser.problem &&
            qstrcmp(parser.problem, "found character that cannot start any token") == 0) {
            // YAML indents with spaces only; a tab where a token should start is indentation.
            detail = u"tabulações não podem ser usadas na indentação; use espaços"_s;
        }
        // Reader errors are placed by problem_offset, a byte count into the UTF-8 input, so the
        // prefix before it is decoded and measured in UTF-16 units: a prefix "éa" is 3 bytes and
        // gives m_base + 2.
        if (parser.error == YAML_READER_ERROR) {
            // The reader counts bytes of the UTF-8 input.
            const QByteArray before = m_utf8.left(qsizetype(parser.problem_offset));
            at = m_base + int(QString::fromUtf8(before).size());
        }
        throw YamlException(m_text, at, detail);
    }

    // A null tag becomes an empty string, which resolve() treats as untagged.
    static QString tagOf(const yaml_char_t *tag)
    {
        if (!tag) {
            return {};
        }
        return QString::fromUtf8(reinterpret_cast<const char *>(tag));
    }

    YamlNode scalar(const yaml_event_t &event)
    {
        const auto &s = event.data.scalar;
        YamlScalarStyle style = YamlScalarStyle::Plain;
        // Any other libyaml style, plain included, stays Plain.
        switch (s.style) {
        case YAML_SINGLE_QUOTED_SCALAR_STYLE:
            style = YamlScalarStyle::SingleQuoted;
            break;
        case YAML_DOUBLE_QUOTED_SCALAR_STYLE:
            style = YamlScalarStyle::DoubleQuoted;
            break;
        case YAML_LITERAL_SCALAR_STYLE:
            style = YamlScalarStyle::Literal;
            break;
        case YAML_FOLDED_SCALAR_STYLE:
            style = YamlScalarStyle::Folded;
            break;
        default:
            break;
        }
        const int start = offset(event.start_mark);
        int end = offset(event.end_mark);
        // The span is pulled back over trailing whitespace in m_text, stopping at the start, so it
        // ends after the last content character.
        if (style == YamlScalarStyle::Literal || style == YamlScalarStyle::Folded) {
            // A block scalar's end mark lies after its trailing line breaks.
            while (end > start && m_text.at(end - 1).isSpace()) {
                --end;
            }
        }
        // The value is libyaml's decoded content, while the span covers the source text it came
        // from.
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char *>(s.value), qsizetype(s.length));
        const QString tag = tagOf(s.tag);
        YamlNode node = YamlNodeBuilder::scalar({start, end - start}, style, text, tag);
        resolve(node, tag, style, start);
        return node;
    }

    // Untagged plain scalars are typed by resolvePlainScalar; untagged quoted or block scalars,
    // the "!" tag and !!str stay strings; !!null, !!bool, !!int and !!float must match what
    // resolvePlainScalar finds, or an error is thrown at `at`; any other tag resolves plain
    // scalars as if untagged and leaves the rest strings.
    void resolve(YamlNode &node, const QString &tag, YamlScalarStyle style, int at)
    {
        const QString &text = node.scalarText();
        const QString core = QString::fromLatin1(kTagPrefix);
        if (tag.isEmpty() && style == YamlScalarStyle::Plain) {
            apply(node, resolvePlainScalar(text));
            return;
        }
        if (tag.isEmpty() || tag == u"!" || tag == core + u"str") {
            YamlNodeBuilder::setString(node);
            return;
        }
        // The check reads the decoded text whatever the style, so a double-quoted "12" tagged
        // !!int becomes the integer 12.
        const YamlResolvedScalar r = resolvePlainScalar(text);
        // Only float is widened: !!float 3 passes and is stored below as 3.0.
        auto require = [&](YamlValueType type, const QString &what) {
            if (r.type != type &&
                !(type == YamlValueType::Double && r.type == YamlValueType::Int)) {
                throw YamlException(m_text, at, u"o valor \"%1\" não é %2"_s.arg(text, what));
            }
        };
        if (tag == core + u"null") {
            require(YamlValueType::Null, u"nulo"_s);
            YamlNodeBuilder::setNull(node);
        } else if (tag == core + u"bool") {
            require(YamlValueType::Bool, u"um booleano"_s);
            YamlNodeBuilder::setBool(node, r.boolValue);
        } else if (tag == core + u"int") {
            require(YamlValueType::Int, u"um número inteiro"_s);
            YamlNodeBuilder::setInt(node, r.intValue);
        } else if (tag == core + u"float") {
            require(YamlValueType::Double, u"um número"_s);
            YamlNodeBuilder::setDouble(node, r.type == YamlValueType::Int ? double(r.intValue)
                                                                          : r.doubleValue);
        } else if (style == YamlScalarStyle::Plain) {
            apply(node, r);
        } else {
            YamlNodeBuilder::setString(node);
        }
    }

    static void apply(YamlNode &node, const YamlResolvedScalar &r)
    {
        switch (r.type) {
        case YamlValueType::Null:
            YamlNodeBuilder::setNull(node);
            break;
        case YamlValueType::Bool:
            YamlNodeBuilder::setBool(node, r.boolValue);
            break;
        case YamlValueType::Int:
            YamlNodeBuilder::setInt(node, r.intValue);
            break;
        case YamlValueType::Double:
            YamlNodeBuilder::setDouble(node, r.doubleValue);
            break;
        case YamlValueType::String:
            YamlNodeBuilder::setString(node);
            break;
        }
    }

    // An alias copies the node stored under its name at this point, so a later anchor reusing the
    // name changes only the aliases after it.
    YamlNode alias(const yaml_event_t &event)
    {
        const QString name =
            QString::fromUtf8(reinterpret_cast<const char *>(event.data.alias.anchor));
        const int start = offset(event.start_mark);
        const auto it = m_anchors.constFind(name);
        if (it == m_anchors.constEnd()) {
            throw YamlException(m_text, start, u"o alias \"*%1\" não foi definido"_s.arg(name));
        }
        // Each alias adds its node's size to a running total: a list of 1,000 scalars (size 1,001)
        // aliased 100 times reaches 100,100 and is refused.
        m_aliasNodes += it->second;
        if (m_aliasNodes > kMaxAliasNodes) {
            throw YamlException(m_text, start, u"os aliases do documento repetem valores demais"_s);
        }
        YamlNode node = it->first;
        // The copy takes the alias's own span, so its position points at "*name" rather than at
        // the anchored node.
        YamlNodeBuilder::setSpan(node, {start, offset(event.end_mark) - start});
        YamlNodeBuilder::markAlias(node);
        return node;
    }

    void open(const yaml_event_t &event)
    {
        Frame frame;
        // Map and sequence events keep style, anchor and tag in different union members, so each
        // is read by event type.
        const bool isMap = event.type == YAML_MAPPING_START_EVENT;
        const bool flow = isMap ? event.data.mapping_start.style == YAML_FLOW_MAPPING_STYLE
                                : event.data.sequence_start.style == YAML_FLOW_SEQUENCE_STYLE;
        const yaml_char_t *anchor =
            isMap ? event.data.mapping_start.anchor : event.data.sequence_start.anchor;
        const yaml_char_t *tag =
            isMap ? event.data.mapping_start.tag : event.data.sequence_start.tag;
        const int start = offset(event.start_mark);
        // Length 0 for now; close() sets the span once the last child is known.
        frame.node = YamlNodeBuilder::collection(
            isMap ? YamlNodeKind::Map : YamlNodeKind::Sequence, {start, 0},
            flow ? YamlCollectionStyle::Flow : YamlCollectionStyle::Block, tagOf(tag));
        if (anchor) {
            frame.anchor = QString::fromUtf8(reinterpret_cast<const char *>(anchor));
        }
        // Checked before pushing, so at most kMaxDepth frames are open and the 1,001st nested
        // start is refused at its own position.
        if (m_stack.size() >= kMaxDepth) {
            throw YamlException(
                m_text, start,
                u"o documento tem mais de %1 níveis de listas e mapas"_s.arg(kMaxDepth));
        }
        m_stack.push_back(std::move(frame));
    }

    void close(const yaml_event_t &event, YamlDocument &doc)
    {
        Frame frame = std::move(m_stack.back());
        m_stack.pop_back();
        YamlNode &node = frame.node;
        const int start = node.span().offset;
        int end = start;
        // Flow collections end at the end event's mark; block collections take the end of their
        // last child, and an empty block collection keeps length 0.
        if (node.collectionStyle() == YamlCollectionStyle::Flow) {
            end = offset(event.end_mark);
        } else if (node.isMap() && !node.entries().empty()) {
            const YamlMapEntry &last = node.entries().back();
            // The max keeps the span from ending before the last key when the value's span ends
            // earlier.
            end = std::max(last.key.span().end(), last.value.span().end());
        } else if (node.isSequence() && !node.items().empty()) {
            end = node.items().back().span().end();
            // An empty last item ("-" alone) ends after its dash.
            if (node.items().back().span().length == 0) {
                end = std::max(end, node.items().back().span().offset);
            }
        }
        YamlNodeBuilder::setSpan(node, {start, end - start});
        const QString anchor = frame.anchor;
        // The anchor is registered only now, with the finished node, so an alias inside the
        // collection naming its own anchor is not found unless an earlier node used that name.
        add(std::move(node), nullptr, doc, anchor);
    }

    // Places the node as the root when no collection is open, as the next item of an open
    // sequence, or alternately as key then value of an open map; an anchored node is stored with
    // its size before it is moved.
    void add(YamlNode node, const yaml_char_t *anchor, YamlDocument &doc,
             const QString &collectionAnchor = {})
    {
        if (anchor) {
            YamlNodeBuilder::setAnchor(node,
                                       QString::fromUtf8(reinterpret_cast<const char *>(anchor)));
        } else if (!collectionAnchor.isEmpty()) {
            YamlNodeBuilder::setAnchor(node, collectionAnchor);
        }
        if (!node.anchor().isEmpty()) {
            m_anchors.insert(node.anchor(), {node, nodeCount(node)});
        }

        if (m_stack.empty()) {
            // Only this sets m_empty to false, so a stream with no node leaves the document empty.
            doc.m_root = std::move(node);
            doc.m_empty = false;
            return;
        }
        Frame &parent = m_stack.back();
        if (parent.node.isSequence()) {
            YamlNodeBuilder::items(parent.node).push_back(std::move(node));
            return;
        }
        if (!parent.haveKey) {
            parent.pendingKey = std::move(node);
            parent.haveKey = true;
            return;
        }
        // Checked when the value arrives, against the entries already complete, so the error
        // points at the second occurrence of the key.
        checkDuplicate(parent.node, parent.pendingKey);
        YamlNodeBuilder::entries(parent.node)
            .push_back({std::move(parent.pendingKey), std::move(node)});
        parent.haveKey = false;
    }

    void checkDuplicate(const YamlNode &map, const YamlNode &key) const
    {
        // A map or sequence used as a key is never reported as a duplicate, and non-scalar keys
        // already present are skipped too.
        if (!key.isScalar()) {
            return;
        }
        for (const YamlMapEntry &e : map.entries()) {
            if (e.key.isScalar() && e.key.sameValue(key)) {
                throw YamlException(
                    m_text, key.span().offset,
                    u"a chave \"%1\" aparece duas vezes no mesmo mapa"_s.arg(key.toText()));
            }
        }
    }

    // A reference to the caller's text, which must outlive the loader.
    const QString &m_text;
    int m_base = 0;
    OffsetMap m_offsets;
    QByteArray m_utf8;
    std::vector<Frame> m_stack;
    QHash<QString, std::pair<YamlNode, qint64>> m_anchors; // node and its size in nodes
    // Nodes copied by aliases so far, checked against kMaxAliasNodes.
    qint64 m_aliasNodes = 0;
};

YamlDocument YamlDocument::load(const QString &text)
{
    // A fresh loader serves each call and is gone before `text` can be released.
    return YamlDocumentLoader(text).run();
}

QString YamlDocument::lineEnding() const
{
    // One CRLF anywhere makes the whole document count as CRLF; text with no line break gets "\n".
    return m_text.contains(u"\r\n"_s) ? u"\r\n"_s : u"\n"_s;
}

} // namespace pavlune::yaml
