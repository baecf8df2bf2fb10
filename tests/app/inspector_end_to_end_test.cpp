// The inspector's dialogs and code fields in the whole editor, driven through the X server one
// key at a time at a person's pace (end_to_end.h): what the user types is what reaches the
// file, and a refused text stays on screen with its refusal.

#include "app/editor_end_to_end.h"

#include "features/inspector/code_node_editor.h"
#include "features/inspector/prop_editors.h"
#include "features/pickers/color_picker.h"
#include "ui/widgets/resize_handle.h"
#include "ui/widgets/section.h"
#include "ui/widgets/synced_text_field.h"
#include "ui/widgets/tool_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

namespace pavlune::app::inspector_end_to_end_test {
namespace {

using namespace Qt::StringLiterals;
using namespace endtoend;
using testing::spinUntil;

const QByteArray pageSource = "import 'package:flutter/material.dart';\n"
                              "import 'package:font_awesome_flutter/font_awesome_flutter.dart';\n"
                              "\n"
                              "class PedidosRascunhosPageWidget extends StatelessWidget {\n"
                              "  const PedidosRascunhosPageWidget({super.key});\n\n"
                              "  @override\n"
                              "  Widget build(BuildContext context) {\n"
                              "    return Scaffold(\n"
                              "      body: Column(\n"
                              "        children: [\n"
                              "          Container(width: 120, height: 40, color: Colors.red),\n"
                              "          for (final n in [1, 2]) Text('n$n'),\n"
                              "          if (true) Text('sim'),\n"
                              "          FaIcon(FontAwesomeIcons.house),\n"
                              "          Text('Bem vindo, ${Uri.base.queryParameters['nome']}',\n"
                              "              style: Theme.of(context).textTheme.bodyMedium!\n"
                              "                  .copyWith(fontSize: 16.0, letterSpacing: 0.0)),\n"
                              "        ],\n"
                              "      ),\n"
                              "    );\n"
                              "  }\n"
                              "}\n";

const QString containerId = u"PedidosRascunhosPageWidget/body/children.0"_s;
const QString loopId = u"PedidosRascunhosPageWidget/body/children.1"_s;
const QString ifId = u"PedidosRascunhosPageWidget/body/children.2"_s;
const QString faIconId = u"PedidosRascunhosPageWidget/body/children.3"_s;
const QString welcomeId = u"PedidosRascunhosPageWidget/body/children.4"_s;

class EditorEndToEndInspector : public EditorEndToEndFixture
{
protected:
    editor_page::EditorPage *page = nullptr;
    canvas::CanvasView *canvas = nullptr;
    inspector::PropertiesPanel *panel = nullptr;
    QString file;

    EditorEndToEndInspector() : EditorEndToEndFixture(pageSource)
    {
        testing::writeFile(folder + u"/pubspec.yaml"_s,
                           QByteArrayLiteral("name: loja\nenvironment:\n  sdk: ^3.4.0\n"
                                             "dependencies:\n  flutter:\n    sdk: flutter\n"
                                             "  font_awesome_flutter: ^10.7.0\n"));
    }

    /// Opens the project from the home page; the canvas shows every node of `shown`.
    ::testing::AssertionResult openProject(const QStringList &shown)
    {
        page = openFromHome(shown.front());
        canvas = page ? page->canvasView() : nullptr;
        if (!canvas || !spinUntil([&] {
                return std::all_of(shown.begin(), shown.end(),
                                   [&](const QString &id) { return bool(canvas->rectOf(id)); });
            })) {
            return ::testing::AssertionFailure() << "the editor page did not show the nodes";
        }
        file = pageFile();
        panel = static_cast<inspector::PropertiesPanel *>(page->inspector());
        return ::testing::AssertionSuccess();
    }

    /// The current text of the page's file in the editor.
    QString buffer() const
    {
        const QString *text = editor->state().buffers.find(file);
        return text ? *text : QString();
    }

    /// Clicks the node `id` on the canvas until it is selected.
    ::testing::AssertionResult select(const QString &id, QPoint offset = {})
    {
        const auto rect = canvas->rectOf(id);
        if (!rect) {
            return ::testing::AssertionFailure() << "no " << id.toStdString() << " on the canvas";
        }
        if (!XInput::click(canvas, rect->center().toPoint() + offset) ||
            !spinUntil([&] { return editor->state().selectedId == id; })) {
            return ::testing::AssertionFailure()
                   << id.toStdString() << " was not selected but "
                   << editor->state().selectedId.value_or(QString()).toStdString() << " at "
                   << rect->x() << "," << rect->y() << " " << rect->width() << "x"
                   << rect->height();
        }
        return ::testing::AssertionSuccess();
    }

    /// Clicks the node `child` on the canvas, then the inspector's "Selecionar pai" until `id`,
    /// its parent, is selected (a loop or a condition is drawn as its elements).
    ::testing::AssertionResult selectParentOf(const QString &child, const QString &id)
    {
        if (auto selected = select(child); !selected) {
            return selected;
        }
        if (!XInput::click(panel->selectParentButton()) ||
            !spinUntil([&] { return editor->state().selectedId == id; })) {
            return ::testing::AssertionFailure() << id.toStdString() << " was not selected";
        }
        return ::testing::AssertionSuccess();
    }

    /// Scrolls the inspector to `widget` and clicks it.
    bool clickInPanel(QWidget *widget, std::optional<QPoint> at = {})
    {
        if (!showLaidOut(widget)) {
            return false;
        }
        return at ? XInput::click(widget, *at) : XInput::click(widget);
    }

    /// The code node editor the inspector shows for the selection `id`.
    inspector::CodeNodeEditor *codeEditorOf(const QString &id)
    {
        inspector::CodeNodeEditor *code = nullptr;
        spinUntil([&] {
            code = panel->model().node && panel->model().node->id() == id ? panel->codeEditor()
                                                                          : nullptr;
            return code != nullptr;
        });
        return code;
    }
};

TEST_F(EditorEndToEndInspector, HexFieldEnterAppliesAValidColourAndKeepsABadOneWithItsRefusal)
{
    ASSERT_TRUE(openProject({containerId}));
    ASSERT_TRUE(select(containerId));
    inspector::PropEditor *row = nullptr;
    ASSERT_TRUE(
        spinUntil([&] { return (row = panel->propRow(containerId + u":color"_s)) != nullptr; }));
    auto *chip = row->findChild<pickers::ColorChip *>();
    ASSERT_NE(chip, nullptr);
    ASSERT_TRUE(clickInPanel(chip));
    pickers::ColorPickerPanel *picker = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        picker = window.findChild<pickers::ColorPickerPanel *>();
        return picker && picker->isVisible();
    }));
    const QPointer<pickers::ColorPickerPanel> open(picker);
    const QString before = buffer();

    // A text that is no colour, then Enter: the dialog stays with the text and its refusal.
    ASSERT_TRUE(XInput::click(picker->hexField()));
    ASSERT_TRUE(XInput::key(u"ctrl+a"_s));
    ASSERT_TRUE(XInput::typeSlowly(u"12345G"_s));
    ASSERT_TRUE(XInput::key(u"Return"_s));
    // Enter is handled once the refusal shows (typing hides it).
    spinUntil([&] { return !open || !open->hexError().isEmpty(); });
    ASSERT_TRUE(open && open->isVisible()) << "Enter closed the dialog";
    EXPECT_EQ(open->hexField()->text(), u"12345G"_s);
    EXPECT_FALSE(open->hexError().isEmpty());
    EXPECT_EQ(buffer(), before);

    // Six digits and Enter give that colour in the field; the dialog stays until "OK".
    ASSERT_TRUE(XInput::key(u"ctrl+a"_s));
    ASSERT_TRUE(XInput::typeSlowly(u"12345A"_s));
    ASSERT_TRUE(XInput::key(u"Return"_s));
    // Enter is handled once the field shows the colour in full.
    spinUntil([&] { return !open || open->hexField()->text() == u"FF12345A"_s; });
    ASSERT_TRUE(open && open->isVisible()) << "Enter closed the dialog";
    EXPECT_EQ(open->hexField()->text(), u"FF12345A"_s);
    EXPECT_TRUE(open->hexError().isEmpty());
    EXPECT_EQ(buffer(), before);
    ASSERT_TRUE(XInput::click(open->okButton()));
    ASSERT_TRUE(spinUntil([&] { return buffer().contains(u"color: const Color(0xFF12345A)"_s); }))
        << buffer().toStdString();
}

TEST_F(EditorEndToEndInspector, CodeEditorAppliesALoopAndACollectionIfAsListElements)
{
    ASSERT_TRUE(openProject({loopId + u"/body"_s, ifId + u"/then"_s}));

    // The loop, its source edited as one element.
    ASSERT_TRUE(selectParentOf(loopId + u"/body"_s, loopId));
    inspector::CodeNodeEditor *code = codeEditorOf(loopId);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->field()->toPlainText(), u"for (final n in [1, 2]) Text('n$n')"_s);
    ASSERT_TRUE(clickInPanel(code->field()));
    ASSERT_TRUE(XInput::key(u"ctrl+End"_s));
    ASSERT_TRUE(XInput::key(u"Left"_s));
    ASSERT_TRUE(XInput::key(u"Left"_s));
    ASSERT_TRUE(XInput::typeSlowly(u"!"_s));
    ASSERT_TRUE(clickInPanel(code->applyButton()));
    ASSERT_TRUE(spinUntil([&] {
        return buffer().contains(u"for (final n in [1, 2]) Text('n$n!')"_s);
    })) << code->error().toStdString();
    EXPECT_TRUE(code->error().isEmpty());

    // The collection if: "Código" holds its source.
    ASSERT_TRUE(selectParentOf(ifId + u"/then"_s, ifId));
    code = codeEditorOf(ifId);
    ASSERT_NE(code, nullptr);
    ui::Section *section = nullptr;
    for (ui::Section *each : panel->sections()) {
        section = each->isAncestorOf(code) ? each : section;
    }
    ASSERT_NE(section, nullptr);
    if (!section->isOpen()) {
        ASSERT_TRUE(clickInPanel(section->header()));
        ASSERT_TRUE(spinUntil([&] { return section->isOpen() && code->isVisible(); }));
    }
    ASSERT_TRUE(clickInPanel(code->field()));
    ASSERT_TRUE(XInput::key(u"ctrl+End"_s));
    ASSERT_TRUE(XInput::key(u"Left"_s));
    ASSERT_TRUE(XInput::key(u"Left"_s));
    ASSERT_TRUE(XInput::typeSlowly(u"!"_s));
    ASSERT_TRUE(clickInPanel(code->applyButton()));
    ASSERT_TRUE(spinUntil([&] { return buffer().contains(u"if (true) Text('sim!')"_s); }))
        << code->error().toStdString();
    EXPECT_TRUE(code->error().isEmpty());
}

TEST_F(EditorEndToEndInspector, CodeEditorShowsTheNodeSourceAgainAfterApplyAndUndo)
{
    ASSERT_TRUE(openProject({loopId + u"/body"_s}));
    ASSERT_TRUE(selectParentOf(loopId + u"/body"_s, loopId));
    inspector::CodeNodeEditor *code = codeEditorOf(loopId);
    ASSERT_NE(code, nullptr);
    const QString first = code->field()->toPlainText();
    const QString before = buffer();

    // The loop becomes a text: the inspector shows the text's rows in place of the code editor.
    ASSERT_TRUE(clickInPanel(code->field()));
    ASSERT_TRUE(XInput::key(u"ctrl+a"_s));
    ASSERT_TRUE(XInput::typeSlowly(u"Text('x')"_s));
    ASSERT_TRUE(clickInPanel(code->applyButton()));
    ASSERT_TRUE(spinUntil([&] {
        return buffer().contains(u"Text('x'),"_s) && panel->propRow(loopId + u":#0"_s);
    })) << buffer().toStdString();

    // Ctrl+Z on the page (a click on the node gives it the keys) brings the loop back, and the
    // code editor shows its source, not the text that was applied.
    ASSERT_TRUE(XInput::click(canvas, canvas->rectOf(loopId)->center().toPoint()));
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == page; }));
    ASSERT_TRUE(XInput::key(u"ctrl+z"_s));
    ASSERT_TRUE(spinUntil([&] { return buffer() == before; })) << buffer().toStdString();
    ASSERT_TRUE(spinUntil([&] {
        code = panel->model().node && panel->model().node->id() == loopId ? panel->codeEditor()
                                                                          : nullptr;
        return code && code->isVisible() && code->field()->toPlainText() == first;
    })) << (code ? code->field()->toPlainText().toStdString() : "no code editor");
}

TEST_F(EditorEndToEndInspector, IconRowPaintsAFontAwesomeGlyph)
{
    ASSERT_TRUE(openProject({faIconId}));
    ASSERT_TRUE(select(faIconId));
    inspector::PropEditor *row = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (row = panel->propRow(faIconId + u":#0"_s)) != nullptr; }));
    auto *button = row->findChild<QPushButton *>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), u"house"_s);
    // The button as drawn on the screen: the glyph's pixels stand out from the button's own.
    const QImage image = button->icon().pixmap(QSize(16, 16)).toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 20) << "no glyph in the icon row";
}

// At its narrowest the panel shows every row whole: a long interpolated text and a style written
// as an expression (as FlutterFlow exports them) and a long class name push no field, badge,
// link or text past the panel's right edge, nor cut one at its own, in either look.
TEST_F(EditorEndToEndInspector, NothingIsWiderThanThePanelAtItsMinimumWidth)
{
    // A text of plain words first: its "Texto" row becomes an expression field in place.
    const QString plainId = ifId + u"/then"_s;
    ASSERT_TRUE(openProject({welcomeId, plainId}));
    ASSERT_TRUE(select(plainId));
    ASSERT_TRUE(spinUntil([&] { return panel->propRow(plainId + u":#0"_s) != nullptr; }));
    ASSERT_TRUE(select(welcomeId));
    ASSERT_TRUE(spinUntil([&] { return panel->propRow(welcomeId + u":style"_s) != nullptr; }));

    // The handle left of the inspector, dragged far to the right: the panel stops at its minimum.
    ui::ResizeHandle *handle = nullptr;
    for (ui::ResizeHandle *each : page->findChildren<ui::ResizeHandle *>()) {
        const int right = each->mapTo(page, QPoint(each->width(), 0)).x();
        if (each->isVisible() && std::abs(right - panel->mapTo(page, QPoint()).x()) <= 1) {
            handle = each;
        }
    }
    ASSERT_NE(handle, nullptr);
    const QPoint grip = handle->mapToGlobal(handle->rect().center());
    const auto mouse = [](const QStringList &arguments) {
        QProcess xdotool;
        xdotool.start(u"xdotool"_s, arguments);
        return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
    };
    ASSERT_TRUE(mouse({u"mousemove"_s, QString::number(grip.x()), QString::number(grip.y()),
                       u"mousedown"_s, u"1"_s}));
    for (const int dx : {20, 120, 400}) {
        QTest::qWait(60);
        ASSERT_TRUE(
            mouse({u"mousemove"_s, QString::number(grip.x() + dx), QString::number(grip.y())}));
    }
    QTest::qWait(60);
    ASSERT_TRUE(mouse({u"mouseup"_s, u"1"_s}));
    ASSERT_TRUE(spinUntil([&] { return page->inspector()->width() == 260; }))
        << page->inspector()->width();
    panel = static_cast<inspector::PropertiesPanel *>(page->inspector());

    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark look" : "light look");
        settings->update([dark](core::Settings next) {
            next.darkTheme = dark;
            return next;
        });
        QTest::qWait(400);
        ASSERT_EQ(panel->width(), 260);
        // Every widget shown in the panel lies inside it, and a label or button is as wide as
        // its text needs (else the text is cut at its own edge).
        QStringList outside;
        for (QWidget *each : panel->findChildren<QWidget *>()) {
            if (!each->isVisible() || each->window() != panel->window() ||
                qobject_cast<QScrollBar *>(each)) {
                continue;
            }
            const QRect box(each->mapTo(panel, QPoint()), each->size());
            const bool needsMore =
                (qobject_cast<QLabel *>(each) || qobject_cast<QAbstractButton *>(each)) &&
                each->width() < each->minimumSizeHint().width();
            if (box.right() >= panel->width() || box.left() < 0 || needsMore) {
                QString text;
                if (auto *label = qobject_cast<QLabel *>(each)) {
                    text = label->text();
                } else if (auto *button = qobject_cast<QAbstractButton *>(each)) {
                    text = button->text();
                }
                outside << u"%1 '%2' at %3..%4 (needs %5)"_s
                               .arg(QString::fromLatin1(each->metaObject()->className()),
                                    text.left(30))
                               .arg(box.left())
                               .arg(box.right())
                               .arg(each->minimumSizeHint().width());
            }
        }
        EXPECT_TRUE(outside.isEmpty()) << outside.join(u'\n').toStdString();
        // The expression of one line shows it, as tall as the one-line "Máx. linhas".
        inspector::PropEditor *text = panel->propRow(welcomeId + u":#0"_s);
        inspector::PropEditor *lines = panel->propRow(welcomeId + u":maxLines"_s);
        ASSERT_TRUE(text && text->expressionField() && lines);
        ASSERT_NE(lines->findChild<QLineEdit *>(), nullptr);
        EXPECT_EQ(text->expressionField()->field()->editor()->height(),
                  lines->findChild<QLineEdit *>()->height());
    }
}

} // namespace
} // namespace pavlune::app::inspector_end_to_end_test
