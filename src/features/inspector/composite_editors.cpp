/*
 * Builds the inspector's editors for compound property values: insets, alignment, text style,
 * border, shadow and gradient. Each editor is a `ValueEditor` tied to a `PropEditor` owner. It
 * reads the owner's row value through `setValue`, at construction and whenever the owner hands it
 * a new value. It writes back either a whole new source with `owner.set` or one named argument
 * with `owner.setSub`. Colours come from `pickColour`, a guarded coroutine around the colour
 * picker. The border, shadow and gradient editors rebuild their whole value, so they first
 * evaluate the picked source to a `Color`; the text style editor writes the picked source as it
 * is.
 */
#include "features/inspector/composite_editors.h"

#include "core/codec/dart_writer.h"
#include "core/editor/editor_controller.h"
#include "core/eval/expression_evaluator.h"
#include "core/model/expression_reader.h"
#include "features/inspector/prop_editors.h"
#include "features/pickers/color_picker.h"
#include "toolkit/theme_data.h"
#include "ui/kit/guarded.h"
#include "ui/look/editor_icons.h"
#include "ui/look/font_roles.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/field_row.h"
#include "ui/widgets/number_field.h"
#include "ui/widgets/segmented.h"
#include "ui/widgets/switch_box.h"
#include "ui/widgets/widget_font.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <array>

using namespace Qt::StringLiterals;

namespace pavlune::inspector {

namespace {

using toolkit::Alignment;
using toolkit::Color;
using ui::NumberField;

/// Opens the colour picker from `opener` and hands a picked source to `done` (for the border,
/// shadow and gradient the source is evaluated to a colour first).
void pickColour(QWidget *opener, PropEditor &owner, std::optional<Color> start,
                std::function<void(const QString &)> done)
{
    // The editor is looked up now, before the coroutine suspends. The coroutine itself never
    // touches `owner`.
    core::EditorController &editor = *owner.context().editor;
    // The coroutine lambda captures nothing and takes all its inputs by value, so they live in the
    // coroutine frame after `pickColour` returns. A capture would die with the lambda object.
    const auto run = [](QPointer<QWidget> opener, std::optional<Color> start,
                        pickers::ColorPickerOptions options,
                        std::function<void(const QString &)> done) -> QCoro::Task<void> {
        const auto source = co_await pickers::pickColor(opener, start, std::move(options));
        // Nothing is handed on when the picker gives no source, or when the opener was destroyed
        // while the picker was open. `done` captures the editor that opened it.
        if (source && opener) {
            done(*source);
        }
    };
    pickers::ColorPickerOptions options{.projectTheme = owner.context().theme, .editor = &editor};
    ui::runGuarded(opener, editor.console(), "inspector colour",
                   run(opener, start, std::move(options), std::move(done)));
}

/// The colour a picked source stands for in the inspector's scope; none for a colour the scope
/// cannot tell (a colour of the project's own colour class).
std::optional<Color> evaluatedColour(const QString &source, const PropEditor &owner)
{
    const core::ExprPtr expr = core::parseExpression(source);
    if (!expr) {
        return std::nullopt;
    }
    // Without a project theme, the default `ThemeData` built from an empty set is used, so theme
    // colours still evaluate.
    const toolkit::ThemeData theme =
        owner.context().theme ? *owner.context().theme : toolkit::ThemeData::make({});
    // Gives none when the expression does not evaluate to a `Color` in the inspector's
    // environment.
    return core::evalAs<Color>(expr, inspectorEnv(theme));
}

/// A width of at least `minimum` in which `field`'s hint shows whole: the look's padding of 9 and
/// border of 1 on each side, the line edit's own margins, and room for the field's font, which
/// the look sets at 13 pixels when the field is shown.
int fieldWidthFor(const NumberField *field, int minimum)
{
    const QFontMetrics metrics(ui::uiFont(13));
    // The 2 * 10 is the padding of 9 plus the border of 1 on each side. The 12 is the line edit's
    // margins and spare room. A hint 30 pixels wide gives 30 + 20 + 12 = 62, which beats a minimum
    // of 52.
    return std::max(minimum,
                    metrics.horizontalAdvance(field->editor()->placeholderText()) + 2 * 10 + 12);
}

/// The source of a style that is not a call, on one line cut with an ellipsis (the whole text in
/// its tooltip): a long theme style never widens the panel.
class SourceLine : public QLabel
{
public:
    // The ignored horizontal policy lets the layout make the label narrower than its text, so
    // eliding decides what shows.
    SourceLine() { setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); }
    void setSource(const QString &source)
    {
        m_source = source;
        setToolTip(source);
        fit();
    }
    // Both size hints report width 0 and keep the real height, so a long source never asks the
    // panel for more width.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // The elided text depends on the width, so it is recomputed after each resize.
        fit();
    }
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        // A font change alters the metrics used for eliding, so the text is fitted again.
        if (event->type() == QEvent::FontChange) {
            fit();
        }
    }

private:
    void fit()
    {
        // `simplified()` collapses line breaks and runs of spaces, so a multi-line style shows on
        // one line. `std::max` keeps the width passed to `elidedText` from going negative.
        const QString shown =
            fontMetrics().elidedText(m_source.simplified(), Qt::ElideRight, std::max(0, width()));
        // Skips setting a text that is already shown.
        if (shown != text()) {
            setText(shown);
        }
    }

    QString m_source;
};

// Installs a zero-margin horizontal layout with spacing 4 on `widget` and returns it. Several
// editors later reach it again through `widget->layout()`.
QHBoxLayout *rowLayout(QWidget *widget)
{
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    return row;
}

// --- Insets ------------------------------------------------------------------------------------

class InsetsEditor : public ValueEditor
{
public:
    explicit InsetsEditor(PropEditor &owner) : ValueEditor(&owner), m_owner(owner)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        // Empty when the row's value is not an `EdgeInsets`.
        m_value = insetsOf(owner.row().value);
        // Picks a mode from the value. Sides 8,8,8,8 give 0 (all), left/right 8 with top/bottom 4
        // give 1 (H / V), and 1,2,3,4 give 2 (four sides). A missing value gives 0.
        m_mode = initialMode(m_value);
        // The segment keys 0, 1 and 2 are the same numbers as `m_mode`, so the chosen key can be
        // stored directly.
        m_modes = new ui::Segmented({{0, u"Todos"_s, {}, u"Todos"_s},
                                     {1, u"H / V"_s, {}, u"Simétrico"_s},
                                     {2, u"4 lados"_s, {}, u"Individual"_s}},
                                    m_mode, [this](const QVariant &mode) {
                                        // Changing the mode only rebuilds the fields. Nothing is
                                        // written until a field changes.
                                        m_mode = mode.toInt();
                                        m_modes->setSelected(m_mode);
                                        fields();
                                    });
        column->addWidget(m_modes, 0, Qt::AlignLeft);
        m_fieldsHolder = new QWidget;
        rowLayout(m_fieldsHolder);
        column->addWidget(m_fieldsHolder);
        fields();
    }
    // Updates the existing fields in place, keeping the chosen mode even when the new value would
    // suggest another one.
    void setValue(const PropValue &value) override
    {
        m_value = insetsOf(value);
        const auto current = m_value.value_or(toolkit::EdgeInsets{});
        const std::array<double, 4> sides{current.left, current.top, current.right, current.bottom};
        for (auto &[field, side] : m_fields) {
            // `side` indexes left, top, right, bottom. In mode 1 the H field (side 0) shows left
            // and the V field (side 1) shows top.
            field->setValue(sides[std::size_t(side)]);
        }
    }
    int mode() const { return m_mode; }

private:
    static std::optional<toolkit::EdgeInsets> insetsOf(const PropValue &value)
    {
        const auto *insets = value.value.as<toolkit::EdgeInsets>();
        return insets ? std::optional<toolkit::EdgeInsets>(*insets) : std::nullopt;
    }
    static int initialMode(const std::optional<toolkit::EdgeInsets> &value)
    {
        if (!value) {
            return 0;
        }
        const auto &v = *value;
        if (v.left == v.top && v.top == v.right && v.right == v.bottom) {
            return 0;
        }
        return v.left == v.right && v.top == v.bottom ? 1 : 2;
    }

    void fields()
    {
        // Deleting each field also takes it out of the holder's layout before the new set is
        // added.
        for (auto &[field, side] : m_fields) {
            delete field;
        }
        m_fields.clear();
        const auto current = m_value.value_or(toolkit::EdgeInsets{});
        const std::array<double, 4> sides{current.left, current.top, current.right, current.bottom};
        const auto add = [&](const QString &hint, int side,
                             std::function<toolkit::EdgeInsets(double)> change) {
            auto *field = new NumberField(
                sides[std::size_t(side)],
                [this, change, side](NumberField::Value n) {
                    // Only in four-sides mode and only when the source is `EdgeInsets.only(...)`
                    // does a field write just its own named argument.
                    if (m_mode == 2 && writtenAsOnly()) {
                        // One side of `EdgeInsets.only(...)` changes in place: the other
                        // sides keep their order and their text; an emptied side goes.
                        static constexpr std::array<const char16_t *, 4> names{u"left", u"top",
                                                                               u"right", u"bottom"};
                        // An emptied field counts as 0 in `m_value`, while the argument for that
                        // side is removed from the source.
                        m_value = change(n.value_or(0));
                        m_owner.setSub(QString::fromUtf16(names[std::size_t(side)]),
                                       n ? std::optional(core::DartWriter::number(*n))
                                         : std::nullopt);
                        return;
                    }
                    // In every other case the whole insets value is rewritten from `change`. An
                    // emptied field counts as 0.
                    report(change(n.value_or(0)));
                },
                hint);
            field->setToolTip(hint);
            m_fieldsHolder->layout()->addWidget(field);
            m_fields.push_back({field, side});
        };
        // `base` reads `m_value` when a field changes, not when the fields are built, so each edit
        // builds on the latest value.
        const auto base = [this] {
            return m_value.value_or(toolkit::EdgeInsets{});
        };
        if (m_mode == 0) {
            add(u"Todos"_s, 0, [](double n) { return toolkit::EdgeInsets::all(n); });
        } else if (m_mode == 1) {
            // H writes left and right, and uses the current top for both top and bottom. With
            // 8,4,8,4 and H set to 12, the result is 12,4,12,4.
            add(u"H"_s, 0, [base](double n) {
                return toolkit::EdgeInsets::fromLTRB(n, base().top, n, base().top);
            });
            // V writes top and bottom, and uses the current left for both left and right.
            add(u"V"_s, 1, [base](double n) {
                return toolkit::EdgeInsets::fromLTRB(base().left, n, base().left, n);
            });
        } else {
            // Each of the four fields replaces one side of the current value and keeps the other
            // three.
            add(u"E"_s, 0, [base](double n) {
                auto v = base();
                v.left = n;
                return v;
            });
            add(u"T"_s, 1, [base](double n) {
                auto v = base();
                v.top = n;
                return v;
            });
            add(u"D"_s, 2, [base](double n) {
                auto v = base();
                v.right = n;
                return v;
            });
            add(u"B"_s, 3, [base](double n) {
                auto v = base();
                v.bottom = n;
                return v;
            });
        }
    }

    /// Whether the argument is written as `EdgeInsets.only(...)`.
    bool writtenAsOnly() const
    {
        // A row without an expression never counts as `EdgeInsets.only`.
        const core::TeskExpr *expr = m_owner.row().value.expr.get();
        const auto *call = expr ? expr->as<core::ExprCall>() : nullptr;
        return call && call->qualifiedName() == u"EdgeInsets.only";
    }

    void report(const toolkit::EdgeInsets &insets)
    {
        // `m_value` is updated before writing, so the next field change builds on it even before
        // the owner calls `setValue`.
        m_value = insets;
        m_owner.set(core::DartWriter::edgeInsets(insets), true);
    }

    PropEditor &m_owner;
    std::optional<toolkit::EdgeInsets> m_value;
    int m_mode = 0;
    ui::Segmented *m_modes;
    QWidget *m_fieldsHolder;
    // Each field is paired with the side index it shows, which `setValue` uses to refill the
    // fields.
    std::vector<std::pair<NumberField *, int>> m_fields;
};

// --- Alignment ---------------------------------------------------------------------------------

struct NamedAlignment
{
    const char16_t *name;
    Alignment value;
};

// The order is row-major for the 3×3 grid: index i lands at row i / 3 and column i % 3. For
// example, centerRight (5) goes to row 1, column 2.
constexpr std::array<NamedAlignment, 9> alignments{{
    {u"topLeft", Alignment::topLeft()},
    {u"topCenter", Alignment::topCenter()},
    {u"topRight", Alignment::topRight()},
    {u"centerLeft", Alignment::centerLeft()},
    {u"center", Alignment::center()},
    {u"centerRight", Alignment::centerRight()},
    {u"bottomLeft", Alignment::bottomLeft()},
    {u"bottomCenter", Alignment::bottomCenter()},
    {u"bottomRight", Alignment::bottomRight()},
}};

class AlignmentCell : public QAbstractButton
{
public:
    AlignmentCell(const QString &name, QWidget *parent) : QAbstractButton(parent)
    {
        setToolTip(name);
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
    }
    // Calls `update` so the cell repaints with its new fill.
    void setOn(bool on)
    {
        m_on = on;
        update();
    }
    bool isOn() const { return m_on; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ui::TeskColors &colors = ui::TeskColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.divider, 1));
        painter.setBrush(m_on ? colors.accent : colors.background);
        // Inset by half a pixel so the 1-pixel pen falls on pixel centres inside the cell.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }

private:
    bool m_on = false;
};

class AlignmentEditor : public ValueEditor
{
public:
    explicit AlignmentEditor(PropEditor &owner) : ValueEditor(&owner)
    {
        auto *row = rowLayout(this);
        auto *square = new QWidget;
        // 78 = three 24-pixel cells plus two gaps of 3.
        square->setFixedSize(78, 78);
        auto *grid = new QGridLayout(square);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(3);
        for (std::size_t i = 0; i < alignments.size(); ++i) {
            auto *cell = new AlignmentCell(QString::fromUtf16(alignments[i].name), square);
            grid->addWidget(cell, int(i / 3), int(i % 3));
            m_cells[i] = cell;
            const Alignment value = alignments[i].value;
            // A click only writes the alignment source. The cells' on state is set by `setValue`
            // alone.
            connect(cell, &QAbstractButton::clicked, this,
                    [&owner, value] { owner.set(core::DartWriter::alignment(value)); });
        }
        row->addWidget(square);
        row->addStretch(1);
        setValue(owner.row().value);
    }
    void setValue(const PropValue &value) override
    {
        const auto *alignment = value.value.as<Alignment>();
        for (std::size_t i = 0; i < alignments.size(); ++i) {
            // Only an exact match with one of the nine named alignments lights a cell. Any other
            // alignment value, or a value that is not an `Alignment`, leaves all nine off.
            m_cells[i]->setOn(alignment && *alignment == alignments[i].value);
        }
    }

private:
    std::array<AlignmentCell *, 9> m_cells{};
};

// --- Text style --------------------------------------------------------------------------------

const QStringList kWeights = {u"w100"_s, u"w200"_s, u"w300"_s, u"normal"_s, u"w500"_s,
                              u"w600"_s, u"bold"_s, u"w800"_s, u"w900"_s};

class TextStyleEditor : public ValueEditor
{
public:
    explicit TextStyleEditor(PropEditor &owner) : ValueEditor(&owner), m_owner(owner)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_source = new SourceLine;
        ui::setFontRole(m_source, ui::monoStyle(10.5).font);
        m_source->setProperty("role", u"codeSource"_s);
        column->addWidget(m_source);
        // Each number field writes its own named argument. An emptied field removes that argument.
        const auto number = [&](const QString &sub) {
            return new NumberField(std::nullopt, [this, sub](NumberField::Value n) {
                m_owner.setSub(sub, n ? std::optional<QString>(core::DartWriter::number(*n))
                                      : std::nullopt);
            });
        };
        // No label word is cut: the column is as wide as the widest word needs.
        const int labelWidth =
            ui::FieldRow::labelWidthFor({u"Tamanho"_s, u"Peso"_s, u"Cor"_s, u"Itálico"_s,
                                         u"Altura da linha"_s, u"Espaçamento"_s},
                                        70);
        m_size = number(u"fontSize"_s);
        column->addWidget(new ui::FieldRow(u"Tamanho"_s, m_size, {}, labelWidth));
        // The option is written after "FontWeight.", for example "FontWeight.w600". In `kWeights`,
        // normal and bold stand at the places of w400 and w700.
        m_weight = new Dropdown(std::nullopt, kWeights, [this](const QString &option) {
            m_owner.setSub(u"fontWeight"_s, u"FontWeight."_s + option);
        });
        column->addWidget(new ui::FieldRow(u"Peso"_s, m_weight, {}, labelWidth));
        // The picked source goes into the color argument as it is, not evaluated, so a project
        // colour expression is kept.
        m_color = new pickers::ColorChip(std::nullopt, u"—"_s, [this] {
            pickColour(this, m_owner, m_color->color(),
                       [this](const QString &source) { m_owner.setSub(u"color"_s, source); });
        });
        column->addWidget(new ui::FieldRow(u"Cor"_s, m_color, {}, labelWidth));
        auto *italicHolder = new QWidget;
        m_italic = new ui::SwitchBox(QString(), italicHolder);
        rowLayout(italicHolder)->addWidget(m_italic);
        // The stretch keeps the switch at the left of its row. The cast reaches the `QHBoxLayout`
        // that `rowLayout` installed on the holder.
        static_cast<QHBoxLayout *>(italicHolder->layout())->addStretch(1);
        // Turning italic off removes the fontStyle argument instead of writing a normal style.
        connect(m_italic, &QCheckBox::toggled, this, [this](bool on) {
            m_owner.setSub(u"fontStyle"_s,
                           on ? std::optional<QString>(u"FontStyle.italic"_s) : std::nullopt);
        });
        column->addWidget(new ui::FieldRow(u"Itálico"_s, italicHolder, {}, labelWidth));
        m_height = number(u"height"_s);
        column->addWidget(new ui::FieldRow(u"Altura da linha"_s, m_height, {}, labelWidth));
        m_spacing = number(u"letterSpacing"_s);
        column->addWidget(new ui::FieldRow(u"Espaçamento"_s, m_spacing, {}, labelWidth));
        setValue(owner.row().value);
    }
    void setValue(const PropValue &value) override
    {
        // The fields read the evaluated style; the weight and the colour label read the call's own
        // argument text.
        const auto *style = value.value.as<toolkit::TextStyle>();
        const auto *call = value.expr ? value.expr->as<core::ExprCall>() : nullptr;
        // The source line is shown only for an expression that is not a call. It is still filled
        // either way, so its tooltip stays current.
        m_source->setVisible(value.expr && !call);
        m_source->setSource(value.expr ? value.expr->sourceText() : QString());
        m_size->setValue(style ? style->fontSize : std::nullopt);
        m_height->setValue(style ? style->height : std::nullopt);
        m_spacing->setValue(style ? style->letterSpacing : std::nullopt);
        std::optional<QString> weight;
        QString colorLabel = u"—"_s;
        if (call) {
            if (const auto *w = call->namedArg(u"fontWeight")) {
                const QString source = w->sourceText();
                // Takes the part after the last dot: "FontWeight.w600" gives "w600". With no dot,
                // `lastIndexOf` gives -1 and the whole text is kept.
                const QString last = source.mid(source.lastIndexOf(u'.') + 1);
                if (kWeights.contains(last)) {
                    weight = last;
                }
            }
            if (const auto *c = call->namedArg(u"color")) {
                // The chip's label is the argument's source text, while its swatch comes from the
                // evaluated style.
                colorLabel = c->sourceText();
            }
        }
        m_weight->setCurrent(weight);
        m_color->setColor(style ? style->color : std::nullopt, colorLabel);
        // Blocks `toggled` while the check state is set, so showing a value does not write
        // fontStyle back.
        const QSignalBlocker blocker(m_italic);
        m_italic->setChecked(style && style->fontStyle == toolkit::FontStyle::italic);
    }

private:
    PropEditor &m_owner;
    SourceLine *m_source;
    NumberField *m_size;
    Dropdown *m_weight;
    pickers::ColorChip *m_color;
    ui::SwitchBox *m_italic;
    NumberField *m_height;
    NumberField *m_spacing;
};

// --- Border ------------------------------------------------------------------------------------

class BorderEditor : public ValueEditor
{
public:
    explicit BorderEditor(PropEditor &owner) : ValueEditor(&owner), m_owner(owner)
    {
        auto *row = rowLayout(this);
        // A picked colour that cannot be evaluated writes nothing. A border with no width yet is
        // written with width 1.
        m_chip = new pickers::ColorChip(std::nullopt, u"—"_s, [this] {
            pickColour(this, m_owner, m_color, [this](const QString &source) {
                if (const auto color = evaluatedColour(source, m_owner)) {
                    report(*color, m_width.value_or(1));
                }
            });
        });
        row->addWidget(m_chip, 1);
        m_field = new NumberField(
            std::nullopt,
            [this](NumberField::Value n) {
                // With no colour yet, the code's default `Color` is used. An emptied width counts
                // as 1.
                report(m_color.value_or(Color(0xFF000000u)), n.value_or(1));
            },
            u"Largura"_s);
        m_field->setFixedWidth(fieldWidthFor(m_field, 52));
        row->addWidget(m_field);
        setValue(owner.row().value);
    }
    void setValue(const PropValue &value) override
    {
        const auto *border = value.value.as<toolkit::Border>();
        // Only the top side's colour and width are read from the border.
        m_color = border ? std::optional<Color>(border->top.color) : std::nullopt;
        m_width = border ? std::optional<double>(border->top.width) : std::nullopt;
        m_chip->setColor(m_color, m_color ? core::DartWriter::color(*m_color) : u"—"_s);
        m_field->setValue(m_width);
    }

private:
    void report(const Color &color, double width)
    {
        // The stored colour and width become the base for the next change, before the owner calls
        // `setValue`.
        m_color = color;
        m_width = width;
        m_owner.set(core::DartWriter::border(color, width), true);
    }

    PropEditor &m_owner;
    std::optional<Color> m_color;
    std::optional<double> m_width;
    pickers::ColorChip *m_chip;
    NumberField *m_field;
};

// --- Shadow ------------------------------------------------------------------------------------

class ShadowEditor : public ValueEditor
{
public:
    explicit ShadowEditor(PropEditor &owner) : ValueEditor(&owner), m_owner(owner)
    {
        auto *row = rowLayout(this);
        m_chip = new pickers::ColorChip(std::nullopt, u"—"_s, [this] {
            // The picker starts at the current shadow's colour, or at the default shadow's colour.
            pickColour(this, m_owner, base().color, [this](const QString &source) {
                if (const auto color = evaluatedColour(source, m_owner)) {
                    toolkit::BoxShadow next = base();
                    next.color = *color;
                    report(next);
                }
            });
        });
        row->addWidget(m_chip, 1);
        m_blur = new NumberField(
            std::nullopt,
            [this](NumberField::Value n) {
                toolkit::BoxShadow next = base();
                next.blurRadius = n.value_or(0);
                report(next);
            },
            u"Desfoque"_s);
        m_blur->setFixedWidth(fieldWidthFor(m_blur, 44));
        row->addWidget(m_blur);
        m_y = new NumberField(
            std::nullopt,
            [this](NumberField::Value n) {
                toolkit::BoxShadow next = base();
                // Only the vertical offset is edited. The horizontal offset is kept from the base
                // shadow.
                next.offset.dy = n.value_or(0);
                report(next);
            },
            u"Y"_s);
        m_y->setFixedWidth(fieldWidthFor(m_y, 40));
        row->addWidget(m_y);
        setValue(owner.row().value);
    }
    void setValue(const PropValue &value) override
    {
        // Cleared first, so any value that is not a non-empty list starting with a `BoxShadow`
        // shows empty fields.
        m_shadow.reset();
        // The current expression is kept and passed to `shadowListSource` together with the new
        // shadow.
        m_expr = value.expr;
        if (const auto *list = value.value.as<core::EvalList>(); list && !list->empty()) {
            if (const auto *first = list->front().as<toolkit::BoxShadow>()) {
                m_shadow = *first;
            }
        }
        m_chip->setColor(m_shadow ? std::optional<Color>(m_shadow->color) : std::nullopt,
                         m_shadow ? core::DartWriter::color(m_shadow->color) : u"—"_s);
        m_blur->setValue(m_shadow ? std::optional<double>(m_shadow->blurRadius) : std::nullopt);
        m_y->setValue(m_shadow ? std::optional<double>(m_shadow->offset.dy) : std::nullopt);
    }

private:
    /// The shadow being edited: the first of the value, or the default one.
    toolkit::BoxShadow base() const
    {
        if (m_shadow) {
            return *m_shadow;
        }
        // The starting point when the value holds no shadow. Setting Y to 4 then writes blur 8,
        // offset (0, 4) and this default colour.
        toolkit::BoxShadow fallback;
        fallback.color = Color(0x33000000u);
        fallback.offset = {0, 2};
        fallback.blurRadius = 8;
        return fallback;
    }
    void report(const toolkit::BoxShadow &shadow)
    {
        m_shadow = shadow;
        m_owner.set(shadowListSource(shadow, m_expr), true);
    }

    PropEditor &m_owner;
    std::optional<toolkit::BoxShadow> m_shadow;
    core::ExprPtr m_expr;
    pickers::ColorChip *m_chip;
    NumberField *m_blur;
    NumberField *m_y;
};

// --- Gradient ----------------------------------------------------------------------------------

class GradientEditor : public ValueEditor
{
public:
    explicit GradientEditor(PropEditor &owner) : ValueEditor(&owner), m_owner(owner)
    {
        m_row = rowLayout(this);
        setValue(owner.row().value);
    }
    void setValue(const PropValue &value) override
    {
        const auto *gradient = value.value.as<toolkit::LinearGradient>();
        m_present = gradient != nullptr;
        // Without a gradient, the editor starts from these two colours and a left-to-right
        // direction, so picking a chip writes a new two-colour gradient.
        m_colors = gradient ? gradient->colors
                            : std::vector<Color>{Color(0xFF22D3EEu), Color(0xFF2563EBu)};
        m_begin = gradient ? gradient->begin : Alignment::centerLeft();
        m_end = gradient ? gradient->end : Alignment::centerRight();
        // The chips and the direction button are updated in place: the one the user clicked
        // keeps the focus.
        const std::size_t shown = std::min<std::size_t>(2, m_colors.size());
        // The row is rebuilt only on the first call or when the number of chips changes. Otherwise
        // the existing widgets are updated in place.
        if (m_chips.size() != shown || !m_direction) {
            // This also deletes the old direction button; `m_direction` is replaced by the new
            // button below.
            while (QLayoutItem *item = m_row->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            m_chips.clear();
            for (std::size_t i = 0; i < shown; ++i) {
                auto *chip = new pickers::ColorChip(std::nullopt, {}, [this, i] {
                    // Reads `m_colors[i]` when the chip is clicked, so the picker starts at the
                    // colour shown then.
                    pickColour(this, m_owner, m_colors[i], [this, i](const QString &source) {
                        if (const auto color = evaluatedColour(source, m_owner)) {
                            auto colors = m_colors;
                            colors[i] = *color;
                            report(colors, m_begin, m_end);
                        }
                    });
                });
                m_row->addWidget(chip, 1);
                m_chips.push_back(chip);
            }
            m_direction = new QToolButton;
            m_direction->setAutoRaise(true);
            m_direction->setIconSize({16, 16});
            connect(m_direction, &QToolButton::clicked, this, [this] {
                // A gradient starting at topCenter becomes horizontal. Every other direction, a
                // diagonal one included, becomes vertical.
                if (m_begin == Alignment::topCenter()) {
                    report(m_colors, Alignment::centerLeft(), Alignment::centerRight());
                } else {
                    report(m_colors, Alignment::topCenter(), Alignment::bottomCenter());
                }
            });
            m_row->addWidget(m_direction);
        }
        for (std::size_t i = 0; i < shown; ++i) {
            // Without a gradient, the chips show no colour, only the labels "Início" and "Fim".
            m_chips[i]->setColor(m_present ? std::optional<Color>(m_colors[i]) : std::nullopt,
                                 i == 0 ? u"Início"_s : u"Fim"_s);
        }
        // Only a begin of exactly topCenter counts as vertical for the icon and the tooltip.
        const bool vertical = m_begin == Alignment::topCenter();
        m_direction->setIcon(
            ui::glyphIcon(ui::materialOrBlank(vertical ? u"swap_vert" : u"swap_horiz"),
                          ui::TeskColors::of(&m_owner).icon));
        m_direction->setToolTip(vertical ? u"Vertical"_s : u"Horizontal"_s);
    }

private:
    void report(const std::vector<Color> &colors, Alignment begin, Alignment end)
    {
        m_owner.set(core::DartWriter::linearGradient(colors, begin, end));
    }

    PropEditor &m_owner;
    QHBoxLayout *m_row;
    std::vector<pickers::ColorChip *> m_chips;
    QToolButton *m_direction = nullptr;
    bool m_present = false;
    std::vector<Color> m_colors;
    Alignment m_begin;
    Alignment m_end;
};

} // namespace

// Each factory hands the owner to the editor, which passes it to `ValueEditor` and keeps it for
// writing back.
ValueEditor *makeInsetsEditor(PropEditor &owner)
{
    return new InsetsEditor(owner);
}

ValueEditor *makeAlignmentEditor(PropEditor &owner)
{
    return new AlignmentEditor(owner);
}

ValueEditor *makeTextStyleEditor(PropEditor &owner)
{
    return new TextStyleEditor(owner);
}

ValueEditor *makeBorderEditor(PropEditor &owner)
{
    return new BorderEditor(owner);
}

ValueEditor *makeShadowEditor(PropEditor &owner)
{
    return new ShadowEditor(owner);
}

ValueEditor *makeGradientEditor(PropEditor &owner)
{
    return new GradientEditor(owner);
}

} // namespace pavlune::inspector
