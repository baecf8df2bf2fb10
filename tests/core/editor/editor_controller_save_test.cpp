#include "editor_project_test_fixture.h"
#include "support/refusal_of.h"

#include "core/editor/deleted_marker.h"
#include "core/editor/view_commands.h"
#include "core/edits/widget_ops.h"
#include "core/format/code_formatter.h"
#include "core/project/project_snapshot.h"
#include "support/event_loop.h"

#include <QDirIterator>

#include <qcoro/qcorotask.h>

using namespace pavlune;
using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

class SaveTest : public EditorProjectTest
{
protected:
    // Opens a project with two pages and a plain Dart file.
    void SetUp() override
    {
        root = makeProject(u"app"_s, {{u"lib/a.dart"_s, pageSource(u"A"_s)},
                                      {u"lib/b.dart"_s, pageSource(u"B"_s)},
                                      {u"lib/tool.dart"_s, u"int f() => 1;\n"_s}});
        ASSERT_TRUE(open(root));
        a = root + u"/lib/a.dart"_s;
        b = root + u"/lib/b.dart"_s;
        tool = root + u"/lib/tool.dart"_s;
        onSavedCalls = 0;
        QObject::connect(&controller, &core::EditorController::saved, [this] { ++onSavedCalls; });
    }

    // A file of 120 components as the formatter writes it: too long to be formatted at each
    // edit.
    static QString longFileText()
    {
        QString classes;
        for (int i = 0; i < 120; ++i) {
            classes += u"\n"_s % widgetClass(u"Item"_s % QString::number(i),
                                             u"Text('Item "_s % QString::number(i) % u"')"_s);
        }
        return *CodeFormatter().tryFormat(dartFile(classes));
    }

    // `a` with a comment that tells its versions apart.
    static QString pageA(int version)
    {
        return pageSource(u"A"_s) + u"// versão "_s + QString::number(version) + u'\n';
    }

    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &text : consoleTexts()) {
            n += text.startsWith(prefix) ? 1 : 0;
        }
        return n;
    }

    // Every file below the data folder's backups.
    QStringList backupFiles() const
    {
        QStringList files;
        QDirIterator it(data.filePath(u"backups"_s), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files.append(it.next());
        }
        return files;
    }

    QString root, a, b, tool;
    int onSavedCalls = 0;
};

TEST_F(SaveTest, NothingDirtySavesNothingAndSaysNothing)
{
    const qsizetype lines = console.lines().size();
    EXPECT_TRUE(save());
    EXPECT_EQ(console.lines().size(), lines);
    EXPECT_EQ(onSavedCalls, 0);
    EXPECT_TRUE(backupFiles().isEmpty());
}

TEST_F(SaveTest, WritesTheDirtyFilesAndMergesThemIntoTheState)
{
    controller.commit({{a, pageA(1)}});
    const int revision = state().revision;
    ASSERT_EQ(state().dirtyFiles(), QStringList{a});

    EXPECT_TRUE(save());

    EXPECT_EQ(diskText(a), pageA(1));
    EXPECT_EQ(*state().disk.find(a), pageA(1));
    EXPECT_FALSE(state().isDirty());
    // The texts are as they were: the screens that follow them have nothing to build again.
    EXPECT_EQ(state().revision, revision);
    EXPECT_EQ(lastConsoleText(), u"Salvo: lib/a.dart"_s);
    EXPECT_EQ(console.lines().back().level(), LogLevel::Success);
    EXPECT_EQ(onSavedCalls, 1);
}

TEST_F(SaveTest, DeletionsInTheEditorReachTheDisk)
{
    // A file deleted in the editor is deleted on disk and leaves the state.
    controller.commit({{b, deletedMarker()}});
    ASSERT_TRUE(state().isDirty());
    EXPECT_TRUE(save());
    EXPECT_FALSE(QFileInfo::exists(b));
    EXPECT_FALSE(state().buffers.contains(b));
    EXPECT_FALSE(state().disk.contains(b));
    EXPECT_EQ(lastConsoleText(), u"Salvo: "_s);

    // A file made and deleted again before a save never touches the disk.
    const QString made = root + u"/lib/made.dart"_s;
    controller.commit({{made, pageSource(u"Made"_s)}});
    controller.commit({{made, deletedMarker()}});
    EXPECT_FALSE(state().isDirty());
    const qsizetype lines = console.lines().size();
    EXPECT_TRUE(save());
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_EQ(console.lines().size(), lines);
}

TEST_F(SaveTest, UndoingANewPageAndSavingLeavesNoFolderTheSaveMade)
{
    // A page created in new folders, saved, undone and saved again: the folders the first save
    // made go with the file; folders that were there before stay.
    const QString page = root + u"/lib/pages/perfil/perfil_page.dart"_s;
    ASSERT_FALSE(QFileInfo::exists(root + u"/lib/pages"_s));
    controller.commit({{page, pageSource(u"PerfilPage"_s)}});
    ASSERT_TRUE(save());
    ASSERT_TRUE(QFileInfo::exists(page));
    controller.undo();
    ASSERT_TRUE(save());
    EXPECT_FALSE(QFileInfo::exists(root + u"/lib/pages"_s));
    EXPECT_TRUE(QFileInfo(root + u"/lib"_s).isDir());

    // A folder the user filled meanwhile stays, with what they put there.
    controller.redo();
    ASSERT_TRUE(save());
    writeFile(root + u"/lib/pages/notes.txt"_s, "mine\n");
    controller.undo();
    ASSERT_TRUE(save());
    EXPECT_FALSE(QFileInfo::exists(page));
    EXPECT_FALSE(QFileInfo::exists(root + u"/lib/pages/perfil"_s));
    EXPECT_TRUE(QFileInfo::exists(root + u"/lib/pages/notes.txt"_s));
}

TEST_F(SaveTest, FormatsOnSaveOnlyFilesThatWereFormatterClean)
{
    const QString messy = root + u"/lib/messy.dart"_s;
    writeFile(messy, "int   g()=>1;\n");
    ASSERT_TRUE(open(root));
    ASSERT_TRUE(*state().formatted.find(tool));
    ASSERT_FALSE(*state().formatted.find(messy));

    const struct
    {
        const char *label;
        bool formatOnSave;
        QString path;
        QString edited;
        QString written;
    } cases[] = {
        {"clean file, formatting on", true, tool, u"int  f( )=>2;\n"_s, u"int f() => 2;\n"_s},
        {"clean file, formatting off", false, tool, u"int  f( )=>3;\n"_s, u"int  f( )=>3;\n"_s},
        {"file that was not clean", true, messy, u"int   g()=>2;\n"_s, u"int   g()=>2;\n"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        current.formatOnSave = c.formatOnSave;
        const QString before = buffer(c.path);
        controller.commit({{c.path, c.edited}});
        const int revision = state().revision;

        EXPECT_TRUE(save());

        EXPECT_EQ(diskText(c.path), c.written);
        EXPECT_EQ(buffer(c.path), c.written);
        // Formatting changed the editor's text, or left it as it was.
        EXPECT_EQ(state().revision, revision + (c.written != c.edited ? 1 : 0));
        EXPECT_EQ((*state().parsed.find(c.path))->source, c.written);
        EXPECT_FALSE(state().isDirty());
        // The history knows the text that was written: redo after undo brings it back.
        controller.undo();
        EXPECT_EQ(buffer(c.path), before);
        controller.redo();
        EXPECT_EQ(buffer(c.path), c.written);
    }
}

TEST_F(SaveTest, AFileTooLongToCheckWhileReadIsCheckedAfterItsFirstEdit)
{
    // Whether a file this long is formatter-clean is not known until its first edit has it
    // checked: a save before that writes it as edited, and a file that was not clean is never
    // formatted.
    current.formatOnSave = true;
    const QString padding = u"// "_s % QString(ProjectSnapshot::formatCheckLimit, u'x') % u"\n"_s;
    const QString clean = pageSource(u"Big"_s) + padding;
    const struct
    {
        const char *label;
        QString text;
        bool clean;
    } cases[] = {
        {"clean", clean, true},
        {"not clean", QString(clean).replace(u"const Big("_s, u"const  Big("_s), false},
    };
    int made = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(CodeFormatter().isFormatted(c.text), c.clean);
        const QString bigRoot =
            makeProject(u"big"_s + QString::number(++made), {{u"lib/big.dart"_s, c.text}});
        ASSERT_TRUE(open(bigRoot));
        const QString big = bigRoot + u"/lib/big.dart"_s;
        EXPECT_FALSE(state().formatted.contains(big));
        controller.view().openClass(u"Big"_s);
        ASSERT_TRUE(controller.apply(u"Trocar"_s, [](const EditContext &context) {
            return WidgetOps::replaceSource(context, u"Big/body"_s, u"Text( 'b' )"_s);
        }));
        const QString edited = buffer(big);
        ASSERT_TRUE(edited.contains(u"Text( 'b' )"_s));

        EXPECT_TRUE(save());
        EXPECT_EQ(diskText(big), edited);

        // The check of the text as read, then the formatting of a clean file's edit.
        ASSERT_TRUE(spinUntil([this] { return controller.runningFormats() == 0; }));
        ASSERT_TRUE(state().formatted.contains(big));
        EXPECT_EQ(*state().formatted.find(big), c.clean);
        timers.advance(EditorController::formatDelay);
        ASSERT_TRUE(spinUntil([this] { return controller.runningFormats() == 0; }));
        const QString expected = c.clean ? *CodeFormatter().tryFormat(edited) : edited;
        EXPECT_EQ(buffer(big), expected);
        EXPECT_NE(c.clean, expected == edited);

        EXPECT_TRUE(save());
        EXPECT_EQ(diskText(big), expected);
    }
}

TEST_F(SaveTest, ALongCleanFileIsWrittenAsTheFormatterWritesItWhole)
{
    // A file too long to be formatted at each edit: a save formats the declarations edited
    // since the text on disk alone, or, when that cannot be told from them, the whole file on a
    // worker. Either way the disk gets the whole file's format.
    current.formatOnSave = true;
    const QString text = longFileText();
    ASSERT_GE(text.size(), EditorController::inlineFormatLimit);
    const QString longRoot = makeProject(u"long"_s, {{u"lib/items.dart"_s, text}});
    const QString items = longRoot + u"/lib/items.dart"_s;
    ASSERT_TRUE(open(longRoot));
    ASSERT_TRUE(*state().formatted.find(items));

    const struct
    {
        const char *label;
        std::vector<std::pair<QString, QString>> edits;
    } cases[] = {
        {"inside a class", {{u"Text('Item 40')"_s, u"Text( 'Item 40',maxLines:2 )"_s}}},
        {"two classes apart",
         {{u"Text('Item 1')"_s, u"Text( 'Item 1' )"_s},
          {u"Text('Item 70')"_s, u"Text( 'Item 70' )"_s}}},
        {"a comment between classes",
         {{u"}\n\nclass Item50"_s, u"}\n// Nota.\n\n\nclass Item50"_s}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QString edited = buffer(items);
        for (const auto &[find, replacement] : c.edits) {
            const auto at = edited.indexOf(find);
            ASSERT_GE(at, 0);
            edited.replace(at, find.size(), replacement);
        }
        controller.commit({{items, edited}});

        EXPECT_TRUE(save());

        const QString written = *CodeFormatter().tryFormat(edited);
        EXPECT_NE(written, edited);
        EXPECT_EQ(diskText(items), written);
        EXPECT_EQ(buffer(items), written);
        EXPECT_FALSE(state().isDirty());
    }
    // Its first write was backed up (the copy made on a worker), once.
    const QStringList copies = backupFiles();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies.front().endsWith(u"/lib/items.dart"_s)) << copies.front().toStdString();
    EXPECT_EQ(diskText(copies.front()), text);
}

TEST_F(SaveTest, ALongFileIsComparedWithTheDiskAsAShortOneIs)
{
    // A long file is read and compared on a worker: a text another program wrote is kept
    // back, one that already holds the edit is taken as saved, and an edit that formatting
    // leaves as it is goes to the disk byte for byte.
    current.formatOnSave = true;
    const QString text = longFileText();
    ASSERT_GE(text.size(), EditorController::inlineFormatLimit);
    const QString longRoot = makeProject(u"long"_s, {{u"lib/items.dart"_s, text}});
    const QString items = longRoot + u"/lib/items.dart"_s;
    ASSERT_TRUE(open(longRoot));
    const auto edited = [&](int n) {
        return QString(text).replace(u"Text('Item 40')"_s, u"Text('Item %1')"_s.arg(n));
    };

    // Formatting leaves the edit as it is.
    controller.commit({{items, edited(1)}});
    EXPECT_TRUE(save());
    EXPECT_EQ(diskText(items), edited(1));
    EXPECT_FALSE(state().isDirty());

    // The disk already holds the next edit.
    controller.commit({{items, edited(2)}});
    writeFile(items, edited(2).toUtf8());
    EXPECT_TRUE(save());
    EXPECT_EQ(*state().disk.find(items), edited(2));
    EXPECT_FALSE(state().isDirty());
    EXPECT_TRUE(state().conflicts.empty());

    // Another program wrote the file: the edit is kept back, the disk keeps that program's text.
    controller.commit({{items, edited(3)}});
    writeFile(items, edited(4).toUtf8());
    EXPECT_FALSE(save());
    EXPECT_EQ(diskText(items), edited(4));
    ASSERT_EQ(state().conflicts.size(), 1u);
    EXPECT_EQ(state().conflicts.front()->diskText, edited(4));
    EXPECT_EQ(buffer(items), edited(3));
}

TEST_F(SaveTest, AnEditMadeDuringASaveKeepsItsTextAndStaysDirty)
{
    controller.commit({{a, pageA(1)}});
    QCoro::Task<bool> saving = controller.save();
    controller.commit({{a, pageA(2)}});

    EXPECT_TRUE(runTask(std::move(saving)));

    EXPECT_EQ(diskText(a), pageA(1));
    EXPECT_EQ(*state().disk.find(a), pageA(1));
    EXPECT_EQ(buffer(a), pageA(2));
    EXPECT_EQ(state().dirtyFiles(), QStringList{a});
}

TEST_F(SaveTest, SavesStartedTogetherRunOneAfterTheOther)
{
    QStringList seenBySaves;
    QObject::connect(&controller, &core::EditorController::saved,
                     [&] { seenBySaves.append(diskText(a)); });
    controller.commit({{a, pageA(1)}, {b, pageSource(u"B"_s) + u"// b\n"_s}});
    QCoro::Task<bool> first = controller.save();
    controller.commit({{a, pageA(2)}});
    QCoro::Task<bool> second = controller.save();

    EXPECT_TRUE(runTask(std::move(second)));
    EXPECT_TRUE(runTask(std::move(first)));

    // The second save waited for the first and then wrote what it found: no file was taken
    // for changed by another program, and the disk text is the file's.
    EXPECT_EQ(seenBySaves, (QStringList{pageA(1), pageA(2)}));
    EXPECT_EQ(diskText(a), pageA(2));
    EXPECT_EQ(*state().disk.find(a), diskText(a));
    EXPECT_EQ(*state().disk.find(b), diskText(b));
    EXPECT_FALSE(state().isDirty());
    EXPECT_TRUE(state().conflicts.empty());
    EXPECT_EQ(count(u"Salvo: "_s), 2);
}

TEST_F(SaveTest, TheFirstWriteOfAFileInAnOpeningIsBackedUp)
{
    const QString original = diskText(a);
    controller.commit({{a, pageA(1)}});
    ASSERT_TRUE(save());
    QStringList copies = backupFiles();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies.front().endsWith(u"/lib/a.dart"_s)) << copies.front().toStdString();
    EXPECT_EQ(diskText(copies.front()), original);

    controller.commit({{a, pageA(2)}});
    ASSERT_TRUE(save());
    EXPECT_EQ(backupFiles(), copies);

    // A new opening backs the file up again before its first write.
    ASSERT_TRUE(open(root));
    controller.commit({{a, pageA(3)}});
    ASSERT_TRUE(save());
    copies = backupFiles();
    ASSERT_EQ(copies.size(), 2);
    EXPECT_TRUE(std::any_of(copies.cbegin(), copies.cend(),
                            [&](const QString &copy) { return diskText(copy) == pageA(2); }));
}

TEST_F(SaveTest, AFailedWriteKeepsTheRestDirtyAndSaysWhyInPortuguese)
{
    // A regular file where the new file's folder should be: no one can write there, root
    // included.
    writeFile(root + u"/lib/blocker"_s, "a file\n");
    const QString blocked = root + u"/lib/blocker/x.dart"_s;
    const QString later = root + u"/lib/z.dart"_s;
    controller.commit({{a, pageA(1)}, {blocked, pageSource(u"X"_s)}, {later, pageSource(u"Z"_s)}});
    ASSERT_EQ(state().dirtyFiles(), (QStringList{a, blocked, later}));

    const QString expected =
        u"Erro ao salvar: Não foi possível criar a pasta de lib/blocker/x.dart "
        u"(um arquivo ocupa o lugar dela ou falta permissão)."_s;
    EXPECT_EQ(refusalOf([&] { save(); }), expected);
    // What was written before the failure is saved; the failed file and those after it stay
    // dirty and off the disk.
    EXPECT_EQ(diskText(a), pageA(1));
    EXPECT_EQ(state().dirtyFiles(), (QStringList{blocked, later}));
    EXPECT_FALSE(QFileInfo::exists(later));
    EXPECT_EQ(onSavedCalls, 0);
    EXPECT_EQ(count(u"Salvo: "_s), 0);

    // Once the way is free, the next save writes them.
    QFile::remove(root + u"/lib/blocker"_s);
    EXPECT_TRUE(save());
    EXPECT_FALSE(state().isDirty());
    EXPECT_EQ(diskText(blocked), pageSource(u"X"_s));
    EXPECT_EQ(lastConsoleText(), u"Salvo: lib/blocker/x.dart, lib/z.dart"_s);
}

TEST_F(SaveTest, AFileChangedByAnotherProgramIsNotOverwritten)
{
    const QString theirs = pageSource(u"A"_s) + u"// de outro programa\n"_s;
    controller.commit({{a, pageA(1)}, {b, pageSource(u"B"_s) + u"// b\n"_s}});
    writeFile(a, theirs.toUtf8());

    EXPECT_FALSE(save());

    EXPECT_EQ(diskText(a), theirs);
    EXPECT_EQ(buffer(a), pageA(1));
    EXPECT_EQ(state().dirtyFiles(), QStringList{a});
    ASSERT_EQ(state().conflicts.size(), 1u);
    EXPECT_EQ(state().conflicts.front()->path, a);
    EXPECT_EQ(state().conflicts.front()->diskText, theirs);
    EXPECT_TRUE(consoleTexts().contains(
        u"Não salvo: lib/a.dart foi alterado fora do editor. Escolha qual versão manter."_s));
    // The other file was written.
    EXPECT_EQ(diskText(b), pageSource(u"B"_s) + u"// b\n"_s);
    EXPECT_EQ(lastConsoleText(), u"Salvo: lib/b.dart"_s);

    // Saving again keeps it back without a second conflict of the same text; a file removed
    // by another program is kept back as well.
    EXPECT_FALSE(save());
    EXPECT_EQ(state().conflicts.size(), 1u);
    QFile::remove(a);
    EXPECT_FALSE(save());
    EXPECT_FALSE(QFileInfo::exists(a));
    // One conflict per file: the newer one, about the file's removal, replaces the older.
    ASSERT_EQ(state().conflicts.size(), 1u);
    EXPECT_TRUE(isDeletedMarker(state().conflicts.back()->diskText));
}

TEST_F(SaveTest, AProjectFolderThatGoesAndComesBackLeavesOneConflictPerFile)
{
    const QString original = diskText(a);
    const QString away = root + u"-fora"_s;
    controller.commit({{a, pageA(1)}});
    ASSERT_TRUE(QDir().rename(root, away));
    EXPECT_FALSE(save());
    ASSERT_EQ(state().conflicts.size(), 1u);
    EXPECT_TRUE(isDeletedMarker(state().conflicts.front()->diskText));

    // The folder is back, as it was: the conflict about its absence is over once the watch
    // looks, and the next save writes the editor's text.
    ASSERT_TRUE(QDir().rename(away, root));
    watcher.report(platform::FolderEventKind::Created, a);
    controller.flushWatch();
    EXPECT_TRUE(state().conflicts.empty());
    EXPECT_EQ(buffer(a), pageA(1));

    // Gone again, and back with a file another program changed: one conflict, about the newer
    // text, whose reload takes the file as the disk holds it.
    ASSERT_TRUE(QDir().rename(root, away));
    EXPECT_FALSE(save());
    ASSERT_TRUE(QDir().rename(away, root));
    const QString theirs = original + u"// de outro programa\n"_s;
    writeFile(a, theirs.toUtf8());
    EXPECT_FALSE(save());
    ASSERT_EQ(state().conflicts.size(), 1u);
    EXPECT_EQ(state().conflicts.front()->diskText, theirs);
    controller.resolveConflict(state().conflicts.front(), true);
    EXPECT_EQ(buffer(a), theirs);
    EXPECT_EQ(state().parsed.find(a) ? (*state().parsed.find(a))->source : QString(), theirs);
    EXPECT_FALSE(state().isDirty());
    EXPECT_TRUE(state().conflicts.empty());
}

TEST_F(SaveTest, ReloadingAConflictTakesTheFileAsTheDiskHoldsItNow)
{
    const QString original = diskText(a);
    const QString away = root + u"-fora"_s;
    controller.commit({{a, pageA(1)}});
    ASSERT_TRUE(QDir().rename(root, away));
    EXPECT_FALSE(save());
    ASSERT_EQ(state().conflicts.size(), 1u);
    // Back before the watch said anything: the conflict still says the file is gone, but
    // reloading keeps the page the disk holds.
    ASSERT_TRUE(QDir().rename(away, root));

    controller.resolveConflict(state().conflicts.front(), true);

    EXPECT_EQ(buffer(a), original);
    EXPECT_EQ(*state().disk.find(a), original);
    ASSERT_TRUE(state().parsed.contains(a));
    EXPECT_FALSE(state().isDirty());
    EXPECT_TRUE(state().conflicts.empty());
    EXPECT_EQ(diskText(a), original);
    // The edit is still in the history.
    EXPECT_TRUE(state().canUndo);
}

TEST_F(SaveTest, AByteOrderMarkAtTheStartOfAFileStays)
{
    const QByteArray mark("\xEF\xBB\xBF");
    writeFile(a, mark + pageSource(u"A"_s).toUtf8());
    ASSERT_TRUE(open(root));
    ASSERT_EQ(buffer(a), pageSource(u"A"_s));

    controller.commit({{a, pageA(1)}, {b, pageSource(u"B"_s) + u"// b\n"_s}});
    ASSERT_TRUE(save());

    EXPECT_EQ(fileBytes(a), mark + pageA(1).toUtf8());
    // A file that had none gets none.
    EXPECT_EQ(fileBytes(b), (pageSource(u"B"_s) + u"// b\n"_s).toUtf8());
    // The watch knows the written file as the editor's own.
    watcher.report(platform::FolderEventKind::Modified, a);
    controller.flushWatch();
    EXPECT_TRUE(state().conflicts.empty());
    EXPECT_FALSE(state().isDirty());
    controller.commit({{a, pageA(2)}});
    ASSERT_TRUE(save());
    EXPECT_EQ(fileBytes(a), mark + pageA(2).toUtf8());
}

TEST_F(SaveTest, AProjectWithALongNameIsSavedWithItsBackups)
{
    // A legal package name longer than a file name may be.
    const QString name = u"app_"_s + QString(296, u'x');
    const QString other = makeProject(u"longo"_s, {{u"lib/a.dart"_s, pageSource(u"A"_s)}}, name);
    ASSERT_TRUE(open(other));
    const QString page = other + u"/lib/a.dart"_s;
    controller.commit({{page, pageA(1)}});

    EXPECT_TRUE(save());

    EXPECT_EQ(diskText(page), pageA(1));
    const QStringList copies = backupFiles();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(diskText(copies.front()), pageSource(u"A"_s));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(SaveTest, ABackupThatCannotBeMadeDoesNotStopTheSave)
{
    // A file where the backups folder should be: no copy can be made.
    writeFile(data.filePath(u"backups"_s), "not a folder\n");
    controller.commit({{a, pageA(1)}});

    EXPECT_TRUE(save());

    EXPECT_EQ(diskText(a), pageA(1));
    EXPECT_FALSE(state().isDirty());
    EXPECT_EQ(onSavedCalls, 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith(
        u"Salvo, mas sem backup: Não foi possível criar a pasta de backup "_s))
        << messages.front().toStdString();
    EXPECT_EQ(count(u"Salvo sem backup: Não foi possível criar a pasta de backup "_s), 1);
    EXPECT_EQ(lastConsoleText(), u"Salvo: lib/a.dart"_s);
}

TEST_F(SaveTest, TheEditorsOwnWritesNeverBecomeConflicts)
{
    // A look of the watch between two writes of one save finds the first file written but
    // not yet merged into the state.
    current.formatOnSave = true;
    const QString made = root + u"/lib/made.dart"_s;
    controller.commit({{tool, u"int  f( )=>2;\n"_s}, {made, pageSource(u"Made"_s)}});
    QCoro::Task<bool> saving = controller.save();
    for (int turn = 0; turn < 100 && diskText(tool) != u"int f() => 2;\n"_s; ++turn) {
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(diskText(tool), u"int f() => 2;\n"_s);
    ASSERT_FALSE(QFileInfo::exists(made)) << "the save went on";
    watcher.report(platform::FolderEventKind::Modified, tool);
    controller.flushWatch();
    EXPECT_TRUE(state().conflicts.empty());

    EXPECT_TRUE(runTask(std::move(saving)));
    EXPECT_TRUE(state().conflicts.empty());
    EXPECT_FALSE(state().isDirty());
    EXPECT_EQ(buffer(tool), u"int f() => 2;\n"_s);

    // A disk text equal to the buffer is no conflict, whoever wrote it: the file is saved.
    controller.commit({{a, pageA(2)}});
    writeFile(a, pageA(2).toUtf8());
    watcher.report(platform::FolderEventKind::Modified, a);
    controller.flushWatch();
    EXPECT_TRUE(state().conflicts.empty());
    EXPECT_FALSE(state().isDirty());
    controller.commit({{a, pageA(3)}});
    writeFile(a, pageA(3).toUtf8());
    EXPECT_TRUE(save());
    EXPECT_TRUE(state().conflicts.empty());
    EXPECT_FALSE(state().isDirty());
}

TEST_F(SaveTest, KeepingMineOverBytesThatAreNotUtf8LetsTheNextSaveWrite)
{
    controller.commit({{a, pageA(1)}});
    writeFile(a, QByteArray("class A {} // \xff\xfe\n"));
    EXPECT_FALSE(save());
    ASSERT_EQ(state().conflicts.size(), 1u);

    controller.resolveConflict(state().conflicts.front(), false);
    EXPECT_TRUE(state().conflicts.empty());
    EXPECT_TRUE(save());
    EXPECT_EQ(diskText(a), pageA(1));
    EXPECT_FALSE(state().isDirty());
    EXPECT_TRUE(state().conflicts.empty());

    // Keeping mine covers the bytes that were seen, not whatever comes later.
    controller.commit({{a, pageA(2)}});
    writeFile(a, QByteArray("class A {} // \xff\n"));
    EXPECT_FALSE(save());
    ASSERT_EQ(state().conflicts.size(), 1u);
    controller.resolveConflict(state().conflicts.front(), false);
    writeFile(a, QByteArray("class A {} // \xfe\n"));
    EXPECT_FALSE(save());
    EXPECT_EQ(fileBytes(a), QByteArray("class A {} // \xfe\n"));
    EXPECT_EQ(state().conflicts.size(), 1u);
}

TEST_F(SaveTest, AVanishedProjectFolderIsAConflictOfEveryDirtyFile)
{
    const QString made = root + u"/lib/made.dart"_s;
    controller.commit({{a, pageA(1)}, {made, pageSource(u"Made"_s)}});
    ASSERT_TRUE(QDir(root).removeRecursively());

    EXPECT_FALSE(save());

    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_EQ(state().dirtyFiles(), (QStringList{a, made}));
    QStringList conflicted;
    for (const FileConflictPtr &conflict : state().conflicts) {
        conflicted.append(conflict->path);
        EXPECT_TRUE(isDeletedMarker(conflict->diskText));
    }
    EXPECT_EQ(conflicted, (QStringList{a, made}));
    EXPECT_EQ(count(u"Salvo: "_s), 0);
    EXPECT_EQ(onSavedCalls, 0);
}

TEST_F(SaveTest, AutoSaveWaitsForASecondWithoutChanges)
{
    current.autoSave = true;
    for (int version = 1; version <= 3; ++version) {
        controller.commit({{a, pageA(version)}});
        timers.advance(std::chrono::milliseconds(400));
    }
    timers.advance(std::chrono::milliseconds(599));
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller.autoSavePending());
    EXPECT_EQ(count(u"Salvo: "_s), 0);

    timers.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(controller.autoSavePending());
    ASSERT_TRUE(spinUntil([&] { return !state().isDirty(); }));
    EXPECT_EQ(diskText(a), pageA(3));
    ASSERT_TRUE(spinUntil([&] { return onSavedCalls == 1; }));
    EXPECT_EQ(count(u"Salvo: "_s), 1);

    // Undo is a change of the texts as well.
    controller.undo();
    EXPECT_TRUE(controller.autoSavePending());

    // Off, changes wait for the save command.
    current.autoSave = false;
    timers.advance(std::chrono::seconds(2));
    ASSERT_TRUE(spinUntil([&] { return !state().isDirty(); }));
    controller.commit({{a, pageA(4)}});
    EXPECT_FALSE(controller.autoSavePending());
}

} // namespace
