/*
 * Shows CONFIG's rows ordered by section, then key name, with a label naming the database
 * underneath. It empties the settings cache both when the form hides and when it is destroyed.
 */
#include "ConfigForm.h"

#include "services/DDSet.h"
#include "services/Services.h"
#include "stdforms/AppContext.h"

#include <QLabel>
#include <QLayout>

namespace personel {

ConfigForm::ConfigForm(AppContext& app, QWidget* parent) : StdForm(app, parent)
{
    setObjectName(QStringLiteral("TFConfig"));
    setCaption(QString::fromUtf8("Konfigürasyon Tablosu"));
    main().eTableName = QStringLiteral("CONFIG");
    main().eOrder = QStringLiteral("SECTIONSTR,KEYNAME");
    addField(QStringLiteral("CONFIGID"), QStringLiteral("Config ID"));
    addField(QStringLiteral("PROGNAME"), QString::fromUtf8("Program Adı"));
    addField(QStringLiteral("SECTIONSTR"), QString::fromUtf8("Bölüm"));
    addField(QStringLiteral("KEYNAME"), QString::fromUtf8("Parametre Adı"));
    addField(QStringLiteral("VALUESTR"), QString::fromUtf8("Değeri"));
    m_database = new QLabel(app.services().db().displayName(), this);
    m_database->setObjectName(QStringLiteral("lblDatabase"));
    // Relies on StdForm having given the form a layout.
    layout()->addWidget(m_database);
}

ConfigForm::~ConfigForm()
{
    m_app.services().settings().ClearSettingCache();
}

void ConfigForm::hideEvent(QHideEvent* event)
{
    StdForm::hideEvent(event);
    // Hiding clears the cache as well as destroying, so reads made after the form is hidden but
    // still alive also see the edited values.
    m_app.services().settings().ClearSettingCache();
}

} // namespace personel
