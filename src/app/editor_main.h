#pragma once

namespace pavlune::platform {
class HostChannel;
}

namespace pavlune::app {

// Runs the editor on this thread until its window closes: the application, its services, the
// window and its start-up sequence; `host` is the channel to the program that created the
// process (the Windows host program, or none). The exit code of the event loop.
int runEditor(int argc, char *argv[], platform::HostChannel &host);

} // namespace pavlune::app
