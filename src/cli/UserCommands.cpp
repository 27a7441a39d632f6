/*
 * Implements the user and rights commands of the command line. Each handler takes its options out
 * of the argument list, checks the caller's level, and then works on the USER table directly or
 * through Users and UserAdmin. Most handlers pass through administrator first. user passwd reads
 * the session level itself, so a lower-level user can still change their own password.
 * registerUserCommands puts every handler into the command table with its usage, help and an
 * example. Both commands that set a password take it from PERSONEL_NEW_PASSWORD, never from the
 * arguments.
 */
#include "Cli.h"
#include "core/Errors.h"
#include "core/TurkishText.h"
#include "services/Access.h"
#include "services/UserAdmin.h"
#include "services/Users.h"

#include <QJsonArray>
#include <QJsonObject>

namespace personel::cli {

namespace {

// User administration needs a login of level 5 or more, as the user screens do.
Users administrator(Context& ctx)
{
    // Users is built only after the access check passes. rightsCheck keeps the returned object to
    // ask rightsOn and decide. The other handlers call this only for the check and discard the
    // result.
    Access(ctx.services()).requireAdministrator();
    Users users(ctx.services());
    users.loadRightsSwitch();
    return users;
}

int userAdd(Context& ctx, QStringList args)
{
    // Options are removed from args first, so what remains must be exactly the one CODE. Every
    // option is validated before administrator is called, so a malformed command is rejected
    // before the login is checked.
    const QString name = takeOption(args, QStringLiteral("--name"));
    const QString group = takeOption(args, QStringLiteral("--group"));
    const QString levelText = takeOption(args, QStringLiteral("--level"));
    const bool groupRow = takeFlag(args, QStringLiteral("--group-row"));
    expectArgs(args, 1, 1);
    if (name.isEmpty())
        missingOption(QStringLiteral("--name"));
    bool ok = true;
    // Without --level, a group row gets 1 and a user gets 7. With it, the text must parse and fall
    // in 0..7. For example, "--level 9" parses with ok still true but fails the range test, and
    // "--level x" sets ok to false.
    const int level = levelText.isEmpty() ? (groupRow ? 1 : 7) : levelText.toInt(&ok);
    if (!ok || level < 0 || level > 7)
        badValue(QStringLiteral("--level"), levelText, QString::fromUtf8("0 ile 7 arasında bir sayı olmalı"));
    administrator(ctx);
    Services& s = ctx.services();
    // Codes are trimmed and upper-cased by trUpper, so " ayse" and "AYSE" name the same row and
    // the duplicate check below catches both.
    const QString code = trUpper(args[0].trimmed());
    // The table name comes from the dialect and is spliced in through %1, because only values can
    // be bound to the ? parameters.
    const QString table = s.dialect().name(QStringLiteral("USER"));
    if (s.RecordExists(QStringLiteral("SELECT KODU FROM %1 WHERE KODU = ?").arg(table), {code}))
        throw AppError(QString::fromUtf8("Bu kod zaten var: ") + code);
    // --group must name an existing row whose YGRUBU is nonzero, the flag this command sets for
    // --group-row. A user can therefore be attached only to a group row, not to another user.
    if (!group.isEmpty() &&
        !s.RecordExists(QStringLiteral("SELECT KODU FROM %1 WHERE KODU = ? AND YGRUBU <> 0").arg(table),
                        {trUpper(group)}))
        throw AppError(QString::fromUtf8("Yetki grubu bulunamadı: ") + trUpper(group));
    const QString password = qEnvironmentVariable("PERSONEL_NEW_PASSWORD");
    // YGRUBU is 1 for a group row and 0 for a user. A group row gets a null SIFRESI, which user
    // list reports as having no password. A user's password is stored only as Users::hashPassword
    // of the variable. PERSONEL is always written as 1.
    s.RunSql2(
        QStringLiteral(
            "INSERT INTO %1 (KODU, ADI, GRUBU, YETKISI, YGRUBU, SIFRESI, PERSONEL) VALUES (?,?,?,?,?,?,1)")
            .arg(table),
        {code, name, trUpper(group), level, groupRow ? 1 : 0,
         groupRow ? QString() : Users::hashPassword(password)});
    s.WriteLog(QStringLiteral("USER"), code, QStringLiteral("EKLE"), QStringLiteral("Kullanıcı eklendi"));
    // Only the normalized code is printed, so a script can capture the form actually stored.
    ctx.print(code);
    return 0;
}

int userPasswd(Context& ctx, QStringList args)
{
    // Exactly one CODE is accepted and it is normalized the same way as in user add. Unlike the
    // other handlers, this one does not call administrator.
    expectArgs(args, 1, 1);
    const QString code = trUpper(args[0].trimmed());
    const QString fresh = qEnvironmentVariable("PERSONEL_NEW_PASSWORD");
    Services& s = ctx.services();
    Users users(s);
    // At level 5 or more, any user's password is set directly without the old one, and the change
    // is logged.
    if (s.session().level >= 5) {
        users.setPassword(code, fresh);
        s.WriteLog(QStringLiteral("USER"), code, QStringLiteral("SIFRE"),
                   QString::fromUtf8("Şifre değiştirildi"));
        s.ShowInfo(QString::fromUtf8("Şifreniz Başarı ile Değiştirildi"));
        return 0;
    }
    // Others change their own password, proving the old one, as on the password change screen.
    if (code != s.session().userCode)
        throw AppError(s.Translate(QString::fromUtf8("Yetki Seviyeniz 4 ten büyük olmalıdır")));
    // The session's password is passed as the old one, and fresh is passed for both remaining
    // arguments. The exit status is 1 when ChangePassword returns false.
    return users.ChangePassword(code, s.session().password, fresh, fresh) ? 0 : 1;
}

int userList(Context& ctx, QStringList args)
{
    expectArgs(args, 0, 0);
    administrator(ctx);
    Services& s = ctx.services();
    // SIFRESI is reduced in SQL to SIFRELI: 1 when it holds anything, 0 when it is null or empty.
    // No stored hash is read out of the table.
    SqlResult r =
        s.RunSqlW(QStringLiteral("SELECT KODU, ADI, GRUBU, YETKISI, YGRUBU, GOREVI, DEPT, DIL, "
                                 "CASE WHEN SIFRESI IS NULL OR SIFRESI = '' THEN 0 ELSE 1 END AS SIFRELI "
                                 "FROM %1 ORDER BY KODU")
                      .arg(s.dialect().name(QStringLiteral("USER"))));
    // A failed query returns 1 and prints nothing here.
    if (!r.ok())
        return 1;
    QJsonArray rows;
    // The header is printed only in text mode, in the same column order as the rows below.
    if (!ctx.options.json)
        ctx.print(QStringLiteral("KODU\tADI\tGRUBU\tYETKISI\tGRUP\tGOREVI\tDEPT\tDIL\tSIFRE"));
    for (; !r.eof(); r.next()) {
        // Indices follow the SELECT list: 4 is YGRUBU, 8 is SIFRELI.
        const bool isGroup = r.value(4).toInt() != 0;
        const bool hasPassword = r.value(8).toInt() != 0;
        if (ctx.options.json) {
            rows.append(QJsonObject{{QStringLiteral("code"), r.value(0).toString()},
                                    {QStringLiteral("name"), r.value(1).toString()},
                                    {QStringLiteral("group"), r.value(2).toString()},
                                    {QStringLiteral("level"), r.value(3).toInt()},
                                    {QStringLiteral("isGroup"), isGroup},
                                    {QStringLiteral("title"), r.value(5).toString()},
                                    {QStringLiteral("department"), r.value(6).toString()},
                                    {QStringLiteral("language"), r.value(7).toString()},
                                    {QStringLiteral("hasPassword"), hasPassword}});
        } else {
            // Each text row is tab-separated, with the group flag as 1 or 0 and the password flag
            // as var or yok.
            ctx.print(QStringList{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                  QString::number(r.value(3).toInt()),
                                  isGroup ? QStringLiteral("1") : QStringLiteral("0"), r.value(5).toString(),
                                  r.value(6).toString(), r.value(7).toString(),
                                  hasPassword ? QStringLiteral("var") : QStringLiteral("yok")}
                          .join(u'\t'));
        }
    }
    // JSON is printed once, as a single array after all rows, so an empty table still yields a
    // valid array.
    if (ctx.options.json)
        ctx.printJson(rows);
    return 0;
}

int rightsCheck(Context& ctx, QStringList args)
{
    // Arguments are CODE, CAPTION and the right word, in that order. The word is checked before
    // administrator, so a bad word fails before the login check.
    expectArgs(args, 3, 3);
    Users::Right right;
    if (args[2] == QStringLiteral("list"))
        right = Users::Right::List;
    else if (args[2] == QStringLiteral("edit"))
        right = Users::Right::Edit;
    else if (args[2] == QStringLiteral("select"))
        right = Users::Right::Select;
    else
        badValue(QString::fromUtf8("hak"), args[2], QString::fromUtf8("list, edit ya da select olmalı"));
    Users users = administrator(ctx);
    // An empty optional from rightsCodeOf ends the command with the invalid-code error. Otherwise
    // its value is what decide receives and what the output reports.
    const auto rightsCode = users.rightsCodeOf(args[0]);
    if (!rightsCode)
        throw AppError(ctx.services().Translate(QString::fromUtf8("Kullanıcı Kodu Geçersiz.")));
    QString why;
    bool granted = true;
    int level = 0;
    bool byRow = false;
    // With the rights system off, decide is never asked: the answer stays granted, at level 0, not
    // by row.
    if (!users.rightsOn()) {
        why = QString::fromUtf8("güvenlik sistemi devrede değil");
    } else {
        const Users::Decision d = users.decide(*rightsCode, args[1], right);
        granted = d.granted;
        level = d.level;
        byRow = d.byRow;
        // The reason names either the row or the level, followed by the rights code in
        // parentheses. For example, level 3 under MUHASEBE gives "seviye 3 (MUHASEBE)".
        why = d.byRow ? QString::fromUtf8("USERD satırı (%1)").arg(*rightsCode)
                      : QString::fromUtf8("seviye %1 (%2)").arg(d.level).arg(*rightsCode);
    }
    if (ctx.options.json)
        ctx.printJson(QJsonObject{{QStringLiteral("granted"), granted},
                                  {QStringLiteral("rightsCode"), *rightsCode},
                                  {QStringLiteral("byRow"), byRow},
                                  {QStringLiteral("level"), level},
                                  {QStringLiteral("rightsOn"), users.rightsOn()}});
    else
        ctx.print((granted ? QStringLiteral("granted: ") : QStringLiteral("refused: ")) + why);
    // Returns 0 whether the right is granted or refused. The answer is carried only by the printed
    // text or JSON, not by the exit status.
    return 0;
}

int addModules(Context& ctx, QStringList args)
{
    // --all selects addAllModules, otherwise addMissingModules is used. The group code is
    // normalized like user codes, and the returned count is printed.
    const bool fromCfg = takeFlag(args, QStringLiteral("--all"));
    expectArgs(args, 1, 1);
    administrator(ctx);
    UserAdmin admin(ctx.services());
    const QString group = trUpper(args[0].trimmed());
    const int added = fromCfg ? admin.addAllModules(group) : admin.addMissingModules(group);
    ctx.print(QString::number(added));
    return 0;
}

// Shared by grant-all and revoke-all, which differ only in granted. The code is trimmed and
// upper-cased, but the caption is passed exactly as typed.
int rightsAll(Context& ctx, QStringList args, bool granted)
{
    expectArgs(args, 2, 2);
    administrator(ctx);
    UserAdmin(ctx.services()).setAllRights(trUpper(args[0].trimmed()), args[1], granted);
    return 0;
}

} // namespace

void registerUserCommands(CommandTable& table)
{
    // These two help entries are reused by all three rights commands.
    const OptionHelp code{QStringLiteral("CODE"), QString(), QString::fromUtf8("kullanıcı ya da grup kodu")};
    const OptionHelp caption{QStringLiteral("CAPTION"), QString(),
                             QString::fromUtf8("ekranın başlığı, yetki tablosundaki gibi")};
    // Each entry gives the command words, usage line, description, handler, per-argument help and
    // an example invocation.
    table.add(
        {QStringLiteral("user add"),
         QStringLiteral("CODE --name NAME [--group G] [--level N] [--group-row]"),
         QString::fromUtf8("Kullanıcı (şifresi $PERSONEL_NEW_PASSWORD ile) ya da --group-row ile yetki "
                           "grubu ekler; --user ile yönetici girişi gerekir."),
         userAdd,
         {{QStringLiteral("CODE"), QString(), QString::fromUtf8("yeni kullanıcının ya da grubun kodu")},
          {QStringLiteral("--name"), QStringLiteral("NAME"), QString::fromUtf8("adı (zorunlu)")},
          {QStringLiteral("--group"), QStringLiteral("G"), QString::fromUtf8("bağlı olduğu yetki grubu")},
          {QStringLiteral("--level"), QStringLiteral("N"),
           QString::fromUtf8("yetki seviyesi 0-7 (kullanıcıda 7, grupta 1 varsayılır)")},
          {QStringLiteral("--group-row"), QString(), QString::fromUtf8("kullanıcı değil yetki grubu ekler")}},
         QStringLiteral("--user ADMIN user add AYSE --name \"Ayşe Yılmaz\" --group MUHASEBE --level 3")});
    table.add({QStringLiteral("user passwd"),
               QStringLiteral("CODE"),
               QString::fromUtf8("Kullanıcının şifresini $PERSONEL_NEW_PASSWORD ile değiştirir."),
               userPasswd,
               {{QStringLiteral("CODE"), QString(),
                 QString::fromUtf8("şifresi değişecek kullanıcı (seviye 5 altında yalnızca kendisi)")}},
               QStringLiteral("--user ADMIN user passwd AYSE")});
    table.add(
        {QStringLiteral("user list"),
         QStringLiteral("[--json]"),
         QString::fromUtf8("Kullanıcılar ve yetki grupları."),
         userList,
         {{QStringLiteral("--json"), QString(), QString::fromUtf8("kullanıcılar JSON nesneleri olarak")}},
         QStringLiteral("--user ADMIN user list")});
    table.add({QStringLiteral("user add-modules"),
               QStringLiteral("GROUP [--all]"),
               QString::fromUtf8("Gruba FORMLAR'daki eksik her ekran için tüm hakları kapalı yetki satırı "
                                 "ekler; --all ile \"Tüm Modülleri Ekle\" satırlarını."),
               addModules,
               {{QStringLiteral("GROUP"), QString(), QString::fromUtf8("yetki grubunun kodu")},
                {QStringLiteral("--all"), QString(), QString::fromUtf8("Users.Cfg'deki her ekran için")}},
               QStringLiteral("--user ADMIN user add-modules MUHASEBE --all")});
    // The lambdas fix granted, so one handler serves both grant-all and revoke-all.
    table.add({QStringLiteral("rights grant-all"),
               QStringLiteral("CODE CAPTION"),
               QString::fromUtf8("Kullanıcıya ya da gruba bir ekranda bütün hakları verir."),
               [](Context& ctx, QStringList args) { return rightsAll(ctx, std::move(args), true); },
               {code, caption},
               QStringLiteral("--user ADMIN rights grant-all MUHASEBE \"Sicil Kartı\"")});
    table.add({QStringLiteral("rights revoke-all"),
               QStringLiteral("CODE CAPTION"),
               QString::fromUtf8("Kullanıcının ya da grubun bir ekrandaki bütün haklarını alır."),
               [](Context& ctx, QStringList args) { return rightsAll(ctx, std::move(args), false); },
               {code, caption},
               QStringLiteral("--user ADMIN rights revoke-all MUHASEBE \"Sicil Kartı\"")});
    table.add({QStringLiteral("rights check"),
               QStringLiteral("CODE CAPTION list|edit|select [--json]"),
               QString::fromUtf8("Kullanıcının bir ekranda hakkı olup olmadığı ve bunu neyin belirlediği."),
               rightsCheck,
               {code,
                caption,
                {QStringLiteral("list|edit|select"), QString(),
                 QString::fromUtf8("sorulan hak: listeleme, düzeltme ya da seçme")},
                {QStringLiteral("--json"), QString(), QString::fromUtf8("karar JSON olarak")}},
               QStringLiteral("--user ADMIN rights check AYSE \"Sicil Kartı\" edit")});
}

} // namespace personel::cli
