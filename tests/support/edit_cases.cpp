/*
 * Implements the edit-table harness. contextOf parses text as lib/p.dart and keeps the text and
 * formatter, page wraps an expression in a StatelessWidget's build, and expectEdit runs an
 * operation and checks its text, selection and reparse, or its refusal message. expectEditCase
 * feeds one table row into expectEdit over a fresh context with the default formatter.
 */
#include "support/edit_cases.h"

#include "core/edits/edit_exception.h"
#include "core/widget_tree/dart_file_parser.h"

#include <gtest/gtest.h>

#include <optional>

namespace pavlune::testing {

using namespace pavlune::core;

using namespace Qt::StringLiterals;

CodeFormatter unusedFormatter()
{
    // The formatter reports version 3.5.0 and answers every request with nullopt.
    return CodeFormatter(QVersionNumber(3, 5, 0),
                         [](const QString &, const FormatRequest &) -> std::optional<QString> {
                             return std::nullopt;
                         });
}

EditContext contextOf(const QString &text, CodeFormatter formatter, bool wasFormatted)
{
    return EditContext(parseDartFile(u"lib/p.dart"_s, text, {}), std::move(formatter), text,
                       wasFormatted);
}

QString page(const QString &expression)
{
    // For example, page("Text('a')") gives class P whose build holds the line "    return
    // Text('a');".
    return u"class P extends StatelessWidget {\n  @override\n  Widget build(BuildContext context) "
           u"{\n    return "_s +
           expression + u";\n  }\n}\n"_s;
}

void PrintTo(const EditCase &c, std::ostream *os)
{
    *os << c.name;
}

void expectEdit(const EditContext &ctx, const EditOperation &op, const QString &expected,
                const QString &selectId, bool refused)
{
    // ASSERT ends the check before the operation runs when the case's own text already has parse
    // problems.
    ASSERT_TRUE(ctx.parsed()->problems.empty()) << "the case's own text does not parse";
    if (refused) {
        try {
            op(ctx);
            // Reached only when the operation returns instead of throwing an EditException.
            FAIL() << "not refused";
        } catch (const EditException &refusal) {
            EXPECT_EQ(refusal.message().toStdString(), expected.toStdString());
        }
        return;
    }
    const EditResult result = op(ctx);
    EXPECT_EQ(result.source.toStdString(), expected.toStdString());
    // A result without a selection compares as the empty string, matching an empty selectId.
    EXPECT_EQ(result.selectId.value_or(QString()).toStdString(), selectId.toStdString());
    // The edited text must still parse with no problems, not just match the expected text.
    EXPECT_TRUE(parseDartFile(u"lib/p.dart"_s, result.source, {})->problems.empty())
        << "the result does not parse:\n"
        << result.source.toStdString();
}

void expectEditCase(const EditCase &c)
{
    // The context uses the default formatter and wasFormatted false.
    expectEdit(contextOf(c.before), c.op, c.expected, c.selectId, c.refused);
}

} // namespace pavlune::testing
