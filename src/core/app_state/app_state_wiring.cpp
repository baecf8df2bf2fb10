/*
 * Rewrites Dart source texts so that a project's pages use the plain `AppState` class. It wraps
 * `runApp`'s argument in `AppStateScope`, puts `AppState.watch(context)` into `build` methods that
 * call `AppState()`, and adds the import of the app-state file. It also counts reads of a variable
 * across files and supplies the text of a new app-state file. What counts as a use comes from
 * scanner tokens, so comments and the literal parts of strings never trigger an edit. Syntax trees
 * locate `runApp` and the `build` bodies, and every function returns the whole new text.
 */
#include "core/app_state/app_state_wiring.h"

#include "core/edits/renaming.h"
#include "core/edits/source_edit.h"
#include "core/edits/text_layout.h"
#include "core/edits/widget_ops.h"
#include "dart/ast.h"
#include "dart/ast_visitor.h"
#include "dart/parser.h"
#include "dart/scanner.h"
#include "dart/syntax_tree.h"
#include "platform/path_rules.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

/// The first invocation of `runApp` without a target, in source order, wherever it stands.
class RunAppFinder : public dart::RecursiveAstVisitor
{
public:
    // The first matching call visited; stays null when the tree holds no target-less `runApp`.
    const dart::MethodInvocation *found = nullptr;

    void visitMethodInvocation(const dart::MethodInvocation &node) override
    {
        // Once a call is found, the rest of the tree is skipped, so the first one visited wins.
        if (found) {
            return;
        }
        // A call with a target, such as `binding.runApp(x)`, does not count; `methodName()` may be
        // null.
        if (!node.target() && node.methodName() && node.methodName()->name() == u"runApp") {
            found = &node;
            // The children of a match are not visited, so a `runApp` nested inside its argument is
            // never picked.
            return;
        }
        node.visitChildren(*this);
    }
};

/// `text` with "import 'app_state.dart';" after its last import line, or first.
QString addAppStateImport(const QString &text)
{
    // Any quoted mention of the uri counts as already imported, even one inside a comment.
    if (text.contains(u"'app_state.dart'")) {
        return text;
    }
    // With the multiline option `^` matches at each line start; a matched line must end in ";" and
    // a line break.
    static const QRegularExpression importLine(u"^import [^\\n]*;\\r?\\n"_s,
                                               QRegularExpression::MultilineOption);
    // Stays 0 when the text has no import line, so the new import goes first.
    qsizetype at = 0;
    for (auto it = importLine.globalMatch(text); it.hasNext();) {
        // Example: "import 'a.dart';\nimport 'b.dart';\nvoid main…" matches lines of 17 characters
        // each, so `at` ends as 34, directly before "void main".
        at = it.next().capturedEnd();
    }
    // Uses the text's own line ending so a CRLF file stays consistent.
    const QString line = u"import 'app_state.dart';"_s + TextLayout(text).lineEnding();
    return QString(text).insert(at, line);
}

/// Where the code of a scanned text calls `AppState()` and where it calls `AppState.watch(`:
/// the offsets of the `AppState` tokens, ascending. Comments are not tokens, and the literal
/// parts of a string are string tokens, so neither counts; `$AppState` is another name.
struct AppStateTokens
{
    std::vector<qsizetype> calls;
    std::vector<qsizetype> watches;
};

AppStateTokens appStateTokens(const dart::Scan &scan)
{
    AppStateTokens found;
    const std::vector<dart::Token> &tokens = scan.tokens;
    // Both patterns need at least two following tokens, so an `AppState` among the last two tokens
    // is never recorded.
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        const dart::Token &token = tokens[i];
        if (!token.is(dart::TokenKind::Identifier) || scan.lexeme(token) != u"AppState") {
            continue;
        }
        // Only an empty argument list counts: `AppState(x)` and `AppState._internal()` are not
        // calls here.
        if (tokens[i + 1].is(dart::TokenKind::OpenParen) &&
            tokens[i + 2].is(dart::TokenKind::CloseParen)) {
            found.calls.push_back(token.offset);
        } else if (i + 3 < tokens.size() && tokens[i + 1].is(dart::TokenKind::Period) &&
                   tokens[i + 2].is(dart::TokenKind::Identifier) &&
                   scan.lexeme(tokens[i + 2]) == u"watch" &&
                   tokens[i + 3].is(dart::TokenKind::OpenParen)) {
            // The watch pattern also needs the "(" after `watch`, so a bare `AppState.watch` is
            // not recorded.
            found.watches.push_back(token.offset);
        }
    }
    return found;
}

/// One of the ascending `offsets` lies in [start, end).
bool anyWithin(const std::vector<qsizetype> &offsets, qsizetype start, qsizetype end)
{
    // Since offsets ascend, only the first one not below `start` needs checking. Example: offsets
    // {10, 50} and range [20, 40) give 50, which is not below 40, so false.
    const auto it = std::lower_bound(offsets.begin(), offsets.end(), start);
    return it != offsets.end() && *it < end;
}

/// The uri of a string token of an import directive, without its quotes; none for a string
/// with interpolation.
std::optional<QString> plainUri(const dart::Scan &scan, std::size_t index)
{
    const dart::Token &token = scan.tokens[index];
    // An interpolation follows the string as separate tokens, so a uri with `$x` or `${…}` yields
    // nothing.
    if (!token.is(dart::TokenKind::String) || index + 1 >= scan.tokens.size() ||
        scan.tokens[index + 1].isOneOf(dart::TokenKind::InterpolationExpression,
                                       dart::TokenKind::InterpolationIdentifier)) {
        return std::nullopt;
    }
    QStringView literal = scan.lexeme(token);
    // A raw string's "r" prefix is dropped before the quotes are counted.
    if (literal.startsWith(u'r')) {
        literal = literal.mid(1);
    }
    // Example: `'''a.dart'''` has size 12 and 3 quotes, so `mid(3, 6)` gives "a.dart".
    const qsizetype quotes = literal.startsWith(u"'''") || literal.startsWith(u"\"\"\"") ? 3 : 1;
    // A literal shorter than its own quotes yields nothing rather than a negative length.
    if (literal.size() < 2 * quotes) {
        return std::nullopt;
    }
    return literal.mid(quotes, literal.size() - 2 * quotes).toString();
}

/// The scanned text imports the app-state file of `link`, by whatever uri.
bool importsAppState(const dart::Scan &scan, const AppStateLink &link)
{
    const platform::PathRules rules = platform::nativePathRules();
    // The folder of the state file is passed to `resolveImport` as the lib folder.
    const QString libFolder = platform::paths::dirname(link.statePath, rules);
    for (std::size_t i = 0; i + 1 < scan.tokens.size(); ++i) {
        if (!scan.tokens[i].is(dart::TokenKind::KwImport)) {
            continue;
        }
        const std::optional<QString> uri = plainUri(scan, i + 1);
        if (!uri) {
            continue;
        }
        const std::optional<QString> target =
            resolveImport(*uri, link.filePath, libFolder, link.packageName, rules);
        // Paths are compared under the native path rules, not as plain strings.
        if (target && platform::paths::equal(*target, link.statePath, rules)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<QString> wireAppStateInMain(const QString &mainText)
{
    // The check is plain text, so the text is returned unchanged (not nothing) even when
    // "AppStateScope(" stands only in a comment.
    if (mainText.contains(u"AppStateScope(")) {
        return mainText;
    }
    const std::shared_ptr<const dart::SyntaxTree> tree = dart::parseCompilationUnit(mainText);
    RunAppFinder finder;
    tree->root()->accept(finder);
    // Zero or several arguments, or no argument list, cannot be wrapped.
    if (!finder.found || !finder.found->argumentList() ||
        finder.found->argumentList()->arguments().size() != 1) {
        return std::nullopt;
    }
    const dart::Expression *argument = finder.found->argumentList()->arguments()[0];
    // `source()` keeps the argument's text as written. Example: `runApp(const MyApp())` becomes
    // `runApp(AppStateScope(child: const MyApp()))`.
    const QString wrapped = u"AppStateScope(child: "_s + argument->source() + u')';
    // The import is added afterwards, so its search for import lines runs on the already edited
    // text.
    const QString text =
        applyEdits(mainText, {SourceEdit(argument->offset(), argument->length(), wrapped)}).text;
    return addAppStateImport(text);
}

QString ensureAppStateWatch(const QString &text)
{
    // A plain text check that spares the parse for files never naming `AppState`.
    if (!text.contains(u"AppState")) {
        return text;
    }
    const std::shared_ptr<const dart::SyntaxTree> tree = dart::parseCompilationUnit(text);
    const AppStateTokens found = appStateTokens(tree->scan());
    const dart::CompilationUnit *unit = tree->unit();
    // A text without a call needs nothing; a null unit leaves the text unchanged.
    if (found.calls.empty() || !unit) {
        return text;
    }
    const TextLayout layout(text);
    std::vector<SourceEdit> edits;
    // Only top-level class declarations are examined; any other member fails the `dyn_cast`.
    for (const dart::CompilationUnitMember *member : unit->declarations()) {
        const auto *declaration = dart::dyn_cast<dart::ClassDeclaration>(member);
        if (!declaration) {
            continue;
        }
        for (const dart::ClassMember *classMember : declaration->members()) {
            const auto *method = dart::dyn_cast<dart::MethodDeclaration>(classMember);
            // Any method named `build` counts, whatever its parameters.
            if (!method || method->lexeme(method->name()) != u"build") {
                continue;
            }
            const auto *body = dart::dyn_cast<dart::BlockFunctionBody>(method->body());
            // An expression body (`=>`) has no block to take a statement, so it is skipped.
            if (!body || !body->block() || !body->block()->leftBracket()) {
                continue;
            }
            // A body that already holds a watch is left alone, as is one without a call.
            if (!anyWithin(found.calls, body->offset(), body->end()) ||
                anyWithin(found.watches, body->offset(), body->end())) {
                continue;
            }
            const dart::Block *block = body->block();
            // An empty body gets four spaces.
            qsizetype indent = 4;
            if (const dart::Statement *first = block->statements().first()) {
                // The column of the first statement, in characters; a tab counts as one and is
                // written as one space.
                indent = first->offset() - layout.lineStart(first->offset());
            }
            // Inserted right after "{", led by a line break, so the watch stands on its own line
            // before the original first statement.
            edits.emplace_back(block->leftBracket()->end(), 0,
                               layout.lineEnding() + QString(indent, u' ') +
                                   u"AppState.watch(context);"_s);
        }
    }
    if (edits.empty()) {
        return text;
    }
    return applyEdits(text, edits).text;
}

QString wireAppStateUse(const QString &text, const AppStateLink &link)
{
    // A FlutterFlow `FFAppState` project and the state file itself are never wired.
    if (link.className != u"AppState" || link.filePath == link.statePath ||
        !text.contains(u"AppState")) {
        return text;
    }
    // A scan, without a parse, is enough for the cheap check and the import search.
    const dart::Scan scan = dart::scan(text);
    if (appStateTokens(scan).calls.empty()) {
        return text;
    }
    const QString watched = ensureAppStateWatch(text);
    // The inserted watch adds no import, so the scan of the original text still answers correctly.
    if (importsAppState(scan, link)) {
        return watched;
    }
    return ensureImport(watched, relativeImport(link.filePath, link.statePath));
}

std::vector<std::pair<QString, int>>
appStateUsages(const std::vector<std::pair<QString, QString>> &texts, const QString &name,
               const QString &className)
{
    // Dart names may hold "$": the class and the variable are bounded by characters that
    // cannot continue an identifier, not by \b (which sees a boundary before "$").
    const QRegularExpression pattern(
        u"(?<![A-Za-z0-9_$])"_s + QRegularExpression::escape(className) + u"\\(\\)\\s*\\.\\s*"_s +
        QRegularExpression::escape(name) + u"(?![A-Za-z0-9_$])"_s);
    std::vector<std::pair<QString, int>> result;
    for (const auto &[path, text] : texts) {
        int count = 0;
        // Matches run over the raw text, so reads inside comments and strings are counted too.
        // Example: "AppState() . counter" matches, "AppState().counterMax" and
        // "MyAppState().counter" do not.
        for (auto it = pattern.globalMatch(text); it.hasNext(); it.next()) {
            ++count;
        }
        if (count > 0) {
            result.emplace_back(path, count);
        }
    }
    return result;
}

const QString &newAppStateText()
{
    // A singleton: the factory always returns `_instance` and `reset` replaces it. `watch`
    // registers the context with `AppStateScope`, whose `InheritedNotifier` rebuilds its
    // dependents when `update` calls `notifyListeners`. The static is built on first call and
    // returned by reference.
    static const QString text =
        u"// ignore_for_file: unnecessary_getters_setters\n"
        u"\n"
        u"import 'package:flutter/material.dart';\n"
        u"\n"
        u"/// Global variables of the app (App State).\n"
        u"///\n"
        u"/// Read: `AppState().nome`. Change: `AppState().nome = 'x';` and then\n"
        u"/// `AppState().update(() {});` to redraw the pages that use it.\n"
        u"class AppState extends ChangeNotifier {\n"
        u"  static AppState _instance = AppState._internal();\n"
        u"\n"
        u"  factory AppState() => _instance;\n"
        u"\n"
        u"  AppState._internal();\n"
        u"\n"
        u"  static void reset() => _instance = AppState._internal();\n"
        u"\n"
        u"  /// Registers [context] to rebuild when the state changes.\n"
        u"  static AppState watch(BuildContext context) {\n"
        u"    context.dependOnInheritedWidgetOfExactType<AppStateScope>();\n"
        u"    return _instance;\n"
        u"  }\n"
        u"\n"
        u"  void update(VoidCallback callback) {\n"
        u"    callback();\n"
        u"    notifyListeners();\n"
        u"  }\n"
        u"}\n"
        u"\n"
        u"/// Put above the app (in main.dart) so `AppState.watch` works.\n"
        u"class AppStateScope extends InheritedNotifier<AppState> {\n"
        u"  AppStateScope({super.key, required super.child}) : super(notifier: AppState());\n"
        u"}\n"_s;
    return text;
}

} // namespace pavlune::core
