/*
 * Checks SecretStore. protect and reveal give back a token-like value, the empty string and
 * non-ASCII text; on Windows the stored form is sealed and does not contain the secret. Unsealed
 * text is revealed as it is, while sealed text that cannot be opened gives nullopt.
 * writePrivateFile must leave an owner-only file and folder on POSIX, with no temporary file
 * beside it, and fail with a message when a file stands where its folder should be.
 */
#include "platform/secret_store.h"

#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;
using pavlune::platform::SecretStore;

namespace {

#ifndef _WIN32
// Stats the path, failing the test if stat fails, and keeps only the permission bits. A regular
// file's 0100600 thus compares as 0600.
mode_t modeOf(const QString &path)
{
    // Zero-initialised, so a failed stat yields mode 0 rather than leftover bytes.
    struct stat info
    {
    };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}
#endif

TEST(SecretStore, ProtectedValuesComeBack)
{
    // The empty secret must still give a stored value and reveal back as the empty string.
    for (const QString &secret : {u"sbp_0123456789abcdef"_s, u""_s, u"ação ✓"_s}) {
        const std::optional<QString> stored = SecretStore::protect(secret);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(SecretStore::reveal(*stored), secret);
#ifdef _WIN32
        EXPECT_TRUE(SecretStore::isSealed(*stored));
        EXPECT_FALSE(stored->contains(secret)) << "sealed text shows the secret";
#endif
    }
}

TEST(SecretStore, ClearAndDamagedValues)
{
    // Written in the clear by an earlier version: read as it is.
    EXPECT_FALSE(SecretStore::isSealed(u"sbp_abc"_s));
    EXPECT_EQ(SecretStore::reveal(u"sbp_abc"_s), u"sbp_abc"_s);
    // Sealed, but not openable: damaged Base64, or bytes that are no sealed blob.
    EXPECT_TRUE(SecretStore::isSealed(u"dpapi:@@@"_s));
    EXPECT_EQ(SecretStore::reveal(u"dpapi:@@@"_s), std::nullopt);
    // Well-formed Base64 whose bytes do not open as a sealed value still gives nullopt.
    EXPECT_EQ(SecretStore::reveal(u"dpapi:c2JwX2FiYw=="_s), std::nullopt);
}

TEST(SecretStore, PrivateFileIsTheOwnersOnly)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString folder = temp.filePath(u"dados/supabase"_s);
    const QString path = folder + u"/tokens.json"_s;

    QString error;
    // The folder dados/supabase does not exist yet; the write creates it, and its mode is checked
    // below.
    ASSERT_TRUE(SecretStore::writePrivateFile(path, "{\"a\":\"1\"}", &error))
        << error.toStdString();
    EXPECT_EQ(pavlune::testing::fileBytes(path), QByteArray("{\"a\":\"1\"}"));
#ifndef _WIN32
    // 0600 is read and write for the owner only; the folder's 0700 adds search for the owner only.
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(modeOf(folder), mode_t(0700));

    // A file that others could read is replaced by one they cannot.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Confirms that the file really became readable by group and others (0644) before it is
    // rewritten.
    ASSERT_EQ(modeOf(path), mode_t(0644));
    ASSERT_TRUE(SecretStore::writePrivateFile(path, "{}", &error)) << error.toStdString();
    // The rewrite leaves 0600, not the 0644 the file had before.
    EXPECT_EQ(modeOf(path), mode_t(0600));
#else
    ASSERT_TRUE(SecretStore::writePrivateFile(path, "{}", &error)) << error.toStdString();
#endif
    EXPECT_EQ(pavlune::testing::fileBytes(path), QByteArray("{}"));
    // Nothing of the temporary file is left beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{u"tokens.json"_s});
}

TEST(SecretStore, UnwritablePlaceFails)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // A file stands where the folder should be.
    const QString blocker = temp.filePath(u"arquivo"_s);
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString error;
    // The parent path is a regular file, so no folder can be made there, and an error message must
    // be set.
    EXPECT_FALSE(SecretStore::writePrivateFile(blocker + u"/tokens.json"_s, "{}", &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
