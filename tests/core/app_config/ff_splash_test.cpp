/*
 * Checks FfSplash, which reads and rewrites the loading screen of a FlutterFlow export: the image
 * and colour after the loading check in the navigation file, and the millisecond delay in
 * main.dart that ends the splash. Reading needs both texts plus a loading check and otherwise
 * returns nullopt; each field is then optional on its own. Each setter works on one text and
 * returns it unchanged when there is nothing to replace. The tests read every rewrite back, and a
 * corpus test repeats this on real exports.
 */
#include "core/app_config/ff_splash.h"

#include "core/app_config/app_config_test_support.h"
#include "support/corpus.h"

#include <QFileInfo>

#include <iostream>

using namespace pavlune::core;
using namespace pavlune::core::app_config_tests;
using pavlune::testing::fileText;
using namespace Qt::StringLiterals;

namespace {

// A red container before the check and a blue one after the branch are decoys. Reading must take
// the first colour and image after appStateNotifier.loading, not the first or last ones in the
// file.
const QString kNav =
    u"final early = Container(color: Colors.red, child: Image.asset('assets/early.png'));\n"
    u"          final child = appStateNotifier.loading\n"
    u"              ? Container(\n"
    u"                  color: Colors.transparent,\n"
    u"                  child: Image.asset(\n"
    u"                    'assets/images/splash.png',\n"
    u"                    fit: BoxFit.cover,\n"
    u"                  ),\n"
    u"                )\n"
    u"              : page;\n"
    u"final late = Container(color: Colors.blue, child: Image.asset('assets/late.png'));\n"_s;

// The delay counts only as a Duration in milliseconds whose callback calls stopShowingSplashImage.
const QString kMain = u"    Future.delayed(Duration(milliseconds: 1000),\n"
                      u"        () => _appStateNotifier.stopShowingSplashImage());\n"_s;

TEST(FfSplash, ReadsTheValuesAfterTheLoadingCheck)
{
    const std::optional<FfSplash> splash = FfSplash::read(kMain, kNav);
    ASSERT_TRUE(splash.has_value());
    EXPECT_EQ(splash->image, u"assets/images/splash.png"_s);
    EXPECT_EQ(splash->color, u"Colors.transparent"_s);
    EXPECT_EQ(splash->durationMs, 1000);

    // If either text is missing, or the nav text has no loading check, read returns nothing rather
    // than a splash with empty fields.
    EXPECT_EQ(FfSplash::read(std::nullopt, kNav), std::nullopt);
    EXPECT_EQ(FfSplash::read(kMain, std::nullopt), std::nullopt);
    EXPECT_EQ(FfSplash::read(kMain, u"Container(color: Colors.red,)"_s), std::nullopt);
    // loadingAt gives the offset where the check starts. Here that is the first appStateNotifier
    // in kNav, because the decoy line before it lacks that name. Without a check it returns -1.
    EXPECT_EQ(FfSplash::loadingAt(kNav), kNav.indexOf(u"appStateNotifier"_s));
    EXPECT_EQ(FfSplash::loadingAt(u"none"_s), -1);
}

// Trailing commas, const and multi-line calls still parse. Seconds, a conditional value or another
// callback give no duration, and setDuration then returns the text unchanged.
TEST(FfSplash, DelayForms)
{
    const struct
    {
        const char *label;
        QString main;
        std::optional<qint64> ms;
        QString afterSet;
    } cases[] = {
        {"trailing comma",
         u"Future.delayed(Duration(milliseconds: 1000,), () => _appStateNotifier.stopShowingSplashImage())"_s,
         1000,
         u"Future.delayed(Duration(milliseconds: 250,), () => _appStateNotifier.stopShowingSplashImage())"_s},
        {"const",
         u"Future.delayed(\n  const Duration(milliseconds: 1500),\n  () => _appStateNotifier.stopShowingSplashImage(),\n)"_s,
         1500,
         u"Future.delayed(\n  const Duration(milliseconds: 250),\n  () => _appStateNotifier.stopShowingSplashImage(),\n)"_s},
        {"seconds",
         u"Future.delayed(Duration(seconds: 1), () => _appStateNotifier.stopShowingSplashImage())"_s,
         std::nullopt,
         u"Future.delayed(Duration(seconds: 1), () => _appStateNotifier.stopShowingSplashImage())"_s},
        {"condition",
         u"Future.delayed(Duration(milliseconds: isWeb ? 0 : 1000), () => _appStateNotifier.stopShowingSplashImage())"_s,
         std::nullopt,
         u"Future.delayed(Duration(milliseconds: isWeb ? 0 : 1000), () => _appStateNotifier.stopShowingSplashImage())"_s},
        {"other callback", u"Future.delayed(Duration(milliseconds: 10), () => other())"_s,
         std::nullopt, u"Future.delayed(Duration(milliseconds: 10), () => other())"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Dereferencing is fine because kNav always holds the check; only the duration field
        // varies by row.
        EXPECT_EQ(FfSplash::read(c.main, kNav)->durationMs, c.ms);
        EXPECT_EQ(FfSplash::setDuration(c.main, 250), c.afterSet);
    }
}

TEST(FfSplash, SettersChangeOnlyTheFirstValueAfterTheLoadingCheck)
{
    // The colour is written raw after color:, so a Color(...) expression goes in exactly as given.
    const QString coloured = FfSplash::setColor(kNav, u"Color(0xFF112233)"_s);
    EXPECT_EQ(coloured, withFragments(kNav, {{u"color: Colors.transparent,"_s,
                                              u"color: Color(0xFF112233),"_s}}));
    // setImage runs on the already recoloured text, so the two setters compose, and read then
    // returns both new values.
    const QString imaged = FfSplash::setImage(coloured, u"assets/images/new.png"_s);
    EXPECT_EQ(imaged, withFragments(coloured, {{u"'assets/images/splash.png'"_s,
                                                u"'assets/images/new.png'"_s}}));
    const std::optional<FfSplash> back = FfSplash::read(kMain, imaged);
    EXPECT_EQ(back->color, u"Color(0xFF112233)"_s);
    EXPECT_EQ(back->image, u"assets/images/new.png"_s);

    // Without the check, or without a value after it, nothing changes.
    const QString noMarker = u"Container(color: Colors.red, child: Image.asset('a.png'))"_s;
    EXPECT_EQ(FfSplash::setColor(noMarker, u"Colors.blue"_s), noMarker);
    EXPECT_EQ(FfSplash::setImage(noMarker, u"b.png"_s), noMarker);
    // Here the check exists but no colour or image follows it. read still returns a splash, with
    // both fields empty, and setImage changes nothing.
    const QString noImage = u"x = appStateNotifier.loading ? Center(child: Spinner()) : page;"_s;
    EXPECT_EQ(FfSplash::read(kMain, noImage)->image, std::nullopt);
    EXPECT_EQ(FfSplash::read(kMain, noImage)->color, std::nullopt);
    EXPECT_EQ(FfSplash::setImage(noImage, u"b.png"_s), noImage);
}

// Exports of apps without sign-in test `showSplashImage`, once in the router's error page and
// once in the route that opens the app, and end the delay inside safeSetState.
TEST(FfSplash, ARecentExportsLoadingScreenIsReadAndWrittenInBothCopies)
{
    // This branch appears twice in nav below, in errorBuilder and in the first route, and both
    // copies must be rewritten.
    const QString copy = u"appStateNotifier.showSplashImage\n"
                         u"          ? Builder(\n"
                         u"              builder: (context) => Container(\n"
                         u"                color: Colors.white,\n"
                         u"                child: Image.asset(\n"
                         u"                  'assets/images/logo.png',\n"
                         u"                  fit: BoxFit.contain,\n"
                         u"                ),\n"
                         u"              ),\n"
                         u"            )\n"
                         u"          : LoginPageWidget(),\n"_s;
    // A later route has its own red container and other.png. It must stay untouched, since the
    // expected text only swaps the two copies.
    const QString nav =
        u"class AppStateNotifier {\n  bool showSplashImage = true;\n}\n"
        u"GoRouter createRouter(AppStateNotifier appStateNotifier) => GoRouter(\n"
        u"      errorBuilder: (context, state) => "_s +
        copy + u"      routes: [\n        FFRoute(\n          builder: (context, _) => "_s + copy +
        u"        ),\n        FFRoute(builder: (c, p) => Container(color: "
        u"Colors.red, child: Image.asset('assets/images/other.png'))),\n"
        u"      ]);\n"_s;
    // The stop call is wrapped in safeSetState, and the delay reader still accepts it.
    const QString main = u"    Future.delayed(Duration(milliseconds: 1000),\n"
                         u"        () => safeSetState(() => "
                         u"_appStateNotifier.stopShowingSplashImage()));\n"_s;

    const std::optional<FfSplash> splash = FfSplash::read(main, nav);
    ASSERT_TRUE(splash.has_value());
    EXPECT_EQ(splash->image, u"assets/images/logo.png"_s);
    EXPECT_EQ(splash->color, u"Colors.white"_s);
    EXPECT_EQ(splash->durationMs, 1000);

    const QString written = FfSplash::setColor(
        FfSplash::setImage(nav, u"assets/images/nova_logo.png"_s), u"Color(0xFF112233)"_s);
    const QString newCopy =
        withFragments(copy, {{u"'assets/images/logo.png'"_s, u"'assets/images/nova_logo.png'"_s},
                             {u"color: Colors.white,"_s, u"color: Color(0xFF112233),"_s}});
    // QString::replace swaps every occurrence, so the setters must change both copies of the
    // branch, not only the first.
    EXPECT_EQ(written, QString(nav).replace(copy, newCopy));
    EXPECT_EQ(FfSplash::setDuration(main, 2500),
              withFragments(main, {{u"milliseconds: 1000"_s, u"milliseconds: 2500"_s}}));

    // Where the app signs users in, the loading check is the one that counts.
    const QString both = u"final a = appStateNotifier.showSplashImage ? Container(color: x, "
                         u"child: Image.asset('a.png')) : p;\n"_s +
                         kNav;
    // With both checks present, the loading check wins even though showSplashImage comes first, so
    // a.png is not read.
    EXPECT_EQ(FfSplash::read(kMain, both)->image, u"assets/images/splash.png"_s);
}

// Commas inside the parentheses of Color.fromARGB stay part of the colour. The image is a Dart
// string: \' and \$ are unescaped on reading, and on writing the apostrophe, backslash and dollar
// are escaped again.
TEST(FfSplash, ColoursWithCommasAndPathsWithQuotes)
{
    const QString nav =
        u"appStateNotifier.loading ? Container(color: Color.fromARGB(255, 1, 2, 3), "
        u"child: Image.asset('assets/o\\'neil \\$1.png')) : page"_s;
    const std::optional<FfSplash> splash = FfSplash::read(kMain, nav);
    EXPECT_EQ(splash->color, u"Color.fromARGB(255, 1, 2, 3)"_s);
    EXPECT_EQ(splash->image, u"assets/o'neil $1.png"_s);

    const QString recoloured = FfSplash::setColor(nav, u"Colors.white"_s);
    EXPECT_EQ(recoloured,
              withFragments(nav, {{u"Color.fromARGB(255, 1, 2, 3)"_s, u"Colors.white"_s}}));

    const QString reimaged = FfSplash::setImage(nav, u"assets/it's \\ $x.png"_s);
    EXPECT_EQ(reimaged, withFragments(nav, {{u"'assets/o\\'neil \\$1.png'"_s,
                                             u"'assets/it\\'s \\\\ \\$x.png'"_s}}));
    EXPECT_EQ(FfSplash::read(kMain, reimaged)->image, u"assets/it's \\ $x.png"_s);

    // A colour whose argument list closes before any comma is no loading colour.
    const QString closed =
        u"appStateNotifier.loading ? Container(color: Colors.red) : Container(color: x, y)"_s;
    // Colors.red closes its Container before any comma, so it is skipped and the next color:
    // followed by a comma, x, is read instead.
    EXPECT_EQ(FfSplash::read(kMain, closed)->color, u"x"_s);
}

// The loading screen of every FlutterFlow export below the corpus; other projects are skipped.
TEST(FfSplash, CorpusNavigationFiles)
{
    PAVLUNE_CORPUS_ROOT_OR_SKIP(corpus);
    pavlune::corpus::Tally tally("projects");
    int images = 0, colours = 0, delays = 0;
    // A project is checked only when both files exist and read finds a loading check; the others
    // are tallied as skipped with a reason.
    for (const QString &root : pavlune::corpus::projects(corpus)) {
        SCOPED_TRACE(root.toStdString());
        const QString mainPath = root + u"/lib/main.dart"_s;
        const QString navPath = root + u"/lib/flutter_flow/nav/nav.dart"_s;
        if (!QFileInfo(mainPath).isFile() || !QFileInfo(navPath).isFile()) {
            tally.skipped(root, "without lib/main.dart and lib/flutter_flow/nav/nav.dart");
            continue;
        }
        const QString mainText = fileText(mainPath);
        const QString navText = fileText(navPath);
        const std::optional<FfSplash> splash = FfSplash::read(mainText, navText);
        if (!splash) {
            tally.skipped(root, "without a loading check in nav.dart");
            continue;
        }
        tally.checked();
        QString newNav = navText;
        // Only fields that were found are rewritten, so a missing image stays missing and the
        // presence check below holds.
        if (splash->image) {
            ++images;
            newNav = FfSplash::setImage(newNav, u"assets/images/novo.png"_s);
        }
        if (splash->color) {
            ++colours;
            newNav = FfSplash::setColor(newNav, u"Color(0xFF000000)"_s);
        }
        QString newMain = mainText;
        if (splash->durationMs) {
            ++delays;
            newMain = FfSplash::setDuration(mainText, 321);
        }
        // Reading the rewritten texts must give the new values, and the image must be present
        // exactly when it was before.
        const std::optional<FfSplash> back = FfSplash::read(newMain, newNav);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->image.has_value(), splash->image.has_value());
        if (splash->image) {
            EXPECT_EQ(back->image, u"assets/images/novo.png"_s);
        }
        if (splash->color) {
            EXPECT_EQ(back->color, u"Color(0xFF000000)"_s);
        }
        if (splash->durationMs) {
            EXPECT_EQ(back->durationMs, 321);
        }
        // Only the values changed: the texts before the loading check are as they were.
        const qsizetype marker = FfSplash::loadingAt(navText);
        EXPECT_EQ(newNav.left(marker), navText.left(marker));
    }
    // Prints how many exports had each field, next to the tally's own summary.
    std::cout << "[ corpus   ] loading screens with " << images << " images, " << colours
              << " colours, " << delays << " delays\n";
    PAVLUNE_CORPUS_FINISH(tally);
}

} // namespace
