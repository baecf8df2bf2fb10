/*
 * Turns a call's written arguments into edits and runs the steps every edit operation shares.
 * CallSite collects a call's arguments from a widget node's properties and slots, or from an
 * expression's argument spans, and sorts them by text offset. It then turns "set" or "remove this
 * argument" into one SourceEdit through a SeparatedList over the context's layout.
 * EditContext::finish applies the edits, then runs the `const` repair, then formatting, then
 * app-state wiring, in that order. The repair reads only the span repairScope derives from the
 * pre-edit parse.
 */
#include "core/edits/edit_context.h"

#include "base/text_difference.h"
#include "core/edits/const_repair.h"
#include "core/edits/edit_exception.h"
#include "core/model/tesk_expr.h"
#include "core/model/tesk_node.h"
#include "core/widget_tree/parsed_file.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pavlune::core {
namespace {

void sortByOffset(std::vector<CallArg> &args)
{
    // Positions in `list()` and the first-match lookup in `arg` rely on text order; properties are
    // gathered before slots, so this sort interleaves them as written.
    std::stable_sort(args.begin(), args.end(), [](const CallArg &a, const CallArg &b) {
        return a.argSpan.offset < b.argSpan.offset;
    });
}

/// The model of the argument keyed `key` ("#1" or a name) of `call`, or null.
const TeskExpr *argumentExpr(const ExprCall &call, const QString &key)
{
    // "#1" selects `call.args()[1]`; "#x", "#-1" or an index past the end give null, and the
    // argument is then skipped.
    if (key.startsWith(u'#')) {
        bool ok = false;
        const int index = QStringView(key).mid(1).toInt(&ok);
        if (!ok || index < 0 || index >= static_cast<int>(call.args().size())) {
            return nullptr;
        }
        return call.args()[index].get();
    }
    return call.namedArg(key);
}

/// The part of `edited` (`source` after `edits`) that the `const` repair reads: the top-level
/// declarations of `parsed` (a parse of `source`) that hold every edit strictly inside, or the
/// whole text.
SourceSpan repairScope(const ParsedFile *parsed, const QString &source,
                       const std::vector<SourceEdit> &edits, const QString &edited)
{
    const SourceSpan whole(0, static_cast<int>(edited.size()));
    // Falls back to the whole text when there is no edit or no parse, when the parse has problems,
    // or when it is not a parse of `source` (pointer check first, then content).
    if (edits.empty() || !parsed || !parsed->problems.empty() ||
        (parsed->source.constData() != source.constData() && parsed->source != source)) {
        return whole;
    }
    // The union of all edit ranges; edits (10,5) and (40,0) give begin 10, end 40.
    int begin = edits.front().offset;
    int end = edits.front().offset + edits.front().length;
    for (const SourceEdit &edit : edits) {
        begin = std::min(begin, edit.offset);
        end = std::max(end, edit.offset + edit.length);
    }
    const std::vector<SourceSpan> &declarations = parsed->declarations;
    const auto first = std::find_if(declarations.begin(), declarations.end(),
                                    [&](SourceSpan d) { return d.end() > begin; });
    // The first declaration ending after `begin` must also start strictly before it; an edit in a
    // gap between declarations or on a boundary reads the whole text.
    if (first == declarations.end() || first->offset >= begin) {
        return whole;
    }
    const auto last =
        std::find_if(first, declarations.end(), [&](SourceSpan d) { return d.end() > end; });
    if (last == declarations.end() || last->offset >= end) {
        return whole;
    }
    // Text before `begin` is unchanged, so `first->offset` holds; `last` ends after `end`, so its
    // end shifts by the size change: source 100, edited 108, declaration 50..90 becomes 50..98.
    const auto delta = static_cast<int>(edited.size() - source.size());
    return SourceSpan::fromRange(first->offset, last->end() + delta);
}

} // namespace

CallSite::CallSite(SourceSpan argsSpan, std::vector<CallArg> args)
    : m_argsSpan(argsSpan), m_args(std::move(args))
{
    sortByOffset(m_args);
}

CallSite CallSite::ofNode(const TeskNode &node)
{
    // Properties always carry spans; a slot counts only when both its argument and value spans are
    // set.
    if (!node.argListSpan()) {
        throw EditException(u"Este nó não é uma chamada de widget editável."_s);
    }
    std::vector<CallArg> args;
    for (const TeskProp &prop : node.props()) {
        args.push_back({prop.name, prop.argSpan, prop.valueSpan});
    }
    for (const TeskSlot &slot : node.slots()) {
        if (slot.argSpan && slot.valueSpan) {
            args.push_back({slot.name, *slot.argSpan, *slot.valueSpan});
        }
    }
    return CallSite(*node.argListSpan(), std::move(args));
}

CallSite CallSite::ofExpr(const ExprCall &call)
{
    std::vector<CallArg> args;
    for (const auto &[key, span] : call.argSpans()) {
        const TeskExpr *value = argumentExpr(call, key);
        if (!value) {
            continue; // a key without its argument: the model is not one the reader built
        }
        // The value span runs from the expression's offset over the length of its source text.
        args.push_back(
            {key, span, SourceSpan(value->offset(), static_cast<int>(value->source().size()))});
    }
    return CallSite(call.argsSpan(), std::move(args));
}

const CallArg *CallSite::arg(QStringView name) const
{
    const auto it = std::find_if(m_args.begin(), m_args.end(),
                                 [&](const CallArg &a) { return a.name == name; });
    return it == m_args.end() ? nullptr : &*it;
}

SeparatedList CallSite::list(const TextLayout &layout) const
{
    std::vector<SourceSpan> items;
    items.reserve(m_args.size());
    for (const CallArg &a : m_args) {
        items.push_back(a.argSpan);
    }
    // `argsSpan` includes both parentheses: for "(a, b)" at offset 10 the list runs from 10 to the
    // `)` at 15.
    return SeparatedList(m_argsSpan.offset, m_argsSpan.end() - 1, std::move(items), layout);
}

SourceEdit CallSite::set(const TextLayout &layout, const QString &name, const QString &code) const
{
    // An existing argument keeps its name; only the value text is replaced.
    if (const CallArg *existing = arg(name)) {
        return SourceEdit(existing->valueSpan.offset, existing->valueSpan.length, code);
    }
    const auto childArg = std::find_if(m_args.begin(), m_args.end(), [](const CallArg &a) {
        return a.name == u"child" || a.name == u"children";
    });
    // Index of the first `child`/`children` argument, or `args.size()` when there is none, which
    // appends: [color, child] gives 1.
    const int position = static_cast<int>(childArg - m_args.begin());
    // Positional names ("#…") are inserted as bare code without a label.
    const QString item = name.startsWith(u'#') ? code : name + u": "_s + code;
    return list(layout).insert(position, item);
}

std::optional<SourceEdit> CallSite::remove(const TextLayout &layout, QStringView name) const
{
    const auto it = std::find_if(m_args.begin(), m_args.end(),
                                 [&](const CallArg &a) { return a.name == name; });
    if (it == m_args.end()) {
        return std::nullopt;
    }
    return list(layout).remove(static_cast<int>(it - m_args.begin()));
}

EditContext::EditContext(std::shared_ptr<const ParsedFile> parsed, CodeFormatter formatter,
                         QString source, bool wasFormatted, std::optional<AppStateLink> appState)
    : m_parsed(std::move(parsed)), m_formatter(std::move(formatter)), m_source(std::move(source)),
      m_layout(m_source), m_wasFormatted(wasFormatted), m_appState(std::move(appState))
{
}

const TeskNode &EditContext::node(QStringView id) const
{
    // A context without a parse finds no node.
    const TeskNode *found = m_parsed ? m_parsed->findNode(id) : nullptr;
    if (!found) {
        throw EditException(u"Widget não encontrado ("_s + id + u")."_s);
    }
    return *found;
}

QString EditContext::finish(const std::vector<SourceEdit> &edits) const
{
    const AppliedEdits applied = applyEdits(m_source, edits);
    // The scope is computed from the pre-edit parse, edits and source, because `m_parsed`
    // describes `m_source`, not `applied.text`.
    QString text = fixConst(applied.text, applied.spans,
                            repairScope(m_parsed.get(), m_source, edits, applied.text));
    if (m_wasFormatted) {
        // Formatting runs after the repair; when it fails, the repaired unformatted text is kept.
        if (std::optional<QString> formatted = m_formatter.tryFormat(text)) {
            text = *std::move(formatted);
        }
    }
    return withAppState(text);
}

QString EditContext::withAppState(const QString &text) const
{
    // An edit that leaves the text equal to the source is returned without wiring.
    if (!m_appState || sameText(text, m_source)) {
        return text;
    }
    return wireAppStateUse(text, *m_appState);
}

} // namespace pavlune::core
