// The host program's functions on real windows, registry values and resources, as a plain
// Windows program run under wine. The splash's time-out runs on a timer that the check drives,
// and the title-bar attribute calls (which wine only stubs) are recorded.
#include "host/host.h"

#include "check.h"

#include <cstring>
#include <string>
#include <vector>

using namespace pavlune::host;
using pavlune::testing::check;

namespace {

// The splash's time-out, advanced by hand.
class ManualSplashTimer final : public SplashTimer
{
public:
    // Records where to send the time-out and when it is due, relative to this timer's own clock,
    // which starts at 0. A second start replaces the first. m_started keeps the requested length
    // for the check.
    void start(HWND window, UINT_PTR id, UINT milliseconds) override
    {
        m_window = window;
        m_id = id;
        m_due = m_now + milliseconds;
        m_started = milliseconds;
    }

    // Fires at most once per start, because m_window is cleared before sending. SendMessageW runs
    // the window's handler before advance returns. Example: started with 20000, advance(19999)
    // leaves m_now below m_due, and advance(1) then reaches 20000 and sends WM_TIMER.
    void advance(UINT milliseconds)
    {
        m_now += milliseconds;
        if (m_window && m_now >= m_due) {
            const HWND window = m_window;
            m_window = nullptr;
            SendMessageW(window, WM_TIMER, m_id, 0);
        }
    }

    UINT_PTR id() const { return m_id; }
    UINT started() const { return m_started; }

private:
    HWND m_window = nullptr;
    UINT_PTR m_id = 0;
    UINT m_now = 0;
    UINT m_due = 0;
    UINT m_started = 0;
};

// One recorded attribute call. value holds at most the first four bytes of the data passed.
struct AttributeCall
{
    HWND window;
    DWORD attribute;
    DWORD value;
};
// Shared by all checks. Each check clears it before the calls it looks at.
std::vector<AttributeCall> attributeCalls;

// Installed in place of the real attribute call by main. It copies at most sizeof(DWORD) bytes, so
// a shorter value leaves the upper bytes zero. It always answers S_OK.
HRESULT WINAPI recordAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    DWORD copy = 0;
    std::memcpy(&copy, value, size < sizeof copy ? size : sizeof copy);
    attributeCalls.push_back({window, attribute, copy});
    return S_OK;
}

// Keeps the recorded order, so index 0 is the earliest call for that window and attribute.
std::vector<AttributeCall> callsFor(HWND window, DWORD attribute)
{
    std::vector<AttributeCall> found;
    for (const AttributeCall &call : attributeCalls) {
        if (call.window == window && call.attribute == attribute) {
            found.push_back(call);
        }
    }
    return found;
}

void checkSizes()
{
    struct Case
    {
        UINT dpi;
        SIZE size;
    };
    // Scaling by dpi/96: at 144, 420*144/96 = 630 and 260*144/96 = 390; at 120, 525 x 325; at 192
    // the size doubles to 840 x 520.
    const Case cases[] = {
        {96, {420, 260}}, {120, {525, 325}}, {144, {630, 390}}, {192, {840, 520}}};
    bool all = true;
    for (const Case &c : cases) {
        const SIZE size = splashSize(c.dpi);
        all = all && size.cx == c.size.cx && size.cy == c.size.cy;
    }
    check(all, "the splash is 420 x 260 at 96 DPI, scaled by the system DPI with MulDiv");
    // The work area of a taskbar on the left, and an odd remainder that truncates.
    const POINT origin = centredIn(RECT{60, 0, 1920, 1040}, SIZE{630, 390});
    // Origin = left + (width - cx) / 2. For the left taskbar: 60 + (1860 - 630) / 2 = 675, and y =
    // (1040 - 390) / 2 = 325. For the odd area: (1001 - 420) / 2 = 290 and (601 - 260) / 2 = 170,
    // both truncated.
    const POINT odd = centredIn(RECT{0, 0, 1001, 601}, SIZE{420, 260});
    check(origin.x == 60 + (1860 - 630) / 2 && origin.y == (1040 - 390) / 2 && odd.x == 290 &&
              odd.y == 170,
          "the splash is centred in the work area, not the screen");
}

void checkSplash(HINSTANCE instance, UINT dpi)
{
    ManualSplashTimer timer;
    attributeCalls.clear();
    // The time-out is started on the manual timer, so the splash stays open until advance reaches
    // the due time.
    showNativeSplash(instance, timer, dpi);
    const HWND splash = nativeSplashWindow();
    char what[160];
    std::snprintf(what, sizeof what, "at %u DPI the splash is shown from bitmap 102", dpi);
    // Stops here if no splash appeared, so the later checks never query a null window.
    if (!check(splash && IsWindowVisible(splash), what)) {
        return;
    }
    RECT bounds{};
    GetWindowRect(splash, &bounds);
    RECT area{};
    // The expected place is computed from the real work area with the same centredIn, so the check
    // holds on any screen layout.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const SIZE expected = splashSize(dpi);
    const POINT origin = centredIn(area, expected);
    std::snprintf(what, sizeof what, "at %u DPI the splash is %ld x %ld, centred in the work area",
                  dpi, long(expected.cx), long(expected.cy));
    check(bounds.right - bounds.left == expected.cx && bounds.bottom - bounds.top == expected.cy &&
              bounds.left == origin.x && bounds.top == origin.y,
          what);
    wchar_t className[64] = {};
    GetClassNameW(splash, className, 64);
    const LONG_PTR extended = GetWindowLongPtrW(splash, GWL_EXSTYLE);
    const LONG_PTR style = GetWindowLongPtrW(splash, GWL_STYLE);
    check(std::wstring(className) == splashWindowClass && (extended & WS_EX_TOPMOST) &&
              (extended & WS_EX_TOOLWINDOW) && (style & WS_POPUP) && !(style & WS_CAPTION),
          "the splash is a topmost tool popup of class PAVLUNE_SPLASH, without a frame");
    const auto corners = callsFor(splash, cornerPreferenceAttribute);
    // Exactly one corner-preference call must have been recorded for the splash window.
    check(corners.size() == 1 && corners[0].value == roundCorners,
          "the splash asks for rounded corners");
    check(timer.id() == splashTimerId && timer.started() == splashTimeoutMs,
          "the splash starts timer 1 of 20000 ms");

    // One millisecond short of the due time, then the last millisecond reaches it.
    timer.advance(19999);
    check(IsWindow(splash) && nativeSplashWindow() == splash, "the splash stays for 19999 ms");
    timer.advance(1);
    check(!IsWindow(splash) && !nativeSplashWindow(), "the splash closes itself after 20 s");
    // With the splash already closed by the time-out, close still answers done.
    check(handleHostCall("close") == PAVLUNE_HOST_DONE && !nativeSplashWindow(),
          "\"close\" after the time-out answers done and does nothing");
}

void checkCloseTwice(HINSTANCE instance)
{
    ManualSplashTimer timer;
    showNativeSplash(instance, timer, 96);
    const HWND splash = nativeSplashWindow();
    const int first = handleHostCall("close");
    // Checked right after the first close, before the second one runs.
    const bool gone = splash && !IsWindow(splash) && !nativeSplashWindow();
    const int second = handleHostCall("close");
    check(first == PAVLUNE_HOST_DONE && gone && second == PAVLUNE_HOST_DONE,
          "\"close\" removes the splash, and a second \"close\" answers done");
    timer.advance(20000); // the time-out of a closed splash finds nothing
    check(!nativeSplashWindow(), "the time-out of a closed splash does nothing");
}

void checkMethods()
{
    bool all = true;
    // Only the exact names are accepted: different case, a trailing space or an empty name all
    // answer not implemented.
    for (const char *method : {"Close", "CLOSE", "close ", "releaseinstance", "show", ""}) {
        all = all && handleHostCall(method) == PAVLUNE_HOST_NOT_IMPLEMENTED;
    }
    all = all && handleHostCall(nullptr) == PAVLUNE_HOST_NOT_IMPLEMENTED;
    check(all, "other methods, names differing in case included, answer not implemented");
    // The channel carries its own size and a context pointer that invoke takes back. Here close
    // answers done even with no splash open.
    const PavluneHost channel = hostChannel();
    check(channel.size == sizeof(PavluneHost) && channel.invoke &&
              channel.invoke(channel.context, "nope") == PAVLUNE_HOST_NOT_IMPLEMENTED &&
              channel.invoke(channel.context, "close") == PAVLUNE_HOST_DONE,
          "the channel handed to the application answers through the same rules");
}

void checkInstanceLock()
{
    // false means no other instance was found and this process took the named mutex. Opening the
    // mutex by name from this process confirms it exists.
    const bool second = activateRunningInstance();
    const HANDLE seen = OpenMutexW(SYNCHRONIZE, FALSE, instanceMutexName);
    check(!second && holdsInstanceLock() && seen, "the first start takes the named lock");
    if (seen) {
        // This handle is closed so that, after the release, no handle of this process keeps the
        // named mutex alive.
        CloseHandle(seen);
    }
    check(handleHostCall("releaseInstance") == PAVLUNE_HOST_DONE && !holdsInstanceLock(),
          "\"releaseInstance\" releases the lock");
    const HANDLE after = OpenMutexW(SYNCHRONIZE, FALSE, instanceMutexName);
    // A named mutex disappears once its last handle is closed, so opening it fails after the
    // release.
    check(!after, "once released, the lock is gone for the next start");
    if (after) {
        CloseHandle(after);
    }
    // Releasing twice is accepted and answers done.
    check(handleHostCall("releaseInstance") == PAVLUNE_HOST_DONE,
          "\"releaseInstance\" without a lock answers done");
}

void checkWindowRule()
{
    struct Case
    {
        const wchar_t *title;
        bool marked;
        DWORD process;
        bool match;
    };
    // The last argument in the loop below, 3, is this process's id, so a window of process 3 is
    // the caller's own.
    const Case cases[] = {
        {L"Pavlune", true, 7, true},
        {L"Pavlune \u2014 receitas", true, 7, true},
        {L"Projeto \u2014 Pavlune", true, 7, false}, // ends with the name only
        {L"pavlune", true, 7, false},                // case-sensitive
        {L"Pavlun", true, 7, false},                 // shorter than the prefix
        {L"Pavlune", false, 7, false},               // not marked by a host
        {L"Pavlune", true, 3, false},                // this process's own window
    };
    bool all = true;
    for (const Case &c : cases) {
        all = all && isRunningEditorWindow(c.title, c.marked, c.process, 3) == c.match;
    }
    check(all, "a running editor is a marked window of another process titled \"Pavlune...\"");
}

struct ThemeKey
{
    // Opens or creates the current user's Personalize key under HKEY_CURRENT_USER. The destructor
    // only closes it, so a value stays until remove() is called.
    HKEY key = nullptr;
    ThemeKey()
    {
        RegCreateKeyExW(HKEY_CURRENT_USER,
                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                        nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    }
    ~ThemeKey() { RegCloseKey(key); }
    void set(DWORD value)
    {
        RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD,
                       reinterpret_cast<const BYTE *>(&value), sizeof value);
    }
    void setText(const wchar_t *value)
    {
        // The byte count includes the terminating null.
        RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_SZ, reinterpret_cast<const BYTE *>(value),
                       DWORD((std::wcslen(value) + 1) * sizeof(wchar_t)));
    }
    void remove() { RegDeleteValueW(key, L"AppsUseLightTheme"); }
};

void checkTheme(HINSTANCE instance)
{
    ThemeKey key;
    const HWND window = CreateWindowExW(0, L"STATIC", L"Pavlune", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                        100, nullptr, nullptr, instance, nullptr);
    struct Case
    {
        const char *what;
        int stored; // -1 none, -2 text, else the DWORD
        std::optional<DWORD> read;
        int expected; // -1: no call
    };
    const Case cases[] = {
        {"AppsUseLightTheme 0 gives a dark title bar", 0, 0u, 1},
        {"AppsUseLightTheme 1 gives a light title bar", 1, 1u, 0},
        {"any other number counts as light", 2, 2u, 0},
        {"without the value the title bar is left alone", -1, std::nullopt, -1},
        {"a value of another type is left alone", -2, std::nullopt, -1},
    };
    // Each case first stores its value or removes it, then reads it back and applies it to the
    // same window, with the recorded calls cleared between cases.
    for (const Case &c : cases) {
        if (c.stored == -1) {
            key.remove();
        } else if (c.stored == -2) {
            key.setText(L"0");
        } else {
            key.set(DWORD(c.stored));
        }
        attributeCalls.clear();
        const std::optional<DWORD> read = readAppsUseLightTheme();
        applyTitleBarTheme(window);
        const auto calls = callsFor(window, darkModeAttribute);
        // Where a call is expected there must be exactly one, with value 1 for stored 0 (dark) and
        // 0 for any other number.
        const bool called = c.expected < 0
                                ? calls.empty()
                                : calls.size() == 1 && calls[0].value == DWORD(c.expected);
        check(read == c.read && called, c.what);
    }
    // The value is removed so that no later check or run inherits it.
    key.remove();
    DestroyWindow(window);
}

void checkApplicationWindows(HINSTANCE instance)
{
    ThemeKey key;
    key.set(0);
    attributeCalls.clear();
    check(watchApplicationWindows(), "the hook on the application's windows is set");
    const HWND top = CreateWindowExW(0, L"STATIC", L"Pavlune", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200,
                                     nullptr, nullptr, instance, nullptr);
    const HWND child = CreateWindowExW(0, L"STATIC", L"Pavlune", WS_CHILD, 0, 0, 10, 10, top,
                                       nullptr, instance, nullptr);
    // HWND_MESSAGE as parent makes a message-only window.
    const HWND hidden = CreateWindowExW(0, L"STATIC", L"Pavlune", 0, 0, 0, 10, 10, HWND_MESSAGE,
                                        nullptr, instance, nullptr);
    check(GetPropW(top, editorWindowProperty) && !GetPropW(child, editorWindowProperty) &&
              !GetPropW(hidden, editorWindowProperty),
          "a top-level window is marked; a child and a message-only window are not");
    // key.set(0) before the window was created, so the single creation call asks for a dark title
    // bar with value 1.
    const auto created = callsFor(top, darkModeAttribute);
    check(created.size() == 1 && created[0].value == 1 &&
              callsFor(child, darkModeAttribute).empty(),
          "a new top-level window gets the title bar of the setting");
    key.set(1);
    // After key.set(1), only the colourisation message and ImmersiveColorSet add a call;
    // Environment adds none. So the list is the creation call at index 0 plus two light calls.
    SendMessageW(top, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    SendMessageW(top, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    SendMessageW(top, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"));
    const auto changed = callsFor(top, darkModeAttribute);
    check(changed.size() == 3 && changed[1].value == 0 && changed[2].value == 0,
          "a change of the system's colours changes the title bar");
    stopWatchingApplicationWindows();
    const HWND later = CreateWindowExW(0, L"STATIC", L"Pavlune", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                                       nullptr, nullptr, instance, nullptr);
    // Windows created after stopWatchingApplicationWindows get no mark.
    check(!GetPropW(later, editorWindowProperty), "after the hook is removed nothing is marked");
    // child is destroyed along with its parent top.
    for (HWND window : {later, hidden, top}) {
        DestroyWindow(window);
    }
    key.remove();
}

// Reads a string from this program's own version resource, in the 040904E4 string table. Returns
// an empty string when there is no version block or no such key.
std::wstring versionString(const wchar_t *name)
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    std::vector<BYTE> block(size);
    if (!size || !GetFileVersionInfoW(path, 0, size, block.data())) {
        return {};
    }
    void *value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904E4\\") + name;
    if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || !value) {
        return {};
    }
    // value points into block, so the text is copied into the returned string before block is
    // freed.
    return static_cast<const wchar_t *>(value);
}

void checkResources(HINSTANCE instance)
{
    // LR_CREATEDIBSECTION makes GetObjectW fill a full DIBSECTION, including the bitmap header
    // checked below. 840 x 520 is the splash size at 192 DPI.
    const auto bitmap = static_cast<HBITMAP>(LoadImageW(
        instance, MAKEINTRESOURCEW(splashBitmapResource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    DIBSECTION section{};
    const bool read = bitmap && GetObjectW(bitmap, sizeof section, &section) == sizeof section;
    // A positive biHeight means the rows are stored bottom-up.
    check(read && section.dsBm.bmWidth == 840 && section.dsBm.bmHeight == 520 &&
              section.dsBm.bmBitsPixel == 24 && section.dsBmih.biHeight > 0 &&
              section.dsBmih.biCompression == BI_RGB,
          "bitmap 102 is 840 x 520, 24 bits, uncompressed, bottom-up");
    if (bitmap) {
        DeleteObject(bitmap);
    }
    const HRSRC group = FindResourceW(instance, MAKEINTRESOURCEW(iconResource), RT_GROUP_ICON);
    const auto *header =
        group ? static_cast<const WORD *>(LockResource(LoadResource(instance, group))) : nullptr;
    // GRPICONDIR: reserved, type 1, count; then 14-byte entries (width, height, ..., bit count).
    bool sizes = header && header[1] == 1 && header[2] == 7;
    const int expected[] = {16, 24, 32, 48, 64, 128, 256};
    for (int i = 0; sizes && i < 7; ++i) {
        // Entries start after the three header WORDs (6 bytes), 14 bytes each. Entry 2, for
        // example, starts at byte 6 + 28 = 34.
        const auto *entry = reinterpret_cast<const BYTE *>(header + 3) + 14 * i;
        // A stored width byte of 0 stands for 256.
        const int width = entry[0] == 0 ? 256 : entry[0];
        const WORD bits = *reinterpret_cast<const WORD *>(entry + 6);
        // sizes is overwritten each round, and the loop condition stops at the first mismatch.
        sizes = width == expected[i] && bits == 32;
    }
    check(sizes, "icon group 101 holds seven 32-bit images from 16 to 256 pixels");
    check(FindResourceW(instance, MAKEINTRESOURCEW(1), RT_MANIFEST) != nullptr,
          "the manifest is a resource");
    check(versionString(L"FileVersion") == L"0.1.2+3" &&
              versionString(L"ProductName") == L"Pavlune" &&
              versionString(L"OriginalFilename") == L"pavlune.exe",
          "the version block names Pavlune 0.1.2+3, pavlune.exe");
}

} // namespace

int main()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Set before any check, so every attribute call the host makes is recorded rather than passed
    // on.
    setWindowAttributeSetter(recordAttribute);
    checkSizes();
    // Each splash run ends closed by its time-out, so the next one starts with no splash open.
    checkSplash(instance, 96);
    checkSplash(instance, 144);
    checkCloseTwice(instance);
    checkMethods();
    checkInstanceLock();
    checkWindowRule();
    checkTheme(instance);
    checkApplicationWindows(instance);
    checkResources(instance);
    return pavlune::testing::checkResult("host_check");
}
