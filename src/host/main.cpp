/*
 * Entry point; runHost does the whole start and returns the exit code.
 */
#include "host/host.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    return pavlune::host::runHost(instance);
}
