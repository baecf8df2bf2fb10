#include "app_version.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pavlune"));
    QCoreApplication::setApplicationVersion(pavlune::appVersion.toString());
    QTextStream(stdout) << QStringLiteral("Pavlune %1\n").arg(QCoreApplication::applicationVersion());
    return 0;
}
