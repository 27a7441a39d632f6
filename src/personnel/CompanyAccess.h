#pragma once

#include <QList>
#include <QString>

namespace personel {
class Services;
}

namespace personel::personnel {

// The companies a user may see, from the user's `USER.FIRMA` text (",3,8," as the user screen
// stores it). Every run of digits is a company id and anything else separates them, so "3,8" is not
// read as companies 3 and 80 and company 3 does not match ",13,". An empty text means every company;
// a text without any id means none.
class CompanyAccess
{
public:
    static CompanyAccess parse(const QString& firmaText);
    // The logged-in user's row of USER.
    static CompanyAccess ofUser(Services& services, const QString& userCode);

    bool all() const { return m_all; }
    const QList<int>& ids() const { return m_ids; }
    bool allows(int companyId) const { return m_all || m_ids.contains(companyId); }
    // A condition on `column` of integer literals: empty when every company is allowed, "1 = 0" when
    // none is.
    QString condition(const QString& column = QStringLiteral("FIRMAID")) const;

private:
    bool m_all = true;
    QList<int> m_ids;
};

} // namespace personel::personnel
