// Pages and custom code: creating, renaming and deleting pages, the app's home page, and the
// stubs of custom functions and custom actions. Every command computes the new texts of all
// the files it touches and installs them in one commit, so one undo takes the whole change
// back; only the home page goes through `apply`, being an edit of one widget.

#include "core/editor/page_commands.h"
#include "base/refusal.h"
#include "core/editor/state_queries.h"

#include "core/editor/view_commands.h"

#include "core/console/console_model.h"
#include "core/editor/deleted_marker.h"
#include "core/edits/renaming.h"
#include "core/edits/source_edit.h"
#include "core/edits/widget_ops.h"
#include "core/project/project_app_entry.h"
#include "dart/parser.h"
#include "dart/scanner.h"
#include "dart/syntax_tree.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace pavlune::core {

using namespace Qt::StringLiterals;
namespace paths = platform::paths;

namespace {

// `source` has `name` as an identifier of its code (not inside a comment or a string).
bool namesIdentifier(const QString &source, const QString &name)
{
    // A plain substring search is cheap, so a text without `name` anywhere is turned away before
    // the full scan.
    if (!source.contains(name)) {
        return false;
    }
    // Scanning into tokens means a match inside a comment or a string literal is not counted, and
    // `name` must be a whole identifier, not part of a longer one.
    const dart::Scan scan = dart::scan(source);
    return std::any_of(scan.tokens.cbegin(), scan.tokens.cend(), [&](const dart::Token &token) {
        return token.kind == dart::TokenKind::Identifier && scan.lexeme(token) == name;
    });
}

// Messages of the refusals thrown below; they reach the user as they stand.
const QString invalidPageNameText = u"Nome de página inválido."_s;
const QString noMaterialAppText =
    u"Não encontrei um MaterialApp simples para alterar a página inicial."_s;
const QString noCustomFunctionsText =
    u"Este projeto não tem lib/flutter_flow/custom_functions.dart."_s;

QString existingClassText(const QString &name)
{
    return u"Já existe uma classe "_s % name % u"."_s;
}

// A Dart identifier cannot begin with a digit; the names typed for these are refused rather
// than changed behind the user's back.
QString leadingDigitText(const QString &what)
{
    return u"Nome de "_s % what % u" inválido: ele não pode começar com um número."_s;
}

// An empty name gives false, so callers must deal with empty names themselves before calling.
bool startsWithDigit(const QString &name)
{
    return !name.isEmpty() && name.front().isDigit();
}

// Backslashes become "/", so shown paths and the "/lib/flutter_flow/" test below read the same on
// every platform.
QString slashed(const QString &path)
{
    QString result = path;
    result.replace(u'\\', u'/');
    return result;
}

// `path` relative to the project folder, written with "/", for messages.
QString shownPath(const QString &path, const std::optional<QString> &root)
{
    // Without a project root, or when the path cannot be made relative to it, the whole path is
    // shown instead.
    const platform::PathRules rules = platform::nativePathRules();
    if (root) {
        if (const std::optional<QString> relative = paths::relative(path, *root, rules)) {
            return slashed(*relative);
        }
    }
    return slashed(path);
}

QString fileAlreadyExistsText(const QString &path, const std::optional<QString> &root)
{
    return u"Já existe o arquivo "_s % shownPath(path, root) % u". Escolha outro nome."_s;
}

// The file at `path` is there: a live buffer, or a file on disk the editor has not deleted
// (one the project never read, say). A buffer deleted in the editor frees its path.
bool fileOccupied(const EditorState &state, const QString &path)
{
    // A buffer holding the deleted-file marker frees its path even while the file is still on
    // disk, since the next commit will delete it.
    if (const QString *text = state.buffers.find(path)) {
        return !isDeletedMarker(*text);
    }
    return QFileInfo::exists(path);
}

// The lines, each ended by a line feed.
QString joinLines(std::initializer_list<QString> lines)
{
    // Empty entries give blank lines, and the last line is ended too, so the text always ends with
    // a line feed.
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += u'\n';
    }
    return text;
}

// The span of the declaration of class `name` in `source`, from its documentation comment or
// first annotation to its closing brace, as the parser measures widget classes.
std::optional<SourceSpan> classDeclarationSpan(const QString &source, const QString &name)
{
    // The first class declaration with that exact name wins; an unparsable text or no such class
    // gives none.
    const std::shared_ptr<const dart::SyntaxTree> tree = dart::parseCompilationUnit(source);
    const dart::CompilationUnit *unit = tree->unit();
    if (!unit) {
        return std::nullopt;
    }
    for (const dart::CompilationUnitMember *member : unit->declarations()) {
        const auto *declaration = dart::dyn_cast<dart::ClassDeclaration>(member);
        if (declaration && declaration->name() &&
            declaration->lexeme(declaration->name()) == name) {
            return SourceSpan(declaration->offset(), declaration->length());
        }
    }
    return std::nullopt;
}

} // namespace

QString PageCommands::camelIdentifier(const QString &text)
{
    // When folding and PascalCase leave nothing, the result is empty, and callers treat that as
    // "nothing to create".
    const QString pascal = pascalCase(asciiFold(text));
    if (pascal.isEmpty()) {
        return QString();
    }
    return pascal.front().toLower() + pascal.mid(1);
}

QString PageCommands::dartStringLiteral(const QString &text)
{
    // Backslashes are doubled first; done later, the backslashes added before quotes and dollar
    // signs would be doubled again. It's → 'It\'s'; $ is escaped because Dart would read it as
    // interpolation.
    QString escaped = text;
    escaped.replace(u'\\', u"\\\\"_s);
    escaped.replace(u'\'', u"\\'"_s);
    escaped.replace(u'$', u"\\$"_s);
    return u'\'' + escaped + u'\'';
}

std::optional<QString> PageCommands::createPage(const QString &name)
{
    // The transaction spans the whole command, and the snapshot keeps one fixed state while all
    // the checks and texts are computed.
    const Transaction transaction(m_editor);
    const std::shared_ptr<const EditorState> current = snapshot();
    // Without a project there is nowhere to put the file: none, not a refusal.
    if (!current->root) {
        return std::nullopt;
    }
    QString className = pascalCase(asciiFold(name));
    if (className.isEmpty()) {
        throw Refusal(invalidPageNameText);
    }
    // A class name "2Contas" becomes "P2Contas" here and then "P2ContasPage" below; a name already
    // ending in "Page" is not given a second one.
    if (startsWithDigit(className)) {
        className.prepend(u'P');
    }
    if (!className.endsWith(u"Page"_s)) {
        className += u"Page"_s;
    }
    // The class name is checked before the path, so a clash of names is reported as such even when
    // the file also exists.
    if (current->classes().contains(className)) {
        throw Refusal(existingClassText(className));
    }
    const QString path =
        paths::join({*current->root, u"lib"_s, u"pages"_s, snakeCase(className) + u".dart"_s},
                    platform::nativePathRules());
    // The class is new, so a file already at its path holds something else.
    if (fileOccupied(*current, path)) {
        throw Refusal(fileAlreadyExistsText(path, current->root));
    }

    // The trimmed name typed by the user, not the class name, is the page's title, shown both in
    // the app bar and in the body.
    const QString title = dartStringLiteral(name.trimmed());
    const QString text = joinLines({
        u"import 'package:flutter/material.dart';"_s,
        QString(),
        u"class "_s % className % u" extends StatelessWidget {"_s,
        u"  const "_s % className % u"({super.key});"_s,
        QString(),
        u"  @override"_s,
        u"  Widget build(BuildContext context) {"_s,
        u"    return Scaffold("_s,
        u"      appBar: AppBar(title: Text("_s % title % u")),"_s,
        u"      body: Center(child: Text("_s % title % u")),"_s,
        u"    );"_s,
        u"  }"_s,
        u"}"_s,
    });
    // When formatting fails, the unformatted text is committed; the new class becomes the current
    // class and is selected.
    commit(FileTexts{{path, m_editor.formatter().tryFormat(text).value_or(text)}},
           CommitOptions{.currentClass = className, .selectId = className});
    return className;
}

void PageCommands::renamePage(const QString &className, const QString &newName)
{
    const Transaction transaction(m_editor);
    const std::shared_ptr<const EditorState> current = snapshot();
    // The found pointer points into this local copy of the map, so the copy must outlive every use
    // of `found`.
    const OrderedMap<const WidgetClassInfo *> classes = current->classes();
    const WidgetClassInfo *const *found = classes.find(className);
    // An unknown class or no project does nothing, with no refusal.
    if (!current->root || !found) {
        return;
    }
    // A name that folds to nothing is ignored silently, where `createPage` refuses it.
    QString newClass = pascalCase(asciiFold(newName));
    if (newClass.isEmpty()) {
        return;
    }
    // Here a leading digit is refused rather than given the "P" prefix that `createPage` adds.
    if (startsWithDigit(newClass)) {
        throw Refusal(leadingDigitText(u"página"_s));
    }
    // The suffix is only kept, never added: from "HomePage" a new name "Inicio" becomes
    // "InicioPage", while a class without "Page" stays without it.
    if (className.endsWith(u"Page"_s) && !newClass.endsWith(u"Page"_s)) {
        newClass += u"Page"_s;
    }
    // Renaming to the same name changes nothing and records nothing.
    if (newClass == className) {
        return;
    }
    if (classes.contains(newClass)) {
        throw Refusal(existingClassText(newClass));
    }

    const platform::PathRules rules = platform::nativePathRules();
    const QString oldPath = (*found)->path;
    const QString fileName = paths::basename(oldPath, rules);
    // The file follows the class only when its name, less the 5 characters of ".dart", is the
    // snake-case name of the old class; other files keep their name.
    const bool moves = fileName.endsWith(u".dart"_s) && fileName.chopped(5) == snakeCase(className);
    const QString newPath =
        moves ? paths::join(paths::dirname(oldPath, rules), snakeCase(newClass) + u".dart"_s, rules)
              : oldPath;
    // A new path equal to the old one under the platform's rules is the same file, not a clash.
    if (moves && !paths::equal(newPath, oldPath, rules) && fileOccupied(*current, newPath)) {
        throw Refusal(fileAlreadyExistsText(newPath, current->root));
    }

    const QString libFolder = *libDir();
    const QString packageName = current->projectName();
    FileTexts texts;
    // Every live buffer is rewritten, because the class may be named in any file; deleted buffers
    // are skipped.
    for (const auto &[path, text] : current->buffers) {
        if (isDeletedMarker(text)) {
            continue;
        }
        const bool isPageFile = path == oldPath;
        // When the file moves, imports are retargeted too: the page file's own relative imports as
        // seen from its new place, and the other files' imports of it.
        QString changed = renameIdentifier(text, className, newClass);
        if (moves) {
            changed = retargetImports(changed, isPageFile ? newPath : path, libFolder, newPath,
                                      oldPath, packageName, rules);
        }
        // The page file is always written under its new path, even unchanged, while other files
        // are included only when their text changed.
        if (isPageFile) {
            texts.insert(newPath, changed);
        } else if (changed != text) {
            texts.insert(path, changed);
        }
    }
    // The old path is marked deleted only when the file really moved, after the new path, so the
    // entry names the new file first.
    if (newPath != oldPath) {
        texts.insert(oldPath, deletedMarker());
    }

    // The current class follows the rename only when it was the class renamed; the new name is
    // selected in any case.
    CommitOptions options{.selectId = newClass};
    if (current->currentClass == className) {
        options.currentClass = newClass;
    }
    commit(texts, options);
}

void PageCommands::deletePage(const QString &className)
{
    const Transaction transaction(m_editor);
    const std::shared_ptr<const EditorState> current = snapshot();
    const OrderedMap<const WidgetClassInfo *> classes = current->classes();
    const WidgetClassInfo *const *found = classes.find(className);
    if (!current->root || !found) {
        return;
    }
    const WidgetClassInfo &info = **found;
    const QString path = info.path;
    const QString *text = current->buffers.find(path);
    const auto *parse = current->parsed.find(path);
    // A class whose file has no buffer is left alone.
    if (!text) {
        return;
    }

    // Without a parse of the file the set stays empty, and the whole file is deleted below.
    QSet<QString> widgetNames;
    if (parse) {
        for (const WidgetClassInfo &each : (*parse)->classes) {
            widgetNames.insert(each.name);
        }
    }

    FileTexts texts;
    // Other widget classes share the file, so only this class and its State class are cut out and
    // the file stays.
    if (widgetNames.size() > 1) {
        // The widget class's own span is the one its parse measured; its State class is found
        // in the same text. Cut from the last to the first so the offsets stay valid.
        const WidgetClassInfo *declared = (*parse)->findClass(className);
        // The parse of the file is preferred for the span; the class info's own span is the
        // fallback.
        std::vector<SourceSpan> spans{declared ? declared->span : info.span};
        if (info.stateClassName) {
            // A State class whose declaration cannot be found in the text stays in the file.
            if (const auto span = classDeclarationSpan(*text, *info.stateClassName)) {
                spans.push_back(*span);
            }
        }
        // With descending offsets each cut lies after every later one, so removing it leaves the
        // offsets of the remaining spans valid.
        std::sort(spans.begin(), spans.end(),
                  [](const SourceSpan &a, const SourceSpan &b) { return a.offset > b.offset; });
        QString cut = *text;
        for (const SourceSpan &span : spans) {
            cut.remove(span.offset, span.length);
        }
        texts.insert(path, cut);
    } else {
        texts.insert(path, deletedMarker());
        const platform::PathRules rules = platform::nativePathRules();
        const QString libFolder = *libDir();
        const QString packageName = current->projectName();
        // An import or export of the file, with any clauses (`as`, `show`, `hide`,
        // `deferred as`, also on following lines), and the rest of its last line.
        static const QRegularExpression directive(
            u"^(?:import|export)\\s*(['\"])([^'\"\\n]*)\\1[^;'\"]*;[^\\n]*(?:\\n|$)"_s,
            QRegularExpression::MultilineOption);
        // Each other live file loses its import and export lines whose target resolves to the
        // deleted file, whether the URI is relative or a package URI.
        for (const auto &[other, otherText] : current->buffers) {
            if (other == path || isDeletedMarker(otherText)) {
                continue;
            }
            std::vector<SourceEdit> edits;
            for (auto it = directive.globalMatch(otherText); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const std::optional<QString> target =
                    resolveImport(m.captured(2), other, libFolder, packageName, rules);
                // The whole match, with the rest of its last line and its line feed, is removed,
                // so no blank line is left behind.
                if (target && paths::equal(*target, path, rules)) {
                    edits.emplace_back(int(m.capturedStart(0)), int(m.capturedLength(0)),
                                       QString());
                }
            }
            if (!edits.empty()) {
                // All the removals of one file are applied together against its original text.
                texts.insert(other, applyEdits(otherText, edits).text);
            }
        }
        // Code elsewhere that still names the class (a route, the app's home) is left for the
        // user; the console says where.
        QStringList users;
        // The texts just edited are searched, not the originals, so a removed import of the class
        // does not count as a use.
        for (const auto &[other, otherText] : current->buffers) {
            const QString *edited = texts.find(other);
            const QString &now = edited ? *edited : otherText;
            if (other != path && !isDeletedMarker(now) && namesIdentifier(now, className)) {
                users.append(projectRelative(other));
            }
        }
        if (!users.isEmpty()) {
            // The deletion still goes ahead; the warning only lists the files, relative to the
            // project, that still need the user's attention.
            m_console.warn(u"A classe "_s % className % u" foi excluída, mas ainda é usada em "_s %
                           users.join(u", "_s) % u"."_s);
        }
    }
    // Plain commit: one undo step, no selection and no coalescing.
    commit(texts);
}

void PageCommands::setHomePage(const QString &className)
{
    const Transaction transaction(m_editor);
    const std::shared_ptr<const EditorState> current = snapshot();
    // Every parsed file is handed to the search for the app's entry, as the `MaterialApp` may be
    // in any of them.
    std::vector<std::shared_ptr<const ParsedFile>> files;
    for (const auto &[path, parse] : current->parsed) {
        files.push_back(parse);
    }
    const AppEntryInfo entry = findAppEntry(files);
    const OrderedMap<const WidgetClassInfo *> classes = current->classes();
    const WidgetClassInfo *const *found = classes.find(className);
    // No entry file, no node to edit, or an unknown class all give the same refusal.
    if (!entry.file || !entry.nodeId || !found) {
        throw Refusal(noMaterialAppText);
    }
    const QString entryFile = *entry.file;
    const QString classFile = (*found)->path;
    const QString nodeId = *entry.nodeId;
    // The new `home` value is a const constructor call with no arguments, for example "const
    // InicioPage()".
    const QString value = u"const "_s % className % u"()"_s;
    const bool applied = apply(
        u"Página inicial"_s,
        [&](const EditContext &context) {
            return WidgetOps::setProp(context, nodeId, u"home"_s, value);
        },
        std::nullopt, entryFile);
    // A refused or failed edit adds no import, and a class in the app's own file needs none.
    if (!applied || classFile == entryFile) {
        return;
    }
    // The state is read again after `apply`, so the import is added to the text the edit left.
    const QString *text = state().buffers.find(entryFile);
    if (!text || isDeletedMarker(*text)) {
        return;
    }
    // Committed separately with the "import" key, so it can merge with other import changes close
    // in time; when the import is already there, nothing is recorded.
    const QString imported = ensureImport(*text, relativeImport(entryFile, classFile));
    if (imported != *text) {
        commit(FileTexts{{entryFile, imported}}, CommitOptions{.coalesceKey = u"import"_s});
    }
}

std::optional<QString> PageCommands::homeClass() const
{
    return core::homeClass(state());
}

std::optional<QString> PageCommands::createCustomFunction(const QString &name)
{
    const Transaction transaction(m_editor);
    const EditorState &current = state();
    // The first file of the "Custom functions" group receives the stub.
    const QStringList *group = current.codeFiles().find(u"Custom functions"_s);
    // A project lacking that file is refused; with no project at all the command quietly gives
    // none.
    if (!group || group->isEmpty()) {
        if (current.root) {
            throw Refusal(noCustomFunctionsText);
        }
        return std::nullopt;
    }
    const QString path = group->front();
    const QString functionName = camelIdentifier(name);
    if (functionName.isEmpty()) {
        return std::nullopt;
    }
    if (startsWithDigit(functionName)) {
        throw Refusal(leadingDigitText(u"função"_s));
    }
    const QString text = *current.buffers.find(path);
    // The name followed by an optional space and "(" catches both a declaration and a call, so
    // "formatarCpf (" in the file also refuses.
    const QRegularExpression used(u"\\b"_s % QRegularExpression::escape(functionName) %
                                  u"\\s*\\("_s);
    if (text.contains(used)) {
        throw Refusal(u"Já existe uma função "_s % functionName % u"."_s);
    }

    // Trailing whitespace is dropped and one blank line is put before the stub; an empty file gets
    // the stub at its start with no blank line.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace()) {
        --end;
    }
    QString changed = text.left(end);
    if (!changed.isEmpty()) {
        changed += u"\n\n"_s;
    }
    changed += joinLines({
        u"String? "_s % functionName % u"(String? valor) {"_s,
        u"  return valor;"_s,
        u"}"_s,
    });
    commit(FileTexts{{path, changed}});
    // The file is opened only after the commit, so the code view shows the text with the new
    // function.
    m_editor.view().openCodeFile(path);
    return path;
}

std::optional<QString> PageCommands::createCustomAction(const QString &name)
{
    const Transaction transaction(m_editor);
    const std::shared_ptr<const EditorState> current = snapshot();
    if (!current->root) {
        return std::nullopt;
    }
    const QString actionName = camelIdentifier(name);
    if (actionName.isEmpty()) {
        return std::nullopt;
    }
    if (startsWithDigit(actionName)) {
        throw Refusal(leadingDigitText(u"ação"_s));
    }
    const platform::PathRules rules = platform::nativePathRules();
    // Custom actions go in lib/custom_code/actions under the project root, one file per action.
    const QString folder =
        paths::join({*current->root, u"lib"_s, u"custom_code"_s, u"actions"_s}, rules);
    const QString fileName = snakeCase(actionName) + u".dart"_s;
    const QString path = paths::join(folder, fileName, rules);
    // The file name is checked rather than the function name, since each action has its own file.
    if (fileOccupied(*current, path)) {
        throw Refusal(u"Já existe "_s % fileName % u"."_s);
    }

    // Any buffer under a lib/flutter_flow/ folder marks the project as a FlutterFlow export, which
    // gets FlutterFlow's header and return type.
    const bool flutterFlowExport =
        std::any_of(current->buffers.begin(), current->buffers.end(), [](const auto &entry) {
            return slashed(entry.first).contains(u"/lib/flutter_flow/"_s);
        });
    const QString text = flutterFlowExport
                             ? joinLines({
                                   u"// Automatic FlutterFlow imports"_s,
                                   u"import '/flutter_flow/flutter_flow_theme.dart';"_s,
                                   u"import '/flutter_flow/flutter_flow_util.dart';"_s,
                                   u"import 'index.dart'; // Imports other custom actions"_s,
                                   u"import 'package:flutter/material.dart';"_s,
                                   u"// Begin custom action code"_s,
                                   u"// DO NOT REMOVE OR MODIFY THE CODE ABOVE!"_s,
                                   QString(),
                                   u"Future "_s % actionName % u"() async {"_s,
                                   u"  // Add your function code here!"_s,
                                   u"}"_s,
                               })
                             : joinLines({
                                   u"Future<void> "_s % actionName % u"() async {"_s,
                                   u"  // TODO"_s,
                                   u"}"_s,
                               });

    const QString indexPath = paths::join(folder, u"index.dart"_s, rules);
    // The export names only the new action, so the index exposes each action by name.
    const QString exportLine = u"export '"_s % fileName % u"' show "_s % actionName % u";\n"_s;
    QString index;
    // A buffer marked deleted starts the index from empty, and so does a folder with no index at
    // all.
    if (const QString *held = current->buffers.find(indexPath)) {
        if (!isDeletedMarker(*held)) {
            index = *held;
        }
    } else if (QFileInfo::exists(indexPath)) {
        // An index the project did not read is still not ours to replace.
        const std::optional<QString> onDisk = EditorController::readSafe(indexPath);
        // An index that cannot be read is refused rather than overwritten with the new export
        // alone.
        if (!onDisk) {
            throw Refusal(u"Não consegui ler "_s % shownPath(indexPath, current->root) % u"."_s);
        }
        index = *onDisk;
    }
    // Without a final line feed the new export would be glued onto the index's last line.
    if (!index.isEmpty() && !index.endsWith(u'\n')) {
        index += u'\n';
    }
    index += exportLine;

    // Both the action file and its index go in one commit, so one undo removes the action and its
    // export together.
    commit(FileTexts{{path, text}, {indexPath, index}});
    m_editor.view().openCodeFile(path);
    return path;
}

} // namespace pavlune::core
