/*
 * Builds the Supabase page: a card that shows either a connect form or the connected project, an
 * error line, and a schema browser with a searchable table list beside the columns of one table.
 * The page rebuilds itself from the editor's Supabase state. A change in the editor's revision
 * rebuilds everything, and a change in the table list rebuilds only the schema area. Connecting,
 * changing project and refreshing the schema run as coroutines between beginRun and endRun. Those
 * set m_busy and m_error and rebuild, so the spinner, the Update button and the error line follow
 * each run.
 */
#include "features/project_pages/supabase_page.h"

#include "base/refusal.h"
#include "core/editor/editor_controller.h"
#include "core/editor/supabase_commands.h"
#include "core/supabase/supa_table.h"
#include "platform/clipboard.h"
#include "ui/dialogs/modal_layer.h"
#include "ui/look/editor_icons.h"
#include "ui/widgets/search_field.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace pavlune::project_pages {

using namespace Qt::StringLiterals;

ConnectForm::ConnectForm(std::function<void(const QString &, const QString &)> onConnect,
                         const QString &initialUrl)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new Text(u"Conectar ao Supabase"_s, 14, role(&ui::TeskColors::text), 700));
    auto *help =
        new Text(u"No painel do Supabase: Project Settings › API. Copie a Project URL e a "
                 u"chave \"anon public\". Nunca use a service_role aqui: ela vai dentro do app."_s,
                 12, role(&ui::TeskColors::textMuted));
    help->setWordWrap(true);
    column->addWidget(help);
    column->addSpacing(4);
    column->addWidget(fieldLabel(u"Project URL"_s));
    // Only the URL is prefilled; the key field always starts empty.
    m_url = new QLineEdit(initialUrl);
    m_url->setObjectName(u"url"_s);
    m_url->setPlaceholderText(u"https://abcdefghijklmnop.supabase.co"_s);
    column->addWidget(m_url);
    column->addWidget(fieldLabel(u"Anon key (public)"_s));
    m_key = new QLineEdit;
    m_key->setObjectName(u"key"_s);
    m_key->setEchoMode(QLineEdit::Password);
    const QColor ink = ui::TeskColors::of(this).icon;
    QAction *eye = m_key->addAction(ui::glyphIcon(ui::materialOrBlank(u"visibility"), ink),
                                    QLineEdit::TrailingPosition);
    eye->setObjectName(u"eye"_s);
    // Each click flips the key between hidden and shown and swaps the eye icon to match the new
    // state.
    connect(eye, &QAction::triggered, this, [this, eye, ink] {
        const bool hidden = m_key->echoMode() == QLineEdit::Password;
        m_key->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
        eye->setIcon(
            ui::glyphIcon(ui::materialOrBlank(hidden ? u"visibility_off" : u"visibility"), ink));
    });
    column->addWidget(m_key);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *connectButton = button(u"Conectar"_s, "filled", u"link"_s,
                                 [this, onConnect] { onConnect(m_url->text(), m_key->text()); });
    m_connect = connectButton;
    row->addWidget(connectButton);
    column->addLayout(row);
}

namespace {

/// One line of the table list; the selected one on the raised colour.
class TableLine : public QWidget
{
public:
    TableLine(const core::SupaTable &table, bool selected, std::function<void()> onTap)
        : m_selected(selected), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        // The "table:" prefix, six characters long, is what setTableSearch and listedTables look
        // for and strip to get the table name back.
        setObjectName(u"table:"_s + table.name);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 6, 8, 6);
        row->setSpacing(8);
        row->addWidget(icon(u"table_chart_outlined"_s, 15, role(&ui::TeskColors::textMuted)));
        row->addWidget(new Text(table.name, 12.5, role(&ui::TeskColors::text)), 1);
        // The number on the right is the table's column count.
        row->addWidget(
            new Text(QString::number(table.columns.size()), 11, role(&ui::TeskColors::textMuted)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Only the selected line paints a rounded, raised background; the others leave the
        // parent's background showing.
        if (m_selected) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(path, ui::TeskColors::of(this).raised);
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The tap fires on a left-button release only.
        if (event->button() == Qt::LeftButton) {
            m_onTap();
        }
    }

private:
    bool m_selected;
    std::function<void()> m_onTap;
};

// The header's stretch factors 4:3:3 and its fixed 90-pixel last cell match columnLine, so the
// header and the rows line up.
QWidget *columnsHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto cell = [](const QString &text) {
        return new Text(text, 12, role(&ui::TeskColors::textMuted), 600);
    };
    row->addWidget(cell(u"Coluna"_s), 4);
    row->addWidget(cell(u"Tipo Dart"_s), 3);
    row->addWidget(cell(u"Tipo PostgreSQL"_s), 3);
    Text *required = cell(u"Obrigatória"_s);
    required->setFixedWidth(90);
    row->addWidget(required);
    return header;
}

QWidget *columnLine(const core::SupaColumn &column)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 7, 0, 7);
    auto *name = new QWidget;
    auto *nameRow = new QHBoxLayout(name);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(6);
    // The key icon marks primary-key columns only.
    if (column.isPrimaryKey) {
        QWidget *key = icon(u"key"_s, 14, fixedInk(neutralGrey));
        key->setToolTip(u"Chave primária"_s);
        nameRow->addWidget(key);
    }
    nameRow->addWidget(new Text(column.columnName, 12.5, role(&ui::TeskColors::text), 600), 1);
    row->addWidget(name, 4);
    row->addWidget(new Text(column.dartType, 12.5, role(&ui::TeskColors::text)), 3);
    row->addWidget(new Text(column.udtName, 12.5, role(&ui::TeskColors::textMuted)), 3);
    auto *required =
        new Text(column.notNull ? u"sim"_s : u"não"_s, 12.5, role(&ui::TeskColors::text));
    required->setFixedWidth(90);
    row->addWidget(required);
    return line;
}

// Asks for a personal access token in a modal and returns it, or none when the dialog is
// cancelled.
QCoro::Task<std::optional<QString>> showTokenDialog(QWidget *opener)
{
    ui::Dialog<QString> dialog(opener);
    auto *content = new QWidget;
    content->setFixedWidth(480);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *about = new Text(
        u"O Supabase pede um token de acesso pessoal para ler as tabelas. Crie um no site do "
        u"Supabase (supabase.com): menu do avatar › Account preferences › Access Tokens › Generate "
        u"new token.\n\nO token fica guardado só neste computador (não vai para o projeto) e é "
        u"usado "
        u"apenas para ler o esquema."_s,
        12.5, role(&ui::TeskColors::textMuted));
    about->setWordWrap(true);
    column->addWidget(about);
    column->addWidget(fieldLabel(u"Token (sbp_…)"_s));
    auto *token = new QLineEdit;
    token->setObjectName(u"token"_s);
    token->setEchoMode(QLineEdit::Password);
    column->addWidget(token);
    QObject::connect(token, &QLineEdit::returnPressed, token,
                     [&dialog, token] { dialog.accept(token->text()); });
    QPushButton *cancel = button(u"Cancelar"_s, "text", {}, [&dialog] { dialog.reject(); });
    QPushButton *read =
        button(u"Ler esquema"_s, "filled", {}, [&dialog, token] { dialog.accept(token->text()); });
    fillDialog(dialog.layer(), u"Token de acesso do Supabase"_s, content, {cancel, read});
    token->setFocus(Qt::PopupFocusReason);
    co_return co_await dialog.result();
}

struct ConnectTexts
{
    QString url;
    QString key;
};

// Opens a connect form in a modal, prefilled with the current URL, and returns the two texts when
// the form's Connect is pressed, or none when cancelled.
QCoro::Task<std::optional<ConnectTexts>> showChangeDialog(QWidget *opener, QString url)
{
    ui::Dialog<ConnectTexts> dialog(opener);
    auto *form = new ConnectForm(
        [&dialog](const QString &u, const QString &k) {
            dialog.accept({u, k});
        },
        url);
    form->setFixedWidth(460);
    auto *column = dialog.content();
    column->addWidget(new Text(u"Trocar projeto Supabase"_s, 20, role(&ui::TeskColors::text), 600));
    column->addSpacing(14);
    column->addWidget(form);
    form->url()->setFocus(Qt::PopupFocusReason);
    co_return co_await dialog.result();
}

} // namespace

SupabasePage::SupabasePage(PageServices services, QWidget *parent)
    : Surface(&ui::TeskColors::background, parent), m_services(services)
{
    auto *content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(28, 24, 28, 28);
    m_column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(icon(u"bolt"_s, 24, fixedInk(successGreen)));
    header->addWidget(headline(u"Supabase"_s));
    auto *spinner = new BusyRing(16, 2);
    spinner->setObjectName(u"busyRing"_s);
    spinner->hide();
    m_spinner = spinner;
    header->addWidget(spinner);
    header->addStretch(1);
    m_column->addLayout(header);
    m_column->addSpacing(6);
    auto *about = new Text(u"Conecte o projeto ao Supabase e veja as tabelas. As ações \"Consulta "
                           u"Supabase\" usam este esquema para listar tabelas e colunas."_s,
                           12.5, role(&ui::TeskColors::textMuted));
    about->setWordWrap(true);
    m_column->addWidget(about);
    m_column->addSpacing(16);
    m_card = new Box(role(&ui::TeskColors::surface), 10);
    m_column->addWidget(m_card);
    m_errorText = new Text(QString(), 12.5, fixedInk(errorRed));
    m_errorText->setObjectName(u"error"_s);
    m_errorText->setWordWrap(true);
    m_errorText->setContentsMargins(0, 8, 0, 0);
    m_errorText->hide();
    m_column->addWidget(m_errorText);
    m_schema = new QWidget;
    m_schemaLayout = new QVBoxLayout(m_schema);
    m_schemaLayout->setContentsMargins(0, 20, 0, 0);
    m_column->addWidget(m_schema);
    m_column->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // 1100 plus 56 leaves room for the content's 28-pixel left and right margins.
    outer->addWidget(scrollPage(content, 1100 + 56));

    // The editor reports many changes. The page rebuilds only when the state's revision has moved
    // past the one it last showed.
    connect(&m_services.editor, &NotifierBase::changed, this, [this] {
        if (m_services.editor.state().revision != m_shownRevision) {
            rebuild();
        }
    });
    // A new table list redraws only the schema area, so the card above it and any typed connect
    // form stay as they are.
    connect(&m_services.editor.supabase().supabaseTables, &NotifierBase::changed, this,
            [this] { rebuildSchema(); });
    rebuild();
}

void SupabasePage::rebuild()
{
    // The revision is recorded first, so the change signal can skip states this rebuild already
    // shows.
    m_shownRevision = m_services.editor.state().revision;
    std::optional<core::SupabaseConfig> config = m_services.editor.supabase().supabaseConfig();
    m_spinner->setVisible(m_busy);
    m_errorText->setVisible(m_error.has_value());
    m_errorText->setText(m_error.value_or(QString()));
    // The card is kept when the config is unchanged and the card already has content. For example,
    // a run that ends while still disconnected leaves the typed URL and key in the form.
    const bool same = config == m_config && (m_card->layout()->count() > 0);
    m_config = std::move(config);
    if (!same) {
        auto *column = static_cast<Box *>(m_card)->column();
        clearLayout(column);
        // These pointers are reset together with the card's contents and set again only by the
        // branch that makes a new form or Update button.
        m_form = nullptr;
        m_update = nullptr;
        if (!m_config) {
            m_form = new ConnectForm(
                [this](const QString &url, const QString &key) {
                    start(this, m_services, connectProject(url, key), "connect supabase");
                },
                QString());
            column->addWidget(m_form);
        } else {
            const core::SupabaseConfig &shown = *m_config;
            auto *top = new QHBoxLayout;
            top->setSpacing(10);
            top->addWidget(icon(u"check_circle"_s, 20, fixedInk(successGreen)), 0, Qt::AlignTop);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            auto *host =
                new Text(u"Conectado a "_s + shown.host(), 13, fixedInk(successGreen), 600);
            host->setObjectName(u"host"_s);
            texts->addWidget(host);
            auto *key = new Text(u"Anon key "_s + shown.maskedKey() + u" · "_s +
                                     (shown.kind == core::SupabaseConfigKind::flutterFlow
                                          ? u"configurado pelo FlutterFlow"_s
                                          : u"lib/supabase_config.dart"_s),
                                 11.5, role(&ui::TeskColors::textMuted));
            key->setObjectName(u"maskedKey"_s);
            texts->addWidget(key);
            top->addLayout(texts, 1);
            // Only configs from lib/supabase_config.dart offer a project change here; a
            // FlutterFlow config gets no button.
            if (shown.kind != core::SupabaseConfigKind::flutterFlow) {
                top->addWidget(button(u"Trocar projeto"_s, "text", {},
                                      [this] {
                                          start(this, m_services,
                                                changeProject(m_config ? m_config->url : QString()),
                                                "change supabase project");
                                      }),
                               0, Qt::AlignTop);
            }
            column->addLayout(top);
            column->addSpacing(12);
            auto *actions = new QHBoxLayout;
            actions->setSpacing(8);
            m_update = button(u"Atualizar esquema"_s, "filled", u"sync"_s, [this] {
                // The token dialog is asked for only when no token is stored yet.
                start(this, m_services,
                      updateSchema(!m_services.editor.supabase().hasSupabaseToken()),
                      "supabase schema");
            });
            actions->addWidget(m_update);
            if (m_services.editor.supabase().hasSupabaseToken()) {
                actions->addWidget(button(u"Esquecer token"_s, "text", {}, [this] {
                    guarded(this, m_services, "forget token",
                            [this] { m_services.editor.supabase().forgetSupabaseToken(); });
                    // Dropping the shown config makes the following rebuild remake the card, so
                    // the Forget button disappears once the token is gone.
                    m_config.reset();
                    rebuild();
                }));
            }
            auto *note = new Text(m_services.editor.supabase().supabaseSchemaNote.value(), 12,
                                  role(&ui::TeskColors::textMuted));
            note->setObjectName(u"note"_s);
            // The note label is the connection's context, so the connection ends when the label is
            // deleted with the card.
            connect(&m_services.editor.supabase().supabaseSchemaNote, &NotifierBase::changed, note,
                    [this, note] {
                        note->setText(m_services.editor.supabase().supabaseSchemaNote.value());
                    });
            actions->addWidget(note);
            actions->addStretch(1);
            column->addLayout(actions);
        }
    }
    if (m_update != nullptr) {
        // While a run is busy, the Update button stays disabled, including when the card was not
        // remade.
        m_update->setEnabled(!m_busy);
    }
    rebuildSchema();
    revealChildren(m_card);
}

void SupabasePage::rebuildSchema()
{
    clearLayout(m_schemaLayout);
    m_tableList = nullptr;
    m_columns = nullptr;
    // The schema area is shown only while a project is connected.
    m_schema->setVisible(m_config.has_value());
    if (!m_config) {
        return;
    }
    const std::vector<core::SupaTable> &tables =
        m_services.editor.supabase().supabaseTables.value();
    // No tables loaded gives a single hint card instead of the list and the columns pane.
    if (tables.empty()) {
        auto *card = new Box(role(&ui::TeskColors::surface), 10);
        auto *text =
            new Text(u"Nenhuma tabela carregada. Clique em \"Atualizar esquema\" e informe um "
                     u"token de acesso pessoal do Supabase para ler as tabelas."_s,
                     12.5, role(&ui::TeskColors::textMuted));
        text->setWordWrap(true);
        card->column()->addWidget(text);
        m_schemaLayout->addWidget(card);
        return;
    }
    auto *card = new Box(role(&ui::TeskColors::surface), 10);
    card->setFixedHeight(520);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    card->column()->addLayout(row);

    auto *list = new QWidget;
    list->setFixedWidth(260);
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(8);
    listColumn->addWidget(new Text(u"Tabelas"_s, 15, role(&ui::TeskColors::text), 700));
    auto *search = new ui::SearchField(u"Pesquisar tabela"_s,
                                       [this](const QString &text) { setTableSearch(text); });
    search->setText(m_search);
    listColumn->addWidget(search);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_tableList = new QWidget;
    m_tableListLayout = new QVBoxLayout(m_tableList);
    m_tableListLayout->setContentsMargins(0, 0, 0, 0);
    m_tableListLayout->setSpacing(2);
    scroll->setWidget(m_tableList);
    listColumn->addWidget(scroll, 1);
    row->addWidget(list);

    auto *divider = new QWidget;
    divider->setFixedWidth(28);
    auto *dividerRow = new QHBoxLayout(divider);
    dividerRow->setContentsMargins(13, 0, 14, 0);
    auto *line = new Surface(&ui::TeskColors::divider);
    line->setFixedWidth(1);
    dividerRow->addWidget(line);
    row->addWidget(divider);

    m_columns = new QWidget;
    m_columnsLayout = new QVBoxLayout(m_columns);
    m_columnsLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_columns, 1);
    m_schemaLayout->addWidget(card);

    const QString needle = m_search.trimmed().toLower();
    // The first table is shown unless a table with the remembered name exists. An unknown or stale
    // name falls back to the first.
    const core::SupaTable *selected = &tables.front();
    for (const core::SupaTable &table : tables) {
        if (m_selected && table.name == *m_selected) {
            selected = &table;
            break;
        }
    }
    for (const core::SupaTable &table : tables) {
        // The search is applied here too, so a rebuilt list keeps the filter. The selected table
        // can be filtered out of the list and still fill the columns pane.
        if (!needle.isEmpty() && !table.name.toLower().contains(needle)) {
            continue;
        }
        const QString name = table.name;
        m_tableListLayout->addWidget(
            new TableLine(table, &table == selected, [this, name] { selectTable(name); }));
    }
    m_tableListLayout->addStretch(1);

    auto *title = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *tableName = new Text(selected->name, 17, role(&ui::TeskColors::text), 700);
    tableName->setObjectName(u"shownTable"_s);
    titles->addWidget(tableName);
    if (selected->className) {
        titles->addWidget(
            new Text(*selected->className, 12, role(&ui::TeskColors::textMuted), 400, true));
    }
    title->addLayout(titles, 1);
    auto *copy = new QToolButton;
    copy->setToolTip(u"Copiar nome da tabela"_s);
    copy->setIcon(ui::glyphIcon(ui::materialOrBlank(u"copy"), ui::TeskColors::of(this).icon));
    copy->setIconSize(QSize(15, 15));
    // The name is captured by value, so the button copies the table that was shown when it was
    // built. A clipboard supplied with the services takes precedence over the application
    // clipboard.
    connect(copy, &QToolButton::clicked, this, [this, name = selected->name] {
        if (m_services.clipboard != nullptr) {
            m_services.clipboard->setText(name);
        } else {
            QApplication::clipboard()->setText(name);
        }
    });
    title->addWidget(copy, 0, Qt::AlignTop);
    m_columnsLayout->addLayout(title);
    m_columnsLayout->addSpacing(10);
    m_columnsLayout->addWidget(columnsHeader());
    auto *rule = new Surface(&ui::TeskColors::divider);
    rule->setFixedHeight(1);
    m_columnsLayout->addWidget(rule);
    auto *columnsScroll = new QScrollArea;
    columnsScroll->setFrameShape(QFrame::NoFrame);
    columnsScroll->setWidgetResizable(true);
    auto *columnsBody = new QWidget;
    auto *columnsColumn = new QVBoxLayout(columnsBody);
    columnsColumn->setContentsMargins(0, 0, 0, 0);
    columnsColumn->setSpacing(0);
    for (const core::SupaColumn &column : selected->columns) {
        columnsColumn->addWidget(columnLine(column));
    }
    columnsColumn->addStretch(1);
    columnsScroll->setWidget(columnsBody);
    m_columnsLayout->addWidget(columnsScroll, 1);
    revealChildren(m_schema);
}

void SupabasePage::setTableSearch(const QString &text)
{
    m_search = text;
    // Only the list follows the search; the field keeps the focus.
    if (m_tableListLayout == nullptr) {
        return;
    }
    const QString needle = text.trimmed().toLower();
    // Lines are shown or hidden instead of rebuilt, so the search field is not recreated. Children
    // without the "table:" prefix are left alone.
    for (auto *line : m_tableList->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString name = line->objectName().mid(6);
        if (line->objectName().startsWith(u"table:")) {
            line->setVisible(needle.isEmpty() || name.toLower().contains(needle));
        }
    }
}

void SupabasePage::selectTable(const QString &name)
{
    // The name is remembered across rebuilds; rebuildSchema falls back to the first table if it
    // disappears.
    m_selected = name;
    rebuildSchema();
}

QStringList SupabasePage::listedTables() const
{
    QStringList names;
    if (m_tableList == nullptr) {
        return names;
    }
    // Returns names in list order. The stretch item has no widget, and lines hidden by the search
    // are skipped.
    for (int i = 0; i < m_tableListLayout->count(); ++i) {
        QWidget *line = m_tableListLayout->itemAt(i)->widget();
        if (line != nullptr && line->objectName().startsWith(u"table:") && !line->isHidden()) {
            names.append(line->objectName().mid(6));
        }
    }
    return names;
}

std::optional<QString> SupabasePage::shownTable() const
{
    if (m_columns == nullptr) {
        return std::nullopt;
    }
    // The shown table is read back from the title label built by rebuildSchema.
    if (auto *title = m_columns->findChild<QLabel *>(u"shownTable"_s)) {
        return title->text();
    }
    return std::nullopt;
}

void SupabasePage::beginRun()
{
    // Clearing the error and rebuilding shows the spinner and disables Update for the run.
    m_busy = true;
    m_error.reset();
    rebuild();
}

void SupabasePage::endRun(std::optional<QString> result, bool failed)
{
    m_busy = false;
    // A failed check or step shows the controller's message; an exception was already shown
    // in the snack bar, with its details in the console.
    if (!failed) {
        // When failed is set, the error stays cleared from beginRun, so the line stays hidden.
        // Otherwise it shows the refusal message, or hides when there is none.
        m_error = std::move(result);
    }
    // The connected view is made again (the stored token may have changed); a connect form
    // keeps what was typed into it.
    if (m_config) {
        // With no shown config, the comparison in rebuild treats the card as stale whenever a
        // project is now configured.
        m_config.reset();
    }
    rebuild();
}

QCoro::Task<void> SupabasePage::connectProject(QString url, QString key)
{
    QPointer<SupabasePage> self(this);
    core::EditorController &editor = m_services.editor;
    beginRun();
    std::optional<QString> result;
    bool failed = false;
    try {
        // A Refusal carries a message meant for the page's error line; any other exception is
        // reported and counted as a failure.
        co_await editor.supabase().connectSupabase(url, key);
    } catch (const Refusal &refusal) {
        result = refusal.message();
    } catch (...) {
        failed = true;
        if (self) {
            reportCaught(this, m_services, "supabase connect");
        }
    }
    if (self) {
        // endRun runs only while the page still exists; the editor's own state may still have
        // changed.
        endRun(result, failed);
    }
}

QCoro::Task<void> SupabasePage::changeProject(QString url)
{
    QPointer<SupabasePage> self(this);
    // Cancelling the dialog leaves the current connection untouched; otherwise the texts go
    // through the same path as a first connect.
    const std::optional<ConnectTexts> texts = co_await showChangeDialog(this, std::move(url));
    if (!self || !texts) {
        co_return;
    }
    co_await connectProject(texts->url, texts->key);
}

QCoro::Task<void> SupabasePage::updateSchema(bool askToken)
{
    std::optional<QString> token;
    if (askToken) {
        QPointer<SupabasePage> asked(this);
        token = co_await showTokenDialog(this);
        // A cancelled token dialog ends the call before beginRun, so the page never shows as busy.
        if (!asked || !token) {
            co_return;
        }
    }
    QPointer<SupabasePage> self(this);
    core::EditorController &editor = m_services.editor;
    beginRun();
    std::optional<QString> result;
    bool failed = false;
    try {
        // With no token asked for, none is passed.
        co_await editor.supabase().refreshSupabaseSchema(token);
    } catch (const Refusal &refusal) {
        result = refusal.message();
    } catch (...) {
        failed = true;
        if (self) {
            reportCaught(this, m_services, "supabase schema");
        }
    }
    if (self) {
        endRun(result, failed);
    }
}

} // namespace pavlune::project_pages
