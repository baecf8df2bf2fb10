#pragma once

// The harness of the table-driven edit tests: a small page, the edit context over a text, and a
// case of "text before, operation, text after (or the refusal), selection after", checked the
// same way by every table.

#include "core/edits/edit_context.h"

#include <QString>

#include <functional>
#include <ostream>

namespace pavlune::testing {

/// A formatter that never formats: the pages of these tests are not formatter-clean.
core::CodeFormatter unusedFormatter();

/// The edit context of `text` parsed as "lib/p.dart".
core::EditContext contextOf(const QString &text, core::CodeFormatter formatter = unusedFormatter(),
                            bool wasFormatted = false);

/// A page whose build returns `expression` on the line "    return ...;"; its root id is "P".
QString page(const QString &expression);

/// An edit under test, applied to the context of a case's text.
using EditOperation = std::function<core::EditResult(const core::EditContext &)>;

/// One row of an edit table.
struct EditCase
{
    const char *name;
    QString before;
    EditOperation op;
    /// The expected text, or the refusal's message when `refused` is set.
    QString expected;
    /// The id the result selects; empty when it selects none.
    QString selectId;
    bool refused = false;
};

/// Names the case in the test's output.
void PrintTo(const EditCase &c, std::ostream *os);

/// Applies `op` to `ctx` and checks the outcome: the text is `expected`, the selection
/// `selectId`, and the text still parses without problems; or, when `refused`, the operation
/// throws an EditException whose message is `expected`. The text of `ctx` must parse cleanly.
void expectEdit(const core::EditContext &ctx, const EditOperation &op, const QString &expected,
                const QString &selectId, bool refused = false);

/// `expectEdit` over the context of `c.before` (not to be formatted).
void expectEditCase(const EditCase &c);

} // namespace pavlune::testing
