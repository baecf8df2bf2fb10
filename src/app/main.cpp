// The program on Linux: the editor without a host program.
#include "editor_main.h"

#include "platform/host_channel.h"

int main(int argc, char *argv[])
{
    pavlune::platform::NoHostChannel host;
    return pavlune::app::runEditor(argc, argv, host);
}
