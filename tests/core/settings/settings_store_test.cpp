/*
 * Tests SettingsStore, Settings and JsonTextWriter. A store over a temporary folder, with a manual
 * clock and Posix path rules, loads settings.json. It gives the defaults for a missing, damaged,
 * oversized or non-regular file, and on the first save it keeps such a file beside under
 * keptSuffix. The store writes a fixed layout whose bytes stay the same across a load-and-save
 * round trip, and concurrent saves leave one whole file. Settings tests cover per-field parsing
 * rules, recent entries, panel sizes, copyWith and withRecent. The last test checks the default
 * folder taken from XDG_DATA_HOME.
 */
#include "core/settings/settings_store.h"

#include "core/settings/json_text_writer.h"
#include "platform/manual_timer_source.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace pavlune::core;
using namespace pavlune::platform;
using namespace Qt::StringLiterals;

namespace {

// The instant the manual clocks report, and the openedAt that recent entries get when their own
// time is missing or unreadable.
const QDateTime kNow(QDate(2026, 1, 2), QTime(3, 4, 5, 6));

// Members are built in declaration order, so dir and clock exist before store is constructed from
// dir.path() and clock.
struct StoreFixture
{
    QTemporaryDir dir;
    ManualTimerSource clock{kNow};
    SettingsStore store{dir.path(), clock, PathRules::Posix};

    void write(const QByteArray &bytes) const
    {
        pavlune::testing::writeFile(store.filePath(), bytes);
    }

    QByteArray read() const { return pavlune::testing::fileBytes(store.filePath()); }
};

// Builds Settings straight from JSON text without any file. A document whose root is not an object
// gives an empty object through QJsonDocument::object().
Settings parse(const char *json, const Clock &clock)
{
    return Settings::fromJson(QJsonDocument::fromJson(json).object(), clock, PathRules::Posix);
}

} // namespace

TEST(SettingsStore, MissingFileGivesTheDefaults)
{
    StoreFixture f;
    const Settings s = f.store.load();
    EXPECT_EQ(s, Settings{});
    EXPECT_FALSE(s.autoSave);
    EXPECT_TRUE(s.dailyVersion);
    EXPECT_TRUE(s.formatOnSave);
    EXPECT_EQ(s.defaultDevice, u"phone"_s);
    EXPECT_TRUE(s.darkTheme);
    EXPECT_TRUE(s.recent.isEmpty());
    EXPECT_TRUE(s.panelSizes.isEmpty());
    EXPECT_FALSE(s.welcomeDone);
    // EXPECT_FALSE on these optional fields checks that they hold no value.
    EXPECT_FALSE(s.flutterSdkPath);
    EXPECT_FALSE(s.projectsRoot);
    EXPECT_FALSE(s.skippedVersion);
    EXPECT_EQ(f.store.filePath(), f.dir.filePath(u"settings.json"_s));
}

TEST(SettingsStore, DamagedFilesGiveTheDefaultsForEveryField)
{
    // Every case sets darkTheme to false, which differs from the default, yet each load must equal
    // Settings{}. So one wrongly typed field, broken JSON, a non-object root, empty bytes or
    // undecodable bytes all discard the whole file rather than keep the good fields.
    const QByteArray cases[] = {
        R"({"autoSave": "yes", "darkTheme": false, "welcomeDone": true})",
        R"({"darkTheme": false, "recent": {"path": "/p"}})",
        R"({"darkTheme": false, "panelSizes": [1, 2]})",
        R"({"darkTheme": false, "recent": [{"path": "/p", "name": 5}]})",
        R"({"darkTheme": false, "recent": [{"path": "/p", "openedAt": 17}]})",
        R"({"darkTheme": false, "flutterSdkPath": 3})",
        R"({"darkTheme": false, "defaultDevice": true})",
        R"({"darkTheme": false,)",
        R"([{"darkTheme": false}])",
        "42",
        "",
        "\xff\xfe\x00garbage",
    };
    for (const QByteArray &bytes : cases) {
        // A fresh fixture per case gives each case its own empty folder.
        StoreFixture f;
        f.write(bytes);
        EXPECT_EQ(f.store.load(), Settings{}) << bytes.toStdString();
    }
}

TEST(SettingsStore, AFolderInPlaceOfTheFileGivesTheDefaults)
{
    StoreFixture f;
    // A directory now stands at the file's path: load falls back to the defaults, and save is
    // expected to fail rather than replace it.
    ASSERT_TRUE(QDir().mkpath(f.store.filePath()));
    EXPECT_EQ(f.store.load(), Settings{});
    EXPECT_FALSE(f.store.save(Settings{}.copyWith({.autoSave = true})));
}

/// What was at the settings file's place when it could not be read; each case gives the
/// defaults at once and is kept beside by the first save, which then writes the file.
struct UnreadableCase
{
    // Also becomes the generated test name's suffix through the name generator at the
    // instantiation below.
    const char *name;
    // Creates the unreadable entry at the settings file's path.
    std::function<void(const QString &file)> make;
    /// The bytes the kept file still holds; none for what is not a regular file.
    std::optional<QByteArray> keptBytes;
};

class SettingsStoreUnreadable : public ::testing::TestWithParam<UnreadableCase>
{
};

TEST_P(SettingsStoreUnreadable, GivesTheDefaultsAndIsKeptBesideByTheFirstSave)
{
    StoreFixture f;
    GetParam().make(f.store.filePath());
    // The kept path is the settings path with keptSuffix appended.
    const QString kept = f.store.filePath() + QLatin1StringView(SettingsStore::keptSuffix);
    // An older kept file gives way.
    pavlune::testing::writeFile(kept, "older\n");

    // The older kept file does not change what load returns.
    EXPECT_EQ(f.store.load(), Settings{});
    const Settings chosen = Settings{}.copyWith({.autoSave = true});
    ASSERT_TRUE(f.store.save(chosen));
    EXPECT_EQ(f.store.load(), chosen);
    const QFileInfo keptInfo(kept);
    // isSymLink is checked alongside exists because a kept symbolic link is a valid outcome for
    // the link case.
    EXPECT_TRUE(keptInfo.isSymLink() || keptInfo.exists());
    if (GetParam().keptBytes) {
        EXPECT_EQ(pavlune::testing::fileBytes(kept), *GetParam().keptBytes);
    } else {
        // For the pipe and the link, the kept entry must not have turned into a plain regular
        // file.
        EXPECT_FALSE(keptInfo.isFile() && !keptInfo.isSymLink());
    }

    // Once: a later save, even after a damaged file came back, leaves the kept file alone.
    f.write("{damaged");
    // The damaged file written just before is replaced by this save, but the kept file from the
    // first save stays as it was.
    ASSERT_TRUE(f.store.save(chosen));
    EXPECT_EQ(f.store.load(), chosen);
    // Only cases with known bytes can be compared; the pipe and link cases are checked here
    // through the reload alone.
    if (GetParam().keptBytes) {
        EXPECT_EQ(pavlune::testing::fileBytes(kept), *GetParam().keptBytes);
    }
}

// The JSON is valid, but autoSave is a number. The valid recent entry shows that even readable
// parts are not kept.
const QByteArray recentButDamaged = R"({"recent": [{"path": "/home/ana/loja"}], "autoSave": 1})";
// A settings object padded with blanks past the largest file read.
const QByteArray oversized =
    QByteArray(R"({"autoSave": true})") + QByteArray(SettingsStore::maxFileBytes, ' ');

// The pipe and link cases need mkfifo and /dev/zero, so they exist only on Unix builds.
const UnreadableCase unreadableCases[] = {
    UnreadableCase{"NotJson",
                   [](const QString &file) { pavlune::testing::writeFile(file, "{\"a\": "); },
                   QByteArray("{\"a\": ")},
    UnreadableCase{"WrongType",
                   [](const QString &file) { pavlune::testing::writeFile(file, recentButDamaged); },
                   recentButDamaged},
    UnreadableCase{"LargerThanRead",
                   [](const QString &file) { pavlune::testing::writeFile(file, oversized); },
                   oversized},
#ifdef Q_OS_UNIX
    // Opening a pipe would wait for a writer that never comes.
    UnreadableCase{"NamedPipe",
                   [](const QString &file) {
                       // An ASSERT inside this lambda fails the test and returns from the lambda
                       // only; 0600 gives the owner read and write.
                       ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
                   },
                   std::nullopt},
    // Reading an endless device would grow without bound.
    UnreadableCase{"LinkToAnEndlessDevice",
                   [](const QString &file) { ASSERT_TRUE(QFile::link(u"/dev/zero"_s, file)); },
                   std::nullopt},
#endif
    UnreadableCase{"Empty", [](const QString &file) { pavlune::testing::writeFile(file, ""); },
                   QByteArray()}};

// The name generator uses each case's name, so the names must be unique and valid as test-name
// parts.
INSTANTIATE_TEST_SUITE_P(Files, SettingsStoreUnreadable, ::testing::ValuesIn(unreadableCases),
                         [](const ::testing::TestParamInfo<UnreadableCase> &param) {
                             return std::string(param.param.name);
                         });

TEST(SettingsStore, ReadableOrMissingFilesKeepNothingBeside)
{
    // Covers both a missing file and a readable one; in neither case should anything be kept
    // beside.
    for (const bool present : {false, true}) {
        StoreFixture f;
        if (present) {
            f.write(R"({"darkTheme": false})");
        }
        // darkTheme defaults to true, so it reads true when the file is absent and false from the
        // written file.
        EXPECT_EQ(f.store.load().darkTheme, !present);
        ASSERT_TRUE(f.store.save(Settings{}));
        // QDir::System also lists pipes and similar entries, so a lone settings.json means no kept
        // or temporary entry was left.
        EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{u"settings.json"_s})
            << present;
    }
}

TEST(SettingsStore, RoundTripOfEveryField)
{
    StoreFixture f;
    Settings s;
    // Every field is moved off its default. The name's quote and newline exercise escaping, and
    // openedAt carries milliseconds.
    s.flutterSdkPath = u"C:\\src\\flutter"_s;
    s.projectsRoot = u"/home/ana/projetos"_s;
    s.autoSave = true;
    s.dailyVersion = false;
    s.formatOnSave = false;
    s.defaultDevice = u"tablet"_s;
    s.darkTheme = false;
    s.recent = {
        RecentProject{u"/p/loja"_s, u"Loja \"nova\"\n"_s,
                      QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589))},
        RecentProject{u"/p/caixa"_s, u"caixa"_s, QDateTime(QDate(2024, 12, 31), QTime(23, 0))},
    };
    // 0.1 and 312.5 must survive number formatting and parsing unchanged.
    s.panelSizes = {{u"left"_s, 280.0}, {u"right"_s, 312.5}, {u"code"_s, 0.1}};
    s.welcomeDone = true;
    s.skippedVersion = u"1.4.0"_s;

    ASSERT_TRUE(f.store.save(s));
    EXPECT_EQ(f.store.load(), s);
    // Saving what was loaded gives the same bytes.
    const QByteArray first = f.read();
    // Saving what was loaded gives identical bytes, so both formatting and parsing lose nothing
    // for these values.
    ASSERT_TRUE(f.store.save(f.store.load()));
    EXPECT_EQ(f.read(), first);
    // Only the settings file is left in the folder.
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"settings.json"_s});
}

TEST(SettingsStore, FileLayout)
{
    StoreFixture f;
    Settings s;
    s.recent = {RecentProject{u"/p/loja"_s, u"loja"_s,
                              QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589))}};
    s.panelSizes = {{u"left"_s, 280}};
    ASSERT_TRUE(f.store.save(s));
    // The layout uses two-space indents and a fixed field order. Empty optional fields are written
    // as null, whole numbers get ".0", and openedAt is written in local ISO form with milliseconds
    // and no zone.
    EXPECT_EQ(QString::fromUtf8(f.read()), uR"({
  "flutterSdkPath": null,
  "projectsRoot": null,
  "autoSave": false,
  "dailyVersion": true,
  "formatOnSave": true,
  "defaultDevice": "phone",
  "darkTheme": true,
  "recent": [
    {
      "path": "/p/loja",
      "name": "loja",
      "openedAt": "2025-03-14T09:26:53.589"
    }
  ],
  "panelSizes": {
    "left": 280.0
  },
  "welcomeDone": false,
  "skippedVersion": null
})"_s);

    ASSERT_TRUE(f.store.save(Settings{}));
    // An empty list and an empty map are written as [] and {} on a single line.
    EXPECT_TRUE(f.read().contains("\"recent\": [],\n  \"panelSizes\": {},\n"));
}

TEST(SettingsStore, UnknownFieldsAreIgnoredAndNotWrittenBack)
{
    StoreFixture f;
    // Unknown keys are ignored on load and dropped on save.
    f.write(R"({"darkTheme": false, "futureOption": {"x": [1, 2]}, "zoom": 3})");
    const Settings s = f.store.load();
    EXPECT_EQ(s, Settings{}.copyWith({.darkTheme = false}));
    ASSERT_TRUE(f.store.save(s));
    const QByteArray text = f.read();
    EXPECT_FALSE(text.contains("futureOption"));
    EXPECT_FALSE(text.contains("zoom"));
    EXPECT_EQ(f.store.load(), s);
}

TEST(SettingsStore, SaveCreatesTheFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"a/b/Pavlune"_s);
    // The folder is nested three levels deep and does not exist yet; save must create the whole
    // chain.
    const SettingsStore store(folder, systemClock(), PathRules::Posix);
    ASSERT_TRUE(store.save(Settings{}.copyWith({.welcomeDone = true})));
    EXPECT_TRUE(store.load().welcomeDone);
}

// Two threads each save 40 times through the same store.
TEST(SettingsStore, ConcurrentSavesLeaveOneWholeFile)
{
    StoreFixture f;
    const Settings a = Settings{}.copyWith({.defaultDevice = u"tablet"_s});
    const Settings b = Settings{}.copyWith({.defaultDevice = u"desktop"_s, .darkTheme = false});
    bool allSaved = true;
    const auto saveMany = [&](const Settings &s, bool &ok) {
        for (int i = 0; i < 40; ++i) {
            // save runs first, so every iteration still saves after an earlier failure, while ok
            // stays false once any save has failed.
            ok = f.store.save(s) && ok;
        }
    };
    bool okA = true;
    bool okB = true;
    std::thread first(saveMany, std::cref(a), std::ref(okA));
    std::thread second(saveMany, std::cref(b), std::ref(okB));
    first.join();
    second.join();
    allSaved = okA && okB;
    EXPECT_TRUE(allSaved);
    const Settings loaded = f.store.load();
    // The final file must parse to one of the two complete settings, never a mix or a partial
    // file, and no temporary file may remain.
    EXPECT_TRUE(loaded == a || loaded == b);
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"settings.json"_s});
}

TEST(Settings, DailyVersionDefaultsToTrue)
{
    const ManualTimerSource clock(kNow);
    // A missing dailyVersion and a null one both give true; only an explicit false turns it off.
    EXPECT_TRUE(parse(R"({"autoSave": true})", clock).dailyVersion);
    EXPECT_TRUE(parse(R"({"dailyVersion": null})", clock).dailyVersion);
    EXPECT_FALSE(parse(R"({"dailyVersion": false})", clock).dailyVersion);
}

TEST(Settings, RecentEntries)
{
    const ManualTimerSource clock(kNow);
    // Through Settings::fromJson, entries with no string path, non-object entries and null are
    // each dropped alone, so seven entries leave three.
    const Settings s = parse(R"({"recent": [
        {"name": "sem caminho"},
        {"path": 12, "name": "caminho numérico"},
        "texto",
        {"path": "/p/loja/", "openedAt": "2025-03-14T09:26:53.589"},
        {"path": "/p/caixa", "name": null, "openedAt": "ontem"},
        {"path": "/p/x", "name": "X", "openedAt": null},
        null
    ]})",
                             clock);
    ASSERT_EQ(s.recent.size(), 3);
    // A missing name comes from the path's last segment, with the trailing separator ignored
    // ("/p/loja/" gives "loja"); the path itself is kept as written.
    EXPECT_EQ(s.recent[0], (RecentProject{u"/p/loja/"_s, u"loja"_s,
                                          QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589))}));
    // A null name comes from the path, and an unreadable openedAt becomes the clock's now (kNow).
    EXPECT_EQ(s.recent[1], (RecentProject{u"/p/caixa"_s, u"caixa"_s, kNow}));
    EXPECT_EQ(s.recent[2], (RecentProject{u"/p/x"_s, u"X"_s, kNow}));

    // Under Windows rules the last segment of a Windows path.
    const std::optional<RecentProject> w = RecentProject::fromJson(
        QJsonDocument::fromJson(R"({"path": "C:\\Projetos\\Loja"})").object(), clock,
        PathRules::Windows);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->name, u"Loja"_s);
}

TEST(Settings, PanelSizes)
{
    const ManualTimerSource clock(kNow);
    const Settings s = parse(
        R"({"panelSizes": {"left": 300, "right": "largo", "code": 412.75, "x": null}})", clock);
    // A non-object panelSizes discards the whole file (see the damaged cases), but inside an
    // object each non-number entry is dropped alone.
    EXPECT_EQ(s.panelSizes, (PanelSizes{{u"left"_s, 300.0}, {u"code"_s, 412.75}}));
}

TEST(Settings, CopyWith)
{
    const Settings base = Settings{}.copyWith(
        {.flutterSdkPath = u"/sdk"_s, .projectsRoot = u"/p"_s, .skippedVersion = u"1.0.0"_s});
    EXPECT_EQ(base.flutterSdkPath, u"/sdk"_s);

    // Empty changes give an equal copy.
    const Settings same = base.copyWith({});
    EXPECT_EQ(same, base);

    // clearSdk wins over a new flutterSdkPath given in the same call, and the other fields stay as
    // they were.
    const Settings cleared = base.copyWith({.flutterSdkPath = u"/novo"_s, .clearSdk = true});
    EXPECT_FALSE(cleared.flutterSdkPath);
    EXPECT_EQ(cleared.projectsRoot, u"/p"_s);

    const Settings changed = base.copyWith({.autoSave = true, .defaultDevice = u"custom"_s});
    EXPECT_TRUE(changed.autoSave);
    EXPECT_EQ(changed.defaultDevice, u"custom"_s);
    EXPECT_EQ(changed.flutterSdkPath, u"/sdk"_s);
    EXPECT_EQ(changed.skippedVersion, u"1.0.0"_s);
}

TEST(Settings, WithRecent)
{
    ManualTimerSource clock(kNow);
    Settings s;
    // Twelve distinct paths, one second apart; each new one goes to the front.
    for (int i = 0; i < 12; ++i) {
        s = s.withRecent(u"C:\\p\\%1"_s.arg(i), QString::number(i), clock, PathRules::Windows);
        clock.advance(std::chrono::milliseconds(1000));
    }
    ASSERT_EQ(s.recent.size(), 12);
    EXPECT_EQ(s.recent.first().path, u"C:\\p\\11"_s);
    EXPECT_EQ(s.recent.last().path, u"C:\\p\\0"_s);

    // The same place written with other case and slashes replaces its entry.
    const Settings again = s.withRecent(u"c:/P/5/"_s, u"cinco"_s, clock, PathRules::Windows);
    ASSERT_EQ(again.recent.size(), 12);
    EXPECT_EQ(again.recent.first(), (RecentProject{u"c:/P/5/"_s, u"cinco"_s, clock.now()}));
    // With newest first, path i sits at index 11 - i, so s.recent[6] is the old entry for 5, which
    // must be gone.
    EXPECT_EQ(again.recent.count(RecentProject{u"C:\\p\\5"_s, u"5"_s, s.recent[6].openedAt}), 0);
    EXPECT_EQ(again.recent.last().path, u"C:\\p\\0"_s);

    // A new place with 12 entries present drops the oldest.
    const Settings more = s.withRecent(u"C:\\q"_s, u"q"_s, clock, PathRules::Windows);
    // Twelve is the cap: the thirteenth place pushes out path 0, leaving path 1 last.
    ASSERT_EQ(more.recent.size(), 12);
    EXPECT_EQ(more.recent.first().path, u"C:\\q"_s);
    EXPECT_EQ(more.recent.last().path, u"C:\\p\\1"_s);

    // Under Posix rules letter case makes another place.
    const Settings posix = Settings{}
                               .withRecent(u"/p/Loja"_s, u"a"_s, clock, PathRules::Posix)
                               .withRecent(u"/p/loja"_s, u"b"_s, clock, PathRules::Posix)
                               .withRecent(u"/p//loja/."_s, u"c"_s, clock, PathRules::Posix);
    ASSERT_EQ(posix.recent.size(), 2);
    EXPECT_EQ(posix.recent[0].name, u"c"_s);
    EXPECT_EQ(posix.recent[1].name, u"a"_s);
}

TEST(Settings, IsoDateTimes)
{
    struct Case
    {
        QString text;
        std::optional<QDateTime> expected;
    };
    const QDate day(2025, 3, 14);
    // Fractions beyond milliseconds are cut (.589123 becomes .589). A space separator, a date
    // alone (midnight), the basic form and a time without seconds are all accepted. Z and offsets
    // are turned into local time, so 09:26 at -03:00 is 12:26 UTC. An impossible day, words, empty
    // text or trailing text give nullopt.
    const Case cases[] = {
        {u"2025-03-14T09:26:53.589"_s, QDateTime(day, QTime(9, 26, 53, 589))},
        {u"2025-03-14T09:26:53.589123"_s, QDateTime(day, QTime(9, 26, 53, 589))},
        {u"2025-03-14 09:26:53"_s, QDateTime(day, QTime(9, 26, 53))},
        {u"2025-03-14"_s, QDateTime(day, QTime(0, 0))},
        {u"20250314T092653"_s, QDateTime(day, QTime(9, 26, 53))},
        {u"2025-03-14T09:26"_s, QDateTime(day, QTime(9, 26))},
        {u"2025-03-14T09:26:53Z"_s, QDateTime(day, QTime(9, 26, 53), Qt::UTC).toLocalTime()},
        {u"2025-03-14T09:26:53-03:00"_s, QDateTime(day, QTime(12, 26, 53), Qt::UTC).toLocalTime()},
        {u"2025-02-30T00:00:00"_s, std::nullopt},
        {u"ontem"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"2025-03-14T09:26:53.589 extra"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parseIsoDateTime(c.text), c.expected) << c.text.toStdString();
    }
    // Each part is zero-padded, with milliseconds as three digits: 5 ms is written ".005".
    EXPECT_EQ(formatLocalIsoDateTime(QDateTime(day, QTime(9, 6, 3, 5))),
              u"2025-03-14T09:06:03.005"_s);
}

TEST(JsonTextWriter, NumbersAsDartPrintsThem)
{
    struct Case
    {
        double value;
        const char *text;
    };
    // Whole values gain ".0" and -0 keeps its sign. From 1e21 the text switches to an exponent
    // with a plus sign. 1e-7 uses an exponent while 1.5e-6 is written out in full. Infinity
    // becomes null because JSON has no infinity.
    const Case cases[] = {
        {240, "240.0"},
        {312.5, "312.5"},
        {0.1, "0.1"},
        {-0.0, "-0.0"},
        {0, "0.0"},
        {1e21, "1e+21"},
        {1e-7, "1e-7"},
        {123456789012.0, "123456789012.0"},
        {1.5e-6, "0.0000015"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(JsonTextWriter::number(c.value), QString::fromLatin1(c.text)) << c.text;
    }
    EXPECT_EQ(JsonTextWriter::quoted(u"a\"b\\c\n\x01é"_s), u"\"a\\\"b\\\\c\\n\\u0001é\""_s);
}

TEST(JsonTextWriter, DecodedValuesAsDartShowsThem)
{
    // valueText writes arrays and objects compactly, with no spaces.
    const QJsonDocument doc = QJsonDocument::fromJson(
        R"([7, 7.0, 0.5, "texto", true, null, [1, "a"], {"k": 2}, -12345678901])");
    // Qt's reader keeps no mark of a written fraction: 7.0 decodes as the whole number 7.
    const QStringList expected = {u"7"_s,         u"7"_s,         u"0.5"_s,
                                  u"texto"_s,     u"true"_s,      u"null"_s,
                                  u"[1,\"a\"]"_s, u"{\"k\":2}"_s, u"-12345678901"_s};
    const QJsonArray values = doc.array();
    ASSERT_EQ(values.size(), expected.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        EXPECT_EQ(JsonTextWriter::valueText(values.at(i)), expected.at(i)) << i;
    }
    // Undefined is also written as null.
    EXPECT_EQ(JsonTextWriter::valueText(QJsonValue(QJsonValue::Undefined)), u"null"_s);
}

TEST(SettingsStore, DefaultStoreLivesInTheUsersDataFolder)
{
    QTemporaryDir base;
    // The old value and whether the variable was set are saved separately, so it can be restored
    // exactly or unset again.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", base.path().toUtf8());
    // The variable is restored before filePath is read, so this test relies on the store fixing
    // its path when constructed.
    const SettingsStore store;
    if (wasSet) {
        qputenv("XDG_DATA_HOME", saved);
    } else {
        qunsetenv("XDG_DATA_HOME");
    }
#ifndef Q_OS_WIN
    EXPECT_EQ(store.filePath(), base.filePath(u"Pavlune/settings.json"_s));
#endif
    EXPECT_EQ(store.load(), Settings{});
}
