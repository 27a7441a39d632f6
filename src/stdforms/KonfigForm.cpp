/*
 * Sets up the code-table browser on the CONFIG table, limited to one program's rows and sorted by
 * program, section and key. It empties the settings cache whenever the screen is hidden or
 * destroyed.
 */
#include "KonfigForm.h"

#include "services/DDSet.h"
#include "services/Services.h"
#include "stdforms/AppContext.h"

namespace personel {

namespace {
const QString kProgramCondition = QStringLiteral(" PROGNAME = 'REDAZ'");
}

KonfigForm::KonfigForm(AppContext& app, QWidget* parent) : CodeTableForm(app, Variant::Ado, parent)
{
    setObjectName(QStringLiteral("TFKonfig"));
    setPreparedName(QStringLiteral("FKonfig"));
    setCaption(QStringLiteral("Konfigurasyon"));
    main().eTableName = QStringLiteral("CONFIG");
    main().eOrder = QStringLiteral("PROGNAME,SECTIONSTR,KEYNAME");
    // Installs the program condition on its own through this class's setMainFilter.
    setMainFilter({});
    addColumn(QStringLiteral("CONFIGID"), QStringLiteral("Config ID"), 70);
    addColumn(QStringLiteral("PROGNAME"), QString::fromUtf8("Program Adı"), 95);
    addColumn(QStringLiteral("SECTIONSTR"), QString::fromUtf8("Bölüm"), 160);
    addColumn(QStringLiteral("KEYNAME"), QString::fromUtf8("Parametre Adı"), 320);
    addColumn(QStringLiteral("VALUESTR"), QString::fromUtf8("Değeri"), 200);
}

KonfigForm::~KonfigForm()
{
    m_app.services().settings().ClearSettingCache();
}

void KonfigForm::setMainFilter(const QString& filter)
{
    m_callerFilter = filter;
    // The caller's part is appended after the program condition: "KEYNAME='X'" becomes " PROGNAME
    // = 'REDAZ' AND KEYNAME='X'", while m_callerFilter keeps only "KEYNAME='X'".
    CodeTableForm::setMainFilter(filter.trimmed().isEmpty()
                                     ? kProgramCondition
                                     : kProgramCondition + QStringLiteral(" AND ") + filter);
}

void KonfigForm::hideEvent(QHideEvent* event)
{
    CodeTableForm::hideEvent(event);
    // The cache is cleared after the base class has handled the hide.
    m_app.services().settings().ClearSettingCache();
}

} // namespace personel
