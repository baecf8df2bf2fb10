/*
 * Records where the display name and the binary name sit in each platform file, as patterns with
 * three groups, and lists the files in which the Android application id is replaced. It also turns
 * values into and out of the literal syntax of each file. The syntax is chosen from the file's
 * extension by `formatOf`, and both `escapeForFile` and `unescapeFromFile` dispatch through it, so
 * a file gets the same format in both directions. The slot and file lists are function-local
 * statics, built once on first use.
 */
#include "core/app_config/config_slots.h"

#include "core/settings/json_text_writer.h"

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

ConfigSlot slot(const char16_t *file, const char16_t *pattern)
{
    // The pattern is built with default options, so matching is case-sensitive.
    return ConfigSlot{QString::fromUtf16(file), QRegularExpression(QString::fromUtf16(pattern))};
}

enum class FileFormat { Markup, Json, ResourceScript, CLike };

// Only the extension decides the format. Every other file, among them CMakeLists.txt,
// build.gradle, the .cc and .cpp sources and AppInfo.xcconfig, falls to `CLike` and is read with
// backslash escapes.
FileFormat formatOf(const QString &file)
{
    if (file.endsWith(u".xml"_s) || file.endsWith(u".plist"_s) || file.endsWith(u".html"_s)) {
        return FileFormat::Markup;
    }
    if (file.endsWith(u".json"_s)) {
        return FileFormat::Json;
    }
    if (file.endsWith(u".rc"_s)) {
        return FileFormat::ResourceScript;
    }
    return FileFormat::CLike;
}

bool isWindowsRunnerSource(const QString &file)
{
    // Only this exact path gets ASCII-only escaping; the Linux sources keep characters beyond
    // ASCII as they are written.
    return file == u"windows/runner/main.cpp"_s;
}

QString hex(uint value, int digits)
{
    // `hex(0xe9, 4)` gives "00e9": digits are lower case and padded on the left with zeros.
    return QString::number(value, 16).rightJustified(digits, u'0');
}

QString escapeMarkup(const QString &value)
{
    QString out;
    // The apostrophe is left as it is: every markup slot shown keeps its value inside double
    // quotes or as element text.
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;"_s;
            break;
        case u'<':
            out += u"&lt;"_s;
            break;
        case u'>':
            out += u"&gt;"_s;
            break;
        case u'"':
            out += u"&quot;"_s;
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The content of a JSON string, without its quotes.
QString escapeJson(const QString &value)
{
    const QString quoted = JsonTextWriter::quoted(value);
    // Drops the first and last character, which are the quotes that `quoted` puts around the
    // string.
    return quoted.mid(1, quoted.size() - 2);
}

QString escapeCLike(const QString &value, bool asciiOnly)
{
    QString out;
    out.reserve(value.size());
    // The loop walks by index so that a surrogate pair can be read, and skipped, as one character.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\') {
            out += u"\\\\"_s;
        } else if (c == u'"') {
            out += u"\\\""_s;
        } else if (asciiOnly && c.unicode() > 0x7f) {
            if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
                out += u"\\U"_s + hex(QChar::surrogateToUcs4(c, value.at(i + 1)), 8);
                ++i;
            } else {
                out += u"\\u"_s + hex(c.unicode(), 4);
            }
        } else {
            out += c;
        }
    }
    return out;
}

// A resource script writes a quote inside a string as two quotes ("\"" is not an escape there)
// and a backslash as two backslashes.
QString escapeResourceScript(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        // `a"b\c` becomes `a""b\\c`.
        if (c == u'"' || c == u'\\') {
            out += c;
        }
        out += c;
    }
    return out;
}

QString unescapeResourceScript(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Each doubled quote or backslash collapses to one: four quotes in a row give two, and a
        // single quote stays as it is.
        if ((c == u'"' || c == u'\\') && i + 1 < text.size() && text.at(i + 1) == c) {
            ++i;
        }
        out += c;
    }
    return out;
}

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9') {
        return c.unicode() - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c.unicode() - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c.unicode() - u'A' + 10;
    }
    // A negative result lets `fixedHex` reject the whole sequence.
    return -1;
}

// The number written with exactly `digits` hexadecimal digits at `at`, or -1.
qint64 fixedHex(const QString &text, qsizetype at, int digits)
{
    // The digits must all lie inside the text; "00e9" read at its start with four digits gives
    // 233. Eight digits fit easily in a `qint64`.
    if (at + digits > text.size()) {
        return -1;
    }
    qint64 value = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = hexValue(text.at(at + i));
        if (d < 0) {
            return -1;
        }
        value = value * 16 + d;
    }
    return value;
}

void appendCodePoint(QString &out, char32_t code)
{
    // A code point above 0xFFFF is appended as a surrogate pair.
    out += QString::fromUcs4(&code, 1);
}

QString unescapeMarkup(const QString &text)
{
    // Only five named entities are known, so one such as "&nbsp;" stays literal. Decimal
    // references allow up to seven digits and hexadecimal ones up to six.
    static const QRegularExpression entity(
        u"&(amp|lt|gt|quot|apos|#[0-9]{1,7}|#x[0-9a-fA-F]{1,6});"_s);
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = entity.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between the previous entity and this one without a change.
        out += QStringView(text).mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        if (name == u"amp"_s) {
            out += u'&';
        } else if (name == u"lt"_s) {
            out += u'<';
        } else if (name == u"gt"_s) {
            out += u'>';
        } else if (name == u"quot"_s) {
            out += u'"';
        } else if (name == u"apos"_s) {
            out += u'\'';
        } else {
            const bool isHex = name.startsWith(u"#x"_s);
            const uint code = name.mid(isHex ? 2 : 1).toUInt(nullptr, isHex ? 16 : 10);
            // A reference to zero, to a value beyond 0x10FFFF or to a surrogate stays as written;
            // "&#0;" and "&#xD800;" are kept literally.
            if (code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff)) {
                appendCodePoint(out, char32_t(code));
            } else {
                out += m.captured(0);
            }
        }
        last = m.capturedEnd();
    }
    // Copies the tail after the last entity, which is the whole text when nothing matched.
    out += QStringView(text).mid(last);
    return out;
}

// Backslash sequences of JSON strings and C-like literals; anything unknown stays as written.
QString unescapeBackslashes(const QString &text, bool json)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash at the very end of the text has nothing to escape and is kept.
        if (c != u'\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar n = text.at(i + 1);
        switch (n.unicode()) {
        case u'\\':
            out += u'\\';
            ++i;
            continue;
        case u'"':
            out += u'"';
            ++i;
            continue;
        case u'n':
            out += u'\n';
            ++i;
            continue;
        case u'r':
            out += u'\r';
            ++i;
            continue;
        case u't':
            out += u'\t';
            ++i;
            continue;
        default:
            break;
        }
        // Only JSON defines "\/", "\b" and "\f"; in C-like text they reach the end of the loop
        // body and stay as written.
        if (json && (n == u'/' || n == u'b' || n == u'f')) {
            out += n == u'/' ? u'/' : (n == u'b' ? u'\b' : u'\f');
            ++i;
            continue;
        }
        if (n == u'u') {
            const qint64 code = fixedHex(text, i + 2, 4);
            if (code >= 0) {
                out += QChar(char16_t(code)); // JSON writes pairs as two escapes
                i += 5;
                continue;
            }
        }
        // "\U" is read only in C-like text, with exactly eight digits: "\U0001f600" appends one
        // code point, while a value above 0x10FFFF leaves the sequence as written.
        if (!json && n == u'U') {
            const qint64 code = fixedHex(text, i + 2, 8);
            if (code >= 0 && code <= 0x10ffff) {
                appendCodePoint(out, char32_t(code));
                i += 9;
                continue;
            }
        }
        // For an unknown sequence only the backslash is copied here; the next character is copied
        // by the following iteration.
        out += c;
    }
    return out;
}

} // namespace

// In the JSON and C-like files a value may hold backslash escapes, among them the escaped
// quote, and in the resource script doubled quotes, so their value groups read up to the first
// quote that is not escaped.
const QList<ConfigSlot> &displayNameSlots()
{
    static const QList<ConfigSlot> slots = {
        slot(u"android/app/src/main/AndroidManifest.xml",
             uR"re((<application[^>]*?android:label=")([^"]*)("))re"),
        slot(u"ios/Runner/Info.plist",
             uR"re((<key>CFBundleDisplayName</key>\s*<string>)([^<]*)(</string>))re"),
        slot(u"web/index.html", uR"re((<title>)([^<]*)(</title>))re"),
        slot(u"web/index.html", uR"re((apple-mobile-web-app-title"\s+content=")([^"]*)("))re"),
        slot(u"web/manifest.json", uR"re(("name"\s*:\s*")((?:[^"\\]|\\.)*)("))re"),
        slot(u"web/manifest.json", uR"re(("short_name"\s*:\s*")((?:[^"\\]|\\.)*)("))re"),
        slot(u"windows/runner/main.cpp", uR"re((\.Create(?:AndShow)?\(L")((?:[^"\\]|\\.)*)("))re"),
        slot(u"windows/runner/Runner.rc", uR"re((VALUE "FileDescription", ")((?:[^"]|"")*)("))re"),
        slot(u"windows/runner/Runner.rc", uR"re((VALUE "ProductName", ")((?:[^"]|"")*)("))re"),
        slot(u"linux/runner/my_application.cc",
             uR"re((gtk_header_bar_set_title\(header_bar, ")((?:[^"\\]|\\.)*)("))re"),
        slot(u"linux/runner/my_application.cc",
             uR"re((gtk_window_set_title\(window, ")((?:[^"\\]|\\.)*)("))re"),
        slot(u"linux/my_application.cc",
             uR"re((gtk_header_bar_set_title\(header_bar, ")((?:[^"\\]|\\.)*)("))re"),
        slot(u"linux/my_application.cc",
             uR"re((gtk_window_set_title\(window, ")((?:[^"\\]|\\.)*)("))re"),
    };
    return slots;
}

const QList<ConfigSlot> &binaryNameSlots()
{
    static const QList<ConfigSlot> slots = {
        slot(u"windows/CMakeLists.txt", uR"re((project\()([\w-]+)(\s+LANGUAGES))re"),
        slot(u"windows/CMakeLists.txt", uR"re((set\(BINARY_NAME ")((?:[^"\\]|\\.)*)("))re"),
        slot(u"windows/runner/Runner.rc", uR"re((VALUE "InternalName", ")((?:[^"]|"")*)("))re"),
        slot(u"windows/runner/Runner.rc",
             uR"re((VALUE "OriginalFilename", ")((?:[^"]|"")*)(\.exe"))re"),
        slot(u"linux/CMakeLists.txt", uR"re((set\(BINARY_NAME ")((?:[^"\\]|\\.)*)("))re"),
        slot(u"ios/Runner/Info.plist",
             uR"re((<key>CFBundleName</key>\s*<string>)([^<]*)(</string>))re"),
        slot(u"macos/Runner/Configs/AppInfo.xcconfig", uR"re((PRODUCT_NAME = )([^\r\n]*)())re"),
    };
    return slots;
}

const QStringList &packageIdFiles()
{
    static const QStringList files = {
        u"android/app/build.gradle"_s,
        u"android/app/build.gradle.kts"_s,
        u"android/app/src/main/AndroidManifest.xml"_s,
        u"android/app/src/debug/AndroidManifest.xml"_s,
        u"android/app/src/profile/AndroidManifest.xml"_s,
        u"ios/Runner.xcodeproj/project.pbxproj"_s,
        u"macos/Runner.xcodeproj/project.pbxproj"_s,
        u"macos/Runner/Configs/AppInfo.xcconfig"_s,
        u"linux/CMakeLists.txt"_s,
    };
    return files;
}

QString escapeForFile(const QString &file, const QString &value)
{
    switch (formatOf(file)) {
    case FileFormat::Markup:
        return escapeMarkup(value);
    case FileFormat::Json:
        return escapeJson(value);
    case FileFormat::ResourceScript:
        return escapeResourceScript(value);
    case FileFormat::CLike:
        // Only the Windows runner's main.cpp gets ASCII-only escaping.
        return escapeCLike(value, isWindowsRunnerSource(file));
    }
    // Reached only if the value is none of the enumerators; every enumerator already returns
    // inside the switch.
    return value;
}

QString unescapeFromFile(const QString &file, const QString &text)
{
    switch (formatOf(file)) {
    case FileFormat::Markup:
        return unescapeMarkup(text);
    case FileFormat::Json:
        return unescapeBackslashes(text, true);
    case FileFormat::ResourceScript:
        return unescapeResourceScript(text);
    case FileFormat::CLike:
        return unescapeBackslashes(text, false);
    }
    return text;
}

} // namespace pavlune::core
