#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pavlune::platform {

// Keeps small secrets (access tokens) of this machine's user out of the clear.
//
//   Windows  each value is sealed with the user's data protection (DPAPI) and stored as
//            "dpapi:" followed by the sealed bytes in Base64; only the same user on the same
//            machine can open it. The file itself is written normally.
//   Posix    there is no per-user sealing without extra packages; the value is stored as it
//            is and the file that holds it is made readable and writable by its owner only
//            (0600), inside a folder only its owner can enter (0700).
//
// A stored value without the "dpapi:" mark was written in the clear and reads as itself.
class SecretStore
{
public:
    // The text to store for `secret`; nothing when the platform's sealing fails (the secret
    // must then not be stored at all).
    static std::optional<QString> protect(const QString &secret);

    // The secret behind a stored text; nothing when the text is sealed and cannot be opened
    // here (another user or machine, damaged data, a sealed value on Posix).
    static std::optional<QString> reveal(const QString &stored);

    // Whether `stored` is a sealed value rather than one written in the clear.
    static bool isSealed(const QString &stored);

    // Writes `bytes` as the whole file at `path` (through a temporary file and a rename),
    // creating its folder when missing, with access for the owner only where the platform
    // supports it. False, with `error` set, when it cannot be written.
    static bool writePrivateFile(const QString &path, const QByteArray &bytes,
                                 QString *error = nullptr);

private:
    static std::optional<QByteArray> seal(const QByteArray &plain);
    static std::optional<QByteArray> unseal(const QByteArray &sealed);
};

} // namespace pavlune::platform
