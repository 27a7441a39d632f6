/*
 * Starts the Qt core application, sets its name and version, and returns runCli's result as the
 * exit status.
 */
#include "Cli.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("personel-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.130118"));
    return personel::cli::runCli(QCoreApplication::arguments());
}
