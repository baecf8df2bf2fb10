#include "core/editor/editor_state.h"

#include "base/per_thread.h"
#include "base/text_difference.h"
#include "core/editor/class_map.h"
#include "core/editor/deleted_marker.h"
#include "platform/path_rules.h"

#include <algorithm>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

QString withSlashes(const QString &path)
{
    QString result = path;
    result.replace(u'\\', u'/');
    return result;
}

bool containsAny(const QString &text, std::initializer_list<QStringView> parts)
{
    return std::any_of(parts.begin(), parts.end(),
                       [&](QStringView part) { return text.contains(part); });
}

bool endsWithAny(const QString &text, std::initializer_list<QStringView> ends)
{
    return std::any_of(ends.begin(), ends.end(),
                       [&](QStringView end) { return text.endsWith(end); });
}

bool isMainFile(const QString &path)
{
    return withSlashes(path).endsWith(u"/lib/main.dart");
}

void sortByName(std::vector<const WidgetClassInfo *> &classes)
{
    std::sort(classes.begin(), classes.end(),
              [](const WidgetClassInfo *a, const WidgetClassInfo *b) { return a->name < b->name; });
}

// The code workspace group of `path` (written with slashes), or none.
std::optional<QString> codeGroup(const QString &path)
{
    if (endsWithAny(path,
                    {u"/lib/main.dart", u"/lib/app_state.dart", u"/lib/app_constants.dart"})) {
        return u"App"_s;
    }
    if (path.endsWith(u"/lib/flutter_flow/custom_functions.dart")) {
        return u"Custom functions"_s;
    }
    const bool isIndex = path.endsWith(u"/index.dart");
    if (path.contains(u"/lib/custom_code/actions/") && !isIndex) {
        return u"Custom actions"_s;
    }
    if (path.contains(u"/lib/custom_code/widgets/") && !isIndex) {
        return u"Custom widgets"_s;
    }
    return std::nullopt;
}

// A `copyWith` argument replaces the field when given; absent, the field is kept.
template <typename T> void takeIfGiven(T &field, const std::optional<T> &value)
{
    if (value) {
        field = *value;
    }
}

template <typename T> void takeIfGiven(std::optional<T> &field, const std::optional<T> &value)
{
    if (value) {
        field = value;
    }
}

/// The classes, pages and components of a set of parses, built once for those parses: a
/// project of thousands of classes is asked for them many times per change. An edit changes one
/// file's parse and seldom its classes: the index of the parses before is then taken over, its
/// pointers into the old parse moved to the new one, instead of being built again.
struct ClassIndex
{
    /// What the index read of one parse.
    struct File
    {
        /// The parse, compared by address only: a parse still alive at the same address is the
        /// same parse.
        const ParsedFile *parse = nullptr;
        std::weak_ptr<const ParsedFile> held;
        /// The addresses of its classes, to find the pointers that point into it.
        std::uintptr_t first = 0;
        std::uintptr_t end = 0;
        /// Its classes' names, and which are pages, in declaration order: shared with the read
        /// of an earlier parse of the same classes.
        std::shared_ptr<const std::vector<QString>> names;
        std::shared_ptr<const std::vector<bool>> isPage;

        bool isSameParse(const ParsedFile *file) const
        {
            return parse == file && (file == nullptr || !held.expired());
        }
    };

    OrderedMap<const WidgetClassInfo *> classes;
    std::vector<const WidgetClassInfo *> pages;
    std::vector<const WidgetClassInfo *> components;
    /// The parses read, in the order of the set of parses, and their paths.
    std::vector<std::shared_ptr<const File>> files;
    QStringList paths;
    /// Per file, the place in `classes` of each of its classes, or -1 for a class that
    /// `classes` does not hold (a later class of a name takes the place of an earlier one).
    std::vector<std::shared_ptr<const std::vector<qsizetype>>> places;

    /// The index of `parsed`, taking over from `before` (the index of an earlier set) what
    /// did not change.
    ClassIndex(const ParsedFiles &parsed, const ClassIndex *before)
    {
        files.reserve(size_t(parsed.size()));
        paths = parsed.keys();
        for (const auto &[path, file] : parsed) {
            const size_t at = files.size();
            const File *earlier =
                before && at < before->files.size() ? before->files[at].get() : nullptr;
            if (earlier && earlier->isSameParse(file.get())) {
                files.push_back(before->files[at]);
            } else {
                files.push_back(read(file, earlier));
            }
        }
        if (!before || !takeOver(parsed, *before)) {
            build(parsed);
        }
    }

    bool isFor(const ParsedFiles &parsed) const
    {
        if (qsizetype(files.size()) != parsed.size()) {
            return false;
        }
        auto read = files.cbegin();
        for (const auto &[path, file] : parsed) {
            if (!(*read)->isSameParse(file.get())) {
                return false;
            }
            ++read;
        }
        return true;
    }

private:
    /// What `file` holds. An edit's parse keeps the classes of the parse before it (`earlier`,
    /// read at the same place of the set): its names and page flags are then shared, not
    /// copied.
    static std::shared_ptr<const File> read(const std::shared_ptr<const ParsedFile> &file,
                                            const File *earlier)
    {
        auto result = std::make_shared<File>(File{.parse = file.get(), .held = file});
        if (!file || file->classes.empty()) {
            result->names = std::make_shared<const std::vector<QString>>();
            result->isPage = std::make_shared<const std::vector<bool>>();
            return result;
        }
        const std::vector<WidgetClassInfo> &classes = file->classes;
        result->first = reinterpret_cast<std::uintptr_t>(classes.data());
        result->end = reinterpret_cast<std::uintptr_t>(classes.data() + classes.size());
        std::vector<bool> isPage;
        isPage.reserve(classes.size());
        for (const WidgetClassInfo &info : classes) {
            isPage.push_back(info.isPage());
        }
        const auto sameNames = [&classes](const std::vector<QString> &names) {
            if (names.size() != classes.size()) {
                return false;
            }
            for (size_t i = 0; i < names.size(); ++i) {
                if (!sameText(names[i], classes[i].name)) {
                    return false;
                }
            }
            return true;
        };
        if (earlier && earlier->names && sameNames(*earlier->names)) {
            result->names = earlier->names;
            result->isPage = *earlier->isPage == isPage
                                 ? earlier->isPage
                                 : std::make_shared<const std::vector<bool>>(std::move(isPage));
            return result;
        }
        std::vector<QString> names;
        names.reserve(classes.size());
        for (const WidgetClassInfo &info : classes) {
            names.push_back(info.name);
        }
        result->names = std::make_shared<const std::vector<QString>>(std::move(names));
        result->isPage = std::make_shared<const std::vector<bool>>(std::move(isPage));
        return result;
    }

    void build(const ParsedFiles &parsed)
    {
        // Each class's page flag, by address, from the files read above.
        QHash<const WidgetClassInfo *, bool> pageFlags;
        auto read = files.cbegin();
        for (const auto &[path, file] : parsed) {
            if (file) {
                for (size_t i = 0; i < file->classes.size(); ++i) {
                    classes.insert(file->classes[i].name, &file->classes[i]);
                    pageFlags.insert(&file->classes[i], (*(*read)->isPage)[i]);
                }
            }
            ++read;
        }
        places.clear();
        for (const auto &[path, file] : parsed) {
            std::vector<qsizetype> held;
            if (file) {
                held.reserve(file->classes.size());
                for (const WidgetClassInfo &info : file->classes) {
                    held.push_back(*classes.find(info.name) == &info ? classes.indexOf(info.name)
                                                                     : -1);
                }
            }
            places.push_back(std::make_shared<const std::vector<qsizetype>>(std::move(held)));
        }
        // The classes of a file are neighbours: the file's kind is read once per run of them.
        const QChar *kindOf = nullptr;
        bool design = false;
        bool main = false;
        for (const auto &[name, info] : classes) {
            if (info->path.constData() != kindOf) {
                kindOf = info->path.constData();
                design = EditorState::isDesignFile(info->path);
                main = isMainFile(info->path);
            }
            if (pageFlags.value(info)) {
                if (design || main) {
                    pages.push_back(info);
                }
            } else if (design) {
                components.push_back(info);
            }
        }
        sortByName(pages);
        sortByName(components);
    }

    /// Takes `before`'s lists when the files are the same paths in the same order and every
    /// changed parse has the same classes, each a page as before; false otherwise.
    bool takeOver(const ParsedFiles &parsed, const ClassIndex &before)
    {
        if (before.paths != paths) {
            return false;
        }
        // A changed parse: where its classes were, and where they are now.
        struct Moved
        {
            std::uintptr_t first;
            std::uintptr_t end;
            const WidgetClassInfo *now;
            const File *file;
            const std::vector<qsizetype> *places;
        };
        std::vector<Moved> moved;
        auto old = before.files.cbegin();
        auto now = files.cbegin();
        for (const auto &[path, file] : parsed) {
            if (*now != *old) {
                // Read from the parse before, the same classes share its names.
                if ((*now)->names != (*old)->names || *(*now)->isPage != *(*old)->isPage) {
                    return false;
                }
                if (!(*now)->names->empty()) {
                    moved.push_back({(*old)->first, (*old)->end, file->classes.data(), old->get(),
                                     before.places[size_t(old - before.files.cbegin())].get()});
                }
            }
            ++old;
            ++now;
        }
        const auto movedTo = [&moved](const WidgetClassInfo *info) {
            const auto address = reinterpret_cast<std::uintptr_t>(info);
            for (const Moved &range : moved) {
                if (address >= range.first && address < range.end) {
                    return range.now + (address - range.first) / sizeof(WidgetClassInfo);
                }
            }
            return info;
        };
        // Only a changed parse's classes can point into it: those the map holds are put in
        // their places, the names and their order being the same, rather than every class of
        // the project checked or looked up by name.
        classes = before.classes;
        for (const Moved &range : moved) {
            const std::vector<qsizetype> &at = *range.places;
            for (size_t i = 0; i < at.size(); ++i) {
                if (at[i] >= 0) {
                    classes.replaceAt(at[i], range.now + i);
                }
            }
        }
        places = before.places;
        pages = before.pages;
        components = before.components;
        for (auto *list : {&pages, &components}) {
            for (const WidgetClassInfo *&info : *list) {
                info = movedTo(info);
            }
        }
        return true;
    }
};

// The index of the parses last asked about. States live on the thread that made them; each
// thread keeps its own. The index holds no parse alive.
const std::shared_ptr<const ClassIndex> &sharedClassIndex(const ParsedFiles &parsed)
{
    static PerThread<std::shared_ptr<const ClassIndex>> lasts;
    std::shared_ptr<const ClassIndex> &last = lasts.get();
    if (!last || !last->isFor(parsed)) {
        last = std::make_shared<const ClassIndex>(parsed, last.get());
    }
    return last;
}

const ClassIndex &classIndex(const ParsedFiles &parsed)
{
    return *sharedClassIndex(parsed);
}

// Texts from this length on are compared once per pair of texts: whether the project is dirty
// is asked on every publication and every paint of the save button, and an edit that keeps a
// long file's length (a digit for a digit) is told from the disk's text only by reading both up
// to the change.
constexpr qsizetype keptComparisonLength = 16000;
// The files whose last comparison is kept.
constexpr size_t keptComparisons = 4;

// The last comparison of one file's buffer with its disk text. It holds both texts, so neither's
// memory can pass to another text while the answer is kept; it is let go once nothing else
// holds one of them.
struct KeptComparison
{
    QString path;
    QString buffer;
    QString disk;
    bool same = false;
};

// Whether `buffer`, the editor's text of `path`, equals `disk`, its text on disk. Of long texts
// the answer is kept per thread, for the last files asked about, and given again while the same
// texts (the same characters in memory) are asked about.
bool sameAsDisk(const QString &path, const QString &buffer, const QString &disk)
{
    if (buffer.size() != disk.size() || buffer.constData() == disk.constData() ||
        buffer.size() < keptComparisonLength) {
        return sameText(buffer, disk);
    }
    static PerThread<std::vector<KeptComparison>> lasts;
    std::vector<KeptComparison> &kept = lasts.get();
    std::erase_if(kept, [](const KeptComparison &last) {
        return last.buffer.isDetached() || last.disk.isDetached();
    });
    auto found = std::find_if(kept.begin(), kept.end(),
                              [&path](const KeptComparison &last) { return last.path == path; });
    if (found != kept.end() && found->buffer.constData() == buffer.constData() &&
        found->disk.constData() == disk.constData() && found->buffer.size() == buffer.size() &&
        found->disk.size() == disk.size()) {
        return found->same;
    }
    const bool same = buffer == disk;
    if (found != kept.end()) {
        kept.erase(found);
    } else if (kept.size() >= keptComparisons) {
        kept.erase(kept.begin());
    }
    kept.push_back({path, buffer, disk, same});
    return same;
}

} // namespace

const EditorState &EditorState::empty()
{
    static const EditorState state;
    return state;
}

EditorState EditorState::copyWith(const EditorStateChanges &changes) const
{
    EditorState next = *this;
    takeIfGiven(next.pubspec, changes.pubspec);
    takeIfGiven(next.buffers, changes.buffers);
    takeIfGiven(next.disk, changes.disk);
    takeIfGiven(next.parsed, changes.parsed);
    takeIfGiven(next.formatted, changes.formatted);
    takeIfGiven(next.widgetNames, changes.widgetNames);
    takeIfGiven(next.currentClass, changes.currentClass);
    if (changes.clearSelection) {
        next.selectedId.reset();
    } else {
        takeIfGiven(next.selectedId, changes.selectedId);
    }
    takeIfGiven(next.revision, changes.revision);
    takeIfGiven(next.canUndo, changes.canUndo);
    takeIfGiven(next.canRedo, changes.canRedo);
    takeIfGiven(next.showCode, changes.showCode);
    takeIfGiven(next.conflicts, changes.conflicts);
    takeIfGiven(next.lastEditMs, changes.lastEditMs);
    takeIfGiven(next.view, changes.view);
    takeIfGiven(next.codeFile, changes.codeFile);
    takeIfGiven(next.previewVisibility, changes.previewVisibility);
    return next;
}

OrderedMap<const WidgetClassInfo *> EditorState::classes() const
{
    return classIndex(parsed).classes;
}

std::shared_ptr<const ClassMap> classMap(const EditorState &state)
{
    const std::shared_ptr<const ClassIndex> &index = sharedClassIndex(state.parsed);
    return {index, &index->classes};
}

const WidgetClassInfo *EditorState::current() const
{
    if (!currentClass) {
        return nullptr;
    }
    // The last class of that name wins, as in `classes`.
    const WidgetClassInfo *const *found = classIndex(parsed).classes.find(*currentClass);
    return found ? *found : nullptr;
}

std::shared_ptr<const ParsedFile> EditorState::currentFile() const
{
    const WidgetClassInfo *info = current();
    if (info == nullptr) {
        return nullptr;
    }
    const std::shared_ptr<const ParsedFile> *file = parsed.find(info->path);
    return file == nullptr ? nullptr : *file;
}

const TeskNode *EditorState::selected() const
{
    if (!selectedId) {
        return nullptr;
    }
    const std::shared_ptr<const ParsedFile> file = currentFile();
    return file ? file->findNode(*selectedId) : nullptr;
}

std::vector<const WidgetClassInfo *> EditorState::pages() const
{
    return classIndex(parsed).pages;
}

std::vector<const WidgetClassInfo *> EditorState::components() const
{
    return classIndex(parsed).components;
}

QStringList EditorState::dirtyFiles() const
{
    QStringList result;
    for (const auto &[path, text] : buffers) {
        const QString *diskText = disk.find(path);
        if (diskText == nullptr) {
            // Never on disk: dirty unless it was created and deleted again in the editor.
            if (!isDeletedMarker(text)) {
                result.append(path);
            }
        } else if (!sameAsDisk(path, text, *diskText)) {
            result.append(path);
        }
    }
    return result;
}

bool EditorState::isDirty() const
{
    return !dirtyFiles().isEmpty();
}

QString EditorState::projectName() const
{
    if (pubspec) {
        return pubspec->name;
    }
    if (root) {
        return platform::paths::basename(*root, platform::nativePathRules());
    }
    return QString();
}

OrderedMap<QStringList> EditorState::codeFiles() const
{
    QStringList paths;
    for (const auto &[path, text] : buffers) {
        if (!isDeletedMarker(text)) {
            paths.append(path);
        }
    }
    std::sort(paths.begin(), paths.end());

    // At most four groups: a linear search finds a path's group.
    std::vector<std::pair<QString, QStringList>> groups;
    for (const QString &path : paths) {
        const std::optional<QString> group = codeGroup(withSlashes(path));
        if (!group) {
            continue;
        }
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const auto &entry) { return entry.first == *group; });
        if (it == groups.end()) {
            groups.emplace_back(*group, QStringList{path});
        } else {
            it->second.append(path);
        }
    }
    OrderedMap<QStringList> result;
    for (auto &[name, files] : groups) {
        result.insert(name, std::move(files));
    }
    return result;
}

bool EditorState::isDesignFile(const QString &path)
{
    const QString slashed = withSlashes(path);
    if (containsAny(slashed, {u"/lib/flutter_flow/", u"/lib/custom_code/", u"/lib/backend/",
                              u"/lib/auth/"})) {
        return false;
    }
    return !endsWithAny(slashed, {u"/lib/main.dart", u"/lib/app_state.dart", u"/lib/index.dart",
                                  u"/lib/app_constants.dart"});
}

} // namespace pavlune::core
