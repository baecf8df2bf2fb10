#pragma once

// The pieces every project page is made of: the services a page is given, texts and boxes that
// take their colours from the applied look when drawn, buttons, the busy bar, the snack bar of
// a page and the guard around the work a page starts.

#include "ui/look/tesk_colors.h"

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;
class QHBoxLayout;
class QScrollArea;
class QVariantAnimation;

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::platform {
class Clipboard;
class TimerSource;
} // namespace pavlune::platform

namespace pavlune::core {
class ConsoleModel;
class EditorController;
class RunController;
} // namespace pavlune::core

namespace pavlune::project_pages {

/// What the pages need from the program. The references outlive every page.
struct PageServices
{
    core::EditorController &editor;
    core::ConsoleModel &console;
    platform::TimerSource &timers;
    /// Runs the SDK commands the app settings page starts after a rename ("pub get"); none:
    /// the fetch is skipped.
    core::RunController *run = nullptr;
    platform::Clipboard *clipboard = nullptr;
    /// The native open-file dialog: title, pictures only, several files; the chosen paths,
    /// empty when cancelled. None: the system's dialog.
    std::function<QCoro::Task<QStringList>(QString title, bool imagesOnly, bool many)> openFiles;
    /// The colour dialog: the opener, the start colour (none: the dialog's own), whether the
    /// project's colours are offered; the chosen colour as Dart source, none when cancelled.
    /// None: colours cannot be picked.
    std::function<QCoro::Task<std::optional<QString>>(QWidget *opener, std::optional<QColor> start,
                                                      bool offerProjectColors)>
        pickColor;
};

/// The colour of a role of the applied look, or a fixed one.
struct Ink
{
    QColor ui::TeskColors::*role = &ui::TeskColors::text;
    std::optional<QColor> fixed;

    QColor resolve(const QWidget *widget) const;
};

/// The status colours, the same in both looks.
inline constexpr QRgb errorRed = 0xFFE5675F;
inline constexpr QRgb warningAmber = 0xFFE3B341;
inline constexpr QRgb successGreen = 0xFF61D19A;
inline constexpr QRgb neutralGrey = 0xFF6B7079;

inline Ink role(QColor ui::TeskColors::*member)
{
    return Ink{member, std::nullopt};
}
inline Ink fixedInk(QRgb rgb)
{
    return Ink{&ui::TeskColors::text, QColor::fromRgba(rgb)};
}

/// The page font (or the monospace one) at a size in logical pixels.
QFont pageFont(double pixels, int weight = 400, bool mono = false);

/// A label in the page font (or the monospace one) at a size in logical pixels, whose colour
/// follows the applied look. It draws itself in its own font, so no style sheet of its own is
/// needed (a page of many labels opens without styling each).
class Text : public QLabel
{
    Q_OBJECT

public:
    Text(const QString &text, double pixels, Ink ink = role(&ui::TeskColors::text),
         int weight = 400, bool mono = false, QWidget *parent = nullptr);

    void setInk(Ink ink);
    /// Extra room between the letters, in logical pixels.
    void setLetterSpacing(double pixels);
    const QFont &textFont() const { return m_font; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return wordWrap(); }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int flags() const;

    QFont m_font;

    Ink m_ink;
    double m_pixels;
    int m_weight;
    bool m_mono;
};

/// A rounded box in a fill colour with a 1-px border, holding a vertical layout.
class Box : public QWidget
{
    Q_OBJECT

public:
    Box(Ink fill, int radius, std::optional<Ink> border = role(&ui::TeskColors::divider),
        QMargins padding = {16, 16, 16, 16}, QWidget *parent = nullptr);

    QVBoxLayout *column() const { return m_column; }
    void setFill(Ink fill);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Ink m_fill;
    std::optional<Ink> m_border;
    int m_radius;
    QVBoxLayout *m_column;
};

/// A widget that fills itself with a colour of the look (the pages' background).
class Surface : public QWidget
{
    Q_OBJECT

public:
    explicit Surface(QColor ui::TeskColors::*fill = &ui::TeskColors::background,
                     QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor ui::TeskColors::*m_fill;
};

/// An on/off switch: a rounded track with a round thumb at its right end while on. It is a
/// check box underneath (clicks, `checked`, `clicked`); only its drawing differs.
class Switch : public QCheckBox
{
    Q_OBJECT

public:
    explicit Switch(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {34, 20}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &at) const override { return rect().contains(at); }
};

/// A one-line field with a muted suffix drawn inside its right end (such as "ms").
class SuffixField : public QLineEdit
{
    Q_OBJECT

public:
    SuffixField(const QString &text, QString suffix, QWidget *parent = nullptr);

    const QString &suffix() const { return m_suffix; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_suffix;
};

/// A push button of a variant of the look ("filled", "outlined", "text") with an optional
/// Material icon; `onClick` runs on every click.
QPushButton *button(const QString &text, const char *variant, const QString &icon = {},
                    std::function<void()> onClick = {});

/// A Material icon drawn at `size` in the ink's colour.
QWidget *icon(const QString &name, int size, Ink ink);

/// The headline of a page: 22 px at weight 600.
Text *headline(const QString &text);

/// The label above a form field: 12 px in the secondary text colour.
Text *fieldLabel(const QString &text);

/// A form's error line, named "error": 12 px in the error colour, wrapped, hidden until set.
Text *errorLine();

/// A vertical scroll area without frame whose content is at most `maxWidth` wide and centred
/// (or left-aligned), on the background colour.
QScrollArea *scrollPage(QWidget *content, int maxWidth, bool centred = true);

/// The linear bar that lies across the top of a busy page, 2 px high.
QWidget *busyBar(QWidget *parent);

/// The small progress ring beside a busy page's title: a three-quarter arc in the accent colour
/// that turns while it is shown.
class BusyRing : public QWidget
{
    Q_OBJECT

public:
    explicit BusyRing(int size = 16, double stroke = 2, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {m_size, m_size}; }
    /// True while the ring turns (from shown until hidden).
    bool turning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_size;
    double m_stroke;
    QVariantAnimation *m_turn;
};

/// Shows every widget below `root` that was never shown nor hidden on purpose: widgets that a
/// nested layout brought into an already visible page stay hidden otherwise.
void revealChildren(QWidget *root);

/// Removes and deletes every item of `layout` (widgets and nested layouts).
void clearLayout(QLayout *layout);

/// Shows `text` in the snack bar of the page's window for three seconds.
void snack(QWidget *page, PageServices &services, const QString &text);

/// Inside a catch block: a refusal's message goes to the snack bar and the console; any other
/// exception to the snack bar as the generic fault text, its details to the console and the
/// fault log under `where`.
void reportCaught(QWidget *page, PageServices &services, const char *where);

/// Runs `task` without awaiting it; what it throws ends as `reportCaught` says, when the page
/// still exists.
void start(QWidget *page, PageServices &services, QCoro::Task<void> task, const char *where);

/// Runs `body` inside the guard of `reportCaught`.
void guarded(QWidget *page, PageServices &services, const char *where,
             const std::function<void()> &body);

/// The colour dialog of the services, or the colour picker: the project's colours offered when
/// asked; the chosen colour's Dart source, none when cancelled.
QCoro::Task<std::optional<QString>> pickColor(PageServices &services, QWidget *opener,
                                              std::optional<QColor> start, bool offerProjectColors);

/// The open-file dialog of the services, or the system's.
QCoro::Task<QStringList> openFiles(PageServices &services, QWidget *opener, QString title,
                                   bool imagesOnly, bool many);

} // namespace pavlune::project_pages

namespace pavlune::ui {
class ModalLayer;
}

namespace pavlune::project_pages {

/// Fills an in-window dialog: the title in the headline style, the content, and the actions
/// at the right end of a row below it.
void fillDialog(ui::ModalLayer *layer, const QString &title, QWidget *content,
                const QList<QPushButton *> &actions);

} // namespace pavlune::project_pages
