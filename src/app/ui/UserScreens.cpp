/*
 * Registers the user, group, shift-user and rights screens under their object names and captions,
 * and holds two helpers the user screens share. requireCode normalizes the KODU field of a USER
 * row before a save. UserDeleteHooks hangs on a USER data set's beforeDelete and afterDelete
 * callbacks: the first asks, opens a Transaction and deletes the code's rights rows in it, and the
 * second commits that transaction, which lives in m_deleting between the two calls.
 */
#include "UserScreens.h"

#include "ShiftUsers.h"
#include "User.h"
#include "UserDevP.h"
#include "UserGrup.h"
#include "UserGrupDev.h"
#include "YetkiT.h"
#include "YetkiTDev.h"
#include "core/Errors.h"
#include "core/TurkishText.h"
#include "services/DDSet.h"
#include "services/Services.h"
#include "services/UserAdmin.h"
#include "stdforms/AppContext.h"

#include <QAction>
#include <QDialog>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace personel {

namespace {

// One lambda per screen class, so each registration below needs only the class; every call of the
// factory creates a new Screen with the given context and parent.
template <class Screen> ScreenRegistry::Factory factory()
{
    return [](AppContext& app, QWidget* parent) -> QWidget* { return new Screen(app, parent); };
}

} // namespace

void requireCode(TDDSet& ds, Services& services, const QString& emptyMessage)
{
    // The code is compared as typed, so the field is written back only when trimming or
    // upper-casing changed it.
    const QString typed = ds.fieldText(QStringLiteral("KODU"));
    const QString code = trUpper(typed.trimmed());
    // An empty code after trimming throws AppError with the translated message, which stops the
    // save. E.g. " ab " is stored as "AB", while "AB" leaves the field untouched.
    if (code.isEmpty())
        throw AppError(services.Translate(emptyMessage));
    if (code != typed)
        ds.setFieldValue(QStringLiteral("KODU"), code);
}

UserDeleteHooks::UserDeleteHooks(Services& services, TDDSet& users, QObject* parent)
    : QObject(parent), m_services(services)
{
    users.beforeDelete = [this](TDDSet& ds) {
        // Returning false from beforeDelete stops the delete, after telling the user it was
        // cancelled.
        if (!m_services.AskConfirm(
                QString::fromUtf8("Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?"))) {
            m_services.ShowInfo(QString::fromUtf8("İşlem iptal Edildi"));
            return false;
        }
        // Left over from a delete that failed: its rows were rolled back with it already.
        m_deleting.reset();
        // The transaction is opened before the rights rows are deleted and stays open in
        // m_deleting until afterDelete commits it.
        m_deleting = std::make_unique<Transaction>(m_services.db());
        try {
            UserAdmin(m_services).deleteRights(ds.fieldText(QStringLiteral("KODU")));
        } catch (const AppError&) {
            // On failure the transaction is dropped before rethrowing, so afterDelete finds
            // nothing to commit.
            m_deleting.reset();
            throw;
        }
        return true;
    };
    users.afterDelete = [this](TDDSet&) {
        // Commits only when beforeDelete left a transaction; a failed commit shows the database's
        // last error text. The pointer is reset either way.
        if (m_deleting && !m_deleting->commit())
            m_services.ShowError(m_services.db().lastErrorText());
        m_deleting.reset();
    };
}

UserDeleteHooks::~UserDeleteHooks() = default;

void registerUserScreens(ScreenRegistry& registry)
{
    // Each caption is registered under two screen names, a Dev-suffixed one and a plain one,
    // except the shift-user screen, which has one.
    const auto u8 = [](const char* text) { return QString::fromUtf8(text); };
    registry.add(QStringLiteral("TFUserDevP"), u8("Kullanıcı Tanımları"), factory<TFUserDevP>());
    registry.add(QStringLiteral("TFUser"), u8("Kullanıcı Tanımları"), factory<TFUser>());
    registry.add(QStringLiteral("TFUserGrupDev"), u8("Grup Tanımları"), factory<TFUserGrupDev>());
    registry.add(QStringLiteral("TFUserGrup"), u8("Grup Tanımları"), factory<TFUserGrup>());
    registry.add(QStringLiteral("TFShiftUsers"), u8("Shift Kullanıcıları"), factory<TFShiftUsers>());
    registry.add(QStringLiteral("TFYetkiTDev"), u8("Yetki Tanımlama"), factory<TFYetkiTDev>());
    registry.add(QStringLiteral("TFYetkiT"), u8("Yetki Tanımlama"), factory<TFYetkiT>());
}

} // namespace personel
