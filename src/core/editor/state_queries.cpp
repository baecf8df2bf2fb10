/*
 * Derives views of the editor state for the preview, theme and flow panels. These include paths of
 * known project files, parsed app state and colour files, the app's entry, page loads, flow
 * variables and custom actions. Costly results are kept in a per-thread Memos set, keyed by the
 * texts they came from, so repeated queries on an unchanged state return the same shared pointer
 * without parsing again. The text keys compare texts first by data pointer and length, then by
 * content, while the entry search keys on the identity of the parses the state holds. Queries read
 * buffers through liveText so that files marked as deleted count as absent.
 */
#include "core/editor/state_queries.h"

#include "core/editor/deleted_marker.h"
#include "core/model/tesk_node.h"
#include "core/preview/theme_reader.h"
#include "core/project/project_file_reader.h"
#include "platform/path_rules.h"

#include <QRegularExpression>

#include <unordered_map>
#include <utility>

namespace pavlune::core {

using namespace Qt::StringLiterals;

namespace {

const QString flutterFlowPrefix = u"FlutterFlowTheme.of(context)."_s;
const QString appColorsPrefix = u"AppColors."_s;

// --- Keys of the kept results ---------------------------------------------------------------
//
// A key holds copies of the texts a result was computed from (a copy shares the buffer's data,
// so comparing data pointers is the common case and equal texts are a match too) and weak
// references to parses (a parse still alive at the same address is the same parse).

bool sameText(const QString &a, const QString &b)
{
    // Example: two copies of one QString share constData and size, so the pointer test succeeds
    // without comparing characters; two separately built equal texts fall through to the full
    // comparison.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

struct TextKey
{
    std::optional<QString> text;
    QString extra;

    bool matches(const std::optional<QString> &otherText, const QString &otherExtra) const
    {
        // An absent text matches only another absent text with the same extra string; a present
        // text needs both the extra and the text to match.
        if (text.has_value() != otherText.has_value() || extra != otherExtra) {
            return false;
        }
        return !text || sameText(*text, *otherText);
    }
};

// The last result computed from one text (none counts as a text of its own) and an extra
// string (a class name, a path).
template <typename T> class LastOfText
{
public:
    template <typename Compute>
    std::shared_ptr<const T> get(const std::optional<QString> &text, const QString &extra,
                                 Compute compute)
    {
        // Only one result is kept, so alternating between two texts computes again each time.
        if (!m_key || !m_key->matches(text, extra)) {
            // compute may return nullptr, and that null result is kept too, so a text that parses
            // to nothing is not parsed again.
            m_value = compute();
            m_key = TextKey{text, extra};
        }
        return m_value;
    }

private:
    std::optional<TextKey> m_key;
    std::shared_ptr<const T> m_value;
};

// The last result computed from a list of texts.
template <typename T> class LastOfTexts
{
public:
    template <typename Compute>
    std::shared_ptr<const T> get(const std::vector<QString> &texts, Compute compute)
    {
        // m_valid separates the first call from a kept empty list, so an empty texts vector is
        // computed once and then reused.
        if (!m_valid || !same(texts)) {
            m_value = compute();
            m_texts = texts;
            m_valid = true;
        }
        return m_value;
    }

private:
    bool same(const std::vector<QString> &texts) const
    {
        if (texts.size() != m_texts.size()) {
            return false;
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (!sameText(texts[i], m_texts[i])) {
                return false;
            }
        }
        return true;
    }

    bool m_valid = false;
    std::vector<QString> m_texts;
    std::shared_ptr<const T> m_value;
};

template <typename T> std::shared_ptr<const T> shared(std::optional<T> value)
{
    // An empty optional becomes nullptr, which callers read as no result.
    return value ? std::make_shared<const T>(std::move(*value)) : nullptr;
}

QString slashed(QString path)
{
    // Backslashes become slashes, so suffix tests such as "/lib/app_state.dart" work with either
    // separator.
    path.replace(u'\\', u'/');
    return path;
}

/// The held path that ends (with "/" separators) in `suffix`; none when no buffer does.
std::optional<QString> heldPathEndingIn(const EditorState &state, const QString &suffix)
{
    for (const auto &[path, text] : state.buffers) {
        // The first buffer in the state's order whose path ends in the suffix wins, including
        // buffers that hold the deleted marker.
        if (slashed(path).endsWith(suffix)) {
            return path;
        }
    }
    return std::nullopt;
}

/// The held text of `path` when it is held and not deleted in the editor.
std::optional<QString> liveText(const EditorState &state, const std::optional<QString> &path)
{
    if (!path) {
        return std::nullopt;
    }
    const QString *text = state.buffers.find(*path);
    // A buffer that holds the deleted marker is treated as if the file were not held.
    if (!text || isDeletedMarker(*text)) {
        return std::nullopt;
    }
    return *text;
}

// The app's entry, searched file by file; each file's answer is kept as long as its parse
// lives and the state still holds it.
class AppEntries
{
public:
    std::shared_ptr<const AppEntryInfo> get(const EditorState &state)
    {
        // When the state holds exactly the same parses, in the same order, as at the last search,
        // the whole search is skipped.
        if (m_value && sameParses(state)) {
            return m_value;
        }
        std::unordered_map<const ParsedFile *, Kept> kept;
        std::vector<std::weak_ptr<const ParsedFile>> parses;
        std::optional<AppEntryInfo> found;
        for (const auto &[path, parse] : state.parsed) {
            // Every parse, null ones included, is recorded, so sameParses compares the full
            // sequence.
            parses.push_back(parse);
            if (!parse) {
                continue;
            }
            Kept entry;
            const auto it = m_files.find(parse.get());
            // A kept answer is reused only when its weak reference still locks to this parse; a
            // new parse at the address of a dead one fails this test and is searched again.
            if (it != m_files.end() && it->second.parse.lock() == parse) {
                entry = it->second;
            } else {
                entry = Kept{parse, findAppEntryInFile(*parse)};
            }
            kept.emplace(parse.get(), entry);
            if (entry.entry) {
                found = entry.entry;
                // The search stops at the first file in the state's order that has an entry, so
                // only the files up to that one are kept for the next call.
                break;
            }
        }
        m_files = std::move(kept);
        m_parses = std::move(parses);
        // An edit elsewhere leaves the entry as it was: the same shared value stays.
        AppEntryInfo entry = found.value_or(AppEntryInfo{});
        // found is empty when no file has an entry; a default AppEntryInfo is kept then, so get
        // never returns nullptr and callers may dereference its result.
        if (!m_value || *m_value != entry) {
            m_value = std::make_shared<const AppEntryInfo>(std::move(entry));
        }
        return m_value;
    }

private:
    struct Kept
    {
        std::weak_ptr<const ParsedFile> parse;
        std::optional<AppEntryInfo> entry;
    };

    // The state holds the parses of the last search, in the same order.
    bool sameParses(const EditorState &state) const
    {
        // A different count of parses is a different state, whatever the parses are.
        if (std::size_t(state.parsed.size()) != m_parses.size()) {
            return false;
        }
        std::size_t i = 0;
        for (const auto &[path, parse] : state.parsed) {
            // A null parse locks to null as well, so a null entry matches only a null parse.
            if (m_parses[i++].lock() != parse) {
                return false;
            }
        }
        return true;
    }

    std::unordered_map<const ParsedFile *, Kept> m_files;
    std::vector<std::weak_ptr<const ParsedFile>> m_parses;
    std::shared_ptr<const AppEntryInfo> m_value;
};

// Everything kept, one set per thread.
struct Memos
{
    LastOfText<AppStateFile> appState;
    LastOfText<AppColorsFile> appColors;
    LastOfText<FlutterFlowThemeFile> flutterFlowTheme;
    LastOfText<toolkit::ThemeData> projectTheme;
    LastOfText<FlutterFlowPalette> previewPalette;
    LastOfText<AppColorMap> previewAppColors;
    LastOfText<PageLoad> pageLoad;
    LastOfText<std::vector<FlowVar>> pageStateVars;
    LastOfText<std::vector<FlowVar>> customFunctionVars;
    LastOfTexts<std::vector<CustomActionInfo>> customActions;
    LastOfText<AnimationMap> animations;
    AppEntries appEntry;
};

// The set of this thread, never destroyed: the parses it holds give their memory back to the
// parser's own per-thread cache, which may end before it when the thread ends.
Memos &kept()
{
    thread_local Memos *const memos = new Memos;
    return *memos;
}

} // namespace

// Files -----------------------------------------------------------------------------------------

namespace {

// The held key of `file`, whose name is `name`: a key may spell the same file differently (case
// under Windows rules). Only keys that end in the name can, so the others are not normalised,
// which would cost every path of the project on every preview pass.
std::optional<QString> heldKeyOf(const EditorState &state, const QString &file, QStringView name,
                                 platform::PathRules rules)
{
    for (const auto &[path, text] : state.buffers) {
        // The case-insensitive suffix test runs first, and only paths that pass it are compared
        // under the platform's path rules.
        if (path.endsWith(name, Qt::CaseInsensitive) && platform::paths::equal(path, file, rules)) {
            return path;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> mainPath(const EditorState &state)
{
    if (!state.root) {
        return std::nullopt;
    }
    const platform::PathRules rules = platform::nativePathRules();
    // Gives none when main.dart is not held, unlike appColorsPath, which falls back to the joined
    // path.
    return heldKeyOf(state, platform::paths::join({*state.root, u"lib"_s, u"main.dart"_s}, rules),
                     u"main.dart", rules);
}

std::optional<QString> libDir(const EditorState &state)
{
    if (!state.root) {
        return std::nullopt;
    }
    // The lib folder comes from the root alone, whether or not any file in it is held.
    return platform::paths::join(*state.root, u"lib"_s, platform::nativePathRules());
}

OrderedMap<QString> liveBuffers(const EditorState &state)
{
    OrderedMap<QString> live;
    for (const auto &[path, text] : state.buffers) {
        if (!isDeletedMarker(text)) {
            live.insert(path, text);
        }
    }
    return live;
}

std::optional<QString> appStatePath(const EditorState &state)
{
    for (const auto &[path, text] : state.buffers) {
        // The file must also declare one of the two app state classes; the trailing space in
        // "class AppState " keeps longer names such as AppStateModel from matching.
        if (slashed(path).endsWith(u"/lib/app_state.dart"_s) &&
            (text.contains(u"class FFAppState"_s) || text.contains(u"class AppState "_s))) {
            return path;
        }
    }
    return std::nullopt;
}

std::optional<QString> appColorsPath(const EditorState &state)
{
    if (!state.root) {
        return std::nullopt;
    }
    const platform::PathRules rules = platform::nativePathRules();
    const QString file =
        platform::paths::join({*state.root, u"lib"_s, u"theme"_s, u"app_colors.dart"_s}, rules);
    // When no buffer holds the file, the path built from the root is returned, so the result is
    // none only when no project is open.
    return heldKeyOf(state, file, u"app_colors.dart", rules).value_or(file);
}

std::optional<QString> flutterFlowThemePath(const EditorState &state)
{
    return heldPathEndingIn(state, u"/lib/flutter_flow/flutter_flow_theme.dart"_s);
}

QString pageModelPath(const QString &classFile)
{
    static const QString widgetSuffix = u"_widget.dart"_s;
    static const QString dartSuffix = u".dart"_s;
    QString stem = classFile;
    // Example: lib/home/home_page_widget.dart becomes lib/home/home_page_model.dart, lib/x.dart
    // becomes lib/x_model.dart, and a name without .dart simply gets _model.dart appended.
    if (stem.endsWith(widgetSuffix)) {
        stem.chop(widgetSuffix.size());
    } else if (stem.endsWith(dartSuffix)) {
        stem.chop(dartSuffix.size());
    }
    return stem + u"_model.dart"_s;
}

// App state -------------------------------------------------------------------------------------

std::shared_ptr<const AppStateFile> appState(const EditorState &state)
{
    const std::optional<QString> path = appStatePath(state);
    if (!path) {
        return nullptr;
    }
    // appStatePath returned a key found among the buffers, so this lookup finds it.
    const QString &text = *state.buffers.find(*path);
    return kept().appState.get(text, QString(), [&] { return shared(AppStateFile::parse(text)); });
}

std::optional<QString> appStateClass(const EditorState &state)
{
    const std::shared_ptr<const AppStateFile> file = appState(state);
    return file ? std::optional(file->className()) : std::nullopt;
}

// Theme -----------------------------------------------------------------------------------------

std::shared_ptr<const AppColorsFile> appColors(const EditorState &state)
{
    const std::optional<QString> text = liveText(state, appColorsPath(state));
    // A missing or deleted file is keyed as none, so it too is computed once and gives nullptr.
    return kept().appColors.get(text, QString(), [&]() -> std::shared_ptr<const AppColorsFile> {
        return text ? shared(AppColorsFile::parse(*text)) : nullptr;
    });
}

std::shared_ptr<const FlutterFlowThemeFile> flutterFlowTheme(const EditorState &state)
{
    const std::optional<QString> text = liveText(state, flutterFlowThemePath(state));
    return kept().flutterFlowTheme.get(
        text, QString(), [&]() -> std::shared_ptr<const FlutterFlowThemeFile> {
            return text ? shared(FlutterFlowThemeFile::parse(*text)) : nullptr;
        });
}

bool isFlutterFlowProject(const EditorState &state)
{
    // Either condition is enough: the FlutterFlow theme file is held, or the app state class is
    // FFAppState.
    return flutterFlowThemePath(state).has_value() || appStateClass(state) == u"FFAppState"_s;
}

OrderedMap<toolkit::Color> projectColors(const EditorState &state)
{
    OrderedMap<toolkit::Color> colors;
    if (const std::shared_ptr<const FlutterFlowThemeFile> theme = flutterFlowTheme(state)) {
        // Only the first colour group of the FlutterFlow theme is listed; a FlutterFlow theme
        // returns here even with no colours, without falling back to AppColors.
        if (!theme->colors().empty()) {
            for (const ThemeColorEntry &entry : theme->colors().front().second) {
                // Keys are whole Dart expressions, e.g. FlutterFlowTheme.of(context).primary, and
                // each value is cast to a 32-bit colour.
                colors.insert(flutterFlowPrefix + entry.name,
                              toolkit::Color(std::uint32_t(entry.value)));
            }
        }
        return colors;
    }
    if (const std::shared_ptr<const AppColorsFile> file = appColors(state)) {
        for (const ThemeColorEntry &entry : file->colors()) {
            colors.insert(appColorsPrefix + entry.name, toolkit::Color(std::uint32_t(entry.value)));
        }
    }
    return colors;
}

int colorUsages(const EditorState &state, const QString &name)
{
    // Dart identifiers may hold "$", so the name is matched literally and bounded by
    // characters that cannot continue an identifier rather than by \b.
    const QRegularExpression reference(
        u"(?<![A-Za-z0-9_$])(?:FlutterFlowTheme\\.of\\(context\\)|AppColors)\\s*\\.\\s*"_s +
        QRegularExpression::escape(name) + u"(?![A-Za-z0-9_$])"_s);
    int count = 0;
    for (const auto &[path, text] : state.buffers) {
        // Every buffer is scanned, deleted markers included. Example: for the name primary,
        // "AppColors . primary" counts, while AppColors.primaryText and myAppColors.primary do
        // not.
        for (auto it = reference.globalMatch(text); it.hasNext(); it.next()) {
            ++count;
        }
    }
    return count;
}

// The app's entry and the preview's theme ---------------------------------------------------------

std::shared_ptr<const AppEntryInfo> appEntry(const EditorState &state)
{
    return kept().appEntry.get(state);
}

std::optional<QString> homeClass(const EditorState &state)
{
    // appEntry never returns nullptr, so this dereference holds; homeClass is none when no file
    // has an entry.
    return appEntry(state)->homeClass;
}

std::optional<SeedColor> seedColor(const EditorState &state)
{
    const std::shared_ptr<const AppEntryInfo> entry = appEntry(state);
    if (!entry->file || !entry->nodeId) {
        return std::nullopt;
    }
    const auto *parse = state.parsed.find(*entry->file);
    const QString *text = state.buffers.find(*entry->file);
    if (!parse || !text) {
        return std::nullopt;
    }
    const TeskNode *node = (*parse)->findNode(*entry->nodeId);
    const TeskProp *theme = node ? node->prop(u"theme") : nullptr;
    // A span that does not fit in the held text is rejected instead of being read past its end.
    if (!theme || !theme->valueSpan.fitsIn(text->size())) {
        return std::nullopt;
    }
    const SourceSpan value = theme->valueSpan;
    // The seed is searched only inside the theme argument's text; the offset passed in lets the
    // returned span address the whole file, as its use on text below shows.
    const std::optional<SourceSpan> seed =
        seedColorSpan(text->mid(value.offset, value.length), value.offset);
    if (!seed) {
        return std::nullopt;
    }
    return SeedColor{
        .path = *entry->file, .source = text->mid(seed->offset, seed->length), .span = *seed};
}

std::shared_ptr<const toolkit::ThemeData> projectTheme(const EditorState &state)
{
    const std::optional<QString> &source = appEntry(state)->themeSource;
    // Keyed on the theme source text; a missing source is a key of its own and is passed to
    // readProjectTheme as well.
    return kept().projectTheme.get(source, QString(), [&] {
        return std::make_shared<const toolkit::ThemeData>(readProjectTheme(source));
    });
}

std::shared_ptr<const FlutterFlowPalette> previewPalette(const EditorState &state)
{
    std::optional<QString> text;
    for (const auto &[path, held] : state.buffers) {
        // Unlike flutterFlowThemePath, this matches the raw path without turning backslashes into
        // slashes, skips deleted buffers and takes the first hit.
        if (path.endsWith(u"flutter_flow_theme.dart") && !isDeletedMarker(held)) {
            text = held;
            break;
        }
    }
    return kept().previewPalette.get(
        text, QString(), [&]() -> std::shared_ptr<const FlutterFlowPalette> {
            return text ? shared(FlutterFlowPalette::fromSource(*text)) : nullptr;
        });
}

std::shared_ptr<const AppColorMap> previewAppColors(const EditorState &state)
{
    const std::shared_ptr<const AppColorsFile> file = appColors(state);
    // The key is the parsed file's source rather than the buffer, and absent colours are keyed as
    // none; the map is then empty but never null.
    const std::optional<QString> source =
        file ? std::optional(file->source()) : std::optional<QString>();
    return kept().previewAppColors.get(source, QString(), [&] {
        auto colors = std::make_shared<AppColorMap>();
        if (file) {
            for (const ThemeColorEntry &entry : file->colors()) {
                colors->emplace(entry.name, toolkit::Color(std::uint32_t(entry.value)));
            }
        }
        return std::shared_ptr<const AppColorMap>(std::move(colors));
    });
}

// Pages and flows -------------------------------------------------------------------------------

std::shared_ptr<const PageLoad> pageLoad(const EditorState &state)
{
    const WidgetClassInfo *current = state.current();
    if (!current) {
        return nullptr;
    }
    const std::optional<QString> text = liveText(state, current->path);
    if (!text) {
        return nullptr;
    }
    // A stateless widget, or a stateful one whose State lies elsewhere, has no State class in
    // its file to register a page load in.
    if (!current->stateClassName) {
        // This result is built on every call, without being kept.
        return std::make_shared<const PageLoad>(PageLoad::withoutState(*text));
    }
    // The class name is part of the key, so moving to another class in the same file parses again.
    return kept().pageLoad.get(text, current->name, [&] {
        return std::make_shared<const PageLoad>(PageLoad::parse(*text, current->name));
    });
}

std::vector<FlowVar> flowVariables(const EditorState &state)
{
    std::vector<FlowVar> vars;

    // App state variables come first, as ClassName().name expressions, then page state variables,
    // then widget parameters, then custom functions.
    if (const std::shared_ptr<const AppStateFile> file = appState(state)) {
        const QString className = file->className();
        for (const AppStateVar &var : file->vars()) {
            vars.push_back(
                FlowVar{VarGroup::appState, var.name, var.type, className + u"()."_s + var.name});
        }
    }

    if (const WidgetClassInfo *current = state.current()) {
        const QString modelPath = pageModelPath(current->path);
        std::optional<QString> model;
        // A held model file is used only when it is not deleted; a model that is not held is read
        // from disk, and a failed read just leaves the page variables out.
        if (const QString *held = state.buffers.find(modelPath)) {
            if (!isDeletedMarker(*held)) {
                model = *held;
            }
        } else {
            try {
                model = readUtf8File(modelPath);
            } catch (const ProjectFileException &) {
            }
        }
        if (model) {
            const std::shared_ptr<const std::vector<FlowVar>> page =
                kept().pageStateVars.get(model, QString(), [&] {
                    return std::make_shared<const std::vector<FlowVar>>(pageStateVars(*model));
                });
            vars.insert(vars.end(), page->begin(), page->end());
        }
        // FlutterFlow projects reach parameters through widget!., others through widget., and the
        // key parameter is never offered.
        const QString widget = isFlutterFlowProject(state) ? u"widget!."_s : u"widget."_s;
        for (const WidgetParam &param : current->params) {
            if (param.name != u"key"_s) {
                vars.push_back(
                    FlowVar{VarGroup::param, param.name, QString(), widget + param.name});
            }
        }
    }

    const OrderedMap<QStringList> groups = state.codeFiles();
    // Only the first file of the Custom functions group is read.
    if (const QStringList *functions = groups.find(u"Custom functions"_s);
        functions && !functions->isEmpty()) {
        if (const std::optional<QString> text = liveText(state, functions->front())) {
            const std::shared_ptr<const std::vector<FlowVar>> found =
                kept().customFunctionVars.get(text, QString(), [&] {
                    return std::make_shared<const std::vector<FlowVar>>(customFunctionVars(*text));
                });
            vars.insert(vars.end(), found->begin(), found->end());
        }
    }
    return vars;
}

std::shared_ptr<const std::vector<CustomActionInfo>> customActions(const EditorState &state)
{
    std::vector<QString> texts;
    const OrderedMap<QStringList> groups = state.codeFiles();
    // Deleted or unheld files are skipped, so the key lists only live texts in group order; a
    // change in any of them computes the whole list again.
    if (const QStringList *files = groups.find(u"Custom actions"_s)) {
        for (const QString &path : *files) {
            if (const std::optional<QString> text = liveText(state, path)) {
                texts.push_back(*text);
            }
        }
    }
    return kept().customActions.get(texts, [&] {
        auto actions = std::make_shared<std::vector<CustomActionInfo>>();
        for (const QString &text : texts) {
            const std::vector<CustomActionInfo> found = customActionsIn(text);
            actions->insert(actions->end(), found.begin(), found.end());
        }
        return std::shared_ptr<const std::vector<CustomActionInfo>>(std::move(actions));
    });
}

std::shared_ptr<const AnimationMap> currentAnimations(const EditorState &state)
{
    const WidgetClassInfo *info = state.current();
    const std::optional<QString> text = info ? liveText(state, info->path) : std::nullopt;
    // With no current class or no live text, the key is none and the map is empty, never null.
    return kept().animations.get(text, QString(), [&] {
        return std::make_shared<const AnimationMap>(text ? readAnimations(*text) : AnimationMap{});
    });
}

bool hasFontAwesome(const EditorState &state)
{
    // Uses the pubspec held in the editor state, not the file on disk; a state without a pubspec
    // gives false.
    return state.pubspec && state.pubspec->dependencies.contains(u"font_awesome_flutter"_s);
}

} // namespace pavlune::core
