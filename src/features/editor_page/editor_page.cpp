/*
 * Builds the editor page, with a top bar, a column of banners, and a rail of view buttons beside a
 * main area that is swapped whenever the editor's view changes. The build view lays out a tabbed
 * left panel, the canvas, an optional code view and the inspector, separated by resize handles.
 * Panel widths are clamped to a PanelRange, applied as fixed widths and written back to settings
 * when a drag ends. Subscriptions made with select rebuild the main area on view or showCode
 * changes and the banners on file conflicts, and an SDK lookup toggles a missing-SDK banner. Key
 * commands from EditorKeyMap end in runCommand, which wraps each action in guard or guardTask so
 * failures appear as a snack bar and a console error.
 */
#include "features/editor_page/editor_page.h"

#include "base/fault_report.h"
#include "base/select.h"
#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/editor/flow_commands.h"
#include "core/editor/page_commands.h"
#include "core/editor/run_controller.h"
#include "core/editor/view_commands.h"
#include "core/editor/widget_commands.h"
#include "features/canvas/canvas_state.h"
#include "features/canvas/canvas_view.h"
#include "features/code/code_view.h"
#include "features/code/code_workspace.h"
#include "features/editor_page/editor_key_map.h"
#include "features/editor_page/page_widgets.h"
#include "features/editor_page/pages_panel.h"
#include "features/editor_page/top_bar.h"
#include "features/flows/action_panels.h"
#include "features/flows/animations_panel.h"
#include "features/flows/condition_editor.h"
#include "features/flows/inspector_sections.h"
#include "features/inspector/properties_panel.h"
#include "features/palette/palette_panel.h"
#include "features/tree/node_menu.h"
#include "features/tree/tree_panel.h"
#include "platform/detached_task.h"
#include "platform/qt_timer_source.h"
#include "ui/dialogs/editor_dialogs.h"
#include "ui/kit/home_focus.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/providers/sdk_provider.h"
#include "ui/providers/settings_controller.h"
#include "ui/widgets/resize_handle.h"
#include "ui/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace pavlune::editor_page {

namespace {

using ui::TeskColors;

// These names are both the tab strip labels and the values of leftTab and showLeftTab. Their order
// must match the order in which makeLeftPanel adds the stack pages: Pages 0, Tree 1, Add 2.
const QString tabPages = QStringLiteral("Páginas");
const QString tabTree = QStringLiteral("Árvore");
const QString tabAdd = QStringLiteral("Adicionar");

struct RailItem
{
    core::EditorView view;
    const char *icon;
};

// Rail buttons appear top to bottom in this order, and the settings button comes after the stretch
// at the bottom.
const RailItem railItems[] = {
    {core::EditorView::build, "grid_view"},
    {core::EditorView::appState, "data_object"},
    {core::EditorView::theme, "contrast"},
    {core::EditorView::assets, "image_outlined"},
    {core::EditorView::dependencies, "inventory_2_outlined"},
    {core::EditorView::supabase, "bolt"},
    {core::EditorView::versions, "history"},
    {core::EditorView::appSettings, "tune"},
    {core::EditorView::code, "code"},
};

/// A painted box on a colour role of the look.
class Surface final : public QWidget
{
public:
    // The role is a pointer to a TeskColors member, read through TeskColors::of(this) on every
    // paint, so the box follows the current look.
    explicit Surface(QColor TeskColors::*role, bool rightBorder = false)
        : m_role(role), m_rightBorder(rightBorder)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const TeskColors &c = TeskColors::of(this);
        p.fillRect(rect(), c.*m_role);
        if (m_rightBorder) {
            // This is a one-pixel divider along the right edge, which the rail uses to separate
            // itself from the main area.
            p.fillRect(QRect(width() - 1, 0, 1, height()), c.divider);
        }
    }

private:
    QColor TeskColors::*m_role;
    bool m_rightBorder;
};

/// A full-width information strip in the banner colour.
class Banner final : public QWidget
{
public:
    Banner(const QString &text, const QList<std::pair<QString, std::function<void()>>> &actions)
        : m_text(text)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 2, 12, 2);
        row->setSpacing(0);
        // The label starts at 12 + 23 = 35 px, while the info icon painted at x 12 with width 15
        // ends at 27, leaving an 8 px gap.
        row->addSpacing(15 + 8);
        auto *label = new Label(text, ui::uiFont(12), &TeskColors::text);
        label->setColor(QColor::fromRgba(EditorPage::bannerColor));
        // An Ignored horizontal policy lets a long message be cut rather than widen the whole
        // page.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(label, 1);
        for (const auto &[name, action] : actions) {
            // Each button is its medium-weight label width plus 20 px, so a label 80 px wide gives
            // a 100 px button.
            const int width =
                QFontMetrics(ui::uiFont(12, QFont::Medium)).horizontalAdvance(name) + 20;
            auto *button = new PaintedButton(
                QSize(width, 28),
                [name](QPainter &p, const QRect &r, const TeskColors &c, bool hover) {
                    if (hover) {
                        p.setPen(Qt::NoPen);
                        p.setBrush(c.hover);
                        p.drawRoundedRect(r, 6, 6);
                    }
                    p.setFont(ui::uiFont(12, QFont::Medium));
                    p.setPen(QColor::fromRgba(EditorPage::bannerColor));
                    p.drawText(r, Qt::AlignCenter, name);
                },
                action);
            // The object name is the button's label, so a button can be found by its text.
            button->setObjectName(name);
            row->addWidget(button);
            m_buttons << button;
        }
    }

    QString text() const { return m_text; }
    QList<QWidget *> buttons() const { return m_buttons; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QColor fill = QColor::fromRgba(EditorPage::bannerColor);
        // The strip is the banner colour at 12% opacity, while text and icon use it fully opaque.
        fill.setAlphaF(0.12);
        p.fillRect(rect(), fill);
        drawIcon(p, QStringLiteral("info_outline"), QRectF(12, 0, 15, height()), 15,
                 QColor::fromRgba(EditorPage::bannerColor));
    }

private:
    QString m_text;
    QList<QWidget *> m_buttons;
};

/// A stand-in for a screen that another part of the editor supplies, naming it.
QWidget *standIn(const QString &name)
{
    auto *box = new Surface(&TeskColors::background);
    auto *layout = new QVBoxLayout(box);
    auto *label = new Label(name, ui::uiFont(14, QFont::DemiBold), &TeskColors::textMuted);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    box->setObjectName(name);
    return box;
}

} // namespace

canvas::CanvasView *EditorPage::canvasView() const
{
    // m_canvasAlive tracks whether the canvas still exists. Once it does not, callers get null
    // instead of the stale m_canvas.
    return m_canvasAlive ? m_canvas : nullptr;
}

code::CodeView *EditorPage::codeView() const
{
    return m_codeAlive ? m_codeView : nullptr;
}

double PanelRange::fromStored(const std::optional<double> &stored) const
{
    // A missing or non-finite stored value falls back. Otherwise the value is clamped, so with min
    // 200 and max 400 a stored 900 becomes 400.
    if (!stored || !std::isfinite(*stored)) {
        return fallback;
    }
    return std::clamp(*stored, min, max);
}

EditorPage::EditorPage(EditorPageServices services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services))
{
    // Looks up a panel width in the settings' panelSizes map by the range's key.
    const auto stored = [this](const PanelRange &range) -> std::optional<double> {
        const auto &sizes = m_services.settings.state().panelSizes;
        const auto it = sizes.find(QString::fromLatin1(range.key));
        return it == sizes.end() ? std::nullopt : std::optional<double>(*it);
    };
    m_left = leftRange.fromStored(stored(leftRange));
    m_right = rightRange.fromStored(stored(rightRange));

    // Clicking an empty part of the page moves focus out of any text field, so every shortcut
    // applies again.
    setFocusPolicy(Qt::ClickFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_topBar = new TopBar(m_services);
    column->addWidget(m_topBar);
    auto *bannerBox = new QWidget;
    m_banners = new QVBoxLayout(bannerBox);
    m_banners->setContentsMargins(0, 0, 0, 0);
    m_banners->setSpacing(0);
    column->addWidget(bannerBox);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_rail = new Surface(&TeskColors::background, true);
    m_rail->setFixedWidth(railWidth);
    auto *railColumn = new QVBoxLayout(m_rail);
    railColumn->setContentsMargins(0, 8, 0, 8);
    railColumn->setSpacing(0);
    for (const RailItem &item : railItems) {
        const core::EditorView view = item.view;
        railColumn->addWidget(new RailButton(
            QString::fromLatin1(item.icon), core::editorViewLabel(view),
            [this, view] { return m_services.editor.state().view == view; },
            [this, view] {
                guard("view", [this, view] { m_services.editor.view().setView(view); });
            }));
    }
    railColumn->addStretch(1);
    // The settings button never shows as active. It calls openSettings only when one was provided.
    railColumn->addWidget(new RailButton(
        QStringLiteral("settings_outlined"), QStringLiteral("Configurações"), [] { return false; },
        [this] {
            if (m_services.openSettings) {
                m_services.openSettings(this);
            }
        }));
    body->addWidget(m_rail);
    auto *mainBox = new QWidget;
    m_mainLayout = new QVBoxLayout(mainBox);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    body->addWidget(mainBox, 1);
    column->addLayout(body, 1);

    // The key map is a child of the page, so it and its application filter are removed with the
    // page.
    m_keyMap = new EditorKeyMap(this, [this](const QString &command) { runCommand(command); });

    // The main area rebuilds when either the view or showCode changes. Conflicts only affect the
    // banners.
    select(
        m_services.editor, this,
        [](const core::EditorState &s) { return std::tuple(s.view, s.showCode); },
        [this] { rebuildMain(); });
    select(
        m_services.editor, this, [](const core::EditorState &s) { return s.conflicts; },
        [this] { rebuildBanners(); });
    // watchSdk may already rebuild the banners, and the two calls after it build both areas once
    // at construction.
    watchSdk();
    rebuildBanners();
    rebuildMain();
}

EditorPage::~EditorPage() = default;

void EditorPage::watchSdk()
{
    // Without an SDK provider no lookup is made, so the SDK banner never appears.
    if (m_services.sdk == nullptr) {
        return;
    }
    const auto look = [this] {
        if (!m_services.sdk->isSettled()) {
            // While a lookup runs there is no banner.
            if (m_sdkMissing) {
                m_sdkMissing = false;
                rebuildBanners();
            }
            return;
        }
        // The lookup coroutine can finish after the page is gone, so it gets a guarded pointer and
        // checks it before touching the page.
        QPointer<EditorPage> self(this);
        platform::runDetached(
            [](QPointer<EditorPage> page, ui::SdkProvider *sdk) -> QCoro::Task<void> {
                const std::optional<core::FlutterSdk> found = co_await sdk->current();
                // The banners are rebuilt only when the missing state actually flips, not on every
                // lookup.
                if (page && page->m_sdkMissing != !found.has_value()) {
                    page->m_sdkMissing = !found.has_value();
                    page->rebuildBanners();
                }
            }(self, m_services.sdk),
            "sdk lookup", [](const QString &) {});
    };
    // Looks again whenever the provider settles and whenever the SDK path setting changes. The
    // second case is queued to the event loop instead of running inside the settings update.
    connect(m_services.sdk, &ui::SdkProvider::settled, this, look);
    select(
        m_services.settings, this, [](const core::Settings &s) { return s.flutterSdkPath; },
        [this, look] { QTimer::singleShot(0, this, look); });
    look();
}

platform::TimerSource &EditorPage::timers()
{
    // An injected timer source takes precedence. Otherwise one QtTimerSource is created on first
    // use and kept for the life of the page.
    if (m_services.timers != nullptr) {
        return *m_services.timers;
    }
    if (!m_ownTimers) {
        m_ownTimers = std::make_unique<platform::QtTimerSource>();
    }
    return *m_ownTimers;
}

void EditorPage::guard(const char *where, const std::function<void()> &body)
{
    QPointer<EditorPage> self(this);
    // runGuarded passes a failure's text here. The reporter checks the page still exists before
    // showing a snack bar and logging to the console.
    runGuarded(where, body, [self](const QString &text) {
        if (self) {
            ui::SnackBar::show(self->window(), text, ui::SnackBar::defaultDuration,
                               self->m_services.timers);
            self->m_services.console.error(text);
        }
    });
}

void EditorPage::guardTask(QCoro::Task<void> task, const char *where)
{
    QPointer<EditorPage> self(this);
    platform::runDetached(std::move(task), where, [self](const QString &text) {
        if (self) {
            ui::SnackBar::show(self->window(), text, ui::SnackBar::defaultDuration,
                               self->m_services.timers);
            self->m_services.console.error(text);
        }
    });
}

// Dispatches by command name, and unknown names do nothing. Synchronous actions go through guard,
// while coroutines such as save, paste, the dialogs and run/stop go through guardTask.
void EditorPage::runCommand(const QString &command)
{
    core::EditorController &editor = m_services.editor;
    core::RunController &run = m_services.run;
    if (command == u"save") {
        guardTask(
            [](core::EditorController &e) -> QCoro::Task<void> {
                co_await e.save();
            }(editor),
            "save");
    } else if (command == u"undo") {
        guard("undo", [&] { editor.undo(); });
    } else if (command == u"redo") {
        guard("redo", [&] { editor.redo(); });
    } else if (command == u"delete") {
        guard("delete", [&] { editor.widgets().removeSelected(); });
    } else if (command == u"duplicate") {
        guard("duplicate", [&] { editor.widgets().duplicateSelected(); });
    } else if (command == u"copy") {
        guard("copy", [&] { editor.widgets().copySelected(); });
    } else if (command == u"cut") {
        guard("cut", [&] { editor.widgets().copySelected(true); });
    } else if (command == u"paste") {
        guardTask(editor.widgets().paste(), "paste");
    } else if (command == u"up") {
        guard("move up", [&] { editor.widgets().moveSibling(-1); });
    } else if (command == u"down") {
        guard("move down", [&] { editor.widgets().moveSibling(1); });
    } else if (command == u"escape") {
        guard("select parent", [&] { editor.widgets().selectParent(); });
    } else if (command == u"inline") {
        guard("inline edit", [this] {
            auto &request = m_services.canvas.inlineEditRequest;
            // Incrementing the request counter gives every F2 press a distinct value, so watchers
            // see each request even when nothing else changed.
            request.set(request.value() + 1);
        });
    } else if (command == u"wrap") {
        guardTask(ui::showWrapDialog(this, editor), "wrap");
    } else if (command == u"quickInsert") {
        guardTask(ui::showQuickInsert(this, editor), "quick insert");
    } else if (command == u"quickFind") {
        guardTask(ui::showQuickFind(this, editor), "quick find");
    } else if (command == u"run") {
        guardTask(run.run(), "run");
    } else if (command == u"stop") {
        guardTask(run.stop(), "stop");
    } else if (command == u"reload") {
        guard("hot reload", [&] { run.hotReload(); });
    } else if (command == u"restart") {
        guard("hot restart", [&] { run.hotRestart(); });
    } else if (command == u"fit") {
        guard("fit", [this] { m_services.canvas.fit(); });
    } else if (command == u"help") {
        guardTask(ui::showShortcutsList(this), "shortcuts");
    }
}

double EditorPage::codeWidth()
{
    // The code width is read from settings only on first use and cached in m_code from then on.
    if (!m_code) {
        const auto &sizes = m_services.settings.state().panelSizes;
        const auto it = sizes.find(QString::fromLatin1(codeRange.key));
        m_code =
            codeRange.fromStored(it == sizes.end() ? std::nullopt : std::optional<double>(*it));
    }
    return *m_code;
}

void EditorPage::dragLeft(double dx)
{
    // Dragging the left handle right widens the left panel, so 240 with dx +20 becomes 260, within
    // the range.
    m_left = std::clamp(m_left + dx, leftRange.min, leftRange.max);
    applyWidths();
}

void EditorPage::dragCode(double dx)
{
    // The code view and inspector sit to the right of their handles, so a rightward drag shrinks
    // them. For example, 300 with dx +20 becomes 280.
    m_code = std::clamp(codeWidth() - dx, codeRange.min, codeRange.max);
    applyWidths();
}

void EditorPage::dragRight(double dx)
{
    m_right = std::clamp(m_right - dx, rightRange.min, rightRange.max);
    applyWidths();
}

void EditorPage::saveSizes()
{
    const double left = m_left;
    const double right = m_right;
    const double code = codeWidth();
    // Runs when a drag ends. The three widths are copied by value, so the update does not depend
    // on the page.
    m_services.settings.update([=](const core::Settings &settings) {
        core::Settings next = settings;
        next.panelSizes.insert(QString::fromLatin1(leftRange.key), left);
        next.panelSizes.insert(QString::fromLatin1(rightRange.key), right);
        next.panelSizes.insert(QString::fromLatin1(codeRange.key), code);
        return next;
    });
}

void EditorPage::applyWidths()
{
    // Only panels that currently exist are resized, and widths are rounded, so 240.6 becomes 241
    // px.
    if (m_leftPanel) {
        m_leftPanel->setFixedWidth(static_cast<int>(std::lround(m_left)));
    }
    if (m_inspector) {
        m_inspector->setFixedWidth(static_cast<int>(std::lround(m_right)));
    }
    if (m_codeAlive) {
        m_codeView->setFixedWidth(static_cast<int>(std::lround(codeWidth())));
    }
}

QStringList EditorPage::bannerTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_banners->count(); ++i) {
        // Layout items that are not Banners are skipped.
        if (auto *banner = dynamic_cast<Banner *>(m_banners->itemAt(i)->widget())) {
            texts << banner->text();
        }
    }
    return texts;
}

QList<QWidget *> EditorPage::bannerButtons(int index) const
{
    if (index < 0 || index >= m_banners->count()) {
        return {};
    }
    if (auto *banner = dynamic_cast<Banner *>(m_banners->itemAt(index)->widget())) {
        return banner->buttons();
    }
    return {};
}

void EditorPage::rebuildBanners()
{
    // takeAt(0) is repeated until the layout is empty, deleting each banner widget and its layout
    // item.
    while (QLayoutItem *item = m_banners->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_sdkMissing) {
        m_banners->addWidget(new Banner(
            QStringLiteral("Flutter SDK não encontrado. Indique o caminho nas configurações para "
                           "rodar e compilar."),
            {{QStringLiteral("Configurações"), [this] {
                  if (m_services.openSettings) {
                      m_services.openSettings(this);
                  }
              }}}));
    }
    for (const core::FileConflictPtr &conflict : m_services.editor.state().conflicts) {
        // Keeps only the file name, converting backslashes first, so "C:\app\lib\main.dart" shows
        // as main.dart.
        const QString name = QString(conflict->path)
                                 .replace(QLatin1Char('\\'), QLatin1Char('/'))
                                 .section(QLatin1Char('/'), -1);
        // Each button lambda captures its own copy of the conflict to pass to resolveConflict.
        const core::FileConflictPtr kept = conflict;
        m_banners->addWidget(new Banner(name + QStringLiteral(" foi alterado fora do Pavlune."),
                                        {{QStringLiteral("Recarregar do disco"),
                                          [this, kept] {
                                              // Passes true from the reload button and false from
                                              // the keep-edits button.
                                              guard("reload conflict", [this, kept] {
                                                  m_services.editor.resolveConflict(kept, true);
                                              });
                                          }},
                                         {QStringLiteral("Manter minhas edições"), [this, kept] {
                                              guard("keep conflict", [this, kept] {
                                                  m_services.editor.resolveConflict(kept, false);
                                              });
                                          }}}));
    }
}

void EditorPage::rebuildMain()
{
    const core::EditorState &state = m_services.editor.state();
    // Rail highlights are refreshed on every change, even when the main area is kept.
    for (RailButton *item : m_rail->findChildren<RailButton *>()) {
        item->refresh();
    }
    if (m_main && m_services.editor.reopening()) {
        // The project is being read again: what the main area shows comes back with it.
        return;
    }
    // If the view is unchanged, only showCode can have changed, which matters only in the build
    // view.
    if (m_mainView == state.view && m_main) {
        if (state.view == core::EditorView::build) {
            rebuildBuildView();
        }
        return;
    }
    // Deleting the old main area also deletes its canvas, panels and code view. That is why the
    // alive checks and null guards exist elsewhere.
    delete m_main;
    m_mainView = state.view;
    if (state.view == core::EditorView::build) {
        m_main = makeBuildView();
    } else if (state.view == core::EditorView::code) {
        m_main = new code::CodeWorkspace(m_services.editor);
    } else {
        m_main = makeProjectPage(state.view);
    }
    m_mainLayout->addWidget(m_main);
}

QWidget *EditorPage::makeProjectPage(core::EditorView view)
{
    if (m_services.makeProjectPage) {
        if (QWidget *page = m_services.makeProjectPage(view)) {
            return page;
        }
    }
    return standIn(core::editorViewLabel(view));
}

QWidget *EditorPage::makeBuildView()
{
    auto *view = new QWidget;
    auto *row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_leftPanel = makeLeftPanel();
    row->addWidget(m_leftPanel);
    row->addWidget(
        new ui::ResizeHandle([this](double dx) { dragLeft(dx); }, [this] { saveSizes(); }));
    auto *canvasBox = new QWidget;
    m_canvasColumn = new QHBoxLayout(canvasBox);
    m_canvasColumn->setContentsMargins(0, 0, 0, 0);
    m_canvasColumn->setSpacing(0);
    m_canvas = new canvas::CanvasView(m_services.editor, m_services.canvas);
    // Records the canvas in m_canvasAlive, which canvasView and the node menu check before using
    // m_canvas.
    m_canvasAlive = m_canvas;
    m_canvas->setEditorFocus(this);
    m_canvas->setNodeMenu([this](QPoint global) {
        // The menu may be requested after the build view is rebuilt, so it opens only while the
        // canvas still exists.
        if (m_canvasAlive) {
            tree::showNodeMenu(m_canvas, m_services.editor, global);
        }
    });
    m_canvasColumn->addWidget(m_canvas, 1);
    row->addWidget(canvasBox, 1);
    row->addWidget(
        new ui::ResizeHandle([this](double dx) { dragRight(dx); }, [this] { saveSizes(); }));
    // An injected inspector factory wins. Flow sections are added only when the inspector is a
    // PropertiesPanel, whether injected or the default.
    QWidget *inspector = m_services.makeInspector ? m_services.makeInspector() : nullptr;
    if (inspector == nullptr) {
        inspector = new inspector::PropertiesPanel(m_services.editor, timers());
    }
    if (auto *panel = dynamic_cast<inspector::PropertiesPanel *>(inspector)) {
        installFlowSections(*panel);
    }
    m_inspector = inspector;
    row->addWidget(m_inspector);
    // Adds the code view right away if showCode is already on, then sizes all panels.
    rebuildBuildView();
    applyWidths();
    return view;
}

void EditorPage::installFlowSections(inspector::PropertiesPanel &panel)
{
    flows::installInspectorSections(panel);
}

void EditorPage::rebuildBuildView()
{
    // Nothing is done until makeBuildView has created the canvas column.
    if (!m_canvasColumn) {
        return;
    }
    const bool show = m_services.editor.state().showCode;
    if (show && !m_codeAlive) {
        // The handle and code view are added after the canvas, so they sit to its right.
        m_codeHandle =
            new ui::ResizeHandle([this](double dx) { dragCode(dx); }, [this] { saveSizes(); });
        m_codeView = new code::CodeView(m_services.editor);
        m_codeAlive = m_codeView;
        m_canvasColumn->addWidget(m_codeHandle);
        m_canvasColumn->addWidget(m_codeView);
        applyWidths();
    } else if (!show && m_codeAlive) {
        // Hiding the code view deletes both the handle and the view, and the next show creates
        // them anew.
        delete m_codeHandle;
        delete m_codeAlive;
    }
}

QWidget *EditorPage::makeLeftPanel()
{
    auto *panel = new Surface(&TeskColors::background);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget;
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(14, 14, 14, 10);
    headerColumn->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    titleRow->addWidget(new Label(QStringLiteral("Construir"),
                                  ui::uiFont(14, QFont::DemiBold, -0.14), &TeskColors::text),
                        1);
    auto *add = new PaintedButton(
        QSize(26, 26),
        [](QPainter &p, const QRect &r, const TeskColors &c, bool hover) {
            p.setPen(QPen(c.border, 1));
            p.setBrush(hover ? c.hover : Qt::transparent);
            p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
            drawIcon(p, QStringLiteral("add"), r, 15, c.textSecondary);
        },
        [this] { guardTask(newPage(), "new page"); });
    add->setToolTip(QStringLiteral("Nova página"));
    titleRow->addWidget(add);
    headerColumn->addLayout(titleRow);
    headerColumn->addSpacing(12);

    auto *stack = new QStackedWidget;
    stack->addWidget(new PagesPanel(m_services.editor));
    stack->addWidget(new tree::TreePanel(m_services.editor, this));
    stack->addWidget(new palette::PalettePanel(m_services.editor));
    // The tree tab is shown first, and the strip is given the same index 1 so both agree.
    stack->setCurrentIndex(1);
    auto *strip = new TabStrip({tabPages, tabTree, tabAdd}, 1,
                               [stack](int index) { stack->setCurrentIndex(index); });
    strip->setObjectName(QStringLiteral("leftTabs"));
    m_leftTabs = stack;
    headerColumn->addWidget(strip);
    column->addWidget(header);
    column->addWidget(stack, 1);
    return panel;
}

QString EditorPage::leftTab() const
{
    auto *stack = qobject_cast<QStackedWidget *>(m_leftTabs.data());
    if (stack == nullptr) {
        return {};
    }
    static const QStringList tabs = {tabPages, tabTree, tabAdd};
    // An out-of-range index gives an empty string, and so does a missing stack.
    return tabs.value(stack->currentIndex());
}

void EditorPage::showLeftTab(const QString &tab)
{
    auto *stack = qobject_cast<QStackedWidget *>(m_leftTabs.data());
    // Unknown tab names are ignored. The change goes through the strip's setCurrent rather than
    // the stack directly.
    const qsizetype index = QStringList{tabPages, tabTree, tabAdd}.indexOf(tab);
    if (stack != nullptr && index >= 0) {
        if (auto *strip = m_leftPanel->findChild<TabStrip *>(QStringLiteral("leftTabs"))) {
            strip->setCurrent(static_cast<int>(index));
        }
    }
}

QCoro::Task<void> EditorPage::newPage()
{
    QPointer<EditorPage> self(this);
    const std::optional<QString> name = co_await ui::showTextInput(
        this, QStringLiteral("Nova página"), QString(),
        QStringLiteral("Ex.: Perfil (gera ProfilePage)"), QStringLiteral("Criar"));
    // The dialog can outlive the page. Cancelling or entering only whitespace creates nothing.
    if (!self || !name || name->trimmed().isEmpty()) {
        co_return;
    }
    m_services.editor.pages().createPage(*name);
}

void EditorPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Home focus, initial page focus and the device refresh happen only on the first show.
    if (m_shownOnce) {
        return;
    }
    m_shownOnce = true;
    ui::setHomeFocus(window(), this);
    setFocus(Qt::OtherFocusReason);
    // Once the page is on screen the device list fills in.
    QPointer<EditorPage> self(this);
    // The device refresh is queued to the event loop so it runs after the page is on screen.
    QTimer::singleShot(0, this, [self] {
        if (self) {
            self->guardTask(self->m_services.run.refreshDevices(), "devices");
        }
    });
}

void EditorPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Fills the whole page with the look's background colour before the children paint.
    p.fillRect(rect(), TeskColors::of(this).background);
}

} // namespace pavlune::editor_page
