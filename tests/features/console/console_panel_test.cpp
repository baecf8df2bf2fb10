#include "features/console/issues_buttons.h"
#include "features/console/reveal_location.h"

#include "features/editor_page/page_fixture.h"

namespace pavlune::console {
namespace {

using namespace Qt::StringLiterals;
using testing::EditorPageTest;

core::Problem problem(const QString &file, int line, const QString &severity)
{
    return core::Problem{.file = file, .line = line, .message = u"m"_s, .severity = severity};
}

TEST_F(EditorPageTest, TheChipCountsErrorsAndWarningsAndTheTabsSplitThem)
{
    openProject();
    IssuesServices s{editor, run, console};
    IssuesButtons buttons(s);
    // Clean and not analysing: a green check mark; the chip opens the warnings.
    EXPECT_EQ(buttons.chipCount(), 0);
    EXPECT_EQ(buttons.chipColor(), QColor::fromRgba(0xFF61D19A));
    EXPECT_FALSE(buttons.chipChecking());
    EXPECT_EQ(buttons.chipTab(), 1);
    IssuesPopover empty(s, 1, {});
    EXPECT_EQ(empty.emptyTitle(), u"Nenhum aviso"_s);

    editor.analyzing.set(true);
    EXPECT_TRUE(buttons.chipChecking());
    EXPECT_EQ(buttons.chipTooltip(), u"Verificando o projeto (dart analyze)…"_s);

    // Two syntax errors (a broken file) and three analysis warnings, one info counted nowhere.
    editor.setFileText(pagePath, pageText() + u"class {\nvoid (\n"_s);
    const int syntax = static_cast<int>(editor.syntaxProblems().size());
    ASSERT_GE(syntax, 1);
    console.setAnalyzerProblems(
        {problem(u"lib/a.dart"_s, 1, u"warning"_s), problem(u"lib/a.dart"_s, 2, u"warning"_s),
         problem(u"lib/a.dart"_s, 3, u"warning"_s), problem(u"lib/a.dart"_s, 4, u"info"_s)});
    EXPECT_FALSE(buttons.chipChecking()) << "known problems stand in for the spinner";
    EXPECT_EQ(buttons.chipCount(), syntax + 3);
    EXPECT_EQ(buttons.chipColor(), QColor::fromRgba(0xFFE5675F));
    EXPECT_EQ(buttons.chipTab(), 0);
    IssuesPopover popover(s, 0, {});
    EXPECT_EQ(popover.errorCount(), syntax);
    EXPECT_EQ(popover.warningCount(), 3);
    EXPECT_EQ(popover.totalText(), QStringLiteral("(%1 no total)").arg(syntax + 3));
    ASSERT_NE(popover.list(), nullptr);
    EXPECT_EQ(popover.list()->rowCount(), syntax);
    popover.setTab(1);
    EXPECT_EQ(popover.list()->rowCount(), 3);
    EXPECT_EQ(popover.undoOffer(), nullptr);
}

TEST_F(EditorPageTest, TheOutputDotFollowsTheLastLineAndTheOutputTabShowsEveryLine)
{
    IssuesServices s{editor, run, console};
    IssuesButtons buttons(s);
    console.info(u"ok"_s);
    EXPECT_FALSE(buttons.outputDot());
    console.error(u"falhou"_s);
    EXPECT_TRUE(buttons.outputDot());
    console.success(u"pronto"_s);
    EXPECT_FALSE(buttons.outputDot());
    console.error(u"de novo"_s);
    console.clear();
    EXPECT_FALSE(buttons.outputDot());

    for (int i = 0; i < 300; ++i) {
        console.info(QStringLiteral("linha %1").arg(i));
    }
    IssuesPopover popover(s, 2, {});
    popover.resize(IssuesPopover::panelWidth, IssuesPopover::panelHeight);
    popover.show();
    ASSERT_NE(popover.list(), nullptr);
    EXPECT_EQ(popover.list()->rowCount(), 300);
    EXPECT_EQ(popover.list()->rowHeight(), 17);
    popover.list()->viewport()->repaint();
    EXPECT_LT(popover.list()->paintedRows(), 40) << "only the rows in sight are drawn";
}

TEST_F(EditorPageTest, RevealLocationSelectsTheInnermostNodeOrOpensTheFile)
{
    openProject({{u"lib/main.dart"_s, u"void main() {}\n"_s}});
    // Line 11 holds Text('um') after its indentation: the first character of the line lies in
    // the Column, the innermost node around it.
    revealLocation(editor, u"lib/home_page.dart"_s, 11);
    EXPECT_EQ(editor.state().view, core::EditorView::build);
    EXPECT_EQ(editor.state().selectedId, u"HomePage/body"_s);
    EXPECT_TRUE(editor.state().showCode);

    // Line 1, the imports, lies outside every class: the file opens in the code workspace.
    revealLocation(editor, u"LIB/HOME_PAGE.DART"_s, 1);
    EXPECT_EQ(editor.state().view, core::EditorView::code);
    EXPECT_TRUE(editor.state().codeFile->endsWith(u"lib/home_page.dart"_s));

    // A line past the end reads as the start of the file; an unknown file changes nothing.
    editor.setView(core::EditorView::theme);
    revealLocation(editor, u"lib/nada.dart"_s, 3);
    EXPECT_EQ(editor.state().view, core::EditorView::theme);
    revealLocation(editor, folder + u"/lib/home_page.dart"_s, 999);
    EXPECT_EQ(editor.state().view, core::EditorView::code);
}

} // namespace
} // namespace pavlune::console
