/*
 * Drives the first-run welcome page and the settings form against the settings store, folder
 * picker and SDK provider that the StartTest base supplies. WelcomeTest builds a shown page over
 * context(), and the tests step it with next, back, skip and pick. The SDK lookup answers
 * asynchronously, so the tests wait with spinUntil before reading status text. sdkFound and
 * picker.answers are set before the click that triggers a lookup or a pick, since the page reads
 * them at that moment. SettingsDialogTest counts calls of the form's close callback, and
 * sdkStatusLine is checked as a plain function with no widget.
 */
#include "features/start/settings_dialog.h"
#include "features/start/welcome_page.h"

#include "start_fixture.h"
#include "support/qt_print.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace pavlune::start {
namespace {

using namespace Qt::StringLiterals;
using pavlune::testing::spinUntil;

class WelcomeTest : public testing::StartTest
{
protected:
    // The page is shown at a fixed size so every step lays out its buttons. The caller owns it
    // through the unique_ptr, so it goes away when the test ends.
    std::unique_ptr<WelcomePage> showPage()
    {
        auto page = std::make_unique<WelcomePage>(context());
        page->resize(1200, 900);
        page->show();
        return page;
    }
};

TEST_F(WelcomeTest, StepsColourTheSegmentsAndGoBack)
{
    auto page = showPage();
    // Counts how many of the three step segments are lit. On step n, n + 1 are lit: 1 on the first
    // step and 3 on the last.
    const auto lit = [&] {
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            n += page->segments()->isLit(i) ? 1 : 0;
        }
        return n;
    };
    // The first step offers no back and no skip, only the start button.
    EXPECT_EQ(lit(), 1);
    EXPECT_EQ(page->backButton(), nullptr);
    EXPECT_EQ(page->skipButton(), nullptr);
    EXPECT_EQ(page->nextButton()->text(), u"Começar"_s);
    page->nextButton()->click();
    EXPECT_EQ(page->step(), 1);
    EXPECT_EQ(lit(), 2);
    ASSERT_NE(page->backButton(), nullptr);
    page->nextButton()->click();
    EXPECT_EQ(lit(), 3);
    // Back from the third step unlights its segment, leaving 2 lit.
    page->backButton()->click();
    EXPECT_EQ(lit(), 2);
}

TEST_F(WelcomeTest, SdkStepFollowsTheProviderAndSkipShowsOnlyWithoutAnSdk)
{
    auto page = showPage();
    page->next();
    // Two waits are needed: first the provider settles, then the page replaces its "searching"
    // placeholder with the result.
    ASSERT_TRUE(spinUntil([&] { return sdk.isSettled(); }));
    ASSERT_TRUE(spinUntil([&] { return page->statusText() != u"Procurando…"_s; }));
    EXPECT_TRUE(page->statusText().startsWith(u"Não encontrei o Flutter."_s));
    EXPECT_TRUE(page->statusText().contains(u"flutter.dev"_s));
    // With no SDK found the step can be skipped.
    ASSERT_NE(page->skipButton(), nullptr);

    // Picking a folder stores it unchecked; the provider looks again.
    sdkFound = core::FlutterSdk(u"/opt/flutter"_s, u"3.27.1"_s);
    picker.answers = {u"/opt/flutter"_s};
    // Snapshot of the lookup count, so that the pick can be shown to start a fresh lookup rather
    // than reuse the earlier result.
    const quint64 lookups = sdk.lookupCount();
    ASSERT_NE(page->pickButton(), nullptr);
    page->pickButton()->click();
    ASSERT_TRUE(spinUntil([&] { return page->statusText().startsWith(u"Encontrado"_s); }));
    EXPECT_EQ(picker.titles, QStringList{u"Pasta do Flutter SDK"_s});
    EXPECT_EQ(settings.state().flutterSdkPath, u"/opt/flutter"_s);
    EXPECT_GT(sdk.lookupCount(), lookups);
    EXPECT_EQ(page->statusText(), u"Encontrado · Flutter 3.27.1"_s);
    // Once an SDK is found, skip is no longer offered.
    EXPECT_EQ(page->skipButton(), nullptr);
}

TEST_F(WelcomeTest, ProjectsStepAndFinishing)
{
    auto page = showPage();
    // Two nexts reach the projects step without waiting for the SDK lookup.
    page->next();
    page->next();
    EXPECT_EQ(page->statusText(), u"Nenhuma pasta escolhida"_s);
    ASSERT_NE(page->skipButton(), nullptr);
    EXPECT_EQ(page->skipButton()->text(), u"Pular"_s);

    picker.answers = {u"/home/ana/projetos"_s};
    ASSERT_NE(page->pickButton(), nullptr);
    page->pickButton()->click();
    ASSERT_TRUE(spinUntil([&] { return page->statusText() == u"/home/ana/projetos"_s; }));
    EXPECT_EQ(picker.titles, QStringList{u"Pasta dos seus projetos"_s});
    // A chosen folder removes skip, and the next button becomes the way to finish.
    EXPECT_EQ(page->skipButton(), nullptr);
    EXPECT_FALSE(settings.state().welcomeDone);
    page->nextButton()->click();
    // Only the click on the last step marks the welcome as done.
    EXPECT_TRUE(settings.state().welcomeDone);
}

TEST_F(WelcomeTest, SkippingEverythingFinishes)
{
    auto page = showPage();
    page->next();
    // Skip on the SDK step appears only after the lookup has reported no SDK, so the test waits
    // for it.
    ASSERT_TRUE(spinUntil([&] { return page->skipButton() != nullptr; }));
    page->skipButton()->click();
    EXPECT_EQ(page->step(), 2);
    page->skipButton()->click();
    // Skipping the projects step finishes without storing any root.
    EXPECT_TRUE(settings.state().welcomeDone);
    EXPECT_EQ(settings.state().projectsRoot, std::nullopt);
}

class SettingsDialogTest : public testing::StartTest
{
protected:
    std::unique_ptr<SettingsForm> makeForm()
    {
        // The close callback only counts, so tests can check that "Fechar" closes exactly once.
        auto form = std::make_unique<SettingsForm>(context(), [this] { ++closes; });
        form->show();
        return form;
    }
    int closes = 0;
};

TEST(SdkStatus, LinesOfTheProvider)
{
    // Until the provider has settled, the line is an ellipsis. Once settled, "none" is an error
    // line, and a found SDK without a version shows "?" in its place.
    EXPECT_EQ(sdkStatusLine(false, std::nullopt).text, u"…"_s);
    const SdkStatusLine none = sdkStatusLine(true, std::nullopt);
    EXPECT_EQ(
        none.text,
        u"Flutter SDK não encontrado. Indique o caminho nas configurações para rodar e compilar."_s);
    EXPECT_EQ(none.tone, SdkStatusLine::Tone::Error);
    EXPECT_EQ(sdkStatusLine(true, core::FlutterSdk(u"C:\\flutter"_s)).text,
              u"Flutter ? — C:\\flutter"_s);
    EXPECT_EQ(sdkStatusLine(true, core::FlutterSdk(u"C:\\flutter"_s, u"3.27.1"_s)).text,
              u"Flutter 3.27.1 — C:\\flutter"_s);
}

TEST_F(SettingsDialogTest, FolderFieldsStoreOnEnterPickAndClose)
{
    // Values are stored before makeForm so that the fields start from them.
    changeSettings([](core::Settings &s) {
        s.flutterSdkPath = u"/sdk/antigo"_s;
        s.projectsRoot = u"/projetos/antigos"_s;
    });
    auto form = makeForm();
    EXPECT_EQ(form->sdkField()->text(), u"/sdk/antigo"_s);
    EXPECT_EQ(form->rootField()->text(), u"/projetos/antigos"_s);

    // Enter: a trimmed SDK path is stored; an empty one clears it.
    form->sdkField()->setText(u"  /sdk/novo  "_s);
    // Enter commits the field at once, trimmed.
    QTest::keyClick(form->sdkField(), Qt::Key_Return);
    EXPECT_EQ(settings.state().flutterSdkPath, u"/sdk/novo"_s);
    form->sdkField()->clear();
    QTest::keyClick(form->sdkField(), Qt::Key_Return);
    EXPECT_EQ(settings.state().flutterSdkPath, std::nullopt);

    // A blank projects folder keeps the one set before.
    form->rootField()->setText(u"   "_s);
    QTest::keyClick(form->rootField(), Qt::Key_Return);
    // A whitespace-only root is not stored, and the earlier root stays.
    EXPECT_EQ(settings.state().projectsRoot, u"/projetos/antigos"_s);

    // The picker's folder goes into the field and the settings.
    picker.answers = {u"/projetos/escolhidos"_s};
    form->rootPickButton()->click();
    // The picker answers asynchronously, so the stored root is awaited.
    ASSERT_TRUE(
        spinUntil([&] { return settings.state().projectsRoot == u"/projetos/escolhidos"_s; }));
    EXPECT_EQ(form->rootField()->text(), u"/projetos/escolhidos"_s);

    // Typed text is stored only by "Fechar".
    form->sdkField()->setText(u"/sdk/digitado"_s);
    form->rootField()->setText(u""_s);
    EXPECT_EQ(settings.state().flutterSdkPath, std::nullopt);
    // Close commits both fields. The empty root field follows the blank rule and keeps the picked
    // folder.
    form->closeButton()->click();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(settings.state().flutterSdkPath, u"/sdk/digitado"_s);
    EXPECT_EQ(settings.state().projectsRoot, u"/projetos/escolhidos"_s);
}

TEST_F(SettingsDialogTest, SwitchesAndDeviceAreStoredAtOnce)
{
    changeSettings([](core::Settings &s) { s.defaultDevice = u"phone"_s; });
    auto form = makeForm();
    EXPECT_EQ(form->deviceBox()->currentText(), u"Celular"_s);
    form->deviceBox()->setCurrentIndex(2);
    // setCurrentIndex alone does not emit activated, the user-choice signal, so the test emits it
    // itself. Index 2 stores "desktop".
    Q_EMIT form->deviceBox()->activated(2);
    EXPECT_EQ(settings.state().defaultDevice, u"desktop"_s);

    // The switches come in the order auto-save, daily version, format on save, dark theme, as the
    // clicks below show. Each one stores on click.
    const QList<QCheckBox *> switches = form->switches();
    ASSERT_EQ(switches.size(), 4);
    EXPECT_TRUE(switches[3]->isChecked());
    switches[3]->click();
    EXPECT_FALSE(settings.state().darkTheme);
    switches[0]->click();
    EXPECT_TRUE(settings.state().autoSave);
    switches[1]->click();
    EXPECT_FALSE(settings.state().dailyVersion);
    switches[2]->click();
    EXPECT_FALSE(settings.state().formatOnSave);
    EXPECT_EQ(form->updateButton()->text(), u"Versão 0.1.2 · Verificar atualizações"_s);

    // A stored device of none of the three values selects no entry.
    changeSettings([](core::Settings &s) { s.defaultDevice = u"custom"_s; });
    // The box follows settings changed after it was built.
    EXPECT_EQ(form->deviceBox()->currentIndex(), -1);
}

TEST_F(SettingsDialogTest, StatusLineFollowsTheProvider)
{
    auto form = makeForm();
    // The status label shows the ellipsis until the provider settles. Enter on the SDK field then
    // starts a new lookup, which sdkFound answers.
    ASSERT_TRUE(spinUntil([&] { return form->sdkStatus()->text() != u"…"_s; }));
    EXPECT_EQ(
        form->sdkStatus()->text(),
        u"Flutter SDK não encontrado. Indique o caminho nas configurações para rodar e compilar."_s);
    sdkFound = core::FlutterSdk(u"/opt/flutter"_s, u"3.27.1"_s);
    form->sdkField()->setText(u"/opt/flutter"_s);
    QTest::keyClick(form->sdkField(), Qt::Key_Return);
    ASSERT_TRUE(
        spinUntil([&] { return form->sdkStatus()->text() == u"Flutter 3.27.1 — /opt/flutter"_s; }));
}

} // namespace
} // namespace pavlune::start
