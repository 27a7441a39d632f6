/*
 * Reads and stores exchange rates in DOVIZISL and keeps DOVIZ in step. Every column name from a
 * caller or from the settings passes through rateColumn, so only KUR1 to KUR4 reach the SQL text.
 * rateOn keeps only usable stored rates and RateOf falls back to 1. setRate creates the currency
 * and day rows before its update, in the same transaction.
 */
#include "Rates.h"
#include "CurrencyTables.h"
#include "core/Errors.h"
#include "core/Money.h"
#include "core/TurkishText.h"
#include "services/Services.h"

#include <cmath>

namespace personel {

namespace {
bool isRateColumn(const QString& c)
{
    return c == QStringLiteral("KUR1") || c == QStringLiteral("KUR2") || c == QStringLiteral("KUR3") ||
           c == QStringLiteral("KUR4");
}
} // namespace

QString Rates::rateColumn(const QString& requested)
{
    // Trimming and ASCII upper-casing make " kur2" select KUR2. A name not starting with KUR is
    // replaced by the "Standart Kur Tipi" setting, and "KUR9" or an unknown setting still ends as
    // KUR3.
    QString column = asciiUpper(requested.trimmed());
    if (column.isEmpty())
        column = QStringLiteral("KUR3");
    else if (!column.startsWith(QStringLiteral("KUR")))
        column = asciiUpper(m_services.settings()
                                .ReadSetting(QStringLiteral("Sistem"), QStringLiteral("Standart Kur Tipi"),
                                             QStringLiteral("KUR3"))
                                .trimmed());
    // The name goes into the statement, so only the real rate columns are accepted.
    return isRateColumn(column) ? column : QStringLiteral("KUR3");
}

std::optional<double> Rates::rateOn(const QString& code, const QString& column, const QDate& day)
{
    if (code.trimmed().isEmpty())
        return std::nullopt;
    SqlResult r =
        m_services.RunSqlW(QStringLiteral("SELECT %1 AS SONUC FROM DOVIZISL WHERE TARIH = ? AND KODU = ?")
                               .arg(rateColumn(column)),
                           {day, code});
    // A failed query, no row for that day and code, or a NULL column each count as no rate.
    if (!r.ok() || r.eof() || r.value(0).isNull())
        return std::nullopt;
    const double rate = r.value(0).toDouble();
    // Only a rate that can convert a wage is one; a stored NaN, infinity, zero or negative is none.
    if (!std::isfinite(rate) || rate <= 0)
        return std::nullopt;
    return rate;
}

double Rates::RateOf(const QString& code, const QString& column, const QDate& day)
{
    // Any empty result, a non-positive stored rate included, becomes 1.0, and multiplying by 1.0
    // leaves an amount unchanged.
    return rateOn(code, column, day).value_or(1.0);
}

void Rates::setRate(const QString& code, const QDate& day, double value, const QString& column)
{
    Services& s = m_services;
    // Codes are stored Turkish-upper-cased, so "usd" and "USD" name one currency; trUpper keeps
    // the length, so the width check sees the stored size.
    const QString c = trUpper(code.trimmed());
    if (c.isEmpty())
        throw AppError(QString::fromUtf8("Döviz kodu boş olamaz."));
    // SQLite would store a longer code whole where PostgreSQL refuses it.
    if (c.size() > kCurrencyCodeLength)
        throw AppError(
            QString::fromUtf8("Döviz kodu en çok %1 karakter olabilir: %2").arg(kCurrencyCodeLength).arg(c));
    if (!saneAmount(value) || value <= 0)
        throw AppError(
            QString::fromUtf8("Kur sıfırdan büyük bir sayı olmalıdır: %1").arg(QString::number(value)));
    const QStringList columns = column.trimmed().isEmpty()
                                    ? QStringList{QStringLiteral("KUR1"), QStringLiteral("KUR2"),
                                                  QStringLiteral("KUR3"), QStringLiteral("KUR4")}
                                    : QStringList{rateColumn(column)};
    Transaction t(s.db());
    if (!s.RecordExists(QStringLiteral("SELECT KODU FROM DOVIZ WHERE KODU = ?"), {c}))
        s.RunSql2(QStringLiteral("INSERT INTO DOVIZ (KODU, ADI) VALUES (?, ?)"), {c, c});
    // DOVIZISL allows several rows for one day and code, and the UPDATE below writes the rate into
    // every one of them.
    if (!s.RecordExists(QStringLiteral("SELECT KODU FROM DOVIZISL WHERE TARIH = ? AND KODU = ?"), {day, c}))
        s.RunSql2(QStringLiteral("INSERT INTO DOVIZISL (TARIH, KODU) VALUES (?, ?)"), {day, c});
    QStringList sets;
    QVariantList values;
    for (const QString& col : columns) {
        sets << col + QStringLiteral(" = ?");
        values << value;
    }
    // The bind order follows the statement: one value for each SET column, then TARIH and KODU for
    // the WHERE clause. With no column named, that is four copies of the rate.
    values << day << c;
    s.RunSql2(QStringLiteral("UPDATE DOVIZISL SET %1 WHERE TARIH = ? AND KODU = ?")
                  .arg(sets.join(QStringLiteral(", "))),
              values);
    if (!t.commit())
        throw AppError(s.db().lastErrorText());
}

void Rates::ensureLocalCurrency()
{
    Services& s = m_services;
    const QString local =
        trUpper(s.settings()
                    .ReadSetting(QStringLiteral("TL"), QStringLiteral("TL Kodu"), QStringLiteral("TL"))
                    .trimmed());
    // Failures here must not stop the start.
    if (!s.RecordExistsQuiet(QStringLiteral("SELECT KODU FROM DOVIZ WHERE KODU = ?"), {local}))
        s.RunSql(QStringLiteral("INSERT INTO DOVIZ (KODU, ADI) VALUES (?, ?)"),
                 {local, QStringLiteral("TURK LIRASI")});
}

} // namespace personel
