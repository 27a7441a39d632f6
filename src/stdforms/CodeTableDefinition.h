#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace personel {

class Services;

// The field definition file of a code-table browser: "Tnm/" + the first 8 characters of the
// screen name + ".tnm" in the data folder. Columns, titles, required fields, group tabs and the
// date filter come from it; every key read that is missing is written back with its default, so
// the file fills itself in.
namespace codetable {

struct Column
{
    QString field;
    QString caption;
    int width = 30;
};
using Entries = QList<QPair<QString, QString>>; // key -> value, in file order

struct Definition
{
    bool dateFilter = false;
    QString dateField = QStringLiteral("TARIH");
    bool dateHasTime = false;
    bool listReadOnly = false;
    bool detailReadOnly = false;
    QList<Column> columns;
    Entries required; // field -> caption
    QString listTitle, recordTitle, detailTitle;
    QList<Column> detailColumns;
    QList<Column> recordColumns;
    QString editButtonColumn, autoOpenColumn;
    QString tabField;
    int tabWidth = 0;
    QString tabSql;
    QStringList fixedTabs; // the non-empty captions of keys "1" to "100"
    bool maximised = false;
    int listSize = 1000;
    Entries reports; // shown name -> form file name
    bool useReportDesigns = true;
    Entries functions; // "Fonksiyonlar": menu caption -> hint

    // "F1,F2," as the required-field check of the standard form takes it.
    QString requiredList() const;
};

// "FKonfig" -> "FKonfig"; longer names are cut to 8 characters.
QString fileName(const QString& screenName);
// The definition file's path in the data folder; the "Tnm" folder is created when missing.
QString filePath(Services& services, const QString& screenName);
// Copies the shipped default ("Tnm/<name>.tnm" of the resource folder) when the data folder has
// none. True when a file is there afterwards.
bool installDefault(Services& services, const QString& screenName);
// Writes a new file from the grid as designed: "Alanlar" (caption + "," + width of every column)
// and "Zorunlu Alanlar" (field -> caption).
void create(Services& services, const QString& screenName, const QList<Column>& columns,
            const Entries& required);

// The window state and list size, read when the screen opens.
void readOpening(Services& services, const QString& screenName, Definition& definition);
// Everything else; missing keys are written back with their defaults.
Definition read(Services& services, const QString& screenName, const QString& caption, int listSize);
// "caption,width" -> column; a width that does not read counts as 30.
Column parseColumn(const QString& field, const QString& value);
// Replaces a column section ("Alanlar", "Detay Alanlar", "Record Form Detay Alanlar").
void storeColumns(Services& services, const QString& screenName, const QString& section,
                  const QList<Column>& columns);

// The group tabs: "&0 HEPSI", then "&n value" for every row of the SQL or every fixed caption.
QStringList groupTabs(Services& services, const Definition& definition);

} // namespace codetable
} // namespace personel
