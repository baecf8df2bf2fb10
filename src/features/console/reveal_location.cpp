/*
 * Gathers the problems the panel lists and takes the editor to the place a problem or output line
 * names. `splitProblems` appends the analyzer's problems after the editor's syntax problems, then
 * sorts them by severity. `revealLocation` resolves the file name against the project root and
 * picks a parsed file that matches. It turns the line into a character offset and looks for a
 * listed page or component that holds it. When one does, it opens that class in the build view
 * with its innermost node selected; otherwise it opens the plain file.
 */
#include "features/console/reveal_location.h"

#include "core/console/console_model.h"
#include "core/editor/class_map.h"
#include "core/editor/editor_controller.h"
#include "core/editor/view_commands.h"

#include <QDir>
#include <QFileInfo>

namespace pavlune::console {

std::pair<std::vector<core::Problem>, std::vector<core::Problem>>
splitProblems(const core::EditorController &editor, const core::ConsoleModel &console)
{
    std::vector<core::Problem> all = editor.syntaxProblems();
    for (const core::Problem &problem : console.analyzerProblems()) {
        all.push_back(problem);
    }
    std::vector<core::Problem> errors;
    std::vector<core::Problem> warnings;
    for (core::Problem &problem : all) {
        // Severity is matched as an exact string, so a problem marked "info" or anything else
        // lands in neither list.
        if (problem.severity == u"error") {
            errors.push_back(std::move(problem));
        } else if (problem.severity == u"warning") {
            warnings.push_back(std::move(problem));
        }
    }
    return {std::move(errors), std::move(warnings)};
}

namespace {

QString normalised(const QString &path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

// The exact normalised match is tried first. The fallback is a case-insensitive suffix test on the
// name as given, so "lib/main.dart" also matches "/proj/LIB/main.dart".
bool sameFile(const QString &candidate, const QString &target, const QString &given)
{
    if (normalised(candidate) == normalised(target)) {
        return true;
    }
    // A relative name with "/" separators matches the end of the path in any case, on any
    // platform's separators.
    const QString tail = normalised(given).toLower();
    return !tail.isEmpty() && normalised(candidate).toLower().endsWith(tail);
}

int lineStart(const QString &text, int line)
{
    int offset = 0;
    for (int i = 1; i < line; ++i) {
        const qsizetype next = text.indexOf(QLatin1Char('\n'), offset);
        if (next < 0) {
            return 0;
        }
        offset = static_cast<int>(next) + 1;
    }
    return offset;
}

// The span is half-open, so a span of length 0 holds no offset.
bool contains(core::SourceSpan span, int offset)
{
    return span.offset <= offset && offset < span.offset + span.length;
}

} // namespace

void revealLocation(core::EditorController &editor, const QString &file, int line)
{
    const core::EditorState &state = editor.state();
    if (!state.root) {
        return;
    }
    // A relative name is joined to the root before normalising; root "/p" and "lib/a.dart" give
    // "/p/lib/a.dart".
    const QString target = QFileInfo(file).isAbsolute()
                               ? normalised(file)
                               : normalised(*state.root + QLatin1Char('/') + file);
    std::shared_ptr<const core::ParsedFile> parsed;
    QString path;
    // The first parsed file that matches wins, in the map's iteration order.
    for (const auto &[candidate, parse] : state.parsed) {
        if (sameFile(candidate, target, file)) {
            parsed = parse;
            path = candidate;
            break;
        }
    }
    if (!parsed) {
        return;
    }
    const QString *text = state.buffers.find(path);
    // Without an open buffer the offset is 0, and lines below 1 are clamped to 1.
    const int offset = text ? lineStart(*text, std::max(1, line)) : 0;
    const std::shared_ptr<const core::ClassMap> classes = core::classMap(state);
    const core::WidgetClassInfo *found = nullptr;
    for (const core::WidgetClassInfo &info : parsed->classes) {
        // A class also needs an entry in the class map; the first such class in parse order is
        // taken.
        if (contains(info.span, offset) && classes->find(info.name) != nullptr) {
            found = &info;
            break;
        }
    }
    if (found == nullptr) {
        editor.view().openCodeFile(path);
        return;
    }
    bool listed = false;
    for (const core::WidgetClassInfo *info : state.pages()) {
        listed = listed || info->name == found->name;
    }
    for (const core::WidgetClassInfo *info : state.components()) {
        listed = listed || info->name == found->name;
    }
    if (!listed) {
        editor.view().openCodeFile(path);
        return;
    }
    const QString className = found->name;
    std::optional<QString> innermost;
    if (found->root) {
        // Pre-order from the root: the last node that holds the offset is the innermost.
        for (const core::TeskNode &node : found->root->descendants()) {
            if (contains(node.span(), offset)) {
                innermost = node.id();
            }
        }
    }
    editor.view().setView(core::EditorView::build);
    editor.view().openClass(className);
    // When no node holds the offset, the class itself is selected.
    editor.select(innermost.value_or(className));
    editor.view().toggleCode(true);
}

} // namespace pavlune::console
