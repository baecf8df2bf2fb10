#pragma once

#include "platform/path_rules.h"

#include <QString>

#include <optional>

namespace pavlune::core {

/// Renaming classes and moving files across a project's Dart sources, and turning a typed page
/// name into class-name and file-name form. Pure functions of texts and paths; the caller reads
/// and writes every file. Paths are platform paths under `rules`; import uris always use "/".

/// `source` with every identifier token equal to `oldName` renamed to `newName`, and the private
/// State class "_<oldName>State" to "_<newName>State". Comments, string contents and longer
/// names that merely contain the old one stay. Identifiers inside string interpolations count.
QString renameIdentifier(const QString &source, const QString &oldName, const QString &newName);

/// `source` with every import or export of `oldPath` pointing at `newPath`. `importingFile` is
/// the path the file will have after the operation. A "package:" uri stays a package uri; any
/// other uri becomes the relative import from `importingFile`.
QString retargetImports(const QString &source, const QString &importingFile,
                        const QString &libFolder, const QString &newPath, const QString &oldPath,
                        const QString &packageName,
                        platform::PathRules rules = platform::nativePathRules());

/// The project file an import uri denotes, normalised; nothing for "dart:" uris and for uris of
/// other packages. A uri starting with "/" in a file of the lib folder starts at that folder.
std::optional<QString> resolveImport(const QString &uri, const QString &importingFile,
                                     const QString &libFolder, const QString &packageName,
                                     platform::PathRules rules = platform::nativePathRules());

/// The relative import uri from `importingFile` to `target`, with "/" separators.
QString relativeImport(const QString &importingFile, const QString &target,
                       platform::PathRules rules = platform::nativePathRules());

/// "minha página 2" → "MinhaPágina2": words of letters (Latin-1 letters included, not × or ÷)
/// and digits, each with its first character upper-cased, joined.
QString pascalCase(const QString &text);

/// "HomePage" → "home_page", "Page2Detail" → "page2_detail", "PDFViewer" → "pdfviewer".
QString snakeCase(const QString &text);

/// Folds accented letters to ASCII ("Configurações" → "Configuracoes"). Letters outside the
/// common Portuguese accents are folded through their base letter ("ý" → "y") or a spelled-out
/// form ("ß" → "ss", "æ" → "ae"); anything that still is not ASCII is dropped, so the result can
/// always become a Dart identifier or a file name.
QString asciiFold(const QString &text);

} // namespace pavlune::core
