#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace pavlune::core {

// One recorded version of a project's history.
struct ProjectVersion
{
    QString hash;         // the full commit id
    QDateTime date;       // the committer date, in local time
    QString subject;      // the first line of the commit message
    bool isAuto = false;  // recorded automatically (the message carries `autoMarker`)
    int filesChanged = 0; // files the version changed; 0 when git reports none

    // The first seven characters of `hash`.
    QString shortHash() const { return hash.left(7); }

    // The second message paragraph that marks an automatic version.
    static QString autoMarker();

    // The git log format whose output `parseLog` reads: 0x1E before each record, 0x1F between
    // the id, the strict ISO-8601 committer date, the subject and the body.
    static QString logFormat();

    // The versions in the output of `git log --format=<logFormat()> --shortstat`, in output
    // order. Records with fewer than four fields are skipped; a date that cannot be read becomes
    // `now`. The body field, followed by git's short statistics, gives `isAuto` and
    // `filesChanged`.
    static QList<ProjectVersion> parseLog(const QString &output, const QDateTime &now);

    friend bool operator==(const ProjectVersion &, const ProjectVersion &) = default;
};

} // namespace pavlune::core
