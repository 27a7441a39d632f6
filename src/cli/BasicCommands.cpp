/*
 * Registers the version command, which takes no positional arguments and prints the application
 * version as plain text or, under --json, as an object with a version key.
 */
#include "Cli.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace personel::cli {

void registerBasicCommands(CommandTable& table)
{
    table.add({QStringLiteral("version"),
               QStringLiteral("[--json]"),
               QString::fromUtf8("Programın sürümü."),
               [](Context& ctx, QStringList args) {
                   // runCli takes --json off the arguments before running a command, so any other
                   // leftover option here is rejected by expectArgs.
                   expectArgs(args, 0, 0);
                   if (ctx.options.json)
                       ctx.printJson(
                           QJsonObject{{QStringLiteral("version"), QCoreApplication::applicationVersion()}});
                   else
                       ctx.print(QCoreApplication::applicationVersion());
                   return 0;
               },
               {{QStringLiteral("--json"), QString(), QString::fromUtf8("sürüm bir JSON nesnesinde")}},
               QStringLiteral("version")});
}

} // namespace personel::cli
