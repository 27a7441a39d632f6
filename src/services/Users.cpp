/*
 * Handles login, password storage and rights checks over the dialect-named USER table and the
 * USERD rights rows, and keeps the results on the session of the services. Login adds a first
 * group and user when the table is empty, checks the password, fills the session and writes an
 * access row. Passwords are upper-cased by Turkish rules and kept as Argon2id strings, and a
 * stored clear-text value is turned into a hash on its first match. Each rights check uses the
 * session level when the code asked about is the logged-in rights code, and queries the level
 * otherwise. A USERD row for the caption overrides that level.
 */
#include "Users.h"
#include "DatabaseCatalog.h"
#include "SchemaCatalogue.h"
#include "Services.h"
#include "core/Errors.h"
#include "core/TurkishText.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <sodium.h>

namespace personel {

namespace {

// Maps each Right to its USERD column; decide builds its SELECT from this fixed set, so only these
// names ever reach SQL as identifiers.
const char* rightColumn(Users::Right r)
{
    switch (r) {
    case Users::Right::List:
        return "LISTE";
    case Users::Right::Add:
        return "EKLE";
    case Users::Right::Edit:
        return "YENILE";
    case Users::Right::Delete:
        return "SIL";
    case Users::Right::Select:
        return "SEC";
    case Users::Right::Duplicate:
        return "COGALT";
    case Users::Right::Print:
        return "YAZDIR";
    case Users::Right::Report:
        return "RAPOR";
    case Users::Right::Detail:
        return "DETAY";
    }
    // Reached only for a value outside the enum, which then reads the LISTE column.
    return "LISTE";
}

// A rights cell grants only when it holds 1 or -1; toInt gives 0 for null or non-numeric text, so
// those refuse. Example: -1 grants, 2 refuses.
bool granted(const QVariant& v)
{
    const int n = v.toInt();
    return n == 1 || n == -1;
}

// Module access flags the first rows get.
const char* const ModuleFlags[] = {"PERSONEL", "MUHASEBE", "ETS",  "ETSGIRISIZNI", "RAPORLAR",
                                   "UCRETY",   "IKPY",     "STOK", "FINANS"};

} // namespace

// Every crypto_pwhash call below needs sodium_init to have succeeded, so a failure throws and no
// Users object is built.
Users::Users(Services& services) : m_services(services)
{
    if (sodium_init() < 0)
        throw AppError(QStringLiteral("libsodium could not be initialised"));
    // The rights switch is read once here; recheckAfterSwitch reads it again for a new database.
    loadRightsSwitch();
}

// ---- passwords ---------------------------------------------------------------------------------

QString Users::hashPassword(const QString& clear)
{
    // An empty password stores as empty, which passwordMatches treats as "no password": only empty
    // input matches it.
    if (clear.isEmpty())
        return QString();
    // Repeated because this static function can run without a constructed Users; a second call
    // returns 1, which is not below 0.
    if (sodium_init() < 0)
        throw AppError(QStringLiteral("libsodium could not be initialised"));
    // Upper-casing before hashing makes the match ignore case under Turkish rules; passwordMatches
    // applies the same transform to typed text.
    const QByteArray pw = trUpper(clear).toUtf8();
    // The encoded string holds salt and cost parameters with a terminating NUL, so no separate
    // salt column is needed.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw AppError(QStringLiteral("Şifre saklanamadı (bellek yetersiz)"));
    // The encoded output is plain ASCII, so Latin-1 keeps it unchanged.
    return QString::fromLatin1(out);
}

bool Users::isHash(const QString& stored)
{
    // Any non-empty value without this prefix is taken as clear text by passwordMatches.
    return stored.startsWith(QStringLiteral("$argon2id$"));
}

bool Users::passwordMatches(const QString& stored, const QString& typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    // A clear-text value matches when both sides agree after Turkish upper-casing; for example
    // stored "abc" accepts "ABC".
    if (!isHash(stored))
        return trUpper(stored) == trUpper(typed);
    const QByteArray pw = trUpper(typed).toUtf8();
    const QByteArray hash = stored.toLatin1();
    // Verification reads salt and parameters from the stored string itself; a return of 0 means a
    // match.
    return crypto_pwhash_str_verify(hash.constData(), pw.constData(), quint64(pw.size())) == 0;
}

bool Users::checkUserPassword(int userId, const QString& stored, const QString& typed)
{
    if (!passwordMatches(stored, typed))
        return false;
    // Only a non-empty clear-text value is rewritten, keyed on the USERID the caller read, so the
    // next check takes the hash path.
    if (!stored.isEmpty() && !isHash(stored)) {
        // A clear-text value from outside: accepted this once, kept as a hash from now on.
        m_services.RunSql2(QStringLiteral("UPDATE %1 SET SIFRESI = ? WHERE USERID = ?")
                               .arg(m_services.dialect().name(QStringLiteral("USER"))),
                           {hashPassword(typed), userId});
    }
    return true;
}

// ---- login -------------------------------------------------------------------------------------

bool Users::ensureFirstUser()
{
    Services& s = m_services;
    const QString user = s.dialect().name(QStringLiteral("USER"));
    // Any row at all, group or user, means the table is in use and nothing is added.
    if (s.RecordExists(QStringLiteral("SELECT KODU FROM %1").arg(user)))
        return false;
    QString language;
    // The first user gets "EN" only when the LANGSENTD table exists and holds rows; otherwise DIL
    // stays empty and Login turns that into "tr".
    if (tableExists(s.db(), QStringLiteral("LANGSENTD")) &&
        s.RecordExistsQuiet(QStringLiteral("SELECT 1 FROM LANGSENTD")))
        language = QStringLiteral("EN");
    // Only module flag columns the catalogue lists for USER are written; without a catalogue entry
    // all nine are written.
    const TableDef* def = SchemaCatalogue::instance().table(QStringLiteral("USER"));
    QStringList flagCols;
    for (const char* f : ModuleFlags)
        if (!def || def->column(QString::fromLatin1(f)))
            flagCols << QString::fromLatin1(f);
    // The column list and the value list grow together; with three flag columns they read ",A,B,C"
    // and ",1,1,1".
    const QString flagList = flagCols.isEmpty() ? QString() : u',' + flagCols.join(u',');
    const QString ones = QStringLiteral(",1").repeated(flagCols.size());
    // Both inserts run in one transaction that is committed only after the second one.
    Transaction t(s.db());
    // The group row GENEL carries YGRUBU 1, which keeps it out of Login's query.
    s.RunSql2(QStringLiteral("INSERT INTO %1 (KODU,ADI,YETKISI,YGRUBU,SUBEID%2) VALUES (?,?,7,1,1%3)")
                  .arg(user, flagList, ones),
              {QStringLiteral("GENEL"), QStringLiteral("GENEL")});
    // User S belongs to GENEL with YGRUBU 0 and an empty password, so logging in as S with an
    // empty password succeeds.
    s.RunSql2(
        QStringLiteral(
            "INSERT INTO %1 (KODU,ADI,GRUBU,YETKISI,YGRUBU,SUBEID,SIFRESI,DIL%2) VALUES (?,?,?,7,0,1,?,?%3)")
            .arg(user, flagList, ones),
        {QStringLiteral("S"), QStringLiteral("Supervisor"), QStringLiteral("GENEL"), QString(), language});
    t.commit();
    s.ShowInfo(QStringLiteral("As the first User Code \"S\" Added!"));
    return true;
}

Users::LoginOutcome Users::Login(const QString& typedCode, const QString& password,
                                 const QString& chosenLanguage)
{
    Services& s = m_services;
    Session& session = s.session();
    LoginOutcome outcome;
    // Codes are compared trimmed and Turkish upper-cased, the same form rememberLastUser and
    // languageOf use.
    const QString code = trUpper(typedCode.trimmed());
    if (code.isEmpty())
        throw AppError(s.Translate(QStringLiteral("Kullanıcı Kodunu Giriniz")));
    // Runs before the lookup, so a fresh database accepts S on its first login.
    outcome.firstUserAdded = ensureFirstUser();

    SqlResult row;
    const QString user = s.dialect().name(QStringLiteral("USER"));
    // Groups cannot log in.
    if (!s.RecordExists(
            QStringLiteral("SELECT * FROM %1 WHERE (YGRUBU = 0 OR YGRUBU IS NULL) AND KODU = ?").arg(user),
            {code}, &row))
        throw AppError(s.Translate(QStringLiteral("Wrong User Code !")));
    // checkUserPassword may rewrite a clear-text SIFRESI as a hash on success.
    if (!checkUserPassword(row.value(QStringLiteral("USERID")).toInt(),
                           row.value(QStringLiteral("SIFRESI")).toString(), password))
        throw AppError(s.Translate(QStringLiteral("Wrong User Password !")));

    // A language chosen on the login screen beats the user's DIL; empty, TURKISH or TR become
    // "tr", and other values are kept as given.
    QString language =
        chosenLanguage.isEmpty() ? row.value(QStringLiteral("DIL")).toString() : chosenLanguage;
    if (language.isEmpty() || asciiUpper(language) == QStringLiteral("TURKISH") ||
        asciiUpper(language) == QStringLiteral("TR"))
        language = QStringLiteral("tr");
    session.language = language;
    session.userCode = row.value(QStringLiteral("KODU")).toString();
    session.password = password;
    // The user's own folder; the code is a name, never a path.
    QString folder = session.userCode;
    // Every character that is not a Unicode word character or a hyphen becomes "_", so "A.B/C"
    // gives the folder "A_B_C".
    folder.replace(
        QRegularExpression(QStringLiteral("[^\\w\\-]"), QRegularExpression::UseUnicodePropertiesOption),
        QStringLiteral("_"));
    s.ProgramFolder(QStringLiteral("Users/") + folder);
    s.applyAuditUser(session.userCode);

    // With a group set, rights and level come from the group's row; otherwise from the user's own.
    const QString group = row.value(QStringLiteral("GRUBU")).toString().trimmed();
    session.rightsCode = group.isEmpty() ? session.userCode : group;
    session.level = levelOf(session.rightsCode);
    session.branchCodes = row.value(QStringLiteral("SKODU")).toString();
    // A null SUBEID leaves subeId empty, which the status line shows as " All Branches ".
    session.subeId = row.value(QStringLiteral("SUBEID")).isNull()
                         ? QString()
                         : row.value(QStringLiteral("SUBEID")).toString();
    session.jobTitle = row.value(QStringLiteral("GOREVI")).toString();
    session.userFullName = row.value(QStringLiteral("ADI")).toString();
    session.loggedIn = true;

    // Unread messages are counted only when the switch is on (default off) and the MESAJ table
    // exists.
    if (s.settings().ReadSwitch(QStringLiteral("Mesaj"),
                                QString::fromUtf8("Login Yaptığında Mesajları Kontrol Et"),
                                QStringLiteral("0")) &&
        tableExists(s.db(), QStringLiteral("MESAJ"))) {
        const int unread = int(s.LookupNumber(
            QStringLiteral("SELECT COUNT(*) FROM MESAJ WHERE ALAN = ? AND OKUNDU = 0"), {session.userCode}));
        if (unread > 0)
            outcome.openMessages =
                s.AskYesNo(QString::number(unread) + u' ' +
                           QString::fromUtf8("Adet Okunmamış Mesajınız Var; Görmek İster misiniz ?"));
    }
    // Each successful login writes access letter "A".
    TrackAccess(QStringLiteral("A"));
    return outcome;
}

bool Users::recheckAfterSwitch()
{
    Services& s = m_services;
    Session& session = s.session();
    // The switch is read from the new database's settings before anything else.
    loadRightsSwitch();
    SqlResult row;
    if (!s.RecordExists(QStringLiteral("SELECT * FROM %1 WHERE (YGRUBU = 0 OR YGRUBU IS NULL) AND KODU = ?")
                            .arg(s.dialect().name(QStringLiteral("USER"))),
                        {session.userCode}, &row))
        return false;
    const QString stored = row.value(QStringLiteral("SIFRESI")).toString();
    // An account with no stored password passes without a check; otherwise the password kept on
    // the session since Login must match.
    if (!stored.isEmpty() &&
        !checkUserPassword(row.value(QStringLiteral("USERID")).toInt(), stored, session.password))
        return false;
    const QString group = row.value(QStringLiteral("GRUBU")).toString().trimmed();
    session.rightsCode = group.isEmpty() ? session.userCode : group;
    session.userFullName = row.value(QStringLiteral("ADI")).toString();
    // Until the next login, the user's own row decides the level.
    session.level = row.value(QStringLiteral("YETKISI")).toInt();
    return true;
}

// Language, branch and job title stay on the session; only the identity, level and password are
// cleared.
void Users::clearLogin()
{
    Session& session = m_services.session();
    session.loggedIn = false;
    session.level = 0;
    session.userCode.clear();
    session.rightsCode.clear();
    session.userFullName.clear();
    session.password.clear();
}

QString Users::lastUserCode()
{
    return m_services.settings().ReadStationSetting(QStringLiteral("Login"), QStringLiteral("Son Kullanici"),
                                                    QString());
}

// Stores the code in the same trimmed upper-case form that Login compares.
void Users::rememberLastUser(const QString& code)
{
    m_services.settings().WriteStationSetting(QStringLiteral("Login"), QStringLiteral("Son Kullanici"),
                                              trUpper(code.trimmed()));
}

// Also finds group rows, since it does not filter on YGRUBU.
QString Users::languageOf(const QString& code)
{
    SqlResult r;
    if (!m_services.RecordExistsQuiet(QStringLiteral("SELECT DIL FROM %1 WHERE KODU = ?")
                                          .arg(m_services.dialect().name(QStringLiteral("USER"))),
                                      {trUpper(code.trimmed())}, &r))
        return QString();
    return r.value(0).toString().trimmed();
}

// A missing LANGCODE table returns the empty list before any query is run.
QStringList Users::languageCodes()
{
    QStringList codes;
    if (!tableExists(m_services.db(), QStringLiteral("LANGCODE")))
        return codes;
    SqlResult r;
    if (!m_services.RecordExistsQuiet(QStringLiteral("SELECT LANGCODE FROM LANGCODE ORDER BY LANGCODE"), {},
                                      &r))
        return codes;
    // A do-while because RecordExistsQuiet leaves the result on its first row; blank and repeated
    // codes are skipped, and ORDER BY keeps the order.
    do {
        const QString code = r.value(0).toString().trimmed();
        if (!code.isEmpty() && !codes.contains(code))
            codes << code;
    } while (r.next());
    return codes;
}

// ---- rights ------------------------------------------------------------------------------------

void Users::loadRightsSwitch()
{
    // The default "0" leaves the rights system off, so each Has…Right and ApplyRights grants
    // everything.
    m_rightsOn = m_services.settings().ReadSwitch(
        QStringLiteral("Yetkilendirme"), QString::fromUtf8("Güvenlik Sistemi Devrede"), QStringLiteral("0"));
}

// No row or a failing query gives 0, which levelAllows refuses for every right.
int Users::levelOf(const QString& rightsCode)
{
    SqlResult r;
    if (!m_services.RecordExistsQuiet(QStringLiteral("SELECT YETKISI FROM %1 WHERE KODU = ?")
                                          .arg(m_services.dialect().name(QStringLiteral("USER"))),
                                      {rightsCode}, &r))
        return 0;
    return r.value(0).toInt();
}

// Example: level 3 grants List, Edit, Select and the default rights but not Delete; level 2 loses
// Edit and Select as well.
bool Users::levelAllows(int level, Right right)
{
    switch (right) {
    case Right::List:
        return level > 0;
    case Right::Edit:
    case Right::Select: // the select right that opens a screen on a record goes with editing
        return level > 2;
    case Right::Delete:
        return level > 3;
    default:
        return level > 1;
    }
}

Users::Decision Users::decide(const QString& rightsCode, const QString& caption, Right right)
{
    Decision d;
    // Uses the cached session level only for the logged-in rights code, saving a query; other
    // codes are looked up.
    d.level = rightsCode == m_services.session().rightsCode && m_services.session().loggedIn
                  ? m_services.session().level
                  : levelOf(rightsCode);
    SqlResult row;
    // A failing rights query counts as a missing row: the level decides.
    if (m_services.RecordExistsQuiet(QStringLiteral("SELECT %1 FROM USERD WHERE KODU = ? AND FORM = ?")
                                         .arg(QString::fromLatin1(rightColumn(right))),
                                     {rightsCode, caption}, &row)) {
        d.byRow = true;
        // A row decides both ways; an empty rights code is always refused List, whatever the row
        // says.
        d.granted = granted(row.value(0)) && !(right == Right::List && rightsCode.isEmpty());
        return d;
    }
    // No row, or a failing query, falls back to the level thresholds.
    d.granted = levelAllows(d.level, right);
    return d;
}

// Before deciding it may add the caption to Users.Cfg and writes a status message; with the switch
// off it does neither.
bool Users::HasListRight(const QString& rightsCode, const QString& caption)
{
    if (!m_rightsOn)
        return true;
    RecordFormName(caption);
    m_services.ShowStatus(rightsCode + QString::fromUtf8(" İçin ") + caption +
                          QStringLiteral(" Formunda Listeleme Yetkisi Kontrol Edildi"));
    return decide(rightsCode, caption, Right::List).granted;
}

bool Users::HasEditRight(const QString& rightsCode, const QString& caption)
{
    if (!m_rightsOn)
        return true;
    RecordFormName(caption);
    m_services.ShowStatus(rightsCode + QString::fromUtf8(" İçin ") + caption +
                          QStringLiteral(" Formunda Yenileme Yetkisi Kontrol Edildi"));
    return decide(rightsCode, caption, Right::Edit).granted;
}

// Unlike the list and edit checks, no status message is written here.
bool Users::HasSelectRight(const QString& rightsCode, const QString& caption)
{
    if (!m_rightsOn)
        return true;
    RecordFormName(caption);
    return decide(rightsCode, caption, Right::Select).granted;
}

// With the switch off, the all-true defaults of ScreenRights are returned unchanged.
Users::ScreenRights Users::ApplyRights(const QString& rightsCode, const QString& caption)
{
    ScreenRights r;
    if (!m_rightsOn)
        return r;
    Services& s = m_services;
    const int level = rightsCode == s.session().rightsCode && s.session().loggedIn ? s.session().level
                                                                                   : levelOf(rightsCode);
    SqlResult row;
    if (s.RecordExistsQuiet(
            QStringLiteral("SELECT KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY "
                           "FROM USERD WHERE KODU = ? AND FORM = ?"),
            {rightsCode, caption}, &row)) {
        r.add = granted(row.value(QStringLiteral("EKLE")));
        r.edit = granted(row.value(QStringLiteral("YENILE")));
        r.remove = granted(row.value(QStringLiteral("SIL")));
        r.select = granted(row.value(QStringLiteral("SEC")));
        r.duplicate = granted(row.value(QStringLiteral("COGALT")));
        r.print = granted(row.value(QStringLiteral("YAZDIR")));
        r.report = granted(row.value(QStringLiteral("RAPOR")));
        r.detail = granted(row.value(QStringLiteral("DETAY")));
    } else {
        // Without a row the level decides: above 1 for most commands, above 2 to edit, above 3 to
        // delete.
        r.add = r.select = r.duplicate = r.print = r.report = r.detail = level > 1;
        r.edit = level > 2;
        r.remove = level > 3;
    }
    // The menu row: the caption + " Menu", written either way.
    SqlResult menu;
    // UPPER_TR on both sides matches a stored " Menu", " MENU" or any other casing of the suffix.
    if (s.RecordExistsQuiet(
            QStringLiteral("SELECT LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY FROM USERD "
                           "WHERE KODU = ? AND UPPER_TR(FORM) = UPPER_TR(?)"),
            {rightsCode, caption + QStringLiteral(" MENU")}, &menu)) {
        r.menuRow = true;
        // Menu flags follow the selected column order LISTE through DETAY, indexes 0 to 8.
        for (int i = 0; i < 9; ++i)
            r.menu[i] = granted(menu.value(i));
    } else {
        for (bool& m : r.menu)
            m = level > 1;
    }
    return r;
}

// Reads the cached session level, so it reflects the last Login or recheckAfterSwitch.
void Users::requireAdministrator() const
{
    if (m_services.session().level < 5)
        throw AppError(m_services.Translate(QString::fromUtf8("Yetki Seviyeniz 4 ten büyük olmalıdır")));
}

// Applies Login's rule: the group code when GRUBU is set, else the row's own code; nullopt when no
// row has that code.
std::optional<QString> Users::rightsCodeOf(const QString& userCode)
{
    SqlResult r;
    if (!m_services.RecordExists(QStringLiteral("SELECT KODU, GRUBU FROM %1 WHERE KODU = ?")
                                     .arg(m_services.dialect().name(QStringLiteral("USER"))),
                                 {trUpper(userCode)}, &r))
        return std::nullopt;
    const QString group = r.value(1).toString().trimmed();
    return group.isEmpty() ? r.value(0).toString() : group;
}

// ---- function passwords ------------------------------------------------------------------------

bool Users::settingPasswordMatches(const QString& key, const QString& typed)
{
    // Matches the stored function password like a user password; a clear-text value that matches
    // is replaced by its hash.
    SettingsStore& st = m_services.settings();
    const QString stored = st.ReadSetting(QStringLiteral("Sistem"), key, QString());
    if (!passwordMatches(stored, typed))
        return false;
    if (!stored.isEmpty() && !isHash(stored))
        st.WriteSetting(QStringLiteral("Sistem"), key, hashPassword(typed));
    return true;
}

void Users::setSettingPassword(const QString& key, const QString& clear)
{
    // An empty clear text stores an empty value, which makes AskPassword stop asking.
    m_services.settings().WriteSetting(QStringLiteral("Sistem"), key, hashPassword(clear));
}

bool Users::AskPassword(const QString& key)
{
    // An unset function password asks nothing and allows the action.
    if (m_services.settings().ReadSetting(QStringLiteral("Sistem"), key, QString()).isEmpty())
        return true;
    const auto typed = m_services.io().askPassword(key + QStringLiteral(" Giriniz"));
    // A cancelled prompt (no value) and a wrong password both end in the refusal message.
    if (typed && settingPasswordMatches(key, *typed))
        return true;
    m_services.ShowInfo(QString::fromUtf8("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
    return false;
}

bool Users::AskSystemPassword()
{
    // Always prompts; while the system password is unset, only an empty entry passes.
    const auto typed = m_services.io().askPassword(QStringLiteral("Please Enter System Password"));
    if (typed && settingPasswordMatches(QString::fromUtf8("Sistem Şifresi"), *typed))
        return true;
    m_services.ShowInfo(QString::fromUtf8("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
    return false;
}

// ---- registry file, status line, access row ----------------------------------------------------

void Users::RecordFormName(const QString& caption)
{
    // Runs only when the "Form Adı Kaydet Modu" switch is on, and never for an empty caption.
    if (caption.isEmpty() ||
        !m_services.settings().ReadSwitch(QStringLiteral("Sistem"), QString::fromUtf8("Form Adı Kaydet Modu"),
                                          QStringLiteral("0")))
        return;
    QFile f(m_services.folders().dataPath(QStringLiteral("Users.Cfg")));
    QStringList lines;
    // A missing file leaves the list empty, and opening it for append then creates it.
    if (f.open(QIODevice::ReadOnly)) {
        lines = QString::fromUtf8(f.readAll()).split(u'\n');
        f.close();
    }
    // Lines end in CRLF, so the trailing CR is removed before the exact, case-sensitive
    // comparison.
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    if (lines.contains(caption))
        return;
    if (f.open(QIODevice::Append)) {
        f.write((caption + QStringLiteral("\r\n")).toUtf8());
        f.close();
    }
}

QString Users::RefreshStatusLine()
{
    Services& s = m_services;
    const Session& session = s.session();
    // Postgres shows the database name; other kinds show the last path segment, so
    // "/data/firma.db" shows as "firma.db".
    const bool server = s.db().kind() == DbKind::Postgres;
    QString database = server ? s.db().params().database : s.db().params().path.section(u'/', -1);
    if (database.isEmpty())
        database = QStringLiteral("No Database Selected");
    // The result has the form "dd.MM.yyyy : S (7) Logged In firma.db TL tr", plus branch, host and
    // backend pid on Postgres.
    QString text = s.clock().today().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" : ") +
                   session.userCode + QStringLiteral(" (") + QString::number(session.level) +
                   QStringLiteral(") Logged In ") + database;
    if (server) {
        text += session.subeId.isEmpty() ? QStringLiteral(" All Branches ")
                                         : QStringLiteral(" Branch : ") + session.subeId + u' ';
        if (!session.branchCodes.trimmed().isEmpty())
            text += QStringLiteral(" Branches : ") + session.branchCodes;
        text += u' ';
    }
    text += s.settings().ReadSetting(QStringLiteral("TL"), QStringLiteral("Ana Para Birimi"),
                                     QStringLiteral("TL")) +
            u' ' + session.language;
    if (server)
        text += QStringLiteral(" <SQL srv:") + s.db().params().host + QStringLiteral(" pid:") +
                s.LookupText(QStringLiteral("SELECT CAST(pg_backend_pid() AS VARCHAR(20))")).trimmed() + u'>';
    return text;
}

void Users::TrackAccess(const QString& letter)
{
    Services& s = m_services;
    // Tracking defaults to on ("1") but also needs the ERISIM table and a logged-in code.
    if (!s.settings().ReadSwitch(QStringLiteral("Sistem"), QStringLiteral("Erisimleri izle"),
                                 QStringLiteral("1")))
        return;
    if (!tableExists(s.db(), QStringLiteral("ERISIM")) || s.session().userCode.isEmpty())
        return;
    SqlResult u;
    if (!s.RecordExistsQuiet(QStringLiteral("SELECT USERID FROM %1 WHERE KODU = ?")
                                 .arg(s.dialect().name(QStringLiteral("USER"))),
                             {s.session().userCode}, &u))
        return;
    const int userId = u.value(0).toInt();
    const QDateTime now = s.clock().now();
    const int branch = s.session().subeId.toInt();
    // The time of day is stored with a fixed date part; the date itself goes to TARIH.
    const QVariant time = QDateTime(QDate(1899, 12, 30), now.time());
    // Each user keeps one ERISIM row: updated when present, inserted otherwise.
    if (s.RecordExistsQuiet(QStringLiteral("SELECT ERISIMID FROM ERISIM WHERE USERID = ?"), {userId}))
        s.RunSql(
            QStringLiteral("UPDATE ERISIM SET TARIH = ?, SAAT = ?, SUBEID = ?, STATU = ? WHERE USERID = ?"),
            {now.date(), time, branch, letter, userId});
    else
        s.RunSql(QStringLiteral("INSERT INTO ERISIM (USERID, SUBEID, TARIH, SAAT, STATU) VALUES (?,?,?,?,?)"),
                 {userId, branch, now.date(), time, letter});
}

// ---- password change ---------------------------------------------------------------------------

bool Users::ChangePassword(const QString& typedCode, const QString& oldPassword, const QString& newPassword,
                           const QString& repeated)
{
    Services& s = m_services;
    const QString code = trUpper(typedCode.trimmed());
    if (code.isEmpty())
        return false;
    // New and repeated passwords are compared upper-cased, matching how passwords are stored.
    if (trUpper(newPassword) != trUpper(repeated))
        throw AppError(s.Translate(
            QString::fromUtf8("Kontrol Amacıyla Girdiğiniz Yeni Şifre Yanlış; Lütfen Düzeltiniz.")));
    SqlResult row;
    if (!s.RecordExists(QStringLiteral("SELECT USERID, SIFRESI FROM %1 WHERE KODU = ?")
                            .arg(s.dialect().name(QStringLiteral("USER"))),
                        {code}, &row))
        throw AppError(s.Translate(QString::fromUtf8("Kullanıcı Kodu Geçersiz.")));
    // A clear-text old password is not upgraded here, since setPassword replaces it with a new
    // hash anyway.
    if (!passwordMatches(row.value(1).toString(), oldPassword))
        throw AppError(s.Translate(QString::fromUtf8("Eski Şifreniz Hatalı")));
    // Declining the confirmation returns false and leaves the password unchanged.
    if (!s.AskConfirm(QString::fromUtf8("Şifreniz Yeni Şifre İle Değiştirilecektir; Onaylıyor musunuz ?")))
        return false;
    setPassword(code, newPassword);
    s.ShowInfo(QString::fromUtf8("Şifreniz Başarı ile Değiştirildi"));
    return true;
}

void Users::setPassword(const QString& code, const QString& clear)
{
    Services& s = m_services;
    const SqlResult r = s.RunSql2(QStringLiteral("UPDATE %1 SET SIFRESI = ? WHERE KODU = ?")
                                      .arg(s.dialect().name(QStringLiteral("USER"))),
                                  {hashPassword(clear), trUpper(code)});
    // No affected row means no user has that code, so the change is reported as an invalid code.
    if (r.rowsAffected() < 1)
        throw AppError(s.Translate(QString::fromUtf8("Kullanıcı Kodu Geçersiz.")));
}

} // namespace personel
