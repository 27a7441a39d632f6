/*
 * Builds the company card screen over PFIRMA, ordered by FIRMAID and held to the rows a fixed
 * filter from the user's company access allows, with its fields laid out in captioned groups three
 * to a row. A "Uzak Aktif" setting read once in the constructor sets remote mode, which adds the
 * UZAK field to the first group and shows the consolidation action. startConsolidation moves the
 * record to the grid's selected row, checks it, then opens TFKonsolide for that company. Hiding
 * the screen announces changed companies.
 */
#include "FirmaForm.h"

#include "personnel/CompanyAccess.h"
#include "personnel/PersonnelCards.h"
#include "services/DDSet.h"
#include "services/Services.h"
#include "stdforms/AppContext.h"

#include <QAction>
#include <QTableView>
#include <QToolBar>

namespace personel {

namespace {

// The captions are UTF-8 literals; the Latin-1 conversion used for field names would garble their
// Turkish letters.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// One captioned group of the card, holding its field names in display order.
struct Group
{
    const char* title;
    std::initializer_list<const char*> fields;
};

} // namespace

FirmaForm::FirmaForm(AppContext& app, QWidget* parent) : StdForm(app, parent)
{
    setObjectName(QStringLiteral("TFPFirma"));
    setCaption(u8("Firma"));
    main().eTableName = QStringLiteral("PFIRMA");
    main().eOrder = QStringLiteral("FIRMAID");
    Services& s = services();
    setFixedFilter(personnel::CompanyAccess::ofUser(s, s.session().userCode).condition());
    // Only the exact text "1" turns remote mode on; a missing setting reads as "0". Because it is
    // read here, a changed setting takes effect when the screen is next built.
    m_remote =
        s.settings().ReadSetting(u8("Firma"), u8("Uzak Aktif"), QStringLiteral("0")) == QStringLiteral("1");

    setGroupsPerRow(3);
    const Group groups[] = {
        {"Firma Bilgileri",
         {"KISAADI", "UNVAN", "KURULUS", "KAPSAM", "CALISMAALANI", "ISKOLU", "NACEKODU", "TEHLIKESINIFI",
          "TEHLIKEDURUMU", "VD", "VDNO", "TICSICILNO"}},
        {"İletişim Bilgileri",
         {"ADRES1", "ADRES2", "ADRES3", "PKODU", "ILCE", "IL", "ILKODU", "TEL1", "TEL2", "TEL3", "FAX",
          "EMAIL", "WEB"}},
        {"SSK Bilgileri", {"SSKSICILNO", "SSKCD", "SSKMUDURLUK"}},
        {"Bölge Çalışma  Bilgileri", {"BOLGECAL", "BOLGECALNO"}},
        {"Banka Bilgileri", {"BANKASUBESI", "BANKAHESAP", "BANKAYETKILI", "BANKATEL"}},
        {"Muhasebeci Bilgileri", {"MMADI", "MMSICILNO", "MMARACINO"}},
        {"Bordro Bilgileri", {"CALISMAGUNU", "CALISMASAATI"}},
        {"Yetkili Kişiler", {"YETKILI", "GM", "MM", "PM"}},
    };
    for (const Group& g : groups) {
        beginGroup(u8(g.title));
        for (const char* field : g.fields)
            addField(QString::fromLatin1(field));
        // The title is compared byte for byte, so UZAK lands right after TICSICILNO and nowhere
        // else.
        if (m_remote && QByteArray(g.title) == QByteArray("Firma Bilgileri"))
            addField(QStringLiteral("UZAK"), u8("Uzak Bilgisi"));
    }
    for (const personnel::Choice& choice : personnel::companyChoices())
        setChoices(choice.field, choice.values);

    // Every save, from this screen or a command, keeps what the declarations need.
    main().beforePost = [](TDDSet& ds) {
        personnel::checkCompanyCard(ds);
        // The post is never refused by this return value; the card check is called for its own
        // effect on every save.
        return true;
    };

    m_consolidate = new QAction(u8("Seçili Firma İçin Konsolide İşlemlerini Başlat"), this);
    m_consolidate->setObjectName(QStringLiteral("AKonsolide"));
    m_consolidate->setVisible(m_remote);
    // The action stays disabled when no consolidation screen is registered.
    m_consolidate->setEnabled(app.screens.contains(QStringLiteral("TFKonsolide")));
    connect(m_consolidate, &QAction::triggered, this, [this] { startConsolidation(); });
    grid()->addAction(m_consolidate);
    if (auto* bar = findChild<QToolBar*>(QStringLiteral("PStdT")))
        bar->addAction(m_consolidate);
}

bool FirmaForm::startConsolidation()
{
    if (!m_remote || mainIsEmpty())
        return false;
    const QModelIndex index = grid()->currentIndex();
    // The grid's selection can differ from the dataset's current row; moving first makes the field
    // reads below use the row the user picked.
    if (index.isValid() && index.row() != main().currentRow())
        main().moveTo(index.row());
    // A value of only spaces counts as missing.
    if (main().fieldText(QStringLiteral("UZAK")).trimmed().isEmpty()) {
        services().ShowError(u8("Firma Kartında Uzak Bağlantı Bilgisini Tanımlayınız.."));
        return false;
    }
    // This repeats the action's enable check because the method can also be called directly.
    if (!m_app.opener || !m_app.screens.contains(QStringLiteral("TFKonsolide")))
        return false;
    // For company 5 the opened screen receives "FIRMAID=5".
    m_app.opener->OpenForm(QStringLiteral("TFKonsolide"), 0, true,
                           QStringLiteral("FIRMAID=") + main().fieldText(QStringLiteral("FIRMAID")));
    return true;
}

void FirmaForm::hideEvent(QHideEvent* event)
{
    StdForm::hideEvent(event);
    // The company boxes and lists of the other screens show what was changed here.
    Q_EMIT m_app.events.companiesChanged();
}

} // namespace personel
