#include "UserScreens.h"

#include "ShiftUsers.h"
#include "User.h"
#include "UserDevP.h"
#include "UserGrup.h"
#include "UserGrupDev.h"
#include "YetkiT.h"
#include "YetkiTDev.h"
#include "stdforms/AppContext.h"
#include "core/Errors.h"
#include "core/TurkishText.h"
#include "services/DDSet.h"
#include "services/Services.h"
#include "services/UserAdmin.h"

#include <QAction>
#include <QDialog>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace personel {

namespace {

template <class Screen> ScreenRegistry::Factory factory()
{
    return [](AppContext& app, QWidget* parent) -> QWidget* { return new Screen(app, parent); };
}

} // namespace

QToolBar* addCommandBar(StdForm& form)
{
    auto* bar = new QToolBar(&form);
    bar->setObjectName(QStringLiteral("CommandBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    static_cast<QVBoxLayout*>(form.layout())->insertWidget(1, bar);
    return bar;
}

QAction* addCommand(QToolBar* bar, const QString& name, const QString& caption, std::function<void()> run)
{
    QAction* a = bar->addAction(caption);
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, bar, std::move(run));
    return a;
}

void showListColumns(StdForm& form, int count)
{
    QObject::connect(form.grid()->model(), &QAbstractItemModel::modelReset, &form, [&form, count] {
        for (int c = count; c < form.grid()->model()->columnCount(); ++c) {
            form.grid()->setColumnHidden(c, true);
            if (c < form.filterRow()->columnCount())
                form.filterRow()->setColumnHidden(c, true);
        }
    });
}

void requireCode(TDDSet& ds, Services& services, const QString& emptyMessage)
{
    const QString typed = ds.fieldText(QStringLiteral("KODU"));
    const QString code = trUpper(typed.trimmed());
    if (code.isEmpty())
        throw AppError(services.Translate(emptyMessage));
    if (code != typed)
        ds.setFieldValue(QStringLiteral("KODU"), code);
}

UserDeleteHooks::UserDeleteHooks(Services& services, TDDSet& users, QObject* parent)
    : QObject(parent), m_services(services)
{
    users.beforeDelete = [this](TDDSet& ds) {
        if (!m_services.AskConfirm(
                QString::fromUtf8("Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?"))) {
            m_services.ShowInfo(QString::fromUtf8("İşlem iptal Edildi"));
            return false;
        }
        // Left over from a delete that failed: its rows were rolled back with it already.
        m_deleting.reset();
        m_deleting = std::make_unique<Transaction>(m_services.db());
        try {
            UserAdmin(m_services).deleteRights(ds.fieldText(QStringLiteral("KODU")));
        } catch (const AppError&) {
            m_deleting.reset();
            throw;
        }
        return true;
    };
    users.afterDelete = [this](TDDSet&) {
        if (m_deleting && !m_deleting->commit())
            m_services.ShowError(m_services.db().lastErrorText());
        m_deleting.reset();
    };
}

UserDeleteHooks::~UserDeleteHooks() = default;

void registerUserScreens(ScreenRegistry& registry)
{
    const auto u8 = [](const char* text) { return QString::fromUtf8(text); };
    registry.add(QStringLiteral("TFUserDevP"), u8("Kullanıcı Tanımları"), factory<TFUserDevP>());
    registry.add(QStringLiteral("TFUser"), u8("Kullanıcı Tanımları"), factory<TFUser>());
    registry.add(QStringLiteral("TFUserGrupDev"), u8("Grup Tanımları"), factory<TFUserGrupDev>());
    registry.add(QStringLiteral("TFUserGrup"), u8("Grup Tanımları"), factory<TFUserGrup>());
    registry.add(QStringLiteral("TFShiftUsers"), u8("Shift Kullanıcıları"), factory<TFShiftUsers>());
    registry.add(QStringLiteral("TFYetkiTDev"), u8("Yetki Tanımlama"), factory<TFYetkiTDev>());
    registry.add(QStringLiteral("TFYetkiT"), u8("Yetki Tanımlama"), factory<TFYetkiT>());
}

int openScreenModal(AppContext& app, QWidget* parent, const QString& className, int mode,
                    const QString& filter)
{
    QWidget* w = app.screens.create(className, app, nullptr);
    if (!w)
        return 0;
    Services& s = app.services();
    if (app.users.rightsOn() && !app.users.HasListRight(s.session().rightsCode, w->windowTitle())) {
        s.ShowInfo(s.session().rightsCode + QString::fromUtf8(" Kodlu Grup veya Kullanıcının ") +
                   w->windowTitle() + QString::fromUtf8(" Formunu Açma Yetkisi Yok"));
        delete w;
        return 0;
    }
    QDialog dialog(parent);
    dialog.setWindowTitle(w->windowTitle());
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(w);
    if (auto* screen = dynamic_cast<OpenableScreen*>(w)) {
        screen->setStartPage(mode == 1 ? 1 : 0);
        if (!filter.isEmpty())
            screen->setMainFilter(filter);
        if (mode == 1) {
            screen->reopenMain();
            if (screen->mainIsEmpty())
                screen->startNewRecord();
            else
                screen->editCurrent();
        }
    }
    return dialog.exec();
}

} // namespace personel
