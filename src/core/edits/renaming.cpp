/*
 * Rewrites Dart source texts for class renames and file moves, and turns typed page names into
 * class-name and file-name forms. renameIdentifier and retargetImports each gather SourceEdit
 * replacements against the unchanged source and hand them to applyEdits in one pass, so no edit
 * shifts another's offsets. An import uri goes through resolveImport to a normalised project path
 * and is compared with the old path. The new uri is then built in the same form as the original:
 * package, rooted at "/", or relative.
 */
#include "core/edits/renaming.h"

#include "core/edits/source_edit.h"
#include "dart/scanner.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::core {
namespace paths = platform::paths;

// Only whole Identifier tokens from the scanner match, so text inside comments and strings is
// never touched. For oldName "Home" and newName "Start", the token "_HomeState" becomes
// "_StartState", while "HomePage" stays because it is a different token.
QString renameIdentifier(const QString &source, const QString &oldName, const QString &newName)
{
    // The cheap contains check skips scanning when the old name cannot occur at all.
    if (oldName.isEmpty() || !source.contains(oldName)) {
        return source;
    }
    const QString oldState = u'_' + oldName + u"State"_s;
    const QString newState = u'_' + newName + u"State"_s;
    const dart::Scan scan = dart::scan(source);
    std::vector<SourceEdit> edits;
    for (const dart::Token &token : scan.tokens) {
        if (token.kind != dart::TokenKind::Identifier) {
            continue;
        }
        const QStringView lexeme = scan.lexeme(token);
        if (lexeme == oldName) {
            edits.emplace_back(token.offset, token.length, newName);
        } else if (lexeme == oldState) {
            edits.emplace_back(token.offset, token.length, newState);
        }
    }
    // With no matches the source comes back unchanged, without going through applyEdits.
    if (edits.empty()) {
        return source;
    }
    return applyEdits(source, edits).text;
}

// For package "app" and lib folder "/p/lib", "package:app/ui/a.dart" resolves to
// "/p/lib/ui/a.dart". A uri that does not start with "package:" or "/" is joined to the importing
// file's folder.
std::optional<QString> resolveImport(const QString &uri, const QString &importingFile,
                                     const QString &libFolder, const QString &packageName,
                                     platform::PathRules rules)
{
    if (uri.startsWith(u"dart:")) {
        return std::nullopt;
    }
    QString joined;
    if (uri.startsWith(u"package:")) {
        const QString ownPrefix = u"package:"_s + packageName + u'/';
        if (!uri.startsWith(ownPrefix)) {
            return std::nullopt;
        }
        // The own-package prefix is stripped, and the rest is taken as a path under the lib
        // folder.
        joined = paths::join(libFolder, uri.mid(ownPrefix.size()), rules);
    } else if (uri.startsWith(u'/') && paths::isWithin(libFolder, importingFile, rules)) {
        // A path from the root of the package: its lib folder.
        joined = paths::join(libFolder, uri.mid(1), rules);
    } else {
        joined = paths::join(paths::dirname(importingFile, rules), uri, rules);
    }
    // Normalising gives every branch one form, which retargetImports then compares with
    // paths::equal.
    return paths::normalize(joined, rules);
}

QString relativeImport(const QString &importingFile, const QString &target,
                       platform::PathRules rules)
{
    const QString folder = paths::dirname(importingFile, rules);
    const std::optional<QString> rel = paths::relative(target, folder, rules);
    // Without a relative answer (another drive), the target's own path is the best uri left.
    const QString path = rel.value_or(paths::normalize(target, rules));
    // Split and join turn the platform's separators into the "/" that import uris use.
    return paths::split(path, rules).join(u'/');
}

QString retargetImports(const QString &source, const QString &importingFile,
                        const QString &libFolder, const QString &newPath, const QString &oldPath,
                        const QString &packageName, platform::PathRules rules)
{
    // Group 1 keeps the keyword and its spacing, and group 2 the quote, which \2 requires to close
    // the uri as well. Group 3 is the uri itself, and \b stops a longer word ending in "import"
    // from matching.
    static const QRegularExpression directive(u"\\b((?:import|export)\\s+)(['\"])([^'\"]+)\\2"_s);
    std::vector<SourceEdit> edits;
    for (auto it = directive.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString uri = m.captured(3);
        const auto resolved = resolveImport(uri, importingFile, libFolder, packageName, rules);
        // Dart uris, other packages' uris and imports of any other file are left alone.
        if (!resolved || !paths::equal(*resolved, oldPath, rules)) {
            continue;
        }
        QString newUri;
        // The new path relative to lib, used by the package and "/" forms. When no relative path
        // exists, newPath is used whole.
        const QString inLib = paths::relative(newPath, libFolder, rules).value_or(newPath);
        if (uri.startsWith(u"package:")) {
            newUri = u"package:"_s + packageName + u'/' + paths::split(inLib, rules).join(u'/');
        } else if (uri.startsWith(u'/') && paths::isWithin(libFolder, newPath, rules)) {
            newUri = u'/' + paths::split(inLib, rules).join(u'/');
        } else {
            newUri = relativeImport(importingFile, newPath, rules);
        }
        // The whole directive is rebuilt from its kept keyword and quote, so "import 'a.dart'" can
        // become "import 'b/a.dart'" with the original quote style.
        edits.emplace_back(static_cast<int>(m.capturedStart(0)),
                           static_cast<int>(m.capturedLength(0)),
                           m.captured(1) + m.captured(2) + newUri + m.captured(2));
    }
    if (edits.empty()) {
        return source;
    }
    return applyEdits(source, edits).text;
}

// Works in two passes. First, each run of characters that are not ASCII letters, digits or Latin-1
// letters becomes one space. Then each word gets its first character upper-cased, so "my-page 2" →
// "my page 2" → "MyPage2".
QString pascalCase(const QString &text)
{
    QString spaced;
    spaced.reserve(text.size());
    bool inGap = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // The Latin-1 letters; the multiplication and division signs sit among them.
        const bool latin1Letter = u >= 0xC0 && u <= 0xFF && u != 0xD7 && u != 0xF7;
        const bool keep = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
                          (u >= u'0' && u <= u'9') || latin1Letter;
        if (keep) {
            spaced += c;
            inGap = false;
        } else if (!inGap) {
            spaced += u' ';
            inGap = true;
        }
    }
    QString out;
    // SkipEmptyParts drops the empty words that leading or trailing separators leave.
    for (const QString &word : spaced.split(u' ', Qt::SkipEmptyParts)) {
        // Only the first character changes; the rest keeps its case, so "pdfViewer" becomes
        // "PdfViewer".
        out += word.left(1).toUpper() + word.mid(1);
    }
    return out;
}

// An underscore goes before an upper-case ASCII letter only when a lower-case letter or digit
// precedes it, so a run of capitals stays together. The whole result is then lower-cased.
QString snakeCase(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (i > 0 && c >= u'A' && c <= u'Z') {
            const char16_t p = text[i - 1].unicode();
            if ((p >= u'a' && p <= u'z') || (p >= u'0' && p <= u'9')) {
                out += u'_';
            }
        }
        out += text[i];
    }
    return out.toLower();
}

// Each character tries, in order: ASCII kept as is, the paired from/to strings matched by
// position, the spelled-out table, and last a KD decomposition keeping only its ASCII parts. A
// character that none of these turn into ASCII disappears.
QString asciiFold(const QString &text)
{
    static const QString from = u"ÀÁÂÃÄÅàáâãäåÈÉÊËèéêëÌÍÎÏìíîïÒÓÔÕÖòóôõöÙÚÛÜùúûüÇçÑñ"_s;
    static const QString to = u"AAAAAAaaaaaaEEEEeeeeIIIIiiiiOOOOOoooooUUUUuuuuCcNn"_s;
    // Letters that have no base letter to decompose into.
    static const QHash<char16_t, QString> spelled = {
        {u'ß', u"ss"_s}, {u'Æ', u"AE"_s}, {u'æ', u"ae"_s}, {u'Œ', u"OE"_s},
        {u'œ', u"oe"_s}, {u'Ø', u"O"_s},  {u'ø', u"o"_s},  {u'Đ', u"D"_s},
        {u'đ', u"d"_s},  {u'Ð', u"D"_s},  {u'ð', u"d"_s},  {u'Þ', u"Th"_s},
        {u'þ', u"th"_s}, {u'Ł', u"L"_s},  {u'ł', u"l"_s},  {u'ı', u"i"_s},
    };
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            out += c;
            continue;
        }
        // from and to must stay the same length, since an index into one picks the letter in the
        // other.
        if (const qsizetype at = from.indexOf(c); at >= 0) {
            out += to[at];
            continue;
        }
        if (const auto it = spelled.constFind(c.unicode()); it != spelled.constEnd()) {
            out += *it;
            continue;
        }
        // Decompose ("ý" is "y" and a combining acute) and keep the ASCII base letters.
        for (QChar d : QString(c).normalized(QString::NormalizationForm_KD)) {
            if (d.unicode() < 0x80) {
                out += d;
            }
        }
    }
    return out;
}

} // namespace pavlune::core
