#pragma once

#include <QString>

#include <optional>

namespace pavlune::core {

// The Supabase services this program talks to or names.
struct SupabaseEndpoints
{
    // Where the Management API answers.
    static QString managementApiOrigin();
    // The domain under which the Supabase cloud hosts its projects ("<ref>.supabase.co").
    static QString projectDomain();
    // The Supabase website, where the user creates personal access tokens.
    static QString websiteHost();
};

/// The Supabase project reference of a project URL: the first label of the host when the host
/// lies under the cloud's project domain, nothing otherwise (self-hosted, unparsable, or a
/// label that is not a valid reference).
std::optional<QString> projectRef(const QString &url);

/// Whether `ref` can stand in a request path and a file name: one host label of lower-case
/// ASCII letters, digits and inner hyphens, at most 63 characters.
bool isValidProjectRef(const QString &ref);

} // namespace pavlune::core
