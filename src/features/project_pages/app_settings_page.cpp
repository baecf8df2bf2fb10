/*
 * Builds the frame of the app settings page and the helpers its sections share. The constructor
 * asks the editor controller to re-read the app configuration, follows that state with load as the
 * callback, and loads once. load copies the configuration into the page's members and calls
 * rebuild, which discards the previous content, rebuilds the side navigation and the selected
 * section, and ends with refresh. Widgets registered through bind and action keep their enabled,
 * shown and text states as functions that refresh re-evaluates; beginRun and endRun switch m_busy
 * around an operation, and endRun re-reads the project.
 */
#include "features/project_pages/app_settings_page.h"

#include "core/editor/config_commands.h"
#include "core/editor/editor_controller.h"
#include "features/project_pages/page_layout.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/section.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace pavlune::project_pages {

using namespace Qt::StringLiterals;

std::optional<QColor> colorOf(const std::optional<QString> &text,
                              const core::OrderedMap<toolkit::Color> &projectColors)
{
    if (!text) {
        return std::nullopt;
    }
    const QString trimmed = text->trimmed();
    // The trimmed text is looked up first as a project colour key, so a project colour wins over a
    // literal.
    if (const toolkit::Color *project = projectColors.find(trimmed)) {
        return QColor::fromRgba(project->value());
    }
    static const QRegularExpression argb(u"0x([0-9a-fA-F]{8})"_s);
    // The ARGB form is searched anywhere in the untrimmed text and keeps its alpha, e.g.
    // "Color(0xFF112233)" gives 0xFF112233.
    if (const QRegularExpressionMatch match = argb.match(*text); match.hasMatch()) {
        return QColor::fromRgba(match.captured(1).toUInt(nullptr, 16));
    }
    static const QRegularExpression hash(u"^#([0-9a-fA-F]{6})$"_s);
    // The hash form must be the whole trimmed text with exactly six digits and gets full alpha:
    // "#112233" gives 0xFF112233, while "#11223344" matches neither form and gives none.
    if (const QRegularExpressionMatch match = hash.match(trimmed); match.hasMatch()) {
        return QColor::fromRgba(0xFF000000u | match.captured(1).toUInt(nullptr, 16));
    }
    return std::nullopt;
}

QString hexOf(const QColor &color)
{
    // rgb() carries alpha in its top byte, so it is masked off; rightJustified keeps leading
    // zeros, e.g. red 0, green 0, blue 15 gives "#00000F".
    return u"#"_s + QString::number(color.rgb() & 0xFFFFFFu, 16).rightJustified(6, u'0').toUpper();
}

std::optional<QString> firstExisting(const QString &root, const QStringList &paths)
{
    // Paths are tried in the given order; the first regular file wins and is returned as root,
    // '/', path. Directories do not count.
    for (const QString &path : paths) {
        const QString absolute = root + u'/' + path;
        if (QFileInfo(absolute).isFile()) {
            return absolute;
        }
    }
    return std::nullopt;
}

Field::Field(const QString &label, const QString &text,
             std::function<void(const QString &)> onChanged, const QString &help, bool mono,
             bool enabled)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(fieldLabel(label));
    m_edit = new QLineEdit(text);
    m_edit->setEnabled(enabled);
    // 13 px times 0.75 gives 9.75 pt.
    m_edit->setStyleSheet(u"QLineEdit { padding: 6px 9px; font-size: %1pt; %2 }"_s.arg(
        QString::number(13 * 0.75),
        mono ? u"font-family: \"Cascadia Mono\", \"Consolas\", monospace;"_s : QString()));
    // textChanged fires for setText as well as typing, so programmatic changes reach onChanged
    // too; the edit is the connection's context, so the connection ends with it.
    QObject::connect(m_edit, &QLineEdit::textChanged, m_edit,
                     [onChanged](const QString &value) { onChanged(value); });
    column->addWidget(m_edit);
    if (!help.isEmpty()) {
        auto *line = new Text(help, 11, role(&ui::TeskColors::textMuted));
        line->setWordWrap(true);
        column->addWidget(line);
    }
}

TwoFields::TwoFields(QWidget *first, QWidget *second, QWidget *parent)
    : QWidget(parent), m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(first, 1, Qt::AlignTop);
    m_layout->addWidget(second, 1, Qt::AlignTop);
    // Starts side by side; the first resizeEvent applies the real width.
    arrange(QWIDGETSIZE_MAX);
}

bool TwoFields::sideBySide() const
{
    return m_layout->direction() == QBoxLayout::LeftToRight;
}

void TwoFields::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(width());
}

void TwoFields::arrange(int width)
{
    // For example 520 px or more gives left to right with 16 px spacing; 519 px gives a stack with
    // 12 px.
    const bool wide = width >= sideBySideWidth;
    m_layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_layout->setSpacing(wide ? 16 : 12);
}

namespace {

/// One entry of the side navigation: icon, label, and the selected colour behind them.
class NavItem : public QWidget
{
public:
    NavItem(const QString &iconName, const QString &label, bool selected,
            std::function<void()> onTap)
        : m_icon(ui::materialOrBlank(iconName)), m_label(label), m_selected(selected),
          m_onTap(std::move(onTap))
    {
        setFixedHeight(36);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(label);
    }

    const QString &label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ui::TeskColors &colors = ui::TeskColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // underMouse is read while painting, which is why enterEvent and leaveEvent only schedule
        // a repaint.
        if (m_selected || underMouse()) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 7, 7);
            painter.fillPath(path, m_selected ? colors.selected : colors.hover);
        }
        // The 16-px icon is centred vertically at x 12; the label starts at x 38, to its right.
        ui::paintIcon(painter, m_icon, QRectF(12, (height() - 16) / 2.0, 16, 16),
                      m_selected ? colors.textStrong : colors.textMuted);
        painter.setPen(m_selected ? colors.textStrong : colors.textSecondary);
        painter.setFont(ui::uiFont(13));
        painter.drawText(QRect(38, 0, width() - 40, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         m_label);
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The tap fires only on a left-button release inside the item, so pressing and dragging
        // off cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_onTap();
        }
    }

private:
    toolkit::IconData m_icon;
    QString m_label;
    bool m_selected;
    std::function<void()> m_onTap;
};

struct SectionEntry
{
    AppSettingsPage::Section section;
    const char *icon;
    QString label;
};

// The vector's order is the order of the navigation entries; it is built once.
const std::vector<SectionEntry> &sectionEntries()
{
    static const std::vector<SectionEntry> entries{
        {AppSettingsPage::Section::details, "tune", u"Detalhes do app"_s},
        {AppSettingsPage::Section::platforms, "devices_outlined", u"Plataformas"_s},
        {AppSettingsPage::Section::icons, "apps_outlined", u"Ícones"_s},
        {AppSettingsPage::Section::splash, "now_wallpaper_outlined", u"Tela de carregamento"_s},
    };
    return entries;
}

} // namespace

AppSettingsPage::AppSettingsPage(PageServices services, QWidget *parent)
    : Surface(&ui::TeskColors::background, parent), m_services(services)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_nav = new Surface(&ui::TeskColors::surface);
    m_nav->setFixedWidth(230);
    row->addWidget(m_nav);
    auto *line = new Surface(&ui::TeskColors::divider);
    line->setFixedWidth(1);
    row->addWidget(line);

    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    m_busyBar = busyBar(m_body);
    // The busy bar stays hidden until refresh sees m_busy set.
    m_busyBar->hide();
    m_bodyLayout->addWidget(m_busyBar);
    row->addWidget(m_body, 1);

    // Opening the page reads the files again: other programs may have changed them.
    m_services.editor.config().refreshAppConfig();
    // m_reload, whose callback is load, follows the controller's app config state; load is also
    // called directly so the page is filled from the state present now.
    m_reload.follow(m_services.editor.config().appConfig,
                    [](const core::AppConfigDataState &data) { return data; });
    load();
}

AppSettingsPage::~AppSettingsPage() = default;

void AppSettingsPage::showSection(Section section)
{
    m_section = section;
    rebuild();
}

void AppSettingsPage::say(const QString &text)
{
    snack(this, m_services, text);
}

void AppSettingsPage::load()
{
    const core::AppConfigDataState &data = m_services.editor.config().appConfig.state();
    // A read error drops the config, so rebuild hides the navigation and shows the error box.
    if (data.error) {
        m_readError = *data.error;
        m_config.reset();
        rebuild();
        return;
    }
    // With neither an error nor a config nothing changes: the previous config and typed fields
    // stay.
    if (!data.config) {
        return;
    }
    m_readError.clear();
    m_config = data.config;
    m_ffSplash = data.ffSplash;
    m_nativeSplash = data.nativeSplash;
    ++m_loadCount;
    // Every successful load replaces the typed fields with the values on disk, so unsaved edits
    // are lost; a missing package id or display name becomes empty text.
    m_fields = DetailsFields{m_config->name,
                             m_config->description,
                             m_config->packageId.value_or(QString()),
                             m_config->displayName.value_or(QString()),
                             m_config->versionName,
                             m_config->buildNumber};
    // Empty unless the loading-screen settings carry a duration.
    m_duration =
        m_ffSplash && m_ffSplash->durationMs ? QString::number(*m_ffSplash->durationMs) : QString();
    rebuild();
}

void AppSettingsPage::rebuild()
{
    // Bindings go first: they point into the content about to be deleted.
    m_bound.clear();
    if (m_content != nullptr) {
        // deleteLater defers the deletion, so the widget is hidden now to keep it off screen until
        // then.
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    // The navigation.
    if (QLayout *old = m_nav->layout()) {
        // A widget takes only one layout, so the old one and its items are removed before a new
        // QVBoxLayout is installed on m_nav.
        clearLayout(old);
        delete old;
    }
    // Without a config and without an error, the navigation is hidden and the body stays empty.
    if (!m_config) {
        m_nav->hide();
        if (!m_readError.isEmpty()) {
            auto *message = new QWidget;
            auto *column = new QVBoxLayout(message);
            column->setContentsMargins(32, 32, 32, 32);
            auto *box = new Box(role(&ui::TeskColors::surface), 10);
            box->column()->setSpacing(8);
            box->column()->addWidget(new Text(u"O pubspec.yaml do projeto não pôde ser lido."_s, 14,
                                              role(&ui::TeskColors::textStrong), 600));
            auto *detail =
                new Text(m_readError, 12, role(&ui::TeskColors::textSecondary), 400, true);
            detail->setWordWrap(true);
            detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
            box->column()->addWidget(detail);
            column->addWidget(box, 0, Qt::AlignTop);
            column->addStretch(1);
            m_content = message;
            m_bodyLayout->addWidget(m_content, 1);
        }
        return;
    }
    m_nav->show();
    auto *nav = new QVBoxLayout(m_nav);
    nav->setContentsMargins(12, 18, 12, 12);
    nav->setSpacing(2);
    auto *title = new Text(u"Configurações do app"_s, 15, role(&ui::TeskColors::textStrong), 600);
    title->setContentsMargins(8, 0, 0, 10);
    nav->addWidget(title);
    for (const SectionEntry &entry : sectionEntries()) {
        const Section section = entry.section;
        // Each item captures its own section; a tap calls showSection, which rebuilds the whole
        // page, this navigation included.
        nav->addWidget(new NavItem(QString::fromLatin1(entry.icon), entry.label,
                                   section == m_section,
                                   [this, section] { showSection(section); }));
    }
    nav->addStretch(1);

    QWidget *page = nullptr;
    switch (m_section) {
    case Section::details:
        page = buildDetails();
        break;
    case Section::platforms:
        page = buildPlatforms();
        break;
    case Section::icons:
        page = buildIcons();
        break;
    case Section::splash:
        page = buildSplash();
        break;
    }
    auto *holder = new QWidget;
    auto *margin = new QVBoxLayout(holder);
    margin->setContentsMargins(28, 24, 28, 28);
    margin->addWidget(page);
    // The width cap 820 + 56 adds the holder's two 28-px side margins to 820.
    m_content = scrollPage(holder, 820 + 56, false);
    m_bodyLayout->addWidget(m_content, 1);
    revealChildren(m_content);
    // Applies the busy state and every binding registered while the section was built.
    refresh();
}

void AppSettingsPage::bind(QWidget *widget, std::function<bool()> enabled,
                           std::function<bool()> shown, std::function<QString()> text)
{
    m_bound.push_back(Bound{widget, std::move(enabled), std::move(shown), std::move(text)});
}

QPushButton *AppSettingsPage::action(QPushButton *button, std::function<bool()> enabled)
{
    // A missing enabled function means enabled whenever not busy.
    bind(button, [this, enabled] { return !m_busy && (!enabled || enabled()); });
    return button;
}

void AppSettingsPage::refresh()
{
    m_busyBar->setVisible(m_busy);
    for (const Bound &bound : m_bound) {
        // Widgets destroyed since binding are skipped through their QPointer.
        if (!bound.widget) {
            continue;
        }
        if (bound.enabled) {
            bound.widget->setEnabled(bound.enabled());
        }
        if (bound.shown) {
            bound.widget->setVisible(bound.shown());
        }
        if (bound.text) {
            // Texts apply only to QLabel widgets; for any other widget the text function is
            // ignored.
            if (auto *label = qobject_cast<QLabel *>(bound.widget.data())) {
                label->setText(bound.text());
            }
        }
    }
}

void AppSettingsPage::beginRun()
{
    // refresh then disables every action button and shows the busy bar.
    m_busy = true;
    refresh();
}

void AppSettingsPage::endRun()
{
    m_busy = false;
    refresh();
    // A command that failed half-way may have changed files all the same.
    m_services.editor.config().refreshAppConfig();
    // load resets the typed fields from what was just read, so the section shows the project as
    // written.
    load();
}

void AppSettingsPage::failed(const char *where)
{
    reportCaught(this, m_services, where);
}

QCoro::Task<std::optional<QString>> AppSettingsPage::pickImage(QString title)
{
    const QStringList files = co_await openFiles(m_services, this, std::move(title), true, false);
    // A cancelled dialog or an empty first path gives none; only the first file is used.
    if (files.isEmpty() || files.front().isEmpty()) {
        co_return std::nullopt;
    }
    co_return files.front();
}

} // namespace pavlune::project_pages
