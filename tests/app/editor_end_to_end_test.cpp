// The whole editor over a real project, driven as a user drives it: the window is a real X
// window (the test command runs this suite under Xvfb) and every click and key press comes from
// the X server through xdotool. The settings folder starts fresh with the project in the recent
// list; a click on its card on the home page opens it, a click on the canvas selects a text,
// typing into the inspector changes it, a tap flow is added to a button in the flow editor,
// Ctrl+S saves the two changes and nothing else, and after two Ctrl+Z and another Ctrl+S the
// file holds its first bytes again.

#include "app/editor_end_to_end.h"

namespace pavlune::app {
namespace {

using namespace endtoend;

const QByteArray pageSource = "import 'package:flutter/material.dart';\n\n"
                              "class HomePage extends StatelessWidget {\n"
                              "  const HomePage({super.key});\n\n"
                              "  @override\n"
                              "  Widget build(BuildContext context) {\n"
                              "    return Scaffold(\n"
                              "      body: Column(\n"
                              "        children: [\n"
                              "          Text('um'),\n"
                              "          ElevatedButton(\n"
                              "            onPressed: null,\n"
                              "            child: Text('ir'),\n"
                              "          ),\n"
                              "        ],\n"
                              "      ),\n"
                              "    );\n"
                              "  }\n"
                              "}\n";

class EditorEndToEndTest : public EditorEndToEndFixture
{
protected:
    EditorEndToEndTest() : EditorEndToEndFixture(pageSource) {}
};

TEST_F(EditorEndToEndTest, ClickTypeSaveThenUndoAndSaveGiveTheFirstBytesBack)
{
    // The home page lists the project among the recent ones; a click on its card opens it.
    start::ProjectCard *card = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (start::ProjectCard *each : window.findChildren<start::ProjectCard *>()) {
            if (each->path() == folder && each->isVisible()) {
                card = each;
            }
        }
        return card != nullptr;
    }));
    ASSERT_TRUE(XInput::click(card, QPoint(card->width() / 2, card->height() / 3)));
    editor_page::EditorPage *page = nullptr;
    canvas::CanvasView *canvas = nullptr;
    const QString textId = u"HomePage/body/children.0"_s;
    const QString buttonId = u"HomePage/body/children.1"_s;
    ASSERT_TRUE(spinUntil([&] {
        page = find<editor_page::EditorPage>();
        canvas = page ? page->canvasView() : nullptr;
        return root->page() == AppRoot::Page::Editor && !root->overlay()->isVisible() && canvas &&
               canvas->isVisible() && canvas->rectOf(textId) && canvas->rectOf(buttonId);
    })) << int(root->page())
        << " " << root->overlay()->isVisible() << " " << (canvas != nullptr) << " "
        << (canvas ? canvas->isVisible() : 0) << " " << (canvas ? bool(canvas->rectOf(textId)) : 0);
    const QString file = QFileInfo(folder).canonicalFilePath() + u"/lib/home_page.dart"_s;

    // A click on the first text of the canvas selects it.
    ASSERT_TRUE(XInput::click(canvas, canvas->rectOf(textId)->center().toPoint()));
    ASSERT_TRUE(spinUntil([&] { return editor->state().selectedId == textId; }));

    // A click into the inspector's text field, Ctrl+A and typing give the text a new value.
    auto *panel = static_cast<inspector::PropertiesPanel *>(page->inspector());
    ASSERT_NE(panel, nullptr);
    inspector::PropEditor *row = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (row = panel->propRow(textId + u":#0"_s)) != nullptr; }));
    auto *field = row->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(XInput::click(field));
    ASSERT_TRUE(spinUntil([&] { return field->hasFocus(); }));
    ASSERT_TRUE(XInput::key(u"ctrl+a"_s));
    ASSERT_TRUE(XInput::type(u"tres"_s));
    ASSERT_TRUE(spinUntil([&] {
        const auto buffer = editor->state().buffers.find(file);
        return buffer && buffer->contains(u"Text('tres')"_s);
    }));

    // A click on the button's edge (its text is a widget of its own) selects the button; its
    // "Adicionar ação" offers "Ao clicar", which opens the flow editor on a new tap flow.
    const QRectF buttonRect = *canvas->rectOf(buttonId);
    ASSERT_TRUE(
        XInput::click(canvas, QPoint(int(buttonRect.left()) + 4, int(buttonRect.center().y()))));
    ASSERT_TRUE(spinUntil([&] { return editor->state().selectedId == buttonId; }));
    QPushButton *add = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        if (panel->model().title != u"ElevatedButton"_s) {
            return false;
        }
        for (const flows::ActionsPanel *actions :
             page->inspector()->findChildren<flows::ActionsPanel *>()) {
            add = actions->isVisible() ? buttonWithText(actions, u"+ Adicionar ação"_s) : add;
        }
        return add != nullptr;
    }));
    ASSERT_TRUE(showLaidOut(add));
    ASSERT_TRUE(XInput::click(add));
    QMenu *triggers = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        triggers = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return triggers != nullptr;
    }));
    ASSERT_TRUE(clickMenuEntry(triggers, u"Ao clicar"_s));
    flows::FlowEditor *flow = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        flow = flows::openFlowEditor(&window);
        return flow != nullptr && flow->isVisible() && flow->canvas()->isVisible();
    }));

    // The flow's insert button, then "Voltar" in its menu, then "Salvar" and the close button.
    const flows::LayoutItem *insert = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (const flows::LayoutItem *item :
             flow->canvas()->layout().itemsOf(flows::ItemKind::addButton)) {
            if (item->list == &flow->entry()->flow->nodes) {
                insert = item;
            }
        }
        return insert != nullptr;
    }));
    const QPointF insertAt = flow->canvas()->view().transform().map(insert->rect.center());
    ASSERT_TRUE(XInput::click(flow->canvas(), insertAt.toPoint()));
    ASSERT_TRUE(spinUntil([&] { return flow->canvas()->openMenu() != nullptr; }));
    ASSERT_TRUE(clickMenuEntry(flow->canvas()->openMenu(), u"Voltar"_s));
    ASSERT_TRUE(spinUntil([&] { return flow->saveButton()->isVisible(); }));
    ASSERT_TRUE(XInput::click(flow->saveButton()));
    ASSERT_TRUE(spinUntil([&] { return !flow->entry()->dirty; }));
    const QString withFlow = *editor->state().buffers.find(file);
    ASSERT_TRUE(withFlow.contains(u"onPressed: () {"_s)) << withFlow.toStdString();
    ASSERT_TRUE(XInput::click(flow->closeButton()));
    const QPointer<flows::FlowEditor> closing(flow);
    ASSERT_TRUE(spinUntil([&] { return closing.isNull() || !closing->isVisible(); }));

    // Ctrl+S on the page, after a click on the canvas gave it the keys, saves the project.
    ASSERT_TRUE(XInput::click(canvas, canvas->rectOf(textId)->center().toPoint()));
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == page; }));
    ASSERT_TRUE(XInput::key(u"ctrl+s"_s));
    ASSERT_TRUE(spinUntil([&] { return !editor->state().isDirty(); }));
    // The two changes and nothing else: the text's new value and the button's tap flow.
    const QString saved = QString::fromUtf8(fileBytes(file));
    EXPECT_EQ(saved, withFlow);
    const QString source = QString::fromUtf8(pageSource);
    const qsizetype textAt = source.indexOf(u"Text('um')"_s);
    const qsizetype handlerAt = source.indexOf(u"null,"_s);
    const qsizetype afterHandler = handlerAt + 5;
    EXPECT_EQ(saved.left(textAt), source.left(textAt));
    const QString middle = source.mid(textAt + 10, handlerAt - textAt - 10);
    EXPECT_EQ(saved.mid(textAt, 12 + middle.size()), u"Text('tres')"_s + middle);
    const QString tail = source.mid(afterHandler);
    EXPECT_TRUE(saved.endsWith(tail)) << saved.toStdString();
    const QString handler = saved.mid(textAt + 12 + middle.size(),
                                      saved.size() - tail.size() - (textAt + 12 + middle.size()));
    EXPECT_TRUE(handler.startsWith(u"() {"_s) && handler.contains(u"Navigator"_s) &&
                handler.endsWith(u"},"_s))
        << handler.toStdString();

    // The keys stay with the page (another click on the text now would be a double click, which
    // edits it in place): Ctrl+Z twice undoes both and Ctrl+S writes the first bytes again.
    ASSERT_EQ(QApplication::focusWidget(), page);
    ASSERT_TRUE(XInput::key(u"ctrl+z"_s));
    ASSERT_TRUE(XInput::key(u"ctrl+z"_s));
    ASSERT_TRUE(spinUntil([&] {
        const auto buffer = editor->state().buffers.find(file);
        return buffer && buffer->toUtf8() == pageSource;
    }));
    ASSERT_TRUE(XInput::key(u"ctrl+s"_s));
    ASSERT_TRUE(spinUntil([&] { return !editor->state().isDirty(); }));
    EXPECT_EQ(fileBytes(file), pageSource);
}

} // namespace
} // namespace pavlune::app
