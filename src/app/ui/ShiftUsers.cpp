/*
 * Sets up the shift-users form over every USER row. The list shows code, name, department, the
 * department name from a subquery, and a Var/Yok text made from SHIFTUSER. A SHIFTUSER check box
 * is added to the record page the first time that page is shown. It is refreshed from the current
 * row on each later visit and enabled only while the dataset is editing or inserting. Before a
 * post, a differing box state is copied into SHIFTUSER. New rows start as shift users with level 0
 * and PERSONEL 1.
 */
#include "ShiftUsers.h"

#include "UserScreens.h"
#include "services/DDSet.h"
#include "services/Services.h"
#include "stdforms/AppContext.h"

#include <QCheckBox>
#include <QFormLayout>

namespace personel {

namespace {

// USERID through SHIFTDURUMU make six columns of the select list. SHIFTUSER and the columns after
// it stay off the list.
constexpr int ListColumns = 6;

} // namespace

TFShiftUsers::TFShiftUsers(AppContext& app, QWidget* parent) : StdForm(app, parent)
{
    const auto u8 = [](const char* text) { return QString::fromUtf8(text); };
    setObjectName(QStringLiteral("TFShiftUsers"));
    setCaption(u8("Shift Kullanıcıları"));
    TDDSet& ds = main();
    ds.eTableName = QStringLiteral("USER");
    // MAX makes the subquery return a single name even when a department code appears more than
    // once. With no match it gives NULL.
    ds.eColumns = QStringLiteral("USERID, KODU, ADI, DEPT, "
                                 "(SELECT MAX(P.DEPADI) FROM PDEPARTMAN P WHERE P.DEPKODU = DEPT) AS DEPADI, "
                                 "CASE WHEN SHIFTUSER = 1 THEN 'Var' ELSE 'Yok' END AS SHIFTDURUMU, "
                                 "SHIFTUSER, PERSONEL, YETKISI, YGRUBU");
    ds.eOrder = QStringLiteral("KODU");
    addField(QStringLiteral("KODU"), u8("Kodu"));
    addField(QStringLiteral("ADI"), u8("Adı"));
    addField(QStringLiteral("DEPT"), u8("Departman"));
    setFieldLabel(QStringLiteral("DEPADI"), u8("Departman Adı"));
    setFieldLabel(QStringLiteral("SHIFTDURUMU"), u8("Shift Kullanıcısı"));

    m_shift = new QCheckBox(u8("Shift Kullanıcısı"), this);
    m_shift->setObjectName(QStringLiteral("edSHIFTUSER"));
    // It is kept hidden until it is in the record layout, so it is never shown as a loose child of
    // the form.
    m_shift->hide();
    connect(this, &StdForm::pageChanged, this, [this](int page) {
        if (page != RecordPage)
            return;
        // Adding the row only once keeps later visits to the record page from adding a second
        // copy.
        if (!m_placed) {
            m_placed = true;
            recordLayout()->addRow(QString(), m_shift);
            m_shift->show();
        }
        const TDDSet& d = main();
        // A closed dataset, or one with no current row, leaves the box unchecked.
        m_shift->setChecked(d.isOpen() && d.currentRow() >= 0 &&
                            d.fieldValue(QStringLiteral("SHIFTUSER")).toInt() == 1);
        m_shift->setEnabled(d.state() == TDDSet::State::Edit || d.state() == TDDSet::State::Insert);
    });
    ds.onNewRecord = [](TDDSet& d) {
        d.setFieldValue(QStringLiteral("PERSONEL"), 1);
        d.setFieldValue(QStringLiteral("SHIFTUSER"), 1);
        d.setFieldValue(QStringLiteral("YETKISI"), 0);
        d.setFieldValue(QStringLiteral("YGRUBU"), 0);
    };
    ds.beforePost = [this](TDDSet& d) {
        requireCode(d, services(), QString::fromUtf8("Kullanıcı Kodunu Giriniz"));
        // The stored value and the box are compared as booleans. For example, a null SHIFTUSER
        // reads as 0. With the box unchecked nothing is written, so the field stays null. Without
        // the page and placement checks, a post from the list page would write the box's stale
        // state.
        if (m_placed && currentPage() == RecordPage &&
            (d.fieldValue(QStringLiteral("SHIFTUSER")).toInt() == 1) != m_shift->isChecked())
            d.setFieldValue(QStringLiteral("SHIFTUSER"), m_shift->isChecked() ? 1 : 0);
        return true;
    };
    // The hooks object is parented to the form and lives as long as it does.
    new UserDeleteHooks(services(), ds, this);
    showListColumns(*this, ListColumns);
}

} // namespace personel
