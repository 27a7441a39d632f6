/*
 * Implements the company, department and title commands. Company cards are read through a TDDSet
 * on PFIRMA that is limited to the companies CompanyAccess grants the session user. A company the
 * user may not see therefore behaves as if it does not exist. Saves install a beforePost check and
 * set the audit user before saveRow writes the row. Deletes of code tables open the row by key and
 * leave the refusal to removeRow and the table's guard. The title commands read the monthly budget
 * columns of a PUNVAN row, or copy January into the other months.
 */
#include "Cli.h"
#include "RecordValues.h"
#include "core/Errors.h"
#include "personnel/CompanyAccess.h"
#include "personnel/PersonnelCards.h"
#include "personnel/PersonnelRules.h"
#include "services/Access.h"
#include "services/ActivePeriod.h"
#include "services/Services.h"

#include <QJsonObject>

namespace personel::cli {

namespace {

using namespace personel::personnel;

// Table names shared by the handlers below.
const QString Companies = QStringLiteral("PFIRMA");
const QString Titles = QStringLiteral("PUNVAN");
const QString Departments = QStringLiteral("PDEPARTMAN");

CompanyAccess visibleCompanies(Services& s)
{
    // Visibility is worked out for the session's user code and not for the global options.
    return CompanyAccess::ofUser(s, s.session().userCode);
}

// The company's card, when the user may see it; one the user may not see is not there for them.
void openCompany(Services& s, TDDSet& ds, const QString& idText)
{
    bool ok = false;
    const int id = idText.toInt(&ok);
    // The ID must parse as an integer of at least 1. For example "0", "-3" and "abc" are all
    // refused before any query.
    if (!ok || id < 1)
        badValue(QStringLiteral("ID"), idText, QString::fromUtf8("pozitif bir tam sayı olmalı"));
    ds.eTableName = Companies;
    // Both the id filter and the user's visibility condition are set before open, so an invisible
    // company yields no row.
    ds.eFilter = QStringLiteral("FIRMAID = %1").arg(id);
    ds.eFilterUser = visibleCompanies(s).condition();
    ds.open();
    // Anything but exactly one row is reported as "not found", whether the id is absent or hidden
    // from this user.
    if (ds.rowCount() != 1)
        throw AppError(QString::fromUtf8("Firma bulunamadı: %1").arg(id));
}

// The card is checked before its row is written: a refused card leaves the table and the audit trail
// as they were.
void checkBeforeSaving(TDDSet& company)
{
    // The hook has no false path, so a card can be refused here only by checkCompanyCard throwing.
    company.beforePost = [](TDDSet& ds) {
        checkCompanyCard(ds);
        return true;
    };
}

QList<Assignment> companyValues(const TDDSet& ds, const QStringList& args)
{
    // The assignments are parsed against the open dataset, so it must be opened first.
    const QList<Assignment> values = parseAssignments(ds, Companies, args);
    // Column 0 is FIRMAID. Any assignment to it is refused, whether adding or updating.
    for (const Assignment& a : values)
        if (a.column == 0)
            throw AppError(QString::fromUtf8("FIRMAID program tarafından verilir; yazılamaz."));
    return values;
}

int companyList(Context& ctx, QStringList args)
{
    expectArgs(args, 0, 0);
    Services& s = ctx.services();
    Access(s).requireTableRead(Companies);
    TDDSet ds(s);
    ds.eTableName = Companies;
    // Only the three listed columns are fetched, filtered by visibility and ordered by FIRMAID.
    ds.eColumns = QStringLiteral("FIRMAID,KISAADI,UNVAN");
    ds.eFilter = visibleCompanies(s).condition();
    ds.eOrder = QStringLiteral("FIRMAID");
    ds.open();
    printRows(ctx, ds);
    return 0;
}

// Adds a company card, or changes the one of the first argument.
int saveCompany(Context& ctx, QStringList args, bool adding)
{
    // Adding needs at least one assignment. Updating needs the ID plus at least one assignment.
    expectArgs(args, adding ? 1 : 2, -1);
    Services& s = ctx.services();
    Access(s).requireTableWrite(Companies);
    TDDSet ds(s);
    if (adding)
        openEmpty(ds, Companies);
    else
        openCompany(s, ds, args.takeFirst());
    // The order matters: open, install the check, parse the values, set the audit user, then save.
    // Parsing needs the open columns, and the check must be in place before saveRow posts.
    checkBeforeSaving(ds);
    const QList<Assignment> values = companyValues(ds, args);
    useAuditUser(s);
    if (!saveRow(ds, values, adding))
        return failed(ctx, ds);
    // JSON prints FIRMAID for both add and update. Plain text prints the new id only when adding.
    if (ctx.options.json)
        ctx.printJson(QJsonObject{{QStringLiteral("FIRMAID"), jsonValue(ds.fieldValue(0))}});
    else if (adding)
        ctx.print(TDDSet::valueText(ds.fieldValue(0)));
    return 0;
}

int companyAdd(Context& ctx, QStringList args)
{
    return saveCompany(ctx, args, true);
}

int companyUpdate(Context& ctx, QStringList args)
{
    return saveCompany(ctx, args, false);
}

int companyDelete(Context& ctx, QStringList args)
{
    expectArgs(args, 1, 1);
    Services& s = ctx.services();
    Access(s).requireTableWrite(Companies);
    TDDSet ds(s);
    // openCompany makes the visibility check first, so a hidden company cannot be deleted by its
    // id.
    openCompany(s, ds, args[0]);
    return removeRow(ctx, ds);
}

// Deletes the row of a code table by its key; the table's delete guard decides.
int deleteByKey(Context& ctx, const QString& table, const QStringList& args)
{
    expectArgs(args, 1, 1);
    Services& s = ctx.services();
    Access(s).requireTableWrite(table);
    TDDSet ds(s);
    openByKey(s, ds, table, args[0]);
    return removeRow(ctx, ds);
}

int titleDelete(Context& ctx, QStringList args)
{
    return deleteByKey(ctx, Titles, args);
}

int departmentDelete(Context& ctx, QStringList args)
{
    return deleteByKey(ctx, Departments, args);
}

int departmentList(Context& ctx, QStringList args)
{
    // The company comes from --company, then the global option, then the user's stored active
    // company.
    std::optional<int> company = numberOption(args, QStringLiteral("--company"));
    expectArgs(args, 0, 0);
    Services& s = ctx.services();
    Access(s).requireTableRead(Departments);
    if (!company)
        company = ctx.options.company;
    if (!company) {
        // As the program starts: the user's stored company, else the first one.
        ActivePeriod(s).ApplyActivePeriod();
        company = s.session().activeCompany;
    }
    // A company of 0 skips the visibility check and goes to departmentPickFilter as it is.
    if (*company != 0 && !visibleCompanies(s).allows(*company))
        throw AppError(QString::fromUtf8("Firma bulunamadı: %1").arg(*company));
    TDDSet ds(s);
    ds.eTableName = Departments;
    ds.eColumns = QStringLiteral("DEPKODU,DEPADI,FIRMAID");
    ds.eFilter = departmentPickFilter(*company);
    ds.eOrder = QStringLiteral("DEPKODU");
    ds.open();
    printRows(ctx, ds);
    return 0;
}

int titleBudget(Context& ctx, QStringList args)
{
    expectArgs(args, 1, 1);
    Services& s = ctx.services();
    Access(s).requireTableRead(Titles);
    TDDSet ds(s);
    openByKey(s, ds, Titles, args[0]);
    QStringList numbers;
    QJsonObject totals;
    for (const TitleQuantity& q : titleBudgetQuantities()) {
        // Each budget quantity is totalled over the current row and printed with two decimals.
        // JSON keys come from q.total. Text is space-separated, in the order titleBudgetQuantities
        // gives.
        const double total = titleTotal(ds, ds.currentRow(), q.prefix);
        numbers << QString::number(total, 'f', 2);
        totals.insert(q.total, total);
    }
    if (ctx.options.json)
        ctx.printJson(totals);
    else
        ctx.print(numbers.join(u' '));
    return 0;
}

int titleCopyJanuary(Context& ctx, QStringList args)
{
    const QString given = takeOption(args, QStringLiteral("--quantity"));
    if (given.isEmpty())
        missingOption(QStringLiteral("--quantity"));
    expectArgs(args, 1, 1);
    TitleQuantity quantity;
    // An unknown quantity code is raised again as a UsageError, so it is reported as a wrong call
    // rather than as a data error.
    try {
        quantity = titleBudgetQuantity(given);
    } catch (const AppError& e) {
        throw UsageError(e.message());
    }
    Services& s = ctx.services();
    Access(s).requireTableWrite(Titles);
    TDDSet ds(s);
    openByKey(s, ds, Titles, args[0]);
    useAuditUser(s);
    // A failure at edit or at post returns through failed, and nothing is copied unless edit
    // succeeded.
    if (!ds.edit())
        return failed(ctx, ds);
    copyJanuary(ds, quantity.prefix);
    if (!ds.post())
        return failed(ctx, ds);
    // After the post, month 1 holds the value that now stands in months 2 to 12.
    const QVariant january = ds.fieldValue(monthColumn(quantity.prefix, 1));
    if (ctx.options.json)
        ctx.printJson(QJsonObject{{QStringLiteral("UNVANID"), jsonValue(ds.fieldValue(0))},
                                  {QStringLiteral("quantity"), quantity.prefix},
                                  {QStringLiteral("value"), jsonValue(january)}});
    else
        ctx.print(QStringLiteral("%1..%2 = %3")
                      .arg(monthColumn(quantity.prefix, 2), monthColumn(quantity.prefix, 12),
                           TDDSet::valueText(january)));
    return 0;
}

} // namespace

void registerPersonnelCommands(CommandTable& table)
{
    const OptionHelp json{QStringLiteral("--json"), QString(), QString::fromUtf8("sonuç JSON olarak")};
    const OptionHelp companyId{QStringLiteral("ID"), QString(),
                               QString::fromUtf8("firmanın numarası (FIRMAID)")};
    const OptionHelp titleId{QStringLiteral("ID"), QString(),
                             QString::fromUtf8("ünvanın numarası (UNVANID)")};
    // Describes the COLUMN=VALUE syntax for PFIRMA that both company add and company update use.
    const OptionHelp values{
        QStringLiteral("COLUMN=VALUE"), QString(),
        QString::fromUtf8("PFIRMA alanı ve değeri: sayılar \".\" ile, tarihler YYYY-AA-GG, "
                          "boş değer null")};
    table.add({QStringLiteral("company list"),
               QStringLiteral("[--json]"),
               QString::fromUtf8("Kullanıcının görebildiği firmalar: FIRMAID, KISAADI, UNVAN."),
               companyList,
               {json},
               QStringLiteral("company list --json")});
    table.add({QStringLiteral("company add"),
               QStringLiteral("COLUMN=VALUE ... [--json]"),
               QString::fromUtf8("Firma kartı ekler (seçim listeleri ve zorunlu alanlar denetlenir, kayıt "
                                 "geçmişine yazılır) ve yeni FIRMAID'yi yazar."),
               companyAdd,
               {values, json},
               QString::fromUtf8("company add KISAADI=ABC UNVAN=\"ABC Ltd\" ADRES1=\"Cadde 1\" IL=ANKARA "
                                 "SSKSICILNO=1234 KAPSAM=Özel TEHLIKESINIFI=3")});
    table.add({QStringLiteral("company update"),
               QStringLiteral("ID COLUMN=VALUE ... [--json]"),
               QString::fromUtf8("Firma kartını değiştirir; kart eklemedeki gibi denetlenir."),
               companyUpdate,
               {companyId, values, json},
               QStringLiteral("company update 2 TEHLIKEDURUMU=Normal")});
    table.add({QStringLiteral("company delete"),
               QStringLiteral("ID [--json]"),
               QString::fromUtf8("Firma kartını siler; siciller bağlıysa silinmez."),
               companyDelete,
               {companyId, json},
               QStringLiteral("company delete 2")});
    table.add({QStringLiteral("department list"),
               QStringLiteral("[--company N] [--json]"),
               QString::fromUtf8("Firmanın departman seçim listesi: kendi departmanları ve firmasızlar "
                                 "(DEPKODU, DEPADI, FIRMAID)."),
               departmentList,
               {{QStringLiteral("--company"), QStringLiteral("N"),
                 QString::fromUtf8("firma (varsayılan: kullanıcının etkin firması)")},
                json},
               QStringLiteral("department list --company 1")});
    table.add({QStringLiteral("department delete"),
               QStringLiteral("CODE [--json]"),
               QString::fromUtf8("Departman kartını siler; sicillerde kullanılıyorsa silinmez."),
               departmentDelete,
               {{QStringLiteral("CODE"), QString(), QString::fromUtf8("departmanın kodu (DEPKODU)")}, json},
               QStringLiteral("department delete MUH")});
    table.add({QStringLiteral("title budget"),
               QStringLiteral("ID [--json]"),
               QString::fromUtf8("Ünvanın yıllık bütçe toplamları: BTOPLAM ISCTOPLAM ISVTOPLAM GVTOPLAM "
                                 "DVTOPLAM (her ay değer × çalışan sayısı)."),
               titleBudget,
               {titleId, json},
               QStringLiteral("title budget 5")});
    table.add({QStringLiteral("title copy-january"),
               QStringLiteral("ID --quantity M|ISC|ISV|GV|DV [--json]"),
               QString::fromUtf8("Bir bütçe kaleminin Ocak değerini Şubat-Aralık aylarına yazar."),
               titleCopyJanuary,
               {titleId,
                {QStringLiteral("--quantity"), QStringLiteral("M|ISC|ISV|GV|DV"),
                 QString::fromUtf8("kalem: maaş, SGK işçi, SGK işveren, gelir vergisi, damga vergisi")},
                json},
               QStringLiteral("title copy-january 5 --quantity M")});
    table.add({QStringLiteral("title delete"),
               QStringLiteral("ID [--json]"),
               QString::fromUtf8("Ünvan kartını siler; sicillerde kullanılıyorsa silinmez."),
               titleDelete,
               {titleId, json},
               QStringLiteral("title delete 5")});
}

} // namespace personel::cli
