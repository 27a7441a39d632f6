#include "Cli.h"
#include "core/Errors.h"

#include "services/Access.h"
#include "services/SchemaCatalogue.h"
#include "services/Services.h"

#include <QRegularExpression>

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlField>

namespace personel::cli {

namespace {

int settingGet(Context& ctx, QStringList args)
{
    const bool hasDefault = args.contains(QStringLiteral("--default")) ||
                            !args.filter(QRegularExpression(QStringLiteral("^--default="))).isEmpty();
    const QString def = takeOption(args, QStringLiteral("--default"));
    const bool station = takeFlag(args, QStringLiteral("--station"));
    expectArgs(args, 2, 2, QStringLiteral("setting get SECTION KEY [--default VALUE] [--station]"));
    SettingsStore& s = ctx.services().settings();
    const QString section = station ? s.stationSection(args[0]) : args[0];
    // Password settings hold hashes: not for everyone's eyes.
    if (Access::isPasswordKey(args[1]))
        Access(ctx.services()).requireAdministrator();
    QString value;
    if (hasDefault) {
        value = s.ReadSetting(section, args[1], def);
    } else {
        // Without a default a read only looks: storing an empty value would switch a setting off.
        const auto found = s.lookup(section, args[1]);
        if (!found)
            throw AppError(QString::fromUtf8(
                               "Ayar bulunamadı: %1 / %2 (--default ile okunursa varsayılanıyla kaydedilir)")
                               .arg(section, args[1]));
        value = *found;
    }
    if (ctx.options.json)
        ctx.printJson(QJsonObject{{QStringLiteral("section"), station ? s.stationSection(args[0]) : args[0]},
                                  {QStringLiteral("key"), args[1]},
                                  {QStringLiteral("value"), value}});
    else
        ctx.print(value);
    return 0;
}

int settingSet(Context& ctx, QStringList args)
{
    const bool station = takeFlag(args, QStringLiteral("--station"));
    expectArgs(args, 3, 3, QStringLiteral("setting set SECTION KEY VALUE [--station]"));
    SettingsStore& s = ctx.services().settings();
    Access(ctx.services()).requireSettingWrite(args[0], args[1]);
    const bool ok = station ? s.WriteStationSetting(args[0], args[1], args[2])
                            : s.WriteSetting(args[0], args[1], args[2]);
    return ok ? 0 : 1;
}

int counterNext(Context& ctx, QStringList args)
{
    const QString countText = takeOption(args, QStringLiteral("--count"));
    expectArgs(args, 1, 1, QStringLiteral("counter next TABLE [--count N]"));
    int count = 1;
    if (!countText.isEmpty()) {
        bool ok = false;
        count = countText.toInt(&ok);
        if (!ok || count < 1)
            throw UsageError(QStringLiteral("--count needs a positive number"));
    }
    // Drawing keys by hand moves them past the screens' rows: an administrator's repair tool.
    Access(ctx.services()).requireAdministrator();
    QJsonArray keys;
    for (int i = 0; i < count; ++i) {
        const int key = ctx.services().NextCounter(args[0]);
        if (ctx.options.json)
            keys.append(key);
        else
            ctx.print(QString::number(key));
    }
    if (ctx.options.json)
        ctx.printJson(keys);
    return 0;
}

QJsonValue jsonValue(const QVariant& v)
{
    if (v.isNull())
        return QJsonValue();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QJsonValue(v.toLongLong());
    case QMetaType::Double:
        return QJsonValue(v.toDouble());
    default:
        return QJsonValue(v.toString());
    }
}

QString textValue(const QVariant& v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double)
        return Dialect::numberLiteral(v.toDouble());
    if (v.typeId() == QMetaType::QDateTime)
        return Dialect::dateTimeText(v.toDateTime());
    if (v.typeId() == QMetaType::QDate)
        return Dialect::dateText(v.toDate());
    QString s = v.toString();
    return s.replace(u'\t', u' ').replace(u'\n', u' ');
}

int sql(Context& ctx, QStringList args)
{
    expectArgs(args, 1, 1, QStringLiteral("sql \"STATEMENT\""));
    Services& s = ctx.services();
    // Typed SQL reads, one statement, on the connection that cannot write.
    Database& ro = s.readOnlyDb();
    QString error;
    if (!ro.open(&error))
        throw AppError(error);
    QSqlQuery q = ro.newQuery();
    if (!ro.exec(q, s.TranslateUserSql(args[0])))
        throw AppError(QString::fromUtf8("Sorgu çalıştırılamadı (yalnız tek bir okuma sorgusu çalışır): ") +
                       Database::errorText(q.lastError()));
    if (!q.isSelect())
        throw AppError(
            QString::fromUtf8("Yalnız okuma sorgusu çalışır; değişiklik ilgili ekrandan ya da record "
                              "komutlarıyla yapılır."));
    SqlResult r = SqlResult::fromQuery(std::move(q), true);
    const QSqlRecord rec = r.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    QJsonArray rows;
    if (!ctx.options.json)
        ctx.print(names.join(u'\t'));
    for (; !r.eof(); r.next()) {
        if (ctx.options.json) {
            QJsonObject row;
            for (int i = 0; i < names.size(); ++i)
                row.insert(names[i], jsonValue(r.value(i)));
            rows.append(row);
        } else {
            QStringList cells;
            for (int i = 0; i < names.size(); ++i)
                cells << textValue(r.value(i));
            ctx.print(cells.join(u'\t'));
        }
    }
    if (ctx.options.json)
        ctx.printJson(rows);
    return 0;
}

} // namespace

void registerDatabaseCommands(CommandTable& table)
{
    table.add({QStringLiteral("setting get"), QStringLiteral("SECTION KEY [--default VALUE] [--station]"),
               QStringLiteral("Read a setting; a missing one is stored with the default."), settingGet});
    table.add({QStringLiteral("setting set"), QStringLiteral("SECTION KEY VALUE [--station]"),
               QStringLiteral("Write a setting."), settingSet});
    table.add({QStringLiteral("counter next"), QStringLiteral("TABLE [--count N]"),
               QStringLiteral("Draw the next key(s) of a table's counter, one per line."), counterNext});
    table.add(
        {QStringLiteral("sql"), QStringLiteral("\"STATEMENT\""),
         QStringLiteral("Run one statement: a query prints its rows, a command the number of rows changed."),
         sql});
}

} // namespace personel::cli
