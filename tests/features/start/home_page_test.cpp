/*
 * Checks the start page's home screen: its static helpers for dates, short paths, search matching,
 * recent-project lists and card badges, the grid's column count and layout, and then the live page
 * built from the StartTest context. Tests change settings or give the scan provider and folder
 * picker their answers before calling showPage, because the page reads them when it is made. The
 * scan counter from the fixture shows when a scan really ran and when a cached result was reused
 * instead.
 */
#include "features/start/home_page.h"

#include "start_fixture.h"
#include "support/qt_print.h"
#include "ui/widgets/search_field.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

namespace pavlune::start {
namespace {

using namespace Qt::StringLiterals;
using pavlune::testing::spinUntil;
using pavlune::testing::writeFile;

// A recent entry with a fixed time; callers vary only the path and name.
core::RecentProject recent(const QString &name, const QString &path)
{
    return {path, name, QDateTime(QDate(2025, 3, 5), QTime(9, 7))};
}

TEST(HomePageFormats, DatesAndShortPaths)
{
    // Day and month first, both zero-padded.
    EXPECT_EQ(HomePage::formatDate(QDateTime(QDate(2025, 3, 5), QTime(9, 7))),
              u"05/03/2025 09:07"_s);
    // A three-digit year is shown without padding.
    EXPECT_EQ(HomePage::formatDate(QDateTime(QDate(987, 12, 31), QTime(23, 59))),
              u"31/12/987 23:59"_s);
    // Forward slashes become backslashes and a trailing separator is dropped; longer paths keep
    // their last two segments after "…\", while C:\dev\apps and a UNC path with two folders under
    // its share stay whole.
    const struct
    {
        QString path;
        QString shown;
    } cases[] = {
        {u"C:\\Users\\ana\\projetos"_s, u"…\\ana\\projetos"_s},
        {u"C:\\dev\\apps"_s, u"C:\\dev\\apps"_s},
        {u"C:\\"_s, u"C:\\"_s},
        {u"C:/Users/ana/projetos/"_s, u"…\\ana\\projetos"_s},
        {u"\\\\servidor\\equipe\\apps\\loja"_s, u"\\\\servidor\\equipe\\apps\\loja"_s},
        {u"\\\\servidor\\equipe\\apps\\loja\\v2"_s, u"…\\loja\\v2"_s},
        {u"/home/ana/dev/apps"_s, u"…\\dev\\apps"_s},
        {u"relativo\\a\\b\\c"_s, u"…\\b\\c"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HomePage::shortPath(c.path), c.shown) << c.path.toStdString();
    }
}

TEST(HomePageSearch, QueryIsLowerCasedNotTrimmed)
{
    // The query is lower-cased but not trimmed and is matched in either the name or the path; "
    // app" misses "my_app" and hits "my app", and an empty query matches everything.
    const struct
    {
        QString query;
        QString name;
        QString path;
        bool matches;
    } cases[] = {
        {u""_s, u"x"_s, u"/y"_s, true},
        {u"APP"_s, u"my_app"_s, u"/home/ana/loja"_s, true},
        {u" app"_s, u"my_app"_s, u"/home/ana/loja"_s, false},
        {u" app"_s, u"my app"_s, u"/home/ana/loja"_s, true},
        {u"LOJA"_s, u"my_app"_s, u"/home/ana/Loja"_s, true},
        {u"zzz"_s, u"my_app"_s, u"/home/ana/loja"_s, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HomePage::matches(c.query, c.name, c.path), c.matches)
            << c.query.toStdString() << " / " << c.name.toStdString();
    }
}

TEST(HomePageRecents, FirstSixMatchesAndRemovalOfEveryEntryOfAPath)
{
    QList<core::RecentProject> twelve;
    for (int i = 1; i <= 12; ++i) {
        twelve.append(recent(u"app%1"_s.arg(i, 2, 10, QChar(u'0')), u"/p/%1"_s.arg(i)));
    }
    // Without a query only the first six are kept, in list order.
    const QList<core::RecentProject> shown = HomePage::recentsShown(twelve, {});
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown.first().name, u"app01"_s);
    EXPECT_EQ(shown.last().name, u"app06"_s);
    twelve[7].name = u"loja_centro"_s;
    twelve[9].name = u"loja_norte"_s;
    // The filter runs over all twelve, so entries past the sixth (indices 7 and 9, paths /p/8 and
    // /p/10) can still match.
    const QList<core::RecentProject> lojas = HomePage::recentsShown(twelve, u"LOJA"_s);
    ASSERT_EQ(lojas.size(), 2);
    EXPECT_EQ(lojas[0].path, u"/p/8"_s);
    EXPECT_EQ(lojas[1].path, u"/p/10"_s);

    const QList<core::RecentProject> twice = {recent(u"a"_s, u"/p/a"_s), recent(u"b"_s, u"/p/b"_s),
                                              recent(u"a2"_s, u"/p/a"_s)};
    // Every entry with the path goes, not only the first.
    const QList<core::RecentProject> kept = HomePage::withoutPath(twice, u"/p/a"_s);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().path, u"/p/b"_s);
}

TEST(HomePageCards, BadgeAndPlatformIcons)
{
    // An empty name gives "?"; otherwise the first letter, lower-cased.
    EXPECT_EQ(ProjectCard::badgeText(u""_s), u"?"_s);
    EXPECT_EQ(ProjectCard::badgeText(u"Loja"_s), u"l"_s);
    EXPECT_EQ(ProjectCard::platformIcon(u"android"_s), u"android"_s);
    EXPECT_EQ(ProjectCard::platformIcon(u"ios"_s), u"phone_iphone"_s);
    // A platform without its own icon falls back to "devices".
    EXPECT_EQ(ProjectCard::platformIcon(u"fuchsia"_s), u"devices"_s);
}

class HomePageTest : public testing::StartTest
{
protected:
    /// Types the query as the user does.
    static void setSearch(HomePage *page, const QString &query)
    {
        // Selecting all and pressing Backspace clears the field, then each typed key fires the
        // same change the page reacts to.
        page->searchField()->selectAll();
        QTest::keyClick(page->searchField(), Qt::Key_Backspace);
        QTest::keyClicks(page->searchField(), query);
    }

    /// A Flutter project folder under `root`.
    QString makeProject(const QString &root, const QString &name)
    {
        const QString folder = root + u'/' + name;
        // The pubspec names the flutter SDK dependency, which is what makes the folder count as a
        // Flutter project when it is opened.
        writeFile(folder + u"/pubspec.yaml"_s,
                  "name: " + name.toUtf8() + "\ndependencies:\n  flutter:\n    sdk: flutter\n");
        writeFile(folder + u"/lib/main.dart"_s, "void main() {}\n");
        return folder;
    }

    // Made after the test's settings and providers are in place, since the page reads them when
    // built.
    std::unique_ptr<HomePage> showPage(int width = 1200)
    {
        auto page = std::make_unique<HomePage>(context());
        page->resize(width, 900);
        page->show();
        return page;
    }
};

TEST_F(HomePageTest, GridColumnsFollowTheWidth)
{
    const struct
    {
        int width;
        int columns;
    } cases[] = {{0, 1}, {259, 1}, {260, 1}, {520, 2}, {1036, 3}, {5000, 5}};
    for (const auto &c : cases) {
        EXPECT_EQ(ProjectGrid::columnsFor(c.width), c.columns) << c.width;
    }
    QList<ProjectCard *> cards;
    for (int i = 0; i < 5; ++i) {
        cards.append(new ProjectCard(u"p%1"_s.arg(i), u"/p"_s, u"s"_s, {}, {}));
    }
    ProjectGrid grid(cards);
    // At 520 wide the five cards fall into two columns, hence three rows.
    grid.resize(520, grid.heightForWidth(520));
    grid.show();
    const QRect first = cards[0]->geometry();
    const QRect second = cards[1]->geometry();
    const QRect third = cards[2]->geometry();
    EXPECT_EQ(first.width(), 254);
    // The horizontal space between neighbours is exactly ProjectGrid::gap.
    EXPECT_EQ(second.left() - first.right() - 1, ProjectGrid::gap);
    // The third card wraps to the start of the second row.
    EXPECT_EQ(third.left(), 0);
    EXPECT_EQ(third.top(), first.bottom() + 1 + ProjectGrid::gap);
    // Three card heights plus the two gaps between the rows.
    EXPECT_EQ(grid.heightForWidth(520), 3 * first.height() + 2 * ProjectGrid::gap);
}

TEST_F(HomePageTest, WithoutProjectsFolderNothingIsScanned)
{
    auto page = showPage();
    EXPECT_EQ(page->rootButton()->text(), u"Escolher pasta…"_s);
    EXPECT_EQ(page->projectsMessage(), u"Escolha a pasta onde ficam seus projetos Flutter."_s);
    EXPECT_EQ(page->recentGrid(), nullptr);
    // With no projects folder set the provider is never asked to scan.
    EXPECT_EQ(scans, 0);
}

TEST_F(HomePageTest, RecentsShowSixAndTheirCloseIconRemovesEveryEntryOfThePath)
{
    changeSettings([](core::Settings &s) {
        for (int i = 1; i <= 12; ++i) {
            s.recent.append(recent(u"app%1"_s.arg(i), u"/p/%1"_s.arg(i)));
        }
        // A second entry for /p/1, so the settings hold 13 entries, two of them sharing one path.
        s.recent.append(recent(u"de novo"_s, u"/p/1"_s));
    });
    auto page = showPage();
    ASSERT_NE(page->recentGrid(), nullptr);
    ASSERT_EQ(page->recentGrid()->cards().size(), 6);
    ProjectCard *card = page->recentGrid()->cards().first();
    ASSERT_NE(card->removeButton(), nullptr);
    // The close icon stays hidden until the pointer enters the card.
    EXPECT_FALSE(card->removeButton()->isVisible());
    // Sent directly, since no real pointer moves in the test.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(card, &enter);
    EXPECT_TRUE(card->removeButton()->isVisible());
    card->removeButton()->click();
    for (const core::RecentProject &entry : settings.state().recent) {
        EXPECT_NE(entry.path, u"/p/1"_s);
    }
    // Both /p/1 entries are gone: 13 becomes 11.
    EXPECT_EQ(settings.state().recent.size(), 11);

    // A search that matches no recent project hides the section.
    setSearch(page.get(), u"nada disso"_s);
    // The section is removed, not just emptied.
    EXPECT_EQ(page->recentGrid(), nullptr);
}

TEST_F(HomePageTest, ScanStatesFollowTheProviderAndFailuresShowTheirText)
{
    bool fail = false;
    const QString root = temp.filePath(u"projetos"_s);
    makeProject(root, u"my_app"_s);
    makeProject(root, u"loja"_s);
    // A scan that takes a while, off the event loop's turn that started it.
    scan = [&fail](QString folder) -> QCoro::Task<QList<core::ProjectInfo>> {
        QTimer delay;
        delay.setSingleShot(true);
        delay.start(100);
        co_await delay;
        if (fail) {
            // The exception's text is what the page shows as its message.
            throw std::runtime_error("Pasta inacessível: permissão negada");
        }
        co_return core::scanProjectsSync(folder);
    };
    changeSettings([&root](core::Settings &s) { s.projectsRoot = root; });
    auto page = showPage();
    // Right after showing, the scan is still pending.
    EXPECT_EQ(page->projectsMessage(), u"Procurando projetos Flutter…"_s);
    ASSERT_NE(page->findChild<QProgressBar *>(u"scanSpinner"_s), nullptr);
    ASSERT_TRUE(spinUntil([&] { return page->projectsGrid() != nullptr; }))
        << page->projectsMessage().toStdString() << " scans " << scans << " status "
        << int(projects->status());
    EXPECT_EQ(page->projectsGrid()->cards().size(), 2);
    // Showing the page started exactly one scan.
    EXPECT_EQ(scans, 1);

    setSearch(page.get(), u"MY_APP"_s);
    ASSERT_NE(page->projectsGrid(), nullptr);
    ASSERT_EQ(page->projectsGrid()->cards().size(), 1);
    EXPECT_EQ(page->projectsGrid()->cards().first()->name(), u"my_app"_s);
    // The leading space is kept, so neither name nor path matches and the empty-result message
    // shows.
    setSearch(page.get(), u" app"_s);
    EXPECT_EQ(page->projectsMessage(), u"Nenhum projeto Flutter encontrado nesta pasta."_s);
    setSearch(page.get(), u""_s);

    // "Escanear de novo" runs the scan again; its failure shows the error's text.
    fail = true;
    // The rescan fails; the count shows it really ran.
    page->rescanButton()->click();
    ASSERT_TRUE(
        spinUntil([&] { return page->projectsMessage() != u"Procurando projetos Flutter…"_s; }));
    EXPECT_EQ(page->projectsMessage(), u"Pasta inacessível: permissão negada"_s);
    EXPECT_EQ(scans, 2);

    // A page made again later shows the cached result without scanning.
    fail = false;
    // A third, successful scan refreshes the cached result.
    page->rescanButton()->click();
    ASSERT_TRUE(spinUntil([&] { return page->projectsGrid() != nullptr; }))
        << page->projectsMessage().toStdString();
    page.reset();
    // The new page takes the cached projects at once; scans stays at 3.
    auto again = showPage();
    ASSERT_NE(again->projectsGrid(), nullptr);
    EXPECT_EQ(scans, 3);
}

TEST_F(HomePageTest, OpeningRefusesAFolderWithoutAFlutterProject)
{
    const QString plain = temp.filePath(u"nada"_s);
    // A pubspec without the flutter SDK dependency is not a Flutter project.
    writeFile(plain + u"/pubspec.yaml"_s, "name: nada\n");
    // The fake picker's answer for the next pick.
    picker.answers = {plain};
    auto page = showPage();
    page->openButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !snackText(page.get()).isEmpty(); }));
    EXPECT_EQ(
        snackText(page.get()),
        u"Esta pasta não contém um projeto Flutter (pubspec.yaml com flutter: sdk: flutter)."_s);
    EXPECT_EQ(picker.titles, QStringList{u"Abrir pasta…"_s});
    // The refused folder leaves the editor with no project open.
    EXPECT_FALSE(editor.state().root.has_value());

    const QString project = makeProject(temp.filePath(u"projetos"_s), u"loja"_s);
    picker.answers = {project};
    page->openButton()->click();
    // Opening is asynchronous; wait until the root is set and loading has ended.
    ASSERT_TRUE(
        spinUntil([&] { return editor.state().root.has_value() && !editor.state().loading; }));
    EXPECT_EQ(QFileInfo(*editor.state().root).fileName(), u"loja"_s);
}

TEST_F(HomePageTest, AMalformedPubspecThatNamesTheFlutterSdkIsReportedWithItsPlace)
{
    // An unclosed list: the file cannot be read as YAML, though it is meant as a Flutter app.
    const QString broken = temp.filePath(u"quebrado"_s);
    // The unclosed list makes the YAML unreadable while the flutter SDK line is still there.
    writeFile(broken + u"/pubspec.yaml"_s,
              "name: quebrado\ndependencies:\n  flutter:\n    sdk: flutter\n  intl: [\n");
    picker.answers = {broken};
    auto page = showPage();
    page->openButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !snackText(page.get()).isEmpty(); }));
    const QString text = snackText(page.get());
    // The message names the file in native separators, followed by the parser's text.
    EXPECT_TRUE(text.startsWith(u"Não foi possível ler o pubspec.yaml em "_s +
                                QDir::toNativeSeparators(broken + u"/pubspec.yaml"_s) + u": "_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"YAML inválido na linha "_s)) << text.toStdString();
    // Nothing is opened.
    EXPECT_FALSE(editor.state().root.has_value());
}

TEST_F(HomePageTest, PickingTheProjectsFolderStoresItAndScansIt)
{
    // A deep path, so the button shows a shortened form.
    const QString root = temp.filePath(u"meus/projetos/flutter/apps"_s);
    makeProject(root, u"loja"_s);
    picker.answers = {root};
    auto page = showPage();
    page->rootButton()->click();
    ASSERT_TRUE(spinUntil([&] { return page->projectsGrid() != nullptr; }))
        << page->projectsMessage().toStdString();
    // Settings keep the path exactly as picked, not shortened.
    EXPECT_EQ(settings.state().projectsRoot, root);
    EXPECT_EQ(picker.titles, QStringList{u"Pasta de projetos"_s});
    // The button shows the last two segments with backslashes.
    EXPECT_EQ(page->rootButton()->text(), u"…\\flutter\\apps"_s);
}

} // namespace
} // namespace pavlune::start
