#include "Cli.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace personel::cli {

void registerBasicCommands(CommandTable& table)
{
    table.add({QStringLiteral("version"), QString(), QStringLiteral("Print the program version."),
               [](Context& ctx, QStringList args) {
                   expectArgs(args, 0, 0, QStringLiteral("version"));
                   if (ctx.options.json)
                       ctx.printJson(
                           QJsonObject{{QStringLiteral("version"), QCoreApplication::applicationVersion()}});
                   else
                       ctx.print(QCoreApplication::applicationVersion());
                   return 0;
               }});
}

} // namespace personel::cli
