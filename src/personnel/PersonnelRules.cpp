/*
 * Keeps the company, title and department cards consistent with the personnel cards.
 * registerPersonnelDeleteGuards adds one guard per table, and each guard counts the PSICIL rows
 * that refer to the row being deleted, refusing with DeleteRefused if there are any. The code also
 * checks the company's required fields and builds the department pick filter.
 */
#include "personnel/PersonnelRules.h"

#include "core/Errors.h"
#include "services/DDSet.h"
#include "services/DeleteGuards.h"
#include "services/Services.h"

namespace personel {

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

int cardsWith(Services& s, const char* column, const QVariant& key)
{
    // The column name comes only from the fixed literals below; the key is passed as a query
    // parameter.
    return s
        .RunSql2(QStringLiteral("SELECT COUNT(*) FROM PSICIL WHERE %1 = ?").arg(QString::fromLatin1(column)),
                 {key})
        .value(0)
        .toInt();
}

} // namespace

void registerPersonnelDeleteGuards()
{
    // The static runs the lambda once, so calling this function again adds no second set of
    // guards.
    static const bool done = [] {
        DeleteGuards::add(QStringLiteral("PFIRMA"), [](Services& s, const TDDSet& row) {
            if (cardsWith(s, "FIRMA", row.fieldValue(QStringLiteral("FIRMAID"))) > 0)
                throw DeleteRefused(u8("Bu Firmaya Bağlı Siciller Var Silemezsiniz !"));
        });
        DeleteGuards::add(QStringLiteral("PUNVAN"), [](Services& s, const TDDSet& row) {
            if (const int n = cardsWith(s, "UNVANID", row.fieldValue(QStringLiteral("UNVANID"))); n > 0)
                throw DeleteRefused(u8("Bu Kodda Tanımlı Siciller Var ; Silinemez ! Adet : ") +
                                    QString::number(n));
        });
        // The card's department is no declared key: without this the cards would keep a code that is gone.
        DeleteGuards::add(QStringLiteral("PDEPARTMAN"), [](Services& s, const TDDSet& row) {
            if (const int n = cardsWith(s, "DEPT", row.fieldValue(QStringLiteral("DEPKODU"))); n > 0)
                throw DeleteRefused(u8("Bu Kodda Tanımlı Siciller Var ; Silinemez ! Adet : ") +
                                    QString::number(n));
        });
        return true;
    }();
    (void)done;
}

void checkCompanyRequiredFields(const TDDSet& company)
{
    static const char* const required[][2] = {
        {"KISAADI", "Firma KISAADI Bilgisi Girilmelidir."},
        {"UNVAN", "Firma UNVAN Bilgisi Girilmelidir."},
        {"ADRES1", "Firma ADRES Bilgisi Girilmelidir."},
        {"IL", "Firma İL Bilgisi Girilmelidir."},
        {"SSKSICILNO", "Firma SSKSICILNO Bilgisi Girilmelidir."},
    };
    for (const auto& [column, message] : required) {
        const QVariant v = company.fieldValue(QString::fromLatin1(column));
        // A value made only of spaces counts as missing.
        if (v.isNull() || v.toString().trimmed().isEmpty())
            throw AppError(u8(message));
    }
}

QString departmentPickFilter(int activeCompany)
{
    // Example: company 3 gives "FIRMAID = 3 OR COALESCE(FIRMAID, 0) = 0". That matches the
    // company's own departments and those whose FIRMAID is null or 0.
    return QStringLiteral("FIRMAID = %1 OR COALESCE(FIRMAID, 0) = 0").arg(activeCompany);
}

} // namespace personel
