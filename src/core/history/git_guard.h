#pragma once

#include "core/history/git_runner.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

namespace pavlune::core {

// One setting as `git config --list --show-scope` gives it.
struct GitConfigEntry
{
    QString scope; // "system", "global", "local", "worktree", "command"
    QString key;   // section and name lower-case, a subsection as written
    QString value;
};

// The entries of `git config --list --show-scope --includes -z`.
QList<GitConfigEntry> parseGitConfigList(const QString &output);

// The driver names (`filter=`, `diff=`, `merge=`) that the attribute lines of `text` give.
QSet<QString> attributeDriverNames(const QString &text);

// The settings that keep a repository's own configuration from starting a program, given what
// git reads for it (`entries`, of the repository and of every repository nested in its work
// tree) and the driver names its attribute files give (`attributeNames`):
//
// - every driver that any of them defines or names (filter.<name>.clean, .smudge, .process,
//   diff.<name>.textconv, .command, merge.<name>.driver) runs what the user's own
//   configuration (system or global) says, or nothing;
// - the credential helpers are the user's own only;
// - a program setting of fixed name (ssh command, password program, signing programs, the
//   programs of a remote) that a repository sets is the user's own, or git's default;
// - a local folder is no remote (its hooks would run) unless the user allowed it.
//
// Together with `gitSafetyOptions` this covers every setting of git 2.39 that names a program.
GitSettings gitOverridesFrom(const QList<GitConfigEntry> &entries,
                             const QSet<QString> &attributeNames);

// `gitOverridesFrom` for the repository that the commands with `folderArguments` (such as
// "--git-dir=..." and "--work-tree=...") run in `cwd` work on, whose work tree is `workTree`:
// reads its configuration through git, walks the work tree (links are not followed, nor is any
// .git folder entered) for attribute files and nested repositories, and reads each nested
// repository's configuration: git runs commands of its own in them (a submodule's status),
// and those get these settings too.
QCoro::Task<GitSettings> repositoryOverrides(QStringList folderArguments, QString cwd,
                                             QString workTree);

} // namespace pavlune::core
