/*
 * Reads and writes a code-table screen's .tnm definition file. The name and path helpers turn a
 * screen name into a file in the data folder's Tnm folder. installDefault and create put a first
 * file there, read and readOpening turn its sections into a Definition, and storeColumns replaces
 * one column section. Single keys go through Reader::text, which hands each default to
 * ReadTnmSetting. Whole sections are read straight from the file with IniFile, so their entries
 * keep file order and no defaults are passed along for them.
 */
#include "CodeTableDefinition.h"

#include "StdFormLogic.h"
#include "core/Folders.h"
#include "core/IniFile.h"
#include "services/IniSettings.h"
#include "services/Services.h"

#include <QFile>
#include <QFileInfo>

namespace personel::codetable {

namespace {

// Shorthand for the many Turkish keys and captions given as UTF-8 literals.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Section names shared by create, storeColumns and read, so written columns and required fields
// are found again by read.
const QString kGenel = QStringLiteral("Genel");
const QString kAlanlar = QStringLiteral("Alanlar");
const QString kZorunlu = QStringLiteral("Zorunlu Alanlar");
const QString kRecordParams = QStringLiteral("Record Form Detay Parametreleri");
const QString kTabs = QStringLiteral("Ilk Formdaki Tab Ayarlari");

// Reads one key of the file, writing its default back when it is missing or empty.
class Reader
{
public:
    Reader(Services& services, const QString& screenName)
        : m_ini(services.ini()), m_file(fileName(screenName)), m_path(filePath(services, screenName))
    {}

    QString text(const QString& section, const QString& key, const QString& defaultValue) const
    {
        return m_ini.ReadTnmSetting(m_file, section, key, defaultValue);
    }
    // Only the exact text "1" counts as set; "0", "yes" or " 1" all read as false.
    bool flag(const QString& section, const QString& key, const char* defaultValue = "0") const
    {
        return text(section, key, QString::fromLatin1(defaultValue)) == QStringLiteral("1");
    }
    int number(const QString& section, const QString& key, int defaultValue) const
    {
        bool ok = false;
        // Text that is not a whole number, such as "12a", falls back to the default.
        const int n = text(section, key, QString::number(defaultValue)).trimmed().toInt(&ok);
        return ok ? n : defaultValue;
    }
    // The entries of a section, in file order.
    Entries entries(const QString& section) const
    {
        IniFile ini(m_path);
        Entries out;
        if (!ini.load())
            return out;
        for (const QString& key : ini.keys(section))
            out << qMakePair(key, ini.value(section, key, QString()));
        return out;
    }
    QList<Column> columns(const QString& section) const
    {
        QList<Column> out;
        for (const auto& [field, value] : entries(section))
            out << parseColumn(field, value);
        return out;
    }

private:
    const IniSettings& m_ini;
    QString m_file;
    QString m_path;
};

} // namespace

QString Definition::requiredList() const
{
    // Each field is followed by a comma, the last one too: fields AD and SOYAD give "AD,SOYAD,",
    // and no required fields give an empty string.
    QString list;
    for (const auto& entry : required)
        list += entry.first + u',';
    return list;
}

QString fileName(const QString& screenName)
{
    // Cut first, then trimmed: "FPersonelKart" becomes "FPersone", and "Kod " becomes "Kod".
    return screenName.left(8).trimmed();
}

QString filePath(Services& services, const QString& screenName)
{
    services.folders().programFolder(QStringLiteral("Tnm"));
    return services.folders().dataPath(QStringLiteral("Tnm/") + fileName(screenName) +
                                       QStringLiteral(".tnm"));
}

bool installDefault(Services& services, const QString& screenName)
{
    // An existing file is kept as it is, so a shipped default never replaces a definition already
    // in use.
    const QString target = filePath(services, screenName);
    if (QFileInfo::exists(target))
        return true;
    const QString shipped = services.folders().resourcePath(QStringLiteral("Tnm/") + fileName(screenName) +
                                                            QStringLiteral(".tnm"));
    // False when there is no shipped file or the copy or permission change fails; the copy is made
    // owner-writable so later defaults and stored layouts can be written into it.
    return QFileInfo::exists(shipped) && QFile::copy(shipped, target) &&
           QFile::setPermissions(target,
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

void create(Services& services, const QString& screenName, const QList<Column>& columns,
            const Entries& required)
{
    IniFile ini(filePath(services, screenName));
    for (const Column& c : columns)
        ini.setValue(kAlanlar, c.field, c.caption + u',' + QString::number(c.width));
    for (const auto& [field, caption] : required)
        ini.setValue(kZorunlu, field, caption);
    QString error;
    if (!ini.save(&error))
        services.ShowError(error);
}

Column parseColumn(const QString& field, const QString& value)
{
    Column c;
    c.field = field.trimmed().toUpper();
    // The last comma splits caption from width, so captions may hold commas: "Adı, Soyadı,120"
    // gives caption "Adı, Soyadı" and width 120, while "Kod" and "Kod,abc" both get width 30.
    const qsizetype comma = value.lastIndexOf(u',');
    c.caption = comma < 0 ? value : value.left(comma);
    bool ok = false;
    const int width = comma < 0 ? 0 : value.mid(comma + 1).trimmed().toInt(&ok);
    c.width = ok ? width : 30;
    // ",50" leaves an empty caption, which becomes the upper-cased field name.
    if (c.caption.isEmpty())
        c.caption = c.field;
    return c;
}

void readOpening(Services& services, const QString& screenName, Definition& d)
{
    const Reader r(services, screenName);
    // Only "2" maximises; "1", any other value or a missing key gives a normal window.
    d.maximised = r.text(QStringLiteral("Gorunum"), QStringLiteral("Ilk Form Buyuklugu (1:Normal,2:Max)"),
                         QStringLiteral("1")) == QStringLiteral("2");
    // The list size already in d serves as the default, so read's listSize argument applies when
    // the key is absent.
    d.listSize = r.number(QStringLiteral("Max"), u8("Açılırken Max Kayıt"), d.listSize);
}

Definition read(Services& services, const QString& screenName, const QString& caption, int listSize)
{
    Definition d;
    d.listSize = listSize;
    readOpening(services, screenName, d);
    const Reader r(services, screenName);
    d.dateFilter = r.flag(kGenel, QStringLiteral("Tarih Filitresi Aktif"));
    d.dateField = r.text(kGenel, QStringLiteral("Tablodaki Tarih Alaninin Adi"), QStringLiteral("TARIH"))
                      .trimmed()
                      .toUpper();
    d.dateHasTime = r.flag(kGenel, u8("Tablodaki Tarih Filtresi Alanı Saat Bilgisi İçeriyor"));
    d.listReadOnly = r.flag(kGenel, QStringLiteral("Listeden Bilgi Girilemesin"));
    d.detailReadOnly = r.flag(kGenel, QStringLiteral("Detay Listeden Bilgi Girilemesin"));
    d.columns = r.columns(kAlanlar);
    d.required = r.entries(kZorunlu);
    const QString title = u8("Başlık");
    d.listTitle = r.text(title, u8("Liste Başlığı"), caption);
    d.recordTitle = r.text(title, u8("Kart Başlığı"), caption);
    d.detailTitle = r.text(title, u8("Detay Başlığı"), caption);
    d.detailColumns = r.columns(QStringLiteral("Detay Alanlar"));
    d.recordColumns = r.columns(QStringLiteral("Record Form Detay Alanlar"));
    // Both record-page keys are read only when record columns exist; otherwise they stay empty and
    // are not passed to ReadTnmSetting.
    if (!d.recordColumns.isEmpty()) {
        d.editButtonColumn =
            r.text(kRecordParams, QStringLiteral("Edit Buton Kolonu"), d.recordColumns.first().field)
                .toUpper();
        // Defaults to the second record column, or to the first when there is only one: columns A,
        // B, C give B, and a lone A gives A.
        d.autoOpenColumn = r.text(kRecordParams, QStringLiteral("Otomatik Acilacak Kolon"),
                                  d.recordColumns.value(1, d.recordColumns.first()).field)
                               .toUpper();
    }
    // The fixed captions are taken as they stand: a hundred empty keys written back would only
    // clutter the file.
    const Entries tabs = r.entries(kTabs);
    auto tabValue = [&](const QString& key) {
        for (const auto& [k, v] : tabs)
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                return v;
        return QString();
    };
    d.tabField = r.text(kTabs, QStringLiteral("Tab de kullanilacak Alan"), QString()).trimmed();
    d.tabWidth = r.number(kTabs, QStringLiteral("Tab Genisligi"), 0);
    d.tabSql = r.text(kTabs, QStringLiteral("SQL"), QString());
    // Keys "1" to "100" are looked up without regard to case, and empty ones are skipped, so keys
    // "1" and "3" give two tabs and "101" is ignored.
    for (int n = 1; n <= 100; ++n)
        if (const QString v = tabValue(QString::number(n)).trimmed(); !v.isEmpty())
            d.fixedTabs << v;
    d.reports = r.entries(QStringLiteral("Raporlar"));
    // With no report entries, one named "<screen> Formu" that points at the screen name is used,
    // and the text call passes it to ReadTnmSetting as that key's default.
    if (d.reports.isEmpty()) {
        d.reports << qMakePair(screenName + QStringLiteral(" Formu"), screenName);
        r.text(QStringLiteral("Raporlar"), screenName + QStringLiteral(" Formu"), screenName);
    }
    d.useReportDesigns = r.flag(u8("Yazdır"), u8("FRF Dizaynı Kullan"), "1");
    d.functions = r.entries(QStringLiteral("Fonksiyonlar"));
    return d;
}

void storeColumns(Services& services, const QString& screenName, const QString& section,
                  const QList<Column>& columns)
{
    IniFile ini(filePath(services, screenName));
    // A file that does not load is left untouched and nothing is reported.
    if (!ini.load())
        return;
    // Every old key of the section is removed first, so a column left out of the new list
    // disappears and the rest follow the new order.
    for (const QString& key : ini.keys(section))
        ini.remove(section, key);
    for (const Column& c : columns)
        ini.setValue(section, c.field, c.caption + u',' + QString::number(c.width));
    QString error;
    if (!ini.save(&error))
        services.ShowError(error);
}

QStringList groupTabs(Services& services, const Definition& definition)
{
    FormDesign design;
    design.tabSql = definition.tabSql;
    QStringList numbered;
    // Fixed captions are numbered from 1 in list order: "Aktif" and "Pasif" become "&1 Aktif" and
    // "&2 Pasif", joined by newlines as a FormDesign tab list.
    for (int n = 0; n < definition.fixedTabs.size(); ++n)
        numbered << u'&' + QString::number(n + 1) + u' ' + definition.fixedTabs.at(n);
    design.tabs = numbered.join(u'\n');
    return stdform::groupTabCaptions(services, design);
}

} // namespace personel::codetable
