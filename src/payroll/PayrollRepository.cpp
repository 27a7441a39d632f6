/*
 * Loads a payroll's rows and its reference data from the database, runs the payroll engine on
 * them, checks the results and writes them back. For one payroll, load reads the PBORDRO row with
 * its work-time and item rows, the employee card, the parameter row with its work-time lines, the
 * catalogues, the earlier tax bases and the previous month's payroll. calculate then checks the
 * period lock, calculates with interactive prompts and stores everything in one transaction.
 * calculateMonth reads the same data set-wise for every payroll of a company's month, calculates
 * each with batch prompts and writes them in chunks, falling back to one transaction per payroll
 * when a chunk fails. While a SharedRows object lives, readOnce caches parameter look-ups across
 * several load calls; the catalogues are read once per repository.
 */
#include "payroll/PayrollRepository.h"
#include "payroll/PayrollTax.h"

#include "core/Errors.h"
#include "payroll/PayrollCatalogue.h"
#include "payroll/PayrollKktc.h"
#include "services/ActivePeriod.h"
#include "services/Services.h"

#include <QSet>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace personel::payroll {

namespace {

// Converts a UTF-8 literal so the Turkish messages keep their letters.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Maps a PBORDROMESAI row to a WorkRow in field order: the row's key, MESAIID, GUN, SAAT and RGUN.
// Both readOwnRows and calculateMonth use it, so single and batch inputs are built alike.
WorkRow workRowOf(const Row& r)
{
    return WorkRow{r.integer(QStringLiteral("PBORDROMESAI")), r.integer(QStringLiteral("MESAIID")),
                   r.num(QStringLiteral("GUN")), r.num(QStringLiteral("SAAT")),
                   r.num(QStringLiteral("RGUN"))};
}

// Maps a PBORDROEKLER row to an ItemRow: its key PBORDROEKID, the item EKID, TUTAR and NETTUTAR.
// writeRows treats key 0 as a row the calculation added.
ItemRow itemRowOf(const Row& r)
{
    return ItemRow{r.integer(QStringLiteral("PBORDROEKID")), r.integer(QStringLiteral("EKID")),
                   r.num(QStringLiteral("TUTAR")), r.num(QStringLiteral("NETTUTAR"))};
}

// Maps a PARAMMESAI row to a ParamWork: MESAIID, KATSAYI, GUN and SAAT.
ParamWork paramWorkOf(const Row& r)
{
    return ParamWork{r.integer(QStringLiteral("MESAIID")), r.num(QStringLiteral("KATSAYI")),
                     r.num(QStringLiteral("GUN")), r.num(QStringLiteral("SAAT"))};
}

// Answers the calculation's questions through the program's UserIo.
class InteractivePrompts : public PayrollPrompts
{
public:
    explicit InteractivePrompts(Services& s) : m_s(s) {}
    void information(const QString& text) override { m_s.ShowInfo(text); }
    bool confirm(const QString& text) override { return m_s.AskConfirm(text); }
    void status(const QString& text) override { m_s.ShowStatus(text); }

private:
    // Held by reference, so the Services object must outlive the prompts; calculate keeps both on
    // its stack.
    Services& m_s;
};

// A batch asks nothing: the thirty-day question is answered "no" (the days are kept, as a
// question not asked stops nothing) and messages are kept for the batch's report.
class BatchPrompts : public PayrollPrompts
{
public:
    // Information messages are dropped; the engine's messages reach the batch report through
    // PayrollOutput::messages.
    void information(const QString&) override {}
    // Every confirmation is answered false and its text recorded; calculateMonth clears the list
    // before each payroll and turns what it holds into that payroll's warnings.
    bool confirm(const QString& text) override
    {
        questions.append(text);
        return false;
    }
    QStringList questions;
};

// The value kept in `cache` under `key`, read first when missing; read every time without a cache.
template <typename Cache, typename Key, typename Read>
auto readOnce(Cache* cache, const Key& key, const Read& read) -> decltype(read())
{
    // Without a cache the read runs on every call. With one, the first call for a key stores
    // whatever read() returns, an empty optional included, so a parameter look-up that found
    // nothing is not queried again while the cache lives.
    if (!cache)
        return read();
    auto it = cache->constFind(key);
    if (it == cache->cend())
        it = cache->insert(key, read());
    return *it;
}

// The sum of the five tax-base columns, with null columns counted as zero. load uses it for one
// employee and calculateMonth groups it per SICILID; both cover only the earlier months of the
// same year.
const QString kEarlierSum = QStringLiteral(
    "SUM(COALESCE(GVMATRAH1,0) + COALESCE(GVMATRAH2,0) + COALESCE(GVMATRAH3,0) + COALESCE(GVMATRAH4,0) + "
    "COALESCE(GVMATRAH5,0))");

} // namespace

// The PBORDRO columns the engine produces. The list is built once, on the first call. Its order
// fixes both the placeholders of writeRows' UPDATE and the values bound to them, and
// requireFiniteResults checks the same columns.
const QStringList& calculatedColumns()
{
    static const QStringList columns = [] {
        QStringList c;
        for (const char* name : {"GRUCRET",
                                 "SSKESASGUN",
                                 "SSKGUN",
                                 "UIGUN",
                                 "AYLIKBRUT",
                                 "GUNLUKBRUT",
                                 "SAATLIKBRUT",
                                 "MKAZANC",
                                 "EKKAZANC",
                                 "TKAZANC",
                                 "SSKMATRAHUCRET",
                                 "SSKMATRAHEK",
                                 "SSKMATRAHN",
                                 "SSKMATRAHUIZN",
                                 "SSKMATRAH",
                                 "ISSMATRAH",
                                 "DVMATRAH",
                                 "GVMATRAH",
                                 "ARTMATRAH",
                                 "ARTMATRAHKUL",
                                 "BIRAYONCDVR",
                                 "BIRAYONCDVRKUL",
                                 "IKIAYONCDVR",
                                 "IKIAYONCDVRKUL",
                                 "SSKISCIY",
                                 "SSKISVEY",
                                 "SSKISCI",
                                 "SSKISVE",
                                 "SSKTOPLAM",
                                 "SSKISCIN",
                                 "SSKISVEN",
                                 "SSKTOPLAMN",
                                 "SSKISCIUIZN",
                                 "SSKISVEUIZN",
                                 "SSKTOPLAMUIZN",
                                 "SSKISVEINDSIZ",
                                 "SSKINDORAN",
                                 "SSKINDTUTAR",
                                 "ISSISCIY",
                                 "ISSISVY",
                                 "ISSISCI",
                                 "ISSISVE",
                                 "ISSIZLIKTOPLAM",
                                 "DVTOPLAM",
                                 "GVINDIRIM",
                                 "EKMUAFIYET",
                                 "KUMDEVIR",
                                 "GVMATRAH1",
                                 "GVMATRAH2",
                                 "GVMATRAH3",
                                 "GVMATRAH4",
                                 "GVMATRAH5",
                                 "GVDILIM1Y",
                                 "GVDILIM2Y",
                                 "GVDILIM3Y",
                                 "GVDILIM4Y",
                                 "GVDILIM5Y",
                                 "GVTOPLAMINDSIZ",
                                 "AGIT",
                                 "AGIORAN",
                                 "GVTOPLAM",
                                 "AUKUMMATRAH",
                                 "AUGVISTISNA",
                                 "AUDVISTISNA",
                                 "DVTOPLAMISTSIZ",
                                 "HAZINEINDTUTAR",
                                 "TKESINTI",
                                 "NETUCRET",
                                 "NETODENEN",
                                 "GNETODENEN",
                                 "KKTCNETSAFIKAZANC",
                                 "KKTCOZELINDIRIM",
                                 "KKTCKISISELINDIRIM",
                                 "KKTCESINDIRIMI",
                                 "KKTCNAFAKAINDIRIMI",
                                 "KKTCCOCUKINDIRIMI",
                                 "KKTCYASLILIKINDIRIMI",
                                 "KKTCSAKATLIKINDIRIMI"})
            c.append(QString::fromLatin1(name));
        return c;
    }();
    return columns;
}

// The period counts as locked when it falls at or before the lock year and month read from the
// "Bordro" settings. Example: with lock year Y and lock month 6, month 6 of Y is locked, month 7
// is not, and every month of an earlier year is locked. A missing lock year defaults to the year
// asked, and with month 0 that locks nothing.
bool payrollPeriodLocked(Services& services, int company, int year, int month)
{
    SettingsStore& st = services.settings();
    bool ok = false;
    int lockYear =
        st.ReadSetting(QStringLiteral("Bordro"), ActivePeriod::lockYearKey(company), QString::number(year))
            .trimmed()
            .toInt(&ok);
    // An unreadable lock year falls back to 2000, which locks every earlier year.
    if (!ok)
        lockYear = 2000;
    int lockMonth =
        st.ReadSetting(QStringLiteral("Bordro"), ActivePeriod::lockMonthKey(company), QStringLiteral("0"))
            .trimmed()
            .toInt(&ok);
    if (!ok)
        lockMonth = 0;
    return year < lockYear || (year == lockYear && month <= lockMonth);
}

// The payroll's own company decides the lock; the card's FIRMA is used only when PFIRMAID is null.
void requirePayrollUnlocked(Services& services, const Row& payroll, const Row& card)
{
    const int company = payroll.isNull(QStringLiteral("PFIRMAID"))
                            ? card.integer(QStringLiteral("FIRMA"))
                            : payroll.integer(QStringLiteral("PFIRMAID"));
    if (payrollPeriodLocked(services, company, payroll.integer(QStringLiteral("YIL")),
                            payroll.integer(QStringLiteral("AY"))))
        throw AppError(u8("Bordrolar Kilitli Olduğundan İşlem İptal Edildi.."));
}

QString noDaysMessage()
{
    return u8("Bordroda Hiç Gün Yok (SSK Esas Günü 0); Mesai Günlerini ve Parametrelerin Mesai Tanımlarını "
              "Kontrol Ediniz...");
}

// Rejects NaN or infinity in any calculated column or item amount before anything is written. Null
// columns are allowed and are written as typed nulls. The error names the column and its value.
void requireFiniteResults(const PayrollOutput& output)
{
    const auto bad = [](const QString& column, double value) {
        return AppError(u8("%1 Alanının Hesaplanan Değeri Geçersiz (%2); Bordro Kaydedilmedi.")
                            .arg(column, QString::number(value)));
    };
    for (const QString& c : calculatedColumns()) {
        const QVariant v = output.payroll.value(c);
        if (!v.isNull() && !std::isfinite(v.toDouble()))
            throw bad(c, v.toDouble());
    }
    for (const ItemRow& r : output.itemRows) {
        if (!std::isfinite(r.tutar))
            throw bad(QStringLiteral("PBORDROEKLER.TUTAR"), r.tutar);
        if (!std::isfinite(r.nettutar))
            throw bad(QStringLiteral("PBORDROEKLER.NETTUTAR"), r.nettutar);
    }
}

// Settings are read once per repository. The KKTC rules are chosen when the kktc setting is on,
// with the monthly cumulative-base switch defaulting to "1". The repository owns m_rules and hands
// engines a raw pointer, so no engine may outlive it.
PayrollRepository::PayrollRepository(Services& services)
    : m_services(services), m_settings(PayrollSettings::read(services.settings()))
{
    if (m_settings.kktc)
        m_rules = std::make_unique<KktcRules>(services.settings().ReadSwitch(
            QStringLiteral("KKTC"), QStringLiteral("Kumulatif Vergi Matrahi Aylik"), QStringLiteral("1")));
    else
        m_rules = std::make_unique<PayrollRules>();
}

// PMESAI and PEKLER are read on the first call only and kept for the repository's life, so later
// edits to those tables are not seen by this instance; each call copies them into the input. Work
// kinds are keyed by MOTOID, where a later duplicate overwrites an earlier one. Pay items keep
// EKOTOID order.
void PayrollRepository::loadCatalogues(PayrollInput& input)
{
    if (!m_cataloguesLoaded) {
        for (const Row& r : rowsOf(m_services.RunSql2(QStringLiteral("SELECT * FROM PMESAI")))) {
            WorkKind k;
            k.id = r.integer(QStringLiteral("MOTOID"));
            k.name = r.text(QStringLiteral("MADI"));
            k.kvergi = r.num(QStringLiteral("KVERGI"));
            k.kdvergi = r.num(QStringLiteral("KDVERGI"));
            k.kssk = r.num(QStringLiteral("KSSK"));
            k.kiss = r.num(QStringLiteral("KISS"));
            k.katsayi = r.num(QStringLiteral("KATSAYI"));
            k.paidLeave = r.integer(QStringLiteral("UIZN")) == 1;
            m_workKinds.insert(k.id, k);
        }
        for (const Row& r :
             rowsOf(m_services.RunSql2(QStringLiteral("SELECT * FROM PEKLER ORDER BY EKOTOID")))) {
            PayItem i;
            i.id = r.integer(QStringLiteral("EKOTOID"));
            i.kvergi = r.num(QStringLiteral("KVERGI"));
            i.kdvergi = r.num(QStringLiteral("KDVERGI"));
            i.kssk = r.num(QStringLiteral("KSSK"));
            i.kiss = r.num(QStringLiteral("KISS"));
            i.katsayi = r.num(QStringLiteral("KATSAYI"));
            i.tutar = r.num(QStringLiteral("TUTAR"));
            i.nettutar = r.num(QStringLiteral("NETTUTAR"));
            i.maasoran = r.num(QStringLiteral("MAASORAN"));
            i.gunluk = r.flag(QStringLiteral("GUNLUK"));
            i.byServiceYears = r.flag(QStringLiteral("KIDEMEYILINAORANLI"));
            i.cancelled = r.flag(QStringLiteral("IPTAL"));
            i.unionFee = r.flag(QStringLiteral("SENDIKAAIDATI"));
            i.validMonths = r.text(QStringLiteral("GECERLIAYLAR"));
            m_payItems.append(i);
        }
        m_cataloguesLoaded = true;
    }
    input.workKinds = m_workKinds;
    input.payItems = m_payItems;
}

// Reads the PBORDRO row and its child rows. The same message is thrown when the row is missing and
// when it lacks YIL, AY or SICILID. The lists are cleared first, so reload can reuse an input that
// is already filled.
void PayrollRepository::readOwnRows(PayrollInput& in, int bordroId)
{
    SqlResult pr = m_services.RunSql2(QStringLiteral("SELECT * FROM PBORDRO WHERE BORDROID = ?"), {bordroId});
    if (pr.eof())
        throw AppError(
            QString::number(bordroId) +
            u8(" IDNolu Bordro Bulunamamıştır; Veya SicilID,YIL ve AY Değerlerinden Biri Tanımsızdır."));
    in.payroll = rowOf(pr);
    const Row& p = in.payroll;
    if (p.isNull(QStringLiteral("YIL")) || p.isNull(QStringLiteral("AY")) ||
        p.isNull(QStringLiteral("SICILID")))
        throw AppError(
            QString::number(bordroId) +
            u8(" IDNolu Bordro Bulunamamıştır; Veya SicilID,YIL ve AY Değerlerinden Biri Tanımsızdır."));
    in.workRows.clear();
    for (const Row& r : rowsOf(m_services.RunSql2(
             QStringLiteral("SELECT * FROM PBORDROMESAI WHERE BORDROID = ? ORDER BY PBORDROMESAI"),
             {bordroId})))
        in.workRows.append(workRowOf(r));
    in.itemRows.clear();
    for (const Row& r : rowsOf(m_services.RunSql2(
             QStringLiteral("SELECT * FROM PBORDROEKLER WHERE BORDROID = ? ORDER BY PBORDROEKID"),
             {bordroId})))
        in.itemRows.append(itemRowOf(r));
}

// An activeYear of 0 in the options means the payroll's own YIL; the other options are copied as
// they are.
void PayrollRepository::applyOptions(PayrollInput& in, const CalculateOptions& options)
{
    in.activeYear = options.activeYear != 0 ? options.activeYear : in.payroll.integer(QStringLiteral("YIL"));
    in.monthDayCount = options.monthDayCount;
    in.recalculation = options.recalculation;
    in.newWageMarker = options.newWageMarker;
}

// Rereads only the payroll's own rows and keeps the card, parameters, catalogues and earlier bases
// of `before`. It falls back to a full load when the employee or the period has changed.
PayrollInput PayrollRepository::reload(const PayrollInput& before, const CalculateOptions& options)
{
    PayrollInput in = before;
    const int bordroId = before.payroll.integer(QStringLiteral("BORDROID"));
    readOwnRows(in, bordroId);
    // A changed employee or period would change everything else read with them.
    for (const char* c : {"SICILID", "YIL", "AY"})
        if (in.payroll.value(QString::fromLatin1(c)) != before.payroll.value(QString::fromLatin1(c)))
            return load(bordroId, options);
    applyOptions(in, options);
    return in;
}

// readOwnRows must come first, because the employee, the year and the month of every later read
// come from the payroll row.
PayrollInput PayrollRepository::load(int bordroId, const CalculateOptions& options)
{
    PayrollInput in;
    readOwnRows(in, bordroId);
    const Row& p = in.payroll;
    const int sicilId = p.integer(QStringLiteral("SICILID"));
    const int year = p.integer(QStringLiteral("YIL"));
    const int month = p.integer(QStringLiteral("AY"));

    SqlResult card = m_services.RunSql2(QStringLiteral("SELECT * FROM PSICIL WHERE SICILID = ?"), {sicilId});
    if (card.eof())
        throw AppError(QString::number(sicilId) + u8(" Nolu Sicil Kartı Bulunamamıştır"));
    in.card = rowOf(card);

    const int company = in.card.integer(QStringLiteral("FIRMA"));
    const QString type = in.card.text(QStringLiteral("BORDROTIPI"));
    // The cache key of the period, company and payroll type. For month 4, company 3 and type A it
    // is the year followed by "|4|3|A". The same key serves the params and minimumBases caches.
    const QString paramKey = QStringLiteral("%1|%2|%3|").arg(year).arg(month).arg(company) + type;
    const std::optional<Row> param = readOnce(m_shared ? &m_shared->params : nullptr, paramKey, [&] {
        return findParameters(m_services, year, month, company, type);
    });
    // When the look-up finds nothing, load throws. Under SharedRows the empty result is cached, so
    // later loads with the same key throw without querying.
    if (!param)
        throw AppError(missingParametersMessage(month));
    in.param = *param;
    const int paramId = in.param.integer(QStringLiteral("PARAMETREID"));
    // Work-time lines are cached by PARAMETREID and kept in PARAMMESAIID order.
    in.paramWork = readOnce(m_shared ? &m_shared->paramWork : nullptr, paramId, [&] {
        QList<ParamWork> work;
        for (const Row& r : rowsOf(m_services.RunSql2(
                 QStringLiteral("SELECT * FROM PARAMMESAI WHERE PARAMETREID = ? ORDER BY PARAMMESAIID"),
                 {paramId})))
            work.append(paramWorkOf(r));
        return work;
    });
    loadCatalogues(in);

    // The employee's tax bases summed over all payrolls of earlier months in the same year.
    in.earlierTaxBase =
        m_services
            .RunSql2(QStringLiteral("SELECT ") + kEarlierSum +
                         QStringLiteral(" FROM PBORDRO WHERE SICILID = ? AND YIL = ? AND AY < ?"),
                     {sicilId, year, month})
            .value(0)
            .toDouble();
    // Read only when the parameters turn on the minimum-wage exemptions; the value is the same for
    // every employee sharing paramKey, so it is cached under that key.
    if (minimumWageExemptionsOn(in.param))
        in.earlierMinimumWageBase = readOnce(m_shared ? &m_shared->minimumBases : nullptr, paramKey, [&] {
            return earlierMinimumWageBase(m_services, year, month, company, type, in.param);
        });
    // January reads no previous month. When the previous month holds several payrolls, the first
    // row by BORDROID is taken.
    if (month > 1) {
        SqlResult prev = m_services.RunSql2(
            QStringLiteral(
                "SELECT * FROM PBORDRO WHERE SICILID = ? AND YIL = ? AND AY = ? ORDER BY BORDROID"),
            {sicilId, year, month - 1});
        if (!prev.eof())
            in.previousMonth = rowOf(prev);
    }
    applyOptions(in, options);
    return in;
}

// The parameter row's PARAMEKLER items in PARAMEKID order, cached by PARAMETREID while a
// SharedRows object lives.
QList<Row> PayrollRepository::standardItems(int paramId)
{
    const auto read = [&] {
        return rowsOf(m_services.RunSql2(
            QStringLiteral(
                "SELECT EKID, TUTAR, NETTUTAR FROM PARAMEKLER WHERE PARAMETREID = ? ORDER BY PARAMEKID"),
            {paramId}));
    };
    return readOnce(m_shared ? &m_shared->standardItems : nullptr, paramId, read);
}

// Only the outermost SharedRows creates the cache and clears it on destruction. A nested one finds
// m_shared already set, so it neither creates nor resets it.
PayrollRepository::SharedRows::SharedRows(PayrollRepository& repository)
    : m_repository(repository), m_owner(!repository.m_shared)
{
    if (m_owner)
        m_repository.m_shared.emplace();
}

PayrollRepository::SharedRows::~SharedRows()
{
    if (m_owner)
        m_repository.m_shared.reset();
}

// Both callers, store and calculateMonth's flush, open a Transaction around this call. Each
// statement that fails throws, and the remaining statements are skipped.
void PayrollRepository::writeRows(const PayrollInput& input, const PayrollOutput& output)
{
    requireFiniteResults(output);
    Database& db = m_services.db();
    const int bordroId = output.payroll.integer(QStringLiteral("BORDROID"));
    // Every statement gets a fresh query. A failed exec throws an AppError carrying the driver's
    // error text.
    const auto run = [&](const QString& sql, const QVariantList& values) {
        QSqlQuery q = db.newQuery();
        if (!db.exec(q, sql, values))
            throw AppError(Database::errorText(q.lastError()));
    };

    // Item rows are touched by their keys only: the calculation's changes, nothing else. Keys keep
    // the statements off a scan of the whole item table, which a batch would repeat per payroll.
    QSet<int> kept;
    for (const ItemRow& r : output.itemRows) {
        // Key 0 marks an item the calculation added, so it is inserted and not tracked in `kept`.
        if (r.id == 0) {
            run(QStringLiteral(
                    "INSERT INTO PBORDROEKLER (BORDROID, EKID, TUTAR, NETTUTAR) VALUES (?, ?, ?, ?)"),
                {bordroId, r.ekId, r.tutar, r.nettutar});
            continue;
        }
        kept.insert(r.id);
        const auto before = std::find_if(input.itemRows.cbegin(), input.itemRows.cend(),
                                         [&](const ItemRow& i) { return i.id == r.id; });
        // An output key that is not among the input's items cannot be matched to a stored row, so
        // the write stops.
        if (before == input.itemRows.cend())
            throw AppError(QString::fromUtf8("Bordro eki bulunamadı: PBORDROEKID %1").arg(r.id));
        // Unchanged rows are not rewritten; the amounts are compared exactly.
        if (before->ekId != r.ekId || before->tutar != r.tutar || before->nettutar != r.nettutar)
            run(QStringLiteral(
                    "UPDATE PBORDROEKLER SET EKID = ?, TUTAR = ?, NETTUTAR = ? WHERE PBORDROEKID = ?"),
                {r.ekId, r.tutar, r.nettutar, r.id});
    }
    // Input items whose key the output no longer carries were removed by the calculation and are
    // deleted.
    for (const ItemRow& r : input.itemRows)
        if (!kept.contains(r.id))
            run(QStringLiteral("DELETE FROM PBORDROEKLER WHERE PBORDROEKID = ?"), {r.id});

    // The statement text is built once. Its placeholders follow calculatedColumns' order, with
    // BORDROID last, matching the values list below.
    static const QString update = [] {
        QStringList sets;
        for (const QString& c : calculatedColumns())
            sets.append(c + QStringLiteral(" = ?"));
        return QStringLiteral("UPDATE PBORDRO SET ") + sets.join(QStringLiteral(", ")) +
               QStringLiteral(" WHERE BORDROID = ?");
    }();
    QVariantList values;
    values.reserve(calculatedColumns().size() + 1);
    for (const QString& c : calculatedColumns()) {
        const QVariant v = output.payroll.value(c);
        // Null results are bound as typed nulls, integer for SSKINDORAN and double for the rest,
        // so every placeholder carries a type.
        values.append(v.isNull() ? QVariant(c == QStringLiteral("SSKINDORAN") ? QMetaType(QMetaType::Int)
                                                                              : QMetaType(QMetaType::Double))
                                 : v);
    }
    values.append(bordroId);
    run(update, values);
}

// Writes one payroll in its own transaction. A failed commit throws with the database's error
// text.
void PayrollRepository::store(const PayrollInput& input, const PayrollOutput& output)
{
    Transaction tx(m_services.db());
    writeRows(input, output);
    if (!tx.commit())
        throw AppError(u8("Bordro kaydedilemedi: ") + m_services.db().lastErrorText());
}

// The lock is checked after load, because the company, year and month come from the loaded rows.
// The engine may question the user through InteractivePrompts before store runs.
PayrollOutput PayrollRepository::calculate(int bordroId, const CalculateOptions& options)
{
    const PayrollInput in = load(bordroId, options);
    requirePayrollUnlocked(m_services, in.payroll, in.card);
    InteractivePrompts prompts(m_services);
    PayrollEngine engine(m_settings, prompts, m_rules.get());
    PayrollOutput out = engine.calculate(in);
    store(in, out);
    return out;
}

// Accepts only payrolls whose wage type is NET. It computes the gross that yields the payroll's
// UCRET as net, and stores nothing.
PayrollRepository::GrossForNet PayrollRepository::grossForPayrollNet(int bordroId)
{
    const PayrollInput in = load(bordroId, {});
    // The payroll's own wage type, copied from the card at initialisation; the card's until then.
    QString type = in.payroll.text(QStringLiteral("UCRETTIP")).trimmed();
    if (type.isEmpty())
        type = in.card.text(QStringLiteral("UCRETTIPI")).trimmed();
    if (type != QStringLiteral("NET"))
        throw AppError(u8("Personelin Ücret Tipi ") + (type.isEmpty() ? u8("boş") : type) +
                       u8("; Netten Brüt Yalnız Ücret Tipi NET Olan Personel İçin Hesaplanır."));
    GrossForNet r;
    r.net = in.payroll.num(QStringLiteral("UCRET"));
    r.gross = grossForNet(m_settings, in, in.payroll, r.net, m_rules.get());
    return r;
}

// Checks the lock once for the given company and period, reads every input set-wise, calculates
// payroll by payroll and writes in chunks of chunkSize; a chunkSize of 1 or less gives each
// payroll its own transaction. A failing payroll is recorded in result.failures and the run goes
// on.
BatchResult PayrollRepository::calculateMonth(int company, int year, int month, const QString& payrollType,
                                              const CalculateOptions& options, int chunkSize)
{
    BatchResult result;
    if (payrollPeriodLocked(m_services, company, year, month))
        throw AppError(u8("Bordrolar Kilitli Olduğundan İşlem İptal Edildi.."));
    // The payrolls of the run, as a sub-select every set-wise read shares.
    QString scope = QStringLiteral("PFIRMAID = ? AND YIL = ? AND AY = ?");
    // Each statement holds the scope exactly once, so the same values bind to it. With a payroll
    // type there are four values: company, year, month and type.
    QVariantList scopeValues{company, year, month};
    if (!payrollType.isEmpty()) {
        scope += QStringLiteral(" AND SICILID IN (SELECT SICILID FROM PSICIL WHERE BORDROTIPI = ?)");
        scopeValues.append(payrollType);
    }
    // Sub-selects of the run's payroll ids and employees, reused by the set-wise reads below.
    const QString ids = QStringLiteral("(SELECT BORDROID FROM PBORDRO WHERE ") + scope + u')';
    const QString people = QStringLiteral("(SELECT SICILID FROM PBORDRO WHERE ") + scope + u')';

    const QList<Row> payrolls = rowsOf(m_services.RunSql2(QStringLiteral("SELECT * FROM PBORDRO WHERE ") +
                                                              scope + QStringLiteral(" ORDER BY BORDROID"),
                                                          scopeValues));
    // total counts every payroll of the scope, including those that fail later.
    result.total = int(payrolls.size());

    QHash<int, Row> cards;
    for (const Row& r : rowsOf(m_services.RunSql2(
             QStringLiteral("SELECT * FROM PSICIL WHERE SICILID IN ") + people, scopeValues)))
        cards.insert(r.integer(QStringLiteral("SICILID")), r);

    // Parameter rows in the order of the single look-up, so the first per company and type is the same row.
    QHash<QString, Row> params;
    // Keeps the first row per FIRMAID|BORDROTIPI: the shortest span, then the later starting
    // month, then the lowest id. Example: for month 5, rows covering months 1–12 and 4–6 give
    // spans 11 and 2, so the 4–6 row wins.
    for (const Row& r : rowsOf(m_services.RunSql2(
             QStringLiteral("SELECT * FROM PPARAMETRE WHERE YIL = ? AND ? BETWEEN AY AND AYBITIS "
                            "ORDER BY AYBITIS - AY, AY DESC, PARAMETREID"),
             {year, month}))) {
        const QString key = r.text(QStringLiteral("FIRMAID")) + u'|' + r.text(QStringLiteral("BORDROTIPI"));
        if (!params.contains(key))
            params.insert(key, r);
    }
    // Work-time lines of every parameter row of the period, any company's, grouped by PARAMETREID.
    QHash<int, QList<ParamWork>> paramWork;
    for (const Row& r : rowsOf(m_services.RunSql2(
             QStringLiteral(
                 "SELECT * FROM PARAMMESAI WHERE PARAMETREID IN (SELECT PARAMETREID FROM PPARAMETRE "
                 "WHERE YIL = ? AND ? BETWEEN AY AND AYBITIS) ORDER BY PARAMMESAIID"),
             {year, month})))
        paramWork[r.integer(QStringLiteral("PARAMETREID"))].append(paramWorkOf(r));

    // Work-time rows grouped per payroll, in PBORDROMESAI order.
    QHash<int, QList<WorkRow>> workRows;
    for (const Row& r :
         rowsOf(m_services.RunSql2(QStringLiteral("SELECT * FROM PBORDROMESAI WHERE BORDROID IN ") + ids +
                                       QStringLiteral(" ORDER BY PBORDROMESAI"),
                                   scopeValues)))
        workRows[r.integer(QStringLiteral("BORDROID"))].append(workRowOf(r));
    // Item rows grouped per payroll, in PBORDROEKID order.
    QHash<int, QList<ItemRow>> itemRows;
    for (const Row& r :
         rowsOf(m_services.RunSql2(QStringLiteral("SELECT * FROM PBORDROEKLER WHERE BORDROID IN ") + ids +
                                       QStringLiteral(" ORDER BY PBORDROEKID"),
                                   scopeValues)))
        itemRows[r.integer(QStringLiteral("BORDROID"))].append(itemRowOf(r));

    // Year and month come first because their placeholders precede the people sub-select in the
    // statement.
    QVariantList earlierValues{year, month};
    earlierValues.append(scopeValues);
    QHash<int, double> earlier;
    for (const Row& r : rowsOf(m_services.RunSql2(
             QStringLiteral("SELECT SICILID, ") + kEarlierSum +
                 QStringLiteral(" AS TOPLAM FROM PBORDRO WHERE YIL = ? AND AY < ? AND SICILID IN ") + people +
                 QStringLiteral(" GROUP BY SICILID"),
             earlierValues)))
        earlier.insert(r.integer(QStringLiteral("SICILID")), r.num(QStringLiteral("TOPLAM")));
    // Per employee, the first previous-month payroll by BORDROID, as load takes it.
    QHash<int, Row> previous;
    if (month > 1) {
        QVariantList prevValues{year, month - 1};
        prevValues.append(scopeValues);
        for (const Row& r : rowsOf(m_services.RunSql2(
                 QStringLiteral("SELECT * FROM PBORDRO WHERE YIL = ? AND AY = ? AND SICILID IN ") + people +
                     QStringLiteral(" ORDER BY BORDROID"),
                 prevValues))) {
            const int id = r.integer(QStringLiteral("SICILID"));
            if (!previous.contains(id))
                previous.insert(id, r);
        }
    }

    // A parameter row in use without work-time rows would make its payrolls count no day: the
    // run is refused before anything is written.
    for (const Row& p : payrolls) {
        const auto card = cards.constFind(p.integer(QStringLiteral("SICILID")));
        if (card == cards.cend())
            continue;
        const auto param = params.constFind(card->text(QStringLiteral("FIRMA")) + u'|' +
                                            card->text(QStringLiteral("BORDROTIPI")));
        if (param != params.cend() && !paramWork.contains(param->integer(QStringLiteral("PARAMETREID"))))
            throw AppError(missingWorkTimeMessage(*param));
    }

    // Only the catalogues are read into this input; each payroll's input copies them.
    PayrollInput shared;
    loadCatalogues(shared);
    // Per parameter row: the minimum wage's bases of the earlier months are the same for everyone.
    QHash<QString, double> minimumBases;

    // A calculated payroll waiting for its chunk to be written.
    struct Pending
    {
        PayrollInput in;
        PayrollOutput out;
    };
    QList<Pending> pending;
    // Failures carry the payroll's id, its employee and the ADI and SOYADI of the PBORDRO row.
    const auto fail = [&](const Row& p, const QString& reason) {
        result.failures.append({p.integer(QStringLiteral("BORDROID")), p.integer(QStringLiteral("SICILID")),
                                p.text(QStringLiteral("ADI")) + u' ' + p.text(QStringLiteral("SOYADI")),
                                reason});
    };
    // When the chunk commits, calculated grows by the chunk's size; otherwise it grows by each
    // payroll that store writes on its own. pending is emptied in both cases.
    const auto flush = [&] {
        bool chunkOk = false;
        try {
            Transaction tx(m_services.db());
            for (const Pending& w : pending)
                writeRows(w.in, w.out);
            chunkOk = tx.commit();
        } catch (const AppError&) {
        }
        // A failed chunk is written again one payroll at a time, so only the faulty one is lost.
        if (!chunkOk) {
            for (const Pending& w : pending) {
                try {
                    store(w.in, w.out);
                } catch (const AppError& e) {
                    fail(w.in.payroll, e.message());
                    continue;
                }
                ++result.calculated;
            }
        } else {
            result.calculated += int(pending.size());
        }
        pending.clear();
    };

    // Progress runs over every payroll. When progressStep returns false the loop stops, and the
    // flush after it still writes the payrolls already calculated.
    m_services.io().progressStart(u8("Bordrolar hesaplanıyor"), result.total);
    // One engine and one prompts object serve the whole run.
    BatchPrompts prompts;
    PayrollEngine engine(m_settings, prompts, m_rules.get());
    int step = 0;
    for (const Row& p : payrolls) {
        const QString label = p.text(QStringLiteral("ADI")) + u' ' + p.text(QStringLiteral("SOYADI"));
        if (!m_services.io().progressStep(++step, label)) {
            result.cancelled = true;
            break;
        }
        try {
            // The same check and message as readOwnRows applies for a payroll without an employee.
            if (p.isNull(QStringLiteral("SICILID")))
                throw AppError(p.text(QStringLiteral("BORDROID")) +
                               u8(" IDNolu Bordro Bulunamamıştır; Veya SicilID,YIL ve AY Değerlerinden Biri "
                                  "Tanımsızdır."));
            const int sicilId = p.integer(QStringLiteral("SICILID"));
            const auto card = cards.constFind(sicilId);
            if (card == cards.cend())
                throw AppError(QString::number(sicilId) + u8(" Nolu Sicil Kartı Bulunamamıştır"));
            const auto param = params.constFind(card->text(QStringLiteral("FIRMA")) + u'|' +
                                                card->text(QStringLiteral("BORDROTIPI")));
            // A payroll whose card matches no parameter row fails alone here.
            if (param == params.cend())
                throw AppError(missingParametersMessage(month));
            PayrollInput in;
            in.payroll = p;
            in.card = *card;
            in.param = *param;
            in.paramWork = paramWork.value(param->integer(QStringLiteral("PARAMETREID")));
            in.workKinds = shared.workKinds;
            in.payItems = shared.payItems;
            const int bordroId = p.integer(QStringLiteral("BORDROID"));
            in.workRows = workRows.value(bordroId);
            in.itemRows = itemRows.value(bordroId);
            in.earlierTaxBase = earlier.value(sicilId);
            // The key is FIRMAID|BORDROTIPI of the parameter row, so each company and type reads
            // the earlier minimum-wage bases once per run.
            if (minimumWageExemptionsOn(*param)) {
                const QString key = param.key();
                if (!minimumBases.contains(key))
                    minimumBases.insert(key, earlierMinimumWageBase(m_services, year, month,
                                                                    card->integer(QStringLiteral("FIRMA")),
                                                                    card->text(QStringLiteral("BORDROTIPI")),
                                                                    *param));
                in.earlierMinimumWageBase = minimumBases.value(key);
            }
            if (previous.contains(sicilId))
                in.previousMonth = previous.value(sicilId);
            // Applies the same options as applyOptions, with the run's year as the default.
            in.activeYear = options.activeYear != 0 ? options.activeYear : year;
            in.monthDayCount = options.monthDayCount;
            in.recalculation = options.recalculation;
            in.newWageMarker = options.newWageMarker;
            // Cleared so each payroll's warnings carry only its own questions.
            prompts.questions.clear();
            PayrollOutput out = engine.calculate(in);
            // A payroll without SSK base days is rejected in the batch rather than stored.
            if (out.payroll.num(QStringLiteral("SSKESASGUN")) <= 0)
                throw AppError(noDaysMessage());
            requireFiniteResults(out);
            // Each warning reads as the BORDROID, the employee's name, then the message.
            for (const QString& text : out.messages + prompts.questions)
                result.warnings.append(p.text(QStringLiteral("BORDROID")) + QStringLiteral(" ") + label +
                                       QStringLiteral(": ") + text);
            // The input and output are moved into pending and are not used after this point.
            pending.append({std::move(in), std::move(out)});
        } catch (const AppError& e) {
            fail(p, e.message());
        }
        // Checked after every payroll, failed ones too, so a chunk is written as soon as it is
        // full.
        if (pending.size() >= chunkSize)
            flush();
    }
    if (!pending.isEmpty())
        flush();
    // The progress display is closed after a cancelled run as well.
    m_services.io().progressFinish();
    return result;
}

} // namespace personel::payroll
