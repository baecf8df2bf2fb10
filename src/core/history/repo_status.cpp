/*
 * Builds the two early RepoStatus values: git missing, and the all-default not-a-repository state.
 */
#include "core/history/repo_status.h"

namespace pavlune::core {

RepoStatus RepoStatus::whenGitMissing()
{
    RepoStatus status;
    status.gitMissing = true;
    return status;
}

RepoStatus RepoStatus::whenNotARepository()
{
    return RepoStatus();
}

} // namespace pavlune::core
