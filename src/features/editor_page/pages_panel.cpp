#include "features/editor_page/pages_panel.h"

#include "base/fault_report.h"
#include "base/select.h"
#include "core/editor/editor_controller.h"
#include "core/editor/page_commands.h"
#include "core/editor/view_commands.h"
#include "core/model/widget_display_name.h"
#include "features/editor_page/page_widgets.h"
#include "platform/detached_task.h"
#include "ui/dialogs/editor_dialogs.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/search_field.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pavlune::editor_page {

namespace {

using ui::TeskColors;

struct Entry
{
    QString name;
    QString path;
    QString label;
    bool isPage = false;
};

/// One tile of the list: the dot, the label, the home icon, the menu button and, when current,
/// the file's relative path.
class Tile final : public QWidget
{
public:
    Tile(Entry entry, bool current, bool home, QString relative, std::function<void()> open,
         std::function<void(QPoint global, bool fromButton)> menu)
        : m_entry(std::move(entry)), m_current(current), m_home(home),
          m_relative(std::move(relative)), m_open(std::move(open)), m_menu(std::move(menu))
    {
        setFixedHeight(current ? 7 + 18 + 2 + 14 + 7 : 7 + 18 + 7);
        setCursor(Qt::PointingHandCursor);
        setMouseTracking(true);
        if (m_home) {
            setToolTip(QStringLiteral("Página inicial"));
        }
    }

    QRect menuButtonRect() const { return QRect(width() - 8 - 4 - 22, 7, 22, 18); }
    QRect homeIconRect() const { return QRect(menuButtonRect().left() - 4 - 13, 9, 13, 13); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const TeskColors &c = TeskColors::of(this);
        const QRect box = rect().adjusted(8, 0, -8, 0);
        if (m_current) {
            p.setPen(Qt::NoPen);
            p.setBrush(c.selected);
            p.drawRoundedRect(box, 7, 7);
        } else if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(c.hover);
            p.drawRoundedRect(box, 7, 7);
        }
        // The dot: a circle for a page, a square for a component, the accent when current.
        const QRectF dot(box.left() + 10, 7 + 6, 6, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(m_current ? c.accent : m_entry.isPage ? c.dot : c.dotSquare);
        if (m_entry.isPage) {
            p.drawEllipse(dot);
        } else {
            p.drawRoundedRect(dot, 1, 1);
        }
        const int x = box.left() + 10 + 6 + 9;
        int right = menuButtonRect().left() - 4;
        if (m_home) {
            drawIcon(p, QStringLiteral("home"), homeIconRect(), 13, c.hint);
            right = homeIconRect().left() - 4;
        }
        const QFont font = ui::uiFont(13);
        p.setFont(font);
        p.setPen(m_current ? c.textStrong : c.textTertiary);
        p.drawText(
            QRect(x, 7, std::max(0, right - x), 18), Qt::AlignVCenter,
            QFontMetrics(font).elidedText(m_entry.label, Qt::ElideRight, std::max(0, right - x)));
        drawIcon(p, QStringLiteral("more_horiz"), menuButtonRect(), 14, c.hint);
        if (m_current) {
            const QFont mono = ui::monoStyle(10.5).font;
            p.setFont(mono);
            p.setPen(c.hint);
            const int px = box.left() + 10 + 15;
            p.drawText(
                QRect(px, 7 + 18 + 2, box.right() - 4 - px, 14), Qt::AlignVCenter,
                QFontMetrics(mono).elidedText(m_relative, Qt::ElideRight, box.right() - 4 - px));
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const QPoint at = event->position().toPoint();
        if (!rect().contains(at)) {
            return;
        }
        if (event->button() == Qt::LeftButton) {
            if (menuButtonRect().contains(at)) {
                m_menu(QPoint(), true);
            } else {
                m_open();
            }
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::RightButton) {
            m_menu(event->globalPosition().toPoint(), false);
        }
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    Entry m_entry;
    bool m_current;
    bool m_home;
    QString m_relative;
    std::function<void()> m_open;
    std::function<void(QPoint, bool)> m_menu;
};

QString relativePath(const std::optional<QString> &root, const QString &path)
{
    QString shown = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (root) {
        const QString prefix = QString(*root).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (shown.startsWith(prefix)) {
            shown = shown.mid(prefix.size());
            while (shown.startsWith(QLatin1Char('/'))) {
                shown.remove(0, 1);
            }
        }
    }
    return shown;
}

} // namespace

bool pageMatches(const QString &query, const QString &label, const QString &className)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) {
        return true;
    }
    return label.toLower().contains(q) || className.toLower().contains(q);
}

PagesPanel::PagesPanel(core::EditorController &editor, QWidget *parent)
    : QWidget(parent), m_editor(editor)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *fieldWrap = new QWidget;
    auto *fieldLayout = new QHBoxLayout(fieldWrap);
    fieldLayout->setContentsMargins(14, 0, 14, 4);
    auto *field = new ui::SearchField(QStringLiteral("Buscar"),
                                      [this](const QString &text) { setQuery(text); });
    fieldLayout->addWidget(field);
    layout->addWidget(fieldWrap);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 16);
    m_rows->setSpacing(0);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);
    select(
        editor, this,
        [](const core::EditorState &s) {
            return std::tuple(s.revision, s.currentClass, s.root, s.parsed.size());
        },
        [this] { rebuild(); });
    rebuild();
}

void PagesPanel::setQuery(const QString &query)
{
    m_query = query;
    rebuild();
}

void PagesPanel::toggleGroup(const QString &title)
{
    if (m_collapsed.contains(title)) {
        m_collapsed.remove(title);
    } else {
        m_collapsed.insert(title);
    }
    rebuild();
}

QWidget *PagesPanel::tile(const QString &className) const
{
    for (QWidget *child : findChildren<QWidget *>(QStringLiteral("tile:") + className)) {
        return child;
    }
    return nullptr;
}

void PagesPanel::rebuild()
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_shown.clear();
    const core::EditorState &state = m_editor.state();
    const std::optional<QString> home = m_editor.pages().homeClass();
    const auto entriesOf = [this](const std::vector<const core::WidgetClassInfo *> &classes,
                                  bool pages) {
        std::vector<Entry> entries;
        for (const core::WidgetClassInfo *info : classes) {
            Entry entry{info->name, info->path, core::widgetDisplayName(info->name, info->path),
                        pages};
            if (pageMatches(m_query, entry.label, entry.name)) {
                entries.push_back(std::move(entry));
            }
        }
        return entries;
    };
    const std::vector<Entry> pages = entriesOf(state.pages(), true);
    const std::vector<Entry> components = entriesOf(state.components(), false);

    const auto addGroup = [&](const QString &title, const std::vector<Entry> &entries) {
        const bool collapsed = m_collapsed.contains(title);
        const QString label = title.toUpper();
        const QString count = QString::number(entries.size());
        auto *header = new PaintedButton(
            QSize(100, 18),
            [label, count, collapsed](QPainter &p, const QRect &r, const TeskColors &c, bool) {
                const ui::TeskTextStyle style = ui::sectionHeaderStyle(c);
                p.setFont(style.font);
                p.setPen(c.textMuted);
                const int labelWidth = QFontMetrics(style.font).horizontalAdvance(label) + 1;
                p.drawText(QRect(0, 0, labelWidth, r.height()), Qt::AlignVCenter, label);
                const QFont mono = ui::monoStyle(11).font;
                p.setFont(mono);
                const QString tail = count + QStringLiteral("  ") +
                                     (collapsed ? QStringLiteral("+") : QStringLiteral("−"));
                p.drawText(QRect(labelWidth + 6, 0, r.width() - labelWidth - 6, r.height()),
                           Qt::AlignVCenter, tail);
            },
            [this, title] { toggleGroup(title); });
        header->setMinimumWidth(0);
        header->setMaximumWidth(QWIDGETSIZE_MAX);
        header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *wrap = new QWidget;
        auto *wrapLayout = new QHBoxLayout(wrap);
        wrapLayout->setContentsMargins(16, 10, 14, 4);
        wrapLayout->addWidget(header);
        m_rows->addWidget(wrap);
        m_shown << QStringLiteral("header:%1:%2").arg(title).arg(entries.size());
        if (collapsed) {
            return;
        }
        for (const Entry &entry : entries) {
            const bool current = state.currentClass == entry.name;
            const QString name = entry.name;
            const bool isPage = entry.isPage;
            auto *tileWidget = new Tile(
                entry, current, home && *home == entry.name, relativePath(state.root, entry.path),
                [this, name] {
                    runGuarded(
                        "open class", [this, &name] { m_editor.view().openClass(name); },
                        [this](const QString &t) { Q_EMIT m_editor.reported(t); });
                },
                [this, name, isPage](QPoint global, bool fromButton) {
                    QMenu *menu = makeMenu(name, isPage);
                    // The button opens every tile's menu at the same place: the panel's top
                    // edge, 20 from its right edge.
                    const QPoint at = fromButton ? mapToGlobal(QPoint(width() - 20, 0)) : global;
                    menu->popup(at);
                });
            tileWidget->setObjectName(QStringLiteral("tile:") + name);
            m_rows->addWidget(tileWidget);
            m_shown << QStringLiteral("tile:") + name;
        }
    };
    addGroup(QString::fromUtf8(pagesGroup), pages);
    if (!components.empty()) {
        addGroup(QString::fromUtf8(componentsGroup), components);
    }
    if (!m_query.isEmpty() && pages.empty() && components.empty()) {
        auto *empty =
            new Label(QStringLiteral("Nada encontrado."), ui::uiFont(13), &TeskColors::textMuted);
        auto *wrap = new QWidget;
        auto *wrapLayout = new QHBoxLayout(wrap);
        wrapLayout->setContentsMargins(16, 16, 16, 16);
        wrapLayout->addWidget(empty);
        m_rows->addWidget(wrap);
        m_shown << QStringLiteral("empty");
    }
    m_rows->addStretch(1);
}

QMenu *PagesPanel::makeMenu(const QString &className, bool isPage)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<PagesPanel> self(this);
    const auto report = [self](const QString &text) {
        if (self) {
            Q_EMIT self->m_editor.reported(text);
        }
    };
    connect(menu->addAction(QStringLiteral("Renomear")), &QAction::triggered, this,
            [this, className, report] {
                platform::runDetached(rename(className), "rename page", report);
            });
    if (isPage) {
        connect(menu->addAction(QStringLiteral("Definir como página inicial")), &QAction::triggered,
                this, [this, className, report] {
                    runGuarded(
                        "home page",
                        [this, &className] { m_editor.pages().setHomePage(className); }, report);
                });
    }
    connect(menu->addAction(QStringLiteral("Excluir")), &QAction::triggered, this,
            [this, className, report] {
                platform::runDetached(remove(className), "delete page", report);
            });
    return menu;
}

QCoro::Task<void> PagesPanel::rename(QString className)
{
    QPointer<PagesPanel> self(this);
    const std::optional<QString> text =
        co_await ui::showTextInput(this, QStringLiteral("Renomear"), className);
    if (!self || !text || text->trimmed().isEmpty()) {
        co_return;
    }
    m_editor.pages().renamePage(className, *text);
}

QCoro::Task<void> PagesPanel::remove(QString className)
{
    QPointer<PagesPanel> self(this);
    const bool confirmed = co_await ui::confirm(
        this, QStringLiteral("Excluir ") + className + QStringLiteral("?"),
        QStringLiteral("Excluir a página e o arquivo? Esta ação pode ser desfeita com Ctrl+Z "
                       "enquanto o projeto estiver aberto."));
    if (!self || !confirmed) {
        co_return;
    }
    m_editor.pages().deletePage(className);
}

} // namespace pavlune::editor_page
