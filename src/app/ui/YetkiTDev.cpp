/*
 * Sets up a rights editor over USERD whose data set selects each row's id, code, the user's name
 * by a subquery on USER, the form caption and the rights columns, ordered by code and form. The
 * current caption, set by setRightsCaption or taken from the opener's filter, both filters the
 * rows and fills FORM on new rows. The add commands work only with a caption and reopen the data
 * set afterwards; grant and revoke change the current row through RightsGrid and then step to the
 * next row.
 */
#include "YetkiTDev.h"

#include "RightsGrid.h"
#include "UserScreens.h"
#include "core/Errors.h"
#include "services/DDSet.h"
#include "services/Services.h"
#include "services/UserAdmin.h"
#include "stdforms/AppContext.h"

#include <QAction>
#include <QLabel>
#include <QTableView>
#include <QToolBar>

namespace personel {

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TFYetkiTDev::TFYetkiTDev(AppContext& app, QWidget* parent) : StdForm(app, parent)
{
    setObjectName(QStringLiteral("TFYetkiTDev"));
    setCaption(u8("Yetki Tanımlama"));
    TDDSet& ds = main();
    ds.eTableName = QStringLiteral("USERD");
    // MAX keeps the subquery to one value even if several USER rows share the code; a code with no
    // USER row gives a null name.
    ds.eColumns = QStringLiteral("USERDID, KODU, (SELECT MAX(U.ADI) FROM [USER] U WHERE U.KODU = USERD.KODU) "
                                 "AS USERADI, FORM, ") +
                  UserAdmin::rightColumns().join(QStringLiteral(", "));
    ds.eOrder = QStringLiteral("KODU, FORM");
    addField(QStringLiteral("KODU"), QStringLiteral("User Kodu"));
    setFieldLabel(QStringLiteral("USERADI"), u8("User Adı"));
    addField(QStringLiteral("FORM"), u8("Form Adı"));
    // Only the first nine right columns get an edit field with its label, so rightColumns and
    // rightLabels need at least nine entries each.
    for (int i = 0; i < 9; ++i)
        addField(UserAdmin::rightColumns().at(i), UserAdmin::rightLabels().at(i));
    // New rows take the current caption as FORM; with no caption FORM stays as the data set sets
    // it.
    ds.onNewRecord = [this](TDDSet& d) {
        if (!m_rightsCaption.isEmpty())
            d.setFieldValue(QStringLiteral("FORM"), m_rightsCaption);
    };

    m_bar = addCommandBar(*this);
    m_captionLabel = new QLabel(this);
    m_captionLabel->setObjectName(QStringLiteral("lblYetkiCaption"));
    QFont f = m_captionLabel->font();
    f.setBold(true);
    m_captionLabel->setFont(f);
    m_bar->addWidget(m_captionLabel);
    m_bar->addSeparator();
    addCommand(m_bar, QStringLiteral("AKullanicilariEkle"), u8("Kullanıcıları Ekle"), [this] { addUsers(); });
    addCommand(m_bar, QStringLiteral("AGruplariEkle"), u8("Grupları Ekle"), [this] { addGroups(); });
    addCommand(m_bar, QStringLiteral("ATumYetkileriVer"), u8("Kullanıcıya Tüm Yetkileri Ver"),
               [this] { grantAll(); });
    addCommand(m_bar, QStringLiteral("ATumYetkileriAl"), u8("Kullanıcıdan Tüm Yetkileri Al"),
               [this] { revokeAll(); });

    m_rightsGrid = new RightsGrid(grid(), ds, false, this);
    // Edits through the rights grid are allowed only while the form's AYenile command is enabled;
    // setCurrentRights asks the same callback.
    m_rightsGrid->allowed = [this] { return command(QStringLiteral("AYenile"))->isEnabled(); };
}

void TFYetkiTDev::setRightsCaption(const QString& caption)
{
    m_rightsCaption = caption;
    // An empty caption clears both the label and the filter; any other caption filters through
    // UserAdmin::captionFilter.
    m_captionLabel->setText(caption.isEmpty() ? QString() : caption + QStringLiteral(" Yetkileri"));
    StdForm::setMainFilter(caption.isEmpty() ? QString() : UserAdmin::captionFilter(caption));
}

void TFYetkiTDev::setMainFilter(const QString& filter)
{
    // The caption of new rows comes with the opener's filter; a filter without one leaves it.
    const QString caption = UserAdmin::captionFromFilter(filter);
    // A filter from which no caption can be read keeps the previous caption and label but still
    // replaces the filter.
    if (!caption.isEmpty()) {
        m_rightsCaption = caption;
        m_captionLabel->setText(caption + QStringLiteral(" Yetkileri"));
    }
    StdForm::setMainFilter(filter);
}

bool TFYetkiTDev::addMissing(bool groups)
{
    Services& s = services();
    // Without a caption it returns false before asking, since the missing rows could not be given
    // a FORM.
    if (m_rightsCaption.isEmpty())
        return false;
    if (!s.AskConfirm(groups ? u8("Listede Olmayan Gruplar Eklenecektir; Emin misiniz ?")
                             : u8("Listede Olmayan Kullanıcılar Eklenecektir; Emin misiniz ?")))
        return false;
    try {
        // Adds the missing group or user rows for the caption; an AppError is shown and nothing is
        // reopened.
        UserAdmin admin(s);
        groups ? admin.addMissingGroups(m_rightsCaption) : admin.addMissingUsers(m_rightsCaption);
    } catch (const AppError& e) {
        s.ShowError(e.message());
        return false;
    }
    // The main data set is reopened so the new rows appear; its result is the command's result.
    return reopenMain();
}

bool TFYetkiTDev::addUsers()
{
    return addMissing(false);
}

bool TFYetkiTDev::addGroups()
{
    return addMissing(true);
}

bool TFYetkiTDev::setCurrentRights(bool granted, const char* emptyMessage)
{
    ensureReady();
    // Refused when the grid's allowed callback says no, and with a message when there are no rows
    // yet.
    if (m_rightsGrid->allowed && !m_rightsGrid->allowed())
        return false;
    if (mainIsEmpty()) {
        services().ShowInfo(u8(emptyMessage));
        return false;
    }
    const QModelIndex index = grid()->currentIndex();
    // The grid's current index wins; without one the data set's current row is used, with a
    // negative row clamped to 0.
    const int row = index.isValid() ? index.row() : std::max(0, main().currentRow());
    if (!m_rightsGrid->setRights(row, granted))
        return false;
    // After a change the cursor moves one row down, both in the data set and in the grid, so
    // repeated use walks the list. E.g. with 5 rows, changing row 3 makes row 4 current; changing
    // row 4, the last, moves nothing.
    if (row + 1 < main().rowCount()) {
        main().moveTo(row + 1);
        grid()->setCurrentIndex(grid()->model()->index(row + 1, 0));
    }
    return true;
}

bool TFYetkiTDev::grantAll()
{
    return setCurrentRights(true, "Önce Grup ve Kullanıcıları Ekleyiniz...");
}

bool TFYetkiTDev::revokeAll()
{
    return setCurrentRights(false, "Önce Grup ve Kullaıcıları Ekleyiniz...");
}

} // namespace personel
