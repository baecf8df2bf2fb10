/*
 * Builds the start page: a title bar, a header with open and new-project buttons, a search row,
 * and sections that are torn down and rebuilt whenever the recent list, the projects root, the
 * scan cache or the search text changes. ProjectGrid places ProjectCards by hand from its width.
 * Each card calls back into the page through closures that start coroutines with run(), which
 * turns their failures into snack bars. Every opening goes through open(), which checks the folder
 * before the editor controller gets it. The coroutines that wait on a dialog check that the page
 * still exists before they use it again.
 */
#include "features/start/home_page.h"

#include "base/select.h"
#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/project/project_scanner.h"
#include "features/start/folder_picker.h"
#include "features/start/new_project_dialog.h"
#include "features/start/settings_dialog.h"
#include "features/start/start_widgets.h"
#include "platform/detached_task.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_theme.h"
#include "ui/providers/settings_controller.h"
#include "ui/widgets/brand.h"
#include "ui/widgets/search_field.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/title_bar.h"
#include "ui/widgets/tool_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace pavlune::start {

using namespace Qt::StringLiterals;

// Shown when checkProjectFolder refuses a folder without giving a problem text of its own.
const QString kNotAProject =
    u"Esta pasta não contém um projeto Flutter (pubspec.yaml com flutter: sdk: flutter)."_s;
using ui::TeskColors;
using ui::TextLine;

namespace {

/// Long enough to read a sentence that names a file and a reason.
constexpr std::chrono::milliseconds longNotice{8000};

/// A 28 × 28 rounded square in the main text colour with one letter in the background colour.
class Badge final : public QWidget
{
public:
    // The size is fixed, so layouts never stretch the badge, and paintEvent fills the whole
    // rect().
    explicit Badge(QString letter) : m_letter(std::move(letter)) { setFixedSize(28, 28); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colours are looked up at each paint, so a change of look shows on the next repaint
        // without the badge being rebuilt.
        const TeskColors &colors = TeskColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.text);
        // A radius of 7 on a 28-pixel square.
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
        painter.setPen(colors.background);
        painter.setFont(ui::uiFont(13, QFont::DemiBold));
        painter.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    QString m_letter;
};

/// A platform's icon, drawn in the muted colour of the applied look, with its folder as tooltip.
class PlatformIcon final : public QWidget
{
public:
    // The icon data is resolved once, here, from the folder name; only its colour is read at paint
    // time.
    explicit PlatformIcon(const QString &platform)
        : m_icon(ui::materialOrBlank(ProjectCard::platformIcon(platform)))
    {
        setFixedSize(13, 13);
        setToolTip(platform);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        ui::paintIcon(painter, m_icon, QRectF(rect()), TeskColors::of(this).textMuted);
    }

private:
    toolkit::IconData m_icon;
};

/// The empty box: a bordered row with a message and an optional button.
class EmptyBox final : public QWidget
{
public:
    EmptyBox() { setContentsMargins(24, 24, 24, 24); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(TeskColors::of(this).divider, 1));
        painter.setBrush(Qt::NoBrush);
        // The rect is inset by half a pixel so the 1-pixel pen lies on whole pixels inside the
        // widget instead of being half clipped at its edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The card

ProjectCard::ProjectCard(QString name, QString path, QString subtitle, QStringList platforms,
                         std::function<void()> onTap, std::function<void()> onRemove,
                         QWidget *parent)
    : QWidget(parent), m_name(std::move(name)), m_path(std::move(path)), m_onTap(std::move(onTap)),
      m_onRemove(std::move(onRemove)), m_fade(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // The fade runs from 0 (at rest) to 1 (hovered) over 120 ms; setHovered reverses or restarts
    // it, and paintEvent mixes the colours by its value.
    m_fade->setDuration(120);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    // Each step of the fade repaints the card, and paintEvent reads the animation's current value.
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(new Badge(badgeText(m_name)));
    top->addSpacing(10);
    auto *title = new TextLine(m_name, ui::uiFont(13.5, QFont::DemiBold), &TeskColors::text);
    title->setObjectName(u"cardName"_s);
    top->addWidget(title, 1);
    if (m_onRemove) {
        // Only recent projects get this button, because only they pass a remove action.
        auto *remove = new ui::ToolButton(QIcon(), u"Remover"_s, [this] {
            // The action may drop this card with the rest of the grid.
            const std::function<void()> action = m_onRemove;
            action();
        });
        setLookIcon(remove, u"close"_s, &TeskColors::textMuted, 14);
        // It stays hidden until the pointer enters the card; setHovered shows and hides it.
        remove->setVisible(false);
        m_remove = remove;
        top->addWidget(remove);
    }
    column->addLayout(top);
    column->addSpacing(8);
    const ui::TeskTextStyle mono = ui::monoStyle(10.5);
    auto *pathLine = new TextLine(m_path, mono.font, &TeskColors::hint);
    pathLine->setObjectName(u"cardPath"_s);
    column->addWidget(pathLine);
    column->addSpacing(6);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    auto *sub = new TextLine(subtitle, ui::uiFont(11), &TeskColors::textMuted);
    sub->setObjectName(u"cardSubtitle"_s);
    bottom->addWidget(sub, 1);
    // Each platform gets a 13-pixel icon to the right of the subtitle, with 4 pixels before it.
    for (const QString &platform : platforms) {
        bottom->addSpacing(4);
        bottom->addWidget(new PlatformIcon(platform));
    }
    column->addLayout(bottom);
}

QString ProjectCard::badgeText(const QString &name)
{
    if (name.isEmpty()) {
        return u"?"_s;
    }
    // The first character as the user sees it (a surrogate pair stays whole).
    const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    // Only one or two code units are lower-cased. For example, "MyApp" gives "m" and "" gives "?".
    return name.left(length).toLower();
}

QString ProjectCard::platformIcon(const QString &platform)
{
    // The table is built once. Its keys are lower-case platform folder names, so "Android" does
    // not match.
    static const QHash<QString, QString> icons = {
        {u"android"_s, u"android"_s},  {u"ios"_s, u"phone_iphone"_s},
        {u"web"_s, u"language"_s},     {u"windows"_s, u"desktop_windows"_s},
        {u"macos"_s, u"laptop_mac"_s}, {u"linux"_s, u"computer"_s},
    };
    // An unknown folder name, such as "fuchsia", falls back to the generic "devices" icon.
    return icons.value(platform, u"devices"_s);
}

void ProjectCard::setHovered(bool hovered)
{
    // Repeated enter or leave events do nothing, so they neither restart the fade nor toggle the
    // button again.
    if (m_hovered == hovered) {
        return;
    }
    m_hovered = hovered;
    if (m_remove) {
        m_remove->setVisible(hovered);
    }
    m_fade->stop();
    // The fade reverses from wherever it stands, so leaving at 0.4 of a fade-in goes from 0.4 down
    // to 0 instead of jumping. Without a value it starts from the opposite end. Each run still
    // takes the full 120 ms.
    m_fade->setStartValue(m_fade->currentValue().isValid() ? m_fade->currentValue()
                                                           : QVariant(hovered ? 0.0 : 1.0));
    m_fade->setEndValue(hovered ? 1.0 : 0.0);
    m_fade->start();
}

void ProjectCard::enterEvent(QEnterEvent *)
{
    setHovered(true);
}

void ProjectCard::leaveEvent(QEvent *)
{
    setHovered(false);
}

void ProjectCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The tap fires only when the left button is released inside the card, so pressing and then
    // dragging out cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_onTap) {
        // The call goes through a copy, as the remove action does, because the tap can lead to
        // this card's grid being rebuilt.
        const std::function<void()> action = m_onTap;
        action();
    }
}

void ProjectCard::paintEvent(QPaintEvent *)
{
    const TeskColors &colors = TeskColors::of(this);
    const QVariant current = m_fade->currentValue();
    // At rest with no animation value, t falls back to 1 when hovered and 0 otherwise.
    const double t = current.isValid() ? current.toDouble() : (m_hovered ? 1.0 : 0.0);
    // Each channel, alpha included, is interpolated linearly. At t = 0.5, a channel going from 0.2
    // to 0.6 gives 0.4.
    const auto mix = [t](const QColor &a, const QColor &b) {
        return QColor::fromRgbF(
            a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
    };
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border fades from the divider colour to the border colour, and the fill from raised to
    // hover.
    painter.setPen(QPen(mix(colors.divider, colors.border), 1));
    painter.setBrush(mix(colors.raised, colors.hover));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius,
                            cornerRadius);
}

// ---------------------------------------------------------------------------------------------
// The grid

ProjectGrid::ProjectGrid(QList<ProjectCard *> cards, QWidget *parent)
    : QWidget(parent), m_cards(std::move(cards))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets the parent layout ask heightForWidth once it knows the width, so the
    // number of rows follows the number of columns.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (ProjectCard *card : m_cards) {
        // Reparenting hides a widget, so each card has to be shown again.
        card->setParent(this);
        card->show();
    }
}

int ProjectGrid::columnsFor(int width)
{
    // Whole 260-pixel spans, by integer division. For example, 800 gives 3, 200 is raised to 1,
    // and 2000 gives 7, which is capped at 5.
    return std::clamp(width / 260, 1, 5);
}

int ProjectGrid::cardHeight() const
{
    // Every row uses the tallest card's hinted height, so all cards line up. With no cards the
    // height is 0.
    int height = 0;
    for (const ProjectCard *card : m_cards) {
        height = std::max(height, card->sizeHint().height());
    }
    return height;
}

int ProjectGrid::heightForWidth(int width) const
{
    if (m_cards.isEmpty()) {
        return 0;
    }
    const int columns = columnsFor(width);
    // The row count rounds up. For example, 7 cards in 3 columns make 3 rows, so the height is 3 ×
    // card height + 2 × 12.
    const int rows = int((m_cards.size() + columns - 1) / columns);
    return rows * cardHeight() + (rows - 1) * gap;
}

QSize ProjectGrid::sizeHint() const
{
    // The hint assumes three columns, 780 pixels wide.
    return {3 * 260, heightForWidth(3 * 260)};
}

void ProjectGrid::resizeEvent(QResizeEvent *)
{
    const int columns = columnsFor(width());
    // The gaps are taken out first. For example, at width 800 with 3 columns each card is (800 −
    // 24) / 3 ≈ 258.67 wide.
    const double cardWidth = (width() - gap * (columns - 1)) / double(columns);
    const int height = cardHeight();
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        const int column = int(i % columns);
        const int row = int(i / columns);
        // Each left and right edge is rounded on its own, so the gaps stay exactly 12 and the last
        // card ends at the width. At width 800 the edges are 0–259, 271–529 and 541–800.
        const int x = int(std::lround(column * (cardWidth + gap)));
        const int right = int(std::lround(column * (cardWidth + gap) + cardWidth));
        // Each row's top is row × (card height + 12).
        m_cards[i]->setGeometry(x, row * (height + gap), right - x, height);
    }
}

// ---------------------------------------------------------------------------------------------
// The page

QString HomePage::formatDate(const QDateTime &time)
{
    // The fields are taken as stored, with no time-zone conversion and no seconds.
    const QDate date = time.date();
    const QTime clock = time.time();
    // For example, day 5, month 3 and minute 7 come out as 05, 03 and 07. The year is not padded.
    const auto two = [](int n) {
        return QString::number(n).rightJustified(2, u'0');
    };
    return two(date.day()) + u'/' + two(date.month()) + u'/' + QString::number(date.year()) + u' ' +
           two(clock.hour()) + u':' + two(clock.minute());
}

QString HomePage::shortPath(const QString &path)
{
    // The root as Windows reads it: a drive ("C:\" or "C:"), a share ("\\server\share") or a
    // lone separator, then the components between separators.
    QStringList parts;
    qsizetype start = 0;
    const auto isSep = [](QChar c) {
        return c == u'\\' || c == u'/';
    };
    // "C:" makes a two-character root and "C:\" a three-character one. The root counts as one
    // part.
    if (path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter()) {
        start = 2;
        if (path.size() > 2 && isSep(path.at(2))) {
            start = 3;
        }
        parts.append(path.left(start));
    } else if (path.size() >= 2 && isSep(path.at(0)) && isSep(path.at(1))) {
        qsizetype i = 2;
        int separators = 0;
        while (i < path.size() && separators < 2) {
            if (isSep(path.at(i))) {
                ++separators;
            }
            ++i;
        }
        start = i;
        parts.append(path.left(start));
    } else if (!path.isEmpty() && isSep(path.at(0))) {
        start = 1;
        parts.append(path.left(1));
    }
    QString current;
    for (qsizetype i = start; i < path.size(); ++i) {
        if (isSep(path.at(i))) {
            // Runs of separators add no empty parts, so "C:\a\\b" yields "C:\", "a" and "b".
            if (!current.isEmpty()) {
                parts.append(current);
            }
            current.clear();
        } else {
            current.append(path.at(i));
        }
    }
    if (!current.isEmpty()) {
        parts.append(current);
    }
    // For example, "C:\work\dev\app" has 4 parts and gives "…\dev\app", while "C:\dev\app" has 3
    // parts and comes back unchanged.
    if (parts.size() <= 3) {
        return path;
    }
    // The output always uses backslashes, even when the input used forward slashes.
    return u"…\\"_s + parts.at(parts.size() - 2) + u'\\' + parts.last();
}

bool HomePage::matches(const QString &query, const QString &name, const QString &path)
{
    // This is a case-insensitive substring test on the name or the path. An empty query matches
    // everything, and " app" needs its leading space.
    const QString q = query.toLower();
    return q.isEmpty() || name.toLower().contains(q) || path.toLower().contains(q);
}

QList<core::RecentProject> HomePage::recentsShown(const QList<core::RecentProject> &recent,
                                                  const QString &query)
{
    QList<core::RecentProject> shown;
    for (const core::RecentProject &entry : recent) {
        // The scan stops once 6 entries match, so later recent entries are never tested.
        if (shown.size() == recentShown) {
            break;
        }
        if (matches(query, entry.name, entry.path)) {
            shown.append(entry);
        }
    }
    return shown;
}

QList<core::RecentProject> HomePage::withoutPath(const QList<core::RecentProject> &recent,
                                                 const QString &path)
{
    QList<core::RecentProject> kept;
    for (const core::RecentProject &entry : recent) {
        // The comparison is exact and case-sensitive, and every duplicate of the path is dropped.
        if (entry.path != path) {
            kept.append(entry);
        }
    }
    return kept;
}

HomePage::HomePage(StartContext context, QWidget *parent)
    : QWidget(parent), m_context(std::move(context))
{
    setAutoFillBackground(false);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *bar = new ui::TitleBar(m_context.windows, ui::TitleBar::pageHeight);
    bar->contentLayout()->addWidget(new ui::TeskLogo(22));
    bar->contentLayout()->addSpacing(10);
    auto *barTitle = new TextLine(u"Pavlune"_s, ui::uiFont(14, QFont::DemiBold), &TeskColors::text);
    bar->contentLayout()->addWidget(barTitle);
    bar->contentLayout()->addStretch(1);
    auto *settingsButton = new ui::ToolButton(QIcon(), u"Configurações"_s, [this] {
        // The settings dialog runs as a detached coroutine, and its failures appear as a snack
        // bar.
        run(showSettingsDialog(this, m_context), "settings");
    });
    setLookIcon(settingsButton, u"settings"_s, &TeskColors::icon, 18);
    m_settingsButton = settingsButton;
    bar->contentLayout()->addWidget(settingsButton);
    page->addWidget(bar);

    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *outer = new QWidget;
    auto *centre = new QHBoxLayout(outer);
    centre->setContentsMargins(32, 28, 32, 32);
    auto *content = new QWidget;
    // The maximum width subtracts the outer widget's 32-pixel left and right margins. The
    // stretches on both sides centre the content once it reaches that width.
    content->setMaximumWidth(maxContentWidth - 64);
    centre->addStretch(0);
    centre->addWidget(content, 1);
    centre->addStretch(0);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto *header = new QHBoxLayout;
    header->setSpacing(0);
    header->addWidget(new ui::TeskLogo(44));
    header->addSpacing(14);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(
        new TextLine(u"Pavlune"_s, ui::uiFont(24, QFont::DemiBold), &TeskColors::text));
    titles->addWidget(
        new TextLine(u"Editor visual para seus projetos Flutter — o código é a fonte da verdade."_s,
                     ui::uiFont(13), &TeskColors::textMuted));
    header->addLayout(titles, 1);
    m_openButton = lookButton(u"Abrir pasta…"_s, "outlined", u"folder_open"_s);
    // Each header button starts its coroutine through run(), so the click returns at once and a
    // failure shows as a snack bar.
    connect(m_openButton, &QPushButton::clicked, this, [this] { run(pickFolder(), "open"); });
    header->addWidget(m_openButton);
    header->addSpacing(8);
    m_newButton = lookButton(u"Novo projeto"_s, "filled", u"add"_s);
    connect(m_newButton, &QPushButton::clicked, this, [this] { run(newProject(), "new"); });
    header->addWidget(m_newButton);
    column->addLayout(header);
    column->addSpacing(24);

    // Tools.
    auto *tools = new QHBoxLayout;
    tools->setSpacing(0);
    // Every change of the search text stores the query and rebuilds all sections at once.
    m_search = new ui::SearchField(u"Buscar projetos…"_s, [this](const QString &text) {
        m_query = text;
        rebuildSections();
    });
    tools->addWidget(m_search, 1);
    tools->addSpacing(12);
    // The label is left empty here; rebuildSections sets it to the shortened projects root or to a
    // prompt.
    m_rootButton = lookButton(QString(), "outlined", u"drive_folder_upload"_s);
    m_rootButton->setToolTip(u"Pasta de projetos"_s);
    connect(m_rootButton, &QPushButton::clicked, this, [this] { run(pickRoot(), "root"); });
    tools->addWidget(m_rootButton);
    auto *rescan = new ui::ToolButton(QIcon(), u"Escanear de novo"_s,
                                      [this] { m_context.projects.invalidate(); });
    setLookIcon(rescan, u"refresh"_s, &TeskColors::icon, 18);
    m_rescan = rescan;
    tools->addWidget(rescan);
    column->addLayout(tools);

    m_sections = new QWidget;
    m_sectionsLayout = new QVBoxLayout(m_sections);
    m_sectionsLayout->setContentsMargins(0, 0, 0, 0);
    m_sectionsLayout->setSpacing(0);
    column->addWidget(m_sections);
    column->addStretch(1);
    m_scroll->setWidget(outer);
    page->addWidget(m_scroll, 1);

    // This watches the recent list and the projects root in the settings, and rebuilds the
    // sections in response.
    select(
        m_context.settings, this,
        [](const core::Settings &s) { return std::tuple(s.recent, s.projectsRoot); },
        [this] { rebuildSections(); });
    // A theme switch re-tints the look icons of every widget on the page.
    select(
        m_context.settings, this, [](const core::Settings &s) { return s.darkTheme; },
        [this] { refreshIcons(this); });
    // Each start and end of a scan rebuilds the sections, moving between progress, error and grid.
    connect(&m_context.projects, &CachedAsyncBase::changed, this, [this] { rebuildSections(); });
    // The first build; with a projects root already set, it starts the scan and the nested rebuild
    // builds the page.
    rebuildSections();

    // An opening that failed brings the window back here: its reason shows where the user asked
    // for it, not only in the console. The page is usually made anew for that, so it looks
    // once when it is made and then follows the controller.
    select(
        m_context.editor, this, [](const core::EditorState &s) { return s.loadError; },
        [this] { showLoadError(); });
    showLoadError();
}

void HomePage::showLoadError()
{
    // With no failed opening on record, nothing is shown.
    const std::optional<QString> &error = m_context.editor.state().loadError;
    if (!error) {
        return;
    }
    const QString text = u"Não foi possível abrir o projeto: "_s + *error;
    // After the page has its place in the window, where the bar is placed.
    QTimer::singleShot(
        0, this, [this, text] { ui::SnackBar::show(this, text, longNotice, m_context.timers); });
}

void HomePage::run(QCoro::Task<void> task, const char *where)
{
    // The task may fail after the page is gone; the guarded pointer makes its error callback do
    // nothing in that case.
    QPointer<HomePage> self(this);
    platform::runDetached(std::move(task), where, [self](const QString &text) {
        if (self) {
            ui::SnackBar::show(self, text, ui::SnackBar::defaultDuration, self->m_context.timers);
        }
    });
}

QWidget *HomePage::sectionTitle(const QString &text)
{
    // Titles are shown in upper case, with 10 pixels below the title and 10 more below its box.
    auto *title =
        new TextLine(text.toUpper(), ui::uiFont(11, QFont::Bold, 0.8), &TeskColors::textMuted);
    title->setContentsMargins(0, 0, 0, 10);
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(title);
    return box;
}

QWidget *HomePage::emptyBox(const QString &message, bool withRootButton)
{
    auto *box = new EmptyBox;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(24, 24, 24, 24);
    auto *text = new TextLine(message, ui::uiFont(13), &TeskColors::textMuted, 3);
    text->setObjectName(u"emptyMessage"_s);
    row->addWidget(text, 1);
    // Only the "no projects folder" message gets a button, and it runs the same root picker as the
    // tools row.
    if (withRootButton) {
        auto *button = lookButton(u"Escolher pasta…"_s, "outlined");
        connect(button, &QPushButton::clicked, this, [this] { run(pickRoot(), "root"); });
        row->addWidget(button);
    }
    return box;
}

QString HomePage::projectsMessage() const
{
    return m_projectsText;
}

void HomePage::rebuildSections()
{
    const core::Settings &settings = m_context.settings.state();
    const std::optional<QString> root = settings.projectsRoot;
    if (root && m_context.projects.status() == CachedAsyncBase::Status::Idle) {
        // The first read with a projects folder starts the scan; its start rebuilds the page.
        m_context.projects.ensure();
        // The nested rebuild from ensure() has already built the sections for the Loading state;
        // going on would build them a second time.
        return;
    }
    m_rootButton->setText(root ? shortPath(*root) : u"Escolher pasta…"_s);

    // The old sections go at once, their cards with them.
    while (QLayoutItem *item = m_sectionsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // The widgets are hidden at once but deleted later, because this can run from inside a
            // card's own callback, such as its remove action.
            widget->deleteLater();
        }
        // Spacers have no widget, so deleting the item is enough for them.
        delete item;
    }
    m_recentGrid = nullptr;
    m_projectsGrid = nullptr;
    m_projectsText.clear();

    // The recent list is filtered by the same query, and at most 6 entries are shown.
    const QList<core::RecentProject> recents = recentsShown(settings.recent, m_query);
    if (!recents.isEmpty()) {
        m_sectionsLayout->addSpacing(22);
        m_sectionsLayout->addWidget(sectionTitle(u"Recentes"_s));
        QList<ProjectCard *> cards;
        for (const core::RecentProject &entry : recents) {
            // The path is copied into the closures so they do not refer to the loop's list, which
            // ends with this call.
            const QString path = entry.path;
            cards.append(new ProjectCard(
                entry.name, entry.path, u"Modificado: "_s + formatDate(entry.openedAt), {},
                [this, path] { run(open(path), "open"); },
                [this, path] {
                    // Removing a recent entry only changes the settings; the settings watch then
                    // rebuilds the page without the entry.
                    m_context.settings.update([path](const core::Settings &s) {
                        core::Settings next = s;
                        next.recent = withoutPath(s.recent, path);
                        return next;
                    });
                }));
        }
        // The grid reparents and shows its cards; the layout owns the grid.
        m_recentGrid = new ProjectGrid(cards);
        m_sectionsLayout->addWidget(m_recentGrid);
    }

    m_sectionsLayout->addSpacing(22);
    m_sectionsLayout->addWidget(sectionTitle(u"Todos os projetos"_s));
    if (!root) {
        // Without a projects root, no scan runs, and the message offers the folder picker.
        m_projectsText = u"Escolha a pasta onde ficam seus projetos Flutter."_s;
        m_sectionsLayout->addWidget(emptyBox(m_projectsText, true));
        return;
    }
    const ProjectsCache &projects = m_context.projects;
    if (projects.status() == CachedAsyncBase::Status::Loading ||
        projects.status() == CachedAsyncBase::Status::Idle) {
        m_projectsText = u"Procurando projetos Flutter…"_s;
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(24, 24, 24, 24);
        auto *spinner = new QProgressBar;
        // A range of 0 to 0 turns the bar into a busy indicator with no progress value.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(16, 16);
        spinner->setObjectName(u"scanSpinner"_s);
        layout->addWidget(spinner);
        layout->addSpacing(12);
        layout->addWidget(new TextLine(m_projectsText, ui::uiFont(13), &TeskColors::textMuted), 1);
        m_sectionsLayout->addWidget(row);
        return;
    }
    if (projects.status() == CachedAsyncBase::Status::Error) {
        // The text is the cache's error: the loader's exception text, or its generic fallback.
        m_projectsText = projects.error();
        m_sectionsLayout->addWidget(emptyBox(m_projectsText, false));
        return;
    }
    QList<ProjectCard *> cards;
    // Scanned projects are filtered by the query, show their modification time and platforms, and
    // have no remove action.
    for (const core::ProjectInfo &project : projects.data().value_or(QList<core::ProjectInfo>{})) {
        if (!matches(m_query, project.name, project.path)) {
            continue;
        }
        const QString path = project.path;
        cards.append(new ProjectCard(project.name, project.path,
                                     u"Modificado: "_s + formatDate(project.lastModified),
                                     project.platforms, [this, path] { run(open(path), "open"); }));
    }
    if (cards.isEmpty()) {
        // The same text covers an empty scan and a query that matches nothing.
        m_projectsText = u"Nenhum projeto Flutter encontrado nesta pasta."_s;
        m_sectionsLayout->addWidget(emptyBox(m_projectsText, false));
        return;
    }
    m_projectsGrid = new ProjectGrid(cards);
    m_sectionsLayout->addWidget(m_projectsGrid);
}

QCoro::Task<void> HomePage::open(QString folder)
{
    const core::ProjectFolderCheck check = core::checkProjectFolder(folder);
    if (!check.project) {
        // The checker's own problem text gets the longer notice; the generic refusal uses the
        // default duration.
        if (!check.problem.isEmpty()) {
            ui::SnackBar::show(this, check.problem, longNotice, m_context.timers);
        } else {
            ui::SnackBar::show(this, kNotAProject, ui::SnackBar::defaultDuration, m_context.timers);
        }
        co_return;
    }
    // Failures here either propagate to run()'s snack bar or come back through the editor's load
    // error.
    co_await m_context.editor.openProject(folder);
}

QCoro::Task<void> HomePage::pickFolder()
{
    // The picker waits on the user, and the page may be destroyed meanwhile, so it is checked
    // before open() is called.
    QPointer<HomePage> self(this);
    const std::optional<QString> folder =
        co_await m_context.picker.pickFolder(this, u"Abrir pasta…"_s);
    if (self && folder) {
        co_await open(*folder);
    }
}

QCoro::Task<void> HomePage::pickRoot()
{
    QPointer<HomePage> self(this);
    const std::optional<QString> folder =
        co_await m_context.picker.pickFolder(this, u"Pasta de projetos"_s);
    if (!self || !folder) {
        co_return;
    }
    const QString chosen = *folder;
    // Only the projects root changes; the settings watch then rebuilds the sections for the new
    // folder.
    m_context.settings.update(
        [chosen](const core::Settings &s) { return s.copyWith({.projectsRoot = chosen}); });
}

QCoro::Task<void> HomePage::newProject()
{
    QPointer<HomePage> self(this);
    // The dialog yields the new project's folder, which is opened through the same checks as any
    // other folder, once the page is known to still exist.
    const std::optional<QString> created = co_await showNewProjectDialog(this, m_context);
    if (self && created) {
        co_await open(*created);
    }
}

} // namespace pavlune::start
