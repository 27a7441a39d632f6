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
    Access(ctx.services()).requireAdministrator();
    Users users(ctx.services());
    users.loadRightsSwitch();
    return users;
}

int userAdd(Context& ctx, QStringList args)
{
    const QString name = takeOption(args, QStringLiteral("--name"));
    const QString group = takeOption(args, QStringLiteral("--group"));
    const QString levelText = takeOption(args, QStringLiteral("--level"));
    const bool groupRow = takeFlag(args, QStringLiteral("--group-row"));
    const QString synopsis =
        QStringLiteral("user add CODE --name NAME [--group G] [--level N] [--group-row]");
    expectArgs(args, 1, 1, synopsis);
    if (name.isEmpty())
        throw UsageError(QStringLiteral("--name is required; expected: ") + synopsis);
    bool ok = true;
    const int level = levelText.isEmpty() ? (groupRow ? 1 : 7) : levelText.toInt(&ok);
    if (!ok || level < 0 || level > 7)
        throw UsageError(QStringLiteral("--level needs a number from 0 to 7"));
    administrator(ctx);
    Services& s = ctx.services();
    const QString code = trUpper(args[0].trimmed());
    const QString table = s.dialect().name(QStringLiteral("USER"));
    if (s.RecordExists(QStringLiteral("SELECT KODU FROM %1 WHERE KODU = ?").arg(table), {code}))
        throw AppError(QString::fromUtf8("Bu kod zaten var: ") + code);
    if (!group.isEmpty() &&
        !s.RecordExists(QStringLiteral("SELECT KODU FROM %1 WHERE KODU = ? AND YGRUBU <> 0").arg(table),
                        {trUpper(group)}))
        throw AppError(QString::fromUtf8("Yetki grubu bulunamadı: ") + trUpper(group));
    const QString password = qEnvironmentVariable("PERSONEL_NEW_PASSWORD");
    s.RunSql2(
        QStringLiteral(
            "INSERT INTO %1 (KODU, ADI, GRUBU, YETKISI, YGRUBU, SIFRESI, PERSONEL) VALUES (?,?,?,?,?,?,1)")
            .arg(table),
        {code, name, trUpper(group), level, groupRow ? 1 : 0,
         groupRow ? QString() : Users::hashPassword(password)});
    s.WriteLog(QStringLiteral("USER"), code, QStringLiteral("EKLE"), QStringLiteral("Kullanıcı eklendi"));
    ctx.print(code);
    return 0;
}

int userPasswd(Context& ctx, QStringList args)
{
    expectArgs(args, 1, 1, QStringLiteral("user passwd CODE"));
    const QString code = trUpper(args[0].trimmed());
    const QString fresh = qEnvironmentVariable("PERSONEL_NEW_PASSWORD");
    Services& s = ctx.services();
    Users users(s);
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
    return users.ChangePassword(code, s.session().password, fresh, fresh) ? 0 : 1;
}

int userList(Context& ctx, QStringList args)
{
    expectArgs(args, 0, 0, QStringLiteral("user list [--json]"));
    administrator(ctx);
    Services& s = ctx.services();
    SqlResult r =
        s.RunSqlW(QStringLiteral("SELECT KODU, ADI, GRUBU, YETKISI, YGRUBU, GOREVI, DEPT, DIL, "
                                 "CASE WHEN SIFRESI IS NULL OR SIFRESI = '' THEN 0 ELSE 1 END AS SIFRELI "
                                 "FROM %1 ORDER BY KODU")
                      .arg(s.dialect().name(QStringLiteral("USER"))));
    if (!r.ok())
        return 1;
    QJsonArray rows;
    if (!ctx.options.json)
        ctx.print(QStringLiteral("KODU\tADI\tGRUBU\tYETKISI\tGRUP\tGOREVI\tDEPT\tDIL\tSIFRE"));
    for (; !r.eof(); r.next()) {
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
            ctx.print(QStringList{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                  QString::number(r.value(3).toInt()),
                                  isGroup ? QStringLiteral("1") : QStringLiteral("0"), r.value(5).toString(),
                                  r.value(6).toString(), r.value(7).toString(),
                                  hasPassword ? QStringLiteral("var") : QStringLiteral("yok")}
                          .join(u'\t'));
        }
    }
    if (ctx.options.json)
        ctx.printJson(rows);
    return 0;
}

int rightsCheck(Context& ctx, QStringList args)
{
    const QString synopsis = QStringLiteral("rights check CODE CAPTION list|edit|select");
    expectArgs(args, 3, 3, synopsis);
    Users::Right right;
    if (args[2] == QStringLiteral("list"))
        right = Users::Right::List;
    else if (args[2] == QStringLiteral("edit"))
        right = Users::Right::Edit;
    else if (args[2] == QStringLiteral("select"))
        right = Users::Right::Select;
    else
        throw UsageError(QStringLiteral("expected: ") + synopsis);
    Users users = administrator(ctx);
    const auto rightsCode = users.rightsCodeOf(args[0]);
    if (!rightsCode)
        throw AppError(ctx.services().Translate(QString::fromUtf8("Kullanıcı Kodu Geçersiz.")));
    QString why;
    bool granted = true;
    int level = 0;
    bool byRow = false;
    if (!users.rightsOn()) {
        why = QString::fromUtf8("güvenlik sistemi devrede değil");
    } else {
        const Users::Decision d = users.decide(*rightsCode, args[1], right);
        granted = d.granted;
        level = d.level;
        byRow = d.byRow;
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
    return 0;
}

int addModules(Context& ctx, QStringList args)
{
    const bool fromCfg = takeFlag(args, QStringLiteral("--all"));
    expectArgs(args, 1, 1, QStringLiteral("user add-modules GROUP [--all]"));
    administrator(ctx);
    UserAdmin admin(ctx.services());
    const QString group = trUpper(args[0].trimmed());
    const int added = fromCfg ? admin.addAllModules(group) : admin.addMissingModules(group);
    ctx.print(QString::number(added));
    return 0;
}

int rightsAll(Context& ctx, QStringList args, bool granted)
{
    expectArgs(args, 2, 2, QStringLiteral("rights grant-all|revoke-all CODE CAPTION"));
    administrator(ctx);
    UserAdmin(ctx.services()).setAllRights(trUpper(args[0].trimmed()), args[1], granted);
    return 0;
}

} // namespace

void registerUserCommands(CommandTable& table)
{
    table.add(
        {QStringLiteral("user add"), QStringLiteral("CODE --name NAME [--group G] [--level N] [--group-row]"),
         QStringLiteral("Add a user (password from $PERSONEL_NEW_PASSWORD) or, with --group-row, a group."),
         userAdd});
    table.add({QStringLiteral("user passwd"), QStringLiteral("CODE"),
               QStringLiteral("Set a user's password from $PERSONEL_NEW_PASSWORD."), userPasswd});
    table.add({QStringLiteral("user list"), QStringLiteral("[--json]"),
               QStringLiteral("List users and groups."), userList});
    table.add(
        {QStringLiteral("user add-modules"), QStringLiteral("GROUP [--all]"),
         QString::fromUtf8("Give a group an all-false rights row for every screen of FORMLAR it lacks; "
                           "with --all, the rows of \"Tüm Modülleri Ekle\" for every screen of Users.Cfg."),
         addModules});
    table.add({QStringLiteral("rights grant-all"), QStringLiteral("CODE CAPTION"),
               QStringLiteral("Grant a user or group every right on a screen."),
               [](Context& ctx, QStringList args) { return rightsAll(ctx, std::move(args), true); }});
    table.add({QStringLiteral("rights revoke-all"), QStringLiteral("CODE CAPTION"),
               QStringLiteral("Take every right on a screen from a user or group."),
               [](Context& ctx, QStringList args) { return rightsAll(ctx, std::move(args), false); }});
    table.add({QStringLiteral("rights check"), QStringLiteral("CODE CAPTION list|edit|select"),
               QStringLiteral("Whether a user has a right on a screen, and what decided it."), rightsCheck});
}

} // namespace personel::cli
