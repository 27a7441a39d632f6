/*
 * Registers the company and title screens under the object names those forms give themselves, and
 * builds one department pick list per program. The list is created on first request as a child of
 * app.events and found again by its object name. After that, it is filtered again on each
 * activePeriodChanged signal and reloaded whenever the PDEPARTMAN table is reported changed.
 */
#include "PersonnelScreens.h"

#include "FirmaForm.h"
#include "UnvanForm.h"
#include "personnel/PersonnelRules.h"
#include "services/Services.h"
#include "stdforms/AppContext.h"
#include "stdforms/LookupSource.h"

namespace personel {

void registerPersonnelScreens(ScreenRegistry& registry)
{
    registry.add(QStringLiteral("TFPFirma"), QStringLiteral("Firma"),
                 [](AppContext& app, QWidget* parent) -> QWidget* { return new FirmaForm(app, parent); });
    registry.add(QStringLiteral("TFPUNVAN"), QString::fromUtf8("Personel Ünvan Tanım"),
                 [](AppContext& app, QWidget* parent) -> QWidget* { return new UnvanForm(app, parent); });
}

LookupSource& departmentPickList(AppContext& app)
{
    const QString name = QStringLiteral("tDeptL");
    // Only direct children are searched, so later calls return the list the first call created.
    if (auto* existing = app.events.findChild<LookupSource*>(name, Qt::FindDirectChildrenOnly))
        return *existing;
    auto* source = new LookupSource(app.services(), QStringLiteral("PDEPARTMAN"), QStringLiteral("DEPKODU"),
                                    QStringLiteral("DEPADI"), &app.events);
    source->setObjectName(name);
    Services& services = app.services();
    source->setFilter(departmentPickFilter(services.session().activeCompany));
    QObject::connect(&app.events, &AppEvents::activePeriodChanged, source, [source, &services] {
        source->setFilter(departmentPickFilter(services.session().activeCompany));
    });
    // The table name matches in any letter case, so "pdepartman" also reloads; these connections
    // end with the source.
    QObject::connect(&app.events, &AppEvents::tableChanged, source, [source](const QString& table) {
        if (table.compare(QStringLiteral("PDEPARTMAN"), Qt::CaseInsensitive) == 0)
            source->reload();
    });
    return *source;
}

} // namespace personel
