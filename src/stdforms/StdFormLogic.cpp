/*
 * Holds the form logic that needs no widgets: it reads or creates a form's FORMLAR design row,
 * checks required fields, deletes and clones records, fills titles and counters, finds the column
 * layout file path, and builds group-tab captions and conditions. Most SQL is assembled as text
 * with values quoted through Dialect::quoteText; referencingTable instead passes the key as a
 * bound parameter. ReadFormValues inserts a default row when a form has none, and
 * storeRequiredFields, storeWindowSize and deleteDesign update or delete the row that matches
 * FORMADI.
 */
#include "StdFormLogic.h"

#include "core/Errors.h"
#include "services/DDSet.h"
#include "services/Dialect.h"
#include "services/SchemaCatalogue.h"
#include "services/Services.h"
#include "services/SettingsStore.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace personel::stdform {

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Cuts the text to maxLength characters before quoting so it fits its column; -1 keeps the whole
// text.
QString quoted(const QString& text, int maxLength = -1)
{
    return Dialect::quoteText(maxLength < 0 ? text : text.left(maxLength));
}

int intOf(const SqlResult& r, const char* column, int fallback = 0)
{
    const QVariant v = r.value(QString::fromLatin1(column));
    // A NULL column gives the fallback rather than 0, which lets TASARIMAKTIF default to 1 and
    // MAXKAYIT to 1000.
    return v.isNull() ? fallback : v.toInt();
}

QString textOf(const SqlResult& r, const char* column)
{
    return r.value(QString::fromLatin1(column)).toString();
}

} // namespace

void upgradeFormTable(Services& services)
{
    SettingsStore& settings = services.settings();
    // Once the flag has been written as "1", every later call returns at once.
    if (settings.ReadSetting(QStringLiteral("Guncelleme"), QStringLiteral("Formlar Tablosu Yenilendi"),
                             QStringLiteral("0")) != QStringLiteral("0"))
        return;
    // The catalogue already creates every column; only old rows need the design switch.
    services.RunSqlW(QStringLiteral("UPDATE FORMLAR SET TASARIMAKTIF=1 WHERE TASARIMAKTIF IS NULL"));
    settings.WriteSetting(QStringLiteral("Guncelleme"), QStringLiteral("Formlar Tablosu Yenilendi"),
                          QStringLiteral("1"));
}

FormDesign ReadFormValues(Services& services, const QString& formName, const FormDefaults& defaults)
{
    const QString select = QStringLiteral("SELECT * FROM FORMLAR WHERE FORMADI=") + quoted(formName);
    FormDesign d;
    d.formName = formName;
    SqlResult r = services.RunSql2(select);
    // With no row yet, one is inserted from the defaults and read back, so later calls find it.
    if (r.eof()) {
        const QString maxKayit = services.settings().ReadSetting(
            QStringLiteral("DataSet"), QStringLiteral("Listelerde Std Kayit Sayisi"), QStringLiteral("1000"));
        bool ok = false;
        // The row limit setting falls back to 1000 when it is not a whole number.
        const int rows = maxKayit.trimmed().toInt(&ok);
        const QString insert =
            QStringLiteral("INSERT INTO FORMLAR (FORMADI, TASARIMAKTIF,CAPTION, WSTATE, MAXKAYIT, LBASLIK, "
                           "KBASLIK, DBASLIK, LGIRIS, DGIRIS, ETABLENAME, EFILTER, ECOLUMNS, EORDER,WIDTH,"
                           "HEIGHT,TARIHALANI )VALUES (") +
            QStringList{quoted(formName),
                        QStringLiteral("1"),
                        quoted(defaults.caption, 50),
                        defaults.maximised ? QStringLiteral("1") : QStringLiteral("0"),
                        QString::number(ok ? rows : 1000),
                        quoted(defaults.caption, 50),
                        quoted(defaults.caption, 50),
                        quoted(defaults.caption, 50),
                        defaults.listEditable ? QStringLiteral("1") : QStringLiteral("0"),
                        defaults.detailEditable ? QStringLiteral("1") : QStringLiteral("0"),
                        quoted(defaults.tableName, 50),
                        quoted(defaults.filter, 150),
                        quoted(defaults.columns, 100),
                        quoted(defaults.order, 15),
                        QString::number(defaults.width),
                        QString::number(defaults.height),
                        quoted(defaults.dateField, 15)}
                .join(u',') +
            u')';
        services.RunSql2(insert);
        d.created = true;
        r = services.RunSql2(select);
        // An empty second read means the insert left no row, and that is raised as an AppError.
        if (r.eof())
            throw AppError(QStringLiteral("FORMLAR: ") + formName);
    }
    d.recordPageInUse = intOf(r, "KAYITSAYFASIAKTIF") == 1;
    d.detayTablo = textOf(r, "DETAYTABLO");
    d.detayKey = textOf(r, "DETAYKEY");
    d.masterKey = textOf(r, "MASTERKEY");
    d.designAllowed = intOf(r, "TASARIMAKTIF", 1) == 1;
    d.caption = textOf(r, "CAPTION");
    d.wState = intOf(r, "WSTATE");
    d.width = intOf(r, "WIDTH");
    d.height = intOf(r, "HEIGHT");
    d.lBaslik = textOf(r, "LBASLIK");
    const QString k = textOf(r, "KBASLIK");
    const QString dt = textOf(r, "DBASLIK");
    d.kBaslik = k != d.lBaslik ? k : d.lBaslik;
    d.dBaslik = dt != d.lBaslik ? dt : d.lBaslik;
    d.maxKayit = intOf(r, "MAXKAYIT", 1000);
    d.lGiris = intOf(r, "LGIRIS") == 1;
    d.dGiris = intOf(r, "DGIRIS") == 1;
    d.tarihAlani = textOf(r, "TARIHALANI").trimmed();
    d.tabAlan = textOf(r, "TABALAN").trimmed();
    d.tabGenislik = intOf(r, "TABGENISLIK");
    d.tabSql = textOf(r, "TABSQL");
    d.tabs = textOf(r, "TABS");
    d.zorunluAlan = textOf(r, "ZORUNLUALAN");
    // Entries are split on ';' and then at the first '=', as in "ADI=Adı;TARIH=Tarih"; an entry
    // with nothing before its '=' is dropped, and only the key is trimmed.
    for (const QString& entry : textOf(r, "ETIKETLER").split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = entry.indexOf(u'=');
        if (eq > 0)
            d.etiketler.insert(entry.left(eq).trimmed(), entry.mid(eq + 1));
    }
    return d;
}

QString firstMissingRequired(const TDDSet& dataset, const QString& zorunluAlan)
{
    // Blank names and names not in the dataset are skipped; the first column whose value is NULL
    // or empty text is returned, so "ADI,SOYADI," with SOYADI empty gives "SOYADI".
    for (const QString& name : zorunluAlan.split(u',', Qt::SkipEmptyParts)) {
        const QString column = name.trimmed();
        if (column.isEmpty() || dataset.fieldIndex(column) < 0)
            continue;
        const QVariant v = dataset.fieldValue(column);
        if (v.isNull() || v.toString().isEmpty())
            return column;
    }
    return {};
}

QString requiredMessage(const QString& label)
{
    return label + u8(" Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz");
}

QString foreignKeyMessageFor(const QString& table)
{
    return u8("Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: ") + table;
}

QString foreignKeyMessage(const QString& error)
{
    // The prefix is the fixed message with an empty table name, so a match only needs the table
    // added after it.
    const QString prefix = foreignKeyMessageFor(QString());
    // PostgreSQL: ... violates foreign key constraint "fk_x" on table "pbordro"
    static const QRegularExpression pg(
        QStringLiteral("violates foreign key constraint \"([^\"]+)\" on table \"([^\"]+)\""));
    const QRegularExpressionMatch m = pg.match(error);
    if (m.hasMatch())
        return prefix + m.captured(2).toUpper();
    // SQLite names neither the constraint nor the table; the catalogue knows who refers to whom.
    if (error.contains(QStringLiteral("FOREIGN KEY constraint failed"), Qt::CaseInsensitive))
        return prefix;
    // An empty result means the error is not recognised as a foreign-key failure.
    return {};
}

bool deleteRows(Services& s, TDDSet& ds, QList<int> rows)
{
    // From the bottom up, so the rows still to go keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    if (!s.AskConfirm(QString::number(rows.size()) + QLatin1Char(' ') +
                      QString::fromUtf8("Adet Seçili Kayıt Silinecektir. Emin misiniz ? ")))
        return false;
    const QString table = ds.TableNameFind();
    for (int row : rows) {
        // A pending edit or insert is cancelled before each move, so no unsaved change is carried
        // along into the delete.
        if (ds.state() == TDDSet::State::Edit || ds.state() == TDDSet::State::Insert)
            ds.cancel();
        ds.moveTo(row);
        // Each row's first field is taken as its key; the first row that another table refers to
        // stops the run, and rows already deleted stay deleted.
        const QString referencing = referencingTable(s, table, ds.fieldValue(0));
        if (!referencing.isEmpty()) {
            s.ShowError(foreignKeyMessageFor(referencing));
            return false;
        }
        // A failed delete also stops the run, and its error is shown only when it is recognised as
        // a foreign-key failure.
        if (!ds.remove()) {
            if (const QString fk = foreignKeyMessage(ds.lastError()); !fk.isEmpty())
                s.ShowError(fk);
            return false;
        }
    }
    return true;
}

QString referencingTable(Services& services, const QString& table, const QVariant& key)
{
    for (const TableDef& t : SchemaCatalogue::instance().tables())
        for (const ForeignKeyDef& f : t.foreignKeys) {
            // Only single-column foreign keys that point at this table, compared without regard to
            // case, are checked; the first table holding a row with the key is returned.
            if (f.refTable.compare(table, Qt::CaseInsensitive) != 0 || f.columns.size() != 1)
                continue;
            if (services.RecordExistsQuiet(QStringLiteral("SELECT 1 FROM ") + t.name +
                                               QStringLiteral(" WHERE ") + f.columns.first() +
                                               QStringLiteral(" = ?"),
                                           {key}))
                return t.name;
        }
    return {};
}

bool clonesField(const TDDSet& dataset, int column, bool etsIntegration)
{
    const TDDSet::Field& f = dataset.field(column);
    const QString name = f.name.toUpper();
    // Identity columns, a column named ID, any name containing OTOID, and a first column whose
    // name contains ID are left unset on the copy.
    if (f.type == TDDSet::FieldType::Identity || name == QStringLiteral("ID") ||
        name.contains(QStringLiteral("OTOID")) || (column == 0 && name.contains(QStringLiteral("ID"))))
        return false;
    // With the integration flag on, DURUM and MUHFC are not copied either.
    if (etsIntegration && (name == QStringLiteral("DURUM") || name == QStringLiteral("MUHFC")))
        return false;
    return true;
}

bool CloneRecord(TDDSet& dataset, bool etsIntegration)
{
    if (dataset.isEmpty() || dataset.currentRow() < 0)
        return false;
    // At most the first 256 fields are copied.
    const int count = std::min(dataset.fieldCount(), 256);
    QVariantList values;
    // Values are read while the source row is current, before append adds the row they are written
    // to.
    for (int i = 0; i < count; ++i)
        values << dataset.fieldValue(i);
    if (!dataset.append())
        return false;
    for (int i = 0; i < count; ++i)
        if (!values[i].isNull() && clonesField(dataset, i, etsIntegration))
            dataset.setFieldValue(i, values[i]);
    return true;
}

QString fillTitleTokens(const QString& title, const TDDSet& dataset)
{
    // A token is ':' followed by non-blank characters; "Kayıt :NO" with NO 12 on the current row
    // gives "Kayıt 12".
    static const QRegularExpression token(QStringLiteral(":([^\\s]+)"));
    QString out;
    qsizetype last = 0;
    for (auto it = token.globalMatch(title); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += title.mid(last, m.capturedStart() - last);
        const QString field = m.captured(1);
        // An unknown field, a closed dataset or no current row removes the token and puts nothing
        // in its place.
        if (dataset.isOpen() && dataset.fieldIndex(field) >= 0 && dataset.currentRow() >= 0)
            out += dataset.shownText(dataset.currentRow(), dataset.fieldIndex(field));
        last = m.capturedEnd();
    }
    out += title.mid(last);
    return out;
}

// With 10 rows and the fifth current the counter reads "5 / 10"; while inserting, it shows the row
// count on both sides.
QString recordCounter(const TDDSet& dataset)
{
    const int count = dataset.isOpen() ? dataset.rowCount() : 0;
    if (dataset.state() == TDDSet::State::Insert)
        return QStringLiteral("%1 / %2").arg(count).arg(count); // the new row is already counted
    return QStringLiteral("%1 / %2").arg(dataset.currentRow() + 1).arg(count);
}

QString layoutFilePath(Services& services, const QString& formName)
{
    QString folder = services.ProgramFolder(QStringLiteral("Tnm"));
    // When this setting is "1", its default, each user code gets its own subfolder, so every user
    // keeps their own layouts.
    if (services.settings().ReadSetting(QStringLiteral("Formlar"),
                                        QStringLiteral("Kolon Dizaynlari Kullaniciya Gore Degissin"),
                                        QStringLiteral("1")) == QStringLiteral("1"))
        folder = QDir(folder).filePath(services.session().userCode);
    QDir().mkpath(folder);
    // The file name is the form name followed by "2.tnm", for example "XXX2.tnm".
    return QDir(folder).filePath(formName + QStringLiteral("2.tnm"));
}

QString storeRequiredFields(Services& services, const QString& formName, const QStringList& columns)
{
    QString list;
    // A comma follows every column, the last one included, so ADI and TARIH give "ADI,TARIH,";
    // readers split with SkipEmptyParts.
    for (const QString& c : columns)
        list += c + u',';
    services.RunSql2(QStringLiteral("UPDATE FORMLAR SET ZORUNLUALAN=") + quoted(list) +
                     QStringLiteral(" WHERE FORMADI=") + quoted(formName));
    return list;
}

void storeWindowSize(Services& services, const QString& formName, int width, int height)
{
    services.RunSql2(QStringLiteral("UPDATE FORMLAR SET WIDTH = ") + QString::number(width) +
                     QStringLiteral(",HEIGHT = ") + QString::number(height) +
                     QStringLiteral(" WHERE FORMADI=") + quoted(formName));
}

void deleteDesign(Services& services, const QString& formName)
{
    // FORMDETAY rows are deleted before the FORMLAR row of the same form.
    services.RunSqlW(QStringLiteral("DELETE FROM FORMDETAY WHERE FORMADI=") + quoted(formName));
    services.RunSqlW(QStringLiteral("DELETE FROM FORMLAR WHERE FORMADI=") + quoted(formName));
}

QStringList groupTabCaptions(Services& services, const FormDesign& design)
{
    // The "&0 HEPSI" tab always comes first, and groupTabCondition turns it into no condition.
    QStringList captions{QStringLiteral("&0 HEPSI")};
    // A tab SQL takes precedence over the typed list; its rows become "&1 value", "&2 value" and
    // so on, stopping at the end of the rows or when the result fails.
    if (!design.tabSql.trimmed().isEmpty()) {
        SqlResult r = services.RunSql(services.TranslateUserSql(design.tabSql));
        for (int n = 1; r.ok() && !r.eof(); r.next(), ++n)
            captions << QStringLiteral("&") + QString::number(n) + u' ' + r.value(0).toString();
        return captions;
    }
    // Otherwise each non-empty line of TABS becomes a caption exactly as typed.
    for (const QString& line :
         design.tabs.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts))
        captions << line;
    return captions;
}

QString groupTabCondition(const QString& caption, const QString& column, const Dialect& dialect)
{
    // The value is the text after the first blank, which drops the "&n " prefix; a caption with no
    // blank is used whole.
    const qsizetype blank = caption.indexOf(u' ');
    QString value = blank < 0 ? caption : caption.mid(blank + 1);
    const bool raw = value.contains(QStringLiteral("::"));
    // The value is cut at the first ":: " or, if there is none, at the first ": "; for example "&2
    // 5:: Beş" gives the raw value "5".
    for (const QString& cut : {QStringLiteral(":: "), QStringLiteral(": ")}) {
        const qsizetype at = value.indexOf(cut);
        if (at >= 0) {
            value.truncate(at);
            break;
        }
    }
    // A trailing "::" is removed as well, so "&1 7::" gives the raw value 7.
    if (raw && value.endsWith(QStringLiteral("::")))
        value.chop(2);
    value = value.trimmed();
    const QString upper = value.toUpper();
    // Values starting with HEPS or ALL, in any case, select everything.
    if (upper.startsWith(QStringLiteral("HEPS")) || upper.startsWith(QStringLiteral("ALL")))
        return {};
    if (column.compare(QStringLiteral("TARIH"), Qt::CaseInsensitive) == 0) {
        const QDate date = QDate::fromString(value, QStringLiteral("dd.MM.yyyy"));
        // A TARIH column expects dd.MM.yyyy; a value that does not parse gives "1=0", which
        // matches no row.
        return date.isValid() ? QStringLiteral("TARIH=") + dialect.dateLiteral(date) : QStringLiteral("1=0");
    }
    bool number = false;
    value.toDouble(&number);
    // A designed "::" tab compares without quotes; only numbers are let through that way.
    if (raw && number)
        return column + u'=' + value;
    // Everything else is compared as quoted text, so "&3 Ankara" on column SEHIR gives SEHIR=
    // followed by Ankara quoted.
    return column + u'=' + Dialect::quoteText(value);
}

} // namespace personel::stdform
