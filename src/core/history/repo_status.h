#pragma once

#include <QString>

namespace pavlune::core {

// The state of the project's own git repository, as the versions page shows it.
struct RepoStatus
{
    bool gitMissing = false; // git cannot be started
    bool isRepo = false;     // the project folder lies in a git work tree
    QString branch;          // the current branch; empty when HEAD is detached
    QString remote;          // the URL of the remote "origin" (without credentials); empty if none
    int changed = 0;         // changed or untracked paths
    int ahead = 0;           // commits on the branch that its upstream lacks
    int behind = 0;          // commits on the upstream that the branch lacks
    QString lastSubject;     // subject of the last commit; empty when there is none

    // Git cannot be started.
    static RepoStatus whenGitMissing();
    // The project folder is not in a git work tree.
    static RepoStatus whenNotARepository();

    friend bool operator==(const RepoStatus &, const RepoStatus &) = default;
};

} // namespace pavlune::core
