#pragma once

// The colour picker: a modal dialog that edits a colour in HSV with alpha and offers the
// project's saved colours, the roles of its colour scheme and the named Material colours, and
// the compact button that shows a colour with its source text. The dialog gives Dart source, so
// a named or theme colour stays a reference in the user's code.

#include "toolkit/color.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QSlider;

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::core {
class EditorController;
}

namespace pavlune::toolkit {
struct ThemeData;
}

namespace pavlune::pickers {

struct Hsv;

/// What the dialog offers besides the colour itself.
struct ColorPickerOptions
{
    /// The theme of the user's app, for the colour-scheme roles; none leaves them out.
    std::shared_ptr<const toolkit::ThemeData> projectTheme;
    /// The project's saved colours and "Salvar no tema", when a controller is given.
    bool showProjectColors = true;
    core::EditorController *editor = nullptr;
};

/// Opens the dialog over `opener`'s window, starting from `color` (Material blue when none).
/// Gives the chosen colour's Dart source, or none when cancelled.
QCoro::Task<std::optional<QString>> pickColor(QWidget *opener, std::optional<toolkit::Color> color,
                                              ColorPickerOptions options);

/// The dialog's content. `onChosen` gets the source the dialog closes with; `onCancel` runs for
/// "Cancelar".
class ColorPickerPanel : public QWidget
{
    Q_OBJECT

public:
    ColorPickerPanel(std::optional<toolkit::Color> color, ColorPickerOptions options,
                     std::function<void(const QString &)> onChosen, std::function<void()> onCancel,
                     QWidget *parent = nullptr);
    ~ColorPickerPanel() override;

    /// The colour being edited, as 32-bit ARGB.
    std::uint32_t argb() const;
    const Hsv &hsv() const;
    /// Makes `hsv` the current colour and shows it in the hexadecimal field.
    void setHsv(const Hsv &hsv);
    /// Applies the hexadecimal field's text as Enter does; a text that is no colour keeps the
    /// colour and the text, shows the refusal under the field and gives false.
    bool submitHex();
    /// The refusal shown under the hexadecimal field; empty when none.
    QString hexError() const;

    QLineEdit *hexField() const { return m_hex; }
    QWidget *svSquare() const { return m_square; }
    QWidget *hueBar() const { return m_hue; }
    QSlider *alphaSlider() const { return m_alpha; }
    /// "Salvar no tema", or null when not offered.
    QAbstractButton *saveButton() const { return m_save; }
    QAbstractButton *okButton() const { return m_ok; }
    /// The titles of the lists on the right, in order.
    QStringList listTitles() const { return m_titles; }
    /// Every swatch button of the lists, in order; its tooltip (or text) names its source.
    QList<QAbstractButton *> swatches() const { return m_swatches; }

private:
    void refresh();
    void saveToTheme();

    struct State;
    std::unique_ptr<State> m_state;
    ColorPickerOptions m_options;
    std::function<void(const QString &)> m_onChosen;
    QWidget *m_square = nullptr;
    QWidget *m_hue = nullptr;
    QSlider *m_alpha = nullptr;
    QWidget *m_preview = nullptr;
    QLineEdit *m_hex = nullptr;
    QLabel *m_hexError = nullptr;
    QAbstractButton *m_save = nullptr;
    QAbstractButton *m_ok = nullptr;
    QStringList m_titles;
    QList<QAbstractButton *> m_swatches;
};

/// A button 30 high that shows a colour (an empty square with a block icon when none) and its
/// source text.
class ColorChip : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int fixedHeight = 30;

    ColorChip(std::optional<toolkit::Color> color, QString label, std::function<void()> onTap,
              QWidget *parent = nullptr);

    void setColor(std::optional<toolkit::Color> color, const QString &label);
    std::optional<toolkit::Color> color() const { return m_color; }
    QString label() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<toolkit::Color> m_color;
    QString m_label;
};

} // namespace pavlune::pickers
