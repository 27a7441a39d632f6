#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace personel {

class Dialect;
class Services;
class TDDSet;

// The stored design of a standard form: its FORMLAR row.
struct FormDesign
{
    QString formName;
    bool designAllowed = true;
    QString caption;
    int wState = 0;
    int maxKayit = 1000;
    QString lBaslik, kBaslik, dBaslik;
    bool lGiris = false, dGiris = false;
    int width = 0, height = 0;
    QString tarihAlani;
    bool recordPageInUse = false;
    QString detayTablo, detayKey, masterKey;
    QString tabAlan, tabSql, tabs;
    int tabGenislik = 0;
    QString zorunluAlan;
    QHash<QString, QString> etiketler; // component name -> caption
    bool created = false;              // the row was inserted by this read
};

// What a new FORMLAR row is made of.
struct FormDefaults
{
    QString caption;
    bool maximised = false;
    bool listEditable = false, detailEditable = false;
    QString tableName, filter, columns, order;
    int width = 0, height = 0;
    QString dateField;
};

// Non-widget rules of the standard form, kept here so that tests and other front ends reach them.
namespace stdform {

// The one-time FORMLAR repair, guarded by Guncelleme / "Formlar Tablosu Yenilendi".
void upgradeFormTable(Services& services);
// Reads the screen's design row, inserting it with the defaults when missing. Throws AppError.
FormDesign ReadFormValues(Services& services, const QString& formName, const FormDefaults& defaults);

// The first listed required column of the current row that is null or empty, or empty when all are
// filled. Columns the dataset lacks are skipped.
QString firstMissingRequired(const TDDSet& dataset, const QString& zorunluAlan);
QString requiredMessage(const QString& label);

// The foreign-key refusal of a delete in the system's words, or empty when the error is another.
QString foreignKeyMessage(const QString& error);
QString foreignKeyMessageFor(const QString& table);
// A catalogue table holding rows that refer to this key of `table`, or empty. SQLite enforces
// foreign keys only when the connection asks for it, so deletes there are checked beforehand.
QString referencingTable(Services& services, const QString& table, const QVariant& key);
// Deletes these rows of the dataset after "n Adet Seçili Kayıt Silinecektir. Emin misiniz ? ", a
// pending edit given up first; stops at the first row that is referred to or refused, with its message.
// False when the user declined or a row was refused (the rows before it stay deleted).
bool deleteRows(Services& services, TDDSet& dataset, QList<int> rows);

// Whether duplicating a row copies the column at this index.
bool clonesField(const TDDSet& dataset, int column, bool etsIntegration);
// Duplicates the current row into a new inserted row (not yet posted). False when refused.
bool CloneRecord(TDDSet& dataset, bool etsIntegration);

// The detail title with each ":FIELD" token replaced by the field's current value; unknown
// fields' tokens are dropped.
QString fillTitleTokens(const QString& title, const TDDSet& dataset);

// "%s / %s" of the current row and the row count; a new unsaved row shows count + 1 twice.
QString recordCounter(const TDDSet& dataset);

// The column layout file of a screen: "Tnm" under the program folder, per user unless setting
// Formlar / "Kolon Dizaynlari Kullaniciya Gore Degissin" is "0"; the name + "2.tnm".
QString layoutFilePath(Services& services, const QString& formName);
// ZORUNLUALAN of the screen: the columns, each followed by ",".
QString storeRequiredFields(Services& services, const QString& formName, const QStringList& columns);
void storeWindowSize(Services& services, const QString& formName, int width, int height);
// Deletes the screen's stored design rows.
void deleteDesign(Services& services, const QString& formName);

// The group tab captions: "&0 HEPSI" and then the rows of TABSQL ("&1 value", ...) or the lines
// of TABS.
QStringList groupTabCaptions(Services& services, const FormDesign& design);
// The condition of a chosen group tab; empty for "HEPSI"/"ALL".
QString groupTabCondition(const QString& caption, const QString& column, const Dialect& dialect);

} // namespace stdform
} // namespace personel
