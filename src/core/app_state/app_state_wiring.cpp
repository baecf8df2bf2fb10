#include "core/app_state/app_state_wiring.h"

#include "core/edits/source_edit.h"
#include "core/edits/text_layout.h"
#include "dart/ast.h"
#include "dart/ast_visitor.h"
#include "dart/parser.h"
#include "dart/syntax_tree.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

/// The first invocation of `runApp` without a target, in source order, wherever it stands.
class RunAppFinder : public dart::RecursiveAstVisitor
{
public:
    const dart::MethodInvocation *found = nullptr;

    void visitMethodInvocation(const dart::MethodInvocation &node) override
    {
        if (found) {
            return;
        }
        if (!node.target() && node.methodName() && node.methodName()->name() == u"runApp") {
            found = &node;
            return;
        }
        node.visitChildren(*this);
    }
};

/// `text` with "import 'app_state.dart';" after its last import line, or first.
QString addAppStateImport(const QString &text)
{
    if (text.contains(u"'app_state.dart'")) {
        return text;
    }
    static const QRegularExpression importLine(u"^import [^\\n]*;\\r?\\n"_s,
                                               QRegularExpression::MultilineOption);
    qsizetype at = 0;
    for (auto it = importLine.globalMatch(text); it.hasNext();) {
        at = it.next().capturedEnd();
    }
    const QString line = u"import 'app_state.dart';"_s + TextLayout(text).lineEnding();
    return QString(text).insert(at, line);
}

const QRegularExpression &appStateUse()
{
    static const QRegularExpression pattern(u"\\bAppState\\(\\)"_s);
    return pattern;
}

} // namespace

std::optional<QString> wireAppStateInMain(const QString &mainText)
{
    if (mainText.contains(u"AppStateScope(")) {
        return mainText;
    }
    const std::shared_ptr<const dart::SyntaxTree> tree = dart::parseCompilationUnit(mainText);
    RunAppFinder finder;
    tree->root()->accept(finder);
    if (!finder.found || !finder.found->argumentList() ||
        finder.found->argumentList()->arguments().size() != 1) {
        return std::nullopt;
    }
    const dart::Expression *argument = finder.found->argumentList()->arguments()[0];
    const QString wrapped = u"AppStateScope(child: "_s + argument->source() + u')';
    const QString text =
        applyEdits(mainText, {SourceEdit(argument->offset(), argument->length(), wrapped)}).text;
    return addAppStateImport(text);
}

QString ensureAppStateWatch(const QString &text)
{
    if (!appStateUse().match(text).hasMatch()) {
        return text;
    }
    const std::shared_ptr<const dart::SyntaxTree> tree = dart::parseCompilationUnit(text);
    const dart::CompilationUnit *unit = tree->unit();
    if (!unit) {
        return text;
    }
    const TextLayout layout(text);
    std::vector<SourceEdit> edits;
    for (const dart::CompilationUnitMember *member : unit->declarations()) {
        const auto *declaration = dart::dyn_cast<dart::ClassDeclaration>(member);
        if (!declaration) {
            continue;
        }
        for (const dart::ClassMember *classMember : declaration->members()) {
            const auto *method = dart::dyn_cast<dart::MethodDeclaration>(classMember);
            if (!method || method->lexeme(method->name()) != u"build") {
                continue;
            }
            const auto *body = dart::dyn_cast<dart::BlockFunctionBody>(method->body());
            if (!body || !body->block() || !body->block()->leftBracket()) {
                continue;
            }
            const QStringView bodyText = body->source();
            if (!appStateUse().match(bodyText).hasMatch() ||
                bodyText.contains(u"AppState.watch(")) {
                continue;
            }
            const dart::Block *block = body->block();
            qsizetype indent = 4;
            if (const dart::Statement *first = block->statements().first()) {
                indent = first->offset() - layout.lineStart(first->offset());
            }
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
    static const QString text =
        u"// ignore_for_file: unnecessary_getters_setters\n"
        u"\n"
        u"import 'package:flutter/widgets.dart';\n"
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
