/*
 * Checks the licence list the program ships: the built-in list's order and texts, the reason each
 * kind of faulty licences.json is refused with, and how one entry's files are joined. It also
 * reaches the licences view through the settings' about box, and checks the error that view shows
 * in place of the list when nothing can be read.
 */
#include "features/start/licences.h"
#include "features/start/settings_dialog.h"

#include "base/refusal.h"
#include "start_fixture.h"
#include "support/qt_print.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace pavlune::start {
namespace {

using namespace Qt::StringLiterals;
using pavlune::testing::spinUntil;
using pavlune::testing::writeFile;

TEST(ShippedLibraries, TheBuiltInListNamesEveryLinkedLibraryWithItsWholeText)
{
    // With no folder given, the built-in list is read; the indices used below rely on the order
    // asserted just after.
    const QList<ShippedLibrary> libraries = readShippedLibraries();
    QStringList names;
    for (const ShippedLibrary &library : libraries) {
        names.append(library.name);
    }
    // The libraries the program links and the fonts it builds in.
    EXPECT_EQ(names, (QStringList{u"Qt"_s, u"QCoro"_s, u"LibYAML"_s, u"Material Icons (fontes)"_s,
                                  u"Font Awesome Free (fontes)"_s}));
    // Qt's entry carries the LGPL and the GPL it refers to; the fonts' texts are the ones kept
    // beside the fonts.
    EXPECT_TRUE(libraries[0].text.contains(u"GNU LESSER GENERAL PUBLIC LICENSE"_s));
    EXPECT_TRUE(libraries[0].text.contains(u"GNU GENERAL PUBLIC LICENSE"_s));
    // Index 2 is LibYAML; its text is matched by a name that appears in its notice.
    EXPECT_TRUE(libraries[2].text.contains(u"Kirill Simonov"_s));
    EXPECT_TRUE(libraries[3].text.contains(u"Apache License"_s));
    // Matched without regard to case, so only the words of the heading must be present.
    EXPECT_TRUE(libraries[4].text.contains(u"SIL OPEN FONT LICENSE"_s, Qt::CaseInsensitive));
}

TEST(ShippedLibraries, AFaultyListIsRefusedWithItsReason)
{
    struct Case
    {
        const char *name;
        QByteArray list;
        QString reason;
    };
    // Each case writes its own licences.json beside a non-empty a.txt and a whitespace-only
    // empty.txt, so only the list differs between cases. An empty files array is refused with the
    // same reason as a missing licence field. Entries are counted from 1 in the reasons.
    const Case cases[] = {
        {"not JSON", "[{", u"não é uma lista JSON"_s},
        {"an object, not a list", "{}", u"não é uma lista JSON"_s},
        {"no licence", R"([{"name": "A", "files": ["a.txt"]}])", u"entrada 1 sem nome"_s},
        {"no files", R"([{"name": "A", "licence": "MIT", "files": []}])", u"entrada 1 sem nome"_s},
        {"missing text", R"([{"name": "A", "licence": "MIT", "files": ["b.txt"]}])",
         u"falta o arquivo"_s},
        {"empty text", R"([{"name": "A", "licence": "MIT", "files": ["empty.txt"]}])",
         u"o arquivo empty.txt está vazio"_s},
        {"outside the folder", R"([{"name": "A", "licence": "MIT", "files": ["../a.txt"]}])",
         u"nome de arquivo inválido em A"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        writeFile(dir.filePath(u"a.txt"_s), "MIT text");
        // Only a space and a newline, so the reader must treat whitespace-only text as empty.
        writeFile(dir.filePath(u"empty.txt"_s), " \n");
        writeFile(dir.filePath(u"licences.json"_s), c.list);
        try {
            // Reaching the next line means the list was accepted.
            readShippedLibraries(dir.path());
            ADD_FAILURE() << "not refused";
        } catch (const Refusal &refusal) {
            // Every refusal starts with the same prefix and then names its own reason.
            EXPECT_TRUE(refusal.message().startsWith(u"Não foi possível ler as licenças: "_s));
            EXPECT_TRUE(refusal.message().contains(c.reason)) << refusal.what();
        }
    }
    // A missing list is refused too.
    QTemporaryDir none;
    // An empty folder has no licences.json at all.
    EXPECT_THROW(readShippedLibraries(none.path()), Refusal);

    // Two files of one entry are joined by a blank line.
    QTemporaryDir two;
    writeFile(two.filePath(u"a.txt"_s), "first\n");
    writeFile(two.filePath(u"b.txt"_s), "second\n");
    writeFile(two.filePath(u"licences.json"_s),
              R"([{"name": " A ", "licence": "MIT", "files": ["a.txt", "b.txt"]}])");
    // From "first\n" and "second\n" the entry's text becomes "first\n\nsecond": one blank line
    // between the files and no newline at the end. The name " A " comes back trimmed.
    EXPECT_EQ(readShippedLibraries(two.path()),
              (QList<ShippedLibrary>{{u"A"_s, u"MIT"_s, u"first\n\nsecond"_s}}));
}

class AboutBoxTest : public testing::StartTest
{
};

TEST_F(AboutBoxTest, SettingsOpenTheAboutBoxWhoseButtonListsTheLicences)
{
    auto form = std::make_unique<SettingsForm>(context(), [] {});
    form->resize(900, 700);
    form->show();
    // The about box and then the licences view open asynchronously, so each is polled for under
    // the form's window until it appears.
    form->aboutButton()->click();
    QPushButton *view = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        view = form->window()->findChild<QPushButton *>(u"viewLicences"_s);
        return view != nullptr;
    }));
    view->click();
    LicencesView *licences = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        licences = form->window()->findChild<LicencesView *>();
        return licences != nullptr;
    }));
    ASSERT_TRUE(licences->error().isEmpty()) << licences->error().toStdString();
    // One row per library; each row's text holds the name and the licence on two lines.
    ASSERT_EQ(licences->list()->count(), readShippedLibraries().size());
    EXPECT_EQ(licences->list()->item(1)->text(), u"QCoro\nMIT"_s);
    // The first library's text is shown at once; choosing another shows its own.
    EXPECT_TRUE(licences->text()->toPlainText().contains(u"GNU LESSER GENERAL PUBLIC LICENSE"_s));
    // Changing the current row alone must update the text pane; no click is needed.
    licences->list()->setCurrentRow(2);
    EXPECT_TRUE(licences->text()->toPlainText().contains(u"Kirill Simonov"_s));
    EXPECT_TRUE(licences->text()->isReadOnly());
}

TEST_F(AboutBoxTest, AListThatCannotBeReadShowsItsReasonInPlaceOfTheList)
{
    QTemporaryDir empty;
    // The view is built straight from an empty folder rather than through the settings.
    LicencesView view(empty.path());
    // When the list cannot be read, no list widget is made, so list() is null and error() holds
    // the refusal's message.
    EXPECT_EQ(view.list(), nullptr);
    EXPECT_TRUE(view.error().startsWith(u"Não foi possível ler as licenças: falta o arquivo"_s));
}

} // namespace
} // namespace pavlune::start
