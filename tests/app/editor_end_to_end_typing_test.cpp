// Typing into the inspector of the whole editor as a person types: one key at a time from the X
// server, the event loop running between keys, some gaps shorter and some longer than the
// inspector's 140 ms debounce, then Ctrl+S a moment after the last key. Every editor that takes
// typed text is tried on an argument the node does not have yet and on one it has; the saved
// file must hold exactly what was typed, and the field must still hold the focus.

#include "app/editor_end_to_end.h"

#include "features/flows/animations_panel.h"
#include "features/pickers/color_picker.h"
#include "ui/widgets/field_row.h"
#include "ui/widgets/number_field.h"
#include "ui/widgets/switch_box.h"
#include "ui/widgets/synced_text_field.h"
#include "ui/widgets/text_line.h"

#include <QAbstractItemView>
#include <QPlainTextEdit>

#include <algorithm>

namespace pavlune::app {
namespace {

using namespace endtoend;

// A page as FlutterFlow exports them: a State class with its animation map, and one node for
// each kind of editor.
const QByteArray typingPage = R"(import 'package:flutter/material.dart';

class HomePage extends StatefulWidget {
  const HomePage({super.key});

  @override
  State<HomePage> createState() => _HomePageState();
}

class _HomePageState extends State<HomePage> {
  final animationsMap = {
    'containerOnPageLoadAnimation': AnimationInfo(
      trigger: AnimationTrigger.onPageLoad,
      effectsBuilder: () => [
        FadeEffect(curve: Curves.easeInOut, delay: 0.0.ms, duration: 1000.0.ms, begin: 0.0, end: 1.0),
      ],
    ),
  };

  @override
  Widget build(BuildContext context) {
    return Scaffold(
      body: Column(
        children: [
          Text('um'),
          Text('dois', maxLines: 2, style: TextStyle(fontSize: 14)),
          Container(height: 40, padding: EdgeInsets.all(8)).animateOnPageLoad(animationsMap['containerOnPageLoadAnimation']!),
          Icon(Icons.star, size: 24),
          Image.network('http://127.0.0.1:9/a.png', width: 40, height: 40),
          Image.asset('assets/a.png', width: 40, height: 40),
          Switch(value: true, onChanged: (value) {}),
          TextField(decoration: InputDecoration(labelText: 'Nome')),
          ElevatedButton(onPressed: null, child: Text('ir')),
          Etiqueta(texto: 'novo', nota: 'n'),
          SizedBox(
            height: 80,
            child: Stack(
              children: [
                Positioned(top: 40.0, left: 12.0, right: 8.0, bottom: 4.0, child: Padding(padding: EdgeInsets.only(top: 4.0, left: 8.0), child: Text('p'))),
              ],
            ),
          ),
        ],
      ),
    );
  }
}

class Etiqueta extends StatelessWidget {
  const Etiqueta({super.key, required this.texto, this.nota});

  final String texto;
  final String? nota;

  @override
  Widget build(BuildContext context) => Text(texto);
}
)";

class EditorEndToEndTypingTest : public EditorEndToEndFixture
{
protected:
    EditorEndToEndTypingTest() : EditorEndToEndFixture(typingPage) {}

    void SetUp() override
    {
        EditorEndToEndFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        page = openFromHome(id(u"children.0"_s));
        ASSERT_NE(page, nullptr);
        panel = static_cast<inspector::PropertiesPanel *>(page->inspector());
        ASSERT_NE(panel, nullptr);
    }

    static QString id(const QString &child) { return u"HomePage/body/"_s + child; }

    /// Selects `nodeId` with a click on the canvas, on its middle or, where a child lies there,
    /// near its left edge; a node the canvas does not give to a click (an animated one, drawn
    /// at its animation's start) is selected as the outline selects it.
    void select(const QString &nodeId)
    {
        if (editor->state().selectedId == nodeId) {
            return;
        }
        canvas::CanvasView *canvas = page->canvasView();
        const std::optional<QRectF> rect = canvas->rectOf(nodeId);
        ASSERT_TRUE(rect) << nodeId.toStdString();
        for (const QPoint at :
             {rect->center().toPoint(), QPoint(int(rect->left()) + 3, int(rect->center().y()))}) {
            ASSERT_TRUE(XInput::click(canvas, at));
            if (spinUntil([&] { return editor->state().selectedId == nodeId; },
                          std::chrono::milliseconds(600))) {
                break;
            }
        }
        if (editor->state().selectedId != nodeId) {
            editor->select(nodeId);
        }
        ASSERT_EQ(editor->state().selectedId.value_or(QString()), nodeId);
        // Far enough from this click that the next one on the canvas is no double click.
        QTest::qWait(50);
    }

    /// The row of property `key` of the selected node, once the panel shows it.
    inspector::PropEditor *row(const QString &key)
    {
        inspector::PropEditor *found = nullptr;
        const QString full = editor->state().selectedId.value_or(QString()) + u':' + key;
        EXPECT_TRUE(spinUntil([&] { return (found = panel->propRow(full)) != nullptr; }))
            << full.toStdString();
        return found;
    }

    /// The text field of `row` whose placeholder or label is `name` (the row's first field when
    /// `name` is empty).
    static QWidget *fieldOf(QWidget *row, const QString &name)
    {
        QList<QWidget *> fields;
        for (QLineEdit *line : row->findChildren<QLineEdit *>()) {
            fields.append(line);
        }
        for (QPlainTextEdit *lines : row->findChildren<QPlainTextEdit *>()) {
            fields.append(lines);
        }
        for (QWidget *field : fields) {
            if (name.isEmpty()) {
                return field;
            }
            if (auto *line = qobject_cast<QLineEdit *>(field);
                line && line->placeholderText() == name) {
                return field;
            }
            for (QWidget *up = field->parentWidget(); up && up != row; up = up->parentWidget()) {
                if (auto *fieldRow = qobject_cast<ui::FieldRow *>(up)) {
                    if (fieldRow->label()->text() == name) {
                        return field;
                    }
                    break;
                }
            }
        }
        return nullptr;
    }

    /// Scrolls the panel or the dialog that holds `widget` until it shows it, laid out.
    static void ensureVisible(QWidget *widget)
    {
        ASSERT_TRUE(showLaidOut(widget, 0, 80)) << "the widget is not shown";
    }

    /// Clicks `field` (scrolled into view first) and waits for it to take the keys.
    static void focus(QWidget *field)
    {
        ensureVisible(field);
        ASSERT_TRUE(XInput::click(field, QPoint(field->width() - 6, field->height() / 2)));
        ASSERT_TRUE(spinUntil([&] { return field->hasFocus(); }));
    }

    /// Ctrl+S 60 ms after the last key, while its debounce still waits, then the saved file.
    QString saveNow()
    {
        QTest::qWait(60);
        EXPECT_TRUE(XInput::key(u"ctrl+s"_s));
        EXPECT_TRUE(
            spinUntil([&] { return !editor->state().isDirty(); }, std::chrono::seconds(10)));
        return QString::fromUtf8(fileBytes(pageFile()));
    }

    editor_page::EditorPage *page = nullptr;
    inspector::PropertiesPanel *panel = nullptr;
};

TEST_F(EditorEndToEndTypingTest, EveryTypedEditorKeepsEveryKeyAndCtrlSSavesIt)
{
    struct Case
    {
        QString node;
        QString key;
        /// The field's placeholder or label inside the row; empty for the row's only field.
        QString field;
        /// Cleared with Backspace, one key at a time, instead of Ctrl+A.
        bool backspace;
        QString typed;
        /// Typed after the text (an expression commits with Enter).
        QString then;
        QString written;
    };
    const QString positioned = u"children.10/child/children.0"_s;
    const Case cases[] = {
        // text, image, number, integer and radius fields
        {u"children.7"_s, u"decoration.hintText"_s, {}, false, u"abc"_s, {}, u"hintText: 'abc'"_s},
        {u"children.0"_s, u"#0"_s, {}, false, u"tres"_s, {}, u"Text('tres'"_s},
        {u"children.4"_s, u"#0"_s, {}, false, u"b.png"_s, {}, u"Image.network('b.png'"_s},
        {u"children.2"_s, u"width"_s, {}, false, u"120"_s, {}, u"width: 120"_s},
        {u"children.2"_s, u"height"_s, {}, false, u"75"_s, {}, u"height: 75"_s},
        // An argument that appears while the user types: "2", the debounce, "5".
        {u"children.0"_s, u"maxLines"_s, {}, false, u"25"_s, {}, u"maxLines: 25"_s},
        // An integer no double holds exactly is written as typed.
        {u"children.1"_s,
         u"maxLines"_s,
         {},
         false,
         u"999999999999999999"_s,
         {},
         u"maxLines: 999999999999999999"_s},
        // An argument that goes while the user clears it, and comes back as they type.
        {u"children.3"_s, u"size"_s, {}, true, u"32"_s, {}, u"size: 32"_s},
        {u"children.2"_s,
         u"borderRadius"_s,
         {},
         false,
         u"12"_s,
         {},
         u"borderRadius: BorderRadius.all(Radius.circular(12))"_s},
        // an expression, committed with Enter
        {u"children.8"_s,
         u"style"_s,
         {},
         false,
         u"ButtonStyle()"_s,
         u"Return"_s,
         u"style: ButtonStyle()"_s},
        // the composite editors
        {u"children.2"_s,
         u"padding"_s,
         u"Todos"_s,
         false,
         u"16"_s,
         {},
         u"padding: const EdgeInsets.all(16)"_s},
        {u"children.2"_s,
         u"margin"_s,
         u"Todos"_s,
         false,
         u"24"_s,
         {},
         u"margin: const EdgeInsets.all(24)"_s},
        {u"children.0"_s, u"style"_s, u"Tamanho"_s, false, u"18"_s, {}, u"fontSize: 18"_s},
        {u"children.1"_s,
         u"style"_s,
         u"Altura da linha"_s,
         false,
         u"1.5"_s,
         {},
         u"TextStyle(fontSize: 14, height: 1.5)"_s},
        {u"children.2"_s, u"border"_s, u"Largura"_s, false, u"2.5"_s, {}, u"width: 2.5)"_s},
        {u"children.2"_s, u"boxShadow"_s, u"Desfoque"_s, false, u"12"_s, {}, u"blurRadius: 12"_s},
        // An argument the node has keeps its place, even when the user empties it on the way:
        // only its value changes.
        {positioned, u"left"_s, {}, true, u"120"_s, {}, u"top: 40.0, left: 120, right: 8.0,"_s},
        {positioned, u"top"_s, {}, true, u"60"_s, {}, u"Positioned(top: 60, left: 120,"_s},
        {positioned, u"right"_s, {}, false, u"16"_s, {}, u"left: 120, right: 16, bottom:"_s},
        {positioned, u"bottom"_s, {}, true, u"24"_s, {}, u"right: 16, bottom: 24, child:"_s},
        {positioned + u"/child"_s,
         u"padding"_s,
         u"E"_s,
         false,
         u"80"_s,
         {},
         u"EdgeInsets.only(top: 4.0, left: 80)"_s},
        // Emptied and saved while the field still has the focus: the argument goes.
        {positioned, u"right"_s, {}, true, {}, {}, u"left: 120, bottom: 24, child:"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.node + u' ' + c.key + u' ' + c.field).toStdString());
        select(id(c.node));
        inspector::PropEditor *shown = row(c.key);
        ASSERT_NE(shown, nullptr);
        QWidget *found = fieldOf(shown, c.field);
        ASSERT_NE(found, nullptr);
        const QPointer<QWidget> field(found);
        focus(field);
        if (c.backspace) {
            ASSERT_TRUE(XInput::keySlowly(u"End"_s));
            const auto *line = qobject_cast<QLineEdit *>(field.data());
            ASSERT_NE(line, nullptr);
            // Each Backspace after the debounce of the one before: the emptied field must
            // not remove the argument while the user still types, or it would come back at
            // the end of the call.
            for (qsizetype left = line->text().size(); left > 0; --left) {
                ASSERT_TRUE(XInput::keySlowly(u"BackSpace"_s, 200));
            }
        } else {
            ASSERT_TRUE(XInput::keySlowly(u"ctrl+a"_s, 80));
        }
        ASSERT_TRUE(XInput::typeSlowly(c.typed));
        if (!c.then.isEmpty()) {
            ASSERT_TRUE(XInput::keySlowly(c.then));
        }
        const QString saved = saveNow();
        EXPECT_TRUE(saved.contains(c.written)) << saved.toStdString();
        ASSERT_FALSE(field.isNull()) << "the field was replaced while the user typed";
        EXPECT_TRUE(field->hasFocus()) << "the field lost the keyboard focus";
    }
}

// An emptied field removes its argument once the user leaves it for another field.
TEST_F(EditorEndToEndTypingTest, AnEmptiedFieldRemovesItsArgumentWhenTheFocusLeaves)
{
    select(id(u"children.10/child/children.0"_s));
    inspector::PropEditor *top = row(u"top"_s);
    ASSERT_NE(top, nullptr);
    const QPointer<QWidget> field(fieldOf(top, {}));
    ASSERT_FALSE(field.isNull());
    focus(field);
    ASSERT_TRUE(XInput::keySlowly(u"End"_s));
    for (int key = 0; key < 2; ++key) {
        ASSERT_TRUE(XInput::keySlowly(u"BackSpace"_s, 200));
    }
    QTest::qWait(300);
    const auto written = [&] {
        return *editor->state().buffers.find(pageFile());
    };
    EXPECT_TRUE(written().contains(u"Positioned(top: 4, left: 12.0,"_s)) << written().toStdString();
    inspector::PropEditor *left = row(u"left"_s);
    ASSERT_NE(left, nullptr);
    focus(fieldOf(left, {}));
    EXPECT_TRUE(spinUntil([&] { return written().contains(u"Positioned(left: 12.0,"_s); }));
    const QString saved = saveNow();
    EXPECT_TRUE(saved.contains(u"Positioned(left: 12.0, right: 8.0, bottom: 4.0, child:"_s))
        << saved.toStdString();
}

// The editors that take clicks, not keys: each choice is written at once, and Ctrl+S saves
// exactly it.
TEST_F(EditorEndToEndTypingTest, EveryChoiceEditorWritesTheClickedChoice)
{
    // The picker's swatch of `source`, clicked; the dialog closes with it.
    const auto pick = [this](const QString &source) {
        pickers::ColorPickerPanel *picker = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            picker = window.findChild<pickers::ColorPickerPanel *>();
            return picker && picker->isVisible();
        }));
        const QList<QAbstractButton *> swatches = picker->swatches();
        const auto swatch = std::find_if(swatches.begin(), swatches.end(),
                                         [&](auto *each) { return each->toolTip() == source; });
        ASSERT_NE(swatch, swatches.end()) << source.toStdString();
        ensureVisible(*swatch);
        const QPointer<pickers::ColorPickerPanel> open(picker);
        ASSERT_TRUE(XInput::click(*swatch));
        ASSERT_TRUE(spinUntil([&] { return !open || !open->isVisible(); }));
    };
    // The child of `row` of type T for which `is` holds, clicked once the panel shows it.
    const auto clickChild = []<typename T>(QWidget *row, std::function<bool(T *)> is) {
        T *found = nullptr;
        spinUntil([&] {
            for (T *child : row->findChildren<T *>()) {
                found = child->isVisible() && is(child) ? child : found;
            }
            return found != nullptr;
        });
        if (!found) {
            ADD_FAILURE() << "nothing to click";
            return false;
        }
        ensureVisible(found);
        return XInput::click(found);
    };
    const auto tip = [](const QString &text) {
        return std::function<bool(QAbstractButton *)>(
            [text](QAbstractButton *button) { return button->toolTip() == text; });
    };
    struct Case
    {
        QString node;
        QString key;
        std::function<void(QWidget *)> choose;
        QString written;
    };
    const Case cases[] = {
        {u"children.6"_s, u"value"_s,
         [&](QWidget *row) {
             ASSERT_TRUE(clickChild.operator()<ui::SwitchBox>(row, [](auto *) { return true; }));
         },
         u"Switch(value: false,"_s},
        {u"children.0"_s, u"textAlign"_s,
         [&](QWidget *row) {
             auto *dropdown = row->findChild<inspector::Dropdown *>();
             ASSERT_NE(dropdown, nullptr);
             ensureVisible(dropdown);
             ASSERT_TRUE(XInput::click(dropdown));
             QAbstractItemView *list = dropdown->view();
             ASSERT_TRUE(spinUntil([&] { return list->isVisible(); }));
             const int at = dropdown->findText(u"center"_s);
             ASSERT_GE(at, 0);
             const QModelIndex index = list->model()->index(at, 0);
             list->scrollTo(index);
             ASSERT_TRUE(XInput::click(list->viewport(), list->visualRect(index).center()));
         },
         u"Text('um', textAlign: TextAlign.center)"_s},
        {u"children.2"_s, u"alignment"_s,
         [&](QWidget *row) {
             ASSERT_TRUE(clickChild.operator()<QAbstractButton>(row, tip(u"bottomRight"_s)));
         },
         u"alignment: Alignment.bottomRight"_s},
        {u"children.2"_s, u"color"_s,
         [&](QWidget *row) {
             ASSERT_TRUE(
                 clickChild.operator()<pickers::ColorChip>(row, [](auto *) { return true; }));
             pick(u"Colors.teal"_s);
         },
         u"color: Colors.teal"_s},
        {u"children.2"_s, u"gradient"_s,
         [&](QWidget *row) {
             ASSERT_TRUE(clickChild.operator()<pickers::ColorChip>(
                 row, [](pickers::ColorChip *chip) { return chip->label() == u"Fim"_s; }));
             pick(u"Colors.red"_s);
         },
         u"colors: [Color(0xFF22D3EE), Colors.red]"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.node + u' ' + c.key).toStdString());
        select(id(c.node));
        inspector::PropEditor *shown = row(c.key);
        ASSERT_NE(shown, nullptr);
        const QString before = QString::fromUtf8(fileBytes(pageFile()));
        ASSERT_FALSE(before.contains(c.written));
        c.choose(shown);
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(spinUntil([&] { return editor->state().isDirty(); }));
        const QString saved = saveNow();
        EXPECT_TRUE(saved.contains(c.written)) << saved.toStdString();
    }
}

TEST_F(EditorEndToEndTypingTest, AnimationFieldsKeepTheFocusAndRequiredArgumentsHaveNoClear)
{
    // The container's fade: a duration replaced as a whole at a fast pace, the delay, and the
    // begin value typed at 60 ms per key. Each key writes the file at once.
    select(id(u"children.2"_s));
    flows::AnimationsPanel *animations = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        animations = page->inspector()->findChild<flows::AnimationsPanel *>();
        return animations && animations->isVisible();
    }));
    const QString entry = u"containerOnPageLoadAnimation:0:"_s;
    struct Case
    {
        QString arg;
        QString typed;
        QString written;
    };
    for (const Case &c : {Case{u"duration"_s, u"750"_s, u"duration: 750.0.ms"_s},
                          Case{u"delay"_s, u"250"_s, u"delay: 250.0.ms"_s},
                          Case{u"begin"_s, u"0.25"_s, u"begin: 0.25,"_s}}) {
        SCOPED_TRACE(c.arg.toStdString());
        QWidget *cell = animations->findChild<QWidget *>(entry + c.arg);
        ASSERT_NE(cell, nullptr);
        const QPointer<QWidget> field(cell->findChild<QLineEdit *>());
        ASSERT_FALSE(field.isNull());
        focus(field);
        ASSERT_TRUE(XInput::keySlowly(u"ctrl+a"_s, 80));
        ASSERT_TRUE(XInput::typeSlowly(c.typed, {60}));
        const QString saved = saveNow();
        EXPECT_TRUE(saved.contains(c.written)) << saved.toStdString();
        ASSERT_FALSE(field.isNull()) << "the field was replaced while the user typed";
        EXPECT_TRUE(field->hasFocus()) << "the field lost the keyboard focus";
    }

    // A required argument offers no clear: removing it would leave code that does not compile.
    for (const auto &[node, key] :
         {std::pair{u"children.3"_s, u"#0"_s}, std::pair{u"children.4"_s, u"#0"_s},
          std::pair{u"children.5"_s, u"#0"_s}, std::pair{u"children.6"_s, u"value"_s}}) {
        SCOPED_TRACE(QString(node + u' ' + key).toStdString());
        select(id(node));
        inspector::PropEditor *shown = row(key);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->fieldRow()->clearButton(), nullptr);
    }
    select(id(u"children.0"_s));
    inspector::PropEditor *text = row(u"#0"_s);
    ASSERT_NE(text, nullptr);
    // Measured as shown, once the panel has laid the row out.
    ensureVisible(fieldOf(text, {}));
    const int oneLine = fieldOf(text, {})->height();
    // So has a required parameter of the project's own component; an optional one has it.
    select(id(u"children.9"_s));
    for (const auto &[param, clear] : {std::pair{u"texto"_s, false}, std::pair{u"nota"_s, true}}) {
        SCOPED_TRACE(param.toStdString());
        inspector::ExprPropRow *shown = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            return (shown = panel->exprRow(id(u"children.9:param:"_s) + param)) != nullptr;
        }));
        EXPECT_EQ(shown->fieldRow()->clearButton() != nullptr, clear);
        // A one-line expression is as tall as the text rows' fields.
        ensureVisible(shown->field()->field()->editor());
        EXPECT_EQ(shown->field()->field()->editor()->height(), oneLine);
    }
}

} // namespace
} // namespace pavlune::app
