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
    OrderedMap<const WidgetClassInfo *> result;
    for (const auto &[path, file] : parsed) {
        if (!file) {
            continue;
        }
        for (const WidgetClassInfo &info : file->classes) {
            result.insert(info.name, &info);
        }
    }
    return result;
}

const WidgetClassInfo *EditorState::current() const
{
    if (!currentClass) {
        return nullptr;
    }
    // The last class of that name wins, as in `classes`.
    const WidgetClassInfo *found = nullptr;
    for (const auto &[path, file] : parsed) {
        if (!file) {
            continue;
        }
        for (const WidgetClassInfo &info : file->classes) {
            if (info.name == *currentClass) {
                found = &info;
            }
        }
    }
    return found;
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
    std::vector<const WidgetClassInfo *> result;
    for (const auto &[name, info] : classes()) {
        if (info->isPage() && (isDesignFile(info->path) || isMainFile(info->path))) {
            result.push_back(info);
        }
    }
    sortByName(result);
    return result;
}

std::vector<const WidgetClassInfo *> EditorState::components() const
{
    std::vector<const WidgetClassInfo *> result;
    for (const auto &[name, info] : classes()) {
        if (!info->isPage() && isDesignFile(info->path)) {
            result.push_back(info);
        }
    }
    sortByName(result);
    return result;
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
