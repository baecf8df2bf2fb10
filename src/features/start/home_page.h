#pragma once

// The start screen once the welcome is done: open a folder, create a project, reopen a recent
// one or pick one of the Flutter projects found under the projects folder.

#include "core/settings/recent_project.h"
#include "features/start/start_context.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QAbstractButton;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace pavlune::ui {
class SearchField;
class TextLine;
} // namespace pavlune::ui

namespace pavlune::start {

/// The card of one project: badge, name, path, subtitle and platform icons; recent projects
/// have a remove action, shown while the pointer is over the card.
class ProjectCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cornerRadius = 10;
    static constexpr int inset = 14;

    ProjectCard(QString name, QString path, QString subtitle, QStringList platforms,
                std::function<void()> onTap, std::function<void()> onRemove = {},
                QWidget *parent = nullptr);

    const QString &name() const { return m_name; }
    const QString &path() const { return m_path; }
    bool isHovered() const { return m_hovered; }
    /// The close icon; null on cards without a remove action.
    QAbstractButton *removeButton() const { return m_remove; }
    /// The badge's letter: the name's first character in lower case, "?" for an empty name.
    static QString badgeText(const QString &name);
    /// The Material icon of a platform folder.
    static QString platformIcon(const QString &platform);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHovered(bool hovered);

    QString m_name;
    QString m_path;
    std::function<void()> m_onTap;
    std::function<void()> m_onRemove;
    QAbstractButton *m_remove = nullptr;
    bool m_hovered = false;
    QVariantAnimation *m_fade;
};

/// Cards in rows: as many columns as whole 260-pixel spans fit (1 to 5), 12 between cards and
/// between rows.
class ProjectGrid final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int gap = 12;

    explicit ProjectGrid(QList<ProjectCard *> cards, QWidget *parent = nullptr);

    /// The number of columns for a width.
    static int columnsFor(int width);
    const QList<ProjectCard *> &cards() const { return m_cards; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int cardHeight() const;

    QList<ProjectCard *> m_cards;
};

class HomePage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxContentWidth = 1100;
    static constexpr int recentShown = 6;

    explicit HomePage(StartContext context, QWidget *parent = nullptr);

    /// DD/MM/YYYY HH:mm of the time's own calendar fields.
    static QString formatDate(const QDateTime &time);
    /// The path's last two components after "…\" when it has more than three (a drive root
    /// counts as one), else the path unchanged.
    static QString shortPath(const QString &path);
    /// Whether a project matches the search `query` (lower-cased here, not trimmed).
    static bool matches(const QString &query, const QString &name, const QString &path);
    /// The first `recentShown` recent projects that match `query`, in the list's order.
    static QList<core::RecentProject> recentsShown(const QList<core::RecentProject> &recent,
                                                   const QString &query);
    /// `recent` without every entry whose path is `path`.
    static QList<core::RecentProject> withoutPath(const QList<core::RecentProject> &recent,
                                                  const QString &path);

    /// Opens `folder` when it holds a Flutter project; otherwise the refusal's snack bar.
    QCoro::Task<void> open(QString folder);
    QCoro::Task<void> pickFolder();
    QCoro::Task<void> pickRoot();
    QCoro::Task<void> newProject();

    ui::SearchField *searchField() const { return m_search; }
    QPushButton *rootButton() const { return m_rootButton; }
    QPushButton *openButton() const { return m_openButton; }
    QPushButton *newButton() const { return m_newButton; }
    QAbstractButton *rescanButton() const { return m_rescan; }
    QAbstractButton *settingsButton() const { return m_settingsButton; }
    /// The recent projects' grid; null when the section is hidden.
    ProjectGrid *recentGrid() const { return m_recentGrid; }
    /// The scanned projects' grid; null while none is shown.
    ProjectGrid *projectsGrid() const { return m_projectsGrid; }
    /// The text that "Todos os projetos" shows instead of a grid (empty box, progress, error).
    QString projectsMessage() const;
    QScrollArea *scrollArea() const { return m_scroll; }

private:
    void rebuildSections();
    /// The reason of the last failed opening, in a snack bar; nothing when the last one did not
    /// fail.
    void showLoadError();
    void run(QCoro::Task<void> task, const char *where);
    QWidget *emptyBox(const QString &message, bool withRootButton);
    QWidget *sectionTitle(const QString &text);

    StartContext m_context;
    QString m_query;
    ui::SearchField *m_search;
    QPushButton *m_openButton;
    QPushButton *m_newButton;
    QPushButton *m_rootButton;
    QAbstractButton *m_rescan;
    QAbstractButton *m_settingsButton;
    QScrollArea *m_scroll;
    QWidget *m_sections;
    QVBoxLayout *m_sectionsLayout;
    QPointer<ProjectGrid> m_recentGrid;
    QPointer<ProjectGrid> m_projectsGrid;
    QPointer<QWidget> m_projectsMessage;
    QString m_projectsText;
};

} // namespace pavlune::start
