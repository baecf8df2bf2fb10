/*
 * Turns an app-state variable's Dart initializer into a choice of editor, and turns edited values
 * back into Dart source. chooseValueEditor parses and evaluates the initializer to pick a text,
 * check, number or list editor; anything it cannot map keeps the default-constructed choice.
 * numberSource, itemSource and listSource write source for the values those editors produce.
 * ListValueEditor shows a collapsible header with one field per item, rebuilds its body after each
 * structural change and reports the items through onChanged. Its open state is kept by variable
 * name in one static set shared by all list editors, so it outlives the editors themselves.
 */
#include "features/project_pages/app_state_value_editors.h"

#include "core/codec/dart_writer.h"
#include "core/eval/eval_env.h"
#include "core/eval/expression_evaluator.h"
#include "core/model/expression_reader.h"
#include "core/model/tesk_expr.h"
#include "toolkit/number_text.h"
#include "ui/look/editor_icons.h"
#include "ui/widgets/number_field.h"
#include "ui/widgets/synced_text_field.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace pavlune::project_pages {

using namespace Qt::StringLiterals;

// For example, "List<int>" gives "int". "List<Color>" and "List<List<int>>" give nothing, so those
// types never get a list editor.
std::optional<QString> listElementType(const QString &type)
{
    static const QRegularExpression pattern(u"^List<(String|int|double|bool)>$"_s);
    const QRegularExpressionMatch match = pattern.match(type);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1);
}

// Infinities become Dart's double.infinity constants; every other value, NaN included, goes
// through doubleText.
QString doubleSource(double value)
{
    if (std::isinf(value)) {
        return value > 0 ? u"double.infinity"_s : u"-double.infinity"_s;
    }
    return toolkit::doubleText(value);
}

std::optional<QString> numberSource(const QString &type, double value)
{
    if (type == u"int") {
        const double whole = std::trunc(value);
        // The literal rounds to 2^63 as a double, so >= refuses exactly the whole values that do
        // not fit in qint64. For example, 3.9 gives "3", -3.9 gives "-3", and infinity gives
        // nothing.
        if (!std::isfinite(whole) || std::fabs(whole) >= 9223372036854775807.0) {
            return std::nullopt;
        }
        return QString::number(qint64(whole));
    }
    if (std::isnan(value)) {
        return std::nullopt;
    }
    return doubleSource(value);
}

namespace {

// Any alternative other than qint64 or double reads as 0.
double numberOf(const ListItem &item)
{
    if (const auto *whole = std::get_if<qint64>(&item)) {
        return double(*whole);
    }
    if (const auto *real = std::get_if<double>(&item)) {
        return *real;
    }
    return 0;
}

// Any alternative other than QString reads as empty text.
QString textOf(const ListItem &item)
{
    if (const auto *text = std::get_if<QString>(&item)) {
        return *text;
    }
    return {};
}

} // namespace

// An int item held as a double is truncated through numberSource, falling back to "0" when it is
// out of range. A non-bool item in a bool list writes "false". Any element type other than String,
// bool and int is written as a double.
QString itemSource(const QString &elementType, const ListItem &item)
{
    if (elementType == u"String") {
        return core::DartWriter::string(textOf(item));
    }
    if (elementType == u"bool") {
        const auto *truth = std::get_if<bool>(&item);
        return truth && *truth ? u"true"_s : u"false"_s;
    }
    if (elementType == u"int") {
        if (const auto *whole = std::get_if<qint64>(&item)) {
            return QString::number(*whole);
        }
        return numberSource(u"int"_s, numberOf(item)).value_or(u"0"_s);
    }
    return doubleSource(numberOf(item));
}

// One item stays on one line, while more items get one line each, indented by four, with the
// closing bracket indented by two. For example, [1, 2] gives "[\n    1,\n    2\n  ]".
QString listSource(const QString &elementType, const ListItems &items)
{
    if (items.empty()) {
        return u"[]"_s;
    }
    if (items.size() == 1) {
        return u"["_s + itemSource(elementType, items.front()) + u']';
    }
    QStringList lines;
    for (const ListItem &item : items) {
        lines.append(u"    "_s + itemSource(elementType, item));
    }
    return u"[\n"_s + lines.join(u",\n"_s) + u"\n  ]"_s;
}

namespace {

// The scope in which initializers are evaluated, built once with a 390×844 screen size.
const core::EvalEnv &pageScope()
{
    static const core::EvalEnv scope(core::EvalEnvFields{.screenSize = {390, 844}});
    return scope;
}

/// The item of a plain literal, when it suits the element type.
std::optional<ListItem> literalItem(const core::TeskExpr &expression, const QString &elementType)
{
    const auto *literal = expression.as<core::ExprLiteral>();
    if (literal == nullptr) {
        return std::nullopt;
    }
    const core::LiteralValue &value = literal->value();
    // A literal holding monostate gives a default-constructed item.
    if (std::holds_alternative<std::monostate>(value)) {
        return ListItem{};
    }
    if (elementType == u"String") {
        if (const auto *text = std::get_if<QString>(&value)) {
            return ListItem{*text};
        }
    } else if (elementType == u"bool") {
        if (const auto *truth = std::get_if<bool>(&value)) {
            return ListItem{*truth};
        }
    } else if (elementType == u"int") {
        if (const auto *whole = std::get_if<qint64>(&value)) {
            return ListItem{*whole};
        }
    } else if (elementType == u"double") {
        // An int literal is accepted in a double list, so [1, 2.5] gives the items 1.0 and 2.5.
        if (const auto *whole = std::get_if<qint64>(&value)) {
            return ListItem{double(*whole)};
        }
        if (const auto *real = std::get_if<double>(&value)) {
            return ListItem{*real};
        }
    }
    // A literal of another kind (a project that does not compile) stays source text.
    return std::nullopt;
}

} // namespace

// An empty initializer is neither parsed nor evaluated. A String gets a text editor only when the
// initializer is a single string literal. A bool always gets a checkbox, ticked only when the
// value evaluates to true. An int or double gets a number field when its value evaluates to a
// number.
ValueEditorChoice chooseValueEditor(const QString &type, const QString &initializer)
{
    ValueEditorChoice choice;
    core::ExprPtr parsed;
    core::EvalValue value;
    if (!initializer.isEmpty()) {
        parsed = core::parseExpression(initializer);
        if (parsed) {
            value = core::evalExpr(parsed, pageScope());
        }
    }
    if (type == u"String" && parsed) {
        if (const auto *literal = parsed->as<core::ExprLiteral>()) {
            if (const auto *text = std::get_if<QString>(&literal->value())) {
                choice.kind = ValueEditorChoice::Kind::text;
                choice.text = *text;
                return choice;
            }
        }
    }
    if (type == u"bool") {
        choice.kind = ValueEditorChoice::Kind::check;
        const bool *truth = value.as<bool>();
        choice.checked = truth && *truth;
        return choice;
    }
    if ((type == u"int" || type == u"double") && value.isNumber()) {
        choice.kind = ValueEditorChoice::Kind::number;
        choice.number = value.number().value_or(0);
        return choice;
    }
    // A list type needs every item to be a literal of its element type. For example, "[1, x]" in a
    // List<int> keeps the default choice, while an empty initializer gives an empty list editor.
    const std::optional<QString> element = listElementType(type);
    if (!element) {
        return choice;
    }
    ListItems items;
    if (!initializer.isEmpty()) {
        const auto *list = parsed ? parsed->as<core::ExprList>() : nullptr;
        if (list == nullptr) {
            return choice;
        }
        for (const core::ExprPtr &item : list->items()) {
            const std::optional<ListItem> literal =
                item ? literalItem(*item, *element) : std::nullopt;
            if (!literal) {
                return choice;
            }
            items.push_back(*literal);
        }
    }
    choice.kind = ValueEditorChoice::Kind::list;
    choice.elementType = *element;
    choice.items = std::move(items);
    return choice;
}

// Shared by every ListValueEditor. Because it is keyed by variable name, a row that rebuilds its
// editor reopens it in the same state.
QSet<QString> &ListValueEditor::openNames()
{
    static QSet<QString> names;
    return names;
}

namespace {

/// The list editor's header, drawn in one piece: a list icon, the type, the item count and the
/// chevron, in a rounded box; a click opens or closes the editor.
class Header : public QWidget
{
public:
    Header(QString type, std::function<bool()> open, std::function<void()> onTap)
        : m_type(std::move(type)), m_open(std::move(open)), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_typeFont = pageFont(12.5, 600);
        m_countFont = pageFont(12);
    }

    void setCount(QString count)
    {
        m_count = std::move(count);
        update();
    }
    const QString &count() const { return m_count; }

    // For example, with a type advance of 60 and a count advance of 40, the width is 10 + 15 + 8 +
    // 60 + 8 + 40 + 8 + 16 + 10 = 175, and the height is the tallest of the two lines and 16, plus
    // 14.
    QSize sizeHint() const override
    {
        const QFontMetrics type(m_typeFont);
        const QFontMetrics count(m_countFont);
        const int width = padX + listIcon + gap + type.horizontalAdvance(m_type) + gap +
                          count.horizontalAdvance(m_count) + gap + chevron + padX;
        const int line = std::max({type.height(), count.height(), chevron});
        return {width, line + 2 * padY};
    }
    // A minimum width of 0 lets the header shrink in a narrow column; the count text is then
    // clipped by its rect, whose width is floored at 0.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ui::TeskColors &colors = ui::TeskColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(box, colors.surface);
        painter.setPen(QPen(colors.divider, 1));
        painter.drawPath(box);
        const QRect inner = rect().adjusted(padX, padY, -padX, -padY);
        const double middle = inner.center().y() + 0.5;
        ui::paintIcon(painter, ui::materialOrBlank(u"format_list_bulleted"),
                      QRectF(inner.left(), middle - listIcon / 2.0, listIcon, listIcon),
                      colors.textMuted);
        int x = inner.left() + listIcon + gap;
        painter.setFont(m_typeFont);
        painter.setPen(colors.text);
        painter.drawText(QRect(x, inner.top(), inner.width(), inner.height()), Qt::AlignVCenter,
                         m_type);
        x += QFontMetrics(m_typeFont).horizontalAdvance(m_type) + gap;
        painter.setFont(m_countFont);
        painter.setPen(colors.textMuted);
        painter.drawText(
            QRect(x, inner.top(), std::max(0, inner.right() - chevron - x), inner.height()),
            Qt::AlignVCenter, m_count);
        // The open state is read through the callback at paint time, so the chevron follows the
        // shared set.
        ui::paintIcon(painter, ui::materialOrBlank(m_open() ? u"expand_more" : u"chevron_right"),
                      QRectF(inner.right() + 1 - chevron, middle - chevron / 2.0, chevron, chevron),
                      colors.textMuted);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Like a button, a click counts only when the left button is released inside the header.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_onTap();
        }
    }

private:
    static constexpr int padX = 10;
    static constexpr int padY = 7;
    static constexpr int listIcon = 15;
    static constexpr int chevron = 16;
    static constexpr int gap = 8;

    QString m_type;
    QString m_count;
    QFont m_typeFont;
    QFont m_countFont;
    std::function<bool()> m_open;
    std::function<void()> m_onTap;
};

} // namespace

ListValueEditor::ListValueEditor(QString name, QString type, QString elementType, ListItems items,
                                 std::function<void(const ListItems &, bool)> onChanged)
    : m_name(std::move(name)), m_type(std::move(type)), m_elementType(std::move(elementType)),
      m_items(std::move(items)), m_onChanged(std::move(onChanged))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The header reads the open state and toggles it through this editor, which it must not
    // outlive.
    m_header = new Header(
        m_type, [this] { return isOpen(); }, [this] { toggle(); });
    m_header->setObjectName(u"listHeader"_s);
    column->addWidget(m_header);
    build();
}

QString ListValueEditor::countText() const
{
    return static_cast<Header *>(m_header)->count();
}

bool ListValueEditor::isOpen() const
{
    return openNames().contains(m_name);
}

// Flips the shared flag and rebuilds only this editor; it does not emit a change, because the open
// state is not part of the variable.
void ListValueEditor::toggle()
{
    if (isOpen()) {
        openNames().remove(m_name);
    } else {
        openNames().insert(m_name);
    }
    build();
}

// Equal items skip the rebuild, so the fields already shown stay in place.
void ListValueEditor::setItems(const ListItems &items)
{
    if (items == m_items) {
        return;
    }
    m_items = items;
    build();
}

// The new item holds the element type's zero value and is written at once.
void ListValueEditor::addItem()
{
    if (m_elementType == u"String") {
        m_items.emplace_back(QString());
    } else if (m_elementType == u"bool") {
        m_items.emplace_back(false);
    } else if (m_elementType == u"int") {
        m_items.emplace_back(qint64(0));
    } else {
        m_items.emplace_back(0.0);
    }
    build();
    emitChange(true);
}

// An index outside the items is ignored.
void ListValueEditor::removeItem(int index)
{
    if (index < 0 || index >= int(m_items.size())) {
        return;
    }
    m_items.erase(m_items.begin() + index);
    build();
    emitChange(true);
}

void ListValueEditor::emitChange(bool now)
{
    m_onChanged(m_items, now);
}

void ListValueEditor::build()
{
    // The label reads "1 item" for one item and "N itens" otherwise, including "0 itens".
    const size_t count = m_items.size();
    static_cast<Header *>(m_header)->setCount(QString::number(count) +
                                              (count == 1 ? u" item"_s : u" itens"_s));
    // The items' fields exist only while the editor is open. The old ones go later: this may
    // run inside a click on one of them.
    if (m_body != nullptr) {
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
    }
    if (!isOpen()) {
        return;
    }
    m_body = new QWidget;
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(12, 0, 0, 0);
    body->setSpacing(4);
    // Each handler captures the index i. It stays correct because an add or remove rebuilds the
    // body with fresh indexes.
    for (int i = 0; i < int(count); ++i) {
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        auto *label =
            new Text(u"Item "_s + QString::number(i + 1), 11, role(&ui::TeskColors::textMuted));
        label->setFixedWidth(52);
        line->addWidget(label);
        const ListItem &item = m_items[size_t(i)];
        QWidget *field = nullptr;
        if (m_elementType == u"bool") {
            auto *box = new QCheckBox;
            const auto *truth = std::get_if<bool>(&item);
            box->setChecked(truth && *truth);
            connect(box, &QCheckBox::clicked, this, [this, i](bool checked) {
                // Ticking is written at once.
                m_items[size_t(i)] = checked;
                emitChange(true);
            });
            field = box;
        } else if (m_elementType == u"String") {
            auto *text = new ui::SyncedTextField(
                textOf(item),
                ui::SyncedTextField::Options{.onChanged = [this, i](const QString &value) {
                    m_items[size_t(i)] = value;
                    // Typing is written later, so the row's delay applies.
                    emitChange(false);
                }});
            field = text;
        } else {
            const bool integer = m_elementType == u"int";
            auto *number = new ui::NumberField(
                numberOf(item),
                [this, i, integer](ui::NumberField::Value value) {
                    if (!value) {
                        return;
                    }
                    if (integer) {
                        // An int value that does not fit in qint64 is dropped; any other value is
                        // stored truncated.
                        const std::optional<QString> source = numberSource(u"int"_s, *value);
                        if (!source) {
                            return;
                        }
                        m_items[size_t(i)] = qint64(std::trunc(*value));
                    } else {
                        m_items[size_t(i)] = *value;
                    }
                    emitChange(false);
                },
                {}, integer);
            field = number;
        }
        field->setObjectName(u"item"_s + QString::number(i));
        line->addWidget(field, 1);
        auto *remove = new QToolButton;
        remove->setToolTip(u"Remover item"_s);
        remove->setIcon(
            ui::glyphIcon(ui::materialOrBlank(u"delete"), ui::TeskColors::of(this).hint));
        remove->setIconSize(QSize(16, 16));
        connect(remove, &QToolButton::clicked, this, [this, i] { removeItem(i); });
        line->addWidget(remove);
        body->addWidget(row);
    }
    auto *add = button(u"Adicionar item"_s, "text", u"add"_s, [this] { addItem(); });
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(add);
    addRow->addStretch(1);
    body->addLayout(addRow);
    // The body goes below the header, at the end of the column.
    layout()->addWidget(m_body);
    // A widget added to a layout after its parent is shown stays hidden until shown, so the body
    // is shown only while the editor is visible.
    if (isVisible()) {
        m_body->show();
    }
}

} // namespace pavlune::project_pages
