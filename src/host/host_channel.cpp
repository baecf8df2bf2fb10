/*
 * Routes the application's channel calls by exact method name to closing the splash or releasing
 * the instance lock; any other name is refused.
 */
#include "host/host.h"

#include <cstring>

namespace pavlune::host {

namespace {

int invokeHost(void *, const char *method)
{
    return handleHostCall(method);
}

} // namespace

int handleHostCall(const char *method)
{
    // A null method fails both checks and ends as not implemented.
    if (method && std::strcmp(method, "close") == 0) {
        closeNativeSplash();
        return PAVLUNE_HOST_DONE;
    }
    if (method && std::strcmp(method, "releaseInstance") == 0) {
        releaseInstanceLock();
        return PAVLUNE_HOST_DONE;
    }
    return PAVLUNE_HOST_NOT_IMPLEMENTED;
}

PavluneHost hostChannel()
{
    return PavluneHost{sizeof(PavluneHost), nullptr, invokeHost};
}

} // namespace pavlune::host
