/*
 * Edits a YAML text in place while keeping its layout and comments. Each public operation (update,
 * remove, appendToList, insertIntoList) looks up the path in the loaded document, picks a routine
 * that computes one Replacement (offset, length, new text), and passes it to commit. commit
 * splices the text, reloads it, checks the value at the path and that every sibling along the path
 * still reads the same, and only then swaps in the new document. The position helpers measure
 * lines, colons and dashes in the current text, and the rendering helpers write new values in the
 * document's own indent step, dash offset and line ending. All spans index into the text of the
 * last committed document, so each Replacement must be computed from that state.
 */
#include "yaml/yaml_editor.h"

#include "yaml/yaml_exception.h"
#include "yaml/yaml_scalar_writer.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace pavlune::yaml {

namespace {

using Context = YamlScalarWriter::Context;

// A negative count gives an empty string, so an indent computed below zero adds nothing.
QString spaces(int count)
{
    return QString(qMax(0, count), u' ');
}

// Only spaces and tabs count; line breaks do not, so scans that use this stop at the end of a
// line.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

/// A line break character; a lone carriage return breaks a line for YAML too.
bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

/// The quoted style of a scalar being replaced by a string, which the new text keeps.
std::optional<YamlScalarStyle> keptStyle(const YamlNode &old, const YamlValue &value)
{
    // Only a scalar that is replaced by a string keeps its style, and only when that style is
    // single or double quoted; plain, literal or folded scalars and any non-string value leave the
    // choice of style to the writer.
    if (!old.isScalar() || value.type() != YamlValue::Type::String) {
        return std::nullopt;
    }
    if (old.scalarStyle() == YamlScalarStyle::SingleQuoted ||
        old.scalarStyle() == YamlScalarStyle::DoubleQuoted) {
        return old.scalarStyle();
    }
    return std::nullopt;
}

/// The anchor definition that a replaced node keeps, so that aliases to it stay defined.
QString anchorPrefix(const YamlNode &old)
{
    // Example: anchor "base" gives "&base " with a trailing space, ready to prefix inline text;
    // callers that put the anchor alone before a line break trim that space.
    return old.anchor().isEmpty() ? QString() : u'&' + old.anchor() + u' ';
}

// Scalars and empty collections ("{}", "[]") fit on the key's or dash's own line; any other value
// needs nested block lines.
bool isInline(const YamlValue &value)
{
    return value.isScalar() || value.isEmptyCollection();
}

/// The map's keys are strings in ascending order (so a new key keeps them sorted).
bool keysSorted(const YamlNode &map)
{
    // One non-string key makes the map count as unsorted, so addToMap appends instead. Example:
    // keys "a", "c" are sorted; keys "c", "a" are not.
    for (size_t i = 0; i < map.entries().size(); ++i) {
        const YamlNode &key = map.entries()[i].key;
        if (!key.isString()) {
            return false;
        }
        if (i > 0 && map.entries()[i - 1].key.scalarText() > key.scalarText()) {
            return false;
        }
    }
    return true;
}

/// Deep equality that does not look into aliases: an alias shows its anchor's value, which an
/// edit at the anchor changes on purpose.
bool sameOutsideAliases(const YamlNode &a, const YamlNode &b)
{
    // An alias on either side counts as equal, so editing an anchored value does not fail the
    // check at the places that refer to it.
    if (a.isAlias() || b.isAlias()) {
        return true;
    }
    if (a.kind() != b.kind()) {
        return false;
    }
    if (a.isScalar()) {
        return a.sameValue(b);
    }
    // Collections compare size first, then element by element; map entries are paired by position,
    // so a reordering counts as a change.
    if (a.size() != b.size()) {
        return false;
    }
    if (a.isMap()) {
        for (size_t i = 0; i < a.entries().size(); ++i) {
            if (!a.entries()[i].key.sameValue(b.entries()[i].key) ||
                !sameOutsideAliases(a.entries()[i].value, b.entries()[i].value)) {
                return false;
            }
        }
        return true;
    }
    for (size_t i = 0; i < a.items().size(); ++i) {
        if (!sameOutsideAliases(a.items()[i], b.items()[i])) {
            return false;
        }
    }
    return true;
}

/// True when everything of `after` that is not on `path` (from `depth` on) reads as in `before`:
/// the siblings of every node on the path keep their keys, order and values.
bool restUnchanged(const YamlNode &before, const YamlNode &after, const YamlPath &path, int depth,
                   YamlEditor::Change change)
{
    // The comparison ends past the last step or at an alias, whose content belongs to its anchor.
    if (depth >= path.size() || before.isAlias() || after.isAlias()) {
        return true;
    }
    const YamlPathElement &step = path[depth];
    const bool last = depth == path.size() - 1;
    // Entries whose key is the step's key are left out on both sides, since that entry is the one
    // being edited, added or removed; all other entries must match in count, order, keys and
    // values.
    if (before.isMap() && step.isKey()) {
        if (!after.isMap()) {
            return false;
        }
        std::vector<const YamlMapEntry *> a;
        std::vector<const YamlMapEntry *> b;
        for (const YamlMapEntry &e : before.entries()) {
            if (!(e.key.isString() && e.key.scalarText() == step.key())) {
                a.push_back(&e);
            }
        }
        for (const YamlMapEntry &e : after.entries()) {
            if (!(e.key.isString() && e.key.scalarText() == step.key())) {
                b.push_back(&e);
            }
        }
        if (a.size() != b.size()) {
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            if (!a[i]->key.sameValue(b[i]->key) || !sameOutsideAliases(a[i]->value, b[i]->value)) {
                return false;
            }
        }
        // When the key did not exist before, the entry was added and there is nothing beneath it
        // to compare.
        const YamlNode *nextBefore = before.value(step.key());
        const YamlNode *nextAfter = after.value(step.key());
        if (last || !nextBefore) {
            return true;
        }
        return nextAfter && restUnchanged(*nextBefore, *nextAfter, path, depth + 1, change);
    }
    if (before.isSequence() && step.isIndex()) {
        if (!after.isSequence()) {
            return false;
        }
        const int i = step.index();
        // On the last step the item at the index is skipped on both sides for an update, only in
        // `after` for an insert and only in `before` for a remove. Example: inserting x at 1 into
        // [a, b] gives [a, x, b]; before keeps a, b and after drops index 1, leaving a, b on both
        // sides. Removing index 1 from [a, b, c] drops b from before and compares a, c with a, c.
        const bool skipBefore = !(last && change == YamlEditor::Change::Insert);
        const bool skipAfter = !(last && change == YamlEditor::Change::Remove);
        std::vector<const YamlNode *> a;
        std::vector<const YamlNode *> b;
        for (int k = 0; k < before.size(); ++k) {
            if (!(skipBefore && k == i)) {
                a.push_back(&before.items()[size_t(k)]);
            }
        }
        for (int k = 0; k < after.size(); ++k) {
            if (!(skipAfter && k == i)) {
                b.push_back(&after.items()[size_t(k)]);
            }
        }
        if (a.size() != b.size()) {
            return false;
        }
        for (size_t k = 0; k < a.size(); ++k) {
            if (!sameOutsideAliases(*a[k], *b[k])) {
                return false;
            }
        }
        // Recursion continues only for a middle step whose index exists on both sides.
        if (last || i < 0 || i >= before.size() || i >= after.size()) {
            return true;
        }
        return restUnchanged(before.items()[size_t(i)], after.items()[size_t(i)], path, depth + 1,
                             change);
    }
    // A null on the way that became a map, or the edited node itself.
    return true;
}

} // namespace

// load throws YamlException for text it cannot read, so no editor is built for an invalid text.
YamlEditor::YamlEditor(const QString &text) : m_doc(YamlDocument::load(text))
{
    m_lineEnding = m_doc.lineEnding();
    // lineEnding() only reports "\r\n" or "\n", so a text whose breaks are all lone carriage
    // returns is detected here.
    if (!m_doc.text().contains(u'\n') && m_doc.text().contains(u'\r')) {
        m_lineEnding = u"\r"_s; // old Mac line ends
    }
}

// Text positions --------------------------------------------------------------------------------

int YamlEditor::lineStart(int pos) const
{
    // Returns the offset just after the previous break. Example: in "a\r\nb", pos 2 (the "\n") is
    // moved to 1 and then back to 0; without the shift the scan would stop at 2, between the "\r"
    // and the "\n".
    const QString &t = text();
    // The "\n" of a "\r\n" belongs to the line that the "\r" ends.
    if (pos > 0 && pos < t.size() && t.at(pos) == u'\n' && t.at(pos - 1) == u'\r') {
        --pos;
    }
    while (pos > 0 && !isBreak(t.at(pos - 1))) {
        --pos;
    }
    return pos;
}

int YamlEditor::lineEnd(int pos) const
{
    const QString &t = text();
    // The result is the offset of the first break at or after pos, or the text length; the break
    // itself is not part of the line.
    while (pos < t.size() && t.at(pos) != u'\n' && t.at(pos) != u'\r') {
        ++pos;
    }
    return pos;
}

int YamlEditor::nextLineStart(int pos) const
{
    const QString &t = text();
    // A "\r\n" is skipped as one break. Example: in "a\r\nb", lineEnd(0) is 1, the "\r" is
    // followed by "\n", so the next line starts at 3. On the last line the result is the text
    // length.
    const int end = lineEnd(pos);
    if (end >= t.size()) {
        return int(t.size());
    }
    return t.at(end) == u'\r' && end + 1 < t.size() && t.at(end + 1) == u'\n' ? end + 2 : end + 1;
}

bool YamlEditor::onlyBlanksBefore(int pos) const
{
    const QString &t = text();
    // True when the element starts its line after indentation only; callers then insert or remove
    // whole lines rather than text inside a line.
    for (int i = lineStart(pos); i < pos; ++i) {
        if (!isBlank(t.at(i))) {
            return false;
        }
    }
    return true;
}

bool YamlEditor::isBlankLine(int start) const
{
    const QString &t = text();
    // `start` is expected to be a line start; a start at the end of the text counts as blank
    // because the loop never runs.
    for (int i = start; i < t.size() && !isBreak(t.at(i)); ++i) {
        if (!isBlank(t.at(i))) {
            return false;
        }
    }
    return true;
}

int YamlEditor::colonAfter(int keyEnd) const
{
    const QString &t = text();
    int i = keyEnd;
    // isSpace also skips line breaks, so a key whose ":" is on a later line is still found; any
    // other character gives -1. Example: in "key  : v" the offset after "key" yields the offset of
    // ":".
    while (i < t.size() && t.at(i).isSpace()) {
        ++i;
    }
    return i < t.size() && t.at(i) == u':' ? i : -1;
}

int YamlEditor::dashBefore(const YamlNode &item) const
{
    const QString &t = text();
    int i = item.span().offset;
    // An empty item whose span sits on the dash itself ("-" alone) is its own dash.
    if (i < t.size() && t.at(i) == u'-' && item.span().length == 0) {
        return i;
    }
    while (i > 0 && t.at(i - 1).isSpace()) {
        --i;
    }
    // Otherwise the scan steps back over whitespace, breaks included; when no "-" precedes, as in
    // a flow list, the item's own offset is returned.
    return i > 0 && t.at(i - 1) == u'-' ? i - 1 : item.span().offset;
}

int YamlEditor::elementStart(const YamlNode &parent, int index) const
{
    // A map entry starts at its key, a block list item at its dash and a flow list item at its own
    // text; `index` must be valid for the collection.
    if (parent.isMap()) {
        return parent.entries()[size_t(index)].key.span().offset;
    }
    const YamlNode &item = parent.items()[size_t(index)];
    if (parent.collectionStyle() == YamlCollectionStyle::Block) {
        return dashBefore(item);
    }
    return item.span().offset;
}

int YamlEditor::elementEnd(const YamlNode &parent, int index) const
{
    if (parent.isMap()) {
        const YamlMapEntry &e = parent.entries()[size_t(index)];
        // The larger end is taken so an entry whose value has an empty span still ends after its
        // key.
        return qMax(e.key.span().end(), e.value.span().end());
    }
    const YamlNode &item = parent.items()[size_t(index)];
    int end = item.span().end();
    if (parent.collectionStyle() == YamlCollectionStyle::Block) {
        // A block item ends at least one past its dash, so an empty "-" item still covers the
        // dash.
        end = qMax(end, dashBefore(item) + 1);
    }
    return end;
}

int YamlEditor::indentStep() const
{
    // The first block map nested on its own lines under a block map key shows the step.
    std::function<int(const YamlNode &)> find = [&](const YamlNode &node) -> int {
        if (node.isMap()) {
            for (const YamlMapEntry &e : node.entries()) {
                const YamlNode &v = e.value;
                if (node.collectionStyle() == YamlCollectionStyle::Block && v.isMap() &&
                    v.collectionStyle() == YamlCollectionStyle::Block && v.size() > 0) {
                    // Example: "a:\n  b: 1" puts a at column 0 and b at column 2, giving a step of
                    // 2. A map on the key's own line, such as "a: {b: 1}", fails the later-line
                    // test and is skipped.
                    const int step =
                        column(v.entries().front().key.span().offset) - column(e.key.span().offset);
                    if (step > 0 && lineStart(v.span().offset) > e.key.span().offset) {
                        return step;
                    }
                }
                const int inner = find(v);
                if (inner > 0) {
                    return inner;
                }
            }
        } else if (node.isSequence()) {
            for (const YamlNode &item : node.items()) {
                const int inner = find(item);
                if (inner > 0) {
                    return inner;
                }
            }
        }
        return 0;
    };
    const int step = find(root());
    // A document with no such nested map uses a step of 2.
    return step > 0 ? step : 2;
}

int YamlEditor::sequenceIndent() const
{
    // The first block list on its own lines under a block map key shows where the document puts
    // its dashes: under the key ("key:\n- a", 0) or further in.
    std::function<int(const YamlNode &)> find = [&](const YamlNode &node) -> int {
        if (node.isMap()) {
            for (const YamlMapEntry &e : node.entries()) {
                const YamlNode &v = e.value;
                if (node.collectionStyle() == YamlCollectionStyle::Block && v.isSequence() &&
                    v.collectionStyle() == YamlCollectionStyle::Block && v.size() > 0 &&
                    lineStart(v.span().offset) > e.key.span().offset) {
                    // Example: "key:\n  - a" gives 2 and "key:\n- a" gives 0. Since 0 is a valid
                    // answer, -1 marks "not found" and the tests use >= 0.
                    const int offset = column(elementStart(v, 0)) - column(e.key.span().offset);
                    if (offset >= 0) {
                        return offset;
                    }
                }
                const int inner = find(v);
                if (inner >= 0) {
                    return inner;
                }
            }
        } else if (node.isSequence()) {
            for (const YamlNode &item : node.items()) {
                const int inner = find(item);
                if (inner >= 0) {
                    return inner;
                }
            }
        }
        return -1;
    };
    const int offset = find(root());
    // With no block list under a key, lists are indented like maps.
    return offset >= 0 ? offset : indentStep();
}

int YamlEditor::childIndent(const YamlValue &value, int keyColumn) const
{
    // Lists nest by the document's dash offset, other values by its indent step.
    return keyColumn + (value.type() == YamlValue::Type::List ? sequenceIndent() : indentStep());
}

// Rendering -------------------------------------------------------------------------------------

QString YamlEditor::renderBlock(const YamlValue &value, int indent) const
{
    // The returned text has no leading spaces: the caller places its first line at column
    // `indent`, and later lines are joined with a line ending plus `indent` spaces. Example: the
    // list [1, {k: v}] at indent 2 becomes "- 1", a line break, then "  - k: v", the map's lines
    // continuing at column 4.
    if (isInline(value)) {
        return YamlScalarWriter::write(value, Context::Block);
    }
    const QString separator = m_lineEnding + spaces(indent);
    QStringList parts;
    if (value.type() == YamlValue::Type::Map) {
        for (const auto &[key, v] : value.entries()) {
            parts << YamlScalarWriter::writeString(key, Context::Block) + u':' +
                         renderAfterKey(v, indent);
        }
    } else {
        for (const YamlValue &item : value.items()) {
            parts << u'-' + renderAfterDash(item, indent + 2);
        }
    }
    return parts.join(separator);
}

QString YamlEditor::renderAfterKey(const YamlValue &value, int indent,
                                   std::optional<YamlScalarStyle> keep) const
{
    if (isInline(value)) {
        // An inline value follows the key's ": " and may keep the old quote style; a block value
        // starts on the next line at the child indent.
        return u' ' + YamlScalarWriter::write(value, Context::Block, keep);
    }
    const int inner = childIndent(value, indent);
    return m_lineEnding + spaces(inner) + renderBlock(value, inner);
}

QString YamlEditor::renderAfterDash(const YamlValue &value, int indent) const
{
    if (isInline(value)) {
        return u' ' + YamlScalarWriter::write(value, Context::Block);
    }
    // A nested collection begins on the dash's own line ("- a: 1") and its further lines sit at
    // `indent`.
    return u' ' + renderBlock(value, indent);
}

QString YamlEditor::renderFlow(const YamlValue &value, std::optional<YamlScalarStyle> keep) const
{
    if (value.isScalar()) {
        // The kept quote style applies only to a scalar at the top; nested elements are written
        // without one. Example: the map {a: [1, 2]} renders as "{a: [1, 2]}".
        return YamlScalarWriter::write(value, Context::Flow, keep);
    }
    QStringList parts;
    if (value.type() == YamlValue::Type::Map) {
        for (const auto &[key, v] : value.entries()) {
            parts << YamlScalarWriter::writeString(key, Context::Flow) + u": "_s + renderFlow(v);
        }
        return u'{' + parts.join(u", "_s) + u'}';
    }
    for (const YamlValue &item : value.items()) {
        parts << renderFlow(item);
    }
    return u'[' + parts.join(u", "_s) + u']';
}

// Edits -----------------------------------------------------------------------------------------

YamlEditor::Replacement YamlEditor::replaceRoot(const YamlValue &value) const
{
    const YamlNode &r = root();
    // An empty document, or a root that is a null with no text, gets the new value after the
    // content end, with a break first when the text there does not already end a line.
    if (m_doc.isEmpty() || (r.isNull() && r.span().length == 0)) {
        const int pos = m_doc.contentEnd();
        QString prefix;
        if (pos > 0 && !isBreak(text().at(pos - 1))) {
            prefix = m_lineEnding;
        }
        return {pos, 0, prefix + renderBlock(value, 0) + m_lineEnding};
    }
    const QString anchor = anchorPrefix(r);
    // A flow root is rewritten in flow style, whatever the new value is, so it stays within its
    // old span.
    if (!r.isScalar() && r.collectionStyle() == YamlCollectionStyle::Flow) {
        return {r.span().offset, r.span().length, anchor + renderFlow(value, keptStyle(r, value))};
    }
    if (isInline(value)) {
        return {r.span().offset, r.span().length,
                anchor + YamlScalarWriter::write(value, Context::Block, keptStyle(r, value))};
    }
    // An anchored root keeps its anchor alone on its line, with the block on the next line at the
    // root's column.
    if (!anchor.isEmpty()) {
        const int indent = column(r.span().offset);
        return {r.span().offset, r.span().length,
                anchor.trimmed() + m_lineEnding + spaces(indent) + renderBlock(value, indent)};
    }
    return {r.span().offset, r.span().length, renderBlock(value, column(r.span().offset))};
}

YamlEditor::Replacement YamlEditor::replaceInMap(const YamlNode &map, int index,
                                                 const YamlValue &value) const
{
    const YamlMapEntry &entry = map.entries()[size_t(index)];
    const YamlNode &old = entry.value;
    const YamlSpan oldSpan = old.span();
    const auto keep = keptStyle(old, value);
    const QString anchor = anchorPrefix(old);
    const int colon = colonAfter(entry.key.span().end());

    // In a flow map a value with an empty span is written after its ":"; a key with no ":" gets ":
    // " and the value right after the key.
    if (map.collectionStyle() == YamlCollectionStyle::Flow) {
        if (oldSpan.length > 0) {
            return {oldSpan.offset, oldSpan.length, anchor + renderFlow(value, keep)};
        }
        if (colon >= 0) {
            return {colon + 1, 0, u' ' + renderFlow(value, keep)};
        }
        return {entry.key.span().end(), 0, u": "_s + renderFlow(value, keep)};
    }

    // A block map entry cannot be edited without its ":", so this fails before any text is built.
    if (colon < 0) {
        throw YamlException(
            text(), entry.key.span().offset,
            u"não foi possível localizar o \":\" da chave \"%1\""_s.arg(entry.key.toText()));
    }
    const int colonEnd = colon + 1;
    const int keyColumn = column(entry.key.span().offset);
    const bool empty = oldSpan.length == 0;
    // A value "on a later line" starts below the key line, as in "key:\n  - a".
    const bool onLaterLine = !empty && lineStart(oldSpan.offset) > colon;
    // A comment on the key's own line, kept when the old value below it is replaced.
    QString comment;
    if (onLaterLine) {
        const QString rest = text().mid(colonEnd, lineEnd(colonEnd) - colonEnd).trimmed();
        if (rest.startsWith(u'#')) {
            comment = rest;
        }
    }

    if (isInline(value)) {
        const QString written = YamlScalarWriter::write(value, Context::Block, keep);
        // An empty value is written after the ":"; a value on the key line is replaced where it
        // stands; a value below the key is pulled up onto the key line, replacing everything from
        // the ":" to its end, with any comment on the key line written after it.
        if (empty) {
            return {colonEnd, 0, u' ' + written};
        }
        if (!onLaterLine) {
            return {oldSpan.offset, oldSpan.length, anchor + written};
        }
        return {colonEnd, oldSpan.end() - colonEnd,
                u' ' + written + (comment.isEmpty() ? QString() : u' ' + comment)};
    }

    // A block value below the key keeps the old column when it sits deeper than the key. Example:
    // old "a:\n    x: 1" with a at column 0 and x at column 4 puts the new block at column 4.
    const int indent = onLaterLine && column(oldSpan.offset) > keyColumn
                           ? column(oldSpan.offset)
                           : childIndent(value, keyColumn);
    QString block = m_lineEnding + spaces(indent) + renderBlock(value, indent);
    // An anchor that stood before an inline value stays on the key line, as "key: &a", with the
    // block below.
    if (!onLaterLine && !anchor.isEmpty()) {
        block = u' ' + anchor.trimmed() + block;
    }
    if (empty) {
        // Insertion at the end of the key line leaves any comment on that line in place.
        const int at = lineEnd(colonEnd);
        return {at, 0, block};
    }
    if (onLaterLine) {
        // Replacing from the end of the key line keeps the key line, comment included, untouched.
        const int from = lineEnd(colonEnd);
        return {from, oldSpan.end() - from, block};
    }
    const int oldLineEnd = lineEnd(oldSpan.end());
    const QString trailing = text().mid(oldSpan.end(), oldLineEnd - oldSpan.end()).trimmed();
    // A comment after an old inline value moves up to the key line. Example: "k: 1 # n" replaced
    // by a map becomes "k: # n", then the map on the lines below.
    if (trailing.startsWith(u'#')) {
        return {colonEnd, oldLineEnd - colonEnd, u' ' + trailing + block};
    }
    return {colonEnd, oldSpan.end() - colonEnd, block};
}

YamlEditor::Replacement YamlEditor::addToMap(const YamlNode &map, bool isRoot, const QString &key,
                                             const YamlValue &value) const
{
    const int count = map.size();
    int index = count;
    // Root maps always append; a nested map with sorted keys gets the position of the first key
    // greater than the new one. Example: keys a, c with new key b give index 1.
    if (!isRoot && count > 0 && keysSorted(map)) {
        index = 0;
        while (index < count && map.entries()[size_t(index)].key.scalarText() <= key) {
            ++index;
        }
    }

    if (map.collectionStyle() == YamlCollectionStyle::Flow) {
        const QString entry =
            YamlScalarWriter::writeString(key, Context::Flow) + u": "_s + renderFlow(value);
        // An empty flow map is replaced whole by "{entry}".
        if (count == 0) {
            return {map.span().offset, map.span().length, u'{' + entry + u'}'};
        }
        return insertInFlow(map, index, entry);
    }

    // The new entry takes the column of the map's first entry.
    const int col = column(elementStart(map, 0));
    const QString entry =
        YamlScalarWriter::writeString(key, Context::Block) + u':' + renderAfterKey(value, col);
    if (index < count) {
        const int pos = elementStart(map, index);
        // Before an entry that starts its line, a whole line is inserted; before an entry sharing
        // a line with a dash ("- a: 1"), the new entry takes its place and the old one is pushed
        // to the next line at the same column.
        if (onlyBlanksBefore(pos)) {
            return {lineStart(pos), 0, spaces(col) + entry + m_lineEnding};
        }
        return {pos, 0, entry + m_lineEnding + spaces(col)};
    }
    if (isRoot) {
        // A new top-level key goes at the end of the document, after its trailing comments.
        const int pos = m_doc.contentEnd();
        QString prefix;
        if (pos > 0 && !isBreak(text().at(pos - 1))) {
            prefix = m_lineEnding;
        }
        // A new top-level block value is separated from the content above by a blank line unless
        // one is already there.
        if (!isInline(value) && pos > 0 && !isBlankLine(lineStart(pos - 1))) {
            prefix += m_lineEnding;
        }
        return {pos, 0, prefix + spaces(col) + entry + m_lineEnding};
    }
    // A nested map grows after its last entry's value.
    return appendLine(elementEnd(map, count - 1), map.entries().back().value, spaces(col) + entry);
}

bool YamlEditor::keepsTrailingLines(const YamlNode &node) const
{
    const YamlNode *leaf = &node;
    // The descent follows the last entry or item through non-empty block collections and stops at
    // a flow collection or an alias.
    while (!leaf->isAlias() && leaf->size() > 0 &&
           leaf->collectionStyle() == YamlCollectionStyle::Block) {
        leaf = leaf->isMap() ? &leaf->entries().back().value : &leaf->items().back();
    }
    if (!leaf->isScalar() || (leaf->scalarStyle() != YamlScalarStyle::Literal &&
                              leaf->scalarStyle() != YamlScalarStyle::Folded)) {
        return false;
    }
    // The header ("|+", ">2+", "|+ # note") after any anchor or tag.
    const QString &t = text();
    // Anchors and tags before the indicator are skipped; the header is then searched up to its
    // line break or comment. Example: "|+" and ">2+" keep trailing lines, "|2-" does not.
    int i = leaf->span().offset;
    while (i < leaf->span().end() && t.at(i) != u'|' && t.at(i) != u'>') {
        ++i;
    }
    for (; i < t.size() && !isBreak(t.at(i)) && t.at(i) != u'#'; ++i) {
        if (t.at(i) == u'+') {
            return true;
        }
    }
    return false;
}

YamlEditor::Replacement YamlEditor::appendLine(int elementEnd, const YamlNode &last,
                                               const QString &line) const
{
    // The new line goes after the end of the last element's line, so a comment on that line stays
    // with the element.
    if (!keepsTrailingLines(last)) {
        return {lineEnd(elementEnd), 0, m_lineEnding + line};
    }
    // A block scalar with the keep indicator owns the blank lines after it: the new line goes
    // after them.
    const QString &t = text();
    int pos = nextLineStart(elementEnd);
    while (pos < t.size() && isBlankLine(pos)) {
        pos = nextLineStart(pos);
    }
    // A last line that has no break gets one before the new line.
    const QString before = pos > 0 && !isBreak(t.at(pos - 1)) ? m_lineEnding : QString();
    return {pos, 0, before + line + m_lineEnding};
}

YamlEditor::Replacement YamlEditor::replaceInList(const YamlNode &list, int index,
                                                  const YamlValue &value) const
{
    const YamlNode &item = list.items()[size_t(index)];
    const auto keep = keptStyle(item, value);
    const QString anchor = anchorPrefix(item);
    // In a flow list only the item's text changes; the commas and brackets stay.
    if (list.collectionStyle() == YamlCollectionStyle::Flow) {
        return {item.span().offset, item.span().length, anchor + renderFlow(value, keep)};
    }
    const int dash = dashBefore(item);
    if (isInline(value)) {
        const QString written = YamlScalarWriter::write(value, Context::Block, keep);
        // An empty "-" item gets its value right after the dash.
        if (item.span().length == 0) {
            return {dash + 1, 0, u' ' + written};
        }
        return {item.span().offset, item.span().length, anchor + written};
    }
    const int end = qMax(item.span().end(), dash + 1);
    // Nested block lines sit two columns right of the dash, matching "- ".
    const int indent = column(dash) + 2;
    // An anchored item keeps the anchor on the dash line and puts the block below it.
    if (!anchor.isEmpty()) {
        return {dash + 1, end - dash - 1,
                u' ' + anchor.trimmed() + m_lineEnding + spaces(indent) +
                    renderBlock(value, indent)};
    }
    return {dash + 1, end - dash - 1, renderAfterDash(value, indent)};
}

YamlEditor::Replacement YamlEditor::insertInList(const YamlNode &list, int index,
                                                 const YamlValue &value) const
{
    const int count = list.size();
    if (list.collectionStyle() == YamlCollectionStyle::Flow) {
        const QString item = renderFlow(value);
        // An empty flow list is replaced whole by "[item]".
        if (count == 0) {
            return {list.span().offset, list.span().length, u'[' + item + u']'};
        }
        return insertInFlow(list, index, item);
    }
    // The new item takes the column of the first dash.
    const int col = column(elementStart(list, 0));
    const QString item = u'-' + renderAfterDash(value, col + 2);
    if (index == count) {
        return appendLine(elementEnd(list, count - 1), list.items().back(), spaces(col) + item);
    }
    const int pos = elementStart(list, index);
    // As in addToMap: a whole line before an item that starts its line, otherwise inline with the
    // old item pushed to the next line.
    if (onlyBlanksBefore(pos)) {
        return {lineStart(pos), 0, spaces(col) + item + m_lineEnding};
    }
    return {pos, 0, item + m_lineEnding + spaces(col)};
}

YamlEditor::Replacement YamlEditor::insertInFlow(const YamlNode &collection, int index,
                                                 const QString &element) const
{
    // `collection` must hold at least one element; both callers handle an empty one themselves.
    const int count = collection.size();
    const int lastStart = elementStart(collection, count - 1);
    const int lastEnd = elementEnd(collection, count - 1);
    // One element a line ("{\n  a: 1,\n  b: 2\n}"): the new element gets a line of its own.
    const bool lineEach =
        onlyBlanksBefore(lastStart) && lineStart(collection.span().end() - 1) > lineStart(lastEnd);
    if (index < count) {
        const int pos = elementStart(collection, index);
        if (lineEach && onlyBlanksBefore(pos)) {
            return {lineStart(pos), 0, spaces(column(pos)) + element + u',' + m_lineEnding};
        }
        // In a one-line collection the new element and ", " go in front of the element at `index`.
        return {pos, 0, element + u", "_s};
    }
    if (!lineEach) {
        return {lastEnd, 0, u", "_s + element};
    }
    const QString &t = text();
    int after = lastEnd;
    while (after < t.size() && isBlank(t.at(after))) {
        ++after;
    }
    const QString line = m_lineEnding + spaces(column(lastStart)) + element;
    // A comma already after the last element stays where it is; the new line goes after the end of
    // its line and ends with its own comma.
    if (after < t.size() && t.at(after) == u',') {
        // A trailing comma stays trailing.
        return {lineEnd(after + 1), 0, line + u','};
    }
    const int end = lineEnd(lastEnd);
    // A comma is put right after the last element, whatever followed it on the line is kept, then
    // the new line. Example: "  b: 2 # n" becomes "  b: 2, # n" followed by the new element on the
    // next line.
    return {lastEnd, end - lastEnd, u',' + t.mid(lastEnd, end - lastEnd) + line};
}

YamlEditor::Replacement YamlEditor::emptyCollection(const YamlNode &collection,
                                                    const YamlPath &path) const
{
    // The anchor is kept so that aliases to the emptied collection stay defined.
    const QString empty = anchorPrefix(collection) + (collection.isMap() ? u"{}"_s : u"[]"_s);
    const YamlSpan span = collection.span();
    if (!path.isEmpty() && collection.collectionStyle() == YamlCollectionStyle::Block) {
        const YamlNode *parent = m_doc.at(path.mid(0, path.size() - 1));
        int indicatorEnd = -1;
        if (parent && parent->isMap()) {
            const int i = parent->indexOfKey(path.last().key());
            const int colon = colonAfter(parent->entries()[size_t(i)].key.span().end());
            if (colon >= 0) {
                indicatorEnd = colon + 1;
            }
        } else if (parent && parent->isSequence()) {
            indicatorEnd = dashBefore(collection) + 1;
        }
        if (indicatorEnd >= 0 && indicatorEnd <= span.offset) {
            // The empty collection goes right after the ":" or "-"; comments between them and
            // the removed element stay, on their lines.
            QString between = text().mid(indicatorEnd, span.offset - indicatorEnd);
            // The text after the last break is the indentation before the collection and is
            // dropped. With CRLF the "\r" before that "\n" is chopped as well, so no lone "\r"
            // remains. Example: "k:  # c" with the entry "a: 1" on the next line becomes "k: {}  #
            // c".
            const qsizetype lastBreak =
                qMax(between.lastIndexOf(u'\n'), between.lastIndexOf(u'\r'));
            between = lastBreak < 0 ? QString() : between.left(lastBreak);
            if (between.endsWith(u'\r')) {
                between.chop(1);
            }
            if (between.trimmed().isEmpty()) {
                between.clear();
            }
            return {indicatorEnd, span.end() - indicatorEnd, u' ' + empty + between};
        }
    }
    return {span.offset, span.length, empty};
}

YamlEditor::Replacement YamlEditor::removeFrom(const YamlNode &parent, const YamlPath &parentPath,
                                               int index) const
{
    const int count = parent.size();
    // Removing the only element leaves an empty collection written as "{}" or "[]", not an empty
    // or null value.
    if (count == 1) {
        return emptyCollection(parent, parentPath);
    }
    const int start = elementStart(parent, index);
    const int end = elementEnd(parent, index);
    if (parent.collectionStyle() == YamlCollectionStyle::Flow) {
        // A flow element is removed up to the start of the next one, taking its comma; the last
        // one is removed from the previous element's end, taking the comma before it.
        if (index < count - 1) {
            return {start, elementStart(parent, index + 1) - start, QString()};
        }
        const int previousEnd = elementEnd(parent, index - 1);
        return {previousEnd, end - previousEnd, QString()};
    }
    if (!onlyBlanksBefore(start)) {
        // The first element of a collection that starts on its parent's line ("- a: 1").
        if (index < count - 1) {
            return {start, elementStart(parent, index + 1) - start, QString()};
        }
        // A first element sharing a line with its parent's dash is cut up to the next element;
        // when it is also the last, the lines from the previous element's line end are removed.
        const int from = lineEnd(elementEnd(parent, index - 1));
        return {from, lineEnd(end) - from, QString()};
    }
    const QString &t = text();
    // Otherwise whole lines go, from the start's line through the end's line break.
    int from = lineStart(start);
    int to = nextLineStart(end);
    // When the last line has no break, the break before the removed lines goes instead, so the
    // text does not end with an empty line.
    if (lineEnd(end) == t.size() && from > 0) {
        // The last line has no line break: remove the one before it instead.
        from = lineEnd(from - 1);
        return {from, to - from, QString()};
    }
    // Do not leave two blank lines where one separated the removed lines from their neighbours.
    const bool blankBefore = from > 0 && isBlankLine(lineStart(from - 1));
    // Example: removing "b: 2" from "a: 1\n\nb: 2\n" reaches the end of the text, so the blank
    // line before it goes too; with blank lines on both sides, the one after is dropped.
    if (blankBefore) {
        if (to >= t.size()) {
            from = lineStart(from - 1);
        } else if (isBlankLine(to)) {
            to = nextLineStart(to);
        }
    }
    return {from, to - from, QString()};
}

void YamlEditor::commit(const Replacement &r, const YamlPath &checkPath, const YamlValue *expected,
                        Change change)
{
    const QString &old = text();
    // The new text is the old one with [offset, offset + length) replaced by r.text.
    const QString updated = old.left(r.offset) + r.text + old.mid(r.offset + r.length);
    YamlDocument doc;
    try {
        // A reload failure is reported against the edited path, with the parser's detail.
        doc = YamlDocument::load(updated);
    } catch (const YamlException &e) {
        throw YamlException(u"A alteração em %1 deixaria o YAML inválido (%2)."_s.arg(
            yamlPathToString(checkPath), e.detail()));
    }
    // `expected` is null for removals, which have no value to check.
    if (expected) {
        const YamlNode *node = doc.at(checkPath);
        if (!node || !expected->matches(*node)) {
            throw YamlException(u"Não foi possível gravar o valor em %1 sem mudar o sentido do "
                                "documento."_s.arg(yamlPathToString(checkPath)));
        }
    }
    if (!restUnchanged(root(), doc.root(), checkPath, 0, change)) {
        throw YamlException(u"Não foi possível alterar %1 sem mudar outros valores do "
                            "documento."_s.arg(yamlPathToString(checkPath)));
    }
    // m_doc changes only after every check has passed, so a failed edit leaves the editor as it
    // was.
    m_doc = std::move(doc);
}

void YamlEditor::refuseAliasOnTheWay(const YamlPath &path, bool includeLast) const
{
    // Prefixes of length 1 to `steps` are checked; `includeLast` also checks the full path, as
    // list inserts change the node at the path itself.
    const int steps = int(path.size()) - (includeLast ? 0 : 1);
    for (int i = 1; i <= steps; ++i) {
        const YamlNode *node = m_doc.at(path.mid(0, i));
        // A missing node ends the check: the rest of the path does not exist and will be created.
        if (!node) {
            return;
        }
        if (node->isAlias()) {
            throw YamlException(u"O valor em %1 é um alias; altere o valor original, onde ele é "
                                "definido."_s.arg(yamlPathToString(path.mid(0, i))));
        }
    }
}

void YamlEditor::update(const YamlPath &path, const YamlValue &value)
{
    refuseAliasOnTheWay(path, false);
    // An empty path replaces the whole root.
    if (path.isEmpty()) {
        commit(replaceRoot(value), path, &value, Change::Update);
        return;
    }
    // The longest prefix of the path that exists.
    int existing = 0;
    // Example: for path a.b.c with only a present, `existing` stops at 1.
    while (existing < path.size() - 1 && m_doc.at(path.mid(0, existing + 1))) {
        ++existing;
    }
    if (existing < path.size() - 1) {
        // Missing keys on the way become nested maps around the value.
        YamlValue nested = value;
        // Continuing the example, nested becomes {c: value} and update runs on a.b, which is then
        // added to a as a key. An index among the missing steps cannot be created and throws.
        for (int i = int(path.size()) - 1; i > existing; --i) {
            if (!path[i].isKey()) {
                throw YamlException(u"O caminho %1 não existe no documento."_s.arg(
                    yamlPathToString(path.mid(0, i + 1))));
            }
            nested = YamlValue::map({{path[i].key(), nested}});
        }
        update(path.mid(0, existing + 1), nested);
        return;
    }

    const YamlPath parentPath = path.mid(0, path.size() - 1);
    const YamlNode *parent = m_doc.at(parentPath);
    const YamlPathElement &last = path.last();
    if (parent->isMap()) {
        if (!last.isKey()) {
            throw YamlException(u"%1 é um mapa; não tem o índice %2."_s.arg(
                yamlPathToString(parentPath), QString::number(last.index())));
        }
        // An existing key is replaced; a missing one is added, appended if the map is the root.
        const int index = parent->indexOfKey(last.key());
        const Replacement r = index >= 0
                                  ? replaceInMap(*parent, index, value)
                                  : addToMap(*parent, parentPath.isEmpty(), last.key(), value);
        commit(r, path, &value, Change::Update);
        return;
    }
    if (parent->isSequence()) {
        // Only existing items can be set; new items go through insertIntoList.
        if (!last.isIndex() || last.index() < 0 || last.index() >= parent->size()) {
            throw YamlException(u"A lista em %1 não tem o item %2."_s.arg(
                yamlPathToString(parentPath), last.toString()));
        }
        commit(replaceInList(*parent, last.index(), value), path, &value, Change::Update);
        return;
    }
    // A null parent becomes a map holding the one key.
    if (parent->isNull() && last.isKey()) {
        update(parentPath, YamlValue::map({{last.key(), value}}));
        return;
    }
    throw YamlException(
        u"O valor em %1 não é um mapa nem uma lista."_s.arg(yamlPathToString(parentPath)));
}

void YamlEditor::remove(const YamlPath &path)
{
    // The root cannot be removed, and the path must exist.
    if (path.isEmpty() || !m_doc.at(path)) {
        throw YamlException(u"O caminho %1 não existe no documento."_s.arg(yamlPathToString(path)));
    }
    refuseAliasOnTheWay(path, false);
    const YamlPath parentPath = path.mid(0, path.size() - 1);
    const YamlNode *parent = m_doc.at(parentPath);
    const int index =
        path.last().isKey() ? parent->indexOfKey(path.last().key()) : path.last().index();
    const int before = parent->size();
    const YamlNodeKind kind = parent->kind();
    // The document is copied so that it can be restored if commit succeeded but the removal did
    // not land as expected.
    const YamlDocument old = m_doc;
    commit(removeFrom(*parent, parentPath, index), path, nullptr, Change::Remove);
    const YamlNode *after = m_doc.at(parentPath);
    // The parent must keep its kind, shrink by exactly one and, for a key, no longer hold that
    // key.
    const bool removed = after && after->kind() == kind && after->size() == before - 1 &&
                         (!path.last().isKey() || !after->containsKey(path.last().key()));
    if (!removed) {
        m_doc = old;
        throw YamlException(u"Não foi possível remover %1 sem mudar o resto do documento."_s.arg(
            yamlPathToString(path)));
    }
}

void YamlEditor::appendToList(const YamlPath &path, const YamlValue &value)
{
    const YamlNode *node = m_doc.at(path);
    // A missing or non-list node gives index 0: insertIntoList then creates the list, or throws
    // for a value that is not a list.
    insertIntoList(path, node && node->isSequence() ? node->size() : 0, value);
}

void YamlEditor::insertIntoList(const YamlPath &path, int index, const YamlValue &value)
{
    refuseAliasOnTheWay(path, true);
    const YamlNode *node = m_doc.at(path);
    // A missing or null node becomes a one-item list, which is only possible at index 0.
    if (!node || node->isNull()) {
        if (index != 0) {
            throw YamlException(u"A lista em %1 não existe."_s.arg(yamlPathToString(path)));
        }
        update(path, YamlValue::list({value}));
        return;
    }
    if (!node->isSequence()) {
        throw YamlException(u"O valor em %1 não é uma lista."_s.arg(yamlPathToString(path)));
    }
    // Index equal to the size appends; anything outside 0 to size throws.
    if (index < 0 || index > node->size()) {
        throw YamlException(u"A lista em %1 não tem a posição %2."_s.arg(yamlPathToString(path),
                                                                         QString::number(index)));
    }
    YamlPath itemPath = path;
    // The check runs on the new item's own path, with the Insert change so the shifted items still
    // compare.
    itemPath.append(index);
    commit(insertInList(*node, index, value), itemPath, &value, Change::Insert);
}

} // namespace pavlune::yaml
