/*
 * Computes one payroll row. PayrollEngine::calculate builds a Calc from the input payroll and its
 * item rows, and Calc::run first sets the carried tax base. It then runs pass (card items, monthly
 * gross, earnings, carry-over, allowance) twice, the second time with the base days the first pass
 * found. After that it works out the social-security, unemployment, stamp-duty and income-tax
 * figures and the net. A net-paid wage is turned into gross by NetToGross, which estimates the net
 * of a guessed gross and corrects the guess until the net matches. PayrollRules supplies bracket
 * counts and adjustments, and every message shown to the user is also returned in the output.
 */
#include "payroll/PayrollEngine.h"
#include "payroll/PayrollTax.h"

#include "core/Errors.h"
#include "services/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace personel::payroll {

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// A GVORAN5 above zero gives five brackets; zero or a negative value gives four.
int PayrollRules::bracketCount(const Row& param) const
{
    return param.num(QStringLiteral("GVORAN5")) > 0 ? 5 : 4;
}

// Each switch and number is read with its section, key and default text, and the default text is
// handed to the store with the key.
PayrollSettings PayrollSettings::read(SettingsStore& st)
{
    PayrollSettings r;
    const auto sw = [&](const char* section, const char* key, const char* def) {
        return st.ReadSwitch(s(section), s(key), s(def));
    };
    // int() truncates, so a stored 2.9 would become 2.
    const auto number = [&](const char* section, const char* key, const char* def) {
        return int(st.ReadNumber(s(section), s(key), s(def), QString::fromUtf8(def).toDouble()));
    };
    r.moneyDecimals = number("TL", "TL Std Kusurat", "2");
    r.cardItems = sw("Bordro", "Sicil Kartindaki Ek Odemeleri Ekle", "1");
    r.unionFeeExempt = sw("Bordro", "Sendika Aidati Kullanimi Aktif", "0");
    r.showExtraCost = sw("Sicil", "Ek Maliyet Etiketi Goster", "0");
    r.carryOver = sw("Bordro", "SSK Matrahi Devretsin", "1");
    r.allowance = sw("Bordro", "Asgari Gecim Indirimi Hesapla", "1");
    r.raiseToFloor = sw("SSK", "SSK Matrahı Tabanın Altındaysa Tabana Yukselt", "1");
    r.raiseUnemploymentToFloor = sw("SSK", "ISSIZLIK Matrahı Tabanın Altındaysa Tabana Yukselt", "0");
    r.exemptionInDeductions = sw("Bordro", "Toplam Kesintiye Ek Muafiyet Ekle", "0");
    r.centRounding = sw("Bordro", "Yuvarlama Aktif", "0");
    r.leaveAtCeiling = sw("Bordro", "Ucretli Izinde Tavandan Hesapla", "0");
    r.kktc = sw("Sistem", "KKTC Aktif", "0");
    r.grossUpNetItems = sw("Bordro", "Netten Brut Hesapla", "1");
    r.netDisabilityDeduction = sw("Bordro", "Brutten Net Hesaplamasinda Sakatlik Indirimini Dus", "0");
    r.netLifeInsurance = sw("Bordro", "Brutten Net Hesaplamasinda Hayat Sigortasını Dus", "0");
    r.netExemption = sw("Bordro", "Brutten Net Hesaplamasinda Ek Muafiyeti Dus", "0");
    r.netEmployerInsurance = sw("Bordro", "Brutten Net Hesaplamasinda Isv. Yap. Hayat Sigortasını Dus", "0");
    // The allowance percentages are whole numbers: by default 50 for the employee and 10 for the
    // spouse, at a 15 percent tax rate, with at most 4 children counted.
    r.allowanceSelf = number("Bordro", "Asgari Gecim Indirim Orani Kendisi", "50");
    r.allowanceSpouse = number("Bordro", "Asgari Gecim Indirim Orani Esi", "10");
    r.allowanceTaxRate = number("Bordro", "Asgari Gecim Indirim Gelir Vergi Orani", "15");
    r.allowanceMaxChildren = number("Bordro", "Asgari Gecim Indirim Max. Cocuk Sayisi", "4");
    return r;
}

// ---------------------------------------------------------------------------------------------
// Net-to-gross search

namespace {

// Month fraction of the payroll: base days over the parameters' working days (30 when unset).
double monthFraction(const Row& payroll, const Row& param)
{
    const double days = param.num(QStringLiteral("CALGUNU"));
    // Example: SSKESASGUN 15 and CALGUNU 30 give 0.5. A CALGUNU of 0 divides by 30 instead.
    return payroll.num(QStringLiteral("SSKESASGUN")) / (days != 0 ? days : 30);
}

// What the minimum wage itself would bear this month: its income tax at the bracket position of
// the minimum wage's cumulative base, and its stamp duty, both for the employee's part of the
// month. Not yet rounded.
struct MinimumWage
{
    double incomeTax = 0;
    double stampDuty = 0;
};

MinimumWage minimumWage(const PayrollInput& in, const Row& payroll, PayrollRules& rules)
{
    // The clamp to 0..1 keeps more base days than working days from taking more than a whole month
    // of the minimum wage.
    const double f = std::clamp(monthFraction(payroll, in.param), 0.0, 1.0);
    const double before = in.earlierMinimumWageBase;
    const TaxBrackets brackets{in.param, rules.bracketCount(in.param), rules.openTopBracket()};
    MinimumWage m;
    // The tax is taken on the slice from the earlier minimum-wage base to that base plus this
    // month's share, so the minimum wage's own bracket position sets the rate.
    m.incomeTax = brackets.tax(before, before + f * minimumWageTaxBase(in.param));
    // AUBUYUK is taken at the per-mille rate DVBINDE and scaled by the fraction. Example: fraction
    // 1, AUBUYUK 20000 and DVBINDE 7.59 give 151.8.
    m.stampDuty = f * in.param.num(QStringLiteral("AUBUYUK")) * payroll.num(QStringLiteral("DVBINDE")) / 1000;
    return m;
}

// Holds only references, so it must not outlive the settings, input, payroll row and rules it was
// built with. Calc builds a fresh one for each search.
struct NetToGross
{
    const PayrollSettings& settings;
    const PayrollInput& in;
    const Row& p; // the payroll as it stands in the calculation
    PayrollRules& rules;

    TaxBrackets brackets() const { return {in.param, rules.bracketCount(in.param), rules.openTopBracket()}; }

    // Weighted days: hours count as days at 7.5 hours a day, whatever the parameters say.
    double weightedDays() const
    {
        double d = 0;
        // Example: a row of 20 days and 15 hours at katsayi 1 counts 20 + 15 / 7.5 = 22 days. A
        // work row counts once for every ParamWork row with its mesaiId.
        for (const WorkRow& w : in.workRows)
            for (const ParamWork& pw : in.paramWork)
                if (pw.mesaiId == w.mesaiId)
                    d += pw.katsayi * w.gun + pw.katsayi * w.saat / 7.5;
        return d;
    }

    // Estimates the net of gross a when b is the earlier cumulative tax base. It subtracts the
    // employee insurance, stamp duty and bracket tax, then adds back any minimum-wage exemption.
    double netFor(double a, double b) const
    {
        const Row& param = in.param;
        const double d = weightedDays();
        const double h2 = p.num(QStringLiteral("HAYATSIND2"));
        const double used = p.num(QStringLiteral("BIRAYONCDVRKUL")) + p.num(QStringLiteral("IKIAYONCDVRKUL"));
        const double lifeLimit = param.num(QStringLiteral("AUBUYUK")) * 30 / 100;
        double h = a + used;
        // Only the part of HAYATSIND2 above 30 percent of AUBUYUK is added, and only to h, which
        // serves just the ceiling test.
        if (h2 > lifeLimit)
            h += h2 - lifeLimit;

        // Employee rate
        const double r =
            in.card.text(QStringLiteral("SIGORTASTATUSU")) != QStringLiteral("EMEKLI")
                ? param.num(QStringLiteral("SSKISKAZA")) + param.num(QStringLiteral("SSKANALIK")) +
                      param.num(QStringLiteral("SSKHASTALIK")) + param.num(QStringLiteral("SSKMALULYAS")) +
                      param.num(QStringLiteral("ISSIZLIK"))
                : param.num(QStringLiteral("SGDP"));

        // Social-security base, capped for the part of the month
        const double ceiling = param.num(QStringLiteral("SSKTAVAN"));
        // Fewer than 30 weighted days scale the ceiling, e.g. 15 days give half of it. When h is
        // above the scaled ceiling, the base is the scaled ceiling; otherwise it is a plus the
        // carry-over used.
        const double e = d >= 30 ? 1.0 : d / 30;
        const double sBase = h > e * ceiling ? e * ceiling : a + used;

        // Tax base
        double o = a - r * sBase / 100;
        // Each switch takes one more deduction out of the tax base.
        if (settings.netDisabilityDeduction)
            o -= p.num(QStringLiteral("GVINDIRIM"));
        if (settings.netLifeInsurance)
            o -= p.num(QStringLiteral("HAYATSIND"));
        if (settings.netExemption)
            o -= p.num(QStringLiteral("EKMUAFIYET"));
        // Employer-paid life insurance above 5 percent of the monthly gross is taxable, as in run.
        const double grossFifth = p.num(QStringLiteral("AYLIKBRUT")) * 5 / 100;
        if (settings.netEmployerInsurance && h2 > grossFifth)
            o += h2 - grossFifth;

        // The tax is taken on the slice from b to b + o, so a higher earlier base puts the month
        // into higher rates.
        const double tax = brackets().tax(b, b + o);
        // The stamp duty is per mille of the whole gross a.
        const double duty = a * p.num(QStringLiteral("DVBINDE")) / 1000;
        // The exemptions lower what is paid, so a net-paid wage needs less gross to reach its net.
        double exempt = 0;
        if (rules.minimumWageExemptions() && minimumWageExemptionsOn(param)) {
            const MinimumWage mw = minimumWage(in, p, rules);
            // The exemptions come from the minimum wage of the payroll row p, not from the gross a
            // being tried.
            exempt = exemptPart(mw.incomeTax, tax) + exemptPart(mw.stampDuty, duty);
        }
        return a - r * sBase / 100 - duty - tax + exempt;
    }

    // Finds the gross whose netFor meets the net x. For day- and hour-paid wages the target is
    // first made monthly, then scaled to the weighted days. Each round scales the guess by target
    // over the net found, and the accepted gross is scaled back from d days to 30.
    double grossFor(double x) const
    {
        // Target for the month
        const QString status = p.text(QStringLiteral("UCRETSTATU"));
        double target = x;
        if (status == QStringLiteral("GUN"))
            target = x * p.num(QStringLiteral("CALESASGUN"));
        else if (status == QStringLiteral("SAAT"))
            target = x * p.num(QStringLiteral("CALESASGUN")) * in.param.num(QStringLiteral("CALSAATI"));
        double d = weightedDays();
        // With no weighted days d counts as 1, so the target becomes x/30 and the result is
        // multiplied back by 30.
        if (d == 0)
            d = 1;
        target = target * d / 30;
        // A net of nothing is a gross of nothing; the correction would divide by zero.
        if (target == 0)
            return 0;

        // The first guess is twice the target net.
        double q = target / 0.5;
        for (int round = 0; round < 1000; ++round) {
            const double m = netFor(q, p.num(QStringLiteral("KUMDEVIR")));
            // A zero or non-finite net ends the loop and falls through to the error.
            if (m == 0 || !std::isfinite(m))
                break;
            // This equals q·target/m. Example: target 1000, q 2000 and m 1600 give 1250.
            const double corrected = q + (target - m) * q / m;
            // A net that equals the target but for the last binary digit counts as reached; else a
            // linear stretch, where one correction is exact, would circle below the target forever.
            if (m - target >= -1e-7 && m - target < 0.01)
                return corrected * 30 / d;
            q = corrected;
        }
        // Reached after 1000 rounds without a net in the window, or after a zero or non-finite
        // net.
        throw AppError(s("Brut Ucret Bulunamıyor"));
    }
};

} // namespace

double grossForNet(const PayrollSettings& settings, const PayrollInput& input, const Row& payroll, double net,
                   PayrollRules* rules)
{
    // A null rules pointer uses default-constructed PayrollRules that live only for this call.
    PayrollRules defaults;
    NetToGross n{settings, input, payroll, rules ? *rules : defaults};
    return n.grossFor(net);
}

// ---------------------------------------------------------------------------------------------
// Minimum-living allowance

double PayrollEngine::allowanceRate(const PayrollSettings& st, bool spouse, int children)
{
    // Children beyond allowanceMaxChildren add nothing. The first two add 7.5 points each and
    // later ones 5. Example with the defaults: a spouse and 3 children give 50 + 10 + 7.5 + 7.5 +
    // 5 = 80.
    const int n = std::min(st.allowanceMaxChildren, children);
    double childPercent = 0;
    for (int i = 1; i <= n; ++i)
        childPercent += i <= 2 ? 7.5 : 5;
    return st.allowanceSelf + (spouse ? st.allowanceSpouse : 0) + childPercent;
}

double PayrollEngine::allowanceAmount(const PayrollSettings& st, double agiTutar, double rate)
{
    // The yearly amount AGITUTAR·12 is taken at the rate and at the tax rate, then divided back by
    // 12 and rounded by centRound. Example: 4000 at rate 80 and tax rate 15 gives 480.
    return centRound(agiTutar * 12 * rate / 100 * st.allowanceTaxRate / 100 / 12);
}

// ---------------------------------------------------------------------------------------------
// The calculation

struct PayrollEngine::Calc
{
    const PayrollSettings& st;
    PayrollPrompts& prompts;
    PayrollRules& rules;
    const PayrollInput& in;
    Row p;
    QList<ItemRow> items;
    QStringList messages;
    // Day sums of the last earnings step: work time other than paid leave, and paid leave.
    double workDays = 0;
    double leaveDays = 0;
    // The paid-leave unemployment base of the last earnings step, which carryOver puts back into
    // ISSMATRAH.
    double leaveUnemploymentBase = 0;

    // These read and write the calculation's own row p by column name, with names given as Latin-1
    // C strings.
    double v(const char* c) const { return p.num(QString::fromLatin1(c)); }
    void set(const char* c, double x) { p.set(QString::fromLatin1(c), x); }
    double par(const char* c) const { return in.param.num(QString::fromLatin1(c)); }
    const Row& card() const { return in.card; }

    // Each message goes to the prompts and is also kept for PayrollOutput.
    void inform(const QString& text)
    {
        messages.append(text);
        prompts.information(text);
    }

    double cardCumulative() const
    {
        // KUMULATIFVM counts only when the hire date falls in the active year; otherwise the card
        // adds 0.
        const QDate hired = card().date(QStringLiteral("ISEGIRIS"));
        return hired.isValid() && hired.year() == in.activeYear ? card().num(QStringLiteral("KUMULATIFVM"))
                                                                : 0;
    }

    // Items the personnel card lists, taken afresh in every pass.
    void cardItems()
    {
        const QString list = card().text(QStringLiteral("EKKESINTI"));
        // Nothing is added when card items are switched off or the card lists none.
        if (!st.cardItems || list.isEmpty())
            return;
        const int month = p.integer(QStringLiteral("AY"));
        // Ids are matched with a comma on each side, so ",3," never matches ",13,". The list's
        // first and last ids are found only when the list starts and ends with a comma.
        const QString monthTag = QStringLiteral(",%1,").arg(month);
        for (const PayItem& item : in.payItems) {
            if (item.cancelled || !list.contains(QStringLiteral(",%1,").arg(item.id)))
                continue;
            if (!item.validMonths.isEmpty() && !item.validMonths.contains(monthTag))
                continue;
            // Rows of this item already in items are removed first, so the second pass replaces
            // them rather than adding them twice.
            items.erase(std::remove_if(items.begin(), items.end(),
                                       [&](const ItemRow& r) { return r.ekId == item.id; }),
                        items.end());
            double g = item.tutar;
            double n = item.nettutar;
            // MAASORAN adds a share of the monthly gross to both amounts, e.g. AYLIKBRUT 10000 at
            // 0.1 adds 1000.
            if (item.maasoran != 0) {
                g += v("AYLIKBRUT") * item.maasoran;
                n += v("AYLIKBRUT") * item.maasoran;
            }
            // Daily items scale by base days over 30. In the first pass SSKESASGUN is still the
            // value the payroll row came with.
            if (item.gunluk) {
                g = v("SSKESASGUN") * g / 30;
                n = v("SSKESASGUN") * n / 30;
            }
            if (item.byServiceYears) {
                // Year difference as the database's DATEDIFF(year, ...) counts it: by year numbers.
                const QDate hired = card().date(QStringLiteral("ISEGIRIS"));
                // Example: YIL 2024 with a hire in December 2020 gives 4 years, the same as a hire
                // in January 2020.
                const int years = hired.isValid() ? p.integer(QStringLiteral("YIL")) - hired.year() : 0;
                g = years * g;
                n = years * n;
            }
            // A union-fee item under the exemption setting goes to EKMUAFIYET instead of items,
            // and each such item overwrites the value before it.
            if (st.unionFeeExempt && item.unionFee)
                set("EKMUAFIYET", g);
            else
                items.append(ItemRow{0, item.id, g, n});
            prompts.status(s("Bordro ID :") + p.text(QStringLiteral("BORDROID")) + s(" Eklenen :") +
                           QString::number(g, 'f', 2));
        }
    }

    // Returns null for an id that is not among the input's pay items, and the callers skip such
    // rows.
    const PayItem* payItem(int id) const
    {
        for (const PayItem& i : in.payItems)
            if (i.id == id)
                return &i;
        return nullptr;
    }

    NetToGross search() { return NetToGross{st, in, p, rules}; }
    bool exemptionsOn() const { return rules.minimumWageExemptions() && minimumWageExemptionsOn(in.param); }

    // Monthly, daily and hourly gross
    void monthlyGross()
    {
        // A wage type other than NET or BRUT leaves AYLIKBRUT as the row had it.
        const QString type = p.text(QStringLiteral("UCRETTIP"));
        if (type == QStringLiteral("NET")) {
            netPaidGross();
        } else if (type == QStringLiteral("BRUT")) {
            // A non-zero newWageMarker makes GRUCRET the base instead of UCRET.
            const double w = in.newWageMarker != 0 ? v("GRUCRET") : v("UCRET");
            const QString status = p.text(QStringLiteral("UCRETSTATU"));
            if (status == QStringLiteral("AY"))
                set("AYLIKBRUT", w);
            else if (status == QStringLiteral("GUN"))
                set("AYLIKBRUT", v("CALESASGUN") * w);
            else if (status == QStringLiteral("SAAT"))
                set("AYLIKBRUT", v("CALESASGUN") * w * par("CALSAATI"));
        }
        // A payroll without divisor days would give an infinite daily wage; treat it as missing days.
        if (par("CALGUNU") == 0 || par("CALSAATI") == 0 || v("CALESASGUN") == 0) {
            // Returning here leaves GUNLUKBRUT and SAATLIKBRUT as they were, and the message is
            // given again in each pass.
            inform(s("Çalışma Gün ve Saatlerini Belirleyiniz"));
            return;
        }
        set("GUNLUKBRUT", v("AYLIKBRUT") / v("CALESASGUN"));
        set("SAATLIKBRUT", v("GUNLUKBRUT") / par("CALSAATI"));
    }

    // Gross of a net-paid wage, and of the items agreed as net amounts
    void netPaidGross()
    {
        // Only the net amounts of items are summed, weighted by KATSAYI; rows whose item is
        // unknown are skipped.
        double netTotal = 0;
        for (const ItemRow& r : items)
            if (const PayItem* item = payItem(r.ekId))
                netTotal += r.nettutar * item->katsayi;
        // The items' extra gross is the difference of two searches: the wage alone, and the wage
        // plus the items' net scaled to 30 days. Example: 300 net over 15 base days adds 600 to
        // the target.
        if (st.grossUpNetItems && netTotal > 0) {
            const double g0 = search().grossFor(v("UCRET"));
            const double d = v("SSKESASGUN") == 0 ? 30 : v("SSKESASGUN");
            const double g1 = search().grossFor(netTotal * 30 / d + v("UCRET"));
            distributeNetItems(g1 - g0);
        }
        set("AYLIKBRUT", search().grossFor(in.newWageMarker != 0 ? v("GRUCRET") : v("UCRET")));
    }

    // The extra gross for a full month is scaled to the base days and split among the items in
    // proportion to their weighted net. Items with a zero net keep their gross.
    void distributeNetItems(double extraGross)
    {
        double sum = 0;
        QHash<int, double> perItem;
        for (const ItemRow& r : items) {
            const PayItem* item = payItem(r.ekId);
            if (!item || r.nettutar == 0)
                continue;
            sum += r.nettutar * item->katsayi;
            perItem[r.ekId] += r.nettutar * item->katsayi;
        }
        const double e = v("SSKESASGUN") * extraGross / 30;
        for (ItemRow& r : items) {
            if (!perItem.contains(r.ekId))
                continue;
            // Example: e 900 with weighted nets 200 and 100 gives 600 and 300; a single item takes
            // the whole 900.
            r.tutar = perItem.size() == 1 ? e : e * (perItem.value(r.ekId) / sum);
        }
    }

    // Earnings and the bases
    void earnings()
    {
        // Each item's amount is multiplied by KATSAYI, then by each 0/1 flag, giving the extra
        // earnings and the extra part of every base.
        double ekKazanc = 0, es = 0, ei = 0, ed = 0, eg = 0;
        for (const ItemRow& r : items) {
            const PayItem* item = payItem(r.ekId);
            if (!item)
                continue;
            const double a = r.tutar * item->katsayi;
            ekKazanc += a;
            es += item->kssk * a;
            ei += item->kiss * a;
            ed += item->kdvergi * a;
            eg += item->kvergi * a;
        }

        struct Sums
        {
            double p = 0, s = 0, i = 0, d = 0, g = 0, n = 0;
        };
        // Sums the pay of work rows whose kind's paidLeave matches the argument, once per matching
        // ParamWork multiplier, and adds it to each base by the kind's flags. A row whose kind is
        // not in workKinds is left out.
        const auto workSums = [&](bool paidLeave, double daily, double hourly) {
            Sums r;
            for (const WorkRow& w : in.workRows) {
                const auto kind = in.workKinds.constFind(w.mesaiId);
                if (kind == in.workKinds.cend() || kind->paidLeave != paidLeave)
                    continue;
                for (const ParamWork& pw : in.paramWork) {
                    if (pw.mesaiId != w.mesaiId)
                        continue;
                    // Example: 2 days at katsayi 1.5 with a daily gross of 400 pay 1200.
                    const double pay = w.gun * pw.katsayi * daily + w.saat * pw.katsayi * hourly;
                    r.p += pay;
                    r.s += kind->kssk * pay;
                    r.i += kind->kiss * pay;
                    r.d += kind->kdvergi * pay;
                    r.g += kind->kvergi * pay;
                    r.n += w.gun;
                }
            }
            return r;
        };
        const Sums work = workSums(false, v("GUNLUKBRUT"), v("SAATLIKBRUT"));
        double leaveDaily = v("GUNLUKBRUT");
        double leaveHourly = v("SAATLIKBRUT");
        // With leaveAtCeiling, once the work and item social-security bases together exceed the
        // ceiling, paid leave is priced from the ceiling spread over the base days instead of from
        // the daily gross.
        if (st.leaveAtCeiling && work.s + es > par("SSKTAVAN") && v("CALESASGUN") != 0 &&
            par("CALSAATI") != 0) {
            leaveDaily = par("SSKTAVAN") / v("CALESASGUN");
            leaveHourly = par("SSKTAVAN") / v("CALESASGUN") / par("CALSAATI");
        }
        const Sums leave = workSums(true, leaveDaily, leaveHourly);

        // UIGUN adds each paid-leave row's days once, whatever the ParamWork matches.
        double uigun = 0;
        for (const WorkRow& w : in.workRows) {
            const auto kind = in.workKinds.constFind(w.mesaiId);
            if (kind != in.workKinds.cend() && kind->paidLeave)
                uigun += w.gun;
        }
        set("UIGUN", uigun);
        set("EKKAZANC", ekKazanc);
        set("MKAZANC", work.p + leave.p);
        set("TKAZANC", v("MKAZANC") + ekKazanc);
        set("SSKMATRAHUCRET", work.s);
        set("SSKMATRAHEK", es);
        set("SSKMATRAHN", work.s + es);
        set("SSKMATRAHUIZN", leave.s);
        set("SSKMATRAH", v("SSKMATRAHN") + v("SSKMATRAHUIZN"));
        set("ISSMATRAH", work.i + ei + leave.i);
        set("DVMATRAH", work.d + ed + leave.d);
        set("GVMATRAH", work.g + eg + leave.g);
        // Kept for run, where the base days and the 30-day check read them.
        workDays = work.n;
        leaveDays = leave.n;
        leaveUnemploymentBase = leave.i;
    }

    // Social-security base above the ceiling, carried over two months
    void carryOver()
    {
        if (!st.carryOver)
            return;
        const double t = par("SSKTAVAN");
        const double u = v("SSKMATRAHUCRET");
        const double n = v("SSKMATRAHN");
        const double x = v("SSKMATRAHEK");
        double p2 = 0, p1 = 0;
        // The carried amounts start at zero in January and when there is no previous month's row.
        // BIRAYONCDVR is last month's excess less what was used of it, and IKIAYONCDVR is the
        // older carried amount less its use.
        if (in.previousMonth && p.integer(QStringLiteral("AY")) > 1) {
            const Row& prev = *in.previousMonth;
            p2 = prev.num(QStringLiteral("BIRAYONCDVR")) - prev.num(QStringLiteral("BIRAYONCDVRKUL"));
            p1 = prev.num(QStringLiteral("ARTMATRAH")) - prev.num(QStringLiteral("ARTMATRAHKUL"));
        }
        set("IKIAYONCDVR", p2);
        set("BIRAYONCDVR", p1);
        set("ARTMATRAHKUL", 0);
        // When the wage base alone reaches the ceiling, only a positive item base is carried on.
        // When the wage and item base together reach it, the excess is carried and both bases are
        // set to the ceiling; in both cases no carried amount is used.
        if (u >= t) {
            set("ARTMATRAH", x > 0 ? x : 0);
            set("IKIAYONCDVRKUL", 0);
            set("BIRAYONCDVRKUL", 0);
        } else if (n >= t) {
            set("ARTMATRAH", n - t);
            set("IKIAYONCDVRKUL", 0);
            set("BIRAYONCDVRKUL", 0);
            set("SSKMATRAH", t);
            set("ISSMATRAH", t);
        } else {
            // The gap is filled from the older excess first.
            const double fromTwo = std::max(0.0, std::min(p2, t - n));
            // Example: ceiling 10000 and N 8000 leave a gap of 2000. An older excess of 1500 is
            // used in full, then 500 of a newer 1000.
            const double fromOne = std::max(0.0, std::min(p1, t - n - fromTwo));
            set("IKIAYONCDVRKUL", fromTwo);
            set("BIRAYONCDVRKUL", fromOne);
            set("ARTMATRAH", 0);
            // The paid-leave base stays in both bases: N leaves it out, and dropping it would lower
            // the premiums of every month with paid leave.
            set("SSKMATRAH", n + fromTwo + fromOne + v("SSKMATRAHUIZN"));
            set("ISSMATRAH", n + fromTwo + fromOne + leaveUnemploymentBase);
        }
    }

    // Minimum-living allowance of the card's family situation
    void allowance()
    {
        // The minimum-wage exemptions replace the allowance.
        if (exemptionsOn()) {
            set("AGIT", 0);
            set("AGIORAN", 0);
            return;
        }
        const bool wanted = card().flag(QStringLiteral("AGHESAPLA"));
        // The allowance is computed only with the setting on, a card that wants it and positive
        // earnings. If the setting alone blocks it, AGIT and AGIORAN keep the row's values.
        if (st.allowance && wanted && v("TKAZANC") > 0) {
            const double rate = allowanceRate(st, card().flag(QStringLiteral("AGIES")),
                                              card().integer(QStringLiteral("AGICCK")));
            set("AGIORAN", rate);
            set("AGIT", allowanceAmount(st, par("AGITUTAR"), rate));
        } else if (!wanted || v("TKAZANC") == 0) {
            set("AGIT", 0);
            set("AGIORAN", 0);
        }
    }

    // The order matters: card items feed the net-paid gross, the gross gives the daily and hourly
    // rates for earnings, and the earnings bases feed the carry-over and the allowance.
    void pass()
    {
        cardItems();
        monthlyGross();
        earnings();
        carryOver();
        allowance();
    }

    // Employer incentive on the floor premium
    void incentive(double f)
    {
        const auto apply = [&](int percent) {
            // The amount is the given percent of SSKISVEY on the floor SSKTABAN, scaled by f.
            // Example: f 1, SSKISVEY 15.5, floor 20000 and 100 percent give 3100.
            const double amount = f * (v("SSKISVEY") * par("SSKTABAN") / 100 * percent / 100);
            p.set(QStringLiteral("SSKINDORAN"), percent);
            set("SSKINDTUTAR", amount);
            set("SSKISVE", std::max(0.0, v("SSKISVEN") - amount));
            set("SSKTOPLAM", std::max(0.0, v("SSKTOPLAM") - amount));
        };
        const QString law = card().text(QStringLiteral("EBKANUN"));
        // Disability is checked first, then age, then law 5921. A rate outside the allowed values
        // only gives a message and leaves the incentive columns untouched.
        if (card().flag(QStringLiteral("OZURLUHESAPLANSIN"))) {
            const int r = card().integer(QStringLiteral("OZURLUORAN"));
            if (r == 50 || r == 100)
                apply(r);
            else
                inform(s("Hata oluştu.İlgili Personelin Sicil Kartında Özürlü İndirimi için Girilen Oranı "
                         "Kontrol Ediniz..."));
        } else if (card().flag(QStringLiteral("YASHESAPLANSIN"))) {
            const int r = card().integer(QStringLiteral("YASORAN"));
            if (r == 20 || r == 40 || r == 60 || r == 80 || r == 100)
                apply(r);
            else
                inform(s("Hata oluştu.İlgili Personelin Sicil Kartında Yaş İndirimi için Girilen Oranı "
                         "Kontrol Ediniz..."));
        } else if (law == QStringLiteral("5921") || law == QStringLiteral("05921")) {
            apply(100);
        } else {
            // With no incentive the rate becomes null and the amount 0, while SSKISVE and
            // SSKTOPLAM stay as computed.
            p.set(QStringLiteral("SSKINDORAN"), QVariant());
            set("SSKINDTUTAR", 0);
        }
    }

    void run()
    {
        // Earlier taxable base of the year
        set("KUMDEVIR", in.earlierTaxBase + cardCumulative());

        // New-cost wage
        if (st.showExtraCost) {
            // A zero EKMALIYET falls back to the card's UCRET.
            const double extra = card().num(QStringLiteral("EKMALIYET"));
            set("GRUCRET", extra != 0 ? extra : card().num(QStringLiteral("UCRET")));
        }

        // First pass, then the base days it found, then the pass again with them
        pass();
        set("SSKESASGUN", workDays + leaveDays);
        // A recalculation keeps the stored count; a row that never had one still gets it.
        if (!in.recalculation || p.isNull(QStringLiteral("SSKGUN")))
            set("SSKGUN", in.monthDayCount);
        // The second pass repeats everything with SSKESASGUN set, so day-scaled items and the
        // net-to-gross search see this month's base days.
        pass();

        // No more than thirty base days, unless the user keeps them
        const int totalDays = int(workDays) + int(leaveDays);
        // Each day sum is truncated before they are added, e.g. 20.5 and 10.5 give 30 and pass.
        // Above 30 the run stops only if the user confirms; otherwise it goes on with the larger
        // count.
        if (totalDays > 30) {
            if (prompts.confirm(s("SSK Esas Günü 30 Günden Fazla Olamaz ! ") + QString::number(totalDays)))
                throw AppError(s("SSK Esas Günü 30 Günden Fazla Olamaz"));
        }

        // Month fraction and leave fraction
        const double f = par("CALGUNU") != 0 ? v("SSKESASGUN") / par("CALGUNU") : v("SSKESASGUN") / 30;
        // f divides by CALGUNU, or by 30 when it is 0, while the leave fraction always divides by
        // 30. Example: 15 base days with CALGUNU 30 cap the base at half the ceiling.
        const double leaveFraction = leaveDays / 30;
        const double ceiling = par("SSKTAVAN");
        const double floor = par("SSKTABAN");

        // Social-security ceiling
        set("SSKMATRAH", std::min(v("SSKMATRAH"), f != 0 ? f * ceiling : ceiling));
        // The paid-leave base is capped at the ceiling's share of its own days.
        if (leaveDays > 0)
            set("SSKMATRAHUIZN", std::min(v("SSKMATRAHUIZN"), ceiling * leaveFraction));

        // Social-security floor
        if (st.raiseToFloor && v("SSKMATRAH") < f * floor)
            set("SSKMATRAH", f * floor);

        // Base without paid leave
        set("SSKMATRAHUIZN", std::min(v("SSKMATRAHUIZN"), ceiling));
        set("SSKMATRAHN", v("SSKMATRAH") - v("SSKMATRAHUIZN"));

        // Social-security premiums
        set("SSKISCIUIZN", v("SSKISCIY") * v("SSKMATRAHUIZN") / 100);
        set("SSKISCIN", v("SSKISCIY") * v("SSKMATRAHN") / 100);
        set("SSKISCI", v("SSKISCIY") * v("SSKMATRAH") / 100);
        set("SSKTOPLAMUIZN", (v("SSKISCIY") + v("SSKISVEYUIZN")) * v("SSKMATRAHUIZN") / 100);
        set("SSKTOPLAMN", (v("SSKISCIY") + v("SSKISVEY")) * v("SSKMATRAHN") / 100);
        set("SSKTOPLAM", v("SSKTOPLAMN") + v("SSKTOPLAMUIZN"));
        set("SSKISVE", v("SSKTOPLAM") - v("SSKISCI"));
        set("SSKISVEINDSIZ", v("SSKISVE"));
        set("SSKISVEUIZN", v("SSKTOPLAMUIZN") - v("SSKISCIUIZN"));
        set("SSKISVEN", v("SSKTOPLAMN") - v("SSKISCIN"));

        // This runs after the premiums because it lowers the employer share and SSKTOPLAM computed
        // just above.
        incentive(f);

        // Income-tax deduction of a disabled employee
        const QString degree = card().text(QStringLiteral("SAKATLIK"));
        // The degree picks GVSAKATLIK1 to GVSAKATLIK3 from the parameters. A 30-day month takes
        // the whole amount, else 1/30 of it per base day, e.g. 20 days take two thirds. Any other
        // degree leaves GVINDIRIM as stored.
        if (degree == QStringLiteral("1") || degree == QStringLiteral("2") || degree == QStringLiteral("3")) {
            const double amount = in.param.num(QStringLiteral("GVSAKATLIK") + degree);
            set("GVINDIRIM", int(v("SSKESASGUN")) == 30 ? amount : amount / 30 * v("SSKESASGUN"));
        }

        rules.unemploymentRates(p, card());

        // Unemployment insurance; the employee share stays on the base before the floor raise
        set("ISSMATRAH", std::min(v("ISSMATRAH"), f != 0 ? f * ceiling : ceiling));
        set("ISSISCI", v("ISSISCIY") * v("ISSMATRAH") / 100);
        // ISSISCI was computed before this raise, so only the total and the employer share follow
        // the raised base.
        if (st.raiseUnemploymentToFloor && v("ISSMATRAH") < f * floor)
            set("ISSMATRAH", f * floor);
        set("ISSIZLIKTOPLAM", (v("ISSISCIY") + v("ISSISVY")) * v("ISSMATRAH") / 100);
        set("ISSISVE", v("ISSIZLIKTOPLAM") - v("ISSISCI"));

        // Stamp duty, including the employer-paid life insurance
        const double h2 = v("HAYATSIND2");
        set("DVMATRAH", v("DVMATRAH") + h2 + h2 * v("DVBINDE") / 1000);
        set("DVTOPLAM", v("DVMATRAH") * v("DVBINDE") / 1000);
        // Without the minimum-wage exemptions their columns hold nothing, as on rows of earlier years.
        const MinimumWage minimum = exemptionsOn() ? minimumWage(in, p, rules) : MinimumWage{};
        // The four exemption columns are cleared on every run and filled only when the exemptions
        // apply.
        for (const char* c : {"DVTOPLAMISTSIZ", "AUKUMMATRAH", "AUDVISTISNA", "AUGVISTISNA"})
            p.set(QString::fromLatin1(c), QVariant());
        if (exemptionsOn()) {
            // The exemption is stored to the kuruş as published; the duty left is what the covered
            // part leaves, so an own duty exempt as a whole leaves exactly nothing.
            const double own = v("DVTOPLAM");
            const double covered = exemptPart(minimum.stampDuty, own);
            set("DVTOPLAMISTSIZ", own);
            set("AUKUMMATRAH", in.earlierMinimumWageBase);
            set("AUDVISTISNA", exemptionKurus(covered));
            set("DVTOPLAM", std::max(0.0, own - covered));
        }

        // Income-tax base of the month
        double base =
            v("GVMATRAH") - v("HAYATSIND") - v("EKMUAFIYET") - v("GVINDIRIM") - v("SSKISCI") - v("ISSISCI");
        // Example: a gross of 10000 with HAYATSIND2 700 adds the 200 above 500 to the base.
        if (h2 > v("AYLIKBRUT") * 5 / 100)
            base += h2 - v("AYLIKBRUT") * 5 / 100;
        set("GVMATRAH", std::max(0.0, base));
        rules.afterTaxBase(p, card(), in.param);

        // Cumulative base before and including this month
        for (int k = 1; k <= 5; ++k)
            p.set(QStringLiteral("GVMATRAH%1").arg(k), 0.0);
        double earlier = in.earlierTaxBase + cardCumulative();
        // Under monthly brackets the earlier base is dropped, so each month starts the brackets
        // from zero.
        if (rules.monthlyBrackets()) {
            earlier = 0;
            set("KUMDEVIR", 0);
        }
        // KUMDEVIR still holds the earlier base set at the start of run, or 0 under monthly
        // brackets.
        const double cumulative = v("GVMATRAH") + v("KUMDEVIR");

        // Brackets; the rate of a bracket not reached keeps its old value
        const TaxBrackets brackets{in.param, rules.bracketCount(in.param), rules.openTopBracket()};
        double tax = 0;
        for (int k = 1; k <= brackets.count; ++k) {
            const TaxBrackets::Part bp = brackets.part(k, earlier, cumulative);
            // Only reached brackets write their part and rate. GVMATRAH1 to GVMATRAH5 were zeroed
            // above, so unreached brackets read 0.
            if (!bp.reached)
                continue;
            p.set(QStringLiteral("GVMATRAH%1").arg(k), bp.part);
            p.set(QStringLiteral("GVDILIM%1Y").arg(k), brackets.rate(k));
            tax += bp.part * brackets.rate(k) / 100;
        }
        set("KUMDEVIR", earlier);
        set("GVTOPLAMINDSIZ", tax);

        // Allowance set against the tax
        set("AGIT", std::min(v("AGIT"), v("GVTOPLAMINDSIZ")));
        rules.allowance(p);
        // As the stamp duty: the exemption stored to the kuruş, the tax left from the covered part.
        double covered = 0;
        if (exemptionsOn()) {
            // The exemption is measured against the tax left after the allowance, not the tax
            // before it.
            covered = exemptPart(minimum.incomeTax, std::max(0.0, v("GVTOPLAMINDSIZ") - v("AGIT")));
            set("AUGVISTISNA", exemptionKurus(covered));
        }
        set("GVTOPLAM", std::max(0.0, v("GVTOPLAMINDSIZ") - v("AGIT") - covered));

        // Rounded deductions are rounded before they are added up, so that the slip adds up: the net
        // is the earnings less the deductions as shown, to the kuruş.
        if (st.centRounding)
            for (const char* c : {"SSKISCI", "ISSISCI", "DVTOPLAM", "GVTOPLAM"})
                set(c, centRound(v(c)));

        // Total deductions; the employer bears the stamp duty on the insurance it pays
        double deductions = v("DVTOPLAM") + v("GVTOPLAM") + v("SSKISCI") + v("ISSISCI");
        // With this setting the extra exemption also counts among the deductions.
        if (st.exemptionInDeductions)
            deductions += v("EKMUAFIYET");
        // Example: HAYATSIND2 1000 at DVBINDE 7.59 takes (7.59 + 1000)·7.59/1000 ≈ 7.65 off the
        // deductions.
        deductions -= (h2 * v("DVBINDE") / 1000 + h2) * v("DVBINDE") / 1000;
        set("TKESINTI", deductions);

        // Net wage and the amount paid out
        set("NETUCRET", v("TKAZANC") - v("TKESINTI"));
        // The earlier debt, the earlier advance and ONCEKIBORC2 to ONCEKIBORC7 all come off the
        // net.
        double paid = v("NETUCRET") - v("ONCEKIBORC") - v("ONCEKIAVANS");
        for (int k = 2; k <= 7; ++k)
            paid -= p.num(QStringLiteral("ONCEKIBORC%1").arg(k));
        set("NETODENEN", paid);

        // The paid amount is rounded here, and YUVARLAMA is taken off afterwards whether rounding
        // is on or not.
        if (st.centRounding)
            for (const char* c : {"GVMATRAH", "NETUCRET", "SSKMATRAH", "NETODENEN"})
                set(c, centRound(v(c)));

        set("NETODENEN", v("NETODENEN") - v("YUVARLAMA"));

        // The Treasury incentive of the employment law code 5510, for the reports and declarations.
        const QString law = card().text(QStringLiteral("EBKANUN"));
        // The amount is the social-security base times the points; any other law code sets it to
        // null.
        if (law == QStringLiteral("05510") || law == QStringLiteral("5510"))
            set("HAZINEINDTUTAR", v("SSKMATRAH") * treasuryIncentivePoints(in.param) / 100);
        else
            p.set(QStringLiteral("HAZINEINDTUTAR"), QVariant());
        // Only the marker 99999 copies the paid amount into GNETODENEN.
        if (in.newWageMarker == 99999)
            set("GNETODENEN", v("NETODENEN"));
    }
};

// A null rules pointer makes the engine use its own default rules member.
PayrollEngine::PayrollEngine(const PayrollSettings& settings, PayrollPrompts& prompts, PayrollRules* rules)
    : m_settings(settings), m_prompts(prompts), m_rules(rules ? rules : &m_defaultRules)
{}

PayrollOutput PayrollEngine::calculate(const PayrollInput& input)
{
    const Row& pr = input.payroll;
    // A missing year, month or employee key refuses the calculation before anything is computed.
    if (pr.isNull(QStringLiteral("YIL")) || pr.isNull(QStringLiteral("AY")) ||
        pr.isNull(QStringLiteral("SICILID")))
        throw AppError(
            pr.text(QStringLiteral("BORDROID")) +
            s(" IDNolu Bordro Bulunamamıştır; Veya SicilID,YIL ve AY Değerlerinden Biri Tanımsızdır."));
    // Calc holds its own Row and item list built from the input, and the output returns those
    // together with the messages.
    Calc c{m_settings, m_prompts, *m_rules, input, input.payroll, input.itemRows, {}};
    c.run();
    return PayrollOutput{c.p, c.items, c.messages};
}

} // namespace personel::payroll
