/*
 * Turns a user's FIRMA text into a set of company ids and then into an SQL condition. ofUser reads
 * the text from USER, parse collects the ids from it, and condition writes them out as an IN list,
 * or as nothing or "1 = 0" at the two extremes.
 */
#include "personnel/CompanyAccess.h"

#include "core/Errors.h"
#include "core/TurkishText.h"
#include "services/Services.h"

namespace personel::personnel {

CompanyAccess CompanyAccess::parse(const QString& firmaText)
{
    CompanyAccess a;
    if (firmaText.trimmed().isEmpty())
        return a;
    a.m_all = false;
    QString digits;
    const auto take = [&] {
        bool ok = false;
        // An id too long for the key column is no company of this database.
        const int id = digits.size() <= 9 ? digits.toInt(&ok) : 0;
        // Zero and repeated ids are dropped: "3,3,0" gives just 3.
        if (ok && id > 0 && !a.m_ids.contains(id))
            a.m_ids.append(id);
        digits.clear();
    };
    for (const QChar c : firmaText) {
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (!digits.isEmpty())
            take();
    }
    // A run at the very end of the text has no separator after it to trigger take.
    if (!digits.isEmpty())
        take();
    return a;
}

CompanyAccess CompanyAccess::ofUser(Services& services, const QString& userCode)
{
    SqlResult r = services.RunSql(QStringLiteral("SELECT FIRMA FROM %1 WHERE KODU = ?")
                                      .arg(services.dialect().name(QStringLiteral("USER"))),
                                  {trUpper(userCode)});
    // A failed read must not open every company, nor must an unknown user see any.
    if (!r.ok())
        throw AppError(r.error());
    if (r.eof()) {
        CompanyAccess none;
        none.m_all = false;
        return none;
    }
    return parse(r.value(0).toString());
}

QString CompanyAccess::condition(const QString& column) const
{
    if (m_all)
        return QString();
    if (m_ids.isEmpty())
        return QStringLiteral("1 = 0");
    QStringList literals;
    for (int id : m_ids)
        literals << QString::number(id);
    // Example: ",3,8," gives "FIRMAID IN (3, 8)".
    return column + QStringLiteral(" IN (") + literals.join(QStringLiteral(", ")) + u')';
}

} // namespace personel::personnel
