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
#include "core/theme/theme_color_exception.h"

namespace pavlune::core {

using namespace Qt::StringLiterals;

namespace {

// Joined to an identifier, this gives the expression a page writes for a FlutterFlow colour, e.g.
// "primary" becomes "FlutterFlowTheme.of(context).primary"; themeAddColor returns it.
const QString flutterFlowPrefix = u"FlutterFlowTheme.of(context)."_s;
const QString appColorsPrefix = u"AppColors."_s;

// The starting text of app_colors.dart when no such file is live: an `AppColors` class with a
// private constructor and no constants, which themeAddColor parses and then gives its first
// colour.
const QString newAppColorsText = u"import 'package:flutter/material.dart';\n"
                                 u"\n"
                                 u"/// Cores personalizadas do projeto (editadas pelo Pavlune).\n"
                                 u"class AppColors {\n"
                                 u"  AppColors._();\n"
                                 u"}\n"_s;

const QString leadingDigitText = u"O nome da cor não pode começar com um número."_s;

/// The held text of `path` when it is held and not deleted in the editor.
const QString *liveText(const EditorState &state, const std::optional<QString> &path)
{
    // Without a path there is no project, so there is nothing held to read.
    if (!path) {
        return nullptr;
    }
    const QString *text = state.buffers.find(*path);
    // A buffer holding the deleted marker is a file deleted in the editor, so it counts as absent,
    // just as an unheld file does.
    return text && !isDeletedMarker(*text) ? text : nullptr;
}

// Makes an owned copy of the shared read-only value a state query returns, so the caller holds its
// own; a null pointer gives none.
template <typename T> std::optional<T> copyOf(const std::shared_ptr<const T> &value)
{
    return value ? std::optional<T>(*value) : std::nullopt;
}

} // namespace

// Each query below passes the current state to the free function of the same name.
std::optional<QString> ThemeCommands::appColorsPath() const
{
    return core::appColorsPath(state());
}

std::optional<QString> ThemeCommands::flutterFlowThemePath() const
{
    return core::flutterFlowThemePath(state());
}

std::optional<AppColorsFile> ThemeCommands::appColors() const
{
    return copyOf(core::appColors(state()));
}

std::optional<FlutterFlowThemeFile> ThemeCommands::flutterFlowTheme() const
{
    return copyOf(core::flutterFlowTheme(state()));
}

bool ThemeCommands::isFlutterFlowProject() const
{
    return core::isFlutterFlowProject(state());
}

OrderedMap<toolkit::Color> ThemeCommands::projectColors() const
{
    return core::projectColors(state());
}

std::optional<ThemeCommands::SeedColor> ThemeCommands::seedColor() const
{
    return core::seedColor(state());
}

void ThemeCommands::setSeedColor(std::uint32_t argb)
{
    const Transaction transaction(m_editor);
    const std::optional<SeedColor> seed = seedColor();
    if (!seed) {
        return;
    }
    // Only the span of the colour expression is replaced; every other character of the held file
    // stays as it was.
    const QString text = *state().buffers.find(seed->path);
    const QString changed = QString(text).replace(seed->span.offset, seed->span.length,
                                                  DartWriter::color(toolkit::Color(argb)));
    // Writing the colour already there gives the same text, and returning here keeps an empty step
    // off the undo history.
    if (changed == text) {
        return;
    }
    // The fixed key lets quick picker changes merge in the undo stack, e.g. changes 400 ms apart
    // become one step, while one 1500 ms or more after the last starts a new step.
    commit(FileTexts{{seed->path, changed}}, CommitOptions{.coalesceKey = u"seed"_s});
}

std::optional<QString> ThemeCommands::themeAddColor(const QString &name, std::uint32_t argb)
{
    const Transaction transaction(m_editor);
    const QString identifier = PageCommands::camelIdentifier(name);
    // A name with no characters usable in an identifier gives an empty one; nothing is committed
    // and none is returned.
    if (identifier.isEmpty()) {
        return std::nullopt;
    }
    // Dart identifiers cannot begin with a digit, so the name is refused before any file changes.
    if (identifier.front().isDigit()) {
        throw Refusal(leadingDigitText);
    }
    if (isReservedDartWord(identifier)) {
        throw Refusal(u"O nome \""_s + identifier + u"\" é reservado pelo Dart."_s);
    }
    try {
        // A held FlutterFlow theme takes the new colour; `AppColors` is used only when there is
        // none.
        if (const std::optional<FlutterFlowThemeFile> theme = flutterFlowTheme()) {
            commit(FileTexts{{*flutterFlowThemePath(), theme->addColor(identifier, argb)}});
            return flutterFlowPrefix + identifier;
        }
        const std::optional<QString> path = appColorsPath();
        // No path for app_colors.dart means no project is open.
        if (!path) {
            return std::nullopt;
        }
        std::optional<AppColorsFile> file = appColors();
        if (!file) {
            // A live file that does not parse as the colours class is refused rather than
            // overwritten; a missing or deleted one is started from the template.
            if (liveText(state(), path)) {
                // A file of that name that is not the colours class belongs to the user.
                throw Refusal(u"O arquivo lib/theme/app_colors.dart já existe e não declara a "
                              u"classe AppColors."_s);
            }
            file = AppColorsFile::parse(newAppColorsText);
        }
        // The whole file text is committed, which creates the file when it was not held.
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
    // A mode picks the FlutterFlow theme only when one is held; otherwise the colour is set in
    // `AppColors`, and with neither, `path` stays empty and nothing happens.
    if (theme && mode) {
        path = flutterFlowThemePath();
        before = theme->source();
        after = theme->setColor(*mode, name, argb);
        // The key includes mode and name, e.g. "theme:Tema claro:primary", so quick changes to one
        // colour merge into one undo step while changing another colour starts a new one.
        key = u"theme:"_s + *mode + u':' + name;
    } else if (const std::optional<AppColorsFile> file = appColors()) {
        path = appColorsPath();
        before = file->source();
        after = file->setColor(name, argb);
        key = u"theme:"_s + name;
    }
    // An unchanged text, as for an unknown name, commits nothing.
    if (!path || after == before) {
        return;
    }
    commit(FileTexts{{*path, after}}, CommitOptions{.coalesceKey = key});
}

// The file is chosen as in themeSetColor but without a mode; the commit has no key, so each
// removal is an undo step of its own.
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

// The count is taken over the held texts, so unsaved edits count.
int ThemeCommands::colorUsages(const QString &name) const
{
    return core::colorUsages(state(), name);
}

} // namespace pavlune::core
