/*
 * Gives GoogleTest a one-line text for ActionStep values and optional ones, so a failed comparison
 * prints every field. It also reads a Dart code string back into a step through StatementReader,
 * so tests can check that writing and reading agree.
 */
#pragma once

// Readable GoogleTest output for action steps, and reading written code back.

#include "core/actions/action_step.h"
#include "core/actions/statement_reader.h"
#include "support/qt_print.h"

#include "dart/ast.h"
#include "dart/snippet.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace pavlune::core {

// Joins the kind, each field, the options and the updates into one space-separated line. Filters
// appear only as a count, so two steps that differ only in filter contents print alike.
inline QString describe(const ActionStep &s)
{
    using namespace Qt::StringLiterals;
    QStringList parts;
    parts << toString(s.kind);
    // An absent page prints as absent and an empty one as two quotes, which keeps the two cases
    // apart in failure output.
    parts << u"page="_s + (s.page ? u"'"_s + *s.page + u"'"_s : u"absent"_s);
    parts << u"replace="_s + (s.replace ? u"true"_s : u"false"_s);
    parts << u"text='"_s + s.text + u"'"_s;
    parts << u"title='"_s + s.title + u"'"_s;
    parts << u"code='"_s + s.code + u"'"_s;
    parts << u"field='"_s + s.field + u"'"_s;
    parts << u"value='"_s + s.value + u"'"_s;
    parts << toString(s.mode);
    parts << u"rebuild="_s + (s.rebuild ? u"true"_s : u"false"_s);
    parts << u"flutterFlow="_s + (s.flutterFlow ? u"true"_s : u"false"_s);
    parts << u"extra='"_s + s.extra + u"'"_s;
    QStringList options;
    for (const auto &[name, value] : s.options) {
        options << name + u": "_s + value;
    }
    parts << u"options={"_s + options.join(u", "_s) + u"}"_s;
    parts << u"stateClass="_s + s.stateClass;
    parts << u"filters="_s + QString::number(s.filters.size());
    QStringList updates;
    for (const StateUpdate &u : s.updates) {
        updates << u.field + u" "_s + updateModeName(u.mode) + u" '"_s + u.value + u"'"_s;
    }
    parts << u"updates=["_s + updates.join(u", "_s) + u"]"_s;
    parts << u"rebuildCall='"_s + s.rebuildCall + u"'"_s;
    return parts.join(u" "_s);
}

inline void PrintTo(const ActionStep &step, std::ostream *os)
{
    *os << describe(step).toStdString();
}

// Used for the results of readBack and recognise; an empty optional prints as (nothing).
inline void PrintTo(const std::optional<ActionStep> &step, std::ostream *os)
{
    if (step) {
        PrintTo(*step, os);
    } else {
        *os << "(nothing)";
    }
}

/// `code` read as a callback body: the step its first statement is. Fails the test when the code
/// does not parse or holds no statement.
inline std::optional<ActionStep> readBack(const QString &code)
{
    const dart::Snippet snippet = dart::Snippet::functionBody(code);
    // EXPECT rather than ASSERT, so a badly formed snippet is still read and the test reports
    // every problem it finds.
    EXPECT_TRUE(snippet.isWellFormed()) << code.toStdString();
    if (!snippet.block() || snippet.block()->statements().empty()) {
        ADD_FAILURE() << "no statement in " << code.toStdString();
        return std::nullopt;
    }
    // Only the first statement is recognised; any later ones in the code are ignored.
    return StatementReader::recognise(snippet.block()->statements()[0]);
}

} // namespace pavlune::core
