/*
 * Reads the app-state Dart class (`FFAppState` or `AppState`) and produces edited source text that
 * adds a variable, changes a variable's default or removes one. `parse` runs the Dart parser and
 * keeps the tree in `m_tree`, because `m_declaration` and every offset it yields point into that
 * tree and into `m_source`. A variable is a private field `_x` whose class also has a getter `x`.
 * Each edit method leaves the object unchanged: it collects `SourceEdit`s at offsets in `m_source`
 * and returns the text from `applyEdits`. The object therefore keeps describing the original text,
 * and a further edit on the result needs a fresh `parse`.
 */
#include "core/app_state/app_state_file.h"

#include "core/app_state/app_state_exception.h"
#include "core/app_state/whole_lines.h"
#include "core/edits/source_edit.h"
#include "core/edits/text_layout.h"
#include "dart/ast.h"
#include "dart/parser.h"
#include "dart/syntax_tree.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

/// The read and write calls of the storage object for a type, when it has them.
struct StorageCalls
{
    QStringView read;
    QStringView write;
};

// Types are matched exactly as written, so `String?` or `List< String >` gets no calls and cannot
// be persisted.
std::optional<StorageCalls> storageCalls(QStringView type)
{
    struct Row
    {
        QStringView type;
        StorageCalls calls;
    };
    static const Row rows[] = {
        {u"String", {u"getString", u"setString"}},
        {u"bool", {u"getBool", u"setBool"}},
        {u"int", {u"getInt", u"setInt"}},
        {u"double", {u"getDouble", u"setDouble"}},
        {u"List<String>", {u"getStringList", u"setStringList"}},
    };
    for (const Row &row : rows) {
        if (row.type == type) {
            return row.calls;
        }
    }
    return std::nullopt;
}

/// `name` with its first code unit upper-cased; an empty name stays empty.
QString capitalized(const QString &name)
{
    if (name.isEmpty()) {
        return name;
    }
    return name.left(1).toUpper() + name.mid(1);
}

// The key includes its quotes: for "count" it is `'ff_count'`. It is pasted into generated Dart as
// a literal and also searched for as plain text by `parse`.
QString persistKey(const QString &name)
{
    return u"'ff_"_s + name + u'\'';
}

/// The first method of the class called `name`, or null.
const dart::MethodDeclaration *methodNamed(const dart::ClassDeclaration &declaration,
                                           QStringView name)
{
    for (const dart::ClassMember *member : declaration.members()) {
        const auto *method = dart::dyn_cast<dart::MethodDeclaration>(member);
        if (method && method->lexeme(method->name()) == name) {
            return method;
        }
    }
    return nullptr;
}

/// The block of `initializePersistedState`, when the class has that method with a block body.
const dart::Block *persistedStateBlock(const dart::ClassDeclaration &declaration)
{
    const dart::MethodDeclaration *method = methodNamed(declaration, u"initializePersistedState");
    if (!method) {
        return nullptr;
    }
    const auto *body = dart::dyn_cast<dart::BlockFunctionBody>(method->body());
    return body ? body->block() : nullptr;
}

/// Where text is inserted so that it becomes the last members of the class: its closing brace,
/// or the end of the declaration when the brace is missing altogether.
int classEnd(const dart::ClassDeclaration &declaration)
{
    // Inserting at the brace's offset puts the new text before the brace, inside the class.
    const dart::Token *brace = declaration.rightBracket();
    return brace ? brace->offset : declaration.end();
}

/// The value of the first statement of `method` written exactly as `assignment`
/// ("_name = value;", one space on each side of "="), in source order; comments are not code
/// and are never searched.
const dart::Expression *firstResetTo(const dart::MethodDeclaration &method,
                                     const QString &assignment)
{
    // Depth-first walk with an explicit stack; children are pushed in reverse so the first child
    // is popped first, which visits statements in source order.
    std::vector<const dart::Node *> pending{&method};
    while (!pending.empty()) {
        const dart::Node *node = pending.back();
        pending.pop_back();
        const dart::AssignmentExpression *assign = nullptr;
        if (const auto *statement = dart::dyn_cast<dart::ExpressionStatement>(node)) {
            assign = dart::dyn_cast<dart::AssignmentExpression>(statement->expression());
        }
        // The match is on the statement's exact source text, so `_x=0;` or `_x = 0 ;` is not found
        // for the assignment `_x = 0;`.
        if (assign && assign->rightHandSide() && node->source() == assignment) {
            return assign->rightHandSide();
        }
        const std::vector<const dart::Node *> children = node->childNodes();
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return nullptr;
}

// Material's names (Colors.red) need the Material library, which the widgets library does not
// export: a file that imports only the widgets library imports Material in its place (Material
// exports the widgets library, so everything else still resolves).
void importMaterialFor(const QString &source, const QString &initial,
                       std::vector<SourceEdit> &edits)
{
    static const QRegularExpression material(uR"re((?<![A-Za-z0-9_$])Colors\s*\.)re"_s);
    // Only the new value is checked, so an import is added only when that value uses `Colors.`.
    // The lookbehind keeps names such as `MyColors.` from counting.
    if (!material.match(initial).hasMatch() ||
        source.contains(u"package:flutter/material.dart"_s)) {
        return;
    }
    static const QRegularExpression widgetsImport(
        uR"re(^[ \t]*import\s+(['"])(package:flutter/widgets\.dart)\1)re"_s,
        QRegularExpression::MultilineOption);
    // Only the first widgets import is rewritten; without one, nothing is added and the file is
    // left to fail to resolve `Colors`.
    const QRegularExpressionMatch match = widgetsImport.match(source);
    if (match.hasMatch()) {
        edits.emplace_back(match.capturedStart(2), match.capturedLength(2),
                           u"package:flutter/material.dart"_s);
    }
}

} // namespace

std::optional<AppStateFile> AppStateFile::parse(const QString &text)
{
    std::shared_ptr<const dart::SyntaxTree> tree = dart::parseCompilationUnit(text);
    const dart::CompilationUnit *unit = tree->unit();
    // A tree is always returned, but its unit can be null for text the parser could not read at
    // all.
    if (!unit) {
        return std::nullopt;
    }
    const dart::ClassDeclaration *found = nullptr;
    for (const dart::CompilationUnitMember *member : unit->declarations()) {
        const auto *declaration = dart::dyn_cast<dart::ClassDeclaration>(member);
        if (!declaration) {
            continue;
        }
        const QStringView name = declaration->lexeme(declaration->name());
        // The loop does not stop at a match, so when both class names occur, the last such class
        // in the file is used.
        if (name == u"FFAppState" || name == u"AppState") {
            found = declaration;
        }
    }
    if (!found) {
        return std::nullopt;
    }

    QSet<QString> getters;
    for (const dart::ClassMember *member : found->members()) {
        const auto *method = dart::dyn_cast<dart::MethodDeclaration>(member);
        // Getters are collected in a first pass so that a field counts whether its getter is
        // declared before it or after it.
        if (method && method->isGetter()) {
            getters.insert(method->lexeme(method->name()).toString());
        }
    }

    AppStateFile file;
    file.m_source = text;
    for (const dart::ClassMember *member : found->members()) {
        const auto *field = dart::dyn_cast<dart::FieldDeclaration>(member);
        // Static fields and fields without a written type (`var`, `final x`) are skipped, because
        // the type text is needed for every variable.
        if (!field || field->isStatic() || !field->fields() || !field->fields()->type()) {
            continue;
        }
        const QString type = field->fields()->type()->source().toString();
        for (const dart::VariableDeclaration *variable : field->fields()->variables()) {
            const QStringView fieldName = variable->lexeme(variable->name());
            if (!fieldName.startsWith(u'_') || !getters.contains(fieldName.mid(1).toString())) {
                continue;
            }
            AppStateVar var;
            var.name = fieldName.mid(1).toString();
            var.type = type;
            if (const dart::Expression *initializer = variable->initializer()) {
                var.initializer = initializer->source().toString();
                var.initializerSpan =
                    SourceSpan::fromRange(initializer->offset(), initializer->end());
            }
            // Persistence is detected textually: the key anywhere in the file, even in a comment,
            // marks the variable as persisted.
            var.persisted = text.contains(persistKey(var.name));
            file.m_vars.push_back(std::move(var));
        }
    }
    // `secureStorage` wins when both appear; with neither, `m_storage` stays empty and `add`
    // writes no storage calls.
    if (text.contains(u"secureStorage.")) {
        file.m_storage = u"secureStorage"_s;
    } else if (text.contains(u"prefs.")) {
        file.m_storage = u"prefs"_s;
    }
    file.m_tree = std::move(tree);
    file.m_declaration = found;
    return file;
}

QString AppStateFile::className() const
{
    return m_declaration->lexeme(m_declaration->name()).toString();
}

const AppStateVar *AppStateFile::byName(QStringView name) const
{
    for (const AppStateVar &var : m_vars) {
        if (var.name == name) {
            return &var;
        }
    }
    return nullptr;
}

bool AppStateFile::canPersist(QStringView type)
{
    return storageCalls(type).has_value();
}

QString AppStateFile::add(const QString &name, const QString &type, const QString &initial,
                          bool persist) const
{
    // A duplicate name is refused before any text is built.
    if (byName(name)) {
        throw AppStateException(u"Já existe uma variável \""_s + name + u"\"."_s);
    }

    const TextLayout layout(m_source);
    const QString &nl = layout.lineEnding();
    const std::optional<StorageCalls> calls = storageCalls(type);
    // Persistence needs all three: the caller asks for it, the file has a storage object and the
    // type is in the storage table; otherwise the variable is added silently without it.
    const bool persisted = persist && m_storage && calls;
    const QString key = persistKey(name);

    // The block starts and ends with the file's line ending: with "  x;\n}" the insertion before
    // the brace leaves one empty line after `x;`, and the brace ends up on its own line.
    QString block = nl;
    block += u"  "_s + type + u" _"_s + name + u" = "_s + initial + u';' + nl;
    block += u"  "_s + type + u" get "_s + name + u" => _"_s + name + u';' + nl;
    block += u"  set "_s + name + u'(' + type + u" value) {"_s + nl;
    block += u"    _"_s + name + u" = value;"_s + nl;
    if (persisted) {
        block += u"    "_s + *m_storage + u'.' + calls->write + u'(' + key + u", value);"_s + nl;
    }
    block += u"  }"_s + nl;

    if (type.startsWith(u"List<")) {
        // The element type: what stands between "List<" and the closing ">".
        const QString element = type.size() > 5 ? type.mid(5, type.size() - 6) : QString();
        const QString capName = capitalized(name);
        // Each list helper saves the whole list again. This happens only for `List<String>`, the
        // one list type in the storage table.
        const QString saveList = persisted ? u"    "_s + *m_storage + u".setStringList("_s + key +
                                                 u", _"_s + name + u");"_s + nl
                                           : QString();
        // The helpers change the list in place through the getter `name`, so the setter and its
        // storage write are not called.
        const auto method = [&](QStringView prefix, QStringView call) -> QString {
            return nl + u"  void "_s + prefix + capName + u'(' + element + u" value) {"_s + nl +
                   u"    "_s + name + u'.' + call + u"(value);"_s + nl + saveList + u"  }"_s + nl;
        };
        block += method(u"addTo", u"add");
        block += method(u"removeFrom", u"remove");
    }

    std::vector<SourceEdit> edits;
    edits.emplace_back(classEnd(*m_declaration), 0, block);
    importMaterialFor(m_source, initial, edits);

    if (persisted) {
        // The statement that loads the value is added only when the class has an
        // `initializePersistedState` with a block body; without it, the setter still writes but
        // nothing reads the value back.
        if (const dart::Block *load = persistedStateBlock(*m_declaration)) {
            const QString field = u'_' + name;
            const QString statement = u"    await _safeInitAsync(() async {"_s + nl + u"      "_s +
                                      field + u" = await "_s + *m_storage + u'.' + calls->read +
                                      u'(' + key + u") ?? "_s + field + u';' + nl + u"    });"_s +
                                      nl;
            const int brace = load->rightBracket()->offset;
            // When the closing brace starts its line, the statement is inserted at that line's
            // start, so the brace keeps its own line and indentation.
            if (layout.startsLine(brace)) {
                edits.emplace_back(layout.lineStart(brace), 0, statement);
            } else {
                // A method written on one line: the statement goes on lines of its own and the
                // brace onto the next line, at the indentation of the line it stood on.
                edits.emplace_back(brace, 0, nl + statement + layout.indentAt(brace));
            }
        }
    }
    return applyEdits(m_source, edits).text;
}

QString AppStateFile::setDefault(const QString &name, const QString &initial) const
{
    const AppStateVar *var = byName(name);
    // Without a recorded initializer there is no span to replace, and the source is returned
    // unchanged.
    if (!var || !var->initializerSpan) {
        return m_source;
    }
    std::vector<SourceEdit> edits;
    edits.emplace_back(var->initializerSpan->offset, var->initializerSpan->length, initial);
    importMaterialFor(m_source, initial, edits);

    const dart::MethodDeclaration *deleter =
        methodNamed(*m_declaration, QString(u"delete"_s + capitalized(name)));
    // With an empty initializer the reset would read `_x = ;`, so the `delete…` method is then
    // left alone.
    if (deleter && !var->initializer.isEmpty()) {
        // For "count" with initializer "0" this searches `deleteCount` for `_count = 0;` and
        // replaces its "0" with the new value as well.
        const QString assignment = u'_' + name + u" = "_s + var->initializer + u';';
        if (const dart::Expression *reset = firstResetTo(*deleter, assignment)) {
            edits.emplace_back(reset->offset(), reset->length(), initial);
        }
    }
    return applyEdits(m_source, edits).text;
}

QString AppStateFile::remove(const QString &name) const
{
    const QString capName = capitalized(name);
    const QString field = u'_' + name;
    // The getter and the setter both carry the bare `name`, so this one entry removes both.
    const QSet<QString> methodNames = {
        name,
        u"delete"_s + capName,
        u"addTo"_s + capName,
        u"removeFrom"_s + capName,
        u"removeAtIndexFrom"_s + capName,
        u"update"_s + capName + u"AtIndex"_s,
        u"insertAtIndexIn"_s + capName,
        // FlutterFlow writes this for a variable of a data type; it reads the field, so it
        // cannot outlive it.
        u"update"_s + capName + u"Struct"_s,
    };

    std::vector<const dart::Node *> doomed;
    for (const dart::ClassMember *member : m_declaration->members()) {
        if (const auto *fieldDeclaration = dart::dyn_cast<dart::FieldDeclaration>(member)) {
            if (!fieldDeclaration->fields()) {
                continue;
            }
            const auto variables = fieldDeclaration->fields()->variables();
            if (std::any_of(variables.begin(), variables.end(),
                            [&](const dart::VariableDeclaration *v) {
                                return v->lexeme(v->name()) == field;
                            })) {
                // The whole declaration goes, even when it also declares other variables besides
                // the field.
                doomed.push_back(member);
            }
        } else if (const auto *method = dart::dyn_cast<dart::MethodDeclaration>(member)) {
            if (methodNames.contains(method->lexeme(method->name()).toString())) {
                doomed.push_back(member);
            }
        }
    }
    if (const dart::Block *load = persistedStateBlock(*m_declaration)) {
        // Matches every statement of the load method that assigns the field, such as the
        // `_safeInitAsync` wrapper that `add` writes.
        const QRegularExpression assigns(u"\\b"_s + QRegularExpression::escape(field) + u"\\s*="_s);
        for (const dart::Statement *statement : load->statements()) {
            if (assigns.match(statement->source()).hasMatch()) {
                doomed.push_back(statement);
            }
        }
    }
    // When nothing belongs to the variable, the source is returned as it was.
    if (doomed.empty()) {
        return m_source;
    }

    const TextLayout layout(m_source);
    std::vector<SourceSpan> ranges;
    ranges.reserve(doomed.size());
    for (const dart::Node *node : doomed) {
        // Each node is widened to the full lines it covers, so that removing it leaves no stray
        // indentation or empty line behind; `removalEdits` turns these spans into edits.
        ranges.push_back(wholeLines(layout, node->offset(), node->end()));
    }
    return applyEdits(m_source, removalEdits(std::move(ranges))).text;
}

// The Dart literal used as a new variable's default; any type not listed gets `null`, which Dart
// accepts only for a nullable type.
QString defaultFor(QStringView type)
{
    if (type == u"String") {
        return u"''"_s;
    }
    if (type == u"bool") {
        return u"false"_s;
    }
    if (type == u"int") {
        return u"0"_s;
    }
    if (type == u"double") {
        return u"0.0"_s;
    }
    if (type == u"Color") {
        return u"Color(0xFF000000)"_s;
    }
    if (type.startsWith(u"List<")) {
        return u"[]"_s;
    }
    return u"null"_s;
}

} // namespace pavlune::core
