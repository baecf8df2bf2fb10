/*
 * Shows the start-up splash, a topmost popup that stretches one bitmap resource over its client
 * area and closes itself when its timer fires. The window and bitmap handles are process-wide and
 * shared by showing, painting and closing. showNativeSplash does nothing while either handle is
 * set, and closeNativeSplash clears both, so a later show can run again. The timer comes from
 * outside, so tests decide when the time-out arrives.
 */
#include "host/host.h"

namespace pavlune::host {

namespace {

HWND splashWindow = nullptr;
HBITMAP splashBitmap = nullptr;

class SystemSplashTimer final : public SplashTimer
{
public:
    void start(HWND window, UINT_PTR id, UINT milliseconds) override
    {
        // With no timer procedure, the time-out arrives as WM_TIMER in splashWindowProc.
        SetTimer(window, id, milliseconds, nullptr);
    }
};

void paintSplash(HWND window)
{
    PAINTSTRUCT paint;
    const HDC target = BeginPaint(window, &paint);
    const HDC source = CreateCompatibleDC(target);
    // The bitmap must be selected into a memory DC to be a blit source; the old object goes back
    // in before the DC is deleted.
    const HGDIOBJ previous = SelectObject(source, splashBitmap);
    BITMAP picture{};
    GetObjectW(splashBitmap, sizeof picture, &picture);
    RECT client{};
    GetClientRect(window, &client);
    // HALFTONE smooths the picture when the DPI scale makes the client differ from the bitmap, for
    // example 525×325 at 120 DPI.
    SetStretchBltMode(target, HALFTONE);
    StretchBlt(target, 0, 0, client.right, client.bottom, source, 0, 0, picture.bmWidth,
               picture.bmHeight, SRCCOPY);
    SelectObject(source, previous);
    DeleteDC(source);
    EndPaint(window, &paint);
}

LRESULT CALLBACK splashWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        if (splashBitmap) {
            paintSplash(window);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        // Returning 1 skips the erase, so nothing is cleared before WM_PAINT covers the client;
        // the class sets no background brush.
        return 1;
    case WM_TIMER:
        // The 20-second time-out ends the splash.
        closeNativeSplash();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

SplashTimer &systemSplashTimer()
{
    static SystemSplashTimer timer;
    return timer;
}

SIZE splashSize(UINT dpi)
{
    // MulDiv rounds to the nearest integer: at 144 DPI, 420×260 becomes 630×390.
    return {MulDiv(splashLogicalSize.cx, int(dpi), 96), MulDiv(splashLogicalSize.cy, int(dpi), 96)};
}

POINT centredIn(const RECT &area, SIZE size)
{
    // With a 1920×1040 work area and a 630×390 splash, the corner is (645, 325).
    return {area.left + (area.right - area.left - size.cx) / 2,
            area.top + (area.bottom - area.top - size.cy) / 2};
}

UINT systemDpi()
{
    // GetDpiForSystem exists from Windows 10 on; before it, the screen's logical pixels per inch.
    using DpiForSystem = UINT(WINAPI *)();
    if (const HMODULE user = GetModuleHandleW(L"user32.dll")) {
        if (const auto query = reinterpret_cast<DpiForSystem>(
                reinterpret_cast<void *>(GetProcAddress(user, "GetDpiForSystem")))) {
            return query();
        }
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // Falls back to 96 when the screen reports no usable value.
    return dpi > 0 ? UINT(dpi) : 96;
}

void showNativeSplash(HINSTANCE instance, SplashTimer &timer, UINT dpi)
{
    if (splashWindow || splashBitmap) {
        return; // shown already
    }
    // LR_CREATEDIBSECTION keeps the bitmap's own colour format instead of converting it to the
    // screen's.
    splashBitmap = static_cast<HBITMAP>(LoadImageW(instance, MAKEINTRESOURCEW(splashBitmapResource),
                                                   IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!splashBitmap) {
        return;
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = splashWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_APPSTARTING);
    windowClass.lpszClassName = splashWindowClass;
    RegisterClassW(&windowClass); // already registered by an earlier splash: fine

    const SIZE size = splashSize(dpi);
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const POINT origin = centredIn(area, size);
    splashWindow =
        CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, splashWindowClass, L"Pavlune", WS_POPUP,
                        origin.x, origin.y, size.cx, size.cy, nullptr, nullptr, instance, nullptr);
    if (!splashWindow) {
        return; // the bitmap stays until closeNativeSplash
    }
    const DWORD corners = roundCorners;
    setWindowAttribute(splashWindow, cornerPreferenceAttribute, &corners, sizeof corners);
    ShowWindow(splashWindow, SW_SHOWNORMAL);
    UpdateWindow(splashWindow);
    timer.start(splashWindow, splashTimerId, splashTimeoutMs);
}

void showNativeSplash(HINSTANCE instance)
{
    showNativeSplash(instance, systemSplashTimer(), systemDpi());
}

void closeNativeSplash()
{
    if (splashWindow) {
        const HWND window = splashWindow;
        // Cleared before DestroyWindow, so a call that comes back in while the window is being
        // destroyed finds nothing to destroy again.
        splashWindow = nullptr;
        DestroyWindow(window);
    }
    if (splashBitmap) {
        DeleteObject(splashBitmap);
        splashBitmap = nullptr;
    }
}

HWND nativeSplashWindow()
{
    return splashWindow;
}

} // namespace pavlune::host
