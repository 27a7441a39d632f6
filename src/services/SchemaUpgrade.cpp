#include "SchemaUpgrade.h"
#include "DatabaseCatalog.h"
#include "SchemaCatalogue.h"
#include "SecretBox.h"
#include "Services.h"
#include "Users.h"
#include "core/Errors.h"
#include "core/TurkishText.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace personel {

namespace {

// Version of the catalogue this program carries. Raising it makes the next start compare every
// table with the catalogue once and add what is missing.
const QString CatalogueCheckKey = QStringLiteral("Katalog Surumu 2 Kontrol Edildi");
// Flag key of ProtectSecretColumns; allFlags lists it so that createAll marks it done on a new
// database.
const QString SecretColumnsKey = QStringLiteral("Sifre Alanlari Korundu");

// Picks which public method runs a row of steps(): runProc and EnsureAccessTable select rows by
// this value.
enum class Proc { Access, FormDesign, Upgrade1, Upgrade2, Upgrade3, UserTable };

// What a step does on a database of ours: make sure tables exist (through CreateTableOnce when
// `once` is set) and columns exist (through AddColumnOnce when `once` is set).
struct StepDef
{
    // Selects the method that runs this row.
    Proc proc;
    SchemaUpgrade::Flag flag; // empty section: the helpers' own flags guard the step
    // Tables passed to RepairTable, or to CreateTableOnce when `once` is set.
    QStringList tables;
    // (table, column) pairs. Without `once` only the table is used: RepairTable adds every missing
    // column of it, not just the named one.
    QList<QPair<QString, QString>> columns;
    // When set, runProc ignores `flag`: each table and column gets its own flag through
    // CreateTableOnce or AddColumnOnce.
    bool once = false;
    // When set, FillCalendar runs after the tables of the row.
    bool calendar = false;
};

const QList<StepDef>& steps()
{
    using F = SchemaUpgrade::Flag;
    auto todo = [](const char* section, const char* key) {
        return F{QString::fromUtf8(section), QString::fromUtf8(key), true};
    };
    auto done = [](const char* section, const char* key) {
        return F{QString::fromUtf8(section), QString::fromUtf8(key), false};
    };
    // Built once on the first call by an immediately invoked lambda in a function-local static.
    static const QList<StepDef> list = [&] {
        QList<StepDef> s;
        // Creates ERISIM, then repairs the whole USER table for its USERID column.
        s.append({Proc::Access,
                  done("Guncelleme", "ERISIM Tablosu 1Yaratildi"),
                  {"ERISIM"},
                  {{"USER", "USERID"}}});
        // No flag of its own: each form-design table is guarded by its CreateTableOnce flag.
        s.append({Proc::FormDesign, {}, {"FORMLAR", "FORMDETAY", "TDMENU", "TDCONNSTR"}, {}, true});

        s.append({Proc::Upgrade1, todo("Genel", "PDKriterDetay Tablosunu Olustur"), {"PDKRITERDETAY"}, {}});
        s.append({Proc::Upgrade1, todo("Genel", "Personel Vizite Tablosunu Olustur"), {"PVIZITE"}, {}});
        s.append({Proc::Upgrade1, todo("Genel", "Agac Tablosunu Olustur"), {"AGAC"}, {}});
        s.append({Proc::Upgrade1,
                  done("Guncelleme", "QPSICIL 5. Yeniden Olusturuldu."),
                  {"PSGIRIS"},
                  {{"PSICIL", "PDKSKARTNO"}}});
        s.append({Proc::Upgrade1, todo("Bordro", "Pekler Olustur"), {"PEKLERGRUP", "PEKLERGRUPDETAY"}, {}});
        s.append({Proc::Upgrade1, done("Guncelleme", "DONEM Guncellemesi Yapıldı"), {"DONEM"}, {}});
        const QList<QPair<const char*, const char*>> tableSteps = {
            {"Ajanda", "AJANDA"},
            {"AjandaIslem", "AJANDAISLEM"},
            {"AjandaKaynak", "AJANDAKAYNAK"},
            {"LANGCAPT", "LANGCAPT"},
            {"PDEGERSICIL", "PDEGERSICIL"},
            {"PDKRITER", "PDKRITER"},
            {"PDSBLDETAY", "PDSBLDETAY"},
            {"PDSICIL", "PDSICIL"},
            {"PDSICILDETAY", "PDSICILDETAY"},
            {"PDSTATU", "PDSTATU"},
            {"PDSTDSBL", "PDSTDSBL"},
            {"PSGIRIS", "PSGIRIS"},
            {"PSICILPYS", "PSICILPYS"},
            {"Asi", "AS"},
            {"PCALISMA2", "PCALISMA2"},
            {"PKRITER", "PKRITER"},
            {"PMALIYET", "PMALIYET"},
            {"PMALIYETTUR", "PMALIYETTUR"},
            {"POLICE", "POLICE"},
            {"POLICEFIRMA", "POLICEFIRMA"},
            {"POLICETUR", "POLICETUR"},
            {"PSHIFT2", "PSHIFT2"},
            {"PSICILASI", "PSICILASI"},
            {"PSICILMLYTTANIM", "PSICILMLYTTANIM"},
            {"PSICILPOLICE", "PSICILPOLICE"},
            {"PSUBE", "PSUBE"},
            {"PYER", "PYER"},
            {"PZISLEM", "PZISLEM"},
            {"PZSTOK", "PZSTOK"},
            {"PZSTOKGRUP", "PZSTOKGRUP"},
        };
        for (const auto& [word, table] : tableSteps)
            s.append({Proc::Upgrade1,
                      F{QStringLiteral("Genel"),
                        QString::fromUtf8(word) + QStringLiteral(" Tablosunu Olustur"), true},
                      {QString::fromUtf8(table)},
                      {}});
        s.append({Proc::Upgrade1, todo("Genel", "IZINMESAI Tablosunu Olustur"), {"PIZINMESAI"}, {}});
        s.append({Proc::Upgrade1, todo("Genel", "IHTARNAME Tablosunu Olustur"), {"PIHTAR"}, {}});

        s.append(
            {Proc::Upgrade2, done("Guncelleme", "Iskur Meslek Kodlari Olusturuldu"), {"ISKURMESLEK"}, {}});
        s.append({Proc::Upgrade2, done("Guncelleme", "Kara Liste Tablosu Olusturuldu"), {"KARALISTE"}, {}});
        s.append({Proc::Upgrade2, done("Guncelleme", "Mail Tablosu Olusturuldu"), {"PMAIL"}, {}});
        s.append({Proc::Upgrade2, done("Guncelleme", "Mail Sicil Tablosu Olusturuldu"), {"PMAILSICIL"}, {}});
        s.append({Proc::Upgrade2, done("Genel", "PSICIL SUBEID Eklendi"), {}, {{"PSICIL", "SUBEID"}}});
        // PSUBE also appears among tableSteps; this second key runs RepairTable on it once more,
        // which adds columns declared since the first run.
        s.append({Proc::Upgrade2, todo("Genel", "PSUBE Tablosunu Olustur2"), {"PSUBE"}, {}});

        // PBORDROIZIN is guarded only by its CreateTableOnce flag.
        s.append({Proc::Upgrade3, {}, {"PBORDROIZIN"}, {}, true});
        s.append(
            {Proc::Upgrade3, done("Sistem", "PSICILYABANCIDIL Tablosu Eklendi"), {"PSICILYABANCIDIL"}, {}});
        s.append({Proc::Upgrade3, done("Sistem", "PASI Tablosu Eklendi"), {"PASI"}, {}});
        s.append({Proc::Upgrade3,
                  done("Sistem", "USER Tablosuna SHIFTUSER Eklendi"),
                  {},
                  {{"USER", "SHIFTUSER"}}});
        // With `once` set the table has its own flag, but FillCalendar runs on every
        // UpgradeSchema3 call; it returns early while the calendar already holds enough past days.
        s.append({Proc::Upgrade3, done("Sistem", "TAKVIM Tablosu Eklendi1"), {"TAKVIM"}, {}, true, true});
        // SGKMESLEK and the three columns each get their own flag, so one failure leaves the
        // others done.
        s.append({Proc::Upgrade3,
                  {},
                  {"SGKMESLEK"},
                  {{"PDEPARTMAN", "FIRMAID"}, {"PSICIL", "KKTCESCALISIYOR"}, {"PSICIL", "SGKMESLEK"}},
                  true});
        s.append(
            {Proc::Upgrade3, {}, {}, {{"PEKLER", "KIDEMEYILINAORANLI"}, {"PEKLER", "GECERLIAYLAR"}}, true});
        // Minimum-wage exemptions and the Treasury incentive points of the current law.
        s.append({Proc::Upgrade3,
                  {},
                  {},
                  {{"PPARAMETRE", "AUISTISNA"},
                   {"PPARAMETRE", "HAZINEINDPUAN"},
                   {"PBORDRO", "AUKUMMATRAH"},
                   {"PBORDRO", "AUGVISTISNA"},
                   {"PBORDRO", "AUDVISTISNA"},
                   {"PBORDRO", "DVTOPLAMISTSIZ"},
                   {"PBORDRO", "HAZINEINDTUTAR"}},
                  true});
        return s;
    }();
    return list;
}

} // namespace

// Keeps a reference to the services, so they must outlive this object.
SchemaUpgrade::SchemaUpgrade(Services& services) : m_services(services) {}

// True unless the station setting is "1"; with the default "0" the program is quiet and CreateView
// sends errors to the status line.
bool SchemaUpgrade::quiet()
{
    return m_services.settings().ReadStationSetting(QStringLiteral("Database Islemleri"),
                                                    QStringLiteral("Teknik Hata Mesajlarini Uyar"),
                                                    QStringLiteral("0")) != QStringLiteral("1");
}

// Returns false only when the work failed; a step already done, or one without a flag, counts as
// success.
bool SchemaUpgrade::runStep(const Flag& flag, const std::function<void()>& work)
{
    SettingsStore& st = m_services.settings();
    if (!flag.section.isEmpty() &&
        st.ReadSetting(flag.section, flag.key, flag.todoValue()) != flag.todoValue())
        return true;
    Database& db = m_services.db();
    try {
        // A throw from work leaves this block before commit; a failed commit is turned into an
        // AppError so both cases take the same path.
        Transaction t(db);
        work();
        if (!t.commit())
            throw AppError(db.lastErrorText());
    } catch (const AppError& e) {
        // Not marked done: the step is tried again at the next start.
        m_services.ReportError(e.message());
        return false;
    }
    // The done value is written only after the commit succeeded.
    if (!flag.section.isEmpty())
        st.WriteSetting(flag.section, flag.key, flag.doneValue());
    return true;
}

// The flag key has the same form as ViewDef::flagKey (name, version, " Olusturuldu" in section
// Guncelleme), so a view is made once per version string.
bool SchemaUpgrade::CreateView(const QString& version, const QString& name, const QString& select,
                               bool dropFirst, bool reportErrors)
{
    const Flag flag{QStringLiteral("Guncelleme"), name + u' ' + version + QStringLiteral(" Olusturuldu"),
                    false};
    SettingsStore& st = m_services.settings();
    if (st.ReadSetting(flag.section, flag.key, flag.todoValue()) != flag.todoValue())
        return true;
    Database& db = m_services.db();
    const Dialect& d = db.dialect();
    // The name goes through the same user-SQL translation as the select.
    const QString viewName = d.translateUserSql(name.trimmed());
    QString error;
    {
        Transaction t(db);
        QSqlQuery q = db.newQuery();
        // The result of the drop is not checked, so a view that does not exist yet does not stop
        // the creation.
        if (dropFirst)
            db.exec(q, QStringLiteral("DROP VIEW IF EXISTS ") + viewName);
        // SQLite accepts a view over missing tables; reading it once shows whether it works.
        if (!db.exec(q, QStringLiteral("CREATE VIEW ") + viewName + QStringLiteral(" AS\r\n") +
                            d.translateUserSql(select)) ||
            !db.exec(q, QStringLiteral("SELECT * FROM ") + viewName + QStringLiteral(" WHERE 1 = 0")))
            error = Database::errorText(q.lastError());
        else if (!t.commit())
            error = db.lastErrorText();
    }
    // The flag stays unwritten, so the view is tried again at the next start; reportErrors forces
    // a full error report even when quiet.
    if (!error.isEmpty()) {
        if (reportErrors || !quiet())
            m_services.ReportError(error);
        else
            m_services.ShowStatus(error);
        return false;
    }
    st.WriteSetting(flag.section, flag.key, flag.doneValue());
    return true;
}

// RepairTable creates the table when it is missing; when it exists it adds missing columns, all
// under a flag in section "Guncelleme YeniTablolar".
bool SchemaUpgrade::CreateTableOnce(const QString& table)
{
    const Flag flag{QStringLiteral("Guncelleme YeniTablolar"), createTableFlagKey(table), false};
    return runStep(flag, [&] { RepairTable(table); });
}

// A column that already exists ends the work normally, so the flag is still written as done.
bool SchemaUpgrade::AddColumnOnce(const QString& table, const QString& column)
{
    const Flag flag{QStringLiteral("Guncelleme YeniAlanlar"), addColumnFlagKey(table, column), false};
    return runStep(flag, [&] {
        Database& db = m_services.db();
        if (!tableExists(db, table))
            RepairTable(table);
        if (columnExists(db, table, column))
            return;
        const TableDef* t = SchemaCatalogue::instance().table(table);
        const ColumnDef* c = t ? t->column(column) : nullptr;
        if (!c)
            throw AppError(QStringLiteral("Alan tanımı yok: %1.%2").arg(table, column));
        QSqlQuery q = db.newQuery();
        // The table name is taken from the catalogue definition, not from the argument's spelling.
        if (!db.exec(q, QStringLiteral("ALTER TABLE %1 ADD %2")
                            .arg(db.dialect().name(t->name), SchemaCatalogue::columnSql(*c, db.dialect()))))
            throw AppError(Database::errorText(q.lastError()));
    });
}

bool SchemaUpgrade::CreateIndexOnce(const QString& table, const QString& index, const QStringList& replaces)
{
    const Flag flag{QStringLiteral("Guncelleme YeniIndeksler"), createIndexFlagKey(table, index), false};
    return runStep(flag, [&] {
        Database& db = m_services.db();
        const Dialect& d = db.dialect();
        const TableDef* t = SchemaCatalogue::instance().table(table);
        const IndexDef* def = nullptr;
        if (t)
            for (const IndexDef& i : t->indexes)
                if (i.name == index)
                    def = &i;
        if (!def)
            throw AppError(QStringLiteral("İndeks tanımı yok: %1.%2").arg(table, index));
        // The table is created or completed first so the index columns exist.
        if (!tableExists(db, table))
            RepairTable(table);
        auto run = [&](const QString& sql) {
            QSqlQuery q = db.newQuery();
            if (!db.exec(q, sql))
                throw AppError(Database::errorText(q.lastError()) + u' ' + sql);
            return q;
        };
        if (def->unique) {
            QStringList cols;
            for (const QString& c : def->columns)
                cols << d.name(c);
            // The key that identifies rows in the message: the first primary-key column, or the
            // first column when the key is an identity.
            const QString key = t->primaryKey.isEmpty() ? t->columns.first().name : t->primaryKey.first();
            QStringList conditions;
            for (const QString& c : cols)
                conditions << c + QStringLiteral(" = ?");
            // For columns A and B this reads "SELECT A,B FROM T WHERE A IS NOT NULL AND B IS NOT
            // NULL GROUP BY A,B HAVING COUNT(*) > 1 ORDER BY A,B"; rows with a NULL in any index
            // column are left out.
            QSqlQuery groups = run(
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 GROUP BY %1 HAVING COUNT(*) > 1 "
                               "ORDER BY %1")
                    .arg(cols.join(u','), d.name(table),
                         cols.join(QStringLiteral(" IS NOT NULL AND ")) + QStringLiteral(" IS NOT NULL")));
            QList<QVariantList> found;
            while (groups.next()) {
                QVariantList values;
                for (int i = 0; i < cols.size(); ++i)
                    values << groups.value(i);
                found << values;
            }
            if (!found.isEmpty()) {
                QStringList lines;
                for (const QVariantList& values : found) {
                    QStringList parts;
                    for (int i = 0; i < cols.size(); ++i)
                        parts << def->columns[i] + u'=' + values[i].toString();
                    // Binds the group's values to "A = ? AND B = ?" to list the keys of its rows;
                    // if this query fails the group is still reported, only without keys.
                    QSqlQuery keys = db.newQuery();
                    QStringList ids;
                    if (db.exec(
                            keys,
                            QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1")
                                .arg(d.name(key), d.name(table), conditions.join(QStringLiteral(" AND "))),
                            values))
                        while (keys.next())
                            ids << keys.value(0).toString();
                    // A line reads e.g. "A=5 B=7 (ID 10, 11)", using the catalogue spelling of the
                    // column names.
                    lines << parts.join(u' ') + QStringLiteral(" (") + key + u' ' +
                                 ids.join(QStringLiteral(", ")) + u')';
                }
                throw AppError(
                    QStringLiteral("%1 tablosunda aynı %2 değerleriyle birden çok kayıt var; %3 "
                                   "indeksi oluşturulamadı. Fazla kayıtları silip programı yeniden "
                                   "başlatınız:\n")
                        .arg(table, def->columns.join(QStringLiteral(", ")), index) +
                    lines.join(u'\n'));
            }
        }
        // The new index is created before the replaced ones are dropped, and a failure here keeps
        // the old indexes.
        run(SchemaCatalogue::indexSql(*t, *def, d));
        for (const QString& old : replaces)
            run(QStringLiteral("DROP INDEX IF EXISTS ") + old);
    });
}

// Returns the names of the columns it added; empty when it created the table or does not know it.
// Throws AppError on any failed statement, so a caller inside runStep does not commit.
QStringList SchemaUpgrade::RepairTable(const QString& table)
{
    Database& db = m_services.db();
    const Dialect& d = db.dialect();
    const TableDef* def = SchemaCatalogue::instance().table(table);
    QStringList added;
    auto run = [&](const QString& sql) {
        QSqlQuery q = db.newQuery();
        if (!db.exec(q, sql))
            throw AppError(Database::errorText(q.lastError()) + u' ' + sql);
    };
    if (!tableExists(db, table)) {
        if (def) {
            // A known table is created whole, with its indexes and foreign keys.
            ensureTables(db, {def->name});
            return {};
        }
        // A table the program does not know: a key column by the house rule.
        run(QStringLiteral("CREATE TABLE %1 (%2 INTEGER NOT NULL PRIMARY KEY)")
                .arg(d.name(table), d.name(table + QStringLiteral("ID"))));
        return {};
    }
    if (!def)
        return {};
    QSet<QString> have;
    // Catalogue names are compared in ASCII upper case against the names listColumns reports.
    for (const ColumnInfo& c : listColumns(db, table))
        have.insert(c.name);
    for (const ColumnDef& c : def->columns) {
        if (have.contains(asciiUpper(c.name)))
            continue;
        run(QStringLiteral("ALTER TABLE %1 ADD %2").arg(d.name(def->name), SchemaCatalogue::columnSql(c, d)));
        added << c.name;
    }
    // Views reading the table, directly or through other views, get flag "0"; EnsureViews treats
    // anything but "1" as pending and makes them again.
    if (!added.isEmpty()) {
        const SchemaCatalogue& cat = SchemaCatalogue::instance();
        for (const QString& v : cat.viewsReading(def->name))
            m_services.settings().WriteSetting(QStringLiteral("Guncelleme"), cat.view(v)->flagKey(),
                                               QStringLiteral("0"));
    }
    return added;
}

// Keeps TAKVIM a run of consecutive dates. Errors only reach the status line and no flag is kept,
// so it is tried at every call.
void SchemaUpgrade::FillCalendar()
{
    Services& s = m_services;
    Database& db = s.db();
    const QDate today = s.clock().today();
    try {
        Transaction t(db);
        auto run = [&](const QString& sql, const QVariantList& values = {}) {
            QSqlQuery q = db.newQuery();
            if (!db.exec(q, sql, values))
                throw AppError(Database::errorText(q.lastError()));
            return q;
        };
        QSqlQuery q = run(QStringLiteral("SELECT COUNT(*) FROM TAKVIM WHERE TARIH <= ?"), {today});
        // At least 1000 dates up to today: the table is left as it is.
        if (q.next() && q.value(0).toInt() >= 1000)
            return;
        run(QStringLiteral("DELETE FROM TAKVIM"));
        // Ten dates, today-1699 to today-1690.
        for (int i = 1; i <= 10; ++i)
            run(QStringLiteral("INSERT INTO TAKVIM (TARIH) VALUES (?)"), {today.addDays(-1700 + i)});
        // Ten doublings of the run of consecutive days instead of ten thousand inserts.
        for (int round = 0; round < 10; ++round) {
            // Each round copies every row shifted by the current row count n, so the run stays
            // consecutive: 10, 20, 40 and after ten rounds 10240 days, from today-1699 to
            // today+8540.
            QSqlQuery c = run(QStringLiteral("SELECT COUNT(*) FROM TAKVIM"));
            const int n = c.next() ? c.value(0).toInt() : 0;
            run(QStringLiteral("INSERT INTO TAKVIM (TARIH) SELECT %1 FROM TAKVIM")
                    .arg(db.dialect().addDays(QStringLiteral("TARIH"), QString::number(n))));
        }
        if (!t.commit())
            throw AppError(db.lastErrorText());
    } catch (const AppError& e) {
        s.ShowStatus(e.message());
    }
}

// Access rows run directly through runStep; their column pairs only repair the whole table.
void SchemaUpgrade::EnsureAccessTable()
{
    for (const StepDef& st : steps())
        if (st.proc == Proc::Access)
            runStep(st.flag, [&] {
                for (const QString& t : st.tables)
                    RepairTable(t);
                for (const auto& [t, c] : st.columns)
                    RepairTable(t);
            });
}

namespace {
// Runs the rows of one Proc in list order; `step` is the runner of the rows without `once`, and
// every caller passes runStep.
void runProc(SchemaUpgrade& up, Proc proc,
             const std::function<bool(const SchemaUpgrade::Flag&, const std::function<void()>&)>& step)
{
    for (const StepDef& st : steps()) {
        if (st.proc != proc)
            continue;
        // The row's own flag is not used here.
        if (st.once) {
            for (const QString& t : st.tables)
                up.CreateTableOnce(t);
            for (const auto& [t, c] : st.columns)
                up.AddColumnOnce(t, c);
            if (st.calendar)
                up.FillCalendar();
            continue;
        }
        // All tables of the row are repaired in one transaction under the row's flag.
        step(st.flag, [&] {
            for (const QString& t : st.tables)
                up.RepairTable(t);
            for (const auto& [t, c] : st.columns)
                up.RepairTable(t);
            if (st.calendar)
                up.FillCalendar();
        });
    }
}
} // namespace

void SchemaUpgrade::EnsureFormDesignTables()
{
    runProc(*this, Proc::FormDesign,
            [&](const Flag& f, const std::function<void()>& w) { return runStep(f, w); });
}

void SchemaUpgrade::UpgradeSchema1()
{
    runProc(*this, Proc::Upgrade1,
            [&](const Flag& f, const std::function<void()>& w) { return runStep(f, w); });
    // Every table compared with the catalogue once per catalogue version.
    runStep({QStringLiteral("Guncelleme"), CatalogueCheckKey, false}, [&] {
        for (const TableDef& t : SchemaCatalogue::instance().tables())
            RepairTable(t.name);
    });
}

void SchemaUpgrade::UpgradeSchema2()
{
    runProc(*this, Proc::Upgrade2,
            [&](const Flag& f, const std::function<void()>& w) { return runStep(f, w); });
}

namespace {
// An index created through CreateIndexOnce; `replaces` are the names dropped once it exists.
struct IndexStep
{
    const char* table;
    const char* index;
    QStringList replaces;
};
const QList<IndexStep>& indexSteps()
{
    static const QList<IndexStep> list = {
        // Two month runs at once must not give an employee two payrolls of one month.
        {"PBORDRO", "UX_PBORDRO_SICILDONEM", {QStringLiteral("IX_PBORDRO_SICIL")}},
    };
    return list;
}
} // namespace

// Indexes come after the table steps so their tables and columns exist; an index is tried only
// when the catalogue declares its table.
void SchemaUpgrade::UpgradeSchema3()
{
    runProc(*this, Proc::Upgrade3,
            [&](const Flag& f, const std::function<void()>& w) { return runStep(f, w); });
    for (const IndexStep& i : indexSteps())
        if (SchemaCatalogue::instance().table(QString::fromLatin1(i.table)))
            CreateIndexOnce(QString::fromLatin1(i.table), QString::fromLatin1(i.index), i.replaces);
}

// Repairs USER, then sets each of the module columns the catalogue declares to 1 where it is NULL;
// a column not declared is skipped.
void SchemaUpgrade::UpgradeUserTable()
{
    runStep({QStringLiteral("Guncelleme"), QStringLiteral("User Tablosu 4Guncellendi"), false}, [&] {
        RepairTable(QStringLiteral("USER"));
        Database& db = m_services.db();
        const TableDef* user = SchemaCatalogue::instance().table(QStringLiteral("USER"));
        for (const char* module : {"ETS", "PERSONEL", "MUHASEBE"}) {
            const QString col = QString::fromUtf8(module);
            if (!user || !user->column(col))
                continue;
            QSqlQuery q = db.newQuery();
            if (!db.exec(q, QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %2 IS NULL")
                                .arg(db.dialect().name(QStringLiteral("USER")), col)))
                throw AppError(Database::errorText(q.lastError()));
        }
    });
}

void SchemaUpgrade::EnsureReadOnlyRole()
{
    Database& db = m_services.db();
    // Other databases have no such role.
    if (db.kind() != DbKind::Postgres)
        return;
    const Flag flag{QStringLiteral("Guncelleme"), QStringLiteral("Salt Okunur Rol 1 Olusturuldu"), false};
    SettingsStore& st = m_services.settings();
    if (st.ReadSetting(flag.section, flag.key, flag.todoValue()) != flag.todoValue())
        return;
    QString error;
    if (!db.ensureReadOnlyRole(&error)) {
        m_services.ShowStatus(QString::fromUtf8("Salt okunur rol oluşturulamadı: ") + error);
        return;
    }
    st.WriteSetting(flag.section, flag.key, flag.doneValue());
}

// For every catalogue column marked secret in an existing table: widens a narrower PostgreSQL text
// column, hashes login passwords or encrypts sent-on ones still in clear text, and strips them
// from the audit trail. The work runs under one flag in one transaction.
void SchemaUpgrade::ProtectSecretColumns()
{
    runStep({QStringLiteral("Guncelleme"), SecretColumnsKey, false}, [&] {
        Database& db = m_services.db();
        const Dialect& d = db.dialect();
        auto run = [&](QSqlQuery& q, const QString& sql, const QVariantList& values) {
            if (!db.exec(q, sql, values))
                throw AppError(Database::errorText(q.lastError()) + u' ' + sql);
        };
        for (const TableDef& t : SchemaCatalogue::instance().tables()) {
            for (const ColumnDef& c : t.columns) {
                if (c.secret == ColumnDef::Secret::None || !tableExists(db, t.name))
                    continue;
                // Matched case-insensitively; a column the table does not have yet gives an empty
                // type and is skipped.
                QString type;
                for (const ColumnInfo& info : listColumns(db, t.name))
                    if (asciiEqualsNoCase(info.name, c.name))
                        type = info.type;
                if (type.isEmpty())
                    continue;
                // SQLite does not hold text to its declared width.
                static const QRegularExpression width(QStringLiteral("^text\\((\\d+)\\)$"));
                // Only a type written exactly as "text(n)" can match; text(40) under the
                // catalogue's 255 is widened, other forms are left alone.
                const auto m = width.match(type);
                if (db.kind() == DbKind::Postgres && m.hasMatch() && m.captured(1).toInt() < c.length) {
                    // PostgreSQL keeps the type of a column a view reads: the views go and
                    // EnsureViews makes them again.
                    const SchemaCatalogue& cat = SchemaCatalogue::instance();
                    // The dropped views get flag "0"; EnsureViews, which runStartupSteps calls
                    // after this, makes them again.
                    for (const QString& v : cat.viewsReading(t.name)) {
                        QSqlQuery drop = db.newQuery();
                        run(drop, d.dropView(v), {});
                        m_services.settings().WriteSetting(QStringLiteral("Guncelleme"),
                                                           cat.view(v)->flagKey(), QStringLiteral("0"));
                    }
                    QSqlQuery q = db.newQuery();
                    run(q,
                        QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3")
                            .arg(d.name(t.name), d.name(c.name), d.textType(c.length)),
                        {});
                }
                // One primary-key column is the row key; otherwise the first column, the identity
                // of tables without a declared key.
                const QString key = t.primaryKey.size() == 1 ? t.primaryKey.first() : t.columns.first().name;
                // Rows are collected first and updated after the select has been read completely.
                QList<QPair<QVariant, QString>> clear;
                {
                    QSqlQuery q = db.newQuery();
                    run(q,
                        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL AND %2 <> ''")
                            .arg(d.name(key), d.name(c.name), d.name(t.name)),
                        {});
                    while (q.next()) {
                        const QString stored = q.value(1).toString();
                        const bool login = c.secret == ColumnDef::Secret::Login;
                        // Values already hashed or protected are skipped, so a second run does not
                        // hash a hash or encrypt twice.
                        if (!(login ? Users::isHash(stored) : SecretBox::isProtected(stored)))
                            clear.append({q.value(0), stored});
                    }
                }
                for (const auto& [rowKey, stored] : clear) {
                    const QString kept = c.secret == ColumnDef::Secret::Login
                                             ? Users::hashPassword(stored)
                                             : m_services.secrets().protect(stored);
                    QSqlQuery q = db.newQuery();
                    run(q,
                        QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                            .arg(d.name(t.name), d.name(c.name), d.name(key)),
                        {kept, rowKey});
                }
                // Runs for each secret column inside the same transaction.
                scrubAuditRows(t.name, c.name);
            }
        }
    });
}

// Audit rows written before passwords were left out: the password lines of the record picture go,
// a change of the password is kept only as the fact that it changed.
void SchemaUpgrade::scrubAuditRows(const QString& table, const QString& column)
{
    Database& db = m_services.db();
    // Databases without the audit table have nothing to scrub.
    if (!tableExists(db, QStringLiteral("LOG")))
        return;
    const Dialect& d = db.dialect();
    auto run = [&](QSqlQuery& q, const QString& sql, const QVariantList& values) {
        if (!db.exec(q, sql, values))
            throw AppError(Database::errorText(q.lastError()) + u' ' + sql);
    };
    // A picture line starts with the column name padded to 12 characters and a colon: SIFRE gives
    // "SIFRE" plus seven spaces and ':'; a longer name is not padded.
    const QString line = column.leftJustified(12, u' ') + u':';
    const QString change = column + u':';
    struct Row
    {
        QVariant id;
        QString change, picture;
    };
    QList<Row> rows;
    {
        QSqlQuery q = db.newQuery();
        // The LIKE patterns only narrow the candidate rows; the exact changes are made below.
        run(q,
            QStringLiteral("SELECT LOGID, DEGISIKLIK, ICERIK1 FROM LOG WHERE UPPER(%1) = ? AND "
                           "(DEGISIKLIK LIKE ? OR ICERIK1 LIKE ?)")
                .arg(d.name(QStringLiteral("TABLE"))),
            {asciiUpper(table), u'%' + change + u'%', u'%' + line + u'%'});
        while (q.next())
            rows.append({q.value(0), q.value(1).toString(), q.value(2).toString()});
    }
    // "COLUMN:old->new / " up to the next separator or the cut end of the summary.
    const QRegularExpression changed(QStringLiteral("(^|[ :])") + QRegularExpression::escape(change) +
                                     QStringLiteral(".*?( / |$)"));
    for (Row& r : rows) {
        // The record picture holds one line per column, separated by '\r'.
        QStringList lines = r.picture.split(u'\r');
        lines.removeIf([&](const QString& l) { return l.startsWith(line); });
        const QString picture = lines.join(u'\r');
        // "AD:Ali->Veli / SIFRE:a->b / TEL:1->2" becomes "AD:Ali->Veli / SIFRE değiştirildi /
        // TEL:1->2"; the lazy match stops at the first separator or at the end of a cut summary.
        const QString summary = QString(r.change).replace(changed, QStringLiteral("\\1") + column +
                                                                       QString::fromUtf8(" değiştirildi / "));
        // Rows the patterns matched by chance are not rewritten.
        if (picture == r.picture && summary == r.change)
            continue;
        QSqlQuery q = db.newQuery();
        // The summary is cut to 100 characters again, since the replacement text can make it
        // longer.
        run(q, QStringLiteral("UPDATE LOG SET DEGISIKLIK = ?, ICERIK1 = ? WHERE LOGID = ?"),
            {summary.left(100), picture, r.id});
    }
}

// Drops, creates and probes a catalogue view in one transaction; the first failing statement stops
// the rest. Only a success writes the view's flag as "1".
bool SchemaUpgrade::createView(const ViewDef& view)
{
    Database& db = m_services.db();
    const Dialect& d = db.dialect();
    QString error;
    {
        Transaction t(db);
        QSqlQuery q = db.newQuery();
        QStringList statements{d.dropView(view.name),
                               QStringLiteral("CREATE VIEW %1 AS\n%2").arg(view.name, view.select(d))};
        // Statements such as triggers run after the view exists and before the probe.
        if (view.after)
            statements << view.after(d);
        // SQLite accepts a view over missing tables; reading it once shows whether it works.
        statements << QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(view.name);
        for (const QString& sql : statements)
            if (!db.exec(q, sql)) {
                error = Database::errorText(q.lastError());
                break;
            }
        if (error.isEmpty() && !t.commit())
            error = db.lastErrorText();
    }
    if (!error.isEmpty()) {
        m_services.ReportError(QString::fromUtf8("%1 görünümü oluşturulamadı: %2").arg(view.name, error));
        return false;
    }
    m_services.settings().WriteSetting(QStringLiteral("Guncelleme"), view.flagKey(), QStringLiteral("1"));
    return true;
}

// Pending views are those whose flag is not "1" plus every view reading them; each is made after
// the views it reads, following viewsInOrder.
void SchemaUpgrade::EnsureViews()
{
    const SchemaCatalogue& cat = SchemaCatalogue::instance();
    SettingsStore& st = m_services.settings();
    QStringList pending;
    for (const ViewDef& v : cat.viewsInOrder())
        if (st.ReadSetting(QStringLiteral("Guncelleme"), v.flagKey(), QStringLiteral("0")) !=
            QStringLiteral("1"))
            pending << v.name << cat.viewsReading(v.name);
    // Dropping a view on PostgreSQL takes the views built on it along; they are made again after it.
    for (const ViewDef& v : cat.viewsInOrder())
        if (pending.contains(v.name))
            createView(v);
}

// Tables and columns come before indexes and views, and ProtectSecretColumns comes before
// EnsureViews because it can drop views.
void SchemaUpgrade::runStartupSteps()
{
    EnsureAccessTable();
    EnsureFormDesignTables();
    UpgradeSchema1();
    UpgradeSchema2();
    UpgradeSchema3();
    EnsureReadOnlyRole();
    ProtectSecretColumns();
    EnsureViews();
}

// Every flag the startup steps write, except the view flags: the rows' own flags, the per-table
// and per-column flags of `once` rows, the index flags and the fixed keys.
QList<SchemaUpgrade::Flag> SchemaUpgrade::allFlags()
{
    QList<Flag> out;
    for (const StepDef& st : steps()) {
        if (!st.flag.section.isEmpty())
            out.append(st.flag);
        if (st.once) {
            for (const QString& t : st.tables)
                out.append({QStringLiteral("Guncelleme YeniTablolar"), createTableFlagKey(t), false});
            for (const auto& [t, c] : st.columns)
                out.append({QStringLiteral("Guncelleme YeniAlanlar"), addColumnFlagKey(t, c), false});
        }
    }
    for (const IndexStep& i : indexSteps())
        out.append({QStringLiteral("Guncelleme YeniIndeksler"),
                    createIndexFlagKey(QString::fromLatin1(i.table), QString::fromLatin1(i.index)), false});
    out.append({QStringLiteral("Guncelleme"), CatalogueCheckKey, false});
    out.append({QStringLiteral("Guncelleme"), QStringLiteral("Salt Okunur Rol 1 Olusturuldu"), false});
    out.append({QStringLiteral("Guncelleme"), SecretColumnsKey, false});
    out.append({QStringLiteral("Guncelleme"), QStringLiteral("User Tablosu 4Guncellendi"), false});
    return out;
}

// Marks every step done so a freshly built database does not run the upgrades.
void SchemaUpgrade::markAllDone()
{
    for (const Flag& f : allFlags())
        m_services.settings().WriteSetting(f.section, f.key, f.doneValue());
}

// Builds a new database: every catalogue table in one transaction, then the calendar, the flags,
// the views and the read-only role. Throws AppError when the tables cannot be committed.
void SchemaUpgrade::createAll()
{
    Database& db = m_services.db();
    {
        Transaction t(db);
        QStringList names;
        for (const TableDef& def : SchemaCatalogue::instance().tables())
            names << def.name;
        ensureTables(db, names);
        if (!t.commit())
            throw AppError(db.lastErrorText());
    }
    FillCalendar();
    markAllDone();
    // Made again also when the flags say they exist: init --force refreshes a database.
    for (const ViewDef& v : SchemaCatalogue::instance().viewsInOrder())
        createView(v);
    QString error;
    // Made here without a flag: a new database has its tables now, and init --force refreshes it.
    if (!db.ensureReadOnlyRole(&error))
        m_services.ShowStatus(QString::fromUtf8("Salt okunur rol oluşturulamadı: ") + error);
}

} // namespace personel
