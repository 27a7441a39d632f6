/*
 * Keeps each user's active month, year and company as one DONEM row, copies them into the session,
 * and derives the company's payroll lock from two "Bordro" settings. ApplyActivePeriod ends with
 * readLock so the lock always belongs to the new company. isLocked compares only against those
 * session values. writeLock changes both lock keys together, then clears the settings cache and
 * reads the lock back.
 */
#include "ActivePeriod.h"
#include "DatabaseCatalog.h"
#include "SchemaUpgrade.h"
#include "Services.h"
#include "Users.h"
#include "core/Errors.h"

namespace personel {

QList<ActivePeriod::Company> ActivePeriod::companies()
{
    // Companies come in FIRMAID order; a failed query yields an empty list.
    QList<Company> out;
    SqlResult r =
        m_services.RunSqlW(QStringLiteral("SELECT FIRMAID, KISAADI, UNVAN FROM PFIRMA ORDER BY FIRMAID"));
    for (; r.ok() && !r.eof(); r.next())
        out.append({r.value(0).toInt(), r.value(1).toString(), r.value(2).toString()});
    return out;
}

void ActivePeriod::ApplyActivePeriod(std::optional<int> month, std::optional<int> year,
                                     std::optional<int> company)
{
    Services& s = m_services;
    Session& session = s.session();
    SqlResult stored = s.RunSqlW(
        QStringLiteral("SELECT DONEMAY, DONEMYIL, FIRMAID FROM DONEM WHERE USERK = ?"), {session.userCode});
    if (!stored.ok()) {
        // A table that cannot be read is repaired and read again.
        SchemaUpgrade(s).RepairTable(QStringLiteral("DONEM"));
        stored = s.RunSqlW(QStringLiteral("SELECT DONEMAY, DONEMYIL, FIRMAID FROM DONEM WHERE USERK = ?"),
                           {session.userCode});
    }
    // If the repaired table still cannot be read, this behaves as if no row exists and every
    // stored value is 0.
    const bool hasRow = stored.ok() && !stored.eof();
    const int storedMonth = hasRow ? stored.value(0).toInt() : 0;
    const int storedYear = hasRow ? stored.value(1).toInt() : 0;
    const int storedCompany = hasRow ? stored.value(2).toInt() : 0;

    // A company below 1 counts as absent. For example, an argument of 0 with 3 stored gives 3;
    // with nothing stored, the lowest FIRMAID is used, and 0 when there are no companies.
    int chosenCompany = company && *company >= 1 ? *company : storedCompany;
    if (chosenCompany < 1) {
        const QList<Company> list = companies();
        chosenCompany = list.isEmpty() ? 0 : list.first().id;
    }
    // An absent month or year keeps the stored one, or 0 when the user has no row; values are not
    // range-checked here.
    const int newMonth = month ? *month : storedMonth;
    const int newYear = year ? *year : storedYear;
    {
        Transaction t(s.db());
        s.RunSql2(QStringLiteral("DELETE FROM DONEM WHERE USERK = ?"), {session.userCode});
        s.RunSql2(QStringLiteral("INSERT INTO DONEM (DONEMAY, DONEMYIL, FIRMAID, USERK) VALUES (?,?,?,?)"),
                  {newMonth, newYear, chosenCompany, session.userCode});
        // A failed commit throws before the session is touched, so the session still holds the
        // previous period.
        if (!t.commit())
            throw AppError(s.db().lastErrorText());
    }
    session.activeMonth = newMonth;
    session.activeYear = newYear;
    session.activeCompany = chosenCompany;
    readLock();
}

void ActivePeriod::readLock()
{
    Session& session = m_services.session();
    SettingsStore& st = m_services.settings();
    bool ok = false;
    const int year = st.ReadSetting(QStringLiteral("Bordro"), lockYearKey(session.activeCompany),
                                    QString::number(session.activeYear))
                         .trimmed()
                         .toInt(&ok);
    // A missing key defaults to the active year; text that does not parse gives 2000. The month
    // defaults to "0", so only earlier years are locked.
    session.lockYear = ok ? year : 2000;
    const int month =
        st.ReadSetting(QStringLiteral("Bordro"), lockMonthKey(session.activeCompany), QStringLiteral("0"))
            .trimmed()
            .toInt(&ok);
    session.lockMonth = ok ? month : 0;
}

bool ActivePeriod::isLocked(int year, int month) const
{
    const Session& s = m_services.session();
    // With lockYear Y and lockMonth 6, (Y,6) and (Y-1,12) are locked but (Y,7) is not; lockMonth 0
    // locks no month of Y.
    return year < s.lockYear || (year == s.lockYear && month <= s.lockMonth);
}

bool ActivePeriod::writeLock(Users& users, int month, const QString& question, const QString& done)
{
    Services& s = m_services;
    // Without an active company the keys would be those of company 0: a lock of nothing.
    if (s.session().activeCompany < 1) {
        s.ShowError(QString::fromUtf8("Aktif Firma Seçilmediğinden Bordro Kilidi Değiştirilemez. Önce Aktif "
                                      "Dönem ve Firmayı Seçiniz..."));
        return false;
    }
    // The password comes before the confirmation, and refusing either returns false with nothing
    // written.
    if (!users.AskPassword(QStringLiteral("Bordro Kilitleme Sifresi")) || !s.AskConfirm(question))
        return false;
    const Session& session = s.session();
    bool written = false;
    {
        // Year and month change together or not at all: half a lock would lock the wrong months.
        Transaction t(s.db());
        // If the first write fails, && skips the second write and the commit.
        written = s.settings().WriteSetting(QStringLiteral("Bordro"), lockYearKey(session.activeCompany),
                                            QString::number(session.activeYear)) &&
                  s.settings().WriteSetting(QStringLiteral("Bordro"), lockMonthKey(session.activeCompany),
                                            QString::number(month)) &&
                  t.commit();
    }
    // The cache is cleared and the lock re-read even when writing failed, so the session shows
    // what is actually stored.
    s.settings().ClearSettingCache();
    readLock();
    if (written)
        s.ShowInfo(done);
    return written;
}

bool ActivePeriod::lockPayrolls(Users& users)
{
    // Locks up to the active month of the active year.
    return writeLock(
        users, m_services.session().activeMonth,
        QString::fromUtf8("Bu işlem İle Çalışılan Firmada Aktif Dönem ve Öncesine Ait Tüm Bordrolar "
                          "Kilitlenecektir.Emin misiniz? "),
        QString::fromUtf8("Seçili Firma Bordroları Aktif Döneme Göre Kilitlendi.."));
}

bool ActivePeriod::unlockPayrolls(Users& users)
{
    // Writes month 0 together with the active year, so earlier years stay locked and only the
    // active year's months are opened.
    return writeLock(
        users, 0,
        QString::fromUtf8("Bu işlem İle Çalışılan Firmada Aktif Dönem ve Öncesine Ait Tüm Bordro Kilitleri "
                          "İptal Edilecektir.Emin misiniz? "),
        QString::fromUtf8("Seçili Firma Bordroları Aktif Hale Getirildi."));
}

} // namespace personel
