/*
 * Reads a JSON list of bundled libraries and their licence text files from a folder, and shows the
 * result as a two-pane widget. readShippedLibraries reads licences.json, checks each entry, then
 * reads and joins the named text files, turning every fault into a Refusal. LicencesView calls it
 * once in its constructor and either shows the refusal message alone or fills a list whose current
 * row picks the text shown beside it.
 */
#include "features/start/licences.h"

#include "base/refusal.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/text_line.h"

#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QListWidget>
#include <QPlainTextEdit>

namespace pavlune::start {

using namespace Qt::StringLiterals;

namespace {

// Every reading fault goes through here, so each message starts with the same prefix and ends with
// a full stop; the function never returns.
[[noreturn]] void refuse(const QString &what)
{
    throw Refusal(u"Não foi possível ler as licenças: "_s + what + u"."_s);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A missing file and an unreadable one both end in the same "missing file" refusal.
    if (!file.open(QIODevice::ReadOnly)) {
        refuse(u"falta o arquivo "_s + path);
    }
    return file.readAll();
}

} // namespace

QList<ShippedLibrary> readShippedLibraries(const QString &folder)
{
    const QString listPath = folder + u"/licences.json"_s;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(readAll(listPath), &error);
    // A parse error or a top-level object both refuse; an empty array passes and yields an empty
    // list.
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        refuse(listPath + u" não é uma lista JSON"_s);
    }
    QList<ShippedLibrary> libraries;
    for (const QJsonValue &value : document.array()) {
        // A value that is not an object becomes an empty object, so its empty name fails the check
        // below instead of being skipped.
        const QJsonObject entry = value.toObject();
        ShippedLibrary library{entry.value(u"name"_s).toString().trimmed(),
                               entry.value(u"licence"_s).toString().trimmed(), QString()};
        const QJsonArray files = entry.value(u"files"_s).toArray();
        if (library.name.isEmpty() || library.licence.isEmpty() || files.isEmpty()) {
            // The count is one-based: with two libraries already read, the third entry is reported
            // as "entrada 3".
            refuse(u"entrada "_s + QString::number(libraries.size() + 1) +
                   u" sem nome, licença ou arquivos"_s);
        }
        QStringList parts;
        for (const QJsonValue &file : files) {
            const QString name = file.toString();
            // Only plain file names: a name must not reach outside the folder.
            if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') ||
                name.startsWith(u'.')) {
                refuse(u"nome de arquivo inválido em "_s + library.name);
            }
            // The text is trimmed, so a file holding only blank lines counts as empty.
            const QString text = QString::fromUtf8(readAll(folder + u'/' + name)).trimmed();
            if (text.isEmpty()) {
                refuse(u"o arquivo "_s + name + u" está vazio"_s);
            }
            parts.append(text);
        }
        // Two line breaks put one blank line between files: texts "A" and "B" become "A", a blank
        // line, then "B".
        library.text = parts.join(u"\n\n"_s);
        libraries.append(std::move(library));
    }
    return libraries;
}

LicencesView::LicencesView(const QString &folder, QWidget *parent) : QWidget(parent)
{
    setFixedSize(width, height);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // On a refusal, m_list and m_text stay null and the row holds only the message line.
    try {
        m_libraries = readShippedLibraries(folder);
    } catch (const Refusal &refusal) {
        m_error = refusal.message();
        row->addWidget(new ui::TextLine(m_error, ui::uiFont(13), &ui::TeskColors::textMuted, 4), 1,
                       Qt::AlignTop);
        return;
    }
    m_list = new QListWidget;
    m_list->setFixedWidth(240);
    m_list->setAccessibleName(u"Bibliotecas"_s);
    for (const ShippedLibrary &library : m_libraries) {
        auto *item = new QListWidgetItem(library.name + u'\n' + library.licence);
        item->setToolTip(library.licence);
        m_list->addItem(item);
    }
    m_text = new QPlainTextEdit;
    m_text->setReadOnly(true);
    m_text->setFont(ui::monoStyle(11.5).font);
    // The texts keep their own line breaks (about 80 columns); longer lines scroll.
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setAccessibleName(u"Texto da licença"_s);
    // The bounds check also covers -1, which QListWidget reports when no row is current, and
    // clears the text then.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int index) {
        m_text->setPlainText(index >= 0 && index < m_libraries.size() ? m_libraries[index].text
                                                                      : QString());
    });
    row->addWidget(m_list);
    row->addWidget(m_text, 1);
    // Selecting row 0 after the connection makes the handler fill the text pane with the first
    // library.
    if (!m_libraries.isEmpty()) {
        m_list->setCurrentRow(0);
    }
}

} // namespace pavlune::start
