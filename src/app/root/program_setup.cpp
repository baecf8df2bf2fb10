#include "app/root/program_setup.h"

#include "ui/widgets/brand.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

namespace pavlune::app {

QString installQtTranslations(QCoreApplication &application)
{
    const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
    const QStringList folders = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
    };
    for (const QString &folder : folders) {
        auto *translator = new QTranslator(&application);
        // "qt_pt_BR.qm" is the catalogue that names the modules' own (Debian's, which loads
        // qtbase_pt_BR.qm) or holds them merged (what windeployqt ships).
        if (translator->load(portuguese, QStringLiteral("qt"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return translator->filePath();
        }
        delete translator;
    }
    return {};
}

void setProgramIcon(QWidget &window)
{
    window.setWindowIcon(QIcon(ui::logoImage()));
}

} // namespace pavlune::app
