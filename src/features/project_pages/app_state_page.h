#pragma once

// The app state page: the global variables of lib/app_state.dart in a table, each default
// value edited in place; variables are added through a dialog and removed after showing where
// they are used.

#include "core/app_state/app_state_file.h"
#include "core/editor/ordered_map.h"
#include "features/project_pages/app_state_value_editors.h"
#include "features/project_pages/page_kit.h"

#include <QHash>
#include <QPointer>

class QVBoxLayout;

namespace pavlune::project_pages {

/// The types the add dialog offers, in order.
const QStringList &appStateTypes();

/// The refusal of a new variable's name (trimmed), none when it can be used: it must be letters
/// and digits starting with a letter, and neither a word Dart reserves nor a member the app
/// state class has besides its variables ("update", "reset", "watch", the notifier's members),
/// which would make the written class fail to compile.
std::optional<QString> appStateNameError(const QString &name);

/// The confirmation body of a removal: where the variable is used, or that it is not.
QString appStateRemovalBody(const core::OrderedMap<int> &usages);

/// The add dialog's result.
struct NewAppStateVar
{
    QString name;
    QString type;
    QString initial;
    bool persisted = false;
};

/// One variable of the table, keyed by its name: name, type, persisted, the default-value
/// editor and removal.
class VarRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds writeDelay{400};

    VarRow(PageServices &services, core::AppStateVar variable, std::function<void()> onRemove);
    ~VarRow() override;

    const core::AppStateVar &variable() const { return m_var; }
    /// Shows the variable as the file holds it now.
    void setVariable(const core::AppStateVar &variable);
    ValueEditorChoice::Kind editorKind() const { return m_choice.kind; }
    QWidget *editor() const { return m_editor; }
    QString error() const { return m_error; }
    /// Writes `source` as the default: at once, or 400 ms after the last change.
    void set(const QString &source, bool now = false);

private:
    void buildEditor();

    PageServices &m_services;
    core::AppStateVar m_var;
    ValueEditorChoice m_choice;
    QWidget *m_editor = nullptr;
    QString m_error;
    quint64 m_timer = 0;
};

class AppStatePage : public Surface
{
    Q_OBJECT

public:
    explicit AppStatePage(PageServices services, QWidget *parent = nullptr);

    void setSearch(const QString &text);
    QList<VarRow *> rows() const;
    VarRow *row(const QString &name) const;
    QCoro::Task<void> addVariable();
    QCoro::Task<void> removeVariable(QString name);

private:
    void rebuild();

    PageServices m_services;
    QString m_search;
    int m_shownRevision = -1;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_table = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QHash<QString, QPointer<VarRow>> m_rows;
    bool m_hadFile = false;
};

} // namespace pavlune::project_pages
