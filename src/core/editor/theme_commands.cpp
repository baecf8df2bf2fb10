// The project's named colours and the app theme's seed colour. Colours live in a FlutterFlow
// export's theme file (one set per mode) or in the `AppColors` class of lib/theme/app_colors.dart,
// which the first added colour creates. Everything reads the held texts, so unsaved edits show,
// and every change is a whole-file commit that undo takes back.

#include "core/editor/theme_commands.h"
#include "base/refusal.h"

#include "core/editor/page_commands.h"

#include "core/codec/dart_writer.h"
#include "core/editor/dart_names.h"
#include "core/editor/deleted_marker.h"
#include "core/project/project_app_entry.h"
#include "core/theme/theme_color_exception.h"
#include "platform/path_rules.h"

#include <QRegularExpression>

namespace pavlune::core {

using namespace Qt::StringLiterals;

namespace {

const QString flutterFlowPrefix = u"FlutterFlowTheme.of(context)."_s;
const QString appColorsPrefix = u"AppColors."_s;

const QString newAppColorsText = u"import 'package:flutter/material.dart';\n"
                                 u"\n"
                                 u"/// Cores personalizadas do projeto (editadas pelo Pavlune).\n"
                                 u"class AppColors {\n"
                                 u"  AppColors._();\n"
                                 u"}\n"_s;

const QString leadingDigitText = u"O nome da cor não pode começar com um número."_s;

/// The held path that ends (with "/" separators) in `suffix`; none when no buffer does.
std::optional<QString> heldPathEndingIn(const EditorState &state, const QString &suffix)
{
    for (const auto &[path, text] : state.buffers) {
        QString slashed = path;
        slashed.replace(u'\\', u'/');
        if (slashed.endsWith(suffix)) {
            return path;
        }
    }
    return std::nullopt;
}

/// The held text of `path` when it is held and not deleted in the editor.
const QString *liveText(const EditorState &state, const std::optional<QString> &path)
{
    if (!path) {
        return nullptr;
    }
    const QString *text = state.buffers.find(*path);
    return text && !isDeletedMarker(*text) ? text : nullptr;
}

} // namespace

std::optional<QString> ThemeCommands::appColorsPath() const
{
    const std::optional<QString> &root = state().root;
    if (!root) {
        return std::nullopt;
    }
    const platform::PathRules rules = platform::nativePathRules();
    const QString file =
        platform::paths::join({*root, u"lib"_s, u"theme"_s, u"app_colors.dart"_s}, rules);
    // A held key may spell the same file differently (case under Windows rules); only keys
    // that end in the file's name can, and comparing the others spelled out would cost a
    // normalisation of every path of the project on every preview pass.
    for (const auto &[path, text] : state().buffers) {
        if (path.endsWith(u"app_colors.dart"_s, Qt::CaseInsensitive) &&
            platform::paths::equal(path, file, rules)) {
            return path;
        }
    }
    return file;
}

std::optional<QString> ThemeCommands::flutterFlowThemePath() const
{
    return heldPathEndingIn(state(), u"/lib/flutter_flow/flutter_flow_theme.dart"_s);
}

std::optional<AppColorsFile> ThemeCommands::appColors() const
{
    const QString *text = liveText(state(), appColorsPath());
    return text ? AppColorsFile::parse(*text) : std::nullopt;
}

std::optional<FlutterFlowThemeFile> ThemeCommands::flutterFlowTheme() const
{
    const QString *text = liveText(state(), flutterFlowThemePath());
    return text ? FlutterFlowThemeFile::parse(*text) : std::nullopt;
}

bool ThemeCommands::isFlutterFlowProject() const
{
    return appStateClass() == u"FFAppState"_s || flutterFlowThemePath().has_value();
}

OrderedMap<toolkit::Color> ThemeCommands::projectColors() const
{
    OrderedMap<toolkit::Color> colors;
    if (const std::optional<FlutterFlowThemeFile> theme = flutterFlowTheme()) {
        if (!theme->colors().empty()) {
            for (const ThemeColorEntry &entry : theme->colors().front().second) {
                colors.insert(flutterFlowPrefix + entry.name,
                              toolkit::Color(std::uint32_t(entry.value)));
            }
        }
        return colors;
    }
    if (const std::optional<AppColorsFile> file = appColors()) {
        for (const ThemeColorEntry &entry : file->colors()) {
            colors.insert(appColorsPrefix + entry.name, toolkit::Color(std::uint32_t(entry.value)));
        }
    }
    return colors;
}

std::optional<ThemeCommands::SeedColor> ThemeCommands::seedColor() const
{
    const EditorState &current = state();
    std::vector<std::shared_ptr<const ParsedFile>> parses;
    parses.reserve(size_t(current.parsed.size()));
    for (const auto &[path, parse] : current.parsed) {
        parses.push_back(parse);
    }
    const AppEntryInfo entry = findAppEntry(parses);
    if (!entry.file || !entry.nodeId) {
        return std::nullopt;
    }
    const auto *parse = current.parsed.find(*entry.file);
    const QString *text = current.buffers.find(*entry.file);
    if (!parse || !text) {
        return std::nullopt;
    }
    const TeskNode *node = (*parse)->findNode(*entry.nodeId);
    const TeskProp *theme = node ? node->prop(u"theme") : nullptr;
    if (!theme || !theme->valueSpan.fitsIn(text->size())) {
        return std::nullopt;
    }
    const SourceSpan value = theme->valueSpan;
    const std::optional<SourceSpan> seed =
        seedColorSpan(text->mid(value.offset, value.length), value.offset);
    if (!seed) {
        return std::nullopt;
    }
    return SeedColor{
        .path = *entry.file, .source = text->mid(seed->offset, seed->length), .span = *seed};
}

void ThemeCommands::setSeedColor(std::uint32_t argb)
{
    const Transaction transaction(m_editor);
    const std::optional<SeedColor> seed = seedColor();
    if (!seed) {
        return;
    }
    const QString text = *state().buffers.find(seed->path);
    const QString changed = QString(text).replace(seed->span.offset, seed->span.length,
                                                  DartWriter::color(toolkit::Color(argb)));
    if (changed == text) {
        return;
    }
    commit(FileTexts{{seed->path, changed}}, CommitOptions{.coalesceKey = u"seed"_s});
}

std::optional<QString> ThemeCommands::themeAddColor(const QString &name, std::uint32_t argb)
{
    const Transaction transaction(m_editor);
    const QString identifier = PageCommands::camelIdentifier(name);
    if (identifier.isEmpty()) {
        return std::nullopt;
    }
    if (identifier.front().isDigit()) {
        throw Refusal(leadingDigitText);
    }
    if (isReservedDartWord(identifier)) {
        throw Refusal(u"O nome \""_s + identifier + u"\" é reservado pelo Dart."_s);
    }
    try {
        if (const std::optional<FlutterFlowThemeFile> theme = flutterFlowTheme()) {
            commit(FileTexts{{*flutterFlowThemePath(), theme->addColor(identifier, argb)}});
            return flutterFlowPrefix + identifier;
        }
        const std::optional<QString> path = appColorsPath();
        if (!path) {
            return std::nullopt;
        }
        std::optional<AppColorsFile> file = appColors();
        if (!file) {
            if (liveText(state(), path)) {
                // A file of that name that is not the colours class belongs to the user.
                throw Refusal(u"O arquivo lib/theme/app_colors.dart já existe e não declara a "
                              u"classe AppColors."_s);
            }
            file = AppColorsFile::parse(newAppColorsText);
        }
        commit(FileTexts{{*path, file->addColor(identifier, argb)}});
        return appColorsPrefix + identifier;
    } catch (const ThemeColorException &) {
        throw;
    }
}

void ThemeCommands::themeSetColor(const std::optional<QString> &mode, const QString &name,
                                  std::uint32_t argb)
{
    const Transaction transaction(m_editor);
    std::optional<QString> path;
    QString before;
    QString after;
    QString key;
    const std::optional<FlutterFlowThemeFile> theme = flutterFlowTheme();
    if (theme && mode) {
        path = flutterFlowThemePath();
        before = theme->source();
        after = theme->setColor(*mode, name, argb);
        key = u"theme:"_s + *mode + u':' + name;
    } else if (const std::optional<AppColorsFile> file = appColors()) {
        path = appColorsPath();
        before = file->source();
        after = file->setColor(name, argb);
        key = u"theme:"_s + name;
    }
    if (!path || after == before) {
        return;
    }
    commit(FileTexts{{*path, after}}, CommitOptions{.coalesceKey = key});
}

void ThemeCommands::themeRemoveColor(const QString &name)
{
    const Transaction transaction(m_editor);
    std::optional<QString> path;
    QString before;
    QString after;
    if (const std::optional<FlutterFlowThemeFile> theme = flutterFlowTheme()) {
        path = flutterFlowThemePath();
        before = theme->source();
        after = theme->removeColor(name);
    } else if (const std::optional<AppColorsFile> file = appColors()) {
        path = appColorsPath();
        before = file->source();
        after = file->removeColor(name);
    }
    if (!path || after == before) {
        return;
    }
    commit(FileTexts{{*path, after}});
}

int ThemeCommands::colorUsages(const QString &name) const
{
    // Dart identifiers may hold "$", so the name is matched literally and bounded by
    // characters that cannot continue an identifier rather than by \b.
    const QRegularExpression reference(
        u"(?<![A-Za-z0-9_$])(?:FlutterFlowTheme\\.of\\(context\\)|AppColors)\\s*\\.\\s*"_s +
        QRegularExpression::escape(name) + u"(?![A-Za-z0-9_$])"_s);
    int count = 0;
    for (const auto &[path, text] : state().buffers) {
        for (auto it = reference.globalMatch(text); it.hasNext(); it.next()) {
            ++count;
        }
    }
    return count;
}

} // namespace pavlune::core
