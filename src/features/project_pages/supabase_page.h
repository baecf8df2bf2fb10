#pragma once

// The Supabase page: connects the open project to a Supabase project (the URL and the public
// anon key written into the project) and shows the tables and columns of its database, read
// with the user's personal access token.

#include "core/supabase/supabase_config.h"
#include "features/project_pages/page_kit.h"

#include <QLineEdit>

#include <optional>

class QVBoxLayout;

namespace pavlune::project_pages {

/// The URL and key fields, with the key hidden until the eye button shows it.
class ConnectForm : public QWidget
{
    Q_OBJECT

public:
    ConnectForm(std::function<void(const QString &url, const QString &key)> onConnect,
                const QString &initialUrl);

    QLineEdit *url() const { return m_url; }
    QLineEdit *key() const { return m_key; }
    QAbstractButton *connectButton() const { return m_connect; }

private:
    QLineEdit *m_url;
    QLineEdit *m_key;
    QAbstractButton *m_connect;
};

class SupabasePage : public Surface
{
    Q_OBJECT

public:
    explicit SupabasePage(PageServices services, QWidget *parent = nullptr);

    bool busy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }
    /// The connect form shown while the project has no configuration; null otherwise.
    ConnectForm *connectForm() const { return m_form; }
    void setTableSearch(const QString &text);
    void selectTable(const QString &name);
    /// The names of the tables the list shows, in order.
    QStringList listedTables() const;
    /// The table the columns view shows; none without tables.
    std::optional<QString> shownTable() const;

    QCoro::Task<void> connectProject(QString url, QString key);
    /// Reads the schema: with `askToken`, the token dialog first.
    QCoro::Task<void> updateSchema(bool askToken);

private:
    void rebuild();
    void rebuildSchema();
    void beginRun();
    void endRun(std::optional<QString> result, bool failed);
    QCoro::Task<void> changeProject(QString url);

    PageServices m_services;
    std::optional<QString> m_selected;
    QString m_search;
    bool m_busy = false;
    std::optional<QString> m_error;
    std::optional<core::SupabaseConfig> m_config;
    int m_shownRevision = -1;

    QVBoxLayout *m_column = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_card = nullptr;
    ConnectForm *m_form = nullptr;
    Text *m_errorText = nullptr;
    QWidget *m_schema = nullptr;
    QVBoxLayout *m_schemaLayout = nullptr;
    QPushButton *m_update = nullptr;
    QWidget *m_tableList = nullptr;
    QVBoxLayout *m_tableListLayout = nullptr;
    QWidget *m_columns = nullptr;
    QVBoxLayout *m_columnsLayout = nullptr;
};

} // namespace pavlune::project_pages
