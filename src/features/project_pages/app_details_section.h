#pragma once

// The app details section of the app settings page: the project's name, description, package
// id, display name, version and build, applied together as one app-configuration change.

#include "core/app_config/app_config.h"

#include <QString>

#include <optional>

namespace pavlune::project_pages {

/// The six texts of the section as typed.
struct DetailsFields
{
    QString name;
    QString description;
    QString packageId;
    QString displayName;
    QString version;
    QString build;
};

/// The fields differ from the identity on disk (trimmed texts compared). Emptying the display
/// name is no change, nor is a package id typed into a project without one.
bool detailsDirty(const DetailsFields &fields, const core::AppConfig &config);

/// The first refusal of the fields: a changed name or package id the validators refuse, else
/// the version's message; none when every field can be written. An unchanged name or id is not
/// checked.
std::optional<QString> detailsError(const DetailsFields &fields, const core::AppConfig &config);

/// "+1 no build": the build read as a whole number (0 when it is not one) plus one.
QString nextBuild(const QString &build);

/// The body of the confirmation asked before a rename of the project or its package id.
QString detailsConfirmBody(const QString &oldName, const QString &newName, bool nameChanged,
                           const QString &newId, bool idChanged);

} // namespace pavlune::project_pages
