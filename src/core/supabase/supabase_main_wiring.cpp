/*
 * Adds Supabase start-up code to the text of a Dart entry file. It parses the text, takes the last
 * top-level `main` that is neither getter nor setter, and collects offset-based edits against the
 * original text: the return type, the `async` keyword and the statements after the opening brace.
 * It applies these in one `applyEdits` pass and only then adds the two imports by text search. The
 * imports come after the edits because inserting them earlier would shift the offsets the edits
 * were computed from.
 */
#include "core/supabase/supabase_main_wiring.h"

#include "core/edits/source_edit.h"
#include "dart/ast.h"
#include "dart/parser.h"
#include "dart/syntax_tree.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// Keeps the last matching declaration rather than the first, so of two `main` functions the later
// one is wired.
const dart::FunctionDeclaration *lastMain(const dart::CompilationUnit &unit)
{
    const dart::FunctionDeclaration *found = nullptr;
    for (const dart::CompilationUnitMember *member : unit.declarations()) {
        const auto *function = dart::dyn_cast<dart::FunctionDeclaration>(member);
        if (function && !function->isGetter() && !function->isSetter() &&
            function->lexeme(function->name()) == u"main") {
            found = function;
        }
    }
    return found;
}

// `text` with "import '<uri>';" after its last import line, or first when it has none; the
// text unchanged when it already names the uri in single quotes.
QString withImport(const QString &text, const QString &uri, const QString &newline)
{
    // Any single-quoted occurrence of the uri counts, so an existing import leaves the text
    // untouched.
    if (text.contains(u'\'' + uri + u'\'')) {
        return text;
    }
    // Only a line that starts with "import", ends with ";" and has a line break after it counts as
    // an import line.
    static const QRegularExpression importLine(u"^import [^\\n]*;\\r?\\n"_s,
                                               QRegularExpression::MultilineOption);
    qsizetype at = 0;
    // `at` ends as the end of the last match; with no import it stays 0 and the import becomes the
    // first line.
    for (auto it = importLine.globalMatch(text); it.hasNext();) {
        at = it.next().capturedEnd();
    }
    return QString(text).insert(at, u"import '"_s + uri + u"';"_s + newline);
}

} // namespace

std::optional<QString> wireSupabaseInMain(const QString &text)
{
    // The check runs on the whole text, so a file already wired is returned as it came.
    if (text.contains(u"Supabase.initialize(")) {
        return text;
    }
    const std::shared_ptr<const dart::SyntaxTree> tree = dart::parseCompilationUnit(text);
    const dart::CompilationUnit *unit = tree->unit();
    const dart::FunctionDeclaration *main = unit ? lastMain(*unit) : nullptr;
    if (!main || !main->functionExpression()) {
        return std::nullopt;
    }
    const auto *body = dart::dyn_cast<dart::BlockFunctionBody>(main->functionExpression()->body());
    if (!body || !body->block() || !body->block()->leftBracket()) {
        return std::nullopt;
    }
    // One "\r\n" anywhere makes every inserted line use CRLF.
    const QString newline = text.contains(u"\r\n") ? u"\r\n"_s : u"\n"_s;
    const dart::Token *brace = body->block()->leftBracket();

    const QString initialize =
        newline + u"  await Supabase.initialize(url: supabaseUrl, anonKey: supabaseAnonKey);"_s;
    // When the body already mentions ensureInitialized, only the initialize line is added.
    const QString binding = body->source().contains(u"ensureInitialized")
                                ? QString()
                                : newline + u"  WidgetsFlutterBinding.ensureInitialized();"_s;
    std::vector<SourceEdit> edits;
    // Only a return type written exactly as "void" is replaced; any other declared type is left as
    // it is.
    if (const dart::TypeAnnotation *returnType = main->returnType()) {
        if (returnType->source() == u"void") {
            edits.emplace_back(returnType->offset(), returnType->length(), u"Future<void>"_s);
        }
    } else {
        edits.emplace_back(main->name()->offset, 0, u"Future<void> "_s);
    }
    if (!body->isAsynchronous()) {
        // The keyword goes just before the brace, so "main() {" becomes "main() async {".
        edits.emplace_back(brace->offset, 0, u"async "_s);
    }
    // Both lines go right after "{", with the binding line first.
    edits.emplace_back(brace->end(), 0, binding + initialize);

    QString wired = applyEdits(text, edits).text;
    wired = withImport(wired, u"package:supabase_flutter/supabase_flutter.dart"_s, newline);
    return withImport(wired, u"supabase_config.dart"_s, newline);
}

} // namespace pavlune::core
