#pragma once

#include "core/app_state/app_state_wiring.h"
#include "core/edits/separated_list.h"
#include "core/edits/source_edit.h"
#include "core/edits/text_layout.h"
#include "core/format/code_formatter.h"
#include "core/model/source_span.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace pavlune::core {

class ExprCall;
struct ParsedFile;
class TeskNode;

/// What one edit operation gives back: the whole new text of the file (equal to the old text
/// when nothing changed) and the node to select afterwards, in the ids of the new text.
struct EditResult
{
    QString source;
    std::optional<QString> selectId;

    EditResult(QString source_, std::optional<QString> selectId_ = std::nullopt)
        : source(std::move(source_)), selectId(std::move(selectId_))
    {
    }
};

/// One argument of a call: `name` is the argument's name, or "#0", "#1", ... for a positional
/// argument (counting positional arguments only).
struct CallArg
{
    QString name;
    /// The whole argument; for a named one its name, the colon and the value.
    SourceSpan argSpan;
    /// The value alone.
    SourceSpan valueSpan;

    friend bool operator==(const CallArg &, const CallArg &) = default;
};

/// The editable argument list of one call: a widget node's own, or that of a call standing as
/// an argument value (the BoxDecoration(...) of a `decoration:`). Valid for edits of the text
/// it was read from only.
class CallSite
{
public:
    CallSite(SourceSpan argsSpan, std::vector<CallArg> args);

    /// The argument list of a widget node. Throws `EditException` when the node is not a call
    /// with an argument list.
    static CallSite ofNode(const TeskNode &node);
    /// The argument list of a call expression read from the file.
    static CallSite ofExpr(const ExprCall &call);

    /// The argument list, parentheses included.
    SourceSpan argsSpan() const { return m_argsSpan; }
    /// The arguments in text order.
    const std::vector<CallArg> &args() const { return m_args; }

    /// The first argument named `name`, or null.
    const CallArg *arg(QStringView name) const;

    /// The arguments as a separated list over `layout`'s text.
    SeparatedList list(const TextLayout &layout) const;

    /// An edit that gives argument `name` the value `code`: its value is replaced when the
    /// argument exists; otherwise the argument is added in front of `child:` or `children:`,
    /// or after the last argument, following the list's layout.
    SourceEdit set(const TextLayout &layout, const QString &name, const QString &code) const;

    /// An edit that removes argument `name` with its separator; nothing when there is none.
    std::optional<SourceEdit> remove(const TextLayout &layout, QStringView name) const;

private:
    SourceSpan m_argsSpan;
    std::vector<CallArg> m_args;
};

/// The frame of one visual edit of one file: the text and its parse, the project's formatter,
/// whether the file is to be formatted after the edit and the file's link to the project's app
/// state. Built for one operation and dropped after it; nothing in it changes after
/// construction.
class EditContext
{
public:
    /// `parsed` is the parse of exactly `source`. `wasFormatted` is the caller's decision: true
    /// for a formatter-clean file that is to be formatted again after the edit. `appState`: the
    /// file and the project's app-state file, none when the project has no app-state file.
    EditContext(std::shared_ptr<const ParsedFile> parsed, CodeFormatter formatter, QString source,
                bool wasFormatted, std::optional<AppStateLink> appState = std::nullopt);

    const QString &source() const { return m_source; }
    const std::shared_ptr<const ParsedFile> &parsed() const { return m_parsed; }
    const CodeFormatter &formatter() const { return m_formatter; }
    /// The layout of `source`, with the file's own line ending.
    const TextLayout &layout() const { return m_layout; }
    bool wasFormatted() const { return m_wasFormatted; }
    const std::optional<AppStateLink> &appState() const { return m_appState; }

    /// The node `id` of the parse. Throws `EditException` "Widget não encontrado (id)." when
    /// the parse has no such node.
    const TeskNode &node(QStringView id) const;

    /// The common tail of every operation: applies `edits` (computed on `source`), repairs
    /// `const` around the places where they landed, for a formatter-clean file formats the
    /// result (keeping the unformatted text when formatting fails) and wires it to the app
    /// state (`withAppState`). Returns the new text. Overlapping edits are the operation's
    /// fault and throw `OverlappingEditsError`.
    QString finish(const std::vector<SourceEdit> &edits) const;

    /// `text`, a new text of the file, with what its calls of the plain app state need: the
    /// watch in the `build` methods that call it and the import (`wireAppStateUse`). `text`
    /// itself when it equals `source` (an edit that changes nothing stays so) or without an
    /// app-state link. An operation that makes its new text without `finish` ends with this.
    QString withAppState(const QString &text) const;

private:
    std::shared_ptr<const ParsedFile> m_parsed;
    CodeFormatter m_formatter;
    QString m_source;
    TextLayout m_layout;
    bool m_wasFormatted;
    std::optional<AppStateLink> m_appState;
};

} // namespace pavlune::core
