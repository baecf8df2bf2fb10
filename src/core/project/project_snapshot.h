#pragma once

#include "core/project/project_pubspec_info.h"
#include "core/widget_tree/parsed_file.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace pavlune::core {

/// The stages of reading a project, in this order; the index travels in progress reports.
enum class LoadStage : int {
    reading = 0, // reading the sources
    parsing = 1, // parsing them
};

/// One progress report of a load: `done` files of `total` finished in `stage`.
struct LoadProgress
{
    LoadStage stage = LoadStage::reading;
    int done = 0;
    int total = 0;

    friend bool operator==(const LoadProgress &, const LoadProgress &) = default;
};

/// Everything one reading of a project folder found: its pubspec, the parse of every Dart
/// source under `lib` with whether its text is already formatter-clean, and the widget class
/// names of the whole project. Immutable; the parses are shared, never copied.
class ProjectSnapshot
{
public:
    ProjectSnapshot() = default;
    /// `formatted` holds one flag per entry of `files`, in the same order.
    ProjectSnapshot(QString root, PubspecInfo pubspec,
                    std::vector<std::shared_ptr<const ParsedFile>> files,
                    std::vector<bool> formatted, QStringList widgetNames);

    /// The project folder in canonical form (`platform::canonicalPath`).
    const QString &root() const { return m_root; }
    const PubspecInfo &pubspec() const { return m_pubspec; }

    /// The parses in the order of the sorted file list. Each one is keyed by its `path`, the
    /// canonical full path of the source (`platform::canonicalPath`).
    const std::vector<std::shared_ptr<const ParsedFile>> &files() const { return m_files; }
    /// The keys of `files`, in order.
    QStringList paths() const;
    /// The parse of `path` (a key of `files`), or null.
    std::shared_ptr<const ParsedFile> file(const QString &path) const;

    /// Texts this long or longer are not checked while the project is read: the check costs
    /// several times the parse and its memory. Their flag is false; `formatChecked` tells them.
    static constexpr qsizetype formatCheckLimit = 512 * 1024;
    /// Whether the formatter checked the text of `file` while the project was read.
    static bool formatChecked(const ParsedFile &file)
    {
        return file.source.size() < formatCheckLimit;
    }

    /// One flag per entry of `files`: its text is what the project's formatter produces.
    const std::vector<bool> &formatted() const { return m_formatted; }
    /// The flag of `path`; none when `path` is not a key of `files`.
    std::optional<bool> isFormatted(const QString &path) const;

    /// The widget classes declared anywhere under `lib`, each once, in file order.
    const QStringList &widgetNames() const { return m_widgetNames; }
    /// The same names as a set, as the parser takes them.
    const QSet<QString> &widgetNameSet() const { return m_widgetNameSet; }

private:
    QString m_root;
    PubspecInfo m_pubspec;
    std::vector<std::shared_ptr<const ParsedFile>> m_files;
    std::vector<bool> m_formatted;
    QStringList m_widgetNames;
    QSet<QString> m_widgetNameSet;
    QHash<QString, qsizetype> m_index; // path → position in m_files
};

} // namespace pavlune::core
