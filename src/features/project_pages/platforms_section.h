#pragma once

// The platforms and icons sections of the app settings page: the project's platform folders,
// added with "flutter create" or moved to the backups, and the app and web icons made from one
// picture.

#include <QString>
#include <QStringList>

#include <vector>

namespace pavlune::project_pages {

struct PlatformEntry
{
    QString id;
    QString label;
    /// Empty when the platform has no note.
    QString note;
};

/// The six platforms in the order the section lists them.
const std::vector<PlatformEntry> &platformEntries();

/// "Gera para: Android, Windows." for the native platforms present (android, ios, macos and
/// windows, in this order), or "Nenhuma plataforma nativa no projeto.".
QString iconCaption(const QStringList &platforms);

/// The native platforms of `platforms`, in the order android, ios, macos, windows.
QStringList nativePlatforms(const QStringList &platforms);

} // namespace pavlune::project_pages
