/*
 * Finds a project's Supabase URL and anon key by matching text in its Dart files, without parsing
 * them, and builds the text of the settings file this program writes. `findSupabaseConfig` walks
 * the files in the caller's order. It prefers FlutterFlow's file or this program's settings file,
 * and falls back to the first literal `Supabase.initialize` call. `host` and `maskedKey` shape a
 * found value for display.
 */
#include "core/supabase/supabase_config.h"

#include "core/codec/dart_writer.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

QString normalised(const QString &path)
{
    // Slashes make the path-suffix checks work for Windows paths as well.
    return QString(path).replace(u'\\', u'/');
}

// The value of `name` assigned a quoted text: name, "=", then the text in matching quotes,
// white space (line breaks too) around the "=".
std::optional<QString> assignedText(const QString &text, const QString &name)
{
    // The leading word boundary means a longer name such as "mySupabaseUrl" does not match
    // "SupabaseUrl". The quoted text must be non-empty and may hold neither kind of quote. The
    // first match in the file wins.
    const QRegularExpression pattern(u"\\b"_s + QRegularExpression::escape(name) +
                                     u"\\s*=\\s*(?:'([^'\"]+)'|\"([^'\"]+)\")"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // Group 1 holds a single-quoted value and group 2 a double-quoted one.
    return match.hasCaptured(1) ? match.captured(1) : match.captured(2);
}

// The first `label` (such as "url:") followed by a quoted text, quotes of either kind.
std::optional<QString> namedArgumentText(const QString &text, const QString &label)
{
    // Opening and closing quotes may differ here. The first occurrence anywhere in the file is
    // taken, not necessarily one inside the initialize call.
    const QRegularExpression pattern(QRegularExpression::escape(label) +
                                     u"\\s*['\"]([^'\"]+)['\"]"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1);
}

std::optional<SupabaseConfig> fromAssignments(const QString &path, const QString &text,
                                              const QString &urlName, const QString &keyName,
                                              SupabaseConfigKind kind)
{
    const std::optional<QString> url = assignedText(text, urlName);
    const std::optional<QString> key = assignedText(text, keyName);
    // Both names must be assigned; one alone gives nothing.
    if (!url || !key) {
        return std::nullopt;
    }
    return SupabaseConfig{*url, *key, path, kind};
}

} // namespace

QString SupabaseConfig::host() const
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid()) {
        // A URL that does not parse strictly is shown as given.
        return url;
    }
    return parsed.host();
}

QString SupabaseConfig::maskedKey() const
{
    const QString bullets = u"••••"_s;
    // Example: a 20-character key gives its first 6 characters, four bullets and its last 4. Keys
    // under 13 characters are fully hidden, so at least 3 characters of any key are never shown.
    if (anonKey.size() < 13) {
        return bullets;
    }
    return anonKey.left(6) + bullets + anonKey.right(4);
}

std::optional<SupabaseConfig> findSupabaseConfig(const ProjectTexts &files)
{
    std::optional<SupabaseConfig> inlineCandidate;
    for (const auto &[path, text] : files) {
        const QString slashed = normalised(path);
        // A FlutterFlow or settings file that lacks either value is not checked for an inline
        // call, because the branches exclude each other.
        if (slashed.endsWith(u"/lib/backend/supabase/supabase.dart")) {
            if (auto found = fromAssignments(path, text, u"_kSupabaseUrl"_s, u"_kSupabaseAnonKey"_s,
                                             SupabaseConfigKind::flutterFlow)) {
                return found;
            }
        } else if (slashed.endsWith(u"/lib/supabase_config.dart")) {
            if (auto found = fromAssignments(path, text, u"supabaseUrl"_s, u"supabaseAnonKey"_s,
                                             SupabaseConfigKind::pavlune)) {
                return found;
            }
        } else if (!inlineCandidate && text.contains(u"Supabase.initialize(")) {
            const std::optional<QString> url = namedArgumentText(text, u"url:"_s);
            const std::optional<QString> key = namedArgumentText(text, u"anonKey:"_s);
            if (url && key) {
                inlineCandidate = SupabaseConfig{*url, *key, path, SupabaseConfigKind::inline_};
            }
        }
    }
    return inlineCandidate;
}

QString supabaseConfigSource(const QString &url, const QString &anonKey)
{
    const auto literal = [](const QString &value) {
        // Single quotes are removed before the value is turned into a Dart literal.
        return DartWriter::string(QString(value).remove(u'\''));
    };
    return u"/// Supabase project settings (Pavlune › Supabase).\n"
           u"///\n"
           u"/// The anon key is public by design (it only allows what your Row Level\n"
           u"/// Security policies allow); never put the service_role key in the app.\n"_s +
           u"const supabaseUrl = "_s + literal(url) + u";\n"_s + u"const supabaseAnonKey = "_s +
           literal(anonKey) + u";\n"_s;
}

} // namespace pavlune::core
