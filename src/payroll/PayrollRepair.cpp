/*
 * Copies each payroll's personnel fields from its employee card and recomputes the payroll's
 * declared leave days, but only for payrolls of periods after their company's lock. The companies
 * are those found on payrolls. Each company's lock year and month come from the settings and
 * become one bound OR branch of a shared WHERE clause, so all three updates touch the same
 * payrolls. The updates run in one transaction, and the count returned is the one reported by the
 * first update.
 */
#include "PayrollRepair.h"
#include "services/ActivePeriod.h"
#include "services/Database.h"
#include "services/Services.h"

#include <QStringList>
#include <QVariantList>

namespace personel {

int PayrollRepair::updateFromCards()
{
    Services& s = m_services;
    // The open (not locked) periods of every company that has payrolls.
    QStringList open;
    QVariantList values;
    SqlResult companies =
        s.RunSqlW(QStringLiteral("SELECT DISTINCT PFIRMAID FROM PBORDRO WHERE PFIRMAID IS NOT NULL"));
    QList<int> ids;
    for (; companies.ok() && !companies.eof(); companies.next())
        ids << companies.value(0).toInt();
    // An unset lock year reads as the session's active year, and one that does not parse reads as
    // 2000; an unset or unreadable lock month reads as 0. Example: a lock of 2024/6 leaves 2024/7
    // onwards open, and a lock of 2024/0 opens all of 2024.
    for (int id : ids) {
        bool ok = false;
        int lockYear = s.settings()
                           .ReadSetting(QStringLiteral("Bordro"), ActivePeriod::lockYearKey(id),
                                        QString::number(s.session().activeYear))
                           .trimmed()
                           .toInt(&ok);
        if (!ok)
            lockYear = 2000;
        int lockMonth =
            s.settings()
                .ReadSetting(QStringLiteral("Bordro"), ActivePeriod::lockMonthKey(id), QStringLiteral("0"))
                .trimmed()
                .toInt(&ok);
        if (!ok)
            lockMonth = 0;
        open << QStringLiteral("(PFIRMAID = ? AND (YIL > ? OR (YIL = ? AND AY > ?)))");
        values << id << lockYear << lockYear << lockMonth;
    }
    // No company has payrolls, or the company query failed: there is nothing to update.
    if (open.isEmpty())
        return 0;
    const QString where = QStringLiteral(" WHERE (") + open.join(QStringLiteral(" OR ")) + u')';
    auto card = [](const char* column) {
        return QStringLiteral("(SELECT %1 FROM PSICIL WHERE PSICIL.SICILID = PBORDRO.SICILID)")
            .arg(QString::fromLatin1(column));
    };
    Transaction t(s.db());
    // The EXISTS clause means payrolls whose card no longer exists keep the data copied into them.
    const SqlResult copied = s.RunSql2(
        QStringLiteral("UPDATE PBORDRO SET SICILNO = %1, PFIRMAID = %2, ADI = %3, SOYADI = %4, UNVANID = %5, "
                       "ISEGIRIS = %6, "
                       "ISTENAYRILIS = %7, DEPT = %8")
                .arg(card("SICILNO"), card("FIRMA"), card("ADI"), card("SOYADI"), card("UNVANID"),
                     card("ISEGIRIS"), card("ISTENAYRILIS"), card("DEPT")) +
            where +
            QStringLiteral(" AND EXISTS (SELECT 1 FROM PSICIL WHERE PSICIL.SICILID = PBORDRO.SICILID)"),
        values);
    // Days of the leave kind that counts for the declaration.
    s.RunSql2(
        QStringLiteral(
            "UPDATE PBORDRO SET UIGUN = (SELECT MAX(PBORDROMESAI.GUN) FROM PBORDROMESAI, PMESAI "
            "WHERE PBORDROMESAI.BORDROID = PBORDRO.BORDROID AND PBORDROMESAI.MESAIID = PMESAI.MOTOID "
            "AND PMESAI.UIZN = 1)") +
            where +
            QStringLiteral(" AND EXISTS (SELECT 1 FROM PBORDROMESAI, PMESAI WHERE PBORDROMESAI.BORDROID = "
                           "PBORDRO.BORDROID AND PBORDROMESAI.MESAIID = PMESAI.MOTOID AND PMESAI.UIZN = 1)"),
        values);
    // Payrolls without any leave line of that kind get 0 rather than NULL, since the previous
    // update left them untouched.
    s.RunSql2(QStringLiteral("UPDATE PBORDRO SET UIGUN = 0") + where + QStringLiteral(" AND UIGUN IS NULL"),
              values);
    t.commit();
    return copied.rowsAffected();
}

} // namespace personel
