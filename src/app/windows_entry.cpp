// The application library's entry point, which the Windows host program calls on its UI thread
// (platform/host_entry.h).
#ifdef _WIN32

#include "editor_main.h"

#include "platform/host_entry.h"
#include "platform/host_entry_channel.h"

extern "C" __declspec(dllexport) int pavlune_application_main(const PavluneHost *host)
{
    // Qt on Windows reads the command line from the system itself; it only needs a name here.
    char name[] = "pavlune";
    char *arguments[] = {name, nullptr};
    int count = 1;
    pavlune::platform::HostEntryChannel channel(host);
    return pavlune::app::runEditor(count, arguments, channel);
}

#endif
