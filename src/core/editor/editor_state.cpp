#include "core/editor/editor_state.h"

#include "core/editor/deleted_marker.h"
#include "platform/path_rules.h"

#include <algorithm>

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
/// project of thousands of classes is asked for them many times per change.
struct ClassIndex
{
    OrderedMap<const WidgetClassInfo *> classes;
    std::vector<const WidgetClassInfo *> pages;
    std::vector<const WidgetClassInfo *> components;
    /// The parses read, in order. A parse still alive at the same address is the same parse.
    std::vector<std::pair<const ParsedFile *, std::weak_ptr<const ParsedFile>>> parses;

    explicit ClassIndex(const ParsedFiles &parsed)
    {
        parses.reserve(size_t(parsed.size()));
        for (const auto &[path, file] : parsed) {
            parses.emplace_back(file.get(), file);
            if (!file) {
                continue;
            }
            for (const WidgetClassInfo &info : file->classes) {
                classes.insert(info.name, &info);
            }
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
            if (info->isPage()) {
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

    bool isFor(const ParsedFiles &parsed) const
    {
        if (qsizetype(parses.size()) != parsed.size()) {
            return false;
        }
        auto read = parses.cbegin();
        for (const auto &[path, file] : parsed) {
            if (read->first != file.get() || (file && read->second.expired())) {
                return false;
            }
            ++read;
        }
        return true;
    }
};

// The index of the parses last asked about. States live on the thread that made them; each
// thread keeps its own. The index holds no parse alive.
const ClassIndex &classIndex(const ParsedFiles &parsed)
{
    thread_local std::unique_ptr<const ClassIndex> last;
    if (!last || !last->isFor(parsed)) {
        last.reset();
        last = std::make_unique<const ClassIndex>(parsed);
    }
    return *last;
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
        } else if (*diskText != text) {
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
