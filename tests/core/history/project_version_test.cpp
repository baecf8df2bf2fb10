#include "core/history/project_version.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

const QDateTime kNow(QDate(2025, 3, 14), QTime(10, 0));

// One record as `git log --format=<ProjectVersion::logFormat()> --shortstat` writes it.
QString record(const QString &hash, const QString &date, const QString &subject,
               const QString &bodyAndStats)
{
    return QChar(0x1E) + hash + QChar(0x1F) + date + QChar(0x1F) + subject + QChar(0x1F) +
           bodyAndStats;
}

} // namespace

TEST(ProjectVersion, ParsesRecordsOfGitLog)
{
    const QString a = u"a1b2c3d4e5f60718293a4b5c6d7e8f9012345678"_s;
    const QString b = u"ffffffffffffffffffffffffffffffffffffffff"_s;
    const QString output =
        record(a, u"2025-03-14T09:26:53-03:00"_s, u"Salvamento automático 14/03/2025"_s,
               u"Pavlune-Auto: yes\n\n\n 3 files changed, 10 insertions(+)\n"_s) +
        record(u"\n"_s + b, u"2025-03-13T08:00:00+00:00"_s, u"Tela | \"login\""_s,
               u"\n 1 file changed, 1 deletion(-)\n"_s);
    const QList<ProjectVersion> versions = ProjectVersion::parseLog(output, kNow);
    ASSERT_EQ(versions.size(), 2);

    EXPECT_EQ(versions[0].hash, a);
    EXPECT_EQ(versions[0].shortHash(), u"a1b2c3d"_s);
    EXPECT_EQ(versions[0].date, QDateTime(QDate(2025, 3, 14), QTime(12, 26, 53), Qt::UTC));
    EXPECT_EQ(versions[0].date.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(versions[0].subject, u"Salvamento automático 14/03/2025"_s);
    EXPECT_TRUE(versions[0].isAuto);
    EXPECT_EQ(versions[0].filesChanged, 3);

    EXPECT_EQ(versions[1].hash, b); // the line feed left by --shortstat is trimmed off
    EXPECT_EQ(versions[1].subject, u"Tela | \"login\""_s);
    EXPECT_FALSE(versions[1].isAuto);
    EXPECT_EQ(versions[1].filesChanged, 1);
}

TEST(ProjectVersion, OddRecords)
{
    const struct
    {
        const char *name;
        QString output;
        int count;
        QDateTime date;
        bool isAuto;
        int filesChanged;
    } rows[] = {
        {"empty output", u""_s, 0, {}, false, 0},
        {"text before the first record only", u"lixo"_s, 0, {}, false, 0},
        {"three fields",
         QChar(0x1E) + u"h"_s + QChar(0x1F) + u"d"_s + QChar(0x1F) + u"s"_s,
         0,
         {},
         false,
         0},
        {"unreadable date", record(u"h"_s, u"ontem"_s, u"s"_s, u""_s), 1, kNow, false, 0},
        {"no statistics", record(u"h"_s, u"2025-03-14T10:00:00Z"_s, u"s"_s, u""_s), 1,
         QDateTime(QDate(2025, 3, 14), QTime(10, 0), Qt::UTC), false, 0},
        {"marker inside the text",
         record(u"h"_s, u"x"_s, u"s"_s, u"nota: Pavlune-Auto: yes\n 12 files changed"_s), 1, kNow,
         true, 12},
        {"body with a field separator",
         record(u"h"_s, u"x"_s, u"s"_s,
                u"a"_s + QChar(0x1F) + u"Pavlune-Auto: yes\n 2 files changed"_s),
         1, kNow, true, 2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<ProjectVersion> versions = ProjectVersion::parseLog(row.output, kNow);
        ASSERT_EQ(versions.size(), row.count);
        if (row.count == 1) {
            EXPECT_EQ(versions[0].date, row.date);
            EXPECT_EQ(versions[0].isAuto, row.isAuto);
            EXPECT_EQ(versions[0].filesChanged, row.filesChanged);
        }
    }
}
