#pragma once

#include "core/supabase/supabase_config.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace pavlune::core {

// One column of a database table.
struct SupaColumn
{
    QString columnName;
    // The database type name, "[]" appended for arrays (int4[], text).
    QString udtName;
    // The Dart type that holds a value of the column (int, List<String>).
    QString dartType;
    bool isPrimaryKey = false;
    bool notNull = false;

    friend bool operator==(const SupaColumn &, const SupaColumn &) = default;
};

// One database table.
struct SupaTable
{
    QString name;
    // FlutterFlow's table class for it (UsersTable), when the project has one.
    std::optional<QString> className;
    std::vector<SupaColumn> columns;

    friend bool operator==(const SupaTable &, const SupaTable &) = default;
};

/// The table class FlutterFlow generates for table `name`: "user_profiles" gives
/// "UserProfilesTable".
QString flutterFlowTableClass(const QString &name);

/// The Dart type of a database type name (int4 gives int, text[] gives List<String>).
QString dartTypeOfDatabaseType(const QString &udtName);

/// The tables declared by FlutterFlow's generated table files, sorted by name.
std::vector<SupaTable> tablesFromFlutterFlow(const ProjectTexts &files);

/// The tables of a schema download (a JSON array with one object per column), sorted by name;
/// a table whose FlutterFlow class is in `generated` gets that class name. Nothing for a text
/// that is not a JSON array.
std::vector<SupaTable> tablesFromSqlRows(const QString &text, const QSet<QString> &generated = {});

} // namespace pavlune::core
