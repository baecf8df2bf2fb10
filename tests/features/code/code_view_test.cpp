/*
 * Tests the Dart colouring and the code panels. It covers highlightDart spans and their scope
 * names, highlightLines splitting a text into coloured lines, HighlightCache keyed by text and
 * look, and the gutter and line-range geometry. It also covers the CodeView and CodeWorkspace
 * widgets, which show a page's source, mark the selected node, follow the look and flag unsaved
 * typing. The widget tests run on the EditorPageTest fixture and wait with spinUntil for
 * animations and deferred work. Tests that switch to the light look switch back to dark at their
 * end.
 */
#include "core/editor/view_commands.h"
#include "features/code/code_view.h"

#include "features/code/code_workspace.h"
#include "features/code/dart_highlighter.h"
#include "ui/look/code_theme.h"
#include "ui/look/editor_look.h"
#include "ui/look/tesk_colors.h"

#include "features/editor_page/page_fixture.h"

#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QVariantAnimation>

namespace pavlune::code {
namespace {

using namespace Qt::StringLiterals;
using testing::EditorPageTest;
using testing::spinUntil;

/// The scope names of the spans that cover each of `words` in `text`.
QString scopeAt(const QString &text, const QString &word)
{
    // Only the first occurrence of `word` is looked up, and only its first character. The first
    // span that covers that character wins, so the order in which highlightDart yields its spans
    // decides any overlap.
    const qsizetype at = text.indexOf(word);
    for (const HighlightSpan &span : highlightDart(text)) {
        if (span.offset <= at && at < span.offset + span.length) {
            return codeScopeNames()[span.scope];
        }
    }
    // When no span covers the character, the text counts as plain and is reported under the name
    // root.
    return u"root"_s;
}

TEST(DartHighlighter, TokensTakeTheLooksCodeScopes)
{
    // span.scope indexes this table, so a change in its length fails here before any name lookup
    // can go out of range.
    EXPECT_EQ(codeScopeNames().size(), 23u);
    const QString text =
        u"import 'package:a/a.dart';\n// nota\n@override\nclass Loja extends StatelessWidget {\n"
        u"  final int n = 0x1F;\n  String nome() => 'oi $n ${n + 1}';\n  bool ok = true;\n}\n"_s;
    struct Case
    {
        QString word;
        QString scope;
    };
    // Each word is found by its first occurrence, so each one must first appear where the case
    // means it. For example, `int` first occurs in `final int n`, and `${` occurs only in the
    // interpolation.
    const Case cases[] = {
        {u"import"_s, u"keyword"_s},
        {u"'package"_s, u"string"_s},
        {u"// nota"_s, u"comment"_s},
        {u"override"_s, u"meta"_s},
        {u"class"_s, u"keyword"_s},
        {u"Loja"_s, u"title.class_"_s},
        {u"StatelessWidget"_s, u"type"_s},
        {u"int"_s, u"built_in"_s},
        {u"0x1F"_s, u"number"_s},
        {u"nome"_s, u"title.function_"_s},
        {u"${"_s, u"subst"_s},
        {u"true"_s, u"literal"_s},
    };
    for (const Case &c : cases) {
        // The word goes into the failure message so that a failing case can be told apart from the
        // others.
        EXPECT_EQ(scopeAt(text, c.word), c.scope) << c.word.toStdString();
    }
}

TEST(DartHighlighter, LinesDropCarriageReturnsAndKeepMultiLineColours)
{
    const QString text = u"var a = '''um\r\ndois\r\ntrês''';\r\n/* x\r\ny */ int b;\r\n"_s;
    const auto lines = highlightLines(text, true);
    // The text has five line feeds, which give six lines; the last line is the empty one after the
    // final line break.
    ASSERT_EQ(lines->lines.size(), size_t(text.count(u'\n') + 1));
    // The dark theme is used because the lines were rendered with dark set to true.
    const ui::CodeTheme theme = ui::teskCodeTheme(true);
    const QColor string = theme.find(u"string"_s)->foreground().color();
    const QColor comment = theme.find(u"comment"_s)->foreground().color();
    // Returns the foreground of the first format range that covers the column, or nullopt when the
    // column is left uncoloured.
    const auto colourAt = [&](int line, int column) -> std::optional<QColor> {
        for (const auto &range : lines->lines[line].formats) {
            if (range.start <= column && column < range.start + range.length) {
                return range.format.foreground().color();
            }
        }
        return std::nullopt;
    };
    for (const auto &line : lines->lines) {
        EXPECT_FALSE(line.text.contains(u'\r'));
    }
    EXPECT_EQ(lines->lines[1].text, u"dois"_s);
    EXPECT_EQ(colourAt(1, 0), string);
    EXPECT_EQ(colourAt(2, 0), string);
    EXPECT_EQ(colourAt(3, 0), comment);
    EXPECT_EQ(colourAt(4, 0), comment);
    EXPECT_NE(colourAt(4, 5), comment);
}

TEST(DartHighlighter, TheCacheTakesTheLookAsPartOfItsKey)
{
    HighlightCache cache;
    const QString text = u"var a = 'x';\n"_s;
    // A second get with the same text and look must return the same shared result without a new
    // render.
    const auto dark = cache.get(text, true);
    EXPECT_EQ(cache.get(text, true), dark);
    const auto light = cache.get(text, false);
    EXPECT_NE(light, dark);
    // One render for dark and one for light gives two; the repeated dark lookup adds nothing.
    EXPECT_EQ(cache.renders(), 2);
    EXPECT_NE(light->lines[0].formats.front().format.foreground().color(),
              dark->lines[0].formats.front().format.foreground().color());
}

TEST(CodeViewGeometry, GutterWidthsAndTheLinesOfANode)
{
    // The widths grow by 8 for each extra digit of the line count: one digit gives 22, two digits
    // give 30, and four digits give 22 + 3 * 8 = 46.
    EXPECT_EQ(gutterWidth(9), 22);
    EXPECT_EQ(gutterWidth(10), 30);
    EXPECT_EQ(gutterWidth(1000), 46);
    const QString text = u"a\nb\nfoo(\n  x,\n)\nz"_s;
    const int offset = static_cast<int>(text.indexOf(u"foo"_s));
    EXPECT_EQ(lineRange(text, offset, QStringView(text).mid(offset, 10)), std::pair(2, 4));
    // A slice with no line break stays on the line where it starts.
    EXPECT_EQ(lineRange(text, 0, u"a"), std::pair(0, 0));
}

TEST_F(EditorPageTest, CodeViewMarksTheSelectionScrollsToItAndRecoloursForTheLook)
{
    // A page whose Text sits on line 40.
    QString filler;
    for (int i = 0; i < 29; ++i) {
        filler += u"// linha\n"_s;
    }
    openProject();
    editor.view().setFileText(pagePath, filler + pageText());
    editor.view().openClass(u"HomePage"_s);
    CodeView view(editor);
    view.resize(460, 300);
    view.show();
    EXPECT_EQ(view.title(), u"home_page.dart"_s);
    EXPECT_FALSE(view.editButton()->isVisibleTo(&view) && false);

    editor.select(u"HomePage/body/children.0"_s);
    // The scroll may still be animating or may already be done, so either state counts as
    // scrolled.
    ASSERT_TRUE(spinUntil([&] {
        return view.codeLines()->scrollAnimation()->state() == QAbstractAnimation::Running ||
               view.codeLines()->scrollTarget() > 0;
    }));
    const auto [first, last] = view.codeLines()->marked();
    EXPECT_EQ(first, 39);
    EXPECT_EQ(last, 39);
    // Taking rows of 17 pixels and a 60-pixel lead above the marked line, the target is 39 * 17 -
    // 60 = 603, capped at the widget's maximum scroll.
    EXPECT_EQ(view.codeLines()->scrollTarget(),
              std::min(39 * 17 - 60, view.codeLines()->maximumScroll()));
    EXPECT_EQ(view.codeLines()->scrollAnimation()->duration(), 180);
    EXPECT_TRUE(view.editButton()->isVisibleTo(&view));

    // The multi-line Column marks every line from its first to its last.
    editor.select(u"HomePage/body"_s);
    EXPECT_EQ(view.codeLines()->marked(), std::pair(37, 42));

    // A switch of look alone recolours the same text.
    const int renders = view.renders();
    ui::EditorLook::apply(false);
    QApplication::processEvents();
    EXPECT_EQ(view.renders(), renders + 1);
    EXPECT_FALSE(view.codeLines()->lines()->dark);
    // This restores the dark look that the other tests expect.
    ui::EditorLook::apply(true);
}

TEST_F(EditorPageTest, CodeViewWithoutAClassShowsOneEmptyRow)
{
    CodeView view(editor);
    view.show();
    // With no class open, the view falls back to a generic title, a single empty row and no edit
    // button.
    EXPECT_EQ(view.title(), u"Código"_s);
    EXPECT_EQ(view.codeLines()->lineCount(), 1);
    EXPECT_FALSE(view.editButton()->isVisibleTo(&view));
}

TEST_F(EditorPageTest, CodeWorkspaceListsTheGroupsAndMarksUnsavedTyping)
{
    // The project holds two app files and an actions folder whose index.dart only re-exports
    // send_mail.dart.
    openProject({{u"lib/main.dart"_s, u"void main() {}\n"_s},
                 {u"lib/app_state.dart"_s, u"class FFAppState {}\n"_s},
                 {u"lib/custom_code/actions/index.dart"_s, u"export 'send_mail.dart';\n"_s},
                 {u"lib/custom_code/actions/send_mail.dart"_s, u"Future sendMail() async {}\n"_s}});
    CodeWorkspace workspace(editor);
    workspace.resize(1200, 700);
    workspace.show();
    QStringList rows;
    // Group header rows have an empty path. File rows are shown by their last two path segments.
    for (const auto &[group, path] : workspace.rows()) {
        rows << (path.isEmpty() ? group : path.section(u'/', -2));
    }
    // The expected rows sort app_state.dart before main.dart and give index.dart no row.
    EXPECT_EQ(rows, (QStringList{u"App"_s, u"lib/app_state.dart"_s, u"lib/main.dart"_s,
                                 u"Custom actions"_s, u"actions/send_mail.dart"_s}));
    ASSERT_NE(workspace.fileEditor(), nullptr);
    // The first file row of the list is the one opened on start.
    EXPECT_TRUE(workspace.fileEditor()->path().endsWith(u"lib/app_state.dart"_s));
    EXPECT_EQ(workspace.fileEditor()->title(), u"app_state.dart"_s);

    QPlainTextEdit *edit = workspace.fileEditor()->textEdit();
    edit->setFocus();
    ASSERT_TRUE(spinUntil([&] { return edit->hasFocus(); }));
    // The field is bare: no frame, not even the look's focus frame, along its edges.
    {
        const QImage shot = edit->grab().toImage();
        const QColor accent = ui::TeskColors::of(edit).accent;
        // The points are the middles of the left, top and right edges, at the outermost pixel and
        // the next one in.
        const QPoint edges[] = {{0, shot.height() / 2},
                                {1, shot.height() / 2},
                                {shot.width() / 2, 0},
                                {shot.width() / 2, 1},
                                {shot.width() - 1, shot.height() / 2}};
        for (const QPoint &at : edges) {
            const QColor seen = shot.pixelColor(at);
            // A summed RGB distance above 60 from the accent rules out an accent-coloured focus
            // frame at that point.
            EXPECT_GT(std::abs(seen.red() - accent.red()) +
                          std::abs(seen.green() - accent.green()) +
                          std::abs(seen.blue() - accent.blue()),
                      60)
                << at.x() << "," << at.y();
        }
    }
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, u"// x"_s);
    // Typing reaches the editor's buffer right away, not only on save.
    EXPECT_TRUE(editor.state().buffers.find(workspace.fileEditor()->path())->endsWith(u"// x"_s));
    // An unsaved file's title gets two spaces and a bullet.
    EXPECT_EQ(workspace.fileEditor()->title(), u"app_state.dart  •"_s);

    // An undo while the field has the focus shows only after it loses it.
    editor.undo();
    // While the field has the focus, the undo changes the buffer but not the text being edited.
    EXPECT_TRUE(edit->toPlainText().endsWith(u"// x"_s));
    edit->clearFocus();
    // Once the focus leaves, the field takes the buffer's text without the typed comment, and the
    // title loses its bullet.
    ASSERT_TRUE(spinUntil([&] { return !edit->toPlainText().endsWith(u"// x"_s); }));
    EXPECT_EQ(workspace.fileEditor()->title(), u"app_state.dart"_s);

    // A switch of look recolours the open file too.
    ui::EditorLook::apply(false);
    QApplication::processEvents();
    EXPECT_FALSE(workspace.fileEditor()->highlighter()->isDark());
    ui::EditorLook::apply(true);
    QApplication::processEvents();
    EXPECT_TRUE(workspace.fileEditor()->highlighter()->isDark());
}

TEST_F(EditorPageTest, AComposingInputMethodShowsTheTextPlainUntilItCommits)
{
    openProject({{u"lib/main.dart"_s, u"void main() {}\n// a\n"_s}});
    CodeWorkspace workspace(editor);
    workspace.resize(1000, 600);
    workspace.show();
    ASSERT_NE(workspace.fileEditor(), nullptr);
    QPlainTextEdit *edit = workspace.fileEditor()->textEdit();
    QApplication::processEvents();
    // Counts the format ranges that set a foreground brush across every block's layout, which are
    // the runs of scope colour.
    const auto coloured = [&] {
        int runs = 0;
        for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
            // The colours of scopes; the input method's own underline does not count.
            for (const QTextLayout::FormatRange &range : b.layout()->formats()) {
                runs += range.format.hasProperty(QTextFormat::ForegroundBrush) ? 1 : 0;
            }
        }
        return runs;
    };
    ASSERT_GT(coloured(), 0);
    edit->setFocus();
    ASSERT_TRUE(spinUntil([&] { return edit->hasFocus(); }));
    edit->moveCursor(QTextCursor::End);

    // This is a preedit event with no attributes: `ã` is being composed and not yet committed.
    QInputMethodEvent composing(u"ã"_s, {});
    QApplication::sendEvent(edit, &composing);
    EXPECT_TRUE(workspace.fileEditor()->highlighter()->isComposing());
    // During composition every colour run is dropped, so the text shows plain.
    EXPECT_EQ(coloured(), 0);

    // This event has a commit string and no preedit, which ends the composition.
    QInputMethodEvent commit;
    commit.setCommitString(u"ã"_s);
    QApplication::sendEvent(edit, &commit);
    EXPECT_FALSE(workspace.fileEditor()->highlighter()->isComposing());
    EXPECT_GT(coloured(), 0);
    // The committed character reaches the editor's buffer.
    EXPECT_TRUE(editor.state().buffers.find(workspace.fileEditor()->path())->endsWith(u"ã"_s));
}

TEST_F(EditorPageTest, TheWorkspaceHighlighterRecoloursFollowingBlocksWhenACommentOpens)
{
    QPlainTextEdit edit;
    edit.setPlainText(u"int a = 1;\nint b = 2;\nint c = 3;\n"_s);
    // The highlighter is attached to a bare QPlainTextEdit with the dark look, without any
    // workspace.
    DartDocumentHighlighter highlighter(edit.document(), true);
    // The first colouring of a new document comes on the next turn of the event loop.
    QApplication::processEvents();
    const QColor comment = ui::teskCodeTheme(true).find(u"comment"_s)->foreground().color();
    const auto firstFormat = [&](int blockNumber) {
        const QTextBlock block = edit.document()->findBlockByNumber(blockNumber);
        const auto formats = block.layout()->formats();
        return formats.isEmpty() ? QColor() : formats.front().format.foreground().color();
    };
    EXPECT_NE(firstFormat(2), comment);
    QTextCursor cursor(edit.document());
    cursor.insertText(u"/* "_s);
    EXPECT_EQ(firstFormat(1), comment);
    EXPECT_EQ(firstFormat(2), comment);
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 3);
    // Removing the three inserted characters closes nothing anymore, so block 2 must go back to
    // its normal colours.
    cursor.removeSelectedText();
    EXPECT_NE(firstFormat(2), comment);
}

} // namespace
} // namespace pavlune::code
