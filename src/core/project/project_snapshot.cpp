/*
 * Builds the immutable project snapshot and answers lookups by path. The constructor requires one
 * formatted flag per parse and no null parse, then maps each parse's path to its position; file
 * and isFormatted read through that map.
 */
#include "core/project/project_snapshot.h"

#include <stdexcept>

namespace pavlune::core {

// m_widgetNameSet is filled from m_widgetNames after the move; this works only because
// m_widgetNames is declared before it.
ProjectSnapshot::ProjectSnapshot(QString root, PubspecInfo pubspec,
                                 std::vector<std::shared_ptr<const ParsedFile>> files,
                                 std::vector<bool> formatted, QStringList widgetNames)
    : m_root(std::move(root)), m_pubspec(std::move(pubspec)), m_files(std::move(files)),
      m_formatted(std::move(formatted)), m_widgetNames(std::move(widgetNames)),
      m_widgetNameSet(m_widgetNames.cbegin(), m_widgetNames.cend())
{
    if (m_formatted.size() != m_files.size()) {
        throw std::invalid_argument("ProjectSnapshot: one formatted flag per file is needed");
    }
    m_index.reserve(qsizetype(m_files.size()));
    for (qsizetype i = 0; i < qsizetype(m_files.size()); ++i) {
        if (!m_files[size_t(i)]) {
            throw std::invalid_argument("ProjectSnapshot: a file without its parse");
        }
        // QHash::insert replaces an existing key, so if two parses share a path, lookups find the
        // later one.
        m_index.insert(m_files[size_t(i)]->path, i);
    }
}

QStringList ProjectSnapshot::paths() const
{
    QStringList result;
    result.reserve(qsizetype(m_files.size()));
    for (const auto &file : m_files) {
        result.append(file->path);
    }
    return result;
}

std::shared_ptr<const ParsedFile> ProjectSnapshot::file(const QString &path) const
{
    const auto it = m_index.constFind(path);
    // An unknown path gives null rather than throwing.
    return it == m_index.cend() ? nullptr : m_files[size_t(*it)];
}

std::optional<bool> ProjectSnapshot::isFormatted(const QString &path) const
{
    const auto it = m_index.constFind(path);
    if (it == m_index.cend()) {
        return std::nullopt;
    }
    return m_formatted[size_t(*it)];
}

} // namespace pavlune::core
