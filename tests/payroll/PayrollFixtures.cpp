/*
 * Builds the hand-worked test data as plain hash rows (parameters, an employee card, an
 * initialised payroll), the work-kind, pay-item and parameter work-time catalogues, and a complete
 * PayrollInput made from them. The same data can be written into a database through Services.
 * createSeededDatabase makes the schema and seeds the catalogues, answering their two
 * confirmations. insertStandardParameters then adds the parameter row and its work-time rows
 * through insertRow. Call it after seeding, because the work-time rows use the work-kind ids that
 * the seeding writes into an empty database.
 */
#include "PayrollFixtures.h"
#include "core/ScriptedUserIo.h"
#include "payroll/PayrollCatalogue.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"

namespace personel::payroll::test {

// The row covers months 1 to 12 of 2024, so it matches any payroll month of that year. Its
// PARAMETREID of 1 is dropped when the row is written to a database.
QVariantHash standardParameters()
{
    return {
        {"PARAMETREID", 1},      {"FIRMAID", 1},           {"YIL", 2024},          {"AY", 1},
        {"AYBITIS", 12},         {"BORDROTIPI", "NORMAL"}, {"CALGUNU", 30},        {"CALSAATI", 7.5},
        {"AUBUYUK", 10000.0},    {"AGITUTAR", 10000.0},    {"SSKTABAN", 10000.0},  {"SSKTAVAN", 75000.0},
        {"SSKISKAZA", 0.0},      {"SSKISKAZAV", 2.0},      {"SSKANALIK", 0.0},     {"SSKANALIKV", 0.0},
        {"SSKHASTALIK", 5.0},    {"SSKHASTALIKV", 7.5},    {"SSKMALULYAS", 9.0},   {"SSKMALULYASV", 11.0},
        {"SGDP", 7.5},           {"SGDPV", 22.5},          {"ISSIZLIK", 1.0},      {"ISSIZLIKV", 2.0},
        {"DAMGAVERGISI", 7.59},  {"GVLIMIT1", 70000.0},    {"GVORAN1", 15.0},      {"GVLIMIT2", 150000.0},
        {"GVORAN2", 20.0},       {"GVLIMIT3", 550000.0},   {"GVORAN3", 27.0},      {"GVLIMIT4", 1900000.0},
        {"GVORAN4", 35.0},       {"GVLIMIT5", 1.0e12},     {"GVORAN5", 40.0},      {"GVOZELINDIRIM", 0.0},
        {"GVSAKATLIK1", 1000.0}, {"GVSAKATLIK2", 600.0},   {"GVSAKATLIK3", 300.0},
    };
}

// SICILNO "0001" has the same four-digit padded form that the tests build for other ids. ISEGIRIS
// is a string here, while the tests' card helper replaces it with a QDate.
QVariantHash standardCard()
{
    return {
        {"SICILID", 1},
        {"SICILNO", "0001"},
        {"ADI", "AHMET"},
        {"SOYADI", "YILMAZ"},
        {"FIRMA", 1},
        {"BORDROTIPI", "NORMAL"},
        {"ISEGIRIS", "2020-05-04"},
        {"UCRET", 20000.0},
        {"UCRETTIPI", "BRUT"},
        {"UCRETSTATUSU", "AY"},
        {"SIGORTASTATUSU", "NORMAL"},
        {"AGHESAPLA", 0},
        {"AGIES", 0},
        {"AGICCK", 0},
        {"OZURLUHESAPLANSIN", 0},
        {"YASHESAPLANSIN", 0},
        {"KUMULATIFVM", 0.0},
        {"AKTIF", 1},
    };
}

// The rates follow from the parameters. SSKISCIY 14 is SSKHASTALIK 5 + SSKMALULYAS 9, and SSKISVEY
// 20.5 is SSKHASTALIKV 7.5 + SSKMALULYASV 11 + SSKISKAZAV 2. ISSISCIY and ISSISVY repeat ISSIZLIK
// and ISSIZLIKV, DVBINDE repeats DAMGAVERGISI, and the two GVDILIM rates repeat GVORAN1 and
// GVORAN2. The day counts of 30 match the 26 + 4 days of standardInput.
QVariantHash standardPayroll()
{
    return {
        {"BORDROID", 1},
        {"SICILID", 1},
        {"PFIRMAID", 1},
        {"YIL", 2024},
        {"AY", 3},
        {"ADI", "AHMET"},
        {"SOYADI", "YILMAZ"},
        {"UCRET", 20000.0},
        {"UCRETTIP", "BRUT"},
        {"UCRETSTATU", "AY"},
        {"CALGUN", 30.0},
        {"SSKESASGUN", 30.0},
        {"CALESASGUN", 30.0},
        {"VERESASGUN", 30.0},
        {"SSKISCIY", 14.0},
        {"SSKISVEY", 20.5},
        {"SSKISVEYUIZN", 20.5},
        {"ISSISCIY", 1.0},
        {"ISSISVY", 2.0},
        {"DVBINDE", 7.59},
        {"GVDILIM1Y", 15.0},
        {"GVDILIM2Y", 20.0},
        {"GVINDIRIM", 0.0},
    };
}

QHash<int, WorkKind> standardWorkKinds()
{
    QHash<int, WorkKind> k;
    // The lambda captures the hash by reference and keys it by id, so an id added twice would
    // replace the earlier entry. Only the coefficient and the leave flag differ between kinds;
    // here only paid annual leave is flagged as leave.
    const auto add = [&](int id, const char* name, double katsayi, bool leave) {
        k.insert(id, WorkKind{id, QString::fromUtf8(name), 1, 1, 1, 1, katsayi, leave});
    };
    add(Normal, "NORMAL", 1, false);
    add(Hafta, "HAFTA TATİLİ", 1, false);
    add(Resmi, "RESMİ TATİL", 1, false);
    add(CalisilanResmi, "ÇALIŞILAN RESMİ TATİL", 2, false);
    add(FazlaMesai, "FAZLA MESAI", 1.5, false);
    add(UcretliIzin, "ÜCRETLİ YILLIK İZİN", 1, true);
    return k;
}

QList<PayItem> standardPayItems()
{
    // Only these six fields are set; every other PayItem field keeps its default value.
    const auto item = [](int id, double kv, double kdv, double kssk, double kiss, double katsayi) {
        PayItem i;
        i.id = id;
        i.kvergi = kv;
        i.kdvergi = kdv;
        i.kssk = kssk;
        i.kiss = kiss;
        i.katsayi = katsayi;
        return i;
    };
    // Icra is the only item with a negative coefficient (-1), and all four of its flags are zero.
    return {item(YillikIzin, 1, 1, 1, 1, 1), item(Kidem, 0, 1, 0, 0, 1),    item(Ihbar, 1, 1, 0, 0, 1),
            item(Performans, 1, 1, 1, 1, 1), item(Ikramiye, 1, 1, 1, 1, 1), item(Icra, 0, 0, 0, 0, -1)};
}

QList<ParamWork> standardParamWork()
{
    // The coefficients repeat the katsayi values of standardWorkKinds, so the parameter rows and
    // the catalogue agree for every kind.
    return {ParamWork{Normal, 1, 0, 0},       ParamWork{Hafta, 1, 0, 0},
            ParamWork{Resmi, 1, 0, 0},        ParamWork{CalisilanResmi, 2, 0, 0},
            ParamWork{FazlaMesai, 1.5, 0, 0}, ParamWork{UcretliIzin, 1, 0, 0}};
}

PayrollInput standardInput()
{
    PayrollInput in;
    in.payroll = Row(standardPayroll());
    in.card = Row(standardCard());
    in.param = Row(standardParameters());
    in.paramWork = standardParamWork();
    in.workKinds = standardWorkKinds();
    in.payItems = standardPayItems();
    // The 26 normal and 4 rest days add up to the 30 of CALGUN and SSKESASGUN in standardPayroll.
    // activeYear matches the payroll's YIL.
    in.workRows = {WorkRow{1, Normal, 26, 0, 26}, WorkRow{2, Hafta, 4, 0, 4}};
    in.activeYear = 2024;
    return in;
}

void createSeededDatabase(Services& services, ScriptedUserIo& io)
{
    SchemaUpgrade(services).createAll();
    // Each confirmation is queued before the seeding call that asks it. The expected count of 6
    // equals the number of enum ids in each catalogue.
    io.expectConfirm(true, QString::fromUtf8("Mesai Tanımları"));
    ASSERT_EQ(seedWorkKinds(services), 6);
    io.expectConfirm(true, QString::fromUtf8("Ek ve Kesinti"));
    ASSERT_EQ(seedPayItems(services), 6);
}

void insertRow(Services& services, const QString& table, const QVariantHash& values)
{
    QStringList columns;
    QStringList marks;
    QVariantList bound;
    // Columns, placeholders and values are appended in the same iteration, so the i-th column
    // binds the i-th value even though QVariantHash has no fixed order. Only the values are bound;
    // the table and column names go into the SQL text as they are.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns.append(it.key());
        marks.append(QStringLiteral("?"));
        bound.append(it.value());
    }
    services.RunSql2(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')),
        bound);
}

int insertStandardParameters(Services& services, bool withDays)
{
    QVariantHash p = standardParameters();
    // The key is removed so that the database assigns its own PARAMETREID.
    p.remove(QStringLiteral("PARAMETREID"));
    insertRow(services, QStringLiteral("PPARAMETRE"), p);
    // The new key is read back as the largest one, which is correct only if the inserted row
    // received the highest PARAMETREID.
    const int id =
        services.RunSql2(QStringLiteral("SELECT MAX(PARAMETREID) FROM PPARAMETRE")).value(0).toInt();
    for (const ParamWork& w : standardParamWork()) {
        QVariantHash row{{"PARAMETREID", id}, {"MESAIID", w.mesaiId}, {"KATSAYI", w.katsayi}};
        // With days, Normal gets 26 and Hafta gets 4, while every other kind gets 0. Without days,
        // no GUN column is written at all.
        if (withDays)
            row.insert(QStringLiteral("GUN"), w.mesaiId == Normal ? 26.0 : w.mesaiId == Hafta ? 4.0 : 0.0);
        insertRow(services, QStringLiteral("PARAMMESAI"), row);
    }
    return id;
}

} // namespace personel::payroll::test
