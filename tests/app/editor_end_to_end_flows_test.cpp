// The flow editor end to end, on a small FlutterFlow export in the whole editor, driven with
// clicks and keys from the X server as a user drives it (the test command runs this suite under
// Xvfb): every control of a step form keeps its edit and the saved page holds them all; "Salvar"
// refuses a step without its required value and a condition that does not parse; one save is
// one undo step over every file it touched; saving and deleting an event flow keep the editor
// open with its other entries; the button's panel lists the flows of the gesture wrapper around
// it; the key recorder takes every key; a form fits its column and the value menu shows its last
// entry.

#include "app/editor_end_to_end.h"

#include "base/fault_report.h"
#include "core/actions/shortcuts.h"
#include "features/flows/form_parts.h"
#include "features/flows/key_recorder.h"
#include "features/tree/tree_panel.h"
#include "ui/widgets/synced_text_field.h"
#include "ui/widgets/tesk_card.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolButton>

#include <stdexcept>

namespace pavlune::app {
namespace {

using namespace endtoend;
using namespace Qt::StringLiterals;
using testing::fileBytes;
using testing::spinUntil;

// --- The flow editor on a FlutterFlow page ----------------------------------------------------

const QByteArray ffTheme = "import 'package:flutter/material.dart';\n\n"
                           "abstract class FlutterFlowTheme {\n"
                           "  static FlutterFlowTheme of(BuildContext context) => "
                           "LightModeTheme();\n"
                           "  late Color primary;\n}\n\n"
                           "class LightModeTheme extends FlutterFlowTheme {\n"
                           "  late Color primary = const Color(0xFF4B39EF);\n}\n";

/// The app state of a shop: thirteen variables, one of them of a long list type.
QByteArray ffAppState()
{
    QByteArray text = "import 'package:flutter/material.dart';\n\n"
                      "class FFAppState extends ChangeNotifier {\n"
                      "  static FFAppState _instance = FFAppState._internal();\n\n"
                      "  factory FFAppState() {\n    return _instance;\n  }\n\n"
                      "  FFAppState._internal();\n";
    const std::pair<QByteArray, QByteArray> variables[] = {
        {"pageNumber", "int"},
        {"cartCount", "int"},
        {"userName", "String"},
        {"isOnline", "bool"},
        {"total", "double"},
        {"city", "String"},
        {"search", "String"},
        {"darkMode", "bool"},
        {"lastOrder", "String"},
        {"discount", "double"},
        {"itemsPerPage", "int"},
        {"showBanner", "bool"},
        {"filterSizesIds", "List<DocumentReference>"},
    };
    for (const auto &[name, type] : variables) {
        const QByteArray initial = type == "int"      ? "0"
                                   : type == "double" ? "0.0"
                                   : type == "bool"   ? "false"
                                   : type == "String" ? "''"
                                                      : "[]";
        text += "\n  " + type + " _" + name + " = " + initial + ";\n  " + type + " get " + name +
                " => _" + name + ";\n  set " + name + "(" + type + " value) {\n    _" + name +
                " = value;\n  }\n";
    }
    return text + "}\n";
}

const QByteArray ffModel = "import '/flutter_flow/flutter_flow_util.dart';\n"
                           "import 'home_page_widget.dart' show HomePageWidget;\n"
                           "import 'package:flutter/material.dart';\n\n"
                           "class HomePageModel extends FlutterFlowModel<HomePageWidget> {\n"
                           "  @override\n  void initState(BuildContext context) {}\n\n"
                           "  @override\n  void dispose() {}\n}\n";

/// `text` without its blanks.
QString squeezed(QString text)
{
    text.remove(QRegularExpression(u"\\s+"_s));
    return text;
}

QByteArray ffPage(const QByteArray &name, const QByteArray &body)
{
    return "import 'package:flutter/material.dart';\n\n"
           "import '/flutter_flow/flutter_flow_theme.dart';\n"
           "import '/flutter_flow/flutter_flow_widgets.dart';\n"
           "import '" +
           name.toLower() + "_model.dart';\nexport '" + name.toLower() +
           "_model.dart';\n\n"
           "class " +
           name + "Widget extends StatefulWidget {\n  const " + name +
           "Widget({super.key});\n\n"
           "  static String routeName = '" +
           name +
           "';\n\n"
           "  @override\n  State<" +
           name + "Widget> createState() => _" + name +
           "WidgetState();\n}\n\n"
           "class _" +
           name + "WidgetState extends State<" + name +
           "Widget> {\n"
           "  late " +
           name +
           "Model _model;\n\n  @override\n  void initState() {\n    super.initState();\n"
           "    _model = createModel(context, () => " +
           name +
           "Model());\n  }\n\n"
           "  @override\n  void dispose() {\n    _model.dispose();\n    super.dispose();\n  }\n\n"
           "  @override\n  Widget build(BuildContext context) {\n    return Scaffold(\n"
           "      body: " +
           body + ",\n    );\n  }\n}\n";
}

const QByteArray ffHomeBody = "Column(\n"
                              "        children: [\n"
                              "          Text('Loja'),\n"
                              "          FFButtonWidget(\n"
                              "            onPressed: () async {\n"
                              "              context.safePop();\n"
                              "            },\n"
                              "            text: 'Comprar',\n"
                              "            options: FFButtonOptions(height: 40.0),\n"
                              "          ),\n"
                              "        ],\n"
                              "      )";

/// The editor over a small FlutterFlow export: a home page with a text and a button that has a
/// tap flow, a details page, the app state and the theme.
class EditorEndToEndFlows : public EditorEndToEndFixture
{
protected:
    EditorEndToEndFlows() : EditorEndToEndFixture(QByteArray())
    {
        QFile::remove(folder + u"/lib/home_page.dart"_s);
        testing::writeFile(folder + u"/lib/flutter_flow/flutter_flow_theme.dart"_s, ffTheme);
        testing::writeFile(folder + u"/lib/app_state.dart"_s, ffAppState());
        testing::writeFile(folder + u"/lib/pages/home_page/home_page_widget.dart"_s,
                           ffPage("HomePage", ffHomeBody));
        testing::writeFile(folder + u"/lib/pages/home_page/home_page_model.dart"_s, ffModel);
        testing::writeFile(folder + u"/lib/pages/profile_page/profile_page_widget.dart"_s,
                           ffPage("ProfilePage", "Text('Perfil')"));
        QByteArray detailsModel = ffModel;
        detailsModel.replace("HomePage", "ProfilePage").replace("home_page", "profile_page");
        testing::writeFile(folder + u"/lib/pages/profile_page/profile_page_model.dart"_s,
                           detailsModel);
    }

    /// Opens the project from its card and waits for the home page on the canvas.
    void openProject()
    {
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
        ASSERT_TRUE(spinUntil([&] {
            page = find<editor_page::EditorPage>();
            canvas = page ? page->canvasView() : nullptr;
            return root->page() == AppRoot::Page::Editor && !root->overlay()->isVisible() &&
                   canvas && canvas->isVisible() && editor->state().current() &&
                   editor->state().current()->name == u"HomePageWidget"_s &&
                   canvas->rectOf(buttonId);
        }));
        homeFile =
            QFileInfo(folder).canonicalFilePath() + u"/lib/pages/home_page/home_page_widget.dart"_s;
    }

    QString homeText() const { return *editor->state().buffers.find(homeFile); }

    /// A click on the button's edge on the canvas selects it.
    void selectButton()
    {
        const QRectF rect = *canvas->rectOf(buttonId);
        ASSERT_TRUE(XInput::click(canvas, QPoint(int(rect.left()) + 4, int(rect.center().y()))));
        ASSERT_TRUE(spinUntil([&] { return editor->state().selectedId == buttonId; }));
        auto *panel = static_cast<inspector::PropertiesPanel *>(page->inspector());
        ASSERT_TRUE(spinUntil([&] { return panel->model().title == u"FFButtonWidget"_s; }));
        QApplication::processEvents();
    }

    flows::ActionsPanel *actionsPanel() const
    {
        for (flows::ActionsPanel *panel :
             page->inspector()->findChildren<flows::ActionsPanel *>()) {
            if (panel->isVisible()) {
                return panel;
            }
        }
        return nullptr;
    }

    /// Scrolls the scroll area around `widget` so that it shows, then clicks it.
    static bool clickShown(QWidget *widget)
    {
        return showLaidOut(widget, 10, 10) && XInput::click(widget);
    }

    flows::FlowEditor *waitForFlowEditor()
    {
        flows::FlowEditor *flow = nullptr;
        EXPECT_TRUE(spinUntil([&] {
            flow = flows::openFlowEditor(&window);
            return flow != nullptr && flow->isVisible() && flow->canvas() &&
                   flow->canvas()->isVisible();
        }));
        return flow;
    }

    /// Adds a flow for `event` to the selected button through "+ Adicionar ação" and waits for
    /// the flow editor.
    flows::FlowEditor *addFlow(const QString &event)
    {
        flows::ActionsPanel *actions = nullptr;
        EXPECT_TRUE(spinUntil([&] { return (actions = actionsPanel()) != nullptr; }));
        QPushButton *add = actions ? buttonWithText(actions, u"+ Adicionar ação"_s) : nullptr;
        if (add == nullptr || !clickShown(add)) {
            ADD_FAILURE() << "no \"+ Adicionar ação\"";
            return nullptr;
        }
        QMenu *menu = nullptr;
        if (!spinUntil([&] {
                return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr;
            }) ||
            !clickMenuEntry(menu, event)) {
            ADD_FAILURE() << "no menu entry " << event.toStdString();
            return nullptr;
        }
        return waitForFlowEditor();
    }

    /// Types `text` into the column field of the `index`th box of the form, a key at a time.
    static bool typeColumn(flows::FlowEditor *flow, int index, const QString &text)
    {
        const QList<QFrame *> boxes = flow->properties()->findChildren<QFrame *>(u"queryBox"_s);
        if (index >= boxes.size()) {
            ADD_FAILURE() << "no box " << index;
            return false;
        }
        auto *field = boxes[index]->findChild<ui::SyncedTextField *>();
        if (field == nullptr) {
            ADD_FAILURE() << "no column field in box " << index;
            return false;
        }
        QWidget *editor = field->editor();
        return clickShown(editor) && spinUntil([&] { return editor->hasFocus(); }) &&
               XInput::key(u"ctrl+a"_s) && XInput::type(text);
    }

    /// Inserts a block through the last insert button of the root list and its menu entry.
    static bool insertBlock(flows::FlowEditor *flow, const QString &label)
    {
        // A new canvas fits its view after its first frame: its buttons move once more.
        spinUntil([] { return false; }, std::chrono::milliseconds(150));
        const flows::LayoutItem *insert = nullptr;
        for (const flows::LayoutItem *item :
             flow->canvas()->layout().itemsOf(flows::ItemKind::addButton)) {
            if (item->list == &flow->entry()->flow->nodes) {
                insert = item;
            }
        }
        if (insert == nullptr) {
            ADD_FAILURE() << "no insert button";
            return false;
        }
        const QPointF at = flow->canvas()->view().transform().map(insert->rect.center());
        if (!XInput::click(flow->canvas(), at.toPoint()) ||
            !spinUntil([&] { return flow->canvas()->openMenu() != nullptr; })) {
            return false;
        }
        const size_t before = flow->entry()->flow->nodes.size();
        return clickMenuEntry(flow->canvas()->openMenu(), label) && spinUntil([&] {
                   return flow->entry()->flow->nodes.size() == before + 1 &&
                          flow->selectedBlock() == flow->entry()->flow->nodes.back().get();
               });
    }

    /// The first widget of type T after the caption `caption` in the properties column.
    template <typename T> static T *after(flows::FlowEditor *flow, const QString &caption)
    {
        bool seen = false;
        for (QWidget *widget : flow->properties()->findChildren<QWidget *>()) {
            if (!seen) {
                auto *label = qobject_cast<QLabel *>(widget);
                seen = label != nullptr && label->text() == caption && label->isVisible();
            } else if (auto *found = qobject_cast<T *>(widget); found && found->isVisible()) {
                return found;
            }
        }
        return nullptr;
    }

    /// Types `text` into the text field after `caption`, a key at a time.
    static bool typeAfter(flows::FlowEditor *flow, const QString &caption, const QString &text)
    {
        ui::SyncedTextField *field = nullptr;
        if (!spinUntil([&] { return (field = after<ui::SyncedTextField>(flow, caption)); })) {
            ADD_FAILURE() << "no field after " << caption.toStdString();
            return false;
        }
        QWidget *editor = field->editor();
        return clickShown(editor) && spinUntil([&] { return editor->hasFocus(); }) &&
               XInput::key(u"ctrl+a"_s) && XInput::type(text);
    }

    /// Opens the drop-down after `caption` and clicks its item `text`; the form is then built
    /// again for the new value.
    static bool chooseAfter(flows::FlowEditor *flow, const QString &caption, const QString &text)
    {
        QComboBox *combo = nullptr;
        if (!spinUntil([&] { return (combo = after<QComboBox>(flow, caption)); })) {
            ADD_FAILURE() << "no drop-down after " << caption.toStdString();
            return false;
        }
        const int index = combo->findText(text);
        if (index < 0) {
            ADD_FAILURE() << "no item " << text.toStdString();
            return false;
        }
        const QPointer<QWidget> form = flow->properties();
        if (!clickShown(combo) || !spinUntil([&] { return combo->view()->isVisible(); })) {
            return false;
        }
        QAbstractItemView *view = combo->view();
        const QModelIndex item = view->model()->index(index, combo->modelColumn());
        view->scrollTo(item);
        QApplication::processEvents();
        return XInput::click(view->viewport(), view->visualRect(item).center()) &&
               spinUntil([&] { return flow->properties() != form.data(); });
    }

    /// Clicks a button of the form that changes its shape; the form is then built again.
    static bool clickReshaping(flows::FlowEditor *flow, QWidget *button)
    {
        const QPointer<QWidget> form = flow->properties();
        return button != nullptr && clickShown(button) &&
               spinUntil([&] { return flow->properties() != form.data(); });
    }

    /// Clicks "Salvar" and waits until the entry is clean or an error shows.
    static bool clickSave(flows::FlowEditor *flow)
    {
        return XInput::click(flow->saveButton()) &&
               spinUntil([&] { return !flow->entry()->dirty || !flow->error().isEmpty(); });
    }

    const QString buttonId = u"HomePageWidget/body/children.1"_s;
    editor_page::EditorPage *page = nullptr;
    canvas::CanvasView *canvas = nullptr;
    QString homeFile;
};

TEST_F(EditorEndToEndFlows, EveryControlOfAStepFormKeepsItsEditAndThePageTakesTheKeysAgain)
{
    openProject();
    selectButton();
    flows::ActionsPanel *actions = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (actions = actionsPanel()) != nullptr; }));
    QPushButton *add = buttonWithText(actions, u"+ Adicionar ação"_s);
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(clickShown(add));
    QMenu *menu = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr;
    }));
    ASSERT_TRUE(clickMenuEntry(menu, u"Clique longo"_s));
    flows::FlowEditor *flow = waitForFlowEditor();
    ASSERT_NE(flow, nullptr);
    const core::FileTexts before = [&] {
        core::FileTexts texts;
        for (const auto &[path, text] : editor->state().buffers) {
            texts.insert(path, text);
        }
        return texts;
    }();

    // A page to navigate to is required: "Salvar" names the block and writes nothing.
    ASSERT_TRUE(insertBlock(flow, u"Navegar para"_s));
    ASSERT_TRUE(clickSave(flow));
    EXPECT_EQ(flow->error(), u"Ação 1 (Navegar para): escolha a página."_s);
    EXPECT_TRUE(flow->entry()->dirty);
    EXPECT_EQ(homeText(), *before.find(homeFile));

    // Each form of the table gets two or more edits in a row; all of them reach the source.
    struct Row
    {
        QString kind;
        std::function<bool()> edit;
        QStringList written;
    };
    const std::vector<Row> rows = {
        {u"Navegar para"_s,
         [&] {
             return chooseAfter(flow, u"Página"_s, u"profilePage"_s) &&
                    typeAfter(flow, u"Parâmetros / transição (código, opcional)"_s,
                              u"extra: {'a': 1}"_s);
         },
         {u"context.pushNamed(ProfilePageWidget.routeName, extra: {'a': 1});"_s}},
        {u"Mostrar diálogo"_s,
         [&] {
             return typeAfter(flow, u"Título"_s, u"Aviso"_s) &&
                    typeAfter(flow, u"Mensagem"_s, u"Tudo certo"_s);
         },
         {u"title: const Text('Aviso')"_s, u"content: const Text('Tudo certo')"_s}},
        {u"Esperar (delay)"_s,
         [&] {
             return typeAfter(flow, u"Duração"_s, u"5"_s) &&
                    chooseAfter(flow, u"Duração"_s, u"segundos"_s);
         },
         {u"seconds: 5"_s}},
        {u"Consulta Supabase"_s,
         [&] {
             return typeAfter(flow, u"Tabela"_s, u"products"_s) &&
                    chooseAfter(flow, u"Operação"_s, u"Excluir linhas"_s) &&
                    clickReshaping(flow,
                                   buttonWithText(flow->properties(), u"Adicionar filtro"_s)) &&
                    typeAfter(flow, u"Quais linhas (filtros)"_s, u"id"_s);
         },
         {u"from('products')"_s, u".delete()"_s, u"'id'"_s}},
    };
    for (const Row &row : rows) {
        if (row.kind != u"Navegar para"_s) {
            ASSERT_TRUE(insertBlock(flow, row.kind)) << row.kind.toStdString();
        }
        ASSERT_TRUE(row.edit()) << row.kind.toStdString();
    }
    // A periodic block: its timer field goes into the page's model file.
    ASSERT_TRUE(insertBlock(flow, u"Ação periódica (repetir)"_s));

    // A hand-typed condition that does not parse is refused at "Salvar", not replaced by the
    // last text that parsed.
    ASSERT_TRUE(insertBlock(flow, u"Condição (se / senão)"_s));
    ASSERT_TRUE(clickShown(buttonWithText(flow->properties(), u"Código"_s)));
    ASSERT_TRUE(spinUntil([&] { return after<ui::SyncedTextField>(flow, u"Expressão Dart"_s); }));
    ASSERT_TRUE(typeAfter(flow, u"Expressão Dart"_s, u"FFAppState().pageNumber >"_s));
    ASSERT_TRUE(clickSave(flow));
    EXPECT_EQ(flow->error(),
              u"O fluxo gerou código inválido. Confira os blocos de código/condições."_s);
    EXPECT_TRUE(flow->entry()->dirty);
    EXPECT_EQ(homeText(), *before.find(homeFile));
    ASSERT_TRUE(typeAfter(flow, u"Expressão Dart"_s, u"FFAppState().pageNumber > 2"_s));
    ASSERT_TRUE(spinUntil([&] { return flow->saveButton()->isVisible(); }));
    ASSERT_TRUE(clickSave(flow));
    ASSERT_FALSE(flow->entry()->dirty) << flow->error().toStdString();
    // Compared without blanks: the page's formatting may break the lines.
    const QString saved = squeezed(homeText());
    for (const Row &row : rows) {
        for (const QString &text : row.written) {
            EXPECT_TRUE(saved.contains(squeezed(text)))
                << row.kind.toStdString() << ": " << text.toStdString() << "\n"
                << saved.toStdString();
        }
    }
    EXPECT_TRUE(saved.contains(squeezed(u"if (FFAppState().pageNumber > 2) {"_s)))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains(u"InstantTimer.periodic("_s)) << saved.toStdString();

    // "Fechar": the keys are the page's again at once (the panel that opened the editor was
    // built anew meanwhile): Ctrl+Z undoes there.
    const QString written = homeText();
    ASSERT_TRUE(XInput::click(flow->closeButton()));
    const QPointer<flows::FlowEditor> closing(flow);
    ASSERT_TRUE(spinUntil([&] { return closing.isNull() || !closing->isVisible(); }));
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == page; }));
    ASSERT_TRUE(XInput::key(u"ctrl+z"_s));
    EXPECT_TRUE(spinUntil([&] { return homeText() != written; }));
}

TEST_F(EditorEndToEndFlows, OneSaveIsOneUndoStep)
{
    openProject();
    selectButton();
    flows::FlowEditor *flow = addFlow(u"Clique longo"_s);
    ASSERT_NE(flow, nullptr);
    const core::FileTexts before = editor->state().buffers;

    // The flow, the import of the page it opens, the timer's import and its field in the page
    // model: two files changed by one "Salvar".
    ASSERT_TRUE(insertBlock(flow, u"Navegar para"_s));
    ASSERT_TRUE(chooseAfter(flow, u"Página"_s, u"profilePage"_s));
    ASSERT_TRUE(insertBlock(flow, u"Ação periódica (repetir)"_s));
    ASSERT_TRUE(clickSave(flow));
    ASSERT_FALSE(flow->entry()->dirty) << flow->error().toStdString();
    const core::FileTexts after = editor->state().buffers;
    const QString modelFile = QFileInfo(homeFile).path() + u"/home_page_model.dart"_s;
    ASSERT_TRUE(after.find(modelFile)->contains(u"InstantTimer? instantTimer"_s))
        << after.find(modelFile)->toStdString();
    ASSERT_TRUE(after.find(homeFile)->contains(u"profile_page_widget.dart"_s));

    ASSERT_TRUE(XInput::click(flow->closeButton()));
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == page; }));
    // One Ctrl+Z gives back every file as it was, and Ctrl+S writes the first bytes again.
    ASSERT_TRUE(XInput::key(u"ctrl+z"_s));
    EXPECT_TRUE(spinUntil([&] { return editor->state().buffers == before; }));
    EXPECT_EQ(*editor->state().buffers.find(homeFile), *before.find(homeFile));
    EXPECT_EQ(*editor->state().buffers.find(modelFile), *before.find(modelFile));
    EXPECT_TRUE((*editor->state().parsed.find(homeFile))->problems.empty());
    ASSERT_TRUE(XInput::key(u"ctrl+s"_s));
    ASSERT_TRUE(spinUntil([&] { return !editor->state().isDirty(); }));
    EXPECT_EQ(fileBytes(homeFile), ffPage("HomePage", ffHomeBody));
    EXPECT_EQ(fileBytes(modelFile), ffModel);
    // One Ctrl+Y gives back the whole save.
    ASSERT_TRUE(XInput::key(u"ctrl+y"_s));
    EXPECT_TRUE(spinUntil([&] { return editor->state().buffers == after; }));
}

TEST_F(EditorEndToEndFlows, TypedColumnsOfASupabaseRowStayApart)
{
    openProject();
    selectButton();
    flows::FlowEditor *flow = addFlow(u"Clique longo"_s);
    ASSERT_NE(flow, nullptr);
    const QString first = homeText();
    // Without loaded tables the columns are typed.
    ASSERT_TRUE(insertBlock(flow, u"Consulta Supabase"_s));
    ASSERT_TRUE(typeAfter(flow, u"Tabela"_s, u"products"_s));
    ASSERT_TRUE(chooseAfter(flow, u"Operação"_s, u"Inserir linha"_s));
    ASSERT_TRUE(clickReshaping(flow, buttonWithText(flow->properties(), u"Adicionar campo"_s)));
    ASSERT_TRUE(typeColumn(flow, 0, u"nome"_s));
    ASSERT_TRUE(clickReshaping(flow, buttonWithText(flow->properties(), u"Adicionar campo"_s)));

    // The second field typed as the first: "Salvar" names it and writes nothing.
    ASSERT_TRUE(typeColumn(flow, 1, u"nome"_s));
    ASSERT_TRUE(clickSave(flow));
    EXPECT_EQ(flow->error(),
              u"Ação 1 (Consulta Supabase): a coluna \"nome\" está em dois campos."_s);
    EXPECT_TRUE(flow->entry()->dirty);
    EXPECT_EQ(homeText(), first);

    // Typed on through the first's name, it stays a field of its own.
    ASSERT_TRUE(typeColumn(flow, 1, u"nome2"_s));
    ASSERT_TRUE(spinUntil([&] { return flow->saveButton()->isVisible(); }));
    ASSERT_TRUE(clickSave(flow));
    ASSERT_FALSE(flow->entry()->dirty) << flow->error().toStdString();
    const QString saved = squeezed(homeText());
    EXPECT_TRUE(saved.contains(u"insert({'nome':null,'nome2':null})"_s)) << saved.toStdString();
}

TEST_F(EditorEndToEndFlows, AFaultOfASaveKeepsTheEditorAndItsEntries)
{
    openProject();
    selectButton();
    flows::ActionsPanel *actions = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (actions = actionsPanel()) != nullptr; }));
    ui::TeskCard *tile = actions->findChild<ui::TeskCard *>(u"triggerTile"_s);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(clickShown(tile));
    flows::FlowEditor *flow = waitForFlowEditor();
    ASSERT_NE(flow, nullptr);
    ASSERT_TRUE(insertBlock(flow, u"Fechar teclado"_s));
    const size_t entries = flow->entries().size();
    const size_t blocks = flow->entry()->flow->nodes.size();
    // A fault is a bug: none can be caused by what the user does, so the save is made to throw
    // one.
    flow->entry()->onSave = [](const core::ActionFlow &) {
        throw std::logic_error("a fault of the save");
    };
    ASSERT_TRUE(clickSave(flow));
    EXPECT_EQ(flow->error(), unexpectedFaultText());
    EXPECT_TRUE(flow->isVisible());
    EXPECT_TRUE(flow->entry()->dirty);
    EXPECT_EQ(flow->entries().size(), entries);
    EXPECT_EQ(flow->entry()->flow->nodes.size(), blocks);
}

TEST_F(EditorEndToEndFlows, SavingAndDeletingAnEventFlowKeepTheEditorAndItsOtherEntries)
{
    openProject();
    selectButton();
    flows::ActionsPanel *actions = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (actions = actionsPanel()) != nullptr; }));
    ui::TeskCard *tile = actions->findChild<ui::TeskCard *>(u"triggerTile"_s);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(clickShown(tile));
    flows::FlowEditor *flow = waitForFlowEditor();
    ASSERT_NE(flow, nullptr);
    ASSERT_EQ(flow->entry()->title, u"Ao clicar"_s);
    // An unsaved change of the tap flow.
    ASSERT_TRUE(insertBlock(flow, u"Fechar teclado"_s));
    ASSERT_TRUE(flow->entry()->dirty);

    // A double tap, which the button lacks: its flow goes on a wrapper around the button.
    auto *addTrigger = flow->findChild<QToolButton *>(u"addTrigger"_s);
    ASSERT_NE(addTrigger, nullptr);
    ASSERT_TRUE(XInput::click(addTrigger));
    QMenu *menu = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr;
    }));
    ASSERT_TRUE(clickMenuEntry(menu, u"Duplo clique"_s));
    ASSERT_TRUE(spinUntil([&] { return flow->entry()->title == u"Duplo clique"_s; }));
    ASSERT_TRUE(insertBlock(flow, u"Voltar"_s));
    ASSERT_TRUE(clickSave(flow));
    ASSERT_TRUE(homeText().contains(u"InkWell("_s) && homeText().contains(u"onDoubleTap:"_s))
        << homeText().toStdString();

    // The editor stays, the saved entry is clean with its delete button, the tap flow's
    // change is still there.
    QApplication::processEvents();
    ASSERT_EQ(flows::openFlowEditor(&window), flow);
    ASSERT_TRUE(flow->isVisible());
    ASSERT_EQ(flow->entries().size(), 2U);
    EXPECT_TRUE(flow->entries()[0]->dirty);
    EXPECT_FALSE(flow->entries()[1]->dirty);
    EXPECT_FALSE(flow->entries()[1]->isNew);
    QList<QToolButton *> removes =
        flow->triggers()->findChildren<QToolButton *>(u"removeTrigger"_s);
    ASSERT_TRUE(spinUntil([&] {
        removes = flow->triggers()->findChildren<QToolButton *>(u"removeTrigger"_s);
        removes.removeIf([](QToolButton *button) { return !button->isVisible(); });
        return removes.size() == 2;
    }));

    // The button's panel lists the wrapper's double tap, and no longer offers it.
    ASSERT_TRUE(spinUntil([&] {
        actions = actionsPanel();
        if (actions == nullptr) {
            return false;
        }
        QStringList titles;
        for (QLabel *title : actions->findChildren<QLabel *>(u"tileTitle"_s)) {
            titles << title->text();
        }
        return titles == QStringList{u"Ao clicar"_s, u"Duplo clique"_s};
    }));
    EXPECT_EQ(actions->missingTriggers(), std::vector{core::ActionTrigger::longPress});

    // Deleting the double tap's flow with the editor open: it leaves the page at once, the
    // editor stays with the tap flow's unsaved change.
    ASSERT_TRUE(XInput::click(removes[1]));
    ASSERT_TRUE(spinUntil([&] { return flow->entries().size() == 1U; }));
    EXPECT_FALSE(homeText().contains(u"onDoubleTap:"_s)) << homeText().toStdString();
    QApplication::processEvents();
    ASSERT_EQ(flows::openFlowEditor(&window), flow);
    EXPECT_TRUE(flow->isVisible());
    EXPECT_TRUE(flow->entries()[0]->dirty);

    // "Fechar" asks before it drops that change.
    ASSERT_TRUE(XInput::click(flow->closeButton()));
    QPushButton *discard = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (discard = buttonWithText(&window, u"Descartar"_s)); }));
    ASSERT_TRUE(XInput::click(discard));
    const QPointer<flows::FlowEditor> closing(flow);
    ASSERT_TRUE(spinUntil([&] { return closing.isNull() || !closing->isVisible(); }));
}

TEST_F(EditorEndToEndFlows, TheKeyRecorderTakesEveryKey)
{
    openProject();
    // The page's root, by its row at the top of the outline.
    const QString rootId = u"HomePageWidget"_s;
    auto *tree = page->findChild<tree::TreePanel *>();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(spinUntil([&] { return tree->isVisible() && !tree->rows().empty(); }));
    ASSERT_TRUE(XInput::click(tree->list()->viewport(), tree->rowParts(0).label.center()));
    ASSERT_TRUE(spinUntil([&] { return editor->state().selectedId == rootId; }));
    const QString text = homeText();
    struct Row
    {
        QString keys;
        QString title;
    };
    const Row rows[] = {
        {u"Escape"_s, u"⌨ "_s + core::KeyCombo(u"escape"_s, false, false, false, false).label()},
        {u"Delete"_s, u"⌨ "_s + core::KeyCombo(u"delete"_s, false, false, false, false).label()},
        {u"ctrl+z"_s, u"⌨ "_s + core::KeyCombo(u"keyZ"_s, true, false, false, false).label()},
        {u"shift+1"_s, u"⌨ "_s + core::KeyCombo(u"digit1"_s, false, true, false, false).label()},
    };
    for (const Row &row : rows) {
        flows::KeyRecorder *recorder = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            recorder = page->inspector()->findChild<flows::KeyRecorder *>();
            return recorder != nullptr && recorder->isVisible();
        }));
        ASSERT_TRUE(clickShown(recorder));
        ASSERT_TRUE(spinUntil([&] { return recorder->isRecording(); }));
        ASSERT_TRUE(XInput::key(row.keys));
        flows::FlowEditor *flow = waitForFlowEditor();
        ASSERT_NE(flow, nullptr) << row.keys.toStdString();
        EXPECT_EQ(flow->entry()->title, row.title) << row.keys.toStdString();
        EXPECT_EQ(editor->state().selectedId, rootId) << row.keys.toStdString();
        EXPECT_EQ(homeText(), text) << row.keys.toStdString();
        ASSERT_TRUE(XInput::click(flow->closeButton()));
        const QPointer<flows::FlowEditor> closing(flow);
        ASSERT_TRUE(spinUntil([&] { return closing.isNull() || !closing->isVisible(); }));
    }
}

TEST_F(EditorEndToEndFlows, AStateFormFitsItsColumnAndTheValueMenuReachesItsLastEntry)
{
    openProject();
    selectButton();
    flows::ActionsPanel *actions = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (actions = actionsPanel()) != nullptr; }));
    ASSERT_TRUE(clickShown(buttonWithText(actions, u"+ Adicionar ação"_s)));
    QMenu *menu = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr;
    }));
    ASSERT_TRUE(clickMenuEntry(menu, u"Clique longo"_s));
    flows::FlowEditor *flow = waitForFlowEditor();
    ASSERT_NE(flow, nullptr);
    ASSERT_TRUE(insertBlock(flow, u"Atualizar App State"_s));
    ASSERT_TRUE(chooseAfter(flow, u"Campos"_s, u"filterSizesIds  (List<DocumentReference>)"_s));

    // Nothing of the form is wider than the column: no side scrolling, every control inside.
    ASSERT_TRUE(spinUntil([&] {
        auto *picker = after<flows::ValuePicker>(flow, u"Valor para definir"_s);
        return picker != nullptr && picker->isVisible();
    }));
    QApplication::processEvents();
    auto *scroll = qobject_cast<QScrollArea *>(flow->properties()->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    const int room = scroll->viewport()->width();
    EXPECT_LE(flow->properties()->width(), room);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    for (QWidget *control : flow->properties()->findChildren<QWidget *>()) {
        if (control->isVisible() &&
            (qobject_cast<QComboBox *>(control) || qobject_cast<QPushButton *>(control))) {
            const QRect inView(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
            EXPECT_LE(inView.right(), room) << control->metaObject()->className();
        }
    }

    // The value menu lists the thirteen variables and shows its last entry.
    auto *picker = after<flows::ValuePicker>(flow, u"Valor para definir"_s);
    ASSERT_TRUE(clickShown(picker));
    ASSERT_TRUE(spinUntil([&] {
        return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr;
    }));
    QAction *free = nullptr;
    for (QAction *action : menu->actions()) {
        free = action->text() == u"Valor fixo / código…"_s ? action : free;
    }
    ASSERT_NE(free, nullptr);
    ASSERT_TRUE(spinUntil([&] { return menu->rect().contains(menu->actionGeometry(free)); }))
        << menu->actionGeometry(free).y() << " in " << menu->height();
    ASSERT_TRUE(XInput::click(menu, menu->actionGeometry(free).center()));
    QWidget *valueField = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        valueField = window.findChild<QWidget *>(u"valueField"_s);
        return valueField != nullptr && valueField->isVisible();
    }));
    ASSERT_TRUE(XInput::type(u"[]"_s));
    ASSERT_TRUE(XInput::click(buttonWithText(&window, u"OK"_s)));
    ASSERT_TRUE(spinUntil([&] { return flow->saveButton()->isVisible(); }));
    ASSERT_TRUE(clickSave(flow));
    ASSERT_FALSE(flow->entry()->dirty) << flow->error().toStdString();
    EXPECT_TRUE(homeText().contains(u"FFAppState().filterSizesIds = [];"_s))
        << homeText().toStdString();
    ASSERT_TRUE(XInput::click(flow->closeButton()));
}

} // namespace
} // namespace pavlune::app
