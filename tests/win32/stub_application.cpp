// A stand-in for the application library, for whole starts of the host program: it does what the
// steps in PAVLUNE_STUB_STEPS say (separated by ";") and writes what it sees, one line each, to
// the file PAVLUNE_STUB_REPORT. Steps:
//   window          create its top-level window, hidden, titled "Pavlune — stub"
//   minimise        show that window minimised
//   splash          report "splash 1" while the host's splash is shown, else "splash 0"
//   marked          report "marked 1" when the host marked the window, else "marked 0"
//   state           report "state <visible> <maximised> <minimised>" of the window
//   dpi             report "dpi <awareness>" of this thread (2: per monitor)
//   call:M          call method M on the host's channel, report "call M <answer>"
//   signal:E        set the event "PavluneStub.E"
//   wait:E          wait for that event (at most 20 s), keeping the window's messages flowing
//   exit:N          return N
// Every start first reports "enter <process id>".
#include "host/host.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace pavlune::host;

namespace {

HWND stubWindow = nullptr;

void report(const std::string &line)
{
    wchar_t path[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"PAVLUNE_STUB_REPORT", path, MAX_PATH)) {
        return;
    }
    const HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, 0, nullptr);
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
}

HANDLE event(const std::string &name)
{
    return CreateEventA(nullptr, TRUE, FALSE, ("PavluneStub." + name).c_str());
}

void waitPumping(HANDLE handle)
{
    const ULONGLONG until = GetTickCount64() + 20000;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= until) {
            report("timeout");
            return;
        }
        const DWORD woke =
            MsgWaitForMultipleObjects(1, &handle, FALSE, DWORD(until - now), QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) {
            return;
        }
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

bool splashShown()
{
    const HWND splash = FindWindowW(splashWindowClass, nullptr);
    DWORD process = 0;
    GetWindowThreadProcessId(splash, &process);
    return splash && process == GetCurrentProcessId() && IsWindowVisible(splash);
}

} // namespace

extern "C" __declspec(dllexport) int pavlune_application_main(const PavluneHost *host)
{
    report("enter " + std::to_string(GetCurrentProcessId()));
    char steps[2048] = {};
    GetEnvironmentVariableA("PAVLUNE_STUB_STEPS", steps, sizeof steps);
    std::string all = steps;
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(';', start);
        if (end == std::string::npos) {
            end = all.size();
        }
        const std::string step = all.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = step.find(':');
        const std::string verb = step.substr(0, colon);
        const std::string argument = colon == std::string::npos ? "" : step.substr(colon + 1);
        if (verb == "window") {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"PavluneStubWindow";
            RegisterClassW(&windowClass);
            stubWindow = CreateWindowExW(0, L"PavluneStubWindow", L"Pavlune \u2014 stub",
                                         WS_OVERLAPPEDWINDOW, 10, 10, 640, 480, nullptr, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
        } else if (verb == "minimise") {
            ShowWindow(stubWindow, SW_SHOWMINIMIZED);
        } else if (verb == "splash") {
            report(std::string("splash ") + (splashShown() ? "1" : "0"));
        } else if (verb == "marked") {
            report(std::string("marked ") +
                   (GetPropW(stubWindow, editorWindowProperty) ? "1" : "0"));
        } else if (verb == "state") {
            report("state " + std::to_string(IsWindowVisible(stubWindow) ? 1 : 0) + " " +
                   std::to_string(IsZoomed(stubWindow) ? 1 : 0) + " " +
                   std::to_string(IsIconic(stubWindow) ? 1 : 0));
        } else if (verb == "dpi") {
            report("dpi " + std::to_string(int(GetAwarenessFromDpiAwarenessContext(
                                GetThreadDpiAwarenessContext()))));
        } else if (verb == "call") {
            report("call " + argument + " " +
                   std::to_string(host->invoke(host->context, argument.c_str())));
        } else if (verb == "signal") {
            SetEvent(event(argument));
        } else if (verb == "wait") {
            waitPumping(event(argument));
        } else if (verb == "exit") {
            if (stubWindow) {
                DestroyWindow(stubWindow);
            }
            return std::atoi(argument.c_str());
        }
    }
    return 0;
}
