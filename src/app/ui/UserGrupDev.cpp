/*
 * Builds the group form. The main dataset lists USER rows with a nonzero YGRUBU, and the detail
 * dataset holds the current group's USERD rights rows, drawn as check boxes by a `RightsGrid`. The
 * rights are reloaded each time the detail page is shown, and after "Modülleri Ekle" changes them
 * through `UserAdmin`. Clicks on rights take effect only while the AYenile command is enabled.
 */
#include "UserGrupDev.h"

#include "RightsGrid.h"
#include "UserScreens.h"
#include "core/Errors.h"
#include "services/DDSet.h"
#include "services/Services.h"
#include "services/UserAdmin.h"
#include "stdforms/AppContext.h"
#include "stdforms/DDSetModel.h"

#include <QAction>
#include <QTableView>

namespace personel {

TFUserGrupDev::TFUserGrupDev(AppContext& app, QWidget* parent) : StdForm(app, parent)
{
    const auto u8 = [](const char* text) { return QString::fromUtf8(text); };
    setObjectName(QStringLiteral("TFUserGrupDev"));
    setCaption(u8("Grup Tanımları"));
    TDDSet& ds = main();
    ds.eTableName = QStringLiteral("USER");
    ds.eColumns = QStringLiteral("USERID, KODU, ADI, YETKISI, YGRUBU");
    // Four columns: USERID, KODU, ADI and YETKISI.
    showListColumns(*this, 4);
    ds.eOrder = QStringLiteral("KODU");
    setFixedFilter(QStringLiteral("YGRUBU <> 0"));
    addField(QStringLiteral("KODU"), u8("Grup Kodu"));
    addField(QStringLiteral("ADI"), u8("Grup Adı"));
    addField(QStringLiteral("YETKISI"), u8("Yetki Seviyesi"));
    // A new row is marked as a group, which keeps it inside the fixed filter.
    ds.onNewRecord = [](TDDSet& d) { d.setFieldValue(QStringLiteral("YGRUBU"), 1); };
    ds.beforePost = [this](TDDSet& d) {
        requireCode(d, services(), QString::fromUtf8("Önce Bir Grup Adı Veriniz."));
        return true;
    };
    // The shared user dataset's rule: a code goes with its rights rows.
    new UserDeleteHooks(services(), ds, this);

    TDDSet& rights = detail();
    rights.eColumns =
        QStringLiteral("USERDID, KODU, FORM, ") + UserAdmin::rightColumns().join(QStringLiteral(", "));
    rights.eOrder = QStringLiteral("FORM");
    auto* rightsView = findChild<QTableView*>(QStringLiteral("DBD"));
    if (auto* model = qobject_cast<DDSetModel*>(rightsView->model())) {
        QHash<QString, QString> labels{{QStringLiteral("KODU"), u8("Grup Kodu")},
                                       {QStringLiteral("FORM"), u8("Form Adı")}};
        // Both lists must hold at least nine entries, paired by position.
        for (int i = 0; i < 9; ++i)
            labels.insert(UserAdmin::rightColumns().at(i), UserAdmin::rightLabels().at(i));
        model->setLabels(labels);
    }
    // Whole-selection is off, so each click changes one row.
    m_rightsGrid = new RightsGrid(rightsView, rights, false, this);
    // Checked at every click, so rights can change only while AYenile is enabled.
    m_rightsGrid->allowed = [this] { return command(QStringLiteral("AYenile"))->isEnabled(); };
    connect(this, &StdForm::pageChanged, this, [this](int page) {
        if (page == DetailPage)
            showRights();
    });

    // Kept in `m_bar` so the derived screen can add its commands to the same bar.
    m_bar = addCommandBar(*this);
    addCommand(m_bar, QStringLiteral("AModulleriEkle"), u8("Modülleri Ekle"), [this] { addModules(); });
}

QString TFUserGrupDev::groupCode() const
{
    const TDDSet& ds = main();
    // Empty when the dataset is closed or has no current row.
    if (!ds.isOpen() || ds.currentRow() < 0)
        return QString();
    return ds.fieldText(QStringLiteral("KODU")).trimmed();
}

void TFUserGrupDev::showRights()
{
    TDDSet& rights = detail();
    // Closed first so the table and filter can be set again before the reopen.
    rights.close();
    rights.eTableName = QStringLiteral("USERD");
    rights.eFilter = QStringLiteral("KODU = ") + Dialect::quoteText(groupCode());
    try {
        rights.open();
    } catch (const AppError& e) {
        // On failure the message is shown and the rights stay closed.
        services().ShowError(e.message());
    }
}

// The change receives the current group code. A failure shows a message and returns false without
// a refresh. The rights are reloaded only on the detail page, because switching to that page
// reloads them anyway.
bool TFUserGrupDev::changeGroupRights(const std::function<void(UserAdmin&, const QString&)>& change)
{
    ensureReady();
    try {
        UserAdmin admin(services());
        change(admin, groupCode());
    } catch (const AppError& e) {
        services().ShowError(e.message());
        return false;
    }
    if (currentPage() == DetailPage)
        showRights();
    return true;
}

bool TFUserGrupDev::addModules()
{
    return changeGroupRights([](UserAdmin& admin, const QString& group) { admin.addMissingModules(group); });
}

} // namespace personel
