#pragma once

#include "SchemaCatalogue.h"

#include <QFlags>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QSqlRecord;

namespace personel {

class Database;
class Services;

// The record dataset that every table a screen or service edits goes through. It composes its
// SELECT from the properties below on every open, holds the rows of that statement, and writes rows
// back with the house rules: keys from SAYACLAR, null numbers saved as zero, the active branch on
// branch-bound tables, and an audit row in LOG for every insert, effective update and delete.
//
// Use:
//     TDDSet ds(services);
//     ds.eTableName = "PSICIL";
//     ds.eFilter = "FIRMAID = " + QString::number(firmaId);   // SQL written by the program
//     ds.open();
//     for (ds.first(); !ds.eof(); ds.next()) ... ds.fieldValue("ADI") ...
//     ds.append(); ds.setFieldValue("ADI", name); if (!ds.post()) ...;
//
// Writing back: the row is identified by the FIRST column of the statement, which by the house rule
// is the table's key; UPDATE and DELETE look the row up by that column's value as read, so a
// statement whose first column is not unique must not be written through. INSERT sends the columns
// the row holds a value for (the table's defaults apply to the rest); a generated identity key is
// read back. A save or delete and its audit row are one transaction: a failure leaves neither.
//
// eTableName, eFilter, eFilterUser, eFilterSube, eOrder, eColumns and eTop are pasted into the
// statement as SQL (T-SQL brackets and ISNULL are translated). They are written by the program and
// must never carry text a user typed: values go in as literals of the quoting services
// (Services::QuoteText, SqlDate, SqlNumber).
//
// Failures: open() throws AppError. edit/insert/append return false when the change is not allowed
// (silently) or a new row could not get its key (reported). post() and remove() return false when
// refused, aborted by a hook, or failed; failures are reported through Services::ReportError (a hook's
// AppError through ShowError), the text stays in lastError() and the dataset keeps its state, so the
// row can be corrected and saved again. Inside a caller's transaction a failure rolls that whole
// transaction back: one user operation, one transaction.
class TDDSet : public QObject
{
    Q_OBJECT
public:
    enum FilterOption { foNotUseFilter = 0x1, foNotUseUserFilter = 0x2, foNotUseSubeFilter = 0x4 };
    Q_DECLARE_FLAGS(TEFilterOptions, FilterOption)
    enum UpdateKind { ukModify = 0x1, ukInsert = 0x2, ukDelete = 0x4 };
    Q_DECLARE_FLAGS(UpdateKinds, UpdateKind)
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)
    enum class FieldType {
        Identity,
        Integer, // 32-bit
        SmallInt,
        LargeInt,
        Flag,
        Float,
        Text,
        FixedText,
        Memo,
        DateTime,
        Blob,
        Other
    };

    struct Field
    {
        QString name; // upper case, as the house writes names
        FieldType type = FieldType::Other;
        int length = 0; // of text columns; 0 when unknown
        // A password column: shown only as a marker, left out of the audit picture.
        ColumnDef::Secret secret = ColumnDef::Secret::None;
        // Its table declares it: written as a hash or encrypted, never in clear.
        bool protectedAtRest = false;
        bool isNumeric() const;
    };

    explicit TDDSet(Services& services, QObject* parent = nullptr);
    ~TDDSet() override;

    // ---- properties ----
    QString eTableName;
    TEFilterOptions eFilterOptions;
    QString eFilter;
    QString eFilterUser;
    QString eFilterSube;
    QString eOrder;
    QString eTop; // a row count, appended as LIMIT
    QString eColumns;
    bool eNotClrCT = false;
    bool eDistinct = false;
    bool eSubeZorunlu = false;
    bool eNotSetNumFZero = false;
    bool eDontExc = false; // set by the shared query service; no behaviour of its own
    UpdateKinds eAllowedUpdateKinds = UpdateKinds(ukModify | ukInsert | ukDelete);

    // ---- hooks, each optional; the screen's own handlers ----
    std::function<void(TDDSet&)> beforeOpen; // may still set the filter properties
    std::function<void(TDDSet&)> onNewRecord;
    // Return false to abort silently; throw AppError to abort with a message.
    std::function<bool(TDDSet&)> beforePost;
    std::function<void(TDDSet&)> afterPost;
    std::function<bool(TDDSet&)> beforeDelete;
    std::function<void(TDDSet&)> afterDelete;

    // Another connection than the program's (company databases); the dataset does not own it.
    void setConnection(Database* connection) { m_connection = connection; }
    Database& connection() const;
    Services& services() const { return m_services; }

    // ---- statement ----
    // The statement text: built on open unless set by hand; cleared on close unless eNotClrCT.
    const QString& sql() const { return m_sql; }
    void setSql(const QString& sql)
    {
        m_sql = sql;
        m_sqlBuilt = false;
    }
    // The SELECT the properties describe, in the connection's dialect.
    QString buildStatement() const;
    QString TableNameFind() const;
    // The next key of the table from SAYACLAR. Throws AppError; never hands out 0.
    int NextId();

    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // ---- fields and rows ----
    int fieldCount() const { return int(m_fields.size()); }
    const Field& field(int column) const { return m_fields.at(column); }
    const QList<Field>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // case-insensitive; -1 when none
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Any row, as it is now (the row being edited with its pending values).
    QVariant value(int row, int column) const;
    // Any row's value as a grid, an export or a listing may show it: a password column gives
    // SecretMarker when set, empty when empty, never what it holds.
    QVariant shownValue(int row, int column) const;
    QString shownText(int row, int column) const { return valueText(shownValue(row, column)); }
    static const QString SecretMarker;
    int currentRow() const { return m_current; }

    // ---- navigation; a pending change is saved first (dropped when nothing was typed) ----
    void first();
    void next();
    void prior();
    void last();
    void moveTo(int row);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // ---- the current row; unknown names throw AppError ----
    QVariant fieldValue(const QString& name) const;
    QVariant fieldValue(int column) const;
    QVariant oldValue(const QString& name) const; // as read; null on a new row
    QVariant oldValue(int column) const;
    QString fieldText(const QString& name) const { return valueText(fieldValue(name)); }
    // Converts to the column's type (numbers, dates); throws AppError when the value does not fit.
    // A password column protected at rest takes the clear text and keeps its hash or encrypted form
    // (a value already in that form is kept as it is; the same password again keeps the old form).
    void setFieldValue(const QString& name, const QVariant& value);
    void setFieldValue(int column, const QVariant& value);
    bool modified() const { return m_modified; }

    // ---- changes ----
    bool edit(); // on an empty dataset: insert()
    bool insert();
    bool append();
    [[nodiscard]] bool post();
    void cancel();
    [[nodiscard]] bool remove();
    const QString& lastError() const { return m_lastError; }

    // A value as the audit trail and lists show it: null as empty, dates dd.MM.yyyy[ HH:mm:ss],
    // numbers with "." and without binary artefacts.
    static QString valueText(const QVariant& value);

Q_SIGNALS:
    void rowsAboutToBeReset();
    void rowsReset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged(personel::TDDSet::State state);

private:
    struct Row
    {
        QVariantList values;
        QVariantList original;
    };
    enum class AuditKind { Insert, Update, Delete };

    void requireOpen() const;
    int column(const QString& name) const;
    bool checkBrowseMode();
    bool startNewRow(int position);
    void setState(State state);
    void setCurrent(int row);
    void storeValue(int column, const QVariant& value);
    QVariant protectSecret(int column, const QVariant& value);
    bool needsKey() const;
    void stampBranch(bool onlyWhenEmpty);
    void nullToZero();
    QList<Field> describe(const QSqlRecord& record) const;
    void writeRow(QVariantList& values, const QList<int>& changed);
    void deleteRow(const Row& row);
    void writeAudit(AuditKind kind, const QVariantList& values, const QVariantList& old);
    void fail(const QString& text, bool sqlFailure);

    Services& m_services;
    Database* m_connection = nullptr;
    QString m_sql;
    bool m_sqlBuilt = false;
    State m_state = State::Inactive;
    QList<Field> m_fields;
    QList<Row> m_rows;
    int m_current = -1;
    int m_currentBeforeInsert = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_modified = false;
    QString m_lastError;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDDSet::TEFilterOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDDSet::UpdateKinds)

// Applies changed properties: close, drop the statement when eTableName and eFilter are set and
// eNotClrCT is off, open again.
void Reopen(TDDSet& dataset);
// Adds the catalogue's columns that the dataset's table lacks (creating a missing table), then
// opens the dataset. Returns the columns added. Throws AppError.
QStringList AddMissingColumns(TDDSet& dataset);

} // namespace personel
