/*
 * Runs the program's SQL through the Database, hands out counter numbers, and writes the audit LOG
 * table, the error log file and the SQL trace. run is the single path for statements: it opens the
 * connection, executes, and on failure shows a status, reports, shows an info box or throws, as
 * the Policy asks. The RunSql*, RecordExists* and Lookup* wrappers each fix one Policy. The
 * Database's statement signals feed the SQL monitor and the long-statement log, and m_inHook keeps
 * that log's own insert from being logged. The long-statement log and amount rounding use the
 * values that loadStartupSettings reads.
 */
#include "Services.h"
#include "core/Errors.h"
#include "core/IniFile.h"
#include "core/Money.h"
#include "core/TurkishText.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

namespace personel {

namespace {
const QString QueryFailed = QStringLiteral("Query Calismadi");
constexpr qint64 ErrorLogLimit = 4 * 1024 * 1024; // a larger log is put aside and a new one started
} // namespace

// Example: host "desk-7.office" gives "DESK-7". A name that begins with a dot is kept whole, and
// the result is cut to 50 characters.
QString workstationName()
{
    QString name = QSysInfo::machineHostName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    return asciiUpper(name).left(50);
}

Services::Services(Database& db, const Folders& folders, UserIo& io, Clock& clock)
    : m_db(db), m_folders(folders), m_io(io), m_clock(clock), m_ini(folders), m_settings(*this)
{
    m_session.computerName = workstationName();
    m_session.hostName = QSysInfo::machineHostName();
    m_session.osUser = qEnvironmentVariable("USER");
    connect(&m_db, &Database::statementStarting, this, &Services::onStatementStarting);
    connect(&m_db, &Database::statementFinished, this, &Services::onStatementFinished);
}

Services::~Services() = default;

// The read-only connection copies the main connection's parameters with readOnly set. It is
// rebuilt when kind, path, host, port, user or database differ, so typed SQL always targets the
// current database.
Database& Services::readOnlyDb()
{
    ConnectionParams p = m_db.params();
    p.readOnly = true;
    const auto same = [&](const ConnectionParams& a) {
        return a.kind == p.kind && a.path == p.path && a.host == p.host && a.port == p.port &&
               a.user == p.user && a.database == p.database;
    };
    // After a database switch the typed SQL follows the program to the new database.
    if (!m_readOnly || !same(m_readOnly->params())) {
        // Static, so each new connection gets its own name across all instances: "DB-RO-0", then
        // "DB-RO-1".
        static QAtomicInt serial;
        m_readOnly = std::make_unique<Database>(p, m_clock,
                                                QStringLiteral("DB-RO-%1").arg(serial.fetchAndAddRelaxed(1)));
    }
    return *m_readOnly;
}

void Services::loadStartupSettings()
{
    m_settings.applyCacheSetting();
    m_longLogOn = m_settings.ReadSwitch(QStringLiteral("Sistem"), QStringLiteral("UZUNSQL Log tutma aktif"),
                                        QStringLiteral("0"));
    m_longLogLimit =
        m_settings.ReadNumber(QStringLiteral("Sistem"), QStringLiteral("UZUNSQL logu icin alt limit (3 sn.)"),
                              QStringLiteral("3"), 3);
    const QString decimals =
        m_settings.ReadSetting(QStringLiteral("TL"), QStringLiteral("TL Std Kusurat"), QStringLiteral("2"));
    bool ok = false;
    // A "TL Std Kusurat" value that is not a number falls back to 2 decimals, which RoundAmount
    // then uses.
    m_amountDecimals = decimals.trimmed().toInt(&ok);
    if (!ok)
        m_amountDecimals = 2;
}

// With database logging on, auditUser reads like "U01 (hostname)"; with it off, auditUser is
// empty.
void Services::applyAuditUser(const QString& userCode)
{
    m_session.auditUser = m_settings.ReadSwitch(QStringLiteral("Log"),
                                                QStringLiteral("Database LogTut Aktif"), QStringLiteral("1"))
                              ? userCode + QStringLiteral(" (") + m_session.hostName + u')'
                              : QString();
}

// ---- statement runners -------------------------------------------------------------------------

int Services::timeoutSeconds()
{
    // A value that is not a number, or is 0 or less, gives the 300-second default.
    bool ok = false;
    const int s = m_settings
                      .ReadSetting(QStringLiteral("Raporlar"), QStringLiteral("Zaman Asimi Suresi"),
                                   QStringLiteral("300"))
                      .trimmed()
                      .toInt(&ok);
    return ok && s > 0 ? s : 300;
}

SqlResult Services::run(const QString& sql, const QVariantList& values, const Policy& policy,
                        Database* connection)
{
    Database& d = connection ? *connection : m_db;
    // Whether the statement is a query decides both tracing (commands only) and which half of the
    // policy handles a failure.
    const bool query = isQueryStatement(sql);
    if (!query && m_traceCommands)
        trace(sql);
    // Only policies with timeout set read the report timeout setting; the others pass 0 to exec.
    const int timeout = policy.timeout ? timeoutSeconds() : 0;

    QString error;
    bool lost = false;
    QString openError;
    // A connection that will not open is handled like a lost one, so inside a transaction it
    // throws below.
    if (d.open(&openError)) {
        QSqlQuery q = d.newQuery();
        if (d.exec(q, sql, values, timeout))
            return SqlResult::fromQuery(std::move(q), query);
        error = Database::errorText(q.lastError());
        lost = Database::isConnectionLost(q.lastError());
    } else {
        error = openError;
        lost = true;
    }
    // The connection drops itself when lost (and reconnects after the transaction). An open
    // transaction has failed as a whole, whatever the caller's policy for this statement: an empty
    // result must not pass for "not found".
    if (lost && d.inTransaction())
        throw AppError(error);

    // A failed query returns a failed result marked as a query, after queryFailed has handled the
    // message.
    if (query) {
        queryFailed(error, policy.query, lost);
        return SqlResult::failed(error, true);
    }
    // Status and Report return a failed command result; Throw leaves the caller through AppError.
    switch (policy.command) {
    case CommandFailure::Status:
        ShowStatus(error);
        break;
    case CommandFailure::Report:
        ReportError(error + u' ' + sql);
        break;
    case CommandFailure::Throw:
        throw AppError(error);
    }
    return SqlResult::failed(error, false);
}

// Report translates the prefix but leaves it out for a lost connection; InfoBox always shows the
// untranslated prefix; Silent shows nothing.
void Services::queryFailed(const QString& error, QueryFailure failure, bool lost)
{
    switch (failure) {
    case QueryFailure::Silent:
        break;
    case QueryFailure::Report:
        // A lost connection is no fault of the statement: say what happened, not "query failed".
        ReportError(lost ? error : Translate(QueryFailed) + QStringLiteral(" : ") + error);
        break;
    case QueryFailure::InfoBox:
        ShowInfo(QueryFailed + QStringLiteral(" : ") + error);
        break;
    case QueryFailure::Status:
        ShowStatus(error);
        break;
    }
}

// The quietest runner: no timeout, command failures only on the status line, query failures
// silent.
SqlResult Services::RunSql(const QString& sql, const QVariantList& values)
{
    return run(sql, values, {false, CommandFailure::Status, QueryFailure::Silent});
}

// With timeout; both command and query failures are reported and written to the error log.
SqlResult Services::RunSqlW(const QString& sql, const QVariantList& values)
{
    return run(sql, values, {true, CommandFailure::Report, QueryFailure::Report});
}

SqlResult Services::RunSqlL(const QString& sql, const QVariantList& values)
{
    return run(sql, values, {false, CommandFailure::Report, QueryFailure::Report});
}

// RunSql2, RunSql3 and RunSql4 share one policy: timeout, throw on a failed command, info box on a
// failed query.
SqlResult Services::RunSql2(const QString& sql, const QVariantList& values)
{
    return run(sql, values, {true, CommandFailure::Throw, QueryFailure::InfoBox});
}

SqlResult Services::RunSql3(const QString& sql, const QVariantList& values)
{
    return run(sql, values, {true, CommandFailure::Throw, QueryFailure::InfoBox});
}

SqlResult Services::RunSql4(const QString& sql, const QVariantList& values)
{
    return run(sql, values, {true, CommandFailure::Throw, QueryFailure::InfoBox});
}

// RunSql5 and RunSql6 act like RunSql2 but without the timeout.
SqlResult Services::RunSql5(const QString& sql, const QVariantList& values)
{
    return run(sql, values, {false, CommandFailure::Throw, QueryFailure::InfoBox});
}

SqlResult Services::RunSql6(const QString& sql, const QVariantList& values)
{
    return run(sql, values, {false, CommandFailure::Throw, QueryFailure::InfoBox});
}

// Found only when the statement is a query, succeeded and has at least one row; a command never
// counts as found. row receives the result even when nothing was found or the statement failed.
bool Services::exists(const QString& sql, const QVariantList& values, SqlResult* row, QueryFailure failure)
{
    SqlResult r = run(sql, values, {false, CommandFailure::Report, failure});
    const bool found = r.ok() && r.isQuery() && !r.eof();
    if (row)
        *row = std::move(r);
    return found;
}

// RecordExists through RecordExistsDate all report query failures; only RecordExistsQuiet puts
// them on the status line.
bool Services::RecordExists(const QString& sql, const QVariantList& values, SqlResult* row)
{
    return exists(sql, values, row, QueryFailure::Report);
}

bool Services::RecordExists2(const QString& sql, const QVariantList& values, SqlResult* row)
{
    return exists(sql, values, row, QueryFailure::Report);
}

bool Services::RecordExists3(const QString& sql, const QVariantList& values, SqlResult* row)
{
    return exists(sql, values, row, QueryFailure::Report);
}

bool Services::RecordExists4(const QString& sql, const QVariantList& values, SqlResult* row)
{
    return exists(sql, values, row, QueryFailure::Report);
}

bool Services::RecordExistsDate(const QString& sql, const QVariantList& values, SqlResult* row)
{
    return exists(sql, values, row, QueryFailure::Report);
}

bool Services::RecordExistsQuiet(const QString& sql, const QVariantList& values, SqlResult* row)
{
    return exists(sql, values, row, QueryFailure::Status);
}

// run stays silent for a failed query and it is reported here with the error text alone; a failed
// command is reported by run together with its SQL, so each failure is reported once.
SqlResult Services::OpenNewQuery(const QString& sql, const QVariantList& values, Database* connection)
{
    SqlResult r = run(sql, values, {true, CommandFailure::Report, QueryFailure::Silent}, connection);
    if (!r.ok() && r.isQuery())
        ReportError(r.error());
    return r;
}

// First column of the first row. No row, NULL or a failure gives an empty string, and a failure is
// reported with its SQL.
QString Services::LookupText(const QString& sql, const QVariantList& values)
{
    SqlResult r = run(sql, values, {false, CommandFailure::Status, QueryFailure::Silent});
    if (!r.ok()) {
        ReportError(QStringLiteral("SQLLookup: ") + sql + u' ' + r.error());
        return QString();
    }
    return r.eof() || r.value(0).isNull() ? QString() : r.value(0).toString();
}

// Like LookupText, but 0 stands for no row, NULL or failure, and a failure is shown in an info
// box.
double Services::LookupNumber(const QString& sql, const QVariantList& values)
{
    SqlResult r = run(sql, values, {false, CommandFailure::Status, QueryFailure::Silent});
    if (!r.ok()) {
        ShowInfo(r.error());
        return 0;
    }
    return r.eof() || r.value(0).isNull() ? 0.0 : r.value(0).toDouble();
}

// ---- counters and audit ------------------------------------------------------------------------

int Services::NextCounter(const QString& table, Database* connection)
{
    Database& d = connection ? *connection : m_db;
    auto fail = [&](const QString& error) {
        return AppError(
            Translate(QStringLiteral("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(")) +
            error + u')');
    };
    // A blank name or one over 50 characters is refused before the database is touched; the
    // message quotes at most 60 characters.
    if (table.trimmed().isEmpty() || table.size() > 50)
        throw fail(QString::fromUtf8("sayaç adı 1-50 karakter olmalı: ") + table.left(60));
    // One statement takes the number and advances the counter, so two workstations never get the same.
    for (int attempt = 0; attempt < 5; ++attempt) {
        QString openError;
        if (!d.open(&openError))
            throw fail(openError);
        QSqlQuery q = d.newQuery();
        // The row is advanced and the old value returned in one statement: SIRANO 7 returns 7 and
        // stores 8. A NULL SIRANO counts as 1, so it returns 1 and stores 2.
        if (!d.exec(q,
                    QStringLiteral("UPDATE SAYACLAR SET SIRANO = COALESCE(SIRANO,1) + 1 WHERE TABLENAME = ? "
                                   "RETURNING SIRANO - 1"),
                    {table})) {
            throw fail(Database::errorText(q.lastError()));
        }
        if (q.next())
            return q.value(0).toInt();
        // No row yet: the insert stores 2 and hands out 1, matching what the update would do next
        // time. If another workstation inserted first, DO NOTHING returns no row and the loop
        // retries the update, up to five times.
        QSqlQuery ins = d.newQuery();
        if (!d.exec(ins,
                    QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES (?, 2) "
                                   "ON CONFLICT (TABLENAME) DO NOTHING RETURNING SIRANO"),
                    {table}))
            throw fail(Database::errorText(ins.lastError()));
        if (ins.next())
            return 1;
        // Another workstation created the row in between: draw from it.
    }
    throw fail(QStringLiteral("SAYACLAR ") + table);
}

// Pushes a counter past the table's largest key: with MAX 120 and SIRANO 100, SIRANO becomes 121,
// while a SIRANO of 130 stays. Creating the row and moving it happen in one transaction.
bool Services::RepairCounter(const QString& table, const QString& keyColumn)
{
    const Dialect& d = dialect();
    const QString max =
        QStringLiteral("(SELECT COALESCE(MAX(%1), 0) FROM %2)").arg(d.name(keyColumn), d.name(table));
    Transaction tx(m_db);
    QSqlQuery q = m_db.newQuery();
    if (!m_db.exec(
            q,
            QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES (?, 1) ON CONFLICT (TABLENAME) "
                           "DO NOTHING"),
            {table}) ||
        !m_db.exec(q,
                   QStringLiteral("UPDATE SAYACLAR SET SIRANO = %1 + 1 WHERE TABLENAME = ? AND "
                                  "COALESCE(SIRANO, 0) <= %1")
                       .arg(max),
                   {table}))
        throw AppError(Database::errorText(q.lastError()));
    // q ran the update last, so this counts only rows the update moved.
    const bool moved = q.numRowsAffected() > 0;
    if (!tx.commit())
        throw AppError(m_db.lastErrorText());
    if (moved)
        LogError(
            QStringLiteral("SAYACLAR %1 sayacı tablodaki en büyük %2 değerinin gerisinde kalmıştı; ileri "
                           "alındı.")
                .arg(table, keyColumn));
    return moved;
}

// Throws while no SecretBox is set, so a password is never saved unprotected.
SecretBox& Services::secrets()
{
    if (!m_secrets)
        throw AppError(QString::fromUtf8("Şifreleme anahtarı yok; şifre kaydedilemiyor."));
    return *m_secrets;
}

// Quotes are stripped from the change text, and user reads as up to 5 characters of the user code
// with up to 8 of the computer name in parentheses. Each field is cut to its length, and failures
// go straight to the user instead of through run's policies.
void Services::WriteLog(const QString& table, const QString& recordNo, const QString& operation,
                        const QString& change)
{
    QString text = change;
    text.remove(u'\'').remove(u'"');
    const QDateTime now = m_clock.now();
    const QString user = m_session.userCode.left(5) + u'(' + m_session.computerName.left(8) + u')';
    const QString sql =
        QStringLiteral("INSERT INTO LOG (TARIH,SAAT,%1,%2,ISLEM,KAYITNO,DEGISIKLIK) VALUES (?,?,?,?,?,?,?)")
            .arg(dialect().name(QStringLiteral("TABLE")), dialect().name(QStringLiteral("USER")));
    QSqlQuery q;
    QString error;
    if (!m_db.open(&error)) {
        m_io.error(error);
        return;
    }
    q = m_db.newQuery();
    if (!m_db.exec(q, sql,
                   {now.date(), now.time().toString(QStringLiteral("HH:mm:ss")), table.left(60), user,
                    operation.left(25), recordNo.left(25), text.left(100)}))
        m_io.error(Database::errorText(q.lastError()));
}

// ---- errors, trace, monitor --------------------------------------------------------------------

QString Services::errorLogPath() const
{
    return m_folders.programFolder(QStringLiteral("Errors")) + QStringLiteral("ErrorLog.Txt");
}

// m_inReport covers only the settings reads and the log write; it is cleared before ShowError.
// When the log write fails, the message is shown even with display turned off, with the failure
// appended, so a lost entry is never silent.
void Services::ReportError(const QString& text)
{
    if (m_inReport) // a failure while reporting must not report itself again
        return;
    m_inReport = true;
    const bool show =
        m_settings.readQuietly(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Goster"),
                               QStringLiteral("1")) == QStringLiteral("1");
    const bool keep =
        m_settings.readQuietly(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Kaydet"),
                               QStringLiteral("1")) == QStringLiteral("1");
    QString logFailure;
    if (keep)
        logFailure = appendErrorLog(text);
    m_inReport = false;
    if (show || !logFailure.isEmpty())
        ShowError(logFailure.isEmpty() ? text : text + u'\n' + logFailure);
}

// Writes the log without a dialog; a failed write only reaches the status line.
void Services::LogError(const QString& text)
{
    if (m_settings.readQuietly(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Kaydet"),
                               QStringLiteral("1")) == QStringLiteral("1")) {
        const QString failure = appendErrorLog(text);
        if (!failure.isEmpty())
            ShowStatus(failure);
    }
}

// Returns an empty string on success, otherwise the text saying why the entry could not be
// written.
QString Services::appendErrorLog(const QString& text)
{
    const QString path = errorLogPath();
    const QDateTime now = m_clock.now();
    // The old log is renamed to the day's date followed by "ErrorLog.Txt", then "-2ErrorLog.Txt",
    // "-3ErrorLog.Txt" and so on, to the first name not taken.
    auto rotate = [&] {
        QString aside = m_folders.programFolder(QStringLiteral("Errors")) +
                        now.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("ErrorLog.Txt");
        for (int n = 2; QFile::exists(aside); ++n)
            aside = m_folders.programFolder(QStringLiteral("Errors")) +
                    now.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("-%1ErrorLog.Txt").arg(n);
        QFile::rename(path, aside);
    };
    // A log over 4 MiB (4,194,304 bytes) is put aside before this entry is added.
    if (QFileInfo(path).size() > ErrorLogLimit)
        rotate();
    QString failure;
    // Two attempts: a log that cannot be read is put aside once and a fresh file is tried.
    for (int attempt = 0; attempt < 2; ++attempt) {
        IniFile log(path);
        if (log.load()) {
            const QString section = now.toString(QStringLiteral("dd.MM.yyyy"));
            const QString base =
                now.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" : ") + m_session.userCode;
            QString key = base;
            // Keys are time, " : " and user code; a second entry in the same second gets " (2)",
            // then " (3)".
            for (int n = 2; log.value(section, key); ++n)
                key = base + QStringLiteral(" (%1)").arg(n);
            QString value = text;
            // "\r\n" is replaced first so it becomes one separator, not two; every entry stays on
            // one INI line.
            value.replace(QStringLiteral("\r\n"), QStringLiteral(" | "))
                .replace(u'\n', QStringLiteral(" | "))
                .replace(u'\r', u' ');
            log.setValue(section, key, value);
            // A failed write (a full disk) leaves the old log as it was; putting it aside would not help.
            if (log.save(&failure))
                return {};
            return failure;
        }
        // An unreadable log is put aside and a new one started.
        rotate();
    }
    return QString::fromUtf8("Hata günlüğü okunamadı: ") + path;
}

// One trace file per day in the Actions folder, with all entries under "Liste". If the file cannot
// be loaded, nothing is traced.
void Services::trace(const QString& sql)
{
    const QDateTime now = m_clock.now();
    IniFile f(m_folders.programFolder(QStringLiteral("Actions")) + QStringLiteral("SQL") +
              now.toString(QStringLiteral("dd.MM.yyyy")));
    if (!f.load())
        return;
    QString key;
    // The time plus a random number from 10 to 98 is drawn again until the key is unused.
    do {
        key = now.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) +
              QStringLiteral(" (%1)").arg(QRandomGenerator::global()->bounded(10, 99));
    } while (f.value(QStringLiteral("Liste"), key));
    QString statement = sql;
    statement.replace(u'\n', u' ').replace(u'\r', u' ');
    f.setValue(QStringLiteral("Liste"), key,
               QStringLiteral(" Program : ") + QCoreApplication::applicationFilePath() +
                   QStringLiteral(" Kullanıcı : ") + m_session.userCode + QStringLiteral(" \"") + statement +
                   u'"');
    f.save();
}

// Signals raised by the long-statement insert itself are ignored. The statement is remembered so
// onStatementFinished can match it, and sessions above level 5 get it on the monitor.
void Services::onStatementStarting(const QString& sql)
{
    if (m_inHook)
        return;
    if (m_longLogOn)
        m_longSql = sql;
    if (m_session.level > 5)
        Q_EMIT sqlMonitor(m_clock.now().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" : ") + sql);
}

void Services::onStatementFinished(const QString& sql, double seconds, bool)
{
    // Inserts into LOG are never logged here, so the log does not record its own writes.
    if (m_inHook || !m_longLogOn || sql.contains(QStringLiteral("INSERT INTO LOG"), Qt::CaseInsensitive))
        return;
    // Only statements that took longer than the limit and match the last statement started are
    // logged.
    if (seconds <= m_longLogLimit || sql != m_longSql)
        return;
    // Set around the insert so the signals it raises are skipped by both handlers.
    m_inHook = true;
    const QString insert =
        QStringLiteral("INSERT INTO LOG (TARIH,SAAT,%1,ISLEM,%2,KAYITNO,DEGISIKLIK,ICERIK1) "
                       "VALUES (?,?,?,?,?,?,?,?)")
            .arg(dialect().name(QStringLiteral("USER")), dialect().name(QStringLiteral("TABLE")));
    QString statement = sql;
    // Single quotes become double quotes in the stored statement text.
    statement.replace(u'\'', u'"');
    const QDateTime now = m_clock.now();
    QSqlQuery q = m_db.newQuery();
    if (!m_db.exec(q, insert,
                   {now.date(), now.time().toString(QStringLiteral("HH:mm:ss")), m_session.auditUser.left(15),
                    QStringLiteral("SQLTEST"), QStringLiteral("UZUNZAMAN"), QStringLiteral("0"),
                    QStringLiteral("Sure (sn): ") + QString::number(seconds), statement}))
        ShowInfo(QStringLiteral("SQL Loga Kaydedilemedi") + QStringLiteral("; ") + insert + u'\r' +
                 Database::errorText(q.lastError()));
    m_inHook = false;
}

// ---- messages and helpers ----------------------------------------------------------------------

void Services::ShowStatus(const QString& text, int panel)
{
    // A non-Turkish session gets panel 0 cleared instead of the text; other panels always get the
    // text.
    if (!m_session.turkish() && panel == 0)
        m_io.status(QString(), 0);
    else
        m_io.status(Translate(text), panel);
}

// Returns the text unchanged; the two extra arguments are ignored.
QString Services::Translate(const QString& text, const QString&, const QString&) const
{
    return text;
}

// Uses the decimals read by loadStartupSettings.
double Services::RoundAmount(double amount)
{
    return roundAmount(amount, m_amountDecimals);
}

} // namespace personel
