#pragma once

// The Windows host program: the executable the user starts. It keeps one running editor per
// logged-on user, shows a native splash at once, loads the application library from the `data`
// folder beside it and enters it on this thread, handing it the host's channel. Qt creates and
// owns the editor's windows; the host marks them, so that a second start finds the running
// editor, and keeps their title bar in the system's light or dark setting. Plain Win32, no Qt.
//
// Everything here runs on the program's one UI thread: the entry point, the splash's window
// procedure and the channel's calls (the application makes them on the thread that runs its
// event loop), so the process-wide handles need no lock.
#include "platform/host_entry.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace pavlune::host {

// The named mutex of the running editor; "Local\" puts it in the current logon's namespace.
inline constexpr wchar_t instanceMutexName[] = L"Local\\Pavlune.SingleInstance";
// Every title of the editor's window begins with this (case-sensitive).
inline constexpr std::wstring_view editorTitlePrefix = L"Pavlune";
// The window property the host sets on every top-level window the application creates; the
// window class is Qt's, so the title and this property tell the editor's window apart.
inline constexpr wchar_t editorWindowProperty[] = L"Pavlune.EditorWindow";

inline constexpr int iconResource = 101;
inline constexpr int splashBitmapResource = 102;
inline constexpr wchar_t splashWindowClass[] = L"PAVLUNE_SPLASH";
inline constexpr SIZE splashLogicalSize{420, 260};
inline constexpr UINT_PTR splashTimerId = 1;
inline constexpr UINT splashTimeoutMs = 20000;

// The application library, below the program's own folder.
inline constexpr wchar_t applicationLibrary[] = L"data\\pavlune_app.dll";

// Exit codes: 0 for a second start and a normal end, 1 when the application cannot be loaded
// or does not start.
inline constexpr int exitNormal = 0;
inline constexpr int exitFailed = 1;

// --- Single instance ---

// Takes the instance lock. True when another instance holds it already: its editor window, when
// there is one, is restored or shown, maximised and brought to the foreground, and the caller
// exits. A lock that cannot be created at all counts as taken by nobody (false).
bool activateRunningInstance();

// Releases and closes the lock; nothing when there is none. After it a new start runs as the
// first instance, while this process still ends.
void releaseInstanceLock();

// Whether this process holds the lock.
bool holdsInstanceLock();

// The rule that a top-level window must pass to be the running editor: a title that begins with
// the product name, the host's mark, and another process than this one.
bool isRunningEditorWindow(std::wstring_view title, bool marked, DWORD windowProcess,
                           DWORD thisProcess);

// The running editor's window of another process, or null.
HWND findRunningEditorWindow();

// --- Native splash ---

// Starts the splash's time-out; the program uses SetTimer, tests drive the time themselves.
class SplashTimer
{
public:
    virtual ~SplashTimer() = default;
    virtual void start(HWND window, UINT_PTR id, UINT milliseconds) = 0;
};

SplashTimer &systemSplashTimer();

// The splash's size in pixels at `dpi` (MulDiv, nearest integer).
SIZE splashSize(UINT dpi);

// The top-left corner that centres `size` in `area` (divisions truncate toward zero).
POINT centredIn(const RECT &area, SIZE size);

// The system DPI (not a monitor's).
UINT systemDpi();

// Loads bitmap 102 and shows the splash centred in the primary work area, above all windows and
// without a taskbar button, and starts its 20-second time-out. Without the bitmap, or when the
// window cannot be made, there is no splash.
void showNativeSplash(HINSTANCE instance, SplashTimer &timer, UINT dpi);
void showNativeSplash(HINSTANCE instance);

// Destroys the splash and frees its picture; any number of times.
void closeNativeSplash();

// The splash window while it is shown, else null.
HWND nativeSplashWindow();

// --- Title bar ---

// The value "AppsUseLightTheme" of the user's personalisation settings, when it is a DWORD.
std::optional<DWORD> readAppsUseLightTheme();

// The title bar's dark-mode value for a setting: 1 (dark) for 0, 0 (light) for anything else;
// none without a setting, so that the title bar keeps the system's default.
std::optional<BOOL> darkTitleBarFor(std::optional<DWORD> appsUseLightTheme);

// DwmSetWindowAttribute, replaceable so that tests see the calls (wine only stubs them).
using WindowAttributeSetter = HRESULT(WINAPI *)(HWND, DWORD, LPCVOID, DWORD);
void setWindowAttributeSetter(WindowAttributeSetter setter);
HRESULT setWindowAttribute(HWND window, DWORD attribute, const void *value, DWORD size);

inline constexpr DWORD darkModeAttribute = 20;         // DWMWA_USE_IMMERSIVE_DARK_MODE
inline constexpr DWORD cornerPreferenceAttribute = 33; // DWMWA_WINDOW_CORNER_PREFERENCE
inline constexpr DWORD roundCorners = 2;               // DWMWCP_ROUND

// Sets the window's title bar to the user's light or dark setting; without it, nothing changes.
void applyTitleBarTheme(HWND window);

// --- The application's windows ---

// From now on every top-level window created on this thread (not a child, not message-only) is
// marked with `editorWindowProperty` and follows the title-bar setting: at its creation and
// whenever the system's colour setting changes. Returns false when the hook cannot be set.
bool watchApplicationWindows();
void stopWatchingApplicationWindows();

// --- The channel ---

// One call of the channel: "close" and "releaseInstance" (exactly) answer done, also when there
// is nothing left to do; every other method, and none, answers not implemented.
int handleHostCall(const char *method);

// The channel as the application library receives it.
PavluneHost hostChannel();

// --- Start ---

// The folder of the running program, without a trailing separator.
std::wstring programFolder();

// The whole start: single instance, splash, COM, the application library, its end. Returns the
// program's exit code.
int runHost(HINSTANCE instance);

} // namespace pavlune::host
