#pragma once

#include "core/model/source_span.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace pavlune::dart {
class ClassDeclaration;
class SyntaxTree;
} // namespace pavlune::dart

namespace pavlune::core {

/// One global variable of the app-state class: a private field `_name` with a getter `name`.
struct AppStateVar
{
    /// The getter's name: the field's name without its leading underscore.
    QString name;
    /// The field's declared type as written ("List<String>").
    QString type;
    /// The field's initializer as written; empty when it has none.
    QString initializer;
    /// Where the initializer stands in the parsed text; absent when the field has none.
    std::optional<SourceSpan> initializerSpan;
    /// The file keeps the value on the device: it mentions the key 'ff_<name>' somewhere.
    bool persisted = false;

    bool isList() const { return type.startsWith(u"List<"); }

    friend bool operator==(const AppStateVar &, const AppStateVar &) = default;
};

/// The app-state file (`lib/app_state.dart`): the class `FFAppState` of a FlutterFlow export or
/// `AppState` of a plain project, read as a list of variables. The edits are computed against
/// `source()` and return the whole new text; the parse itself never changes.
class AppStateFile
{
public:
    /// Reads `text`; nothing when it declares no top-level class `FFAppState` or `AppState`.
    /// With both, the one declared last is the app state.
    static std::optional<AppStateFile> parse(const QString &text);

    const QString &source() const { return m_source; }
    /// The class in the syntax tree of `source()`.
    const dart::ClassDeclaration &declaration() const { return *m_declaration; }
    /// The variables in the order of their fields.
    const std::vector<AppStateVar> &vars() const { return m_vars; }
    /// The object through which values are stored: "secureStorage", "prefs" or nothing.
    const std::optional<QString> &storage() const { return m_storage; }

    /// "AppState" or "FFAppState".
    QString className() const;
    /// The first variable called `name`, or null.
    const AppStateVar *byName(QStringView name) const;

    /// The text with a new variable as the last members of the class: field, getter, setter
    /// and, for a list, the methods addTo<Name> and removeFrom<Name>. The variable is stored
    /// only when `persist` is set, the file has a storage object and the type can be stored;
    /// then the setters save it and `initializePersistedState` (when present) loads it.
    /// Throws `AppStateException` when a variable of that name exists.
    QString add(const QString &name, const QString &type, const QString &initial,
                bool persist) const;

    /// The text with the variable's initializer (and the same assignment in its delete<Name>
    /// method) replaced by `initial`; `source()` when the variable or its initializer is missing.
    QString setDefault(const QString &name, const QString &initial) const;

    /// The text without the variable's field, getter, setter, list helpers, delete method and
    /// load statements, each removed as whole lines; `source()` when nothing belongs to `name`.
    QString remove(const QString &name) const;

    /// True for the types the storage object has calls for: String, bool, int, double and
    /// List<String>.
    static bool canPersist(QStringView type);

private:
    AppStateFile() = default;

    QString m_source;
    std::shared_ptr<const dart::SyntaxTree> m_tree;
    const dart::ClassDeclaration *m_declaration = nullptr;
    std::vector<AppStateVar> m_vars;
    std::optional<QString> m_storage;
};

/// The initializer a new variable of `type` starts with: '' for String, false, 0, 0.0,
/// Color(0xFF000000), [] for any list and null for every other type.
QString defaultFor(QStringView type);

} // namespace pavlune::core
