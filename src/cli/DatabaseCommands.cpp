/*
 * Registers the setting, counter and sql commands and implements each one. Every command takes its
 * options out of the argument list, checks the remaining positional words with expectArgs, checks
 * rights through Access, calls the Services layer, and prints text lines or, with --json, one JSON
 * value. The sql command reads through the read-only connection. It converts each cell with
 * jsonValue or textValue, depending on the output mode.
 */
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
    // This is decided before takeOption removes the option, because takeOption returns an empty
    // string both when --default is absent and when it is given empty. With "--default=", def is
    // "" but hasDefault is true, so the read still goes through ReadSetting.
    const bool hasDefault = args.contains(QStringLiteral("--default")) ||
                            !args.filter(QRegularExpression(QStringLiteral("^--default="))).isEmpty();
    const QString def = takeOption(args, QStringLiteral("--default"));
    const bool station = takeFlag(args, QStringLiteral("--station"));
    // With the option and flag removed, exactly SECTION and KEY must remain; any other count is a
    // usage error.
    expectArgs(args, 2, 2);
    SettingsStore& s = ctx.services().settings();
    // With --station, stationSection maps the first word to this station's section; without it,
    // the word is the section as typed.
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
    // The JSON object shows the resolved section, not the word typed, so with --station it names
    // the station section.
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
    expectArgs(args, 3, 3);
    SettingsStore& s = ctx.services().settings();
    Access(ctx.services()).requireSettingWrite(args[0], args[1]);
    // Both the access check above and the writers receive the section word as typed. A false
    // result from either writer becomes exit code 1 without a message from this function.
    const bool ok = station ? s.WriteStationSetting(args[0], args[1], args[2])
                            : s.WriteSetting(args[0], args[1], args[2]);
    return ok ? 0 : 1;
}

int counterNext(Context& ctx, QStringList args)
{
    const QString countText = takeOption(args, QStringLiteral("--count"));
    expectArgs(args, 1, 1);
    // Without --count, one key is taken. A given count must pass positiveValue, so 0 or a negative
    // number is a usage error before any counter moves.
    const int count = countText.isEmpty() ? 1 : positiveValue(QStringLiteral("--count"), countText);
    Access(ctx.services()).requireAdministrator();
    QJsonArray keys;
    // Each NextCounter call takes one key, so --count 3 advances the table's counter three times.
    // Text mode prints each key as it is taken; JSON mode collects the keys and prints one array
    // after the loop.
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

// Maps a result cell to JSON: NULL becomes null, the four integer types go through long long,
// doubles stay numbers, and any other type, dates included, becomes its string form.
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

// Formats a cell for tab-separated output. NULL becomes an empty cell, and doubles and dates use
// the Dialect formatters. Tabs and newlines inside other values become spaces, so one row stays
// one line with the right number of columns.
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
    expectArgs(args, 1, 1);
    Services& s = ctx.services();
    // Typed SQL reads, one statement, on the connection that cannot write.
    Database& ro = s.readOnlyDb();
    QString error;
    // The read-only connection is opened on demand; its error text becomes the AppError message.
    if (!ro.open(&error))
        throw AppError(error);
    QSqlQuery q = ro.newQuery();
    // The statement passes through TranslateUserSql before it runs. A failed run reports the
    // driver's error text.
    if (!ro.exec(q, s.TranslateUserSql(args[0])))
        throw AppError(QString::fromUtf8("Sorgu çalıştırılamadı (yalnız tek bir okuma sorgusu çalışır): ") +
                       Database::errorText(q.lastError()));
    if (!q.isSelect())
        throw AppError(
            QString::fromUtf8("Yalnız okuma sorgusu çalışır; değişiklik ilgili ekrandan ya da record "
                              "komutlarıyla yapılır."));
    SqlResult r = SqlResult::fromQuery(std::move(q), true);
    const QSqlRecord rec = r.record();
    // Column names are read once and serve both as the text header line and as the keys of each
    // JSON row.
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
    // Each entry's option list names every word of its synopsis for help and completion; the last
    // string is the example after personel-cli.
    table.add(
        {QStringLiteral("setting get"),
         QStringLiteral("SECTION KEY [--default VALUE] [--station] [--json]"),
         QString::fromUtf8("Bir ayarı okur; --default ile okunan eksik ayar varsayılanıyla kaydedilir."),
         settingGet,
         {{QStringLiteral("SECTION"), QString(), QString::fromUtf8("ayarın bölümü")},
          {QStringLiteral("KEY"), QString(), QString::fromUtf8("ayarın anahtarı")},
          {QStringLiteral("--default"), QStringLiteral("VALUE"),
           QString::fromUtf8("ayar yoksa bu değer döner ve kaydedilir")},
          {QStringLiteral("--station"), QString(), QString::fromUtf8("bu istasyonun ayarı")},
          {QStringLiteral("--json"), QString(), QString::fromUtf8("bölüm, anahtar ve değer JSON olarak")}},
         QStringLiteral("setting get Sistem Dil --default TR")});
    table.add({QStringLiteral("setting set"),
               QStringLiteral("SECTION KEY VALUE [--station]"),
               QString::fromUtf8("Bir ayarı yazar."),
               settingSet,
               {{QStringLiteral("SECTION"), QString(), QString::fromUtf8("ayarın bölümü")},
                {QStringLiteral("KEY"), QString(), QString::fromUtf8("ayarın anahtarı")},
                {QStringLiteral("VALUE"), QString(), QString::fromUtf8("yeni değer (en çok 200 karakter)")},
                {QStringLiteral("--station"), QString(), QString::fromUtf8("bu istasyonun ayarı")}},
               QStringLiteral("setting set Sistem Dil TR")});
    table.add({QStringLiteral("counter next"),
               QStringLiteral("TABLE [--count N] [--json]"),
               QString::fromUtf8("Tablonun sayacından sıradaki anahtar(lar), her satıra bir tane."),
               counterNext,
               {{QStringLiteral("TABLE"), QString(), QString::fromUtf8("sayacı kullanılacak tablo")},
                {QStringLiteral("--count"), QStringLiteral("N"),
                 QString::fromUtf8("kaç anahtar alınacağı (varsayılan 1)")},
                {QStringLiteral("--json"), QString(), QString::fromUtf8("anahtarlar bir JSON dizisinde")}},
               QStringLiteral("counter next PSICIL --count 3")});
    table.add(
        {QStringLiteral("sql"),
         QStringLiteral("\"STATEMENT\" [--json]"),
         QString::fromUtf8("Tek bir SQL cümlesi: sorgu satırlarını, komut değişen satır sayısını yazar."),
         sql,
         {{QStringLiteral("STATEMENT"), QString(), QString::fromUtf8("çalıştırılacak SQL cümlesi")},
          {QStringLiteral("--json"), QString(), QString::fromUtf8("satırlar JSON nesneleri olarak")}},
         QStringLiteral("sql \"SELECT SICILID, ADI FROM PSICIL\"")});
}

} // namespace personel::cli
