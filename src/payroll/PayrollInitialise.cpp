/*
 * Prepares one payroll for calculation and then calculates and stores it, all inside one database
 * transaction that is committed only at the end. It loads the payroll, card and parameter row,
 * checks the pension and health-insurance amounts, and converts the wage. It copies a snapshot of
 * the card, the insurance and tax rates and the day counts into the payroll row, rebuilds the
 * work-time rows from the hire and leaving days and booked leave, and inserts missing standard
 * items. The order matters: the rows and filled columns are written before the input is reloaded,
 * so PayrollEngine reads back what was prepared here.
 */
#include "payroll/PayrollInitialise.h"

#include "core/Errors.h"
#include "core/TurkishText.h"
#include "currency/Rates.h"
#include "leave/LeaveRecords.h"
#include "payroll/PayrollDays.h"
#include "services/Services.h"

#include <QSet>
#include <algorithm>

namespace personel::payroll {

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Up to 15 significant digits in 'g' form, so an amount such as 1234.5 shows without trailing
// zeros and without losing its cents.
QString amount(double v)
{
    return QString::number(v, 'g', 15);
}

// Connects the engine's prompts to the user. In a batch, information is dropped and each question
// is recorded and answered "no"; status text is shown in both modes.
class CollectingPrompts : public PayrollPrompts
{
public:
    CollectingPrompts(Services& s, bool batch) : m_s(s), m_batch(batch) {}
    void information(const QString& text) override
    {
        if (!m_batch)
            m_s.ShowInfo(text);
    }
    bool confirm(const QString& text) override
    {
        // A batch answers "no": the days found stay as they are.
        if (m_batch) {
            questions.append(text);
            return false;
        }
        return m_s.AskConfirm(text);
    }
    void status(const QString& text) override { m_s.ShowStatus(text); }
    // Questions asked during a batch; initialise appends them after all other messages.
    QStringList questions;

private:
    Services& m_s;
    bool m_batch;
};

// An invalid (empty) date gives false, so a missing hire or leaving date never counts as falling
// in this month.
bool inMonth(const QDate& d, int year, int month)
{
    return d.isValid() && d.year() == year && d.month() == month;
}

} // namespace

QString missingRateMessage(const QString& currency, const QDate& day)
{
    return currency + u8(" Dövizi İçin ") + day.toString(QStringLiteral("dd.MM.yyyy")) +
           u8(" Tarihli Kur Bulunamadı; Ücret Çevrilemedi.");
}

PayrollInitialiser::PayrollInitialiser(Services& services, PayrollRepository& repository)
    : m_services(services), m_repo(repository)
{}

// Throws AppError on any check, rate or calculation failure before the commit, and nothing is
// committed then.
PayrollOutput PayrollInitialiser::initialise(int bordroId, bool batch)
{
    Services& s = m_services;
    SettingsStore& st = s.settings();
    const PayrollSettings& set = m_repo.settings();
    // Settings are trimmed, so comparisons against "1" or a keyword ignore surrounding spaces.
    const auto setting = [&](const char* section, const char* key, const char* def) {
        return st.ReadSetting(QString::fromLatin1(section), u8(key), QString::fromLatin1(def)).trimmed();
    };

    Transaction tx(s.db());
    // Payroll, card and parameters with the errors of the calculation when one is missing.
    const PayrollInput before = m_repo.load(bordroId, {});
    // Runs before any write, so a locked payroll fails with nothing changed.
    requirePayrollUnlocked(s, before.payroll, before.card);
    Row p = before.payroll;
    const Row& card = before.card;
    const Row& par = before.param;
    const int year = p.integer(QStringLiteral("YIL"));
    const int month = p.integer(QStringLiteral("AY"));
    // First and last day of the payroll's month; the currency conversion chooses between them.
    const QDate first(year, month, 1);
    const QDate last(year, month, first.daysInMonth());
    QStringList messages;
    // Every message is kept for the output, but it is shown at once only outside a batch.
    const auto info = [&](const QString& text) {
        messages.append(text);
        if (!batch)
            s.ShowInfo(text);
    };

    // Pension and health-insurance limits
    if (setting("Bordro", "Hayat Sigorta Indirimi Alani Bireysel Emeklilik Olsun", "0") ==
            QStringLiteral("1") &&
        setting("Bordro", "Ek Vergi Indirimi Alani Saglik Sigortasi Olsun", "0") == QStringLiteral("1")) {
        const auto roundMoney = [&](double v) { return moneyRound(v, set.moneyDecimals); };
        const double gross = p.num(QStringLiteral("AYLIKBRUT"));
        const double pension = p.num(QStringLiteral("HAYATSIND"));
        const double health = p.num(QStringLiteral("EKMUAFIYET"));
        const auto percent = [&](const char* key, const char* def) {
            return setting("Bordro", key, def).toDouble();
        };
        // Combined limit: pension plus health may not exceed l, the smaller of gross × rate % and
        // 12 × SSKTABAN. Example: gross 20000 at 10 % gives 2000; with pension 1500 and health 800
        // the sum 2300 exceeds it, pension passes, r is 500 and health 800 fails against 500.
        if (p.flag(QStringLiteral("SAGLIKIND"))) {
            const double l =
                std::min(roundMoney(gross * percent("Saglik Bireysel Birarada Orani", "10") / 100),
                         12 * par.num(QStringLiteral("SSKTABAN")));
            if (pension + health > l) {
                if (pension > l)
                    throw AppError(u8("Bireysel Emeklilik Tutarı Yüksek.Maximum: ") + amount(l) +
                                   u8(" Olabilir.Kontrol Ediniz..."));
                const double r = roundMoney(l - pension);
                if (health > r)
                    throw AppError(u8("Sağlık Poliçesi Tutarı Yüksek.Olması Gereken : ") + amount(r) +
                                   u8(" Kontrol Ediniz..."));
            }
        } else {
            // Separate limits, each its own percent of the gross; an amount of zero never fails.
            const double lp = roundMoney(gross * percent("Bireysel Sigortasi Orani", "10") / 100);
            const double lh = roundMoney(gross * percent("Saglik Sigortasi Orani", "5") / 100);
            if (pension > 0 && pension > lp)
                throw AppError(u8("Bireysel Emeklilik Tutarı Yüksek.Maximum: ") + amount(lp) +
                               u8(" Olabilir.Kontrol Ediniz..."));
            if (health > 0 && health > lh)
                throw AppError(u8("Sağlık Poliçesi Tutarı Yüksek.Olması Gereken : ") + amount(lh) +
                               u8(" Kontrol Ediniz..."));
        }
    }

    // The card's life insurance replaces the payroll's HAYATSIND only when it is non-zero.
    if (card.num(QStringLiteral("HAYATSIGORTA")) != 0)
        p.set(QStringLiteral("HAYATSIND"), card.num(QStringLiteral("HAYATSIGORTA")));

    // Wage in the card's currency, converted at the day's rate; no rate is an error, never 1.
    const QString currency = trUpper(card.text(QStringLiteral("UCRETDVZ")).trimmed());
    double wage = card.num(QStringLiteral("UCRET"));
    // Any currency other than empty, TL or YTL is converted. Example: UCRET 1000 at a rate of 30
    // gives 30000. The leaving date, when set, overrides the first or last day chosen by the
    // setting.
    if (!currency.isEmpty() && currency != QStringLiteral("TL") && currency != QStringLiteral("YTL")) {
        QDate day = setting("Bordro", "Dovizli Ucrette Cevrim Kur Tarihi", "AYINILKGUNU") ==
                            QStringLiteral("AYINSONGUNU")
                        ? last
                        : first;
        if (card.date(QStringLiteral("ISTENAYRILIS")).isValid())
            day = card.date(QStringLiteral("ISTENAYRILIS"));
        // An unknown rate column falls back to KUR3.
        QString column = setting("Bordro", "Dovizli Ucrette Cevrim Kur Tipi", "KUR3").toUpper();
        if (column != QStringLiteral("KUR1") && column != QStringLiteral("KUR2") &&
            column != QStringLiteral("KUR4"))
            column = QStringLiteral("KUR3");
        const std::optional<double> rate = Rates(s).rateOn(currency, column, day);
        if (!rate)
            throw AppError(missingRateMessage(currency, day));
        wage *= *rate;
    }
    p.set(QStringLiteral("UCRET"), wage);
    // GRUCRET takes EKMALIYET, or the card's unconverted UCRET when EKMALIYET is zero.
    if (set.showExtraCost) {
        const double extra = card.num(QStringLiteral("EKMALIYET"));
        p.set(QStringLiteral("GRUCRET"), extra != 0 ? extra : card.num(QStringLiteral("UCRET")));
    }

    // Snapshot of the card
    for (const char* c : {"DEPT", "UNVANID", "SICILNO", "ADI", "SOYADI", "SICILID"})
        p.set(QString::fromLatin1(c), card.value(QString::fromLatin1(c)));
    for (const char* c : {"ISEGIRIS", "ISTENAYRILIS"}) {
        const QDate d = card.date(QString::fromLatin1(c));
        // A null date variant clears the column instead of keeping an earlier date.
        p.set(QString::fromLatin1(c), d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)));
    }
    p.set(QStringLiteral("UCRETTIP"), card.value(QStringLiteral("UCRETTIPI")));
    p.set(QStringLiteral("UCRETSTATU"), card.value(QStringLiteral("UCRETSTATUSU")));

    // CALGUNU of the parameter row fills all four day columns alike.
    const double days = par.num(QStringLiteral("CALGUNU"));
    for (const char* c : {"SSKESASGUN", "CALESASGUN", "VERESASGUN", "CALGUN"})
        p.set(QString::fromLatin1(c), days);

    // Rates
    const auto pv = [&](const char* c) { return par.num(QString::fromLatin1(c)); };
    // Three cases: KKTC takes both rates from the card. A card not marked EMEKLI gets the sum of
    // the four employee parts and the sum of the four employer parts, the latter also for
    // SSKISVEYUIZN. A retired card gets the SGDP rates and no unemployment insurance.
    if (set.kktc) {
        p.set(QStringLiteral("SSKISCIY"), card.num(QStringLiteral("KKTCSSISCIORAN")));
        p.set(QStringLiteral("SSKISVEY"), card.num(QStringLiteral("KKTCSSISVEORAN")));
    } else if (card.text(QStringLiteral("SIGORTASTATUSU")) != QStringLiteral("EMEKLI")) {
        p.set(QStringLiteral("SSKISCIY"),
              pv("SSKISKAZA") + pv("SSKANALIK") + pv("SSKHASTALIK") + pv("SSKMALULYAS"));
        const double employer = pv("SSKISKAZAV") + pv("SSKMALULYASV") + pv("SSKHASTALIKV") + pv("SSKANALIKV");
        p.set(QStringLiteral("SSKISVEY"), employer);
        p.set(QStringLiteral("SSKISVEYUIZN"), employer);
        p.set(QStringLiteral("ISSISCIY"), pv("ISSIZLIK"));
        p.set(QStringLiteral("ISSISVY"), pv("ISSIZLIKV"));
    } else {
        p.set(QStringLiteral("SSKISCIY"), pv("SGDP"));
        p.set(QStringLiteral("SSKISVEY"), pv("SGDPV"));
        p.set(QStringLiteral("SSKISVEYUIZN"), pv("SGDPV"));
        p.set(QStringLiteral("ISSISCIY"), 0.0);
        p.set(QStringLiteral("ISSISVY"), 0.0);
    }
    p.set(QStringLiteral("GVDILIM1Y"), pv("GVORAN1"));
    p.set(QStringLiteral("GVDILIM2Y"), pv("GVORAN2"));
    p.set(QStringLiteral("GVINDIRIM"), pv("GVOZELINDIRIM"));
    p.set(QStringLiteral("DVBINDE"), pv("DAMGAVERGISI"));
    const QString degree = card.text(QStringLiteral("SAKATLIK"));
    // Disability degrees 1 to 3 pick GVSAKATLIK1..3, prorated when the month is not 30 days: 900
    // with 15 days gives 900 / 30 × 15 = 450.
    if (degree == QStringLiteral("1") || degree == QStringLiteral("2") || degree == QStringLiteral("3")) {
        const double a = par.num(QStringLiteral("GVSAKATLIK") + degree);
        p.set(QStringLiteral("GVINDIRIM"), int(days) == 30 ? a : a / 30 * days);
    }
    // The extra exemption survives only when the "Sendika Devrede" setting is 1.
    if (setting("Bordro", "Sendika Devrede", "0") != QStringLiteral("1"))
        p.set(QStringLiteral("EKMUAFIYET"), 0.0);

    // Work-time rows and the day count of the month
    const auto run = [&](const QString& sql, const QVariantList& values) { s.RunSql2(sql, values); };
    const QDate hired = card.date(QStringLiteral("ISEGIRIS"));
    const QDate left = card.date(QStringLiteral("ISTENAYRILIS"));
    const bool leavingNow = inMonth(left, year, month);
    // Hiring on the 1st counts as a full month; only a later day starts a partial month.
    const bool hiredNow = inMonth(hired, year, month) && hired.day() >= 2;
    int dayCount = 30;
    QList<WorkRow> rows = before.workRows;
    const auto kindName = [&](int mesaiId) { return before.workKinds.value(mesaiId).name; };
    const auto katsayi = [&](int mesaiId) { return before.workKinds.value(mesaiId).katsayi; };
    const auto isNormal = [&](const WorkRow& r) {
        return kindName(r.mesaiId).startsWith(QStringLiteral("NORMAL"));
    };
    const auto isRest = [&](const WorkRow& r) {
        return kindName(r.mesaiId).startsWith(QStringLiteral("HAFTA"));
    };
    // Existing rows are kept as entered, but the day count still follows the hire or leaving date.
    if (!rows.isEmpty()) {
        info(u8("Bu Bordroya Ait Mesai Tanımları Olduğundan Yeniden Eklenmiyecektir"));
        if (leavingNow)
            dayCount = leavingMonthCount(hired, left).total();
        else if (hiredNow)
            dayCount = hireMonthCount(hired).total();
    } else {
        // Rows taken from the parameter row get id 0, which makes the loop below insert them.
        for (const ParamWork& w : before.paramWork)
            rows.append(WorkRow{0, w.mesaiId, w.gun, w.saat, 0});
        if (leavingNow || hiredNow) {
            const DayCount c = leavingNow ? leavingMonthCount(hired, left) : hireMonthCount(hired);
            dayCount = c.total();
            // Normal days lose the days of the other kinds, rest days excluded. Example: 20 normal
            // days and an overtime row of 2 days give 18. Fractional days are truncated by
            // int(other).
            int n = c.normal;
            double other = 0;
            for (const WorkRow& r : rows)
                if (!isNormal(r) && !isRest(r))
                    other += r.gun;
            if (other > 0)
                n -= int(other);
            for (WorkRow& r : rows) {
                if (isNormal(r))
                    r.gun = n;
                else if (isRest(r))
                    r.gun = c.rest;
                else
                    continue;
                // RGUN uses the multiplier of the work-kind catalogue, not the parameter row's.
                r.rgun = r.gun * katsayi(r.mesaiId);
            }
            // When the other kinds use up more than the normal days, all days of the partial month
            // go to the normal rows and every other row is zeroed.
            if (n < 0)
                for (WorkRow& r : rows) {
                    r.gun = isNormal(r) ? dayCount : 0;
                    r.rgun = r.gun * katsayi(r.mesaiId);
                }
        }
    }

    // Leave booked into the days; a leave across a month end counts here only this month's part.
    if (setting("Bordro", "Bordroda Ucretli Izin Hesapla Aktif", "0") == QStringLiteral("1")) {
        const leave::MonthLeave l =
            leave::LeaveRecords(s).forMonth(card.integer(QStringLiteral("SICILID")), year, month);
        // The first paid-leave row decides the kind. All rows of that kind are summed into old,
        // the first gets the leave days and the rest 0, and the difference moves to the first
        // normal row: old 0, 3 leave days and 26 normal days give 23.
        const auto leaveRow = std::find_if(rows.begin(), rows.end(), [&](const WorkRow& r) {
            return before.workKinds.value(r.mesaiId).paidLeave;
        });
        if (l.paidDays > 0 && leaveRow != rows.end()) {
            const int kind = leaveRow->mesaiId;
            double old = 0;
            for (const WorkRow& r : rows)
                if (r.mesaiId == kind)
                    old += r.gun;
            bool firstOfKind = true;
            for (WorkRow& r : rows)
                if (r.mesaiId == kind) {
                    r.gun = firstOfKind ? l.paidDays : 0;
                    firstOfKind = false;
                }
            const auto normal = std::find_if(rows.begin(), rows.end(), isNormal);
            if (normal != rows.end())
                normal->gun += old - l.paidDays;
            for (WorkRow& r : rows)
                r.rgun = r.gun * katsayi(r.mesaiId);
        }
        // Unpaid reported days leave the first normal row and are recorded with their reason as
        // the missing-day count.
        if (l.unpaidReportedDays > 0) {
            const auto normal = std::find_if(rows.begin(), rows.end(), isNormal);
            if (normal != rows.end()) {
                normal->gun -= l.unpaidReportedDays;
                normal->rgun = normal->gun * katsayi(normal->mesaiId);
            }
            p.set(QStringLiteral("EGSAYI"), l.unpaidReportedDays);
            p.set(QStringLiteral("EKSIKGUNSEBEB"), l.unpaidReason);
        }
    }
    // New rows are inserted; stored rows get only GUN and RGUN updated, while SAAT stays as
    // stored.
    for (const WorkRow& r : rows) {
        if (r.id == 0)
            run(QStringLiteral(
                    "INSERT INTO PBORDROMESAI (BORDROID, MESAIID, GUN, SAAT, RGUN) VALUES (?, ?, ?, ?, ?)"),
                {bordroId, r.mesaiId, r.gun, r.saat, r.rgun});
        else
            run(QStringLiteral("UPDATE PBORDROMESAI SET GUN = ?, RGUN = ? WHERE PBORDROMESAI = ?"),
                {r.gun, r.rgun, r.id});
    }

    // Standard items of the parameter row
    if (!set.cardItems && !before.itemRows.isEmpty())
        info(u8("Bu Bordroya Ait Ek Ücret Tanımları Olduğundan Yeniden Eklenmiyecektir"));
    // Holds the items already on the payroll, so a standard item is added once. Adding each
    // inserted id also keeps duplicates within the standard list from being inserted twice.
    QSet<int> present;
    for (const ItemRow& r : before.itemRows)
        present.insert(r.ekId);
    // Read whole before the inserts: on PostgreSQL a statement run while a result is walked drops the
    // rest of that result.
    const QList<Row> standardItems = m_repo.standardItems(par.integer(QStringLiteral("PARAMETREID")));
    for (const Row& item : standardItems) {
        const int ekId = item.integer(QStringLiteral("EKID"));
        const double t = item.num(QStringLiteral("TUTAR"));
        const double n = item.num(QStringLiteral("NETTUTAR"));
        // Only an item with a positive gross or net amount is added.
        if ((t > 0 || n > 0) && !present.contains(ekId)) {
            run(QStringLiteral(
                    "INSERT INTO PBORDROEKLER (BORDROID, EKID, TUTAR, NETTUTAR) VALUES (?, ?, ?, ?)"),
                {bordroId, ekId, t, n});
            present.insert(ekId);
        }
    }

    // The filled columns, written before the calculation reads the payroll back.
    static const QStringList filled = {
        "HAYATSIND",    "UCRET",        "GRUCRET",    "DEPT",       "UNVANID",      "ISEGIRIS",
        "ISTENAYRILIS", "SICILNO",      "UCRETTIP",   "UCRETSTATU", "ADI",          "SOYADI",
        "SICILID",      "SSKESASGUN",   "CALESASGUN", "VERESASGUN", "CALGUN",       "SSKISCIY",
        "SSKISVEY",     "SSKISVEYUIZN", "ISSISCIY",   "ISSISVY",    "GVDILIM1Y",    "GVDILIM2Y",
        "GVINDIRIM",    "DVBINDE",      "EKMUAFIYET", "EGSAYI",     "EKSIKGUNSEBEB"};
    QStringList assignments;
    QVariantList values;
    // Only columns present in the row are written; bordroId is appended last for the WHERE
    // placeholder.
    for (const QString& c : filled) {
        if (!p.values().contains(c))
            continue;
        assignments.append(c + QStringLiteral(" = ?"));
        values.append(p.value(c));
    }
    values.append(bordroId);
    run(QStringLiteral("UPDATE PBORDRO SET ") + assignments.join(QStringLiteral(", ")) +
            QStringLiteral(" WHERE BORDROID = ?"),
        values);

    CalculateOptions options;
    // The day count found above reaches the engine through the reload, where it becomes SSKGUN.
    options.monthDayCount = dayCount;
    const PayrollInput in = m_repo.reload(before, options);
    CollectingPrompts prompts(s, batch);
    // Uses the repository's settings and rules, so this run calculates the same way as other
    // calculations.
    PayrollEngine engine(set, prompts, m_repo.rules());
    PayrollOutput out = engine.calculate(in);
    // A run over the month lists a payroll without a single day as a failure instead of storing 0.
    if (batch && out.payroll.num(QStringLiteral("SSKESASGUN")) <= 0)
        throw AppError(noDaysMessage());
    m_repo.store(in, out);
    if (!tx.commit())
        throw AppError(u8("Bordro kaydedilemedi: ") + s.db().lastErrorText());
    // Initialiser messages come first, then the engine's, then the questions a batch answered
    // "no".
    out.messages = messages + out.messages + prompts.questions;
    return out;
}

} // namespace personel::payroll
