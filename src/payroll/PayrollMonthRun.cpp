/*
 * Creates the payrolls of a month for a company or a single person, and recalculates a company's
 * month, with each payroll filled and calculated by PayrollInitialiser. createMonth and
 * recalculateAll check the lock and the prerequisites, ask for confirmation, then feed each person
 * or payroll through Chunks. Chunks groups the writes into transactions committed by size or time
 * and, after a failure, redoes each item in a transaction of its own. createPayroll, and
 * createMonth's item-by-item path, go through makePayroll, which inserts and initialises in one
 * transaction. After a failure makePayroll asks the database what is stored, and it retries once
 * after repairing the counter on a duplicate key.
 */
#include "payroll/PayrollMonthRun.h"

#include "core/Errors.h"
#include "payroll/PayrollCatalogue.h"
#include "payroll/PayrollInitialise.h"
#include "services/Dialect.h"
#include "services/Services.h"

#include <QElapsedTimer>
#include <QSqlRecord>

namespace personel::payroll {

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

QDate dateOf(const QVariant& v)
{
    return Dialect::dateFromValue(v);
}

QString alreadyThereMessage()
{
    return u8("Bu Bordro Zaten Önceden Hazırlanmış ; Lütfen Listeden Yenile İle Seçiniz...");
}

// Nulls bound with their column's type, which PostgreSQL needs to accept them.
QVariant textOrNull(const QVariant& v)
{
    return v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v.toString());
}

QVariant intOrNull(const QVariant& v)
{
    return v.isNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(v.toInt());
}

// The zero date the old program stored for "no date" is no date either.
QVariant dateOrNull(const QDate& d)
{
    return d.isValid() && d != QDate(1899, 12, 30) ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// The transaction of a month run's chunks. Each piece of work runs inside the open chunk; a failure
// rolls the chunk back and has every item of it done again alone, in a transaction of its own, so
// only the faulty one is lost. A chunk is committed when full or when it has held the write lock for
// the given time; a commit whose answer was lost counts when `stored` finds the chunk's first item.
template <typename Item> class Chunks
{
public:
    Chunks(Database& db, int size, int milliseconds, std::function<void(const Item&)> alone,
           std::function<void(const Item&)> keep, std::function<bool(const Item&)> stored)
        : m_db(db), m_size(size), m_milliseconds(milliseconds), m_alone(std::move(alone)),
          m_keep(std::move(keep)), m_stored(std::move(stored))
    {}

    // With a size of 1 or less there is no chunking, and each item goes straight to alone.
    // Otherwise the first item opens the transaction and starts the timer. A thrown AppError still
    // adds the failing item, so the whole chunk, that item included, is redone alone.
    void run(Item item, const std::function<void(Item&)>& work)
    {
        if (m_size <= 1) {
            m_alone(item);
            return;
        }
        try {
            if (!m_tx) {
                m_tx.emplace(m_db);
                m_open.start();
            }
            work(item);
            m_items.append(std::move(item));
        } catch (const AppError&) {
            m_items.append(std::move(item));
            redoAlone();
            return;
        }
        // Checked only after each item. With size 50 the chunk commits on its 50th item, or
        // earlier once it has been open longer than m_milliseconds.
        if (m_items.size() >= m_size || m_open.hasExpired(m_milliseconds))
            commit();
    }

    void commit()
    {
        if (!m_tx)
            return;
        // The transaction is dropped whatever the outcome, so the next run opens a new chunk.
        bool ok = m_tx->commit();
        m_tx.reset();
        // The chunk stands or falls as a whole, so its first item tells.
        if (!ok && m_stored)
            ok = m_stored(m_items.first());
        // With no stored check, or when the first item is not found, the whole chunk is taken as
        // lost and redone item by item. keep runs only after a good commit, so nothing rolled back
        // is counted.
        if (!ok) {
            redoAlone();
            return;
        }
        for (const Item& i : m_items)
            m_keep(i);
        m_items.clear();
    }

private:
    void redoAlone()
    {
        // The chunk's transaction is ended first, so each alone call can open its own.
        m_tx.reset();
        for (const Item& i : m_items)
            m_alone(i);
        m_items.clear();
    }

    Database& m_db;
    int m_size, m_milliseconds;
    std::function<void(const Item&)> m_alone, m_keep;
    std::function<bool(const Item&)> m_stored;
    // Holds a value only while a chunk is open.
    std::optional<Transaction> m_tx;
    QElapsedTimer m_open;
    // The items of the open chunk, in the order run received them; the first is the one stored
    // looks for.
    QList<Item> m_items;
};

} // namespace

PayrollMonthRun::PayrollMonthRun(Services& services) : m_services(services), m_repo(services) {}

BatchResult PayrollMonthRun::createMonth(int company, int year, int month, const QString& payrollType,
                                         int chunkSize)
{
    Services& s = m_services;
    BatchResult result;
    if (payrollPeriodLocked(s, company, year, month))
        throw AppError(u8("Bordrolar Kilitli Olduğundan İşlem İptal Edildi.!"));

    // A parameter row must cover the month within its AY to AYBITIS range, and the payroll type is
    // filtered only when one is given.
    QString paramSql =
        QStringLiteral("SELECT PARAMETREID FROM PPARAMETRE WHERE FIRMAID = ? AND YIL = ? AND ? "
                       "BETWEEN AY AND AYBITIS");
    QVariantList paramValues{company, year, month};
    if (!payrollType.isEmpty()) {
        paramSql += QStringLiteral(" AND BORDROTIPI = ?");
        paramValues.append(payrollType);
    }
    if (!s.RecordExists2(paramSql, paramValues))
        throw AppError(u8("Seçtiğiniz Parametre Aktif Dönem Aralığında Değil.Kontrol Ediniz..."));
    requireWorkTime(s, year, month,
                    QStringLiteral("SELECT DISTINCT FIRMA, BORDROTIPI FROM PSICIL WHERE FIRMA = ? AND "
                                   "COALESCE(AKTIF, 0) <> 0"),
                    {company});
    if (!s.AskConfirm(QString::number(month) +
                      u8(". Aya Ait Bordrolar, Bu Parametrik Değerler İle  Hazırlanacaktır"))) {
        result.cancelled = true;
        return result;
    }

    const QDate first(year, month, 1);
    const QDate last(year, month, first.daysInMonth());
    struct Person
    {
        int sicilId;
        QString sicilNo, name, surname;
    };
    QList<Person> people;
    // Takes the company's active cards that have no payroll yet for that year and month, ordered
    // by SICILNO.
    SqlResult q = s.RunSql2(
        QStringLiteral("SELECT SICILID, SICILNO, ADI, SOYADI, ISEGIRIS, ISTENAYRILIS FROM PSICIL C "
                       "WHERE FIRMA = ? AND COALESCE(AKTIF, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM PBORDRO B "
                       "WHERE B.SICILID = C.SICILID AND B.YIL = ? AND B.AY = ?) ORDER BY SICILNO, SICILID"),
        {company, year, month});
    for (; !q.eof(); q.next()) {
        // Dates are compared here, not in SQL, so both databases read them the same way.
        const QDate hired = dateOf(q.value(4));
        const QDate left = dateOf(q.value(5));
        // In a 30-day month, a person hired on the 1st of the next month, or who left on the last
        // day of the previous one, is skipped. Leaving on the 1st of the month keeps the person,
        // while a missing hire date skips them.
        if (!hired.isValid() || hired > last || (left.isValid() && left < first))
            continue;
        people.append(
            {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    }
    result.total = int(people.size());
    if (!s.AskConfirm(QString::number(month) + u8(". Aya Ait ") + QString::number(result.total) +
                      u8(" Bordro Hazırlanacaktır"))) {
        result.cancelled = true;
        return result;
    }

    const QString insertSql =
        QStringLiteral("INSERT INTO PBORDRO (BORDROID, PFIRMAID, SICILID, ADI, SOYADI, YIL, AY) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)");
    const auto values = [&](const Person& person, int bordroId) {
        return QVariantList{bordroId, company, person.sicilId, person.name, person.surname, year, month};
    };
    // Turns the outcome of one person into counts. Only Failed becomes a failure; AlreadyThere is
    // counted and warned.
    const auto record = [&](const Person& person, const Made& made) {
        const QString who = person.sicilNo + QStringLiteral(" ") + person.name + u' ' + person.surname;
        switch (made.kind) {
        case Made::Kind::Created:
            ++result.calculated;
            for (const QString& m : made.messages)
                result.warnings.append(who + QStringLiteral(": ") + m);
            break;
        case Made::Kind::AlreadyThere:
            // Another run made it in between: not a failure, but the user hears of it.
            ++result.alreadyThere;
            result.warnings.append(who + QStringLiteral(": ") + made.reason);
            break;
        case Made::Kind::Failed:
            result.failures.append({0, person.sicilId, person.name + u' ' + person.surname,
                                    person.sicilNo + u8(" SicilNolu Kayıt Atlandı Hata : ") + made.reason});
            break;
        }
    };
    using Item = std::pair<const Person*, Made>;
    // The alone path goes through makePayroll in batch mode, with its own transaction and retry.
    // keep records the Made that work saved in the item. stored looks the chunk's first payroll up
    // by id and card.
    Chunks<Item> chunks(
        s.db(), chunkSize, kChunkMilliseconds,
        [&](const Item& i) {
            record(*i.first, makePayroll(
                                 i.first->sicilId, year, month, insertSql,
                                 [&](int bordroId) { return values(*i.first, bordroId); }, true));
        },
        [&](const Item& i) { record(*i.first, i.second); },
        [&](const Item& i) {
            const SqlResult stored =
                s.RunSql(QStringLiteral("SELECT 1 FROM PBORDRO WHERE BORDROID = ? AND SICILID = ?"),
                         {i.second.bordroId, i.first->sicilId});
            return stored.ok() && !stored.eof();
        });
    PayrollInitialiser initialiser(s, m_repo);
    const PayrollRepository::SharedRows shared(m_repo);

    s.io().progressStart(u8("Bordrolar hazırlanıyor"), result.total);
    int step = 0;
    for (const Person& person : people) {
        ++step;
        const QString label = QString::number(step) + QStringLiteral("/)") + QString::number(result.total) +
                              QStringLiteral(" : ") + person.name + u' ' + person.surname +
                              QStringLiteral("  SICILNO : ") + person.sicilNo;
        // A false answer stops the loop; the people not reached get no payroll.
        if (!s.io().progressStep(step, label)) {
            result.cancelled = true;
            break;
        }
        // Inside a chunk the counter is drawn and the row inserted in the chunk's transaction. The
        // Made is kept in the item so that it is recorded only after the commit.
        chunks.run({&person, Made()}, [&](Item& i) {
            i.second.bordroId = s.NextCounter(QStringLiteral("PBORDRO"));
            s.RunSql2(insertSql, values(person, i.second.bordroId));
            i.second.messages = initialiser.initialise(i.second.bordroId, true).messages;
            i.second.kind = Made::Kind::Created;
        });
    }
    // Cancelled or done: what was made so far is kept.
    chunks.commit();
    s.io().progressFinish();
    // The count covers only payrolls created by this run, not those found already there.
    s.ShowInfo(QString::number(month) + u8(". Aya Ait ") + QString::number(result.calculated) +
               u8(" Adet Bordro Başarıyla Yaratılmıştır"));
    return result;
}

NewPayroll PayrollMonthRun::createPayroll(int sicilId, int year, int month, std::optional<int> company)
{
    Services& s = m_services;
    const QString lockedMessage = u8("Bordrolar Kilitli Olduğundan İşlem İptal Edildi..");
    // The month and year are checked first, then the lock when the company is given, then the
    // card.
    if (month < 1 || month > 12)
        throw AppError(u8("Lütfen Önce Ayı Seçiniz"));
    if (year < 1900 || year > 9999)
        throw AppError(u8("Lütfen Önce Yılı Seçiniz "));
    // The lock comes first, as on the screen, whenever the company is known before the card.
    if (company && payrollPeriodLocked(s, *company, year, month))
        throw AppError(lockedMessage);
    // The card is read and its query closed before the transaction: on SQLite a read left open would
    // hold an old snapshot, and the write lock could not be waited for.
    const Row card = [&] {
        // An id of zero or below never queries and is reported as no person chosen.
        SqlResult c = sicilId > 0
                          ? s.RunSql2(QStringLiteral("SELECT * FROM PSICIL WHERE SICILID = ?"), {sicilId})
                          : SqlResult();
        if (sicilId <= 0 || c.eof())
            throw AppError(u8("Lütfen Önce Personeli Belirleyiniz "));
        return rowOf(c);
    }();
    // A given company wins over the card's FIRMA. A null FIRMA binds as a typed null, while the
    // lock check reads it as 0.
    const QVariant companyValue =
        company ? QVariant(*company) : intOrNull(card.value(QStringLiteral("FIRMA")));
    if (!company && payrollPeriodLocked(s, companyValue.toInt(), year, month))
        throw AppError(lockedMessage);
    const QString existingSql =
        QStringLiteral("SELECT BORDROID FROM PBORDRO WHERE SICILID = ? AND YIL = ? AND AY = ?");
    // Checked before any transaction. A run that inserts in between is still caught by
    // makePayroll's check after the failure.
    if (s.RecordExists2(existingSql, {sicilId, year, month}))
        throw AppError(alreadyThereMessage());

    const Made made = makePayroll(
        sicilId, year, month,
        QStringLiteral(
            "INSERT INTO PBORDRO (BORDROID, PFIRMAID, SICILID, YIL, AY, DEPT, ADI, SOYADI, UNVANID, "
            "GOREVI, ISEGIRIS, BORDROTIP, ISTENAYRILIS, SICILNO) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        [&](int bordroId) {
            return QVariantList{bordroId,
                                companyValue,
                                sicilId,
                                year,
                                month,
                                textOrNull(card.value(QStringLiteral("DEPT"))),
                                textOrNull(card.value(QStringLiteral("ADI"))),
                                textOrNull(card.value(QStringLiteral("SOYADI"))),
                                intOrNull(card.value(QStringLiteral("UNVANID"))),
                                textOrNull(card.value(QStringLiteral("GOREVI"))),
                                dateOrNull(card.date(QStringLiteral("ISEGIRIS"))),
                                textOrNull(card.value(QStringLiteral("BORDROTIPI"))),
                                dateOrNull(card.date(QStringLiteral("ISTENAYRILIS"))),
                                textOrNull(card.value(QStringLiteral("SICILNO")))};
        },
        false);
    // Both AlreadyThere and Failed reach the caller as an error carrying the reason.
    if (made.kind != Made::Kind::Created)
        throw AppError(made.reason);
    return {made.bordroId, made.messages};
}

PayrollMonthRun::Made PayrollMonthRun::makePayroll(int sicilId, int year, int month, const QString& insertSql,
                                                   const std::function<QVariantList(int)>& values, bool batch)
{
    Services& s = m_services;
    PayrollInitialiser initialiser(s, m_repo);
    Made made;
    // At most two attempts; the second happens only after a duplicate key and a successful counter
    // repair.
    for (int attempt = 0; attempt < 2; ++attempt) {
        made = Made();
        try {
            // The row and its initialisation stand or fall together: a failure leaves no empty row.
            Transaction tx(s.db());
            made.bordroId = s.NextCounter(QStringLiteral("PBORDRO"));
            s.RunSql2(insertSql, values(made.bordroId));
            made.messages = initialiser.initialise(made.bordroId, batch).messages;
            // A refused commit is turned into an AppError, so it takes the same path as any other
            // failure.
            if (!tx.commit())
                throw AppError(s.db().lastErrorText());
            made.kind = Made::Kind::Created;
            return made;
        } catch (const AppError& e) {
            // An empty message is replaced, so the reason is never blank.
            made.reason = e.message().trimmed().isEmpty()
                              ? u8("Bilinmeyen veritabanı hatası (") + s.db().lastErrorText() + u')'
                              : e.message();
        }
        // The transaction is over; whatever the failure, the database says what is stored now.
        SqlResult stored =
            s.RunSql(QStringLiteral("SELECT BORDROID FROM PBORDRO WHERE SICILID = ? AND YIL = ? AND AY = ?"),
                     {sicilId, year, month});
        if (stored.ok() && !stored.eof()) {
            // A stored id equal to ours means the commit went through. Any other id means another
            // run made the payroll. bordroId stays 0 when the failure came before the counter was
            // drawn.
            if (made.bordroId != 0 && stored.value(0).toInt() == made.bordroId) {
                made.kind = Made::Kind::Created; // the commit went through before the connection was lost
                made.reason.clear();
            } else {
                made.kind = Made::Kind::AlreadyThere;
                made.reason = alreadyThereMessage();
            }
            return made;
        }
        // Retried only on the first attempt, when nothing is stored and the failure was a
        // duplicate key.
        if (attempt > 0 || !Database::isDuplicateKey(made.reason))
            break;
        try {
            // A false result or a thrown error ends the attempts, and the error's message is
            // appended to the reason.
            if (!s.RepairCounter(QStringLiteral("PBORDRO"), QStringLiteral("BORDROID")))
                break;
        } catch (const AppError& e) {
            made.reason += QStringLiteral(" / ") + e.message();
            break;
        }
    }
    made.kind = Made::Kind::Failed;
    return made;
}

BatchResult PayrollMonthRun::recalculateAll(int company, int year, int month, int chunkSize)
{
    Services& s = m_services;
    BatchResult result;
    if (payrollPeriodLocked(s, company, year, month))
        throw AppError(u8("Bordrolar Kilitli Olduğundan İşlem İptal Edildi.."));
    requireWorkTime(s, year, month,
                    QStringLiteral("SELECT DISTINCT C.FIRMA, C.BORDROTIPI FROM PBORDRO B JOIN PSICIL C ON "
                                   "C.SICILID = B.SICILID WHERE B.PFIRMAID = ? AND B.YIL = ? AND B.AY = ?"),
                    {company, year, month});
    if (!s.AskConfirm(
            u8("Bu işlem İle Tüm Bordroların Değerleri Yeniden Okunup Hesaplanacaktır? Emin misiniz?"))) {
        result.cancelled = true;
        return result;
    }
    struct Payroll
    {
        int bordroId, sicilId;
        QString name;
    };
    QList<Payroll> payrolls;
    // Ordered by BORDROID, so the chunks and the messages follow payroll id.
    SqlResult q =
        s.RunSql2(QStringLiteral("SELECT BORDROID, SICILID, ADI, SOYADI FROM PBORDRO WHERE PFIRMAID = ? "
                                 "AND YIL = ? AND AY = ? ORDER BY BORDROID"),
                  {company, year, month});
    for (; !q.eof(); q.next())
        payrolls.append(
            {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString() + u' ' + q.value(3).toString()});
    result.total = int(payrolls.size());

    const auto warn = [&](const Payroll& p, const QStringList& messages) {
        for (const QString& m : messages)
            result.warnings.append(QString::number(p.bordroId) + u' ' + p.name + QStringLiteral(": ") + m);
    };
    PayrollInitialiser initialiser(s, m_repo);
    const PayrollRepository::SharedRows shared(m_repo);
    using Item = std::pair<const Payroll*, QStringList>;
    // Without a stored check, a failed commit always redoes the chunk item by item. The alone path
    // catches AppError, so each failure is listed and the run goes on.
    Chunks<Item> chunks(
        s.db(), chunkSize, kChunkMilliseconds,
        [&](const Item& i) {
            const Payroll& p = *i.first;
            try {
                warn(p, initialiser.initialise(p.bordroId, true).messages);
                ++result.calculated;
            } catch (const AppError& e) {
                // Every failure is listed and the run goes on; the others keep their new figures.
                result.failures.append(
                    {p.bordroId, p.sicilId, p.name, u8("Bordro Hesaplanamadı.Sebebi: ") + e.message()});
            }
        },
        [&](const Item& i) {
            warn(*i.first, i.second);
            ++result.calculated;
        },
        {});

    s.io().progressStart(u8("Bordrolar hesaplanıyor"), result.total);
    int step = 0;
    for (const Payroll& p : payrolls) {
        if (!s.io().progressStep(++step, p.name)) {
            result.cancelled = true;
            break;
        }
        // The messages are kept in the item and warned only once the chunk commits, so a
        // rolled-back payroll is never reported twice.
        chunks.run({&p, QStringList()},
                   [&](Item& i) { i.second = initialiser.initialise(i.first->bordroId, true).messages; });
    }
    // Cancelled or done: what was calculated so far is kept.
    chunks.commit();
    s.io().progressFinish();
    // The success message appears only when nothing failed and the run was not cancelled.
    if (result.failures.isEmpty() && !result.cancelled)
        s.ShowInfo(u8("İşlem Başarıyla Tamamlandı..."));
    return result;
}

} // namespace personel::payroll
