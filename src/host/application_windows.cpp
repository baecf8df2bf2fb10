// The application's windows are Qt's; a thread hook sees each one as it is created, before Qt's
// own procedure runs, and puts a subclass procedure in front of Qt's that marks the top-level
// ones and keeps their title bar in the user's setting.
#include "host/host.h"

#include <commctrl.h>

#include <cwchar>

namespace pavlune::host {

namespace {

HHOOK creationHook = nullptr;
constexpr UINT_PTR subclassId = 1;

LRESULT CALLBACK applicationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_CREATE: {
        // A top-level window (owned or not) has the desktop as its parent; a message-only window
        // has the message root.
        if (GetAncestor(window, GA_PARENT) != GetDesktopWindow()) {
            RemoveWindowSubclass(window, applicationWindowProc, subclassId);
            return DefSubclassProc(window, message, wParam, lParam);
        }
        SetPropW(window, editorWindowProperty, reinterpret_cast<HANDLE>(1));
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        applyTitleBarTheme(window);
        return result;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applyTitleBarTheme(window);
        break;
    case WM_SETTINGCHANGE:
        // Switching between light and dark apps announces itself this way.
        if (lParam &&
            std::wcscmp(reinterpret_cast<const wchar_t *>(lParam), L"ImmersiveColorSet") == 0) {
            applyTitleBarTheme(window);
        }
        break;
    case WM_NCDESTROY:
        RemovePropW(window, editorWindowProperty);
        RemoveWindowSubclass(window, applicationWindowProc, subclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK creationHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const HWND window = reinterpret_cast<HWND>(wParam);
        const CREATESTRUCTW &create = *reinterpret_cast<CBT_CREATEWNDW *>(lParam)->lpcs;
        if (!(create.style & WS_CHILD) && create.hwndParent != HWND_MESSAGE) {
            // Marked at WM_CREATE, once the window's place is known.
            SetWindowSubclass(window, applicationWindowProc, subclassId, 0);
        }
    }
    return CallNextHookEx(creationHook, code, wParam, lParam);
}

} // namespace

bool watchApplicationWindows()
{
    if (!creationHook) {
        creationHook = SetWindowsHookExW(WH_CBT, creationHookProc, nullptr, GetCurrentThreadId());
    }
    return creationHook != nullptr;
}

void stopWatchingApplicationWindows()
{
    if (creationHook) {
        UnhookWindowsHookEx(creationHook);
        creationHook = nullptr;
    }
}

} // namespace pavlune::host
