#include <QCoreApplication>
#include <QTextStream>

// Developer tool: one program, one subcommand per job.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    err << "uso: pavlune-dev <comando> ...\n";
    return 2;
}
