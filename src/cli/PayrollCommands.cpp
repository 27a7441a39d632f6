/*
 * Implements the payroll commands of the command line. Each handler takes its options out of the
 * argument list, lets expectArgs check what is left, and demands the right it needs through
 * Access. It then hands the work to the payroll layer: PayrollRepository, PayrollMonthRun,
 * PayrollInitialiser or the report-data functions. The result is printed as text or JSON through
 * the Context. Month-wide runs share reportBatch, which turns a BatchResult into messages, a
 * summary and an exit code. Report data arrives as ReportSet lists, which setJson, setsJson and
 * printSets render. registerPayrollCommands puts every handler into the command table with its
 * usage, option help and example.
 */
#include "Cli.h"
#include "core/Errors.h"
#include "payroll/PayrollCatalogue.h"
#include "payroll/PayrollInitialise.h"
#include "payroll/PayrollMonthRun.h"
#include "payroll/PayrollReportData.h"
#include "payroll/PayrollRepository.h"
#include "payroll/PayrollStatement.h"
#include "payroll/PayrollTax.h"
#include "services/Access.h"
#include "services/SchemaCatalogue.h"
#include "services/Services.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlRecord>

namespace personel::cli {

namespace {

using namespace personel::payroll;

// Takes --id out of args and returns it. When --id is absent, the dereference right after relies
// on missingOption not returning.
int idOption(QStringList& args)
{
    const std::optional<int> id = numberOption(args, QStringLiteral("--id"));
    if (!id)
        missingOption(QString::fromUtf8("--id (bordro numarası)"));
    return *id;
}

// Amounts without binary artefacts: 2284.72, not 2284.7200000000003.
QString amountText(const QVariant& v)
{
    // A null amount prints as nothing rather than as "0" or a placeholder.
    if (v.isNull())
        return {};
    // 'g' with 15 significant digits may switch to exponent form for very small or very large
    // values, for example 0.00001 prints as "1e-05".
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Converts one QVariant to its JSON form: null, a number, ISO date text, an integer or a string.
// The double case has to come before the integer case, because a double also converts to qlonglong
// and 2.5 would otherwise come out as 2.
QJsonValue jsonOf(const QVariant& v)
{
    if (v.isNull())
        return QJsonValue::Null;
    // The double is printed with 15 digits and parsed back, so the JSON number carries the same
    // rounded value that amountText shows.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15).toDouble();
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return Dialect::isoMomentText(v);
    // Strings are kept out of the integer case even when they convert: a code such as "007" stays
    // text instead of becoming 7.
    if (v.canConvert<qlonglong>() && v.typeId() != QMetaType::QString)
        return v.toLongLong();
    return v.toString();
}

// Rows of a catalogue table; its date columns in one form on both databases (SQLite hands back
// text, PostgreSQL a date-time).
QJsonArray rowsJson(SqlResult r, const QString& table)
{
    // def is null for a table the catalogue does not know. All of its columns then go through
    // jsonOf.
    const TableDef* def = SchemaCatalogue::instance().table(table);
    QJsonArray rows;
    // The SqlResult is taken by value and read through to eof, so the caller's result is spent.
    for (; !r.eof(); r.next()) {
        QJsonObject o;
        const QSqlRecord rec = r.record();
        for (int i = 0; i < rec.count(); ++i) {
            // Names are upper-cased so that the JSON keys and the catalogue lookup agree, whatever
            // case the driver reports.
            const QString name = rec.fieldName(i).toUpper();
            const ColumnDef* column = def ? def->column(name) : nullptr;
            const QVariant v = r.value(i);
            if (column && column->type == ColumnDef::Type::DateTime && !v.isNull())
                o.insert(name, Dialect::isoMomentText(v));
            else
                o.insert(name, jsonOf(v));
        }
        rows.append(o);
    }
    return rows;
}

// The outcome of a month run: warnings and failures on stderr, a summary (or JSON) on stdout.
int reportBatch(Context& ctx, const BatchResult& r, const QString& doneWord, const QString& doneKey)
{
    // Warnings go out first and never affect the exit code.
    for (const QString& w : r.warnings)
        ctx.io.warning(w);
    // Each failure is printed as "bordroId (sicilId name): reason".
    for (const BatchFailure& f : r.failures)
        ctx.io.error(QStringLiteral("%1 (%2 %3): %4").arg(f.bordroId).arg(f.sicilId).arg(f.name, f.reason));
    // doneKey lets each caller name the count of finished payrolls in the JSON, for example
    // "calculated" for calculate and "done" for the month runs.
    if (ctx.options.json) {
        QJsonArray failures;
        for (const BatchFailure& f : r.failures)
            failures.append(QJsonObject{{QStringLiteral("BORDROID"), f.bordroId},
                                        {QStringLiteral("SICILID"), f.sicilId},
                                        {QStringLiteral("name"), f.name},
                                        {QStringLiteral("reason"), f.reason}});
        ctx.printJson(QJsonObject{{QStringLiteral("total"), r.total},
                                  {doneKey, r.calculated},
                                  {QStringLiteral("alreadyThere"), r.alreadyThere},
                                  {QStringLiteral("cancelled"), r.cancelled},
                                  {QStringLiteral("failures"), failures}});
    } else {
        // Example: total 10, calculated 8, alreadyThere 1, one failure, not cancelled gives "10
        // bordro, 8 hesaplandı, 1 zaten hazırlanmış, 1 hata". The already-prepared part appears
        // only when its count is above zero.
        ctx.print(QString::fromUtf8("%1 bordro, %2 %3, %4 hata%5")
                      .arg(r.total)
                      .arg(r.calculated)
                      .arg(doneWord + (r.alreadyThere > 0
                                           ? QString::fromUtf8(", %1 zaten hazırlanmış").arg(r.alreadyThere)
                                           : QString()))
                      .arg(r.failures.size())
                      .arg(r.cancelled ? QString::fromUtf8(", iptal edildi") : QString()));
    }
    // The exit code is 1 when any payroll failed or the run was cancelled. Warnings and
    // already-prepared payrolls still give 0.
    return r.failures.isEmpty() && !r.cancelled ? 0 : 1;
}

// Builds one JSON object per row, keyed by the set's column names. A row shorter than columns gets
// null for the missing cells, because value(i) returns an invalid QVariant. Cells beyond columns
// are dropped. The set's error text is not written here.
QJsonArray setJson(const ReportSet& set)
{
    QJsonArray rows;
    for (const QVariantList& row : set.rows) {
        QJsonObject o;
        for (int i = 0; i < set.columns.size(); ++i)
            o.insert(set.columns[i], jsonOf(row.value(i)));
        rows.append(o);
    }
    return rows;
}

// Keys the sets by name. Two sets with the same name leave only the later one, since insert
// replaces.
QJsonObject setsJson(const QList<ReportSet>& sets)
{
    QJsonObject o;
    for (const ReportSet& set : sets)
        o.insert(set.name, setJson(set));
    return o;
}

// Prints each set as a "== name" header, a tab-separated column line and tab-separated rows. Dates
// use isoMomentText and every other cell uses amountText.
void printSets(Context& ctx, const QList<ReportSet>& sets)
{
    for (const ReportSet& set : sets) {
        ctx.print(QStringLiteral("== ") + set.name);
        // A failed set keeps only its header line. Its message is printed by the caller through
        // failedSets.
        if (!set.error.isEmpty())
            continue;
        ctx.print(set.columns.join(u'\t'));
        for (const QVariantList& row : set.rows) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                              ? Dialect::isoMomentText(v)
                              : amountText(v));
            ctx.print(cells.join(u'\t'));
        }
    }
}

// The data each payroll report design receives, for the active company and period.
int reportData(Context& ctx, QStringList args)
{
    // Every option is taken before expectArgs, even those the chosen kind ignores. This leaves
    // exactly the KIND word behind.
    const bool json = takeFlag(args, QStringLiteral("--json")) || ctx.options.json;
    const std::optional<int> companyGiven = numberOption(args, QStringLiteral("--company"));
    const std::optional<Period> periodGiven = periodOption(args, QStringLiteral("--period"));
    SummaryChoices choices;
    choices.department = takeOption(args, QStringLiteral("--dept"));
    choices.payrollType = takeOption(args, QStringLiteral("--type"));
    choices.group = takeOption(args, QStringLiteral("--group"));
    const bool allCompanies = takeFlag(args, QStringLiteral("--all-companies"));
    choices.activeOnly = takeFlag(args, QStringLiteral("--active-only"));
    choices.extra = takeOption(args, QStringLiteral("--extra"));
    const QString mode = takeOption(args, QStringLiteral("--mode"));
    const bool activeCompany = takeFlag(args, QStringLiteral("--active-company"));
    const std::optional<int> sicil = numberOption(args, QStringLiteral("--sicil"));
    const std::optional<int> id = numberOption(args, QStringLiteral("--id"));
    expectArgs(args, 1, 1);
    const QString kind = args.first();
    // Read access to PBORDRO is demanded for every kind, slip included, before any query runs.
    Access(ctx.services()).requireTableRead(QStringLiteral("PBORDRO"));
    Services& s = ctx.services();
    QList<ReportSet> sets;
    QList<QList<ReportSet>> perDepartment;
    if (kind == QStringLiteral("slip")) {
        if (!id)
            missingOption(QString::fromUtf8("--id (bordro numarası)"));
        sets = paySlip(s, *id);
        // An empty first set without an error means no payroll has this id. An empty set that
        // carries an error goes on to the error check further down instead.
        if (sets.first().rows.isEmpty() && sets.first().error.isEmpty())
            throw AppError(payrollNotFoundMessage(*id));
    } else {
        // A --company or --period given to the command overrides the global one.
        const std::optional<int> company = companyGiven ? companyGiven : ctx.options.company;
        const std::optional<Period> period = periodGiven ? periodGiven : ctx.options.period;
        if (!company || !period)
            missingOption(QStringLiteral("--company ile --period"));
        if (!choices.department.isEmpty()) {
            SqlResult r = s.RunSql2(QStringLiteral("SELECT DEPADI FROM PDEPARTMAN WHERE DEPKODU = ?"),
                                    {choices.department});
            // An unknown department code falls back to the code itself as the name.
            choices.departmentName = r.eof() ? choices.department : r.value(0).toString();
        }
        if (kind == QStringLiteral("summary") || kind == QStringLiteral("summary-dept")) {
            // With --all-companies, choices.company is left at its default, so the summary is not
            // bound to the one company.
            if (!allCompanies)
                choices.company = *company;
            if (kind == QStringLiteral("summary"))
                sets = monthlySummary(s, period->month, period->year, choices);
            else
                perDepartment = summaryPerDepartment(s, period->month, period->year, choices);
        } else if (kind == QStringLiteral("salary")) {
            // A missing --mode gives an empty string, which is refused here with an empty value in
            // the message.
            if (mode != QStringLiteral("dept") && mode != QStringLiteral("deductions"))
                throw AppError(QString::fromUtf8("--mode dept ya da deductions olmalı: %1").arg(mode));
            sets =
                salaryReport(s, period->month, period->year,
                             mode == QStringLiteral("dept") ? SalaryMode::Department : SalaryMode::Deductions,
                             choices.group, activeCompany ? *company : 0);
        } else if (kind == QStringLiteral("allowance")) {
            sets = allowancePayroll(s, period->month, period->year, *company);
        } else if (kind == QStringLiteral("timesheet")) {
            sets = {timeSheet(s, period->month, period->year, *company)};
        } else if (kind == QStringLiteral("withholding")) {
            sets = {withholding(s, period->year, *company)};
        } else if (kind == QStringLiteral("slip-rows")) {
            // Without --sicil, 0 goes to paySlipRows.
            sets = {paySlipRows(s, period->month, period->year, choices.department, sicil.value_or(0),
                                choices.group)};
        } else {
            throw AppError(
                QString::fromUtf8("Bilinmeyen rapor verisi: %1 (summary, summary-dept, salary, allowance, "
                                  "timesheet, withholding, slip-rows, slip)")
                    .arg(kind));
        }
    }
    // summary-dept always ends in this branch, even when no department came back. It then prints
    // only the closing line, or an empty departments array.
    if (!perDepartment.isEmpty() || kind == QStringLiteral("summary-dept")) {
        QJsonArray all;
        for (const QList<ReportSet>& dep : perDepartment) {
            // A failed set of one department is shown as information and does not stop the other
            // departments or change the exit code.
            for (const QString& e : failedSets(dep))
                ctx.io.information(e);
            if (json)
                all.append(setsJson(dep));
            else
                printSets(ctx, dep);
        }
        if (json)
            ctx.printJson(QJsonObject{{QStringLiteral("departments"), all}});
        else
            ctx.print(QString::fromUtf8("İcmal Raporları Başarı İle Hazırlandı."));
        return 0;
    }
    // The first set is the report itself; a failing further set is reported and the others shown.
    if (!sets.first().error.isEmpty())
        throw AppError(sets.first().error);
    // Failed sets after the first are reported as information. The command still returns 0.
    for (const QString& e : failedSets(sets))
        ctx.io.information(e);
    if (json)
        ctx.printJson(setsJson(sets));
    else
        printSets(ctx, sets);
    return 0;
}

// Recalculates one payroll by --id, or every payroll of a company's month by --company and
// --period.
int calculate(Context& ctx, QStringList args)
{
    const std::optional<int> idGiven = numberOption(args, QStringLiteral("--id"));
    const std::optional<int> companyGiven = numberOption(args, QStringLiteral("--company"));
    const std::optional<Period> periodGiven = periodOption(args, QStringLiteral("--period"));
    const QString type = takeOption(args, QStringLiteral("--type"));
    expectArgs(args, 0, 0);

    // With --id, any --company, --period or --type given is read and then ignored.
    if (idGiven) {
        const int id = *idGiven;
        Access(ctx.services()).requireScreenEdit(QStringLiteral("Bordro"));
        // As the payroll screen's recalculation: the stored SSKGUN is kept.
        CalculateOptions options;
        options.recalculation = true;
        PayrollRepository repo(ctx.services());
        const PayrollOutput out = repo.calculate(id, options);
        // Prints the id with the new NETUCRET and NETODENEN, through amountText.
        ctx.print(QStringLiteral("BORDROID %1 NETUCRET %2 NETODENEN %3")
                      .arg(id)
                      .arg(amountText(out.payroll.value(QStringLiteral("NETUCRET"))),
                           amountText(out.payroll.value(QStringLiteral("NETODENEN")))));
        return 0;
    }

    const std::optional<int> company = companyGiven ? companyGiven : ctx.options.company;
    const std::optional<Period> period = periodGiven ? periodGiven : ctx.options.period;
    // When both are missing, the message names --id as the other way to call the command.
    if (!company && !period)
        missingOption(QStringLiteral("--id ya da --company ile --period"));
    if (!company)
        missingOption(QStringLiteral("--company"));
    if (!period)
        missingOption(QStringLiteral("--period"));
    // The edit right is checked only after the scope is complete, so a missing option is reported
    // before a permission failure.
    Access(ctx.services()).requireScreenEdit(QStringLiteral("Bordro"));

    PayrollRepository repo(ctx.services());
    // Without initialisation there is no fresh day count: the stored SSKGUN stays, as on F3.
    CalculateOptions options;
    options.recalculation = true;
    // type is passed on as given, and is empty when --type was not used.
    const BatchResult r = repo.calculateMonth(*company, period->year, period->month, type, options);
    return reportBatch(ctx, r, QString::fromUtf8("hesaplandı"), QStringLiteral("calculated"));
}

// Prints a stored payroll: the statement lines as text, or the PBORDRO row with its PBORDROMESAI
// and PBORDROEKLER rows as JSON.
int show(Context& ctx, QStringList args)
{
    const bool json = takeFlag(args, QStringLiteral("--json")) || ctx.options.json;
    const int id = idOption(args);
    expectArgs(args, 0, 0);
    Access(ctx.services()).requireTableRead(QStringLiteral("PBORDRO"));
    Services& s = ctx.services();
    if (!json) {
        // The text path makes no not-found check of its own here; it prints whatever
        // payrollStatement returns for the sheet.
        for (const QString& line : payrollStatement(readPayrollSheet(s, id)))
            ctx.print(line);
        return 0;
    }
    const QJsonArray payroll =
        rowsJson(s.RunSql2(QStringLiteral("SELECT * FROM PBORDRO WHERE BORDROID = ?"), {id}),
                 QStringLiteral("PBORDRO"));
    if (payroll.isEmpty())
        throw AppError(payrollNotFoundMessage(id));
    // Both line queries are ordered, so repeated runs give the same JSON order.
    const QJsonArray work = rowsJson(
        s.RunSql2(QStringLiteral("SELECT * FROM PBORDROMESAI WHERE BORDROID = ? ORDER BY PBORDROMESAI"),
                  {id}),
        QStringLiteral("PBORDROMESAI"));
    const QJsonArray items = rowsJson(
        s.RunSql2(QStringLiteral("SELECT * FROM PBORDROEKLER WHERE BORDROID = ? ORDER BY PBORDROEKID"), {id}),
        QStringLiteral("PBORDROEKLER"));
    // Only the first PBORDRO row is written, as an object rather than an array.
    ctx.printJson(QJsonObject{{QStringLiteral("PBORDRO"), payroll.first()},
                              {QStringLiteral("PBORDROMESAI"), work},
                              {QStringLiteral("PBORDROEKLER"), items}});
    return 0;
}

// The payroll screen's "İndsiz G.Vergisi" explanation, with the cumulative base and the exemption.
int brackets(Context& ctx, QStringList args)
{
    const int id = idOption(args);
    expectArgs(args, 0, 0);
    Access(ctx.services()).requireTableRead(QStringLiteral("PBORDRO"));
    // The whole row is read, because bracketExplanation and cumulativeTaxBase work from the Row
    // rather than from single columns.
    SqlResult r = ctx.services().RunSql2(QStringLiteral("SELECT * FROM PBORDRO WHERE BORDROID = ?"), {id});
    if (r.eof())
        throw AppError(payrollNotFoundMessage(id));
    const Row row = rowOf(r);
    ctx.print(bracketExplanation(row));
    ctx.print(QStringLiteral("KUMMATRAH %1").arg(amountText(cumulativeTaxBase(row))));
    // The exemption line appears only when AUGVISTISNA is set. AUDVISTISNA is printed beside it
    // without a null check of its own.
    if (!row.isNull(QStringLiteral("AUGVISTISNA")))
        ctx.print(QStringLiteral("AUGVISTISNA %1 AUDVISTISNA %2")
                      .arg(amountText(row.num(QStringLiteral("AUGVISTISNA"))),
                           amountText(row.num(QStringLiteral("AUDVISTISNA")))));
    return 0;
}

int netToGross(Context& ctx, QStringList args)
{
    // Shows the monthly gross whose net equals the payroll's net wage. The command demands only
    // read access to PBORDRO.
    const int id = idOption(args);
    expectArgs(args, 0, 0);
    Access(ctx.services()).requireTableRead(QStringLiteral("PBORDRO"));
    PayrollRepository repo(ctx.services());
    // grossForPayrollNet returns the pair net, gross, printed as UCRET and AYLIKBRUT.
    const auto [net, gross] = repo.grossForPayrollNet(id);
    if (ctx.options.json)
        ctx.printJson(QJsonObject{{QStringLiteral("BORDROID"), id},
                                  {QStringLiteral("UCRET"), jsonOf(net)},
                                  {QStringLiteral("AYLIKBRUT"), jsonOf(gross)}});
    else
        ctx.print(QStringLiteral("UCRET %1 AYLIKBRUT %2").arg(amountText(net), amountText(gross)));
    return 0;
}

// --company and --period of a month command, or the global ones.
std::pair<int, Period> monthScope(Context& ctx, QStringList& args)
{
    // args is taken by reference so that the options taken here are gone before the caller's
    // expectArgs.
    std::optional<int> company = numberOption(args, QStringLiteral("--company"));
    std::optional<Period> period = periodOption(args, QStringLiteral("--period"));
    if (!company)
        company = ctx.options.company;
    if (!period)
        period = ctx.options.period;
    // Missing parts are reported in a fixed order: both, then company, then period.
    if (!company && !period)
        missingOption(QStringLiteral("--company, --period"));
    if (!company)
        missingOption(QStringLiteral("--company"));
    if (!period)
        missingOption(QStringLiteral("--period"));
    return {*company, *period};
}

// Fills payroll --id from the employee card and the parameters, then calculates it.
int initialise(Context& ctx, QStringList args)
{
    const int id = idOption(args);
    expectArgs(args, 0, 0);
    Access(ctx.services()).requireScreenEdit(QStringLiteral("Bordro"));
    PayrollRepository repo(ctx.services());
    // The initialiser is given the repository created just above and works on the same services.
    const PayrollOutput out = PayrollInitialiser(ctx.services(), repo).initialise(id);
    // SSKGUN is printed because initialisation computes a fresh day count, unlike calculate.
    if (ctx.options.json)
        ctx.printJson(QJsonObject{
            {QStringLiteral("BORDROID"), id},
            {QStringLiteral("SSKGUN"), jsonOf(out.payroll.value(QStringLiteral("SSKGUN")))},
            {QStringLiteral("NETUCRET"), jsonOf(out.payroll.value(QStringLiteral("NETUCRET")))},
            {QStringLiteral("NETODENEN"), jsonOf(out.payroll.value(QStringLiteral("NETODENEN")))}});
    else
        ctx.print(QStringLiteral("BORDROID %1 SSKGUN %2 NETUCRET %3 NETODENEN %4")
                      .arg(id)
                      .arg(amountText(out.payroll.value(QStringLiteral("SSKGUN"))),
                           amountText(out.payroll.value(QStringLiteral("NETUCRET"))),
                           amountText(out.payroll.value(QStringLiteral("NETODENEN")))));
    return 0;
}

int createMonth(Context& ctx, QStringList args)
{
    // --type is taken before monthScope, so that only positional leftovers reach expectArgs.
    const QString type = takeOption(args, QStringLiteral("--type"));
    const auto [company, period] = monthScope(ctx, args);
    expectArgs(args, 0, 0);
    Access(ctx.services()).requireScreenEdit(QStringLiteral("Bordro"));
    const BatchResult r =
        PayrollMonthRun(ctx.services()).createMonth(company, period.year, period.month, type);
    // The exit code comes from reportBatch, so any failed or cancelled payroll gives 1.
    return reportBatch(ctx, r, QString::fromUtf8("hazırlandı"), QStringLiteral("done"));
}

int newPayroll(Context& ctx, QStringList args)
{
    // Creates one employee's payroll for a month and prints the new BORDROID.
    const bool json = takeFlag(args, QStringLiteral("--json")) || ctx.options.json;
    // A missing employee or period is the service's to refuse, with the screen's messages.
    const int sicilId = numberOption(args, QStringLiteral("--sicil")).value_or(0);
    // Without a company given, the card's.
    std::optional<int> company = numberOption(args, QStringLiteral("--company"));
    if (!company)
        company = ctx.options.company;
    // When neither --period nor a global period exists, a default-constructed Period goes to
    // createPayroll.
    Period period;
    if (const std::optional<Period> given = periodOption(args, QStringLiteral("--period")))
        period = *given;
    else if (ctx.options.period)
        period = *ctx.options.period;
    expectArgs(args, 0, 0);
    Access(ctx.services()).requireScreenEdit(QStringLiteral("Bordro"));
    const NewPayroll made =
        PayrollMonthRun(ctx.services()).createPayroll(sicilId, period.year, period.month, company);
    if (json)
        ctx.printJson(QJsonObject{{QStringLiteral("BORDROID"), made.bordroId}});
    else
        ctx.print(QString::number(made.bordroId));
    return 0;
}

// Re-prepares and recalculates every payroll of the company's month through PayrollMonthRun.
int recalculateAll(Context& ctx, QStringList args)
{
    const auto [company, period] = monthScope(ctx, args);
    expectArgs(args, 0, 0);
    Access(ctx.services()).requireScreenEdit(QStringLiteral("Bordro"));
    const BatchResult r = PayrollMonthRun(ctx.services()).recalculateAll(company, period.year, period.month);
    return reportBatch(ctx, r, QString::fromUtf8("hesaplandı"), QStringLiteral("done"));
}

int catalogueSeed(Context& ctx, QStringList args)
{
    expectArgs(args, 0, 0);
    // Seeding the catalogues needs the administrator right, not a payroll screen right.
    Access(ctx.services()).requireAdministrator();
    const int rows = seedAllCatalogues(ctx.services());
    // Prints the count that seedAllCatalogues returns.
    ctx.print(QString::number(rows));
    return 0;
}

} // namespace

// Registers the payroll commands. The shared OptionHelp values keep the wording of --id,
// --company, --period, --type and --json the same across commands. show gets its own --json text
// instead. The examples for create-month, recalculate-all and catalogue seed put the global --yes
// before the command, matching the "önce sorar" in their descriptions.
void registerPayrollCommands(CommandTable& table)
{
    const OptionHelp id{QStringLiteral("--id"), QStringLiteral("N"),
                        QString::fromUtf8("bordro numarası (BORDROID)")};
    const OptionHelp company{QStringLiteral("--company"), QStringLiteral("C"),
                             QString::fromUtf8("şirket numarası (yoksa genel --company)")};
    const OptionHelp period{QStringLiteral("--period"), QStringLiteral("YYYY-MM"),
                            QString::fromUtf8("bordro dönemi (yoksa genel --period)")};
    const OptionHelp type{QStringLiteral("--type"), QStringLiteral("T"),
                          QString::fromUtf8("yalnızca bu bordro tipi")};
    const OptionHelp json{QStringLiteral("--json"), QString(), QString::fromUtf8("sonuç JSON olarak")};
    table.add(
        {QStringLiteral("payroll calculate"),
         QStringLiteral("--id N | --company C --period YYYY-MM [--type T] [--json]"),
         QString::fromUtf8("Bir bordroyu (kayıtlı SSKGUN korunarak) ya da ayın bütün bordrolarını yeniden "
                           "hesaplar."),
         calculate,
         {id, company, period, type, json},
         QStringLiteral("payroll calculate --company 1 --period 2026-03")});
    table.add(
        {QStringLiteral("payroll show"),
         QStringLiteral("--id N [--json]"),
         QString::fromUtf8("Kayıtlı bordro, mesai ve ek satırlarıyla."),
         show,
         {id, {QStringLiteral("--json"), QString(), QString::fromUtf8("bordro ve satırları JSON olarak")}},
         QStringLiteral("payroll show --id 120 --json")});
    // KIND is listed as the first help entry because reportData expects it as the one positional
    // argument.
    table.add(
        {QStringLiteral("payroll report-data"),
         QStringLiteral(
             "KIND [--company C] [--period YYYY-MM] [--dept C] [--type T] [--group G] [--all-companies] "
             "[--active-only] [--extra COND] [--mode dept|deductions] [--active-company] [--sicil N] "
             "[--id N] [--json]"),
         QString::fromUtf8("Bordro raporlarının tasarıma giden veri kümeleri (frDB ... frDB6)."),
         reportData,
         {{QStringLiteral("KIND"), QString(),
           QString::fromUtf8(
               "summary, summary-dept, salary, allowance, timesheet, withholding, slip-rows, slip")},
          company,
          period,
          {QStringLiteral("--dept"), QStringLiteral("C"), QString::fromUtf8("departman kodu")},
          type,
          {QStringLiteral("--group"), QStringLiteral("G"), QString::fromUtf8("grup")},
          {QStringLiteral("--all-companies"), QString(), QString::fromUtf8("icmalde bütün firmalar")},
          {QStringLiteral("--active-only"), QString(), QString::fromUtf8("sadece aktif siciller")},
          {QStringLiteral("--extra"), QStringLiteral("COND"),
           QString::fromUtf8("Ek Koşul: salt okunur bağlantıda çalışan koşul")},
          {QStringLiteral("--mode"), QStringLiteral("dept|deductions"),
           QString::fromUtf8("maaş raporunun türü")},
          {QStringLiteral("--active-company"), QString(),
           QString::fromUtf8("maaş raporunda sadece aktif firma")},
          {QStringLiteral("--sicil"), QStringLiteral("N"), QString::fromUtf8("hesap pusulasında tek sicil")},
          id,
          json},
         QStringLiteral("payroll report-data summary --company 1 --period 2026-03 --json")});
    table.add({QStringLiteral("payroll brackets"),
               QStringLiteral("--id N"),
               QString::fromUtf8("Bordronun gelir vergisi dilimleri, kümülatif matrahı ve istisnaları."),
               brackets,
               {id},
               QStringLiteral("payroll brackets --id 120")});
    table.add({QStringLiteral("payroll net-to-gross"),
               QStringLiteral("--id N [--json]"),
               QString::fromUtf8("Neti bordronun net ücreti olan aylık brüt."),
               netToGross,
               {id, json},
               QStringLiteral("payroll net-to-gross --id 120")});
    table.add({QStringLiteral("payroll initialise"),
               QStringLiteral("--id N [--json]"),
               QString::fromUtf8("Bordroyu sicil kartından ve parametrelerden doldurup hesaplar."),
               initialise,
               {id, json},
               QStringLiteral("payroll initialise --id 120")});
    table.add({QStringLiteral("payroll create-month"),
               QStringLiteral("--company C --period YYYY-MM [--type T] [--json]"),
               QString::fromUtf8("Ayda çalışan her personelin bordrosunu oluşturup hazırlar (önce sorar)."),
               createMonth,
               {company, period, type, json},
               QStringLiteral("--yes payroll create-month --company 1 --period 2026-03")});
    table.add({QStringLiteral("payroll new"),
               QStringLiteral("--sicil N [--company C] [--period YYYY-MM] [--json]"),
               QString::fromUtf8("Bir personelin ayın bordrosunu oluşturup hazırlar (ikincisini reddeder)."),
               newPayroll,
               {{QStringLiteral("--sicil"), QStringLiteral("N"), QString::fromUtf8("personelin SICILID'i")},
                {QStringLiteral("--company"), QStringLiteral("C"),
                 QString::fromUtf8("bordronun şirketi (yoksa genel --company, o da yoksa kartın şirketi)")},
                period,
                json},
               QStringLiteral("payroll new --sicil 12 --period 2026-03")});
    table.add({QStringLiteral("payroll recalculate-all"),
               QStringLiteral("--company C --period YYYY-MM [--json]"),
               QString::fromUtf8("Ayın bütün bordrolarını yeniden hazırlayıp hesaplar (önce sorar)."),
               recalculateAll,
               {company, period, json},
               QStringLiteral("--yes payroll recalculate-all --company 1 --period 2026-03")});
    table.add({QStringLiteral("catalogue seed"),
               QString(),
               QString::fromUtf8("Boş ücret kataloglarını standart satırlarla doldurur (önce sorar)."),
               catalogueSeed,
               {},
               QStringLiteral("--yes catalogue seed")});
}

} // namespace personel::cli
