/*
 * Builds the editor window's top bar inside a custom title bar, in three groups: project name,
 * page picker and undo/redo on the left; device segments and zoom in the middle; save state,
 * issues, run device, build menu, run controls and shortcuts on the right. It follows three
 * sources: a selection over the editor state calls refresh, and the run and canvas notifiers call
 * refreshRun and refreshCanvas. refresh and refreshRun end by laying out the right group again for
 * its current width. Actions go through run or runTask, whose error callback shows the text in a
 * snack bar and logs it to the console while the bar still exists. Menus are built anew on each
 * click and delete themselves when closed.
 */
#include "features/editor_page/top_bar.h"

#include "base/fault_report.h"
#include "base/select.h"
#include "core/app_config/app_config_validation.h"
#include "core/console/console_model.h"
#include "core/editor/config_commands.h"
#include "core/editor/editor_controller.h"
#include "core/editor/run_controller.h"
#include "core/editor/view_commands.h"
#include "core/model/widget_display_name.h"
#include "features/canvas/canvas_state.h"
#include "features/console/issues_buttons.h"
#include "features/editor_page/page_widgets.h"
#include "platform/detached_task.h"
#include "ui/dialogs/editor_dialogs.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/brand.h"
#include "ui/widgets/control_group.h"
#include "ui/widgets/scale_down_box.h"
#include "ui/widgets/scaled_row.h"
#include "ui/widgets/segmented.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/title_bar.h"
#include "ui/widgets/v_divider.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>

namespace pavlune::editor_page {

namespace {

using ui::TeskColors;

// The save dot is amber while there are unsaved edits and green otherwise; red tints the stop
// icon.
constexpr QRgb amber = 0xFFE3B341;
constexpr QRgb green = 0xFF61D19A;
constexpr QRgb red = 0xFFE5675F;
constexpr int maxSide = 20000;
// Shown on device and build entries whose platform the project's configuration lacks; those
// entries are disabled.
const QString noPlatformSuffix = QStringLiteral(" — sem a plataforma");
const QString noPlatformTip = QStringLiteral(
    "O projeto não tem esta plataforma. Adicione em Configurações do app › Plataformas.");

/// A 26 × 26 (or given) tool button with a Material icon; disabled ones draw it in the hint.
PaintedButton *iconButton(const QString &icon, const QString &tooltip, std::function<void()> action,
                          std::optional<QColor> color = std::nullopt, int side = 28)
{
    // The hover background is drawn only while hovered; the icon is 16 px, centred, in `color`
    // when given and in the theme's icon colour otherwise.
    auto *button = new PaintedButton(
        QSize(side, side),
        [icon, color, side](QPainter &p, const QRect &r, const TeskColors &c, bool hover) {
            (void)side;
            if (hover) {
                p.setPen(Qt::NoPen);
                p.setBrush(c.hover);
                p.drawRoundedRect(r, 7, 7);
            }
            drawIcon(p, icon, r, 16, color ? *color : c.icon);
        },
        std::move(action));
    button->setToolTip(tooltip);
    return button;
}

/// The face of an outlined pop-up chip: 30 high, the label in textSecondary, an optional arrow.
PaintedButton::Paint chipPaint(std::function<QString()> label, bool arrow, int maxWidth)
{
    // The label is a function, so the text is read at each paint: the device chip follows the run
    // state without being given a new paint.
    return [label = std::move(label), arrow, maxWidth](QPainter &p, const QRect &r,
                                                       const TeskColors &c, bool hover) {
        // The half-pixel inset puts the 1 px border on pixel centres so it draws crisp.
        const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(c.border, 1));
        p.setBrush(hover ? c.hover : Qt::transparent);
        p.drawRoundedRect(box, 7, 7);
        const QFont font = ui::uiFont(12);
        p.setFont(font);
        p.setPen(c.textSecondary);
        const int arrowRoom = arrow ? 4 + 14 : 0;
        // The narrower of the button and maxWidth, less 10 px padding each side and 18 for the
        // arrow; a 100-wide chip with an arrow leaves 62 px for text, and the rest is elided.
        const int textWidth = std::max(0, std::min(r.width(), maxWidth) - 20 - arrowRoom);
        const QString text = QFontMetrics(font).elidedText(label(), Qt::ElideRight, textWidth);
        p.drawText(QRect(10, 0, textWidth, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
        if (arrow) {
            drawIcon(p, QStringLiteral("keyboard_arrow_down"),
                     QRectF(10 + textWidth + 4, 0, 14, r.height()), 14, c.hint);
        }
    };
}

int chipWidth(const QString &label, bool arrow, int maxWidth)
{
    // Mirrors chipPaint's layout: 20 for padding, 18 for the arrow, plus one spare pixel. A 50 px
    // label with an arrow gives 89, capped at maxWidth.
    const int text = QFontMetrics(ui::uiFont(12)).horizontalAdvance(label) + 1;
    return std::min(maxWidth, 20 + text + (arrow ? 18 : 0));
}

void popupBelow(QMenu *menu, QWidget *anchor)
{
    // Each menu is created per click, so deleting it on close frees it; popup does not block and
    // opens at the anchor's bottom-left corner, mapped to screen coordinates.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

} // namespace

std::optional<toolkit::Size> parseCustomSize(const QString &text)
{
    // Digits, optional spaces, a lowercase "x" or "×", digits; unanchored, so "  800 × 600 px"
    // matches and the first match is used.
    static const QRegularExpression pattern(QStringLiteral("(\\d+)\\s*[x×]\\s*(\\d+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool okW = false;
    bool okH = false;
    // A number too large for qlonglong sets its flag false and so also yields no size.
    const qlonglong w = match.captured(1).toLongLong(&okW);
    const qlonglong h = match.captured(2).toLongLong(&okH);
    // A side of 0 gives an empty frame and breaks the fit; sides beyond any screen give an
    // absurd one. Both read as no size at all.
    if (!okW || !okH || w < 1 || h < 1 || w > maxSide || h > maxSide) {
        return std::nullopt;
    }
    return toolkit::Size{static_cast<double>(w), static_cast<double>(h)};
}

QString zoomLabel(double zoom)
{
    // 1.15 gives "115%"; lround rounds halves away from zero.
    return QString::number(std::lround(zoom * 100)) + QStringLiteral("%");
}

TopBar::TopBar(const EditorPageServices &services, QWidget *parent)
    : QWidget(parent), m_services(services)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_titleBar = new ui::TitleBar(services.windows, ui::TitleBar::editorHeight);
    outer->addWidget(m_titleBar);
    setFixedHeight(ui::TitleBar::editorHeight);
    QHBoxLayout *row = m_titleBar->contentLayout();
    row->setSpacing(0);

    // Left group: the project and its history.
    auto *left = new QWidget;
    // The Ignored horizontal policy lets the left group shrink below its content; with the stretch
    // factors 4, 0 and 5 the left and right groups share the spare width while the middle keeps
    // its size.
    left->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *leftRow = new QHBoxLayout(left);
    leftRow->setContentsMargins(0, 0, 0, 0);
    leftRow->setSpacing(0);
    auto *back = new PaintedButton(
        QSize(26, 26),
        [](QPainter &p, const QRect &r, const TeskColors &c, bool hover) {
            if (hover) {
                p.setPen(Qt::NoPen);
                p.setBrush(c.hover);
                p.drawRoundedRect(r, 6, 6);
            }
        },
        [this] { runTask(backToProjects(), "back to projects"); });
    back->setToolTip(QStringLiteral("Voltar aos projetos"));
    // The badge is the button's only face besides the hover; it ignores the mouse so clicks reach
    // the button beneath.
    auto *badge = new ui::TeskBadge(back);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge->move(2, 2);
    leftRow->addWidget(back);
    leftRow->addSpacing(8);
    m_name = new Label(QString(), ui::uiFont(13, QFont::DemiBold, -0.13), &TeskColors::text);
    // With stretch 1 and an Ignored policy, the name absorbs the left group's spare width and can
    // shrink rather than widen the bar.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    leftRow->addWidget(m_name, 1);
    leftRow->addWidget(new ui::VDivider(16, 10));
    // This label is not put in a layout; it only holds the text the page button paints and refresh
    // measures.
    m_pageLabel = new Label(QString(), ui::uiFont(13, QFont::Medium), &TeskColors::text);
    m_pageButton = new PaintedButton(
        QSize(60, 30),
        [this](QPainter &p, const QRect &r, const TeskColors &c, bool hover) {
            if (hover) {
                p.setPen(Qt::NoPen);
                p.setBrush(c.hover);
                p.drawRoundedRect(r, 6, 6);
            }
            const QFont font = ui::uiFont(13, QFont::Medium);
            p.setFont(font);
            p.setPen(c.text);
            // The button's width less 8 px left padding, 8 px right padding, a 6 px gap and the 14
            // px arrow, the same sum refresh uses to size the button.
            const int textWidth = std::max(0, r.width() - 16 - 6 - 14);
            p.drawText(
                QRect(8, 0, textWidth, r.height()), Qt::AlignVCenter,
                QFontMetrics(font).elidedText(m_pageLabel->text(), Qt::ElideRight, textWidth));
            drawIcon(p, QStringLiteral("keyboard_arrow_down"),
                     QRectF(8 + textWidth + 6, 0, 14, r.height()), 14, c.hint);
        },
        [this] { popupBelow(makePageMenu(), m_pageButton); });
    m_pageButton->setToolTip(QStringLiteral("Página"));
    leftRow->addWidget(m_pageButton);
    leftRow->addSpacing(4);
    m_undo = iconButton(QStringLiteral("undo"), QStringLiteral("Desfazer (Ctrl+Z)"),
                        [this] { run("undo", [this] { m_services.editor.undo(); }); });
    m_redo = iconButton(QStringLiteral("redo"), QStringLiteral("Refazer (Ctrl+Y)"),
                        [this] { run("redo", [this] { m_services.editor.redo(); }); });
    leftRow->addWidget(m_undo);
    leftRow->addWidget(m_redo);
    row->addWidget(left, 4);

    // Middle group: the preview's device and zoom.
    auto *middle = new ui::ControlGroup;
    QList<ui::Segment> segments = {
        {QVariant::fromValue(int(canvas::DeviceKind::phone)),
         QStringLiteral("Mob"),
         {},
         QStringLiteral("Celular")},
        {QVariant::fromValue(int(canvas::DeviceKind::tablet)),
         QStringLiteral("Tab"),
         {},
         QStringLiteral("Tablet")},
        {QVariant::fromValue(int(canvas::DeviceKind::desktop)),
         QStringLiteral("Desk"),
         {},
         QStringLiteral("Desktop")},
        {QVariant::fromValue(int(canvas::DeviceKind::custom)),
         QStringLiteral("Livre"),
         {},
         QStringLiteral("Personalizado")},
    };
    auto *segmented = new ui::Segmented(
        segments, QVariant::fromValue(int(services.canvas.state().device)),
        [this](const QVariant &value) {
            const auto kind = static_cast<canvas::DeviceKind>(value.toInt());
            // The custom segment opens the size prompt instead of setting the device; the prompt
            // ends in refreshCanvas, which selects the segment of whatever device the canvas then
            // holds.
            if (kind == canvas::DeviceKind::custom) {
                runTask(promptCustomSize(), "custom size");
            } else {
                run("device", [this, kind] { m_services.canvas.setDevice(kind); });
            }
        });
    m_segments = segmented;
    middle->addChild(segmented);
    middle->addChild(new ui::VDivider(14, 4));
    const auto zoomButton = [](const QString &sign, std::function<void()> action) {
        return new PaintedButton(
            QSize(26, 26),
            [sign](QPainter &p, const QRect &r, const TeskColors &c, bool hover) {
                if (hover) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(c.hover);
                    p.drawRoundedRect(r, 6, 6);
                }
                p.setFont(ui::uiFont(15));
                p.setPen(c.icon);
                p.drawText(r, Qt::AlignCenter, sign);
            },
            std::move(action));
    };
    // Steps of 1/1.15 and 1.15, so a minus followed by a plus returns to the same zoom, apart from
    // rounding.
    middle->addChild(zoomButton(QStringLiteral("−"), [this] {
        run("zoom", [this] { m_services.canvas.zoomBy(1 / 1.15); });
    }));
    m_zoom = new Label(QString(), ui::monoStyle(12).font, &TeskColors::textSecondary);
    m_zoom->setAlignment(Qt::AlignCenter);
    m_zoom->setFixedWidth(42);
    // The fit button has no paint of its own; the zoom percentage sits inside it through a layout
    // and ignores the mouse, so a click on the number fits the zoom.
    auto *zoomFit = new PaintedButton(QSize(42, 26), {},
                                      [this] { run("fit", [this] { m_services.canvas.fit(); }); });
    zoomFit->setToolTip(QStringLiteral("Ajustar zoom (Ctrl+0)"));
    auto *zoomLayout = new QHBoxLayout(zoomFit);
    zoomLayout->setContentsMargins(0, 0, 0, 0);
    zoomLayout->addWidget(m_zoom);
    m_zoom->setAttribute(Qt::WA_TransparentForMouseEvents);
    middle->addChild(zoomFit);
    middle->addChild(zoomButton(
        QStringLiteral("+"), [this] { run("zoom", [this] { m_services.canvas.zoomBy(1.15); }); }));
    row->addWidget(middle, 0);

    // Right group: state and toolchain, laid out against its own width; one row at the right
    // end, drawn smaller as a whole when even its narrow form does not fit.
    m_right = new ui::ScaleDownBox;
    m_right->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_right->setContentsMargins(0, 0, 8, 0);
    m_row = new ui::ScaledRow;
    // The dot's colour comes from the editor state at paint time; the label beside it is drawn
    // only in the wide layout.
    m_save = new PaintedButton(
        QSize(60, 26),
        [this](QPainter &p, const QRect &r, const TeskColors &c, bool hover) {
            if (hover) {
                p.setPen(Qt::NoPen);
                p.setBrush(c.hover);
                p.drawRoundedRect(r, 6, 6);
            }
            const bool dirty = m_services.editor.state().isDirty();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(dirty ? amber : green));
            p.drawEllipse(QRectF(6, r.height() / 2.0 - 3, 6, 6));
            if (!m_narrow) {
                p.setFont(ui::uiFont(12));
                p.setPen(c.textMuted);
                p.drawText(QRect(18, 0, r.width() - 18, r.height()), Qt::AlignVCenter,
                           m_saveText->text());
            }
        },
        [this] {
            runTask(
                [](EditorPageServices s) -> QCoro::Task<void> {
                    co_await s.editor.save();
                }(m_services),
                "save");
        });
    m_save->setToolTip(QStringLiteral("Salvar (Ctrl+S)"));
    // Hidden: it holds the "Salvar"/"Salvo" text that the save button paints and layoutRight
    // measures.
    m_saveText = new Label(QString(), ui::uiFont(12), &TeskColors::textMuted);
    m_saveText->hide();
    m_row->addControl(m_save);
    m_issues = new console::IssuesButtons(
        console::IssuesServices{services.editor, services.run, services.console});
    m_row->addControl(m_issues, 4);
    m_deviceChip = new PaintedButton(QSize(100, 30), {},
                                     [this] { popupBelow(makeDeviceMenu(), m_deviceChip); });
    m_deviceChip->setToolTip(QStringLiteral("Dispositivo"));
    m_row->addControl(m_deviceChip, 8);
    m_buildChip = new PaintedButton(QSize(chipWidth(QStringLiteral("Build"), false, 180), 30),
                                    chipPaint([] { return QStringLiteral("Build"); }, false, 180),
                                    [this] { popupBelow(makeBuildMenu(), m_buildChip); });
    m_buildChip->setToolTip(QStringLiteral("Build"));
    m_row->addControl(m_buildChip, 8);
    m_reload = iconButton(QStringLiteral("bolt"), QStringLiteral("Hot reload (Ctrl+R)"),
                          [this] { run("hot reload", [this] { m_services.run.hotReload(); }); });
    m_stop = iconButton(
        QStringLiteral("stop"), QStringLiteral("Parar (Shift+F5)"),
        [this] { runTask(m_services.run.stop(), "stop"); }, QColor::fromRgba(red));
    m_row->addControl(m_reload, 4);
    m_row->addControl(m_stop);
    m_runButton = new PaintedButton(
        QSize(100, 30),
        [this](QPainter &p, const QRect &r, const TeskColors &c, bool) {
            // Any state other than Idle counts as a live run: the icon becomes replay and the
            // label "Reiniciar".
            const bool live = m_services.run.state().state != core::RunState::Idle;
            p.setPen(Qt::NoPen);
            // The light fill needs both the button and all its ancestors enabled; otherwise it
            // uses the strong colour. Without room for a label, only the centred icon is drawn.
            p.setBrush(isEnabledTo(nullptr) && m_runButton->isEnabled() ? c.text : c.strong);
            p.drawRoundedRect(r, 7, 7);
            const QColor ink = m_runButton->isEnabled() ? c.background : c.hint;
            const QString icon = live ? QStringLiteral("replay") : QStringLiteral("play_arrow");
            if (!m_runLabel) {
                drawIcon(p, icon, r, 16, ink);
                return;
            }
            drawIcon(p, icon, QRectF(12, 0, 16, r.height()), 16, ink);
            p.setFont(ui::uiFont(12.5, QFont::Medium));
            p.setPen(ink);
            p.drawText(QRect(34, 0, r.width() - 34, r.height()), Qt::AlignVCenter, runButtonText());
        },
        [this] { runTask(m_services.run.run(), "run"); });
    m_row->addControl(m_runButton, 8);
    m_shortcuts = iconButton(QStringLiteral("keyboard"), QStringLiteral("Atalhos (Ctrl+/)"),
                             [this] { runTask(ui::showShortcutsList(this), "shortcuts"); });
    m_row->addControl(m_shortcuts, 6);
    m_right->setControl(m_row);
    row->addWidget(m_right, 5);
    m_right->installEventFilter(this);

    // The projection holds what refresh reads from the editor state, plus the page names, so a
    // change to the pages also refreshes the bar.
    select(
        services.editor, this,
        [](const core::EditorState &s) {
            QStringList pages;
            for (const core::WidgetClassInfo *page : s.pages()) {
                pages << page->name;
            }
            return std::tuple(s.projectName(), s.isDirty(), s.currentClass, s.canUndo, s.canRedo,
                              pages);
        },
        [this] { refresh(); });
    connect(&services.run, &NotifierBase::changed, this, [this] { refreshRun(); });
    connect(&services.canvas, &NotifierBase::changed, this, [this] { refreshCanvas(); });
    // Called once here so the bar shows the state as it is at construction.
    refresh();
    refreshRun();
    refreshCanvas();
}

TopBar::~TopBar() = default;

bool TopBar::eventFilter(QObject *watched, QEvent *event)
{
    // A resize of the right group lays it out again for its new width; the event continues to the
    // base filter, which does not consume it.
    if (watched == m_right && event->type() == QEvent::Resize) {
        layoutRight(m_right->width());
    }
    return QWidget::eventFilter(watched, event);
}

double TopBar::rightScale() const
{
    return m_right->scale();
}

void TopBar::run(const char *where, const std::function<void()> &body)
{
    // The guard lets the error callback do nothing when the bar has been destroyed by the time it
    // runs.
    QPointer<TopBar> self(this);
    runGuarded(where, body, [self](const QString &text) {
        if (self) {
            ui::SnackBar::show(self->window(), text, ui::SnackBar::defaultDuration,
                               self->m_services.timers);
            self->m_services.console.error(text);
        }
    });
}

void TopBar::runTask(QCoro::Task<void> task, const char *where)
{
    QPointer<TopBar> self(this);
    platform::runDetached(std::move(task), where, [self](const QString &text) {
        if (self) {
            ui::SnackBar::show(self->window(), text, ui::SnackBar::defaultDuration,
                               self->m_services.timers);
            self->m_services.console.error(text);
        }
    });
}

void TopBar::refresh()
{
    const core::EditorState &state = m_services.editor.state();
    m_name->setText(state.projectName());
    // "Página" with no current class; the bare class name when the state has no info for it; its
    // display name otherwise.
    QString label = QStringLiteral("Página");
    if (state.currentClass) {
        label = *state.currentClass;
        if (const core::WidgetClassInfo *info = state.current()) {
            label = core::widgetDisplayName(info->name, info->path);
        }
    }
    m_pageLabel->setText(label);
    const int textWidth = QFontMetrics(ui::uiFont(13, QFont::Medium)).horizontalAdvance(label) + 1;
    // Text plus 36 px of padding, gap and arrow, capped at 260; a 100 px label gives 8 + 101 + 28
    // = 137.
    m_pageButton->setFixedWidth(std::min(260, 8 + textWidth + 6 + 14 + 8));
    m_pageButton->update();
    m_undo->setEnabled(state.canUndo);
    m_redo->setEnabled(state.canRedo);
    m_undo->update();
    m_redo->update();
    const bool dirty = state.isDirty();
    m_saveText->setText(dirty ? QStringLiteral("Salvar") : QStringLiteral("Salvo"));
    // Saving is only offered while there are unsaved edits.
    m_save->setEnabled(dirty);
    layoutRight(m_right->width());
}

void TopBar::refreshRun()
{
    const core::RunUiState &run = m_services.run.state();
    const bool live = run.state != core::RunState::Idle;
    // Reload and stop appear only while a run exists; reload can be clicked only while Running,
    // and the run button is off only while Starting.
    m_reload->setVisible(live);
    m_stop->setVisible(live);
    m_reload->setEnabled(run.state == core::RunState::Running);
    m_runButton->setEnabled(run.state != core::RunState::Starting);
    m_runButton->setToolTip(live ? QStringLiteral("Hot restart (F5)")
                                 : QStringLiteral("Rodar (F5)"));
    layoutRight(m_right->width());
}

void TopBar::refreshCanvas()
{
    const canvas::CanvasState &canvas = m_services.canvas.state();
    m_zoom->setText(zoomLabel(canvas.zoom));
    static_cast<ui::Segmented *>(m_segments)->setSelected(QVariant::fromValue(int(canvas.device)));
}

QString TopBar::deviceChipText() const
{
    const core::RunUiState &run = m_services.run.state();
    if (run.loadingDevices) {
        return QStringLiteral("…");
    }
    return run.device ? run.device->name : QStringLiteral("Dispositivo");
}

QString TopBar::runButtonText() const
{
    return m_services.run.state().state != core::RunState::Idle ? QStringLiteral("Reiniciar")
                                                                : QStringLiteral("Executar");
}

void TopBar::layoutRight(int width)
{
    // The narrow form hides the save label and the shortcuts button and caps chips at 120 instead
    // of 180; the run label needs labelledRunWidth or more.
    m_narrow = width < narrowWidth;
    m_runLabel = width >= labelledRunWidth;
    m_chipMax = m_narrow ? 120 : 180;
    const int saveWidth =
        m_narrow ? 18 : 18 + QFontMetrics(ui::uiFont(12)).horizontalAdvance(m_saveText->text()) + 8;
    m_save->setNaturalWidth(saveWidth);
    const QString chip = deviceChipText();
    m_deviceChip->setNaturalWidth(chipWidth(chip, true, m_chipMax));
    // The paint is rebuilt because it captures m_chipMax, which has just changed with the width.
    m_deviceChip->setPaint(chipPaint([this] { return deviceChipText(); }, true, m_chipMax));
    if (m_runLabel) {
        const int text =
            QFontMetrics(ui::uiFont(12.5, QFont::Medium)).horizontalAdvance(runButtonText());
        // 34 px for the icon and its left margin, the text, then 14 px of right padding.
        m_runButton->setNaturalWidth(34 + text + 14);
    } else {
        m_runButton->setNaturalWidth(34);
    }
    m_shortcuts->setVisible(!m_narrow);
    m_save->update();
    m_runButton->update();
    m_row->relayout();
}

QMenu *TopBar::makePageMenu()
{
    auto *menu = new QMenu(this);
    menu->setMinimumWidth(220);
    menu->setMaximumHeight(520);
    const core::EditorState &state = m_services.editor.state();
    for (const core::WidgetClassInfo *page : state.pages()) {
        const bool current = state.currentClass == page->name;
        QPixmap dot(12, 12);
        dot.fill(Qt::transparent);
        {
            QPainter p(&dot);
            p.setRenderHint(QPainter::Antialiasing);
            const TeskColors &c = TeskColors::of(this);
            p.setPen(Qt::NoPen);
            p.setBrush(current ? c.accent : c.dot);
            p.drawEllipse(QRectF(3, 3, 6, 6));
        }
        QAction *action =
            menu->addAction(QIcon(dot), core::widgetDisplayName(page->name, page->path));
        const QString name = page->name;
        connect(action, &QAction::triggered, this, [this, name] {
            run("open page", [this, name] { m_services.editor.view().openClass(name); });
        });
    }
    return menu;
}

QMenu *TopBar::makeDeviceMenu()
{
    auto *menu = new QMenu(this);
    const core::RunUiState &runState = m_services.run.state();
    // With no devices known, the menu shows a disabled "…" and starts a refresh; it does not
    // update itself, so the devices appear when the menu is opened again.
    if (runState.devices.isEmpty()) {
        menu->addAction(QStringLiteral("…"))->setEnabled(false);
        runTask(m_services.run.refreshDevices(), "devices");
        return menu;
    }
    for (const core::FlutterDevice &device : runState.devices) {
        QString text = device.name + QStringLiteral("  (") + device.id + QStringLiteral(")");
        const std::optional<QString> platform = core::platformOfDevice(device.targetPlatform);
        // A device whose platform cannot be determined is always allowed; otherwise the project
        // must have that platform.
        const bool allowed = !platform || m_services.editor.config().hasPlatform(*platform);
        if (!allowed) {
            text += noPlatformSuffix;
        }
        QAction *action = menu->addAction(text);
        action->setEnabled(allowed);
        if (!allowed) {
            action->setToolTip(noPlatformTip);
        }
        connect(action, &QAction::triggered, this, [this, device] {
            run("device", [this, device] { m_services.run.chooseDevice(device); });
        });
    }
    return menu;
}

QMenu *TopBar::makeBuildMenu()
{
    auto *menu = new QMenu(this);
    const QStringList platforms = m_services.editor.config().appConfig.state().platforms;
    // The value passed to buildTarget, then the menu text; a target without a known platform is
    // always enabled.
    const std::pair<QString, QString> targets[] = {
        {QStringLiteral("apk"), QStringLiteral("APK (release)")},
        {QStringLiteral("appbundle"), QStringLiteral("App Bundle (release)")},
        {QStringLiteral("windows"), QStringLiteral("Windows (release)")},
        {QStringLiteral("web"), QStringLiteral("Web (release)")},
    };
    for (const auto &[value, label] : targets) {
        const std::optional<QString> platform = core::platformOfBuild(value);
        const bool enabled = !platform || platforms.contains(*platform);
        QAction *action = menu->addAction(enabled ? label : label + noPlatformSuffix);
        action->setEnabled(enabled);
        if (!enabled) {
            action->setToolTip(noPlatformTip);
        }
        connect(action, &QAction::triggered, this,
                [this, value] { runTask(m_services.run.buildTarget(value), "build"); });
    }
    menu->addSeparator();
    // Menu text, the label passed to runCommand, and the command's arguments.
    const std::tuple<QString, QString, QStringList> commands[] = {
        {QStringLiteral("flutter pub get"),
         QStringLiteral("pub get"),
         {QStringLiteral("pub"), QStringLiteral("get")}},
        {QStringLiteral("flutter clean"), QStringLiteral("clean"), {QStringLiteral("clean")}},
        {QStringLiteral("flutter analyze"), QStringLiteral("analyze"), {QStringLiteral("analyze")}},
    };
    for (const auto &[text, label, args] : commands) {
        QAction *action = menu->addAction(text);
        connect(action, &QAction::triggered, this, [this, label, args] {
            runTask(m_services.run.runCommand(label, args), "command");
        });
    }
    return menu;
}

QCoro::Task<void> TopBar::backToProjects()
{
    QPointer<TopBar> self(this);
    EditorPageServices services = m_services;
    // A key typed just before leaving is an unsaved edit too.
    services.editor.flushHeldWrites();
    if (services.editor.state().isDirty()) {
        std::optional<bool> answer;
        if (services.confirmUnsaved) {
            answer = co_await services.confirmUnsaved(this);
        }
        // No answer cancels leaving, which is also the case when no confirm function is set; true
        // saves first, false discards the edits.
        if (!answer) {
            co_return;
        }
        // A save that fails leaves the user in the project with the edits still dirty: the
        // save has said why, and closing now would lose them.
        if (*answer && !co_await services.editor.save()) {
            co_return;
        }
    }
    // The running app is stopped before the project is closed.
    co_await services.run.stop();
    co_await services.editor.closeProject();
    (void)self;
}

QCoro::Task<void> TopBar::promptCustomSize()
{
    QPointer<TopBar> self(this);
    const toolkit::Size size = m_services.canvas.state().customSize;
    // The current custom size as "WxH", truncating the stored doubles to integers.
    const QString initial = QStringLiteral("%1x%2")
                                .arg(static_cast<qlonglong>(size.width))
                                .arg(static_cast<qlonglong>(size.height));
    const std::optional<QString> text = co_await ui::showTextInput(
        this, QStringLiteral("Personalizado"), initial, QStringLiteral("600x800"));
    // The dialog suspends the coroutine and the bar may be destroyed meanwhile, so nothing touches
    // the members without this check.
    if (!self) {
        co_return;
    }
    // A cancelled prompt or unreadable text leaves the size alone; refreshCanvas still runs so the
    // segments show the canvas's actual device again.
    if (const std::optional<toolkit::Size> parsed = parseCustomSize(text.value_or(QString()))) {
        m_services.canvas.setCustomSize(*parsed);
    }
    refreshCanvas();
}

} // namespace pavlune::editor_page
