/*
 * Registers three screens by class name: a generic browser built for whatever table or statement a
 * request names, the configuration form, and a browser of the active company's row of PFIRMA. Each
 * factory builds its form, sets its prepared definition name, dataset and caption, and returns the
 * widget with the parent it was given.
 */
#include "CodeTableScreens.h"

#include "CodeTableForm.h"
#include "KonfigForm.h"
#include "TableForm.h"
#include "services/DDSet.h"
#include "services/Services.h"
#include "stdforms/AppContext.h"

#include <QApplication>

namespace personel {

namespace {

QWidget* genericBrowser(AppContext& app, const ScreenRequest& request, QWidget* parent)
{
    auto* form = new CodeTableForm(app, CodeTableForm::Variant::Ado, parent);
    // One generic screen for every table: its definition file is named after the caption.
    form->setPreparedName(QStringLiteral("FGeneric"));
    form->setTable(request.tableOrSelect);
    const QString own = form->main().eFilter.trimmed();
    const QString filter = request.filter.trimmed();
    // Joins the form's own filter with the request's. When either one is empty, the plain
    // concatenation is just the other. Otherwise own "AKTIF=1" and request "SUBE=2" become
    // "(AKTIF=1) AND SUBE=2".
    form->main().eFilter = own.isEmpty() || filter.isEmpty()
                               ? own + filter
                               : QStringLiteral("(") + own + QStringLiteral(") AND ") + filter;
    // An empty caption falls back to listCaption of the table or statement.
    form->setCaption(request.caption.isEmpty() ? listCaption(request.tableOrSelect) : request.caption);
    return form;
}

// The company's declaration fields: the active company's row of PFIRMA.
QWidget* companyRequiredFields(AppContext& app, QWidget* parent)
{
    auto* form = new CodeTableForm(app, CodeTableForm::Variant::Ado, parent);
    form->setPreparedName(QStringLiteral("FFIRMAZ"));
    form->setCaption(QStringLiteral("FIRMAZ"));
    TDDSet& ds = form->main();
    ds.eTableName = QStringLiteral("PFIRMA");
    ds.eColumns = QStringLiteral("FIRMAID,KISAADI,UNVAN,ADRES1,ADRES2,VD,VDNO,SSKSICILNO,MMARACINO");
    ds.eOrder = QStringLiteral("FIRMAID");
    const int company = app.services().session().activeCompany;
    // With no active company (0 or less), the filter is left as the form set it.
    if (company > 0)
        ds.eFilter = QStringLiteral("FIRMAID = ") + QString::number(company);
    form->addColumn(QStringLiteral("KISAADI"), QString::fromUtf8("Kısa Adı"), 90);
    for (const char* field : {"UNVAN", "ADRES1", "ADRES2", "VD", "VDNO", "SSKSICILNO", "MMARACINO"})
        form->addColumn(QString::fromLatin1(field), QString::fromLatin1(field), 120);
    return form;
}

} // namespace

void registerCodeTableScreens(ScreenRegistry& registry)
{
    // Unlike the other two, the generic browser's factory also takes the ScreenRequest.
    registry.add(QStringLiteral("TFStdTnm"), QStringLiteral("Liste"), genericBrowser);
    registry.add(QStringLiteral("TFKonfig"), QStringLiteral("Konfigurasyon"),
                 [](AppContext& app, QWidget* parent) -> QWidget* { return new KonfigForm(app, parent); });
    registry.add(QStringLiteral("TFFIRMAZ"), QStringLiteral("FIRMAZ"), companyRequiredFields);
}

} // namespace personel
