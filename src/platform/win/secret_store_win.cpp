// Sealing with the Windows user's data protection: the Win32 functions of user_secrets.h,
// converted.
#ifdef _WIN32

#include "platform/secret_store.h"
#include "platform/win/user_secrets.h"

namespace pavlune::platform {

namespace {

// Copies the array's bytes, so the result owns its data.
std::vector<std::byte> bytesOf(const QByteArray &bytes)
{
    const auto *begin = reinterpret_cast<const std::byte *>(bytes.constData());
    return std::vector<std::byte>(begin, begin + bytes.size());
}

// The failure text is dropped here; callers only see whether sealing worked.
std::optional<QByteArray> arrayOf(const win::SealResult &result)
{
    if (!result.ok) {
        return std::nullopt;
    }
    return QByteArray(reinterpret_cast<const char *>(result.bytes.data()),
                      qsizetype(result.bytes.size()));
}

} // namespace

// Seals with the logged-on user's data protection, giving nullopt on failure.
std::optional<QByteArray> SecretStore::seal(const QByteArray &plain)
{
    return arrayOf(win::sealForUser(bytesOf(plain)));
}

// Gives nullopt for an empty, damaged or foreign value.
std::optional<QByteArray> SecretStore::unseal(const QByteArray &sealed)
{
    return arrayOf(win::revealForUser(bytesOf(sealed)));
}

} // namespace pavlune::platform

#endif
