#pragma once

// The dependencies page: the packages of the project's pubspec.yaml in its three sections,
// each hosted package's constraint edited in place, packages removed and added, and the
// packages fetched with "flutter pub get".

#include "core/project/pubspec_deps.h"
#include "features/project_pages/page_kit.h"
#include "ui/kit/keyed_rows.h"

#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QPointer>

class QScrollArea;
class QVBoxLayout;

namespace pavlune::project_pages {

/// The packages whose name contains the query, lower-cased and trimmed (all for an empty one).
QList<core::PubDep> shownDeps(const QList<core::PubDep> &deps, const QString &query);

/// A row's identity: the section's YAML key, the name and the kind of source joined by ":". A
/// new version of a package keeps its row (updated in place), so the field being edited keeps
/// the focus and the list its place.
QString depRowKey(const core::PubDep &dep);

/// One package: source icon, name, the constraint field (hosted) or the detail, and removal.
class DepRow : public QWidget
{
    Q_OBJECT

public:
    DepRow(core::PubDep dep, std::function<void(const QString &)> onVersion,
           std::function<void()> onRemove);

    const core::PubDep &dep() const { return m_dep; }
    /// Shows `dep`, a new reading of the same package: the field takes its version unless the
    /// user is typing in it.
    void setDep(core::PubDep dep);
    /// The row draws the line that separates it from the row above.
    void setLineAbove(bool line);
    /// The constraint field; null for a package that is not hosted.
    QLineEdit *field() const { return m_field; }
    QString error() const { return m_errorText; }
    QAbstractButton *removeButton() const { return m_remove; }
    /// Applies the typed constraint: nothing when unchanged, the version action when valid,
    /// else "Versão inválida" under the field.
    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    core::PubDep m_dep;
    QLabel *m_detail = nullptr;
    bool m_lineAbove = false;
    std::function<void(const QString &)> m_onVersion;
    QLineEdit *m_field = nullptr;
    QWidget *m_error = nullptr;
    QString m_errorText;
    QAbstractButton *m_remove = nullptr;
};

class DependenciesPage : public Surface
{
    Q_OBJECT

public:
    explicit DependenciesPage(PageServices services, QWidget *parent = nullptr);

    bool busy() const { return m_busy; }
    bool needsFetch() const { return m_needsFetch; }
    void setQuery(const QString &query);
    /// The rows shown now, in order.
    QList<DepRow *> rows() const;

    /// The add dialog's result.
    struct AddRequest
    {
        QString name;
        QString version;
        core::DepSection section = core::DepSection::dependencies;
    };
    /// Runs an addition as the add dialog's "Adicionar" does.
    QCoro::Task<void> addPackage(AddRequest request);
    QCoro::Task<void> pubGet();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct SectionRows
    {
        QWidget *label = nullptr;
        QWidget *card = nullptr;
        ui::KeyedRows *rows = nullptr;
    };

    void rebuild();
    void refresh();
    DepRow *findRow(const QString &key) const;
    void beginRun();
    void endRun();
    QCoro::Task<void> add();
    QCoro::Task<void> remove(core::PubDep dep);
    void setVersion(const core::PubDep &dep, const QString &constraint);

    PageServices m_services;
    QString m_query;
    bool m_busy = false;
    bool m_needsFetch = false;
    QWidget *m_spinner = nullptr;
    QWidget *m_banner = nullptr;
    QList<QPushButton *> m_actions;
    QWidget *m_list = nullptr;
    QScrollArea *m_scroll = nullptr;
    /// The banner changed its visibility: the next growth or shrink of the content moves the
    /// scroll position along, so the rows stay where they are on screen.
    bool m_bannerMoved = false;
    int m_contentHeight = 0;
    /// The scroll position that keeps the rows in place, set once the scroll bar's range
    /// has followed the content (the range is updated after the content's resize is seen).
    int m_scrollTarget = -1;
    QLabel *m_readError = nullptr;
    QLabel *m_empty = nullptr;
    std::vector<SectionRows> m_sections;
    /// The packages shown now, by row key.
    QHash<QString, core::PubDep> m_shown;
};

} // namespace pavlune::project_pages
