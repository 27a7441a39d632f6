/*
 * Seeds the standard rows of the pay catalogues, finds the parameter row (PPARAMETRE) of a payroll
 * month, and checks parameter rows before they are saved or used. Each seed first checks that its
 * table is empty and asks the user through AskConfirm. It then writes all of its rows inside one
 * Transaction that is committed at the end. findParameters and earlierMinimumWageBase use the same
 * ORDER BY, so a month resolves to the same row in both. The message builders return the
 * user-facing texts that the checks throw as AppError.
 */
#include "payroll/PayrollCatalogue.h"
#include "payroll/PayrollTax.h"

#include "core/Errors.h"
#include "services/Services.h"

namespace personel::payroll {

namespace {

// Every Turkish literal goes through here, so its UTF-8 bytes become the right QString characters.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// The table name is concatenated into the SQL text, so it has to be one of the fixed names this
// file passes.
bool isEmptyTable(Services& services, const QString& table)
{
    return services.RunSql2(QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0).toInt() == 0;
}

// Asks, then writes every row in one transaction.
int seedCodeList(Services& services, const QString& table, const char* question, const QStringList& codes)
{
    // The emptiness check runs first, so a table that already has rows returns 0 without asking. A
    // declined question also returns 0 and writes nothing.
    if (!isEmptyTable(services, table) || !services.AskConfirm(u8(question)))
        return 0;
    // If an insert throws, tx leaves scope without its commit having run.
    Transaction tx(services.db());
    for (const QString& code : codes)
        services.RunSql2(QStringLiteral("INSERT INTO %1 (%1) VALUES (?)").arg(table), {code});
    tx.commit();
    // Returns the number of codes passed in, e.g. 5 for the payroll types, since every insert ran
    // by this point.
    return int(codes.size());
}

} // namespace

int seedPayrollTypes(Services& services)
{
    return seedCodeList(services, QStringLiteral("BORDROTIPI"),
                        "Bordro Tipi için Sabit Bilgiler Oluşturulacaktır; Emin misiniz ? ",
                        {u8("NORMAL"), u8("EMEKLI"), u8("STAJYER"), u8("YABANCI"), u8("İŞYERİ HEKİMİ")});
}

int seedWorkPatterns(Services& services)
{
    return seedCodeList(services, QStringLiteral("CZAMANI"),
                        "Çalışma Zamanları için Sabit Bilgiler Oluşturulacaktır; Emin misiniz ? ",
                        {u8("SÜRELİ"), u8("SÜRESİZ")});
}

int seedWorkKinds(Services& services)
{
    // KATSAYI is 2 for the worked public holiday and 1.5 for overtime. GUNLUK and UIZN are written
    // as given, and UIZN is 1 only for paid annual leave.
    struct Kind
    {
        const char *code, *name, *type;
        double katsayi;
        int gunluk, uizn;
    };
    static const Kind kinds[] = {
        {"01", "NORMAL", "NORMAL", 1, 1, 0},  {"02", "HAFTA TATİLİ", "NORMAL", 1, 1, 0},
        {"03", "RESMİ TATİL", "", 1, 1, 0},   {"04", "ÇALIŞILAN RESMİ TATİL", "", 2, 1, 0},
        {"05", "FAZLA MESAI", "", 1.5, 0, 0}, {"06", "ÜCRETLİ YILLIK İZİN", "", 1, 1, 1},
    };
    if (!isEmptyTable(services, QStringLiteral("PMESAI")) ||
        !services.AskConfirm(u8("Mesai Tanımları İçin Sabit Bilgiler Oluşturulacaktır; Emin misiniz ? ")))
        return 0;
    Transaction tx(services.db());
    for (const Kind& k : kinds) {
        // An empty type is written as NULL through an invalid QVariant, so only the first two
        // kinds get an MTURU value.
        const QString type = u8(k.type);
        // MOTOID comes from NextCounter once per row, and KVERGI, KDVERGI, KSSK and KISS are
        // written as 1 for every kind.
        services.RunSql2(
            QStringLiteral("INSERT INTO PMESAI (MOTOID, MKODU, MADI, MTURU, KVERGI, KDVERGI, KSSK, KISS, "
                           "KATSAYI, GUNLUK, UIZN) VALUES (?, ?, ?, ?, 1, 1, 1, 1, ?, ?, ?)"),
            {services.NextCounter(QStringLiteral("PMESAI")), u8(k.code), u8(k.name),
             type.isEmpty() ? QVariant() : QVariant(type), k.katsayi, k.gunluk, k.uizn});
    }
    tx.commit();
    return int(std::size(kinds));
}

int seedPayItems(Services& services)
{
    struct Item
    {
        const char *code, *name;
        int kvergi, kdvergi, kssk, kiss;
        double katsayi;
        const char* group;
    };
    // The four 0/1 values follow the insert's column order KVERGI, KDVERGI, KSSK, KISS. The
    // seizure deduction is the only item with KATSAYI -1 and the group Kesinti.
    static const Item items[] = {
        {"01", "YILLIK İZİN ÜCRETİ", 1, 1, 1, 1, 1, "Ek"},
        {"02", "KIDEM TAZMİNATI", 0, 1, 0, 0, 1, "Ek"},
        {"03", "İHBAR TAZMİNATI", 1, 1, 0, 0, 1, "Ek"},
        {"04", "PERFORMANS PRİMİ", 1, 1, 1, 1, 1, "Ek"},
        {"05", "İKRAMİYE", 1, 1, 1, 1, 1, "Ek"},
        {"06", "İCRA KESİNTİSİ", 0, 0, 0, 0, -1, "Kesinti"},
    };
    if (!isEmptyTable(services, QStringLiteral("PEKLER")) ||
        !services.AskConfirm(
            u8("Ek ve Kesinti Tanımları İçin Sabit Bilgiler Oluşturulacaktır; Emin misiniz ? ")))
        return 0;
    Transaction tx(services.db());
    // Every column beyond the item's own values is written as 0, except BANKAKODU, which is NULL.
    for (const Item& i : items)
        services.RunSql2(
            QStringLiteral(
                "INSERT INTO PEKLER (EKOTOID, EKKODU, EKADI, KVERGI, KDVERGI, KSSK, KISS, KATSAYI, GRUP, "
                "TUTAR, MAASORAN, BRUTMU, GUNLUK, IPTAL, IHBAR, NETTUTAR, BANKAKODU) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, NULL)"),
            {services.NextCounter(QStringLiteral("PEKLER")), u8(i.code), u8(i.name), i.kvergi, i.kdvergi,
             i.kssk, i.kiss, i.katsayi, u8(i.group)});
    tx.commit();
    return int(std::size(items));
}

// Each seed has its own question and transaction, so a declined question or a filled table makes
// only its own term 0 in the sum.
int seedAllCatalogues(Services& services)
{
    return seedPayrollTypes(services) + seedWorkPatterns(services) + seedWorkKinds(services) +
           seedPayItems(services);
}

std::optional<Row> findParameters(Services& services, int year, int month, int company,
                                  const QString& payrollType)
{
    // Among rows whose AY..AYBITIS range holds the month, the narrowest range comes first, then
    // the later start, then the lowest key. limit(…, 1) lets the dialect add its own row limit.
    // Example: rows 1–12 and 6–6 both hold June, and 6–6 wins with a width of 0.
    SqlResult r = services.RunSql2(
        services.dialect().limit(
            QStringLiteral("SELECT * FROM PPARAMETRE WHERE YIL = ? AND ? BETWEEN AY AND AYBITIS "
                           "AND BORDROTIPI = ? AND FIRMAID = ? "
                           "ORDER BY AYBITIS - AY, AY DESC, PARAMETREID"),
            1),
        {year, month, payrollType, company});
    if (r.eof())
        return std::nullopt;
    return rowOf(r);
}

double earlierMinimumWageBase(Services& services, int year, int month, int company,
                              const QString& payrollType, const Row& current)
{
    // In the order of the single look-up, so each month takes the row findParameters would give it.
    const QList<Row> rows =
        rowsOf(services.RunSql2(QStringLiteral("SELECT * FROM PPARAMETRE WHERE YIL = ? AND AY < ? "
                                               "AND BORDROTIPI = ? AND FIRMAID = ? "
                                               "ORDER BY AYBITIS - AY, AY DESC, PARAMETREID"),
                                {year, month, payrollType, company}));
    double sum = 0;
    // Example: month 4 with rows 1–2 and 3–12 gives months 1 and 2 row 1–2 and month 3 row 3–12. A
    // month that no earlier-starting row holds falls back to current.
    for (int m = 1; m < month; ++m) {
        const Row* own = &current;
        // The rows are in findParameters' order, so the first row holding m is the one a single
        // look-up for m would return.
        for (const Row& row : rows)
            if (row.integer(QStringLiteral("AY")) <= m && m <= row.integer(QStringLiteral("AYBITIS"))) {
                own = &row;
                break;
            }
        sum += minimumWageTaxBase(*own);
    }
    // For month 1 the loop runs no month and the sum stays 0.
    return sum;
}

QString missingParametersMessage(int month)
{
    return u8("Bu Bordro Tipi İçin ") + QString::number(month) + u8(" Aya Ait Parametreler Bulunamamıştır");
}

// The placeholders are filled in order with the key, year, start month, end month and payroll
// type.
QString missingWorkTimeMessage(const Row& param)
{
    return u8("%1 Nolu Parametrenin (%2 Yılı %3-%4. Aylar, Bordro Tipi %5) Mesai Tanımları Yok; Bordrolar "
              "Hesaplanamaz. Parametrelerden Kontrol Ediniz...")
        .arg(param.text(QStringLiteral("PARAMETREID")), param.text(QStringLiteral("YIL")),
             param.text(QStringLiteral("AY")), param.text(QStringLiteral("AYBITIS")),
             param.text(QStringLiteral("BORDROTIPI")));
}

void requireWorkTime(Services& services, int year, int month, const QString& cardsSql,
                     const QVariantList& values)
{
    // Each card row is looked up on its own, so a repeated company and type pair is checked again.
    // A pair without any parameter row passes here.
    for (const Row& c : rowsOf(services.RunSql2(cardsSql, values))) {
        const std::optional<Row> param = findParameters(
            services, year, month, c.integer(QStringLiteral("FIRMA")), c.text(QStringLiteral("BORDROTIPI")));
        // Only a found parameter row without a PARAMMESAI row throws, and the first such row ends
        // the loop.
        if (param && !services.RecordExists2(
                         QStringLiteral("SELECT PARAMMESAIID FROM PARAMMESAI WHERE PARAMETREID = ?"),
                         {param->integer(QStringLiteral("PARAMETREID"))}))
            throw AppError(missingWorkTimeMessage(*param));
    }
}

void checkParametersBeforeSave(Services& services, const Row& row)
{
    // A zero AGITUTAR is refused before any required-column check.
    if (row.num(QStringLiteral("AGITUTAR")) == 0)
        throw AppError(u8("Asgari Geçim Hesaplamasında Kullanılacak Tutarı Giriniz..."));
    const struct
    {
        const char *column, *message;
    } required[] = {
        {"FIRMAID", "FİRMA Bilgisi Girilmelidir."},
        {"BORDROTIPI", "BORDROTİPİ Bilgisi Girilmelidir."},
        {"YIL", "YIL Bilgisi Girilmelidir."},
        {"AY", "AY Başlangıç Bilgisi Girilmelidir."},
        {"AYBITIS", "AY Bitiş Bilgisi Girilmelidir."},
        {"SSKTABAN", "SSKTABAN Bilgisi Girilmelidir."},
        {"SSKTAVAN", "SSKTAVAN Bilgisi Girilmelidir."},
        {"CALGUNU", "ÇALIŞMA GÜNÜ Bilgisi Girilmelidir."},
        {"CALSAATI", "ÇALIŞMA SAATİ Bilgisi Girilmelidir."},
    };
    // The columns are checked in the list's order, so the message names the first missing one. A
    // value counts as missing when it is null or converts to an empty string.
    for (const auto& r : required) {
        const QVariant v = row.value(QString::fromLatin1(r.column));
        if (v.isNull() || v.toString().isEmpty())
            throw AppError(u8(r.message));
    }
    // Two ranges overlap when each starts before the other ends; this also catches an enclosing range.
    const int stored =
        services
            .RunSql2(QStringLiteral("SELECT COUNT(*) FROM PPARAMETRE WHERE YIL = ? AND BORDROTIPI = ? "
                                    "AND FIRMAID = ? AND AY <= ? AND AYBITIS >= ? "
                                    "AND PARAMETREID <> ?"),
                     {row.integer(QStringLiteral("YIL")), row.text(QStringLiteral("BORDROTIPI")),
                      row.integer(QStringLiteral("FIRMAID")), row.integer(QStringLiteral("AYBITIS")),
                      row.integer(QStringLiteral("AY")), row.integer(QStringLiteral("PARAMETREID"))})
            .value(0)
            .toInt();
    // Example: stored 3–6 against new 5–8 gives 3 <= 8 and 6 >= 5, so the save is refused. Stored
    // 3–6 against new 7–8 fails 6 >= 7 and passes. PARAMETREID <> the row's own key keeps a row
    // being edited from counting against itself.
    if (stored > 0)
        throw AppError(
            u8("Başlangıç ve Bitiş Ayı Aralıkları Daha Önceden Tanımlanan Aralıklar Arasında.Kontrol "
               "Ediniz.."));
}

QString checkFloor(Services& services, int company, double floor)
{
    // The zero check runs before the query, so a floor of 0 throws without reading any employee.
    if (floor == 0)
        throw AppError(u8("SSK Taban Ücreti 0 Olamaz!"));
    // Only employees of the company who are marked working, have no leaving date, have the BRUT
    // wage type and a card wage below the floor are listed, in SICILNO order.
    SqlResult r =
        services.RunSql2(QStringLiteral("SELECT ADI, SOYADI FROM PSICIL WHERE FIRMA = ? AND CALISIYOR = 1 "
                                        "AND ISTENAYRILIS IS NULL AND UCRETTIPI = 'BRUT' AND UCRET < ? "
                                        "ORDER BY SICILNO"),
                         {company, floor});
    QStringList lines;
    for (; !r.eof(); r.next())
        lines.append(QStringLiteral("- ") + r.value(0).toString() + u' ' + r.value(1).toString());
    if (lines.isEmpty())
        return {};
    // The text starts with the count, then a '?' and a newline, then one line per person starting
    // with "- ". Two people give the header followed by two name lines.
    return u8("Aylık Brüt Ücreti SSK Tabanının Altında ") + QString::number(lines.size()) +
           u8(" Personel Var!") + u'?' + u'\n' + lines.join(u'\n');
}

} // namespace personel::payroll
