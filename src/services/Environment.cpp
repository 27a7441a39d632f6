#include "Environment.h"
#include "SchemaCatalogue.h"
#include "core/Errors.h"

namespace personel {

Environment::Environment(const StartOptions& o, UserIo& io)
    : folders(Folders::resolveDataDir(o.dataDir), Folders::resolveResourceDir()),
      secrets(folders.dataDir() + QStringLiteral("/personel.key")), ini(folders),
      config(folders, ini, secrets)
{
    if (o.today)
        clock.setToday(*o.today);
    if (!o.dbUrl.isEmpty()) {
        QString error;
        const auto p = ConnectionParams::parse(o.dbUrl, &error);
        if (!p)
            throw AppError(error);
        choice.params = *p;
    } else {
        choice = config.ChooseDatabase(o.parameters);
    }
    db = std::make_unique<Database>(choice.params, clock);
    services = std::make_unique<Services>(*db, folders, io, clock);
}

Environment::~Environment()
{
    services.reset();
    db.reset();
}

void Environment::connect()
{
    QString error;
    if (!db->open(&error))
        throw AppError(error);
    // Every database the program opens has its settings, counter and audit tables.
    ensureTables(*db, {QStringLiteral("CONFIG"), QStringLiteral("SAYACLAR"), QStringLiteral("LOG")});
    services->loadStartupSettings();
}

} // namespace personel
