#include "core/widget_tree/dart_file_parser.h"

#include "base/fault_log.h"
#include "base/text_difference.h"
#include "core/widget_tree/tree_builder.h"
#include "core/widget_tree/tree_mover.h"
#include "dart/parser.h"
#include "dart/syntax_tree.h"

#include <QHash>

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pavlune::core {
namespace {

using namespace pavlune::dart;

enum class WidgetBase { none, stateless, stateful };

// The superclass name as written, an import prefix left out.
QStringView superclassName(const ClassDeclaration *declaration)
{
    const ExtendsClause *extends = declaration->extendsClause();
    if (!extends || !extends->superclass()) {
        return {};
    }
    const NamedType *type = extends->superclass();
    return type->lexeme(type->name());
}

WidgetBase widgetBase(const ClassDeclaration *declaration)
{
    const QStringView name = superclassName(declaration);
    if (name == u"StatelessWidget"_s) {
        return WidgetBase::stateless;
    }
    if (name == u"StatefulWidget"_s) {
        return WidgetBase::stateful;
    }
    return WidgetBase::none;
}

QString className(const ClassDeclaration *declaration)
{
    return declaration->lexeme(declaration->name()).toString();
}

std::vector<const ClassDeclaration *> classDeclarations(const SyntaxTree &tree)
{
    std::vector<const ClassDeclaration *> classes;
    if (const CompilationUnit *unit = tree.unit()) {
        for (const CompilationUnitMember *member : unit->declarations()) {
            if (const auto *declaration = dyn_cast<ClassDeclaration>(member)) {
                classes.push_back(declaration);
            }
        }
    }
    return classes;
}

// Widget name → the first class that extends `State<widgetName>`, the type argument a named
// type.
QHash<QString, const ClassDeclaration *>
stateClasses(const std::vector<const ClassDeclaration *> &classes)
{
    QHash<QString, const ClassDeclaration *> states;
    for (const ClassDeclaration *candidate : classes) {
        const ExtendsClause *extends = candidate->extendsClause();
        const NamedType *super = extends ? extends->superclass() : nullptr;
        if (!super || super->importPrefix() || super->lexeme(super->name()) != u"State"_s) {
            continue;
        }
        const TypeArgumentList *args = super->typeArguments();
        if (!args || args->arguments().size() != 1) {
            continue;
        }
        // A generic widget's State names it with its own type arguments: State<Picker<T>>.
        const auto *argument = dyn_cast<NamedType>(args->arguments()[0]);
        if (argument && !argument->importPrefix()) {
            const QString widget = argument->lexeme(argument->name()).toString();
            if (!states.contains(widget)) {
                states.insert(widget, candidate);
            }
        }
    }
    return states;
}

QHash<QString, const MethodDeclaration *> methodsOf(const ClassDeclaration *declaration)
{
    QHash<QString, const MethodDeclaration *> methods;
    for (const ClassMember *member : declaration->members()) {
        if (const auto *method = dyn_cast<MethodDeclaration>(member)) {
            if (method->name()) {
                methods.insert(method->lexeme(method->name()).toString(), method);
            }
        }
    }
    return methods;
}

// A node's tokens joined as written, every run of blanks and comments between two tokens made
// one space.
QString renderNormalised(const Node *node)
{
    const SyntaxTree &tree = node->tree();
    const int first = tree.tokenIndex(node->beginToken());
    const int last = tree.tokenIndex(node->endToken());
    if (first < 0 || last < first) {
        return node->source().toString();
    }
    const std::vector<Token> &tokens = tree.scan().tokens;
    QString out;
    for (int i = first; i <= last; ++i) {
        if (i > first && tokens[i].offset > tokens[i - 1].end()) {
            out += u' ';
        }
        out += tree.lexeme(&tokens[i]);
    }
    return out;
}

/// The parameter list of the class's unnamed constructor: the primary constructor in the header
/// (`class W({super.key, required final String title})`), else the first unnamed one among the
/// members (`W(...)`, `new(...)`); null without one.
const FormalParameterList *unnamedConstructorParameters(const ClassDeclaration *declaration)
{
    if (const PrimaryConstructor *primary = declaration->primaryConstructor();
        primary && !primary->name()) {
        return primary->parameters();
    }
    for (const ClassMember *member : declaration->members()) {
        const auto *constructor = dyn_cast<ConstructorDeclaration>(member);
        if (constructor && !constructor->name()) {
            return constructor->parameters();
        }
    }
    return nullptr;
}

// True when a value of `type` may be null: a type written with "?", dynamic or Null.
bool nullable(const TypeAnnotation *type)
{
    if (const auto *named = dyn_cast<NamedType>(type)) {
        const QStringView name = named->name() ? named->lexeme(named->name()) : QStringView();
        return named->question() || name == u"dynamic" || name == u"Null";
    }
    if (const auto *function = dyn_cast<GenericFunctionType>(type)) {
        return function->question() != nullptr;
    }
    if (const auto *record = dyn_cast<RecordTypeAnnotation>(type)) {
        return record->question() != nullptr;
    }
    return true;
}

// The declared type of the instance field `name`, or null.
const TypeAnnotation *fieldType(const ClassDeclaration *declaration, QStringView name)
{
    for (const ClassMember *member : declaration->members()) {
        const auto *field = dyn_cast<FieldDeclaration>(member);
        if (!field || field->isStatic() || !field->fields()) {
            continue;
        }
        for (const VariableDeclaration *variable : field->fields()->variables()) {
            if (variable->name() && variable->lexeme(variable->name()) == name) {
                return field->fields()->type();
            }
        }
    }
    return nullptr;
}

// True when a call must pass the parameter: a positional one outside "[...]", a named one
// marked `required`, or a named one without a default whose type is not nullable (Dart asks
// for it as if it were marked).
bool requiredParam(const ClassDeclaration *declaration, const FormalParameter *parameter,
                   QStringView name)
{
    if (parameter->isRequired()) {
        return true;
    }
    const auto *withDefault = dyn_cast<DefaultFormalParameter>(parameter);
    if (!withDefault || !withDefault->isNamedParameter() || withDefault->defaultValue()) {
        return false;
    }
    const NormalFormalParameter *inner = withDefault->parameter();
    if (const auto *simple = dyn_cast<SimpleFormalParameter>(inner)) {
        return simple->type() && !nullable(simple->type());
    }
    if (const auto *field = dyn_cast<FieldFormalParameter>(inner)) {
        if (field->parameters()) {
            return field->question() == nullptr;
        }
        const TypeAnnotation *type = field->type() ? field->type() : fieldType(declaration, name);
        return type && !nullable(type);
    }
    if (const auto *function = dyn_cast<FunctionTypedFormalParameter>(inner)) {
        return function->question() == nullptr;
    }
    return false;
}

std::vector<WidgetParam> paramsOf(const ClassDeclaration *declaration)
{
    std::vector<WidgetParam> params;
    const FormalParameterList *parameters = unnamedConstructorParameters(declaration);
    if (!parameters) {
        return params;
    }
    for (const FormalParameter *parameter : parameters->parameters()) {
        const Token *name = parameter->nameToken();
        const QString paramName = name ? parameter->lexeme(name).toString() : QString();
        if (paramName.isEmpty() || paramName == u"key"_s) {
            continue;
        }
        WidgetParam param{paramName, parameter->isNamed(), std::nullopt,
                          requiredParam(declaration, parameter, paramName)};
        if (const auto *withDefault = dyn_cast<DefaultFormalParameter>(parameter)) {
            if (withDefault->defaultValue()) {
                param.defaultSource = renderNormalised(withDefault->defaultValue());
            }
        }
        params.push_back(std::move(param));
    }
    return params;
}

void addConstants(const ClassDeclaration *declaration,
                  std::vector<std::pair<QString, QString>> &constants)
{
    for (const ClassMember *member : declaration->members()) {
        const auto *field = dyn_cast<FieldDeclaration>(member);
        if (!field || !field->staticKeyword() || !field->fields()) {
            continue;
        }
        const Token *keyword = field->fields()->keyword();
        if (!keyword || !keyword->isOneOf(TokenKind::KwConst, TokenKind::KwFinal)) {
            continue;
        }
        for (const VariableDeclaration *variable : field->fields()->variables()) {
            if (!variable->name() || !variable->initializer()) {
                continue;
            }
            const QString name = variable->lexeme(variable->name()).toString();
            const QString initializer = variable->initializer()->source().toString();
            auto same = std::find_if(constants.begin(), constants.end(),
                                     [&](const auto &entry) { return entry.first == name; });
            if (same != constants.end()) {
                same->second = initializer;
            } else {
                constants.emplace_back(name, initializer);
            }
        }
    }
}

SourceSpan spanOf(const Node *node)
{
    return SourceSpan(node->offset(), node->length());
}

std::vector<SourceSpan> declarationSpans(const SyntaxTree &tree)
{
    std::vector<SourceSpan> spans;
    if (const CompilationUnit *unit = tree.unit()) {
        spans.reserve(unit->declarations().size());
        for (const CompilationUnitMember *member : unit->declarations()) {
            spans.push_back(spanOf(member));
        }
    }
    return spans;
}

/// `span` of `text` from the start of its first line: what a class's tree keeps of the text,
/// so that a model's source finds its line's indentation.
SourceSpan linesOf(const QString &text, SourceSpan span)
{
    int start = span.offset;
    while (start > 0 && text[start - 1] != u'\n') {
        --start;
    }
    return SourceSpan::fromRange(start, span.end());
}

/// The widget classes among `classes` (the class declarations of a parse of `source`, in order)
/// read into `out`. `ownNames`: the file's widget classes that `widgetNames` lacks.
void readClasses(const QString &path, const QString &source, const QSet<QString> &widgetNames,
                 const TreeBuilder::OwnNames &ownNames,
                 const std::vector<const ClassDeclaration *> &classes,
                 std::vector<WidgetClassInfo> &out)
{
    const QHash<QString, const ClassDeclaration *> states = stateClasses(classes);
    for (const ClassDeclaration *declaration : classes) {
        const WidgetBase base = widgetBase(declaration);
        if (base == WidgetBase::none) {
            continue;
        }
        WidgetClassInfo info;
        info.name = className(declaration);
        info.path = path;
        info.span = spanOf(declaration);

        const ClassDeclaration *state =
            base == WidgetBase::stateful ? states.value(info.name) : nullptr;
        if (state) {
            info.stateClassName = className(state);
            info.stateSpan = spanOf(state);
        }
        const QHash<QString, const MethodDeclaration *> methods =
            methodsOf(state ? state : declaration);
        if (const MethodDeclaration *build = methods.value(u"build"_s)) {
            if (const Expression *returned = returnedExpression(build->body())) {
                TreeBuilder builder(path, source,
                                    linesOf(source, spanOf(state ? state : declaration)),
                                    widgetNames, ownNames, methods);
                try {
                    info.root = builder.node(returned, info.name);
                } catch (const std::exception &) {
                    // Only a fault of the syntax tree could get here (a span outside the
                    // text); the class is then listed without a tree rather than failing the
                    // whole file, since reading a file never fails.
                    logCaughtFault("parseDartFile");
                    info.root.reset();
                }
            }
        }
        info.params = paramsOf(declaration);
        addConstants(declaration, info.constants);
        if (state) {
            addConstants(state, info.constants);
        }
        out.push_back(std::move(info));
    }
}

bool within(SourceSpan span, int begin, int end)
{
    return span.offset >= begin && span.end() <= end;
}

/// The parse of `source` made from `previous` by reading again only the top-level declarations
/// that differ; null when that cannot give the result of a whole parse.
std::shared_ptr<const ParsedFile> spliced(const ParsedFile &previous, const QString &source,
                                          const QSet<QString> &widgetNames)
{
    const QString &old = previous.source;
    if (!previous.problems.empty() || sameText(old, source)) {
        return nullptr;
    }
    const auto [head, tail] = textDifference(old, source);
    const int delta = static_cast<int>(source.size() - old.size());
    const auto changeBegin = static_cast<int>(head);
    const auto changeEnd = static_cast<int>(old.size() - tail);

    // The declarations that hold the change, strictly inside: their first and last characters
    // stay, and with them what the parser makes of the text between declarations.
    const std::vector<SourceSpan> &declarations = previous.declarations;
    const auto first = std::find_if(declarations.begin(), declarations.end(),
                                    [&](SourceSpan d) { return d.end() > changeBegin; });
    if (first == declarations.end() || first->offset >= changeBegin) {
        return nullptr;
    }
    auto last = first;
    while (last->end() < changeEnd) {
        if (++last == declarations.end()) {
            return nullptr;
        }
    }
    if (last->offset >= changeEnd || last->end() <= changeEnd) {
        return nullptr;
    }
    int begin = first->offset;
    int end = last->end();
    // A stateful widget's tree lies in its State class: the two are read together.
    for (bool grew = true; grew;) {
        grew = false;
        for (const WidgetClassInfo &info : previous.classes) {
            if (!info.stateSpan) {
                continue;
            }
            const SourceSpan both =
                SourceSpan::fromRange(std::min(info.span.offset, info.stateSpan->offset),
                                      std::max(info.span.end(), info.stateSpan->end()));
            const bool touches = (info.span.offset < end && info.span.end() > begin) ||
                                 (info.stateSpan->offset < end && info.stateSpan->end() > begin);
            if (touches && !within(both, begin, end)) {
                begin = std::min(begin, both.offset);
                end = std::max(end, both.end());
                grew = true;
            }
        }
    }

    const std::shared_ptr<const SyntaxTree> tree = parseCompilationUnit(source, begin, end + delta);
    const CompilationUnit *unit = tree->unit();
    const bool clean =
        std::none_of(tree->diagnostics().begin(), tree->diagnostics().end(),
                     [](const Diagnostic &d) { return d.severity == Severity::Error; });
    if (!clean || !unit || unit->scriptTag() || !unit->directives().empty() ||
        unit->declarations().empty() || unit->declarations().first()->offset() != begin ||
        unit->declarations().last()->end() != end + delta) {
        return nullptr;
    }

    // The file's own widget classes that the project's names lack (the edit must keep them),
    // gathered only when a call of a class that the project's names lack is read: a file may
    // hold thousands.
    std::optional<QSet<QString>> ownNames;
    const TreeBuilder::OwnNames isOwn = [&](const QString &name) {
        if (!ownNames) {
            ownNames.emplace();
            for (const WidgetClassInfo &info : previous.classes) {
                if (!widgetNames.contains(info.name)) {
                    ownNames->insert(info.name);
                }
            }
        }
        return ownNames->contains(name);
    };
    const std::vector<const ClassDeclaration *> classes = classDeclarations(*tree);
    std::vector<WidgetClassInfo> read;
    readClasses(previous.path, source, widgetNames, isOwn, classes, read);

    std::vector<const WidgetClassInfo *> before;
    for (const WidgetClassInfo &info : previous.classes) {
        if (within(info.span, begin, end)) {
            before.push_back(&info);
        }
    }
    if (before.size() != read.size()) {
        return nullptr;
    }
    QSet<QString> regionNames;
    for (size_t i = 0; i < read.size(); ++i) {
        if (read[i].name != before[i]->name ||
            read[i].stateClassName != before[i]->stateClassName) {
            return nullptr;
        }
        regionNames.insert(read[i].name);
    }
    // A State class here of a widget class elsewhere could become that widget's.
    for (const QString &widget : stateClasses(classes).keys()) {
        if (!regionNames.contains(widget) && previous.findClass(widget)) {
            return nullptr;
        }
    }

    auto parsed = std::make_shared<ParsedFile>();
    parsed->path = previous.path;
    parsed->source = source;
    // The same names in the same places.
    parsed->classPlaces = previous.classPlaces;
    parsed->classes.reserve(previous.classes.size() - before.size() + read.size());

    bool placed = false;
    for (const WidgetClassInfo &info : previous.classes) {
        if (within(info.span, begin, end)) {
            if (!placed) {
                for (WidgetClassInfo &fresh : read) {
                    parsed->classes.push_back(std::move(fresh));
                }
                placed = true;
            }
            continue;
        }
        WidgetClassInfo copy = info;
        const SourceSpan treeSpan = info.stateSpan ? *info.stateSpan : info.span;
        if (info.span.offset >= end) {
            copy.span.offset += delta;
        }
        if (info.stateSpan && info.stateSpan->offset >= end) {
            copy.stateSpan->offset += delta;
        }
        // A tree keeps the lines of its class, which the change left as they were: a tree
        // before the change is shared, one after it moved. (A class that starts on the line
        // where the change ends keeps a part of that line: the file is read whole.)
        if (info.root && treeSpan.offset >= end) {
            if (info.root.heldTextOffset() < end) {
                return nullptr;
            }
            copy.root = ClassTree::moved(info.root, delta);
        }
        parsed->classes.push_back(std::move(copy));
    }
    if (!placed) {
        for (WidgetClassInfo &fresh : read) {
            parsed->classes.push_back(std::move(fresh));
        }
    }

    parsed->declarations.reserve(declarations.size());
    for (const SourceSpan span : declarations) {
        if (span.end() <= begin) {
            parsed->declarations.push_back(span);
        }
    }
    for (const CompilationUnitMember *member : unit->declarations()) {
        parsed->declarations.push_back(spanOf(member));
    }
    for (const SourceSpan span : declarations) {
        if (span.offset >= end) {
            parsed->declarations.push_back({span.offset + delta, span.length});
        }
    }
    return parsed;
}

} // namespace

std::shared_ptr<const ParsedFile> parseDartFile(const QString &path, const QString &source,
                                                const QSet<QString> &widgetNames)
{
    return parseDartFile(path, source, widgetNames, *parseCompilationUnit(source));
}

std::shared_ptr<const ParsedFile> reparseDartFile(const ParsedFile &previous, const QString &source,
                                                  const QSet<QString> &widgetNames)
{
    if (std::shared_ptr<const ParsedFile> parsed = spliced(previous, source, widgetNames)) {
        return parsed;
    }
    return parseDartFile(previous.path, source, widgetNames);
}

std::shared_ptr<const ParsedFile> parseDartFile(const QString &path, const QString &source,
                                                const QSet<QString> &widgetNames,
                                                const SyntaxTree &tree)
{
    auto parsed = std::make_shared<ParsedFile>();
    parsed->path = path;
    parsed->source = source;

    for (const Diagnostic &diagnostic : tree.diagnostics()) {
        if (diagnostic.severity != Severity::Error) {
            continue;
        }
        const LineColumn at = tree.location(diagnostic.offset);
        parsed->problems.push_back(
            SyntaxProblem{diagnostic.message, diagnostic.offset, at.line, at.column});
    }

    const std::vector<const ClassDeclaration *> classes = classDeclarations(tree);
    // The file's own widget classes the project's names lack (a copy of the project's names,
    // tens of thousands in a large project, would cost more than the parse of a small file).
    QSet<QString> ownNames;
    for (const ClassDeclaration *declaration : classes) {
        if (widgetBase(declaration) != WidgetBase::none) {
            if (QString name = className(declaration); !widgetNames.contains(name)) {
                ownNames.insert(std::move(name));
            }
        }
    }

    readClasses(
        path, source, widgetNames,
        [&ownNames](const QString &name) { return ownNames.contains(name); }, classes,
        parsed->classes);
    parsed->declarations = declarationSpans(tree);
    if (parsed->classes.size() > ParsedFile::indexedClasses) {
        auto places = std::make_shared<QHash<QString, qsizetype>>();
        places->reserve(qsizetype(parsed->classes.size()));
        for (size_t i = 0; i < parsed->classes.size(); ++i) {
            if (!places->contains(parsed->classes[i].name)) {
                places->insert(parsed->classes[i].name, qsizetype(i));
            }
        }
        parsed->classPlaces = std::move(places);
    }
    return parsed;
}

QStringList collectWidgetClassNames(const QString &source)
{
    return collectWidgetClassNames(*parseCompilationUnit(source));
}

QStringList collectWidgetClassNames(const SyntaxTree &tree)
{
    QStringList names;
    QSet<QString> seen;
    for (const ClassDeclaration *declaration : classDeclarations(tree)) {
        if (widgetBase(declaration) == WidgetBase::none) {
            continue;
        }
        const QString name = className(declaration);
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            names << name;
        }
    }
    return names;
}

} // namespace pavlune::core
