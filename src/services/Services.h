#pragma once

#include "Database.h"
#include "IniSettings.h"
#include "Session.h"
#include "SettingsStore.h"
#include "SqlResult.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "core/UserIo.h"

#include <QObject>
#include <QVariantList>
#include <memory>

namespace personel {

class SecretBox;

// The shared services of the program: the connection, statement runners with their failure
// policies, literals, counters, the audit row, error reporting, messages and settings.
// One instance lives as long as the program; the GUI, the CLI and tests all go through it.
class Services : public QObject
{
    Q_OBJECT
public:
    Services(Database& db, const Folders& folders, UserIo& io, Clock& clock);
    ~Services() override;

    // Settings read once at start-up: the cache switch, the long-statement log, amount decimals.
    void loadStartupSettings();
    void setAmountDecimals(int decimals) { m_amountDecimals = decimals; }
    // The audit user of the connection: code + " (" + host + ")" while "Database LogTut Aktif" is on,
    // empty (no audit rows) otherwise.
    void applyAuditUser(const QString& userCode);

    Database& db() { return m_db; }
    // The connection typed SQL runs on (filters, the sql command): it can only read, one statement at
    // a time, and never the users' or the settings' rows.
    Database& readOnlyDb();
    const Dialect& dialect() const { return m_db.dialect(); }
    const Folders& folders() const { return m_folders; }
    UserIo& io() { return m_io; }
    Clock& clock() { return m_clock; }
    Session& session() { return m_session; }
    SettingsStore& settings() { return m_settings; }
    const IniSettings& ini() const { return m_ini; }
    // The installation's key for passwords the program sends on; the environment lends it.
    void setSecrets(SecretBox* secrets) { m_secrets = secrets; }
    // Throws AppError when none was lent: a secret is never written in clear for want of a key.
    SecretBox& secrets();

    // Statement runners. A query (SELECT within the first three characters) comes back positioned on
    // its first row; anything else is executed. Values are bound in order to "?" markers.
    SqlResult RunSql(const QString& sql, const QVariantList& values = {});
    SqlResult RunSqlW(const QString& sql, const QVariantList& values = {});
    SqlResult RunSqlL(const QString& sql, const QVariantList& values = {});
    // These pass a failed command to the caller as an AppError.
    SqlResult RunSql2(const QString& sql, const QVariantList& values = {});
    SqlResult RunSql3(const QString& sql, const QVariantList& values = {});
    SqlResult RunSql4(const QString& sql, const QVariantList& values = {});
    SqlResult RunSql5(const QString& sql, const QVariantList& values = {});
    SqlResult RunSql6(const QString& sql, const QVariantList& values = {});

    // True when the query returns at least one row; the row is readable through `row`.
    bool RecordExists(const QString& sql, const QVariantList& values = {}, SqlResult* row = nullptr);
    bool RecordExists2(const QString& sql, const QVariantList& values = {}, SqlResult* row = nullptr);
    bool RecordExists3(const QString& sql, const QVariantList& values = {}, SqlResult* row = nullptr);
    bool RecordExists4(const QString& sql, const QVariantList& values = {}, SqlResult* row = nullptr);
    bool RecordExistsDate(const QString& sql, const QVariantList& values = {}, SqlResult* row = nullptr);
    bool RecordExistsQuiet(const QString& sql, const QVariantList& values = {}, SqlResult* row = nullptr);
    // A query for the caller to keep, on the given connection or the program's.
    SqlResult OpenNewQuery(const QString& sql, const QVariantList& values = {},
                           Database* connection = nullptr);

    QString LookupText(const QString& sql, const QVariantList& values = {});
    double LookupNumber(const QString& sql, const QVariantList& values = {});

    // Literals for statements composed as text.
    QString QuoteText(const QString& text) const { return Dialect::quoteText(text); }
    QString SqlDate(const QDate& date) const { return dialect().dateLiteral(date); }
    QString SqlToday() const { return dialect().dateLiteral(m_clock.today()); }
    QString SqlDateTime(const QDateTime& moment) const { return dialect().dateTimeLiteral(moment); }
    QString SqlTime(const QString& format, const QTime& time) const
    {
        return dialect().timeLiteral(format, time);
    }
    QString SqlNumber(double value) const { return Dialect::numberLiteral(value); }
    // User-typed SQL: [names] become quoted names of this database.
    QString TranslateUserSql(const QString& sql) const { return dialect().translateUserSql(sql); }

    // The next key of a table's counter, drawn atomically; a table without a counter row starts at 1.
    // Throws AppError when the counter cannot be read.
    int NextCounter(const QString& table, Database* connection = nullptr);
    int NextCounterQ(const QString& table) { return NextCounter(table); }
    // After a key was refused as a duplicate: moves the table's counter past the largest key stored
    // and notes it in the error log. True when the counter was behind.
    bool RepairCounter(const QString& table, const QString& keyColumn);

    void WriteLog(const QString& table, const QString& recordNo, const QString& operation,
                  const QString& change);
    void ReportError(const QString& text);
    // Into the error log only, for what the program mended itself.
    void LogError(const QString& text);

    void ShowInfo(const QString& text) { m_io.information(Translate(text)); }
    bool AskConfirm(const QString& text) { return m_io.confirm(Translate(text)); }
    bool AskYesNo(const QString& text) { return m_io.yesNoCancel(Translate(text)) == Answer::Yes; }
    void ShowWarning(const QString& text) { m_io.warning(Translate(text)); }
    void ShowError(const QString& text) { m_io.error(Translate(text)); }
    void ShowStatus(const QString& text, int panel = 0);
    QString Translate(const QString& text, const QString& formName = {},
                      const QString& componentName = {}) const;

    double RoundAmount(double amount);
    QString ProgramFolder(const QString& name = {}) const { return m_folders.programFolder(name); }
    QString ComputerName() const { return m_session.computerName; }

    // While the report-preparation screen is open every command is traced to Actions/.
    void setTraceCommands(bool on) { m_traceCommands = on; }
    // Error log file of today's errors.
    QString errorLogPath() const;

Q_SIGNALS:
    // Statement monitor for users above level 5: "HH:mm:ss : statement".
    void sqlMonitor(const QString& line);

private:
    enum class CommandFailure { Status, Report, Throw };
    enum class QueryFailure { Silent, Report, InfoBox, Status };
    struct Policy
    {
        bool timeout;
        CommandFailure command;
        QueryFailure query;
    };
    SqlResult run(const QString& sql, const QVariantList& values, const Policy& policy,
                  Database* connection = nullptr);
    bool exists(const QString& sql, const QVariantList& values, SqlResult* row, QueryFailure failure);
    void queryFailed(const QString& error, QueryFailure failure, bool lost);
    int timeoutSeconds();
    void trace(const QString& sql);
    // Empty, or why the log could not be written.
    QString appendErrorLog(const QString& text);
    void onStatementStarting(const QString& sql);
    void onStatementFinished(const QString& sql, double seconds, bool ok);

    Database& m_db;
    std::unique_ptr<Database> m_readOnly;
    const Folders& m_folders;
    UserIo& m_io;
    Clock& m_clock;
    Session m_session;
    IniSettings m_ini;
    SettingsStore m_settings;
    bool m_traceCommands = false;
    bool m_inHook = false;
    bool m_inReport = false;
    bool m_longLogOn = false;
    double m_longLogLimit = 3;
    int m_amountDecimals = 2;
    QString m_longSql;
    SecretBox* m_secrets = nullptr;
};

} // namespace personel
