/*
 * Sets a window's title bar to follow the user's light or dark app setting. The registry value is
 * read afresh on each call, mapped to DWM's dark-mode flag and set through a replaceable setter;
 * tests swap it in, and passing null restores DwmSetWindowAttribute.
 */
#include "host/host.h"

#include <dwmapi.h>

namespace pavlune::host {

namespace {

WindowAttributeSetter attributeSetter = DwmSetWindowAttribute;

} // namespace

void setWindowAttributeSetter(WindowAttributeSetter setter)
{
    attributeSetter = setter ? setter : DwmSetWindowAttribute;
}

HRESULT setWindowAttribute(HWND window, DWORD attribute, const void *value, DWORD size)
{
    return attributeSetter(window, attribute, value, size);
}

std::optional<DWORD> readAppsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof value;
    // RRF_RT_REG_DWORD makes a value of any other type fail, so it reads as no setting.
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

std::optional<BOOL> darkTitleBarFor(std::optional<DWORD> appsUseLightTheme)
{
    if (!appsUseLightTheme) {
        return std::nullopt;
    }
    // AppsUseLightTheme 0 means dark apps, giving TRUE.
    return *appsUseLightTheme == 0 ? TRUE : FALSE;
}

void applyTitleBarTheme(HWND window)
{
    const std::optional<BOOL> dark = darkTitleBarFor(readAppsUseLightTheme());
    if (!dark) {
        return;
    }
    const BOOL value = *dark;
    setWindowAttribute(window, darkModeAttribute, &value, sizeof value);
}

} // namespace pavlune::host
