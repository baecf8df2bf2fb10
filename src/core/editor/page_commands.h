#pragma once

#include "core/editor/editor_area.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::core {

/// Pages and custom code: creating, renaming and deleting pages, the home page, custom functions
/// and custom actions.
class PageCommands : public EditorArea
{
public:
    using EditorArea::EditorArea;

    /// Each of these installs all the files it changes in one commit (one undo step, no parse
    /// check, no coalescing); names typed by the user become identifiers through `asciiFold`
    /// and `pascalCase`, so only ASCII letters and digits reach the code.

    /// Creates lib/pages/<snake name>.dart with a page class named after `name` (a leading
    /// digit gets the prefix "P", and the name ends in "Page") and shows it. Refused when the
    /// name gives no class name, when the class already exists, or when a file of that path
    /// already exists; none without a project.
    std::optional<QString> createPage(const QString &name);
    /// Renames class `className` to the class name made from `newName` (keeping a "Page"
    /// suffix) in every file of the project; a file named after the class moves to the new
    /// name, and the imports of it follow. The new name is selected.
    void renamePage(const QString &className, const QString &newName);
    /// Removes class `className`: cut out of its file (with its State class) when the file
    /// declares other widget classes, otherwise the file is deleted and the import lines of it
    /// leave the other files.
    void deletePage(const QString &className);
    /// Makes class `className` the `home` of the app's `MaterialApp` (an edit named "Página
    /// inicial" on the app's file) and imports its file there.
    void setHomePage(const QString &className);
    /// The class the app's `MaterialApp` shows as `home`; none when there is none.
    std::optional<QString> homeClass() const;
    /// Appends a function stub named after `name` to lib/flutter_flow/custom_functions.dart and
    /// opens that file in the code view. Gives its path; none when nothing was created.
    std::optional<QString> createCustomFunction(const QString &name);
    /// Creates lib/custom_code/actions/<snake name>.dart with an action stub (with the
    /// FlutterFlow header in a FlutterFlow export), exports it from the folder's index.dart and
    /// opens it in the code view. Gives its path; none when nothing was created.
    std::optional<QString> createCustomAction(const QString &name);

    /// "formatar cpf" → "formatarCpf": `pascalCase` of `asciiFold`, its first character
    /// lower-cased; the other letters keep their case.
    static QString camelIdentifier(const QString &text);
    /// `text` as a single-quoted Dart string literal: backslashes doubled, quotes and dollar
    /// signs escaped.
    static QString dartStringLiteral(const QString &text);
};

} // namespace pavlune::core
