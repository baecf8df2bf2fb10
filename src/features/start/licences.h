#pragma once

// The libraries the program ships with and their licences, as the About box lists them. The
// list lives in a data file (licences.json, built into the program) naming each library, its
// licence and the files holding the licence's text.

#include <QList>
#include <QString>
#include <QWidget>

class QListWidget;
class QPlainTextEdit;

namespace pavlune::start {

/// One library the program ships with.
struct ShippedLibrary
{
    QString name;
    /// The licence's short name, such as "MIT".
    QString licence;
    /// The full text: the named files in order, separated by a blank line.
    QString text;

    friend bool operator==(const ShippedLibrary &, const ShippedLibrary &) = default;
};

/// The folder of the built-in list and texts.
inline const QString shippedLicencesFolder = QStringLiteral(":/pavlune/licences");

/// Reads `folder`/licences.json: an array of objects with "name", "licence" and "files" (names
/// of text files in the same folder). Throws a `Refusal` naming the fault when the list cannot
/// be read, an entry lacks a name, a licence or a file, or a named file is missing or empty.
QList<ShippedLibrary> readShippedLibraries(const QString &folder = shippedLicencesFolder);

/// The licences list: the libraries (name over licence) at the left, the text of the chosen one
/// at the right, the first chosen at the start. When the list cannot be read, its reason alone.
class LicencesView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 760;
    static constexpr int height = 460;

    explicit LicencesView(const QString &folder = shippedLicencesFolder, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QPlainTextEdit *text() const { return m_text; }
    /// The reason the list could not be read; empty when it was read.
    QString error() const { return m_error; }

private:
    QList<ShippedLibrary> m_libraries;
    QListWidget *m_list = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QString m_error;
};

} // namespace pavlune::start
