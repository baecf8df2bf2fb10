#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pavlune"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PAVLUNE_VERSION));
    QTextStream(stdout) << QStringLiteral("Pavlune %1\n").arg(QCoreApplication::applicationVersion());
    return 0;
}
