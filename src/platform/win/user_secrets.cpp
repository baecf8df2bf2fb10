/*
 * Seals and reveals bytes with the Windows data-protection calls for the current user, forbidding
 * any prompt. Success copies the system's output buffer into a SealResult, then wipes and frees
 * it. Failure records the call's name with the system message and numeric code.
 */
#ifdef _WIN32

#include "platform/win/user_secrets.h"

#include <windows.h>

#include <wincrypt.h>

namespace pavlune::platform::win {

namespace {

// Trailing line breaks and spaces are trimmed and the code is appended; a code without a system
// text gives just "(1234)".
std::wstring systemMessage(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring message = length ? std::wstring(text, length) : std::wstring();
    if (text) {
        LocalFree(text);
    }
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.pop_back();
    }
    return message + (message.empty() ? L"" : L" ") + L"(" + std::to_wstring(code) + L")";
}

// The system's buffer is zeroed before it is freed, so no copy of the plaintext lingers in freed
// memory.
SealResult take(DATA_BLOB &blob)
{
    SealResult result;
    result.ok = true;
    result.bytes.assign(reinterpret_cast<const std::byte *>(blob.pbData),
                        reinterpret_cast<const std::byte *>(blob.pbData) + blob.cbData);
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
    return result;
}

// Must run right after the failing call, before anything else can overwrite the last error.
SealResult failure(const wchar_t *what)
{
    SealResult result;
    result.error = std::wstring(what) + L": " + systemMessage(GetLastError());
    return result;
}

// The input pointer is cast to non-const only because DATA_BLOB requires it; these calls read the
// input.
DATA_BLOB blobOf(const std::vector<std::byte> &bytes)
{
    return DATA_BLOB{DWORD(bytes.size()),
                     reinterpret_cast<BYTE *>(const_cast<std::byte *>(bytes.data()))};
}

} // namespace

SealResult sealForUser(const std::vector<std::byte> &plain)
{
    DATA_BLOB in = blobOf(plain);
    DATA_BLOB out{};
    if (!CryptProtectData(&in, L"Pavlune", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out)) {
        return failure(L"CryptProtectData");
    }
    return take(out);
}

SealResult revealForUser(const std::vector<std::byte> &sealed)
{
    // An empty value is refused before the system is asked.
    if (sealed.empty()) {
        SealResult result;
        result.error = L"CryptUnprotectData: empty value";
        return result;
    }
    DATA_BLOB in = blobOf(sealed);
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &out)) {
        return failure(L"CryptUnprotectData");
    }
    return take(out);
}

} // namespace pavlune::platform::win

#endif
