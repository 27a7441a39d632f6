/*
 * Decides whether the logged-in user may do something, and throws AppError with a refusal text
 * when they may not; passing checks return nothing. Table access first requires a login.
 * Administration tables, and reads of CONFIG, then need an administrator. Otherwise, when rights
 * are switched on, a table maps to the caption of the screen that edits it, and the user needs
 * that screen's edit right to write or its list right to read. Setting writes layer an
 * administrator check, the configuration screen's edit right and a system-password prompt.
 */
#include "Access.h"
#include "Services.h"
#include "Users.h"
#include "core/Errors.h"
#include "core/TurkishText.h"

#include <QHash>

namespace personel {

namespace {

// Turns a UTF-8 literal into a QString so that the Turkish captions and messages keep their
// letters.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

Access::Access(Services& services) : m_services(services) {}

bool Access::isAdministrationTable(const QString& table)
{
    const QString t = asciiUpper(table);
    return t == QStringLiteral("USER") || t == QStringLiteral("USERD") || t == QStringLiteral("ERISIM") ||
           t == QStringLiteral("SAYACLAR");
}

QString Access::screenOfTable(const QString& table)
{
    // The screens that keep these tables; a table missing here is edited by no screen.
    static const QHash<QString, QString> screens = {
        {QStringLiteral("CONFIG"), u8("Konfigürasyon Tablosu")},
        {QStringLiteral("LOG"), u8("Log Listesi")},
        {QStringLiteral("DOVIZ"), u8("Döviz Listesi")},
        {QStringLiteral("DOVIZISL"), u8("Gunluk Kur Girisi")},
        {QStringLiteral("PEKLER"), u8("Ek ve Kesinti Tanımları")},
        {QStringLiteral("PBORDRO"), u8("Bordro")},
        {QStringLiteral("PBORDROMESAI"), u8("Bordro")},
        {QStringLiteral("PBORDROEKLER"), u8("Bordro")},
        {QStringLiteral("PIZIN"), u8("Ücretli İzin Listesi")},
        {QStringLiteral("PIZINMESAI"), u8("Mesai ve İzin Bilgileri")},
        {QStringLiteral("PFIRMA"), u8("Firma")},
        {QStringLiteral("PUNVAN"), u8("Personel Ünvan Tanım")},
        {QStringLiteral("PDEPARTMAN"), u8("Departman Kartları")},
    };
    // An unknown table gives an empty QString from value(), which requireTableRight treats as "no
    // screen". Each payroll table, for example PBORDROMESAI, maps to the same "Bordro" caption.
    return screens.value(asciiUpper(table));
}

bool Access::isPasswordKey(const QString& key)
{
    QString k = key.toLower();
    // Folds ş, dotless ı and i followed by a combining dot to plain letters, so that "Sistem
    // Şifresi" becomes "sistem sifresi" and matches "sifre" just as "Bordro Kilitleme Sifresi"
    // does.
    k.replace(u'ş', u's').replace(u'ı', u'i').replace(QStringLiteral("i\u0307"), QStringLiteral("i"));
    return k.contains(QStringLiteral("sifre")) || k.contains(QStringLiteral("password"));
}

void Access::requireLogin() const
{
    if (!m_services.session().loggedIn)
        throw AppError(m_services.Translate(u8("Kullanıcı Kodunu Giriniz")));
}

void Access::requireAdministrator() const
{
    requireLogin();
    Users(m_services).requireAdministrator();
}

void Access::refuse(const QString& caption) const
{
    const QString custom = m_services.settings().ReadSetting(QStringLiteral("Sistem"),
                                                             u8("Ozel Yetkiniz Yok Mesajı"), QString());
    // A non-empty custom message from the settings replaces the built text, which names the rights
    // code and the screen caption.
    throw AppError(!custom.isEmpty()
                       ? custom
                       : m_services.session().rightsCode + u8(" Kodlu Grup veya Kullanıcının ") + caption +
                             u8(" Formunu Açma Yetkisi Yok"));
}

void Access::requireScreenEdit(const QString& caption)
{
    requireLogin();
    Users users(m_services);
    // With rights switched off, any logged-in user passes.
    if (users.rightsOn() && !users.HasEditRight(m_services.session().rightsCode, caption))
        refuse(caption);
}

void Access::requireTableRight(const QString& table, bool write)
{
    requireLogin();
    // The settings hold the function passwords: read in bulk only by administrators.
    if (isAdministrationTable(table) || (!write && asciiUpper(table) == QStringLiteral("CONFIG"))) {
        // This covers both reading and writing for administration tables, but only reading for
        // CONFIG. A CONFIG write falls through to the configuration screen's edit right.
        requireAdministrator();
        return;
    }
    Users users(m_services);
    // Rights switched off leave every other table open to anyone logged in.
    if (!users.rightsOn())
        return;
    const QString caption = screenOfTable(table);
    if (caption.isEmpty()) {
        // Login was already checked above, so only the administrator level is asked of Users.
        users.requireAdministrator();
        return;
    }
    const QString& code = m_services.session().rightsCode;
    // Writing needs the edit right and reading needs the list right. Reading PIZINMESAI, for
    // example, needs the list right on "Mesai ve İzin Bilgileri".
    if (!(write ? users.HasEditRight(code, caption) : users.HasListRight(code, caption)))
        refuse(caption);
}

void Access::requireTableWrite(const QString& table)
{
    requireTableRight(table, true);
}

void Access::requireTableRead(const QString& table)
{
    requireTableRight(table, false);
}

void Access::requireSettingWrite(const QString& section, const QString& key)
{
    requireLogin();
    // Who may switch the rights off or change a password must not be decided by those rights alone.
    if (section == QStringLiteral("Yetkilendirme") || isPasswordKey(key))
        requireAdministrator();
    // Even an administrator still needs the configuration screen's edit right while rights are on.
    requireScreenEdit(u8("Konfigürasyon Tablosu"));
    const QString stored =
        m_services.settings().ReadSetting(QStringLiteral("Sistem"), u8("Sistem Şifresi"), QString());
    if (stored.isEmpty())
        return;
    const auto typed = m_services.io().askPassword(QStringLiteral("Please Enter System Password"));
    // A cancelled prompt gives an empty optional and is refused exactly like a wrong password.
    if (!typed || !Users(m_services).settingPasswordMatches(u8("Sistem Şifresi"), *typed))
        throw AppError(u8("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
}

} // namespace personel
