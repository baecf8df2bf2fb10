#pragma once

// The corpus tests run over a folder of real projects named by the environment variable
// PAVLUNE_DART_CORPUS: any mix of plain Flutter apps, FlutterFlow exports and pure Dart packages,
// at any depth. Each test takes what applies to it from each project, skips the rest, and says
// how many items it checked and skipped and why.

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <iostream>
#include <map>
#include <string>
#include <utility>

namespace pavlune::corpus {

inline constexpr const char *kVariable = "PAVLUNE_DART_CORPUS";

/// The corpus folder, or "" when PAVLUNE_DART_CORPUS is not set.
inline QString root()
{
    return qEnvironmentVariable(kVariable);
}

/// Folders whose content tools write (build output, and hidden folders such as .dart_tool,
/// .git or the plugin links of ios/.symlinks): not the project's own sources.
inline bool isGeneratedFolder(const QString &name)
{
    return name.startsWith(u'.') || name == u"build";
}

namespace detail {
inline void collectFiles(const QString &folder, const QStringList &nameFilters, QStringList &out)
{
    const QDir dir(folder);
    for (const QFileInfo &file : dir.entryInfoList(nameFilters, QDir::Files)) {
        out.append(file.filePath());
    }
    for (const QFileInfo &sub :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden)) {
        if (!isGeneratedFolder(sub.fileName())) {
            collectFiles(sub.filePath(), nameFilters, out);
        }
    }
}
} // namespace detail

/// The files below `root` whose names match `nameFilters` ("*.dart"), sorted, leaving out
/// generated folders and not following links.
inline QStringList files(const QString &root, const QStringList &nameFilters)
{
    QStringList files;
    detail::collectFiles(root, nameFilters, files);
    files.sort();
    return files;
}

/// Every project below `root` (root included): each folder that holds a pubspec.yaml, sorted.
/// Nested packages (a project's example/ or packages/*) count as projects of their own.
inline QStringList projects(const QString &root)
{
    QStringList projects;
    for (const QString &pubspec : files(root, {QStringLiteral("pubspec.yaml")})) {
        projects.append(QFileInfo(pubspec).absolutePath());
    }
    return projects;
}

/// What a corpus test checked and what it skipped, by reason; `report()` prints it.
class Tally
{
public:
    /// `items` names what is counted: "pubspecs", "projects", "Dart files".
    explicit Tally(std::string items) : m_items(std::move(items)) {}

    void checked() { ++m_checked; }
    /// `item` is skipped because of `reason`; the first item of each reason is kept as an example.
    void skipped(const QString &item, const std::string &reason)
    {
        ++m_skipped.try_emplace(reason, Skip{0, item.toStdString()}).first->second.count;
    }

    int checkedCount() const { return m_checked; }
    int skippedCount() const
    {
        int total = 0;
        for (const auto &[reason, skip] : m_skipped) {
            total += skip.count;
        }
        return total;
    }

    /// One line with the counts, then one line per reason of skipping with its first example.
    std::string report() const
    {
        std::string text = "[ corpus   ] " + m_items + ": " + std::to_string(m_checked) +
                           " checked, " + std::to_string(skippedCount()) + " skipped\n";
        for (const auto &[reason, skip] : m_skipped) {
            text += "[ corpus   ]   " + std::to_string(skip.count) + " " + reason + " (e.g. " +
                    skip.example + ")\n";
        }
        return text;
    }
    void print() const { std::cout << report() << std::flush; }

private:
    struct Skip
    {
        int count;
        std::string example;
    };
    std::string m_items;
    int m_checked = 0;
    std::map<std::string, Skip> m_skipped;
};

} // namespace pavlune::corpus

/// Skips the calling test when PAVLUNE_DART_CORPUS is not set; else declares `folder` as it.
#define PAVLUNE_CORPUS_ROOT_OR_SKIP(folder)                                                        \
    const QString folder = ::pavlune::corpus::root();                                              \
    if (folder.isEmpty())                                                                          \
    GTEST_SKIP() << ::pavlune::corpus::kVariable                                                   \
                 << " not set: the folder of Flutter and Dart projects to run over"

/// Ends the calling corpus test: prints the tally, and skips the test when nothing below the
/// corpus applied to it, so that a pass always means something was checked.
#define PAVLUNE_CORPUS_FINISH(tally)                                                               \
    do {                                                                                           \
        (tally).print();                                                                           \
        if ((tally).checkedCount() == 0)                                                           \
            GTEST_SKIP() << "nothing below the corpus applies to this test";                       \
    } while (false)
