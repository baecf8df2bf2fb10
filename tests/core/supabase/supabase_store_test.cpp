#include "core/supabase/supabase_store.h"

#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>

namespace supabase_store_test {
#endif

using namespace Qt::StringLiterals;
using namespace pavlune::core;

namespace {

const QString kRef = u"abcdefghijklmnopqrst"_s;
const QString kOther = u"zyxwvutsrqponmlkjihg"_s;
const QString kToken = u"sbp_0123456789abcdef0123456789abcdef01234567"_s;

class SupabaseStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }

    void writeTokensFile(const QByteArray &bytes) const
    {
        pavlune::testing::writeFile(folder.supabaseTokensFile(), bytes);
    }

    QByteArray tokensFile() const
    {
        return pavlune::testing::fileBytes(folder.supabaseTokensFile());
    }

    QTemporaryDir temp;
    DataFolder folder{temp.filePath(u"Pavlune"_s)};
    SupabaseStore store{folder};
};

TEST_F(SupabaseStoreTest, StoresAndForgetsTokens)
{
    EXPECT_TRUE(store.tokens().isEmpty());
    ASSERT_TRUE(store.storeToken(kRef, kToken));
    ASSERT_TRUE(store.storeToken(kOther, u"sbp_other"_s));
    EXPECT_EQ(store.token(kRef), kToken);
    EXPECT_EQ(store.tokens().size(), 2);

    // Compact JSON, one member per project.
    const QByteArray bytes = tokensFile();
    EXPECT_FALSE(bytes.contains('\n'));
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(object.keys(), (QStringList{kRef, kOther}));
#ifdef _WIN32
    EXPECT_FALSE(bytes.contains(kToken.toUtf8())) << "the token is stored in the clear";
#else
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(folder.supabaseTokensFile()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, mode_t(0600));
#endif

    ASSERT_TRUE(store.forgetToken(kRef));
    EXPECT_EQ(store.token(kRef), std::nullopt);
    EXPECT_EQ(store.token(kOther), u"sbp_other"_s);
}

TEST_F(SupabaseStoreTest, ClearValuesOfAnEarlierFileAreRead)
{
    writeTokensFile(R"({"abcdefghijklmnopqrst":"sbp_clear","zyxwvutsrqponmlkjihg":"dpapi:@@"})");
    EXPECT_EQ(store.token(kRef), u"sbp_clear"_s);
    // A value that cannot be opened here is left out, and kept as it was on the next write.
    EXPECT_EQ(store.token(kOther), std::nullopt);
    const QMap<QString, QString> expected = {{kRef, u"sbp_clear"_s}};
    EXPECT_EQ(store.tokens(), expected);
    ASSERT_TRUE(store.storeToken(u"newprojectnewproject"_s, u"sbp_new"_s));
    EXPECT_EQ(QJsonDocument::fromJson(tokensFile()).object().value(kOther).toString(),
              u"dpapi:@@"_s);
    EXPECT_EQ(store.token(kRef), u"sbp_clear"_s);
}

TEST_F(SupabaseStoreTest, FilesThatHoldNoTokens)
{
    for (const QByteArray &bytes : {QByteArray("not json"), QByteArray("[\"a\"]"),
                                    QByteArray(R"({"a":"x","b":1})"), QByteArray("")}) {
        writeTokensFile(bytes);
        EXPECT_TRUE(store.tokens().isEmpty()) << bytes.constData();
    }
}

TEST_F(SupabaseStoreTest, InvalidReferencesAreNeverStored)
{
    for (const QString &ref : {u"../x"_s, u""_s, u"a/b"_s, u"ABC"_s}) {
        EXPECT_FALSE(store.storeToken(ref, kToken)) << ref.toStdString();
        EXPECT_FALSE(store.writeSchema(ref, u"[]"_s)) << ref.toStdString();
        EXPECT_EQ(store.readSchema(ref), std::nullopt);
    }
    EXPECT_FALSE(QFile::exists(folder.supabaseTokensFile()));
}

TEST_F(SupabaseStoreTest, SchemaCache)
{
    EXPECT_EQ(store.readSchema(kRef), std::nullopt);
    EXPECT_EQ(store.schemaTime(kRef), std::nullopt);
    const QString body = u"[{\"table_name\":\"ações\"}]"_s;
    ASSERT_TRUE(store.writeSchema(kRef, body));
    EXPECT_EQ(store.readSchema(kRef), body);
    EXPECT_TRUE(QFile::exists(folder.supabaseRoot() + u"/schema_"_s + kRef + u".json"_s));
    const std::optional<QDateTime> time = store.schemaTime(kRef);
    ASSERT_TRUE(time.has_value());
    EXPECT_EQ(*time, QFileInfo(folder.supabaseSchemaFile(kRef)).lastModified());
    ASSERT_TRUE(store.writeSchema(kRef, u"[]"_s));
    EXPECT_EQ(store.readSchema(kRef), u"[]"_s);
}

} // namespace

} // namespace supabase_store_test
