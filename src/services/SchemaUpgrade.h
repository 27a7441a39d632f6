#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace personel {

class Services;
class SchemaCatalogue;
struct ViewDef;

// Brings the connected database to the schema this program needs. Every change is a step guarded
// by a flag row in CONFIG; the flag is written only when the step succeeded, so a failed step is
// reported and tried again at the next start. Steps run in transactions and can run twice.
class SchemaUpgrade
{
public:
    // A flag that guards a step: "to-do" flags start at "1" and become "0", "done" flags the opposite.
    struct Flag
    {
        QString section;
        QString key;
        bool todoConvention;
        QString todoValue() const { return todoConvention ? QStringLiteral("1") : QStringLiteral("0"); }
        QString doneValue() const { return todoConvention ? QStringLiteral("0") : QStringLiteral("1"); }
    };

    explicit SchemaUpgrade(Services& services);

    // Start-up, in the program's order.
    void EnsureAccessTable();
    void EnsureFormDesignTables();
    void UpgradeSchema1();
    void UpgradeSchema2();
    void UpgradeSchema3();
    void UpgradeUserTable();
    // The server database's read-only role for typed SQL; a login that may not create roles leaves a
    // status message and typed SQL says what is missing.
    void EnsureReadOnlyRole();
    // Password columns wide enough for their hash or encrypted form on PostgreSQL, and the values
    // stored in clear text before turned into that form.
    void ProtectSecretColumns();
    // Creates every catalogue view whose version flag is unset, and again the views built on it;
    // a view that fails is named in the error, keeps its flag unset and is tried at the next start.
    void EnsureViews();
    // All of the above; what a program start runs after connecting.
    void runStartupSteps();

    // Helpers. Each returns true when the object is there afterwards.
    bool CreateView(const QString& version, const QString& name, const QString& select, bool dropFirst,
                    bool reportErrors);
    bool CreateTableOnce(const QString& table);
    bool AddColumnOnce(const QString& table, const QString& column);
    // Creates a catalogue index, dropping the ones it replaces. A unique index over rows already
    // stored twice is not created: the duplicates are listed in the error and the step is tried
    // again at the next start.
    bool CreateIndexOnce(const QString& table, const QString& index, const QStringList& replaces = {});
    // Creates a missing table (from the catalogue, else with the single key column table + "ID")
    // and adds every catalogue column the table lacks; the views reading a table that got columns
    // are marked for EnsureViews (PostgreSQL fixes a view's "*" when it is made). Throws AppError
    // when a statement fails.
    QStringList RepairTable(const QString& table);
    // TAKVIM: one row per day from today - 1699 to today + 8540, unless it already holds 1000 days
    // up to today.
    void FillCalendar();

    // Every step flag, for a new database that starts with every step done.
    static QList<Flag> allFlags();
    void markAllDone();

    // Creates every table of the catalogue with its indexes, fills the calendar and marks all
    // steps done: a complete database of the current version.
    void createAll();

    static QString createTableFlagKey(const QString& table) { return table + QStringLiteral(" Olusturuldu"); }
    static QString addColumnFlagKey(const QString& table, const QString& column)
    {
        return table + u' ' + column + QStringLiteral(" Eklendi");
    }
    static QString createIndexFlagKey(const QString& table, const QString& index)
    {
        return table + u' ' + index + QStringLiteral(" Olusturuldu");
    }

private:
    bool createView(const ViewDef& view);
    void scrubAuditRows(const QString& table, const QString& column);
    bool runStep(const Flag& flag, const std::function<void()>& work);
    bool quiet();

    Services& m_services;
};

} // namespace personel
