// Sealing with the Windows user's data protection (DPAPI).
#ifdef _WIN32

#include "platform/secret_store.h"

#include <windows.h>

#include <wincrypt.h> // CryptProtectData, CryptUnprotectData

namespace pavlune::platform {

namespace {

// Copies the output buffer that the data protection calls allocated, zeroes it, and frees it with
// LocalFree, which those calls require.
std::optional<QByteArray> takeBlob(DATA_BLOB &blob)
{
    QByteArray bytes(reinterpret_cast<const char *>(blob.pbData),
                     static_cast<qsizetype>(blob.cbData));
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
    return bytes;
}

} // namespace

std::optional<QByteArray> SecretStore::seal(const QByteArray &plain)
{
    // The blob's field is a non-const pointer, hence the cast; the size is narrowed to DWORD.
    DATA_BLOB in{static_cast<DWORD>(plain.size()),
                 reinterpret_cast<BYTE *>(const_cast<char *>(plain.constData()))};
    DATA_BLOB out{};
    // CRYPTPROTECT_UI_FORBIDDEN makes the call fail rather than show any prompt; no extra entropy
    // is given, so unsealing needs none.
    if (!CryptProtectData(&in, L"Pavlune", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out)) {
        return std::nullopt;
    }
    return takeBlob(out);
}

std::optional<QByteArray> SecretStore::unseal(const QByteArray &sealed)
{
    DATA_BLOB in{static_cast<DWORD>(sealed.size()),
                 reinterpret_cast<BYTE *>(const_cast<char *>(sealed.constData()))};
    DATA_BLOB out{};
    // The description stored with the value is not asked for back, so nullptr is passed.
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &out)) {
        return std::nullopt;
    }
    return takeBlob(out);
}

} // namespace pavlune::platform

#endif
