/*
 * Checks two start-up helpers against a live widget application. installQtTranslations must load
 * Qt's pt_BR catalogue and return its path, after which a line edit's stock context menu reads in
 * Portuguese. setProgramIcon must give a window an icon whose 256-pixel rendering equals the logo
 * image. The translation test removes the translators it finds afterwards, so later tests in the
 * process see Qt's untranslated texts.
 */
#include "app/root/program_setup.h"

#include "ui/widgets/brand.h"

#include "support/widget_application.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace pavlune::app {
namespace {

using namespace Qt::StringLiterals;

class ProgramSetupTest : public testing::WidgetApplicationTest
{
};

TEST_F(ProgramSetupTest, QtsOwnTextsAreInBrazilianPortuguese)
{
    const QString loaded = installQtTranslations(*QCoreApplication::instance());
    ASSERT_FALSE(loaded.isEmpty()) << "Qt's pt_BR translations were not found";
    EXPECT_TRUE(loaded.endsWith(u"qt_pt_BR.qm"_s)) << loaded.toStdString();

    // A text field's context menu, as the user opens it.
    QLineEdit field(u"texto"_s);
    // createStandardContextMenu hands ownership of the menu to the caller, so the unique_ptr
    // deletes it at the end of the test.
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator()) {
            // The shortcut follows a tab.
            texts.append(action->text().section(u'\t', 0, 0));
        }
    }
    // value(0) gives an empty string when the menu has no actions, so the check fails and prints
    // the collected texts instead of crashing.
    EXPECT_EQ(texts.value(0), u"&Desfazer"_s) << texts.join(u" / "_s).toStdString();
    EXPECT_TRUE(texts.contains(u"Selecionar tudo"_s));

    // Only translators parented to the application object are found here; each is uninstalled
    // before it is deleted.
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

TEST_F(ProgramSetupTest, TheWindowsIconIsTheLogo)
{
    QWidget window;
    setProgramIcon(window);
    ASSERT_FALSE(window.windowIcon().isNull());
    // Both images are converted to ARGB32, so the comparison is on pixels, not on the formats the
    // icon and the logo are stored in.
    const QImage icon = window.windowIcon().pixmap(QSize(256, 256)).toImage();
    EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32),
              ui::logoImage().toImage().convertToFormat(QImage::Format_ARGB32));
}

} // namespace
} // namespace pavlune::app
