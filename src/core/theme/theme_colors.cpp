/*
 * Reads and edits colour constants in two shapes of Dart theme file. `AppColorsFile::parse` finds
 * the class AppColors, collects the static fields whose initializer is `Color(<integer literal>)`,
 * and keeps the closing brace as the insertion point. `FlutterFlowThemeFile::parse` scans the
 * abstract FlutterFlowTheme class and the light and dark mode classes, groups their colour entries
 * by mode label and keeps the offset after each class's last Color field. Both keep the parsed
 * text; every edit returns a new text and leaves the object unchanged. Since spans and offsets
 * refer to the parsed text, a text returned by an edit must be parsed again before the next edit.
 */
#include "core/theme/theme_colors.h"

#include "core/edits/source_edit.h"
#include "core/edits/text_layout.h"
#include "core/theme/theme_color_exception.h"
#include "dart/ast.h"
#include "dart/parser.h"
#include "dart/syntax_tree.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

/// The value of an integer literal as written (decimal or hexadecimal, digit separators
/// allowed); nothing when it does not fit in 64 bits.
std::optional<std::int64_t> integerValue(QStringView lexeme)
{
    QString digits = lexeme.toString();
    // Removes the digit separators, so "0xFF_21_96_F3" is read as "0xFF2196F3".
    digits.remove(u'_');
    bool ok = false;
    std::int64_t value = 0;
    if (digits.startsWith(u"0x", Qt::CaseInsensitive)) {
        // Dart reads hexadecimal literals up to 64 bits wide, the upper half as negative.
        value = static_cast<std::int64_t>(digits.mid(2).toULongLong(&ok, 16));
    } else {
        value = digits.toLongLong(&ok, 10);
    }
    return ok ? std::optional(value) : std::nullopt;
}

/// The integer literal of a colour constant: `Color(0x...)`, `const Color(0x...)` or
/// `new Color(0x...)` with an integer literal as first argument. A named constructor such as
/// `Color.fromARGB(255, ...)` is not one: its first argument is no ARGB value.
const dart::IntegerLiteral *colorLiteral(const dart::Expression *initializer)
{
    const dart::ArgumentList *arguments = nullptr;
    // The constructor must be unnamed and its type must be Color, which rules out
    // `Color.fromARGB`.
    if (const auto *creation = dart::dyn_cast<dart::InstanceCreationExpression>(initializer)) {
        const dart::ConstructorName *constructor = creation->constructorName();
        if (!constructor || constructor->name() || !constructor->type() ||
            constructor->lexeme(constructor->type()->name()) != u"Color") {
            return nullptr;
        }
        arguments = creation->argumentList();
    } else if (const auto *call = dart::dyn_cast<dart::MethodInvocation>(initializer)) {
        if (call->target() || call->operator_() || !call->methodName() ||
            call->methodName()->name() != u"Color") {
            return nullptr;
        }
        arguments = call->argumentList();
    }
    if (!arguments || arguments->arguments().empty()) {
        return nullptr;
    }
    // Only the first argument is looked at, and it must be an integer literal; a named constant
    // such as `kBlue` gives nothing.
    return dart::dyn_cast<dart::IntegerLiteral>(arguments->arguments().first());
}

/// The entry of a variable whose initializer is a colour constant.
std::optional<ThemeColorEntry> colorEntry(const dart::VariableDeclaration &variable)
{
    const dart::IntegerLiteral *literal = colorLiteral(variable.initializer());
    if (!literal) {
        return std::nullopt;
    }
    // A literal too wide for 64 bits drops the variable from the list instead of failing the
    // parse.
    const std::optional<std::int64_t> value = integerValue(literal->lexeme(literal->literal()));
    if (!value) {
        return std::nullopt;
    }
    // The span covers only the literal, e.g. "0xFF2196F3" inside "Color(0xFF2196F3)", so setColor
    // replaces the digits and keeps the call around them.
    return ThemeColorEntry{variable.lexeme(variable.name()).toString(), *value,
                           SourceSpan::fromRange(literal->offset(), literal->end())};
}

QStringView className(const dart::ClassDeclaration &declaration)
{
    return declaration.lexeme(declaration.name());
}

/// Just after a field declaration's ";" (its end, when the ";" is missing).
int afterSemicolon(const dart::FieldDeclaration &field)
{
    // Offsets after the ";" let new lines be inserted right after an existing field.
    return field.semicolon() ? field.semicolon()->end() : field.end();
}

/// Every line that declares the colour `name`: `declaration` (the text before the name, as a
/// pattern), the name, anything up to the ";" (lines included) and the rest of the line, which
/// may hold a line comment about the colour. The name ends where no identifier character (a
/// Dart name may hold "$") follows, so `a` never takes the line of `a$b`.
QString removeLines(const QString &text, const QString &declaration, const QString &name)
{
    // With "late Color " and "primary", this removes "  late Color primary = const
    // Color(0xFF000000); // main\n" but keeps the line of primaryText. A matching line with no
    // line break after it is not removed.
    const QRegularExpression line(u"^[ \\t]*"_s + declaration + QRegularExpression::escape(name) +
                                      u"(?![A-Za-z0-9_$])[^;]*;[ \\t]*(?://[^\\n]*)?\\r?\\n"_s,
                                  QRegularExpression::MultilineOption);
    // Removes every matching line, so all declarations of the colour go in one call.
    return QString(text).remove(line);
}

QString duplicateMessage(const QString &name)
{
    return u"Já existe a cor \""_s + name + u"\"."_s;
}

} // namespace

QString hex(std::uint32_t argb)
{
    // Always eight uppercase hex digits: 0x2196F3 gives "0x002196F3".
    return u"0x"_s + QString::number(argb, 16).toUpper().rightJustified(8, u'0');
}

// ---- AppColorsFile ---------------------------------------------------------------------------

std::optional<AppColorsFile> AppColorsFile::parse(const QString &text)
{
    const std::shared_ptr<const dart::SyntaxTree> tree = dart::parseCompilationUnit(text);
    const dart::CompilationUnit *unit = tree->unit();
    if (!unit) {
        return std::nullopt;
    }
    const dart::ClassDeclaration *found = nullptr;
    for (const dart::CompilationUnitMember *member : unit->declarations()) {
        const auto *declaration = dart::dyn_cast<dart::ClassDeclaration>(member);
        // The first class named AppColors is used, and the search stops there.
        if (declaration && className(*declaration) == u"AppColors") {
            found = declaration;
            break;
        }
    }
    // A brace that parser recovery inserted counts as missing; the real closing brace is needed as
    // the insertion point.
    if (!found || !found->leftBracket() || tree->isSynthetic(found->leftBracket()) ||
        !found->rightBracket()) {
        return std::nullopt;
    }

    AppColorsFile file;
    file.m_source = text;
    for (const dart::ClassMember *member : found->members()) {
        const auto *field = dart::dyn_cast<dart::FieldDeclaration>(member);
        // Only static fields count; a single declaration may list several colour variables.
        if (!field || !field->isStatic() || !field->fields()) {
            continue;
        }
        for (const dart::VariableDeclaration *variable : field->fields()->variables()) {
            if (std::optional<ThemeColorEntry> entry = colorEntry(*variable)) {
                file.m_colors.push_back(std::move(*entry));
            }
        }
    }
    // New lines go right before "}", so "...;\n}" becomes "...;\n  static const Color x =
    // Color(0xFF000000);\n}".
    file.m_insertOffset = found->rightBracket()->offset;
    return file;
}

QString AppColorsFile::addColor(const QString &name, std::uint32_t argb) const
{
    // The name comparison is exact and case-sensitive.
    const bool taken = std::any_of(m_colors.begin(), m_colors.end(),
                                   [&](const ThemeColorEntry &e) { return e.name == name; });
    if (taken) {
        throw ThemeColorException(duplicateMessage(name));
    }
    const QString line = u"  static const Color "_s + name + u" = Color("_s + hex(argb) + u");"_s +
                         TextLayout(m_source).lineEnding();
    return QString(m_source).insert(m_insertOffset, line);
}

QString AppColorsFile::setColor(QStringView name, std::uint32_t argb) const
{
    // The first entry with that name is replaced; an unknown name returns the text unchanged.
    for (const ThemeColorEntry &entry : m_colors) {
        if (entry.name == name) {
            return QString(m_source).replace(entry.span.offset, entry.span.length, hex(argb));
        }
    }
    return m_source;
}

QString AppColorsFile::removeColor(const QString &name) const
{
    // The type is optional, as it is for the constants that `parse` lists.
    return removeLines(m_source, u"static const (?:Color )?"_s, name);
}

// ---- FlutterFlowThemeFile --------------------------------------------------------------------

QStringView FlutterFlowThemeFile::modeLabel(QStringView className)
{
    // Any other class name gives an empty label, which parse uses to skip the class.
    if (className == u"LightModeTheme") {
        return u"Tema claro";
    }
    if (className == u"DarkModeTheme") {
        return u"Tema escuro";
    }
    return {};
}

std::optional<FlutterFlowThemeFile> FlutterFlowThemeFile::parse(const QString &text)
{
    const std::shared_ptr<const dart::SyntaxTree> tree = dart::parseCompilationUnit(text);
    const dart::CompilationUnit *unit = tree->unit();
    if (!unit) {
        return std::nullopt;
    }

    FlutterFlowThemeFile file;
    file.m_source = text;
    for (const dart::CompilationUnitMember *member : unit->declarations()) {
        const auto *declaration = dart::dyn_cast<dart::ClassDeclaration>(member);
        if (!declaration) {
            continue;
        }
        const QStringView name = className(*declaration);
        // The abstract class is taken even though it has no label of its own.
        const bool isAbstract = name == u"FlutterFlowTheme";
        const QString label = modeLabel(name).toString();
        if (!isAbstract && label.isEmpty()) {
            continue;
        }
        for (const dart::ClassMember *classMember : declaration->members()) {
            const auto *field = dart::dyn_cast<dart::FieldDeclaration>(classMember);
            // Only fields whose declared type reads exactly "Color" are looked at, so a `Color?`
            // field is skipped.
            if (!field || !field->fields() || !field->fields()->type() ||
                field->fields()->type()->source() != u"Color") {
                continue;
            }
            if (isAbstract) {
                // Each Color field overwrites this, so the new abstract line lands after the last
                // one.
                file.m_abstractInsertOffset = afterSemicolon(*field);
                continue;
            }
            // Same rule per mode: the offset after that class's last Color field is kept, with
            // labels in the order first seen.
            auto offset =
                std::find_if(file.m_modeInsertOffsets.begin(), file.m_modeInsertOffsets.end(),
                             [&](const auto &entry) { return entry.first == label; });
            if (offset == file.m_modeInsertOffsets.end()) {
                file.m_modeInsertOffsets.emplace_back(label, afterSemicolon(*field));
            } else {
                offset->second = afterSemicolon(*field);
            }
            for (const dart::VariableDeclaration *variable : field->fields()->variables()) {
                std::optional<ThemeColorEntry> entry = colorEntry(*variable);
                if (!entry) {
                    continue;
                }
                auto mode = std::find_if(file.m_colors.begin(), file.m_colors.end(),
                                         [&](const ModeColors &m) { return m.first == label; });
                // A mode group is created with its first colour, so a class whose Color fields
                // have no literal initializer gets an insertion offset but no group.
                if (mode == file.m_colors.end()) {
                    mode = file.m_colors.insert(file.m_colors.end(), ModeColors{label, {}});
                }
                mode->second.push_back(std::move(*entry));
            }
        }
    }
    // A file with no colour entries is not taken, even when the abstract class was found.
    if (file.m_colors.empty()) {
        return std::nullopt;
    }
    return file;
}

const std::vector<ThemeColorEntry> *FlutterFlowThemeFile::colorsOf(QStringView mode) const
{
    for (const ModeColors &colors : m_colors) {
        if (colors.first == mode) {
            return &colors.second;
        }
    }
    return nullptr;
}

bool FlutterFlowThemeFile::has(QStringView name) const
{
    return std::any_of(m_colors.begin(), m_colors.end(), [&](const ModeColors &mode) {
        return std::any_of(mode.second.begin(), mode.second.end(),
                           [&](const ThemeColorEntry &e) { return e.name == name; });
    });
}

QString FlutterFlowThemeFile::addColor(const QString &name, std::uint32_t argb) const
{
    // The name is refused when any mode already has it.
    if (has(name)) {
        throw ThemeColorException(duplicateMessage(name));
    }
    const QString &nl = TextLayout(m_source).lineEnding();
    std::vector<SourceEdit> edits;
    // The abstract class gets a declaration without a value. Each mode gets the same ARGB value,
    // so with both modes present, `addColor("accent", 0xFF112233)` makes three edits, applied
    // together against the parsed text.
    if (m_abstractInsertOffset) {
        edits.emplace_back(*m_abstractInsertOffset, 0, nl + u"  late Color "_s + name + u';');
    }
    const QString modeLine =
        nl + u"  late Color "_s + name + u" = const Color("_s + hex(argb) + u");"_s;
    for (const auto &[label, offset] : m_modeInsertOffsets) {
        edits.emplace_back(offset, 0, modeLine);
    }
    return applyEdits(m_source, edits).text;
}

QString FlutterFlowThemeFile::setColor(QStringView mode, QStringView name, std::uint32_t argb) const
{
    // `mode` is a label such as "Tema claro"; an unknown mode or name returns the text unchanged.
    if (const std::vector<ThemeColorEntry> *colors = colorsOf(mode)) {
        for (const ThemeColorEntry &entry : *colors) {
            if (entry.name == name) {
                return QString(m_source).replace(entry.span.offset, entry.span.length, hex(argb));
            }
        }
    }
    return m_source;
}

QString FlutterFlowThemeFile::removeColor(const QString &name) const
{
    // The pattern matches both the abstract declaration and the mode lines, so every line
    // declaring the colour is removed.
    return removeLines(m_source, u"late Color "_s, name);
}

// ---- Seed colour -----------------------------------------------------------------------------

std::optional<SourceSpan> seedColorSpan(const QString &expression, int base)
{
    // Only the first occurrence of either name, followed by a colon, is used.
    static const QRegularExpression seed(u"(colorSchemeSeed|seedColor)\\s*:\\s*"_s);
    const QRegularExpressionMatch match = seed.match(expression);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int start = static_cast<int>(match.capturedEnd());
    int depth = 0;
    int end = start;
    // Stops at a comma, ")" or "]" at depth zero. In "seedColor: Color(0xFF00FF00), useMaterial3:
    // true", the span runs from just after "seedColor: " to the comma.
    for (; end < expression.size(); ++end) {
        const QChar c = expression[end];
        if (c == u'(' || c == u'[') {
            ++depth;
        } else if (c == u')' || c == u']') {
            if (depth == 0) {
                break;
            }
            --depth;
        } else if (c == u',' && depth == 0) {
            break;
        }
    }
    // Trailing blanks are trimmed, so "Color(0xFF00FF00) )" still ends after the first ")".
    while (end > start && TextLayout::isTrimSpace(expression[end - 1])) {
        --end;
    }
    // `base` is the expression's offset in the file: with base 120, start 11 and length 17, the
    // span is (131, 17).
    return SourceSpan(base + start, end - start);
}

} // namespace pavlune::core
