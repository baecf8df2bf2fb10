/*
 * Builds the colour picker dialog's content and the compact colour chip. The only colour state is
 * the Hsv in the panel's State. The square, hue bar and alpha slider each copy it, change one part
 * and hand it back through setHsv, which stores it and calls refresh. Refresh rewrites the
 * hexadecimal field, resyncs the slider and repaints the square, bar and preview, which read hsv()
 * or argb() when they paint. Swatches and the OK, save and cancel buttons report a Dart source
 * string through onChosen, or call onCancel. pickColor puts the panel in a modal dialog and awaits
 * that string.
 */
#include "features/pickers/color_picker.h"

#include "core/codec/dart_writer.h"
#include "core/codec/material_names.h"
#include "core/editor/editor_controller.h"
#include "core/editor/theme_commands.h"
#include "features/pickers/color_model.h"
#include "platform/detached_task.h"
#include "toolkit/theme_data.h"
#include "ui/dialogs/editor_dialogs.h"
#include "ui/dialogs/modal_layer.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/widget_font.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pavlune::pickers {

namespace {

// QColor::fromRgba reads the value as 0xAARRGGBB, so the top byte becomes the colour's alpha.
QColor qcolor(std::uint32_t argb)
{
    return QColor::fromRgba(argb);
}

/// A 22 × 22 swatch with a tooltip.
class Swatch : public QAbstractButton
{
public:
    Swatch(std::uint32_t argb, const QString &tooltip, QWidget *parent = nullptr)
        : QAbstractButton(parent), m_argb(argb)
    {
        setToolTip(tooltip);
        setFixedSize(22, 22);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ui::TeskColors &colors = ui::TeskColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.divider, 1));
        painter.setBrush(qcolor(m_argb));
        // The half-pixel inset puts the 1-pixel border on pixel centres, so antialiasing draws it
        // crisp instead of smearing it over two pixels.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

private:
    std::uint32_t m_argb;
};

/// A saved colour: a small swatch and the part of the expression after its last ".".
class NamedSwatch : public QAbstractButton
{
public:
    NamedSwatch(std::uint32_t argb, const QString &expression, QWidget *parent = nullptr)
        : QAbstractButton(parent), m_argb(argb),
          m_label(expression.mid(expression.lastIndexOf(u'.') + 1))
    {
        setText(m_label);
        setToolTip(expression);
        setCursor(Qt::PointingHandCursor);
        const QFontMetrics metrics(ui::monoStyle(11).font);
        // The width is a 4 margin, a 16 swatch area, a 6 gap, the label and 8 of right padding;
        // paintEvent starts the text at 26 = 4 + 16 + 6 to match.
        setFixedSize(4 + 16 + 6 + metrics.horizontalAdvance(m_label) + 8, 22);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ui::TeskColors &colors = ui::TeskColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.divider, 1));
        painter.setBrush(colors.raised);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.setBrush(qcolor(m_argb));
        painter.drawRoundedRect(QRectF(4.5, 3.5, 15, 15), 4, 4);
        painter.setFont(ui::monoStyle(11).font);
        painter.setPen(colors.text);
        painter.drawText(QRect(26, 0, width() - 26, height()), Qt::AlignVCenter, m_label);
    }

private:
    std::uint32_t m_argb;
    QString m_label;
};

/// The saturation and value square.
class SvSquare : public QWidget
{
public:
    // The panel is both the Qt parent and the colour source, so the non-owning pointer stays valid
    // as long as this widget exists.
    SvSquare(ColorPickerPanel *panel) : QWidget(panel), m_panel(panel)
    {
        setCursor(Qt::CrossCursor);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return {230, 230}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Hsv &hsv = m_panel->hsv();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 6, 6);
        painter.setClipPath(clip);
        // The base is the pure hue at full saturation and value. A white fade towards the right
        // lowers saturation on the left, and a black fade downwards lowers value, which matches
        // pick's mapping of x to saturation and y to 1 − value.
        painter.fillRect(rect(), qcolor(argbFromHsv({hsv.hue, 1, 1, 1})));
        QLinearGradient white(0, 0, width(), 0);
        white.setColorAt(0, QColor(255, 255, 255, 255));
        white.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(rect(), white);
        QLinearGradient black(0, 0, 0, height());
        black.setColorAt(0, QColor(0, 0, 0, 0));
        black.setColorAt(1, QColor(0, 0, 0, 255));
        painter.fillRect(rect(), black);
        painter.setClipping(false);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        // For example, saturation 0.5 and value 0.25 on a 230 square put the marker at (115,
        // 172.5).
        painter.drawEllipse(QPointF(hsv.saturation * width(), (1 - hsv.value) * height()), 6, 6);
    }
    void mousePressEvent(QMouseEvent *event) override { pick(event->position()); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // A press reacts to any button, but a drag only moves the colour while the left button is
        // held.
        if (event->buttons() & Qt::LeftButton) {
            pick(event->position());
        }
    }

private:
    void pick(QPointF at)
    {
        Hsv next = m_panel->hsv();
        // max(1, …) avoids dividing by zero before the widget has a size. The clamp pins drags
        // outside the square to its edge, so x 345 on a width of 230 gives 1.5, clamped to 1.
        next.saturation = std::clamp(at.x() / std::max(1, width()), 0.0, 1.0);
        next.value = 1 - std::clamp(at.y() / std::max(1, height()), 0.0, 1.0);
        m_panel->setHsv(next);
    }

    ColorPickerPanel *m_panel;
};

/// The hue bar.
class HueBar : public QWidget
{
public:
    HueBar(ColorPickerPanel *panel) : QWidget(panel), m_panel(panel)
    {
        setFixedHeight(14);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient hues(0, 0, width(), 0);
        // There are seven stops at 0, 60, …, 360 degrees. The last stop is red again because
        // argbFromHsv takes hue modulo 360, so the bar wraps around seamlessly.
        for (int i = 0; i <= 6; ++i) {
            hues.setColorAt(i / 6.0, qcolor(argbFromHsv({i * 60.0, 1, 1, 1})));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(hues);
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(m_panel->hsv().hue / 360 * width(), height() / 2.0), 7, 7);
    }
    void mousePressEvent(QMouseEvent *event) override { pick(event->position().x()); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (event->buttons() & Qt::LeftButton) {
            pick(event->position().x());
        }
    }

private:
    void pick(double x)
    {
        Hsv next = m_panel->hsv();
        // The hue spans 0 to 360 across the width, so x 115 of 230 gives 180. The right edge gives
        // 360, which argbFromHsv treats as 0.
        next.hue = std::clamp(x / std::max(1, width()), 0.0, 1.0) * 360;
        m_panel->setHsv(next);
    }

    ColorPickerPanel *m_panel;
};

/// The current colour in a 28 × 28 box.
class Preview : public QWidget
{
public:
    Preview(ColorPickerPanel *panel) : QWidget(panel), m_panel(panel) { setFixedSize(28, 28); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ui::TeskColors::of(this).divider, 1));
        painter.setBrush(qcolor(m_panel->argb()));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

private:
    ColorPickerPanel *m_panel;
};

/// The hexadecimal field. Enter applies its text and ends there: it never reaches the dialog,
/// whose Enter would press "OK" with a colour the field may not hold.
class HexField : public QLineEdit
{
public:
    explicit HexField(std::function<void()> onSubmit) : m_onSubmit(std::move(onSubmit)) {}

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The keypad modifier is dropped so that keypad Enter counts as a plain Enter; Enter with
        // Shift, Ctrl or another modifier falls through to QLineEdit.
        const Qt::KeyboardModifiers plain = event->modifiers() & ~Qt::KeypadModifier;
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            plain == Qt::NoModifier) {
            m_onSubmit();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    std::function<void()> m_onSubmit;
};

// The label is created without a parent; the layout it is added to reparents it.
QLabel *heading(const QString &text)
{
    auto *label = new QLabel(text);
    ui::setWidgetFont(label, ui::uiFont(11, QFont::Bold));
    return label;
}

} // namespace

// The current colour sits behind a pointer, so the header only needs a forward declaration of Hsv.
struct ColorPickerPanel::State
{
    Hsv hsv;
};

ColorPickerPanel::ColorPickerPanel(std::optional<toolkit::Color> color, ColorPickerOptions options,
                                   std::function<void(const QString &)> onChosen,
                                   std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent), m_state(std::make_unique<State>()), m_options(std::move(options)),
      m_onChosen(std::move(onChosen))
{
    // The start colour is the given colour, otherwise the named "blue", otherwise the fixed ARGB
    // fallback when that lookup gives none.
    const std::uint32_t start =
        color ? color->value()
              : core::namedMaterialColor(u"blue").value_or(toolkit::Color(0xFF2196F3u)).value();
    m_state->hsv = hsvFromArgb(start);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 0);
    outer->setSpacing(12);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    outer->addLayout(row);

    // Left column.
    auto *left = new QWidget;
    left->setFixedWidth(230);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_square = new SvSquare(this);
    // The fixed 230 square matches the left column's fixed width, so the hue bar and rows below it
    // line up with the square.
    m_square->setFixedSize(230, 230);
    column->addWidget(m_square);
    column->addSpacing(10);
    m_hue = new HueBar(this);
    column->addWidget(m_hue);
    column->addSpacing(6);
    auto *alphaRow = new QHBoxLayout;
    auto *alphaLabel = new QLabel(u"Alfa"_s);
    ui::setWidgetFont(alphaLabel, ui::uiFont(11));
    alphaRow->addWidget(alphaLabel);
    m_alpha = new QSlider(Qt::Horizontal);
    // Alpha is kept in thousandths on the slider: alpha 0.5 is position 500.
    m_alpha->setRange(0, 1000);
    alphaRow->addWidget(m_alpha, 1);
    column->addLayout(alphaRow);
    auto *hexRow = new QHBoxLayout;
    m_preview = new Preview(this);
    hexRow->addWidget(m_preview);
    hexRow->addSpacing(8);
    auto *prefix = new QLabel(u"0x"_s);
    ui::setWidgetFont(prefix, ui::monoStyle(12).font);
    hexRow->addWidget(prefix);
    // The field's Enter goes to submitHex. The field has no parent until hexRow is installed in
    // the column's layout.
    m_hex = new HexField([this] { submitHex(); });
    m_hex->setPlaceholderText(u"AARRGGBB"_s);
    ui::setWidgetFont(m_hex, ui::monoStyle(12).font);
    hexRow->addWidget(m_hex, 1);
    column->addLayout(hexRow);
    m_hexError = new QLabel;
    m_hexError->setWordWrap(true);
    m_hexError->setProperty("role", u"errorText"_s);
    ui::setWidgetFont(m_hexError, ui::uiFont(11));
    m_hexError->hide();
    column->addSpacing(4);
    column->addWidget(m_hexError);
    column->addStretch(1);
    row->addWidget(left, 0, Qt::AlignTop);

    // The lists on the right.
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // 330 − 56 is 274, the same as the minimum width, so the lists area keeps a constant width.
    scroll->setFixedSize(330 - 56, 330);
    scroll->setMinimumWidth(274);
    auto *lists = new QWidget;
    auto *listColumn = new QVBoxLayout(lists);
    listColumn->setContentsMargins(0, 0, 8, 0);
    listColumn->setSpacing(0);
    // Each list gets its own holder with a FlowLayout, and fill adds swatches through
    // holder->layout(), which is that FlowLayout. The by-reference capture is only used while the
    // constructor runs.
    const auto addFlow = [&](const std::function<void(QWidget *)> &fill) {
        auto *holder = new QWidget;
        new ui::FlowLayout(holder, 4);
        fill(holder);
        listColumn->addWidget(holder);
    };
    // choose captures only this, so it can be copied into every swatch's slot; a null onChosen
    // makes clicks do nothing.
    const auto choose = [this](const QString &source) {
        if (m_onChosen) {
            m_onChosen(source);
        }
    };

    // Saved colours and "Salvar no tema" both go through editor->theme(), so they need an editor
    // as well as the option.
    const bool withProject = m_options.showProjectColors && m_options.editor != nullptr;
    if (withProject) {
        const auto saved = m_options.editor->theme().projectColors();
        m_titles.append(u"Cores salvas no tema"_s);
        listColumn->addWidget(heading(m_titles.back()));
        listColumn->addSpacing(6);
        // With no saved colours, the note is shown and the flow below is still added, empty.
        if (saved.isEmpty()) {
            auto *note = new QLabel(u"Nenhuma ainda. Escolha uma cor e clique em \"Salvar no "
                                    u"tema\" para usá-la em todo o app."_s);
            note->setWordWrap(true);
            note->setProperty("role", u"muted"_s);
            ui::setWidgetFont(note, ui::uiFont(11));
            listColumn->addWidget(note);
        }
        addFlow([&](QWidget *holder) {
            // Clicking a saved colour gives its expression rather than its value, so the user's
            // code keeps referring to the saved colour.
            for (const auto &[expression, value] : saved) {
                auto *swatch = new NamedSwatch(value.value(), expression, holder);
                holder->layout()->addWidget(swatch);
                m_swatches.append(swatch);
                connect(swatch, &QAbstractButton::clicked, this,
                        [choose, expression] { choose(expression); });
            }
        });
        listColumn->addSpacing(12);
    }
    if (m_options.projectTheme) {
        m_titles.append(u"Esquema do MaterialApp"_s);
        listColumn->addWidget(heading(m_titles.back()));
        listColumn->addSpacing(6);
        addFlow([&](QWidget *holder) {
            for (const QString &role : pickerSchemeRoles()) {
                const auto value = core::colorSchemeRole(m_options.projectTheme->colorScheme, role);
                // A role the scheme does not define gets ARGB 0, which shows as a fully
                // transparent swatch.
                auto *swatch = new Swatch(value ? value->value() : 0u, role, holder);
                holder->layout()->addWidget(swatch);
                m_swatches.append(swatch);
                connect(swatch, &QAbstractButton::clicked, this,
                        [choose, role] { choose(u"Theme.of(context).colorScheme."_s + role); });
            }
        });
        listColumn->addSpacing(12);
    }
    m_titles.append(u"Cores Material"_s);
    listColumn->addWidget(heading(m_titles.back()));
    listColumn->addSpacing(6);
    addFlow([&](QWidget *holder) {
        for (const QString &name : pickerMaterialNames()) {
            const QString source = u"Colors."_s + name;
            const auto value = core::namedMaterialColor(name);
            // As with the roles, a name with no known colour gets a transparent swatch but still
            // gives its Colors. source.
            auto *swatch = new Swatch(value ? value->value() : 0u, source, holder);
            holder->layout()->addWidget(swatch);
            m_swatches.append(swatch);
            connect(swatch, &QAbstractButton::clicked, this, [choose, source] { choose(source); });
        }
    });
    listColumn->addStretch(1);
    scroll->setWidget(lists);
    row->addWidget(scroll, 0, Qt::AlignTop);

    // Buttons.
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 16);
    buttons->addStretch(1);
    // The save button exists only under the same condition as the saved list; otherwise m_save
    // stays null.
    if (withProject) {
        auto *save = new QPushButton(
            ui::glyphIcon(ui::materialOrBlank(u"bookmark"), ui::TeskColors::of(this).icon),
            u"Salvar no tema"_s);
        save->setProperty("variant", u"outlined"_s);
        m_save = save;
        buttons->addWidget(save);
        connect(save, &QPushButton::clicked, this, [this] { saveToTheme(); });
    }
    auto *cancel = new QPushButton(u"Cancelar"_s);
    cancel->setProperty("variant", u"text"_s);
    buttons->addWidget(cancel);
    // onCancel is moved into the slot, which holds the only copy; when it is null, "Cancelar" does
    // nothing.
    connect(cancel, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] {
        if (onCancel) {
            onCancel();
        }
    });
    auto *ok = new QPushButton(u"OK"_s);
    ok->setProperty("variant", u"filled"_s);
    // As the default button, OK is pressed by Enter anywhere in the dialog, which is why HexField
    // swallows its own Enter.
    ok->setDefault(true);
    m_ok = ok;
    buttons->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this, choose] {
        // A hexadecimal text typed without Enter is what the user sees: it is applied first,
        // and a text that is no colour keeps the dialog open with its refusal.
        if (m_hex->text() != hexOf(argb()) && !submitHex()) {
            return;
        }
        // The result is the Dart literal for the current ARGB as DartWriter::color writes it, not
        // a reference to a name.
        choose(core::DartWriter::color(toolkit::Color(argb())));
    });
    outer->addLayout(buttons);

    connect(m_alpha, &QSlider::valueChanged, this, [this](int value) {
        // For example, a hex alpha of 0x80 is 128/255 ≈ 0.50196, shown as 502. A signal for 502 is
        // then ignored, so the exact alpha is not replaced by 0.502.
        if (std::lround(m_state->hsv.alpha * 1000) == value) {
            return;
        }
        Hsv next = m_state->hsv;
        next.alpha = value / 1000.0;
        setHsv(next);
    });
    // Typing only hides the refusal; the text becomes a colour on Enter or OK.
    connect(m_hex, &QLineEdit::textEdited, this, [this] { m_hexError->hide(); });
    // Fills the hexadecimal field and the slider from the starting colour.
    refresh();
}

ColorPickerPanel::~ColorPickerPanel() = default;

std::uint32_t ColorPickerPanel::argb() const
{
    // ARGB is derived from the HSV on each call, so there is no second copy of the colour to keep
    // in sync.
    return argbFromHsv(m_state->hsv);
}

const Hsv &ColorPickerPanel::hsv() const
{
    return m_state->hsv;
}

void ColorPickerPanel::setHsv(const Hsv &hsv)
{
    m_state->hsv = hsv;
    refresh();
}

bool ColorPickerPanel::submitHex()
{
    // When parsing fails, both the colour and the typed text stay as they were, so the user can
    // correct the text.
    const auto parsed = parseHexField(m_hex->text());
    if (!parsed) {
        m_hexError->setText(u"Cor hexadecimal inválida: use 6 ou 8 dígitos de 0 a 9 e de A a F."_s);
        m_hexError->show();
        return false;
    }
    setHsv(hsvFromArgb(*parsed));
    return true;
}

QString ColorPickerPanel::hexError() const
{
    return m_hexError->isHidden() ? QString() : m_hexError->text();
}

void ColorPickerPanel::refresh()
{
    // Any colour change overwrites the field, so unsubmitted typing is lost when the square, bar
    // or slider moves.
    m_hex->setText(hexOf(argb()));
    m_hexError->hide();
    {
        // Blocking signals keeps setValue from emitting valueChanged and coming back into setHsv.
        const QSignalBlocker blocker(m_alpha);
        m_alpha->setValue(int(std::lround(m_state->hsv.alpha * 1000)));
    }
    m_square->update();
    m_hue->update();
    m_preview->update();
}

void ColorPickerPanel::saveToTheme()
{
    // The name dialog is awaited, and the panel may be destroyed meanwhile; the QPointer turns
    // null then, and the coroutine checks it after resuming.
    const QPointer<ColorPickerPanel> self(this);
    core::EditorController *editor = m_options.editor;
    // The lambda captures nothing and takes its arguments by value, so the coroutine frame holds
    // its own copies and does not refer to saveToTheme's locals, which are gone when it returns.
    const auto ask = [](QPointer<ColorPickerPanel> panel,
                        core::EditorController *editor) -> QCoro::Task<void> {
        const std::optional<QString> name = co_await ui::showTextInput(
            panel, u"Salvar cor no tema"_s, QString(), u"ex.: destaque"_s, u"Salvar"_s);
        // Stops when the panel is gone, the input was cancelled, or the name is blank after
        // trimming.
        if (!panel || !name || name->trimmed().isEmpty()) {
            co_return;
        }
        // When themeAddColor gives an expression, it goes to onChosen, which in pickColor accepts
        // the dialog with that reference.
        if (const auto expression = editor->theme().themeAddColor(*name, panel->argb())) {
            if (panel->m_onChosen) {
                panel->m_onChosen(*expression);
            }
        }
    };
    // The task runs without being awaited, and its text callback is sent to the editor's reported
    // signal.
    platform::runDetached(ask(self, editor), "save colour to theme",
                          [editor](const QString &text) { Q_EMIT editor->reported(text); });
}

QCoro::Task<std::optional<QString>> pickColor(QWidget *opener, std::optional<toolkit::Color> color,
                                              ColorPickerOptions options)
{
    ui::Dialog<QString> dialog(opener);
    // The panel outlives this frame until its layer is gone: its buttons reach the dialog only
    // while the frame is alive.
    const auto alive = std::make_shared<bool>(true);
    // Both callbacks hold the dialog by reference, which lives on this coroutine frame, so each
    // call checks the shared flag before touching it.
    auto *panel = new ColorPickerPanel(
        color, std::move(options),
        [&dialog, alive](const QString &source) {
            if (*alive) {
                dialog.accept(source);
            }
        },
        [&dialog, alive] {
            if (*alive) {
                dialog.reject();
            }
        });
    dialog.content()->addWidget(panel);
    // Gives keyboard focus to the dialog's content, where the panel now sits.
    dialog.layer()->focusContent();
    std::optional<QString> result = co_await dialog.result();
    *alive = false;
    co_return result;
}

ColorChip::ColorChip(std::optional<toolkit::Color> color, QString label,
                     std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent), m_color(std::move(color)), m_label(std::move(label))
{
    setCursor(Qt::PointingHandCursor);
    // fixedHeight is 30; the policy lets the chip stretch across the width but never change
    // height.
    setFixedHeight(fixedHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(m_label);
    // onTap is moved into the slot; when it is null, a click does nothing.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) {
            onTap();
        }
    });
}

void ColorChip::setColor(std::optional<toolkit::Color> color, const QString &label)
{
    m_color = std::move(color);
    m_label = label;
    setToolTip(label);
    update();
}

QSize ColorChip::sizeHint() const
{
    const QFontMetrics metrics(ui::monoStyle(11.5).font);
    // The width is 6 of padding, an 18 swatch, an 8 gap, the label and 6 more of padding, which
    // matches the text rectangle paintEvent uses from x 32.
    return {6 + 18 + 8 + metrics.horizontalAdvance(m_label) + 6, fixedHeight};
}

QSize ColorChip::minimumSizeHint() const
{
    // The minimum keeps 20 pixels for the label; narrower space makes paintEvent elide it.
    return {6 + 18 + 8 + 20, fixedHeight};
}

void ColorChip::paintEvent(QPaintEvent *)
{
    const ui::TeskColors &colors = ui::TeskColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors.divider, 1));
    painter.setBrush(underMouse() ? colors.hover : colors.background);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // The 17 × 17 swatch is centred vertically: for a height of 30, y = (30 − 18) / 2 + 0.5 = 6.5.
    const QRectF swatch(6.5, (height() - 18) / 2.0 + 0.5, 17, 17);
    if (m_color) {
        painter.setBrush(qcolor(m_color->value()));
        painter.drawRoundedRect(swatch, 4, 4);
    } else {
        // With no colour, the chip draws an empty outlined square with a 12 × 12 block icon
        // centred in it.
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(swatch, 4, 4);
        ui::paintIcon(painter, ui::materialOrBlank(u"block"),
                      QRectF(swatch.center() - QPointF(6, 6), QSizeF(12, 12)), colors.textMuted);
    }
    const QFont font = ui::monoStyle(11.5).font;
    painter.setFont(font);
    painter.setPen(colors.text);
    // The text runs from x 32 to 6 short of the right edge, and elidedText ends a label that does
    // not fit with an ellipsis.
    const QRect text(6 + 18 + 8, 0, width() - (6 + 18 + 8) - 6, height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(m_label, Qt::ElideRight, text.width()));
}

} // namespace pavlune::pickers
