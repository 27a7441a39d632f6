#include "DDSet.h"
#include "Database.h"
#include "DeleteGuards.h"
#include "SchemaCatalogue.h"
#include "SchemaUpgrade.h"
#include "SecretBox.h"
#include "Services.h"
#include "Users.h"
#include "core/Errors.h"
#include "core/Money.h"
#include "core/TurkishText.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <limits>

namespace personel {

namespace {

using FieldType = TDDSet::FieldType;

const QString KeyFailure =
    QString::fromUtf8("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(");
const QString LogFailure = QStringLiteral("Log Kaydedilemedi; ");
constexpr int PictureLineLimit = 1000;
constexpr int ChangeLimit = 100;
constexpr int LogTableWidth = 60;

bool isPlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

FieldType fromCatalogue(const ColumnDef& c)
{
    using T = ColumnDef::Type;
    switch (c.type) {
    case T::Identity:
        return FieldType::Identity;
    case T::Integer:
        return FieldType::Integer;
    case T::SmallInt:
        return FieldType::SmallInt;
    case T::Flag:
        return FieldType::Flag;
    case T::Float:
        return FieldType::Float;
    case T::Text:
        return FieldType::Text;
    case T::FixedText:
        return FieldType::FixedText;
    case T::Memo:
        return FieldType::Memo;
    case T::DateTime:
        return FieldType::DateTime;
    case T::Blob:
        return FieldType::Blob;
    }
    return FieldType::Other;
}

// A declared column type as either database writes it.
TDDSet::Field fromDeclared(const QString& name, const QString& raw, int sizeHint)
{
    const QString t = asciiLower(raw.trimmed());
    TDDSet::Field f{name, FieldType::Other, 0};
    static const QRegularExpression size(QStringLiteral("\\((\\d+)"));
    if (t == QStringLiteral("integer") || t == QStringLiteral("int") || t == QStringLiteral("int4") ||
        t == QStringLiteral("mediumint")) {
        f.type = FieldType::Integer;
    } else if (t == QStringLiteral("smallint") || t == QStringLiteral("int2") ||
               t == QStringLiteral("tinyint")) {
        f.type = FieldType::SmallInt;
    } else if (t == QStringLiteral("bigint") || t == QStringLiteral("int8")) {
        f.type = FieldType::LargeInt;
    } else if (t == QStringLiteral("boolean") || t == QStringLiteral("bool") || t == QStringLiteral("bit")) {
        f.type = FieldType::Flag;
    } else if (t == QStringLiteral("real") || t.startsWith(QStringLiteral("double")) ||
               t.startsWith(QStringLiteral("float")) || t.startsWith(QStringLiteral("numeric")) ||
               t.startsWith(QStringLiteral("decimal")) || t == QStringLiteral("money")) {
        f.type = FieldType::Float;
    } else if (t.startsWith(QStringLiteral("timestamp")) || t.startsWith(QStringLiteral("datetime")) ||
               t == QStringLiteral("date") || t.startsWith(QStringLiteral("time"))) {
        f.type = FieldType::DateTime;
    } else if (t == QStringLiteral("blob") || t == QStringLiteral("bytea")) {
        f.type = FieldType::Blob;
    } else if (t == QStringLiteral("text") || t == QStringLiteral("clob") || t == QStringLiteral("ntext")) {
        f.type = FieldType::Memo;
    } else if (t.contains(QStringLiteral("char"))) {
        const auto m = size.match(t);
        f.length = m.hasMatch() ? m.captured(1).toInt() : sizeHint;
        const bool varying = t.contains(QStringLiteral("var"));
        f.type = f.length <= 0 ? FieldType::Memo : varying ? FieldType::Text : FieldType::FixedText;
    }
    return f;
}

TDDSet::Field fromRecord(const QString& name, const QSqlField& field)
{
    TDDSet::Field f{name, FieldType::Other, 0};
    switch (field.metaType().id()) {
    case QMetaType::Int:
        f.type = FieldType::Integer;
        break;
    case QMetaType::Short:
    case QMetaType::UShort:
        f.type = FieldType::SmallInt;
        break;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        f.type = FieldType::LargeInt;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        f.type = FieldType::Float;
        break;
    case QMetaType::Bool:
        f.type = FieldType::Flag;
        break;
    case QMetaType::QString:
        f.length = qMax(0, field.length());
        f.type = f.length > 0 ? FieldType::Text : FieldType::Memo;
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        f.type = FieldType::DateTime;
        break;
    case QMetaType::QByteArray:
        f.type = FieldType::Blob;
        break;
    default:
        break;
    }
    return f;
}

// What the database itself says about a table that the catalogue does not know. The result's own
// field types cannot tell an identity from an integer, nor (on SQLite) a small integer from text.
QHash<QString, TDDSet::Field> databaseColumns(Database& db, const QString& table)
{
    QHash<QString, TDDSet::Field> out;
    if (!isPlainName(table))
        return out;
    QSqlQuery q = db.newQuery();
    if (db.kind() == DbKind::Sqlite) {
        if (!db.exec(q,
                     QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type IN ('table','view') "
                                    "AND UPPER(name) = ?"),
                     {asciiUpper(table)}) ||
            !q.next())
            return out;
        const QString stored = q.value(0).toString();
        const bool autoIncrement =
            q.value(1).toString().contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive);
        QSqlQuery c = db.newQuery();
        if (!db.exec(c, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {stored}))
            return out;
        while (c.next()) {
            const QString name = asciiUpper(c.value(0).toString());
            TDDSet::Field f = fromDeclared(name, c.value(1).toString(), 0);
            if (autoIncrement && c.value(2).toInt() == 1 && f.type == FieldType::Integer)
                f.type = FieldType::Identity;
            out.insert(name, f);
        }
    } else {
        if (!db.exec(
                q,
                QStringLiteral("SELECT column_name, data_type, COALESCE(character_maximum_length, 0), "
                               "is_identity, COALESCE(column_default, '') FROM information_schema.columns "
                               "WHERE table_schema = current_schema() AND table_name = ?"),
                {asciiLower(table)}))
            return out;
        while (q.next()) {
            const QString name = asciiUpper(q.value(0).toString());
            TDDSet::Field f = fromDeclared(name, q.value(1).toString(), q.value(2).toInt());
            if (f.type == FieldType::Integer &&
                (q.value(3).toString() == QStringLiteral("YES") ||
                 q.value(4).toString().startsWith(QStringLiteral("nextval("))))
                f.type = FieldType::Identity;
            out.insert(name, f);
        }
    }
    return out;
}

// Date columns hold a QDate when the time is midnight, else a QDateTime, on both databases.
QVariant dateValue(const QVariant& v)
{
    return Dialect::momentFromValue(v);
}

bool integral(const QVariant& v, qint64* out)
{
    bool ok = false;
    switch (v.typeId()) {
    case QMetaType::QString:
        *out = v.toString().trimmed().toLongLong(&ok);
        return ok;
    case QMetaType::Bool:
        *out = v.toBool() ? 1 : 0;
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e18)
            return false;
        *out = qint64(d);
        return true;
    }
    default:
        *out = v.toLongLong(&ok);
        return ok;
    }
}

// The value in the form the column holds; false when it does not fit.
bool coerce(const TDDSet::Field& f, const QVariant& in, QVariant* out)
{
    if (!in.isValid() || in.isNull()) {
        *out = QVariant();
        return true;
    }
    qint64 n = 0;
    bool ok = false;
    switch (f.type) {
    case FieldType::Identity:
    case FieldType::Integer:
    case FieldType::Flag:
        if (!integral(in, &n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return false;
        *out = int(n);
        return true;
    case FieldType::SmallInt:
        if (!integral(in, &n) || n < -32768 || n > 32767)
            return false;
        *out = int(n);
        return true;
    case FieldType::LargeInt:
        if (!integral(in, &n))
            return false;
        *out = qlonglong(n);
        return true;
    case FieldType::Float: {
        const double d = in.typeId() == QMetaType::QString ? in.toString().trimmed().toDouble(&ok)
                         : in.typeId() == QMetaType::Bool  ? (ok = true, in.toBool() ? 1.0 : 0.0)
                                                           : in.toDouble(&ok);
        // Infinity, NaN or an amount past any sane bound would reach payrolls as infinite sums.
        if (!ok || !saneAmount(d))
            return false;
        *out = d;
        return true;
    }
    case FieldType::Text:
    case FieldType::FixedText:
    case FieldType::Memo:
        if (in.typeId() == QMetaType::Double) {
            *out = Dialect::numberLiteral(in.toDouble());
            return true;
        }
        if (!in.canConvert<QString>())
            return false;
        *out = in.toString();
        // Too long for its column: refused on both databases alike instead of stored whole on one
        // and failing on the other.
        if (f.type != FieldType::Memo && f.length > 0 && out->toString().size() > f.length)
            return false;
        return true;
    case FieldType::DateTime:
        *out = dateValue(in);
        return out->isValid();
    case FieldType::Blob:
        *out = in.toByteArray();
        return true;
    case FieldType::Other:
        *out = in;
        return true;
    }
    return false;
}

QVariant normalized(const TDDSet::Field& f, const QVariant& v)
{
    QVariant out;
    return coerce(f, v, &out) ? out : v;
}

bool differs(const TDDSet::Field& f, const QVariant& was, const QVariant& now)
{
    if (f.type == FieldType::Blob)
        return was.isNull() != now.isNull() || was.toByteArray() != now.toByteArray();
    return TDDSet::valueText(was) != TDDSet::valueText(now);
}

} // namespace

bool TDDSet::Field::isNumeric() const
{
    switch (type) {
    case FieldType::Identity:
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
    case FieldType::Flag:
    case FieldType::Float:
        return true;
    default:
        return false;
    }
}

const QString TDDSet::SecretMarker = QString::fromUtf8("••••••");

TDDSet::TDDSet(Services& services, QObject* parent) : QObject(parent), m_services(services) {}

TDDSet::~TDDSet() = default;

Database& TDDSet::connection() const
{
    return m_connection ? *m_connection : m_services.db();
}

// ---- statement ---------------------------------------------------------------------------------

QString TDDSet::buildStatement() const
{
    const Dialect& d = connection().dialect();
    // A longer "name" is a sub-select with an alias that a screen put there.
    const QString table = eTableName.size() <= 30 ? d.quotedName(eTableName) : d.translateUserSql(eTableName);
    QString s = eDistinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    if (!eColumns.isEmpty())
        s += d.translateUserSql(eColumns) + QStringLiteral(" FROM ") + table;
    else
        s += QStringLiteral(" * FROM ") + table;
    QStringList parts;
    const std::pair<const QString*, FilterOption> filters[] = {
        {&eFilter, foNotUseFilter}, {&eFilterUser, foNotUseUserFilter}, {&eFilterSube, foNotUseSubeFilter}};
    for (const auto& [text, option] : filters)
        if (!text->trimmed().isEmpty() && !eFilterOptions.testFlag(option))
            parts << QStringLiteral(" (") + d.translateUserSql(*text) + QStringLiteral(") ");
    const QString joined = parts.join(QStringLiteral(" AND "));
    if (!joined.trimmed().isEmpty())
        s += QStringLiteral(" WHERE (") + joined + u')';
    if (!eOrder.isEmpty())
        s += QStringLiteral(" ORDER BY ") + d.translateUserSql(eOrder) + u' ';
    if (!eTop.trimmed().isEmpty()) {
        bool ok = false;
        const int rows = eTop.trimmed().toInt(&ok);
        if (!ok || rows < 0)
            throw AppError(QStringLiteral("eTop bir satır sayısı olmalı: ") + eTop);
        s = d.limit(s, rows);
    }
    return s;
}

QString TDDSet::TableNameFind() const
{
    if (!eTableName.isEmpty())
        return eTableName;
    const qsizetype at = asciiUpper(m_sql).indexOf(QStringLiteral("FROM "));
    if (at < 0)
        return QString();
    QString name = m_sql.mid(at + 5, 1000);
    for (qsizetype i = 0; i < name.size(); ++i)
        if (name[i].isSpace()) {
            name.truncate(i);
            break;
        }
    // A statement written by hand may quote the name; the counter and the audit want the name.
    if (name.size() >= 2 &&
        ((name.front() == u'"' && name.back() == u'"') || (name.front() == u'[' && name.back() == u']')))
        name = name.mid(1, name.size() - 2);
    return name;
}

int TDDSet::NextId()
{
    auto failure = [](const QString& error) { return AppError(KeyFailure + error + u')'); };
    const QString table = TableNameFind();
    if (m_fields.isEmpty() || table.isEmpty())
        throw failure(QStringLiteral("tablo açık değil"));
    Database& d = connection();
    const Dialect& dialect = d.dialect();
    auto run = [&](QSqlQuery& q, const QString& sql, const QVariantList& values) {
        if (!d.exec(q, sql, values)) {
            // A lost connection was dropped by the connection itself.
            throw failure(Database::errorText(q.lastError()));
        }
    };
    // Never 0 and never past the column: a bad key fails the insert instead.
    auto checked = [&](qint64 key) {
        if (key < 1 || key >= std::numeric_limits<int>::max())
            throw failure(QStringLiteral("SAYACLAR %1 = %2").arg(table).arg(key));
        return int(key);
    };
    QString openError;
    if (!d.open(&openError))
        throw failure(openError);
    // One statement takes the key and advances the counter, so two workstations never share a key.
    for (int attempt = 0; attempt < 5; ++attempt) {
        {
            QSqlQuery q = d.newQuery();
            run(q,
                QStringLiteral("UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE TABLENAME = ? "
                               "AND SIRANO IS NOT NULL RETURNING SIRANO - 1"),
                {table});
            if (q.next())
                return checked(q.value(0).toLongLong());
        }
        qint64 key = 1;
        {
            QSqlQuery q = d.newQuery();
            run(q,
                QStringLiteral("SELECT MAX(%1) FROM %2")
                    .arg(dialect.name(m_fields[0].name), dialect.name(table)),
                {});
            if (q.next() && !q.value(0).isNull())
                key = q.value(0).toLongLong() + 1;
        }
        checked(key);
        QSqlQuery q = d.newQuery();
        run(q,
            QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES (?, ?) ON CONFLICT (TABLENAME) "
                           "DO UPDATE SET SIRANO = excluded.SIRANO WHERE SAYACLAR.SIRANO IS NULL "
                           "RETURNING SIRANO"),
            {table, key + 1});
        if (q.next())
            return int(key);
        // Another workstation created the counter row in between: draw from it.
    }
    throw failure(QStringLiteral("SAYACLAR ") + table);
}

// ---- open and close ----------------------------------------------------------------------------

void TDDSet::open()
{
    if (isOpen())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    if (m_sql.isEmpty()) {
        if (eTableName.isEmpty())
            m_services.ShowInfo(objectName());
        m_sql = buildStatement();
        m_sqlBuilt = true;
    }
    auto failed = [&](const QString& error) {
        // The next open builds the statement again from the properties.
        if (m_sqlBuilt) {
            m_sql.clear();
            m_sqlBuilt = false;
        }
        return AppError(error);
    };
    Database& d = connection();
    QString error;
    if (!d.open(&error))
        throw failed(error);
    QList<QVariantList> raw;
    QSqlRecord record;
    {
        QSqlQuery q = d.newQuery();
        if (!d.exec(q, m_sql)) {
            throw failed(Database::errorText(q.lastError()));
        }
        record = q.record();
        while (q.next()) {
            QVariantList values;
            values.reserve(record.count());
            for (int i = 0; i < record.count(); ++i)
                values << q.value(i);
            raw << values;
        }
    }
    const QList<Field> fields = describe(record);
    QList<Row> rows;
    rows.reserve(raw.size());
    for (const QVariantList& values : raw) {
        Row r;
        for (int i = 0; i < fields.size(); ++i)
            r.values << normalized(fields[i], values[i]);
        r.original = r.values;
        rows << r;
    }
    Q_EMIT rowsAboutToBeReset();
    m_fields = fields;
    m_rows = rows;
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    m_modified = false;
    m_state = State::Browse;
    Q_EMIT rowsReset();
    Q_EMIT stateChanged(m_state);
    Q_EMIT currentChanged(m_current);
}

void TDDSet::close()
{
    if (!isOpen())
        return;
    Q_EMIT rowsAboutToBeReset();
    m_rows.clear();
    m_fields.clear();
    m_current = -1;
    m_eof = m_bof = true;
    m_modified = false;
    m_state = State::Inactive;
    if (!eNotClrCT) {
        m_sql.clear();
        m_sqlBuilt = false;
    }
    Q_EMIT rowsReset();
    Q_EMIT stateChanged(m_state);
    Q_EMIT currentChanged(m_current);
}

QList<TDDSet::Field> TDDSet::describe(const QSqlRecord& record) const
{
    const QString table = TableNameFind();
    const TableDef* def = table.isEmpty() ? nullptr : SchemaCatalogue::instance().table(table);
    QHash<QString, Field> inDatabase;
    bool databaseRead = false;
    const SchemaCatalogue& catalogue = SchemaCatalogue::instance();
    QList<Field> fields;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = asciiUpper(record.fieldName(i));
        if (const ColumnDef* c = def ? def->column(name) : nullptr) {
            fields << Field{name, fromCatalogue(*c), c->length, c->secret,
                            c->secret != ColumnDef::Secret::None};
            continue;
        }
        if (!databaseRead) {
            inDatabase = databaseColumns(connection(), table);
            databaseRead = true;
        }
        const auto found = inDatabase.constFind(name);
        Field f = found != inDatabase.constEnd() ? *found : fromRecord(name, record.field(i));
        // A table the catalogue does not know: its password columns are hidden all the same.
        f.secret = catalogue.secretByName(name);
        fields << f;
    }
    return fields;
}

// ---- fields and rows ---------------------------------------------------------------------------

int TDDSet::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (asciiEqualsNoCase(m_fields[i].name, name))
            return i;
    return -1;
}

int TDDSet::column(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw AppError(QString::fromUtf8("Alan bulunamadı: %1.%2").arg(TableNameFind(), name));
    return i;
}

void TDDSet::requireOpen() const
{
    if (!isOpen())
        throw AppError(QString::fromUtf8("Veri kümesi açık değil: ") + TableNameFind());
}

QVariant TDDSet::value(int row, int col) const
{
    if (row < 0 || row >= m_rows.size() || col < 0 || col >= m_fields.size())
        return QVariant();
    return m_rows[row].values[col];
}

QVariant TDDSet::shownValue(int row, int col) const
{
    const QVariant v = value(row, col);
    if (col < 0 || col >= m_fields.size() || m_fields[col].secret == ColumnDef::Secret::None || v.isNull())
        return v;
    return v.toString().isEmpty() ? QString() : SecretMarker;
}

QVariant TDDSet::fieldValue(const QString& name) const
{
    return fieldValue(column(name));
}

QVariant TDDSet::fieldValue(int col) const
{
    return value(m_current, col);
}

QVariant TDDSet::oldValue(const QString& name) const
{
    return oldValue(column(name));
}

QVariant TDDSet::oldValue(int col) const
{
    if (m_current < 0 || col < 0 || col >= m_fields.size())
        return QVariant();
    return m_rows[m_current].original[col];
}

void TDDSet::setFieldValue(const QString& name, const QVariant& value)
{
    setFieldValue(column(name), value);
}

void TDDSet::setFieldValue(int col, const QVariant& value)
{
    requireOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        throw AppError(QString::fromUtf8("Kayıt düzenlenmiyor: ") + TableNameFind());
    if (col < 0 || col >= m_fields.size())
        throw AppError(QString::fromUtf8("Alan bulunamadı: %1.%2").arg(TableNameFind()).arg(col));
    const Field& f = m_fields[col];
    QVariant converted;
    if (!coerce(f, value, &converted))
        throw AppError(QString::fromUtf8("Geçersiz değer: %1.%2 = %3")
                           .arg(TableNameFind(), f.name,
                                f.secret == ColumnDef::Secret::None ? value.toString() : SecretMarker));
    if (f.protectedAtRest)
        converted = protectSecret(col, converted);
    storeValue(col, converted);
    m_modified = true;
}

QVariant TDDSet::protectSecret(int col, const QVariant& value)
{
    const Field& f = m_fields[col];
    const QString clear = value.toString();
    if (value.isNull() || clear.isEmpty())
        return value;
    const bool login = f.secret == ColumnDef::Secret::Login;
    if (login ? Users::isHash(clear) : SecretBox::isProtected(clear))
        return value;
    // The same password typed again keeps its stored form: no change, no audit row.
    const QString stored = m_rows[m_current].original[col].toString();
    if (login ? Users::isHash(stored) && Users::passwordMatches(stored, clear)
              : SecretBox::isProtected(stored) && m_services.secrets().reveal(stored) == clear)
        return stored;
    const QString kept = login ? Users::hashPassword(clear) : m_services.secrets().protect(clear);
    if (f.length > 0 && kept.size() > f.length)
        throw AppError(QString::fromUtf8("Şifre çok uzun: %1.%2").arg(TableNameFind(), f.name));
    return kept;
}

void TDDSet::storeValue(int col, const QVariant& value)
{
    m_rows[m_current].values[col] = value;
    Q_EMIT rowChanged(m_current);
}

void TDDSet::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void TDDSet::setCurrent(int row)
{
    if (m_current == row)
        return;
    m_current = row;
    Q_EMIT currentChanged(row);
}

// ---- navigation --------------------------------------------------------------------------------

bool TDDSet::checkBrowseMode()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return true;
    if (m_modified)
        return post();
    cancel();
    return true;
}

void TDDSet::first()
{
    requireOpen();
    if (!checkBrowseMode())
        return;
    setCurrent(m_rows.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void TDDSet::last()
{
    requireOpen();
    if (!checkBrowseMode())
        return;
    setCurrent(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.isEmpty();
}

void TDDSet::next()
{
    requireOpen();
    if (!checkBrowseMode())
        return;
    if (m_current + 1 < m_rows.size()) {
        setCurrent(m_current + 1);
        m_bof = m_eof = false;
    } else {
        m_eof = true;
    }
}

void TDDSet::prior()
{
    requireOpen();
    if (!checkBrowseMode())
        return;
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

void TDDSet::moveTo(int row)
{
    requireOpen();
    if (!checkBrowseMode())
        return;
    if (m_rows.isEmpty()) {
        setCurrent(-1);
        m_eof = m_bof = true;
        return;
    }
    setCurrent(qBound(0, row, int(m_rows.size()) - 1));
    m_eof = m_bof = false;
}

// ---- changes -----------------------------------------------------------------------------------

void TDDSet::fail(const QString& text, bool sqlFailure)
{
    m_lastError = text;
    if (sqlFailure)
        m_services.ReportError(text);
    else
        m_services.ShowError(text);
}

bool TDDSet::edit()
{
    requireOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        return true;
    if (m_rows.isEmpty())
        return insert();
    if (!eAllowedUpdateKinds.testFlag(ukModify))
        return false;
    m_modified = false;
    setState(State::Edit);
    return true;
}

bool TDDSet::insert()
{
    requireOpen();
    if (!checkBrowseMode())
        return false;
    return startNewRow(m_current < 0 ? 0 : m_current);
}

bool TDDSet::append()
{
    requireOpen();
    if (!checkBrowseMode())
        return false;
    return startNewRow(int(m_rows.size()));
}

bool TDDSet::needsKey() const
{
    if (m_fields.isEmpty() || m_fields[0].type != FieldType::Integer)
        return false;
    const QString name = asciiUpper(m_fields[0].name);
    const qsizetype at = name.indexOf(QStringLiteral("ID"));
    return at >= 0 && at == name.size() - 2;
}

bool TDDSet::startNewRow(int position)
{
    if (!eAllowedUpdateKinds.testFlag(ukInsert))
        return false;
    m_lastError.clear();
    Row row;
    row.values = QVariantList(m_fields.size());
    row.original = row.values;
    m_currentBeforeInsert = m_current;
    Q_EMIT rowAboutToBeInserted(position);
    m_rows.insert(position, row);
    Q_EMIT rowInserted(position);
    m_current = position;
    m_eof = m_bof = false;
    setState(State::Insert);
    Q_EMIT currentChanged(position);
    try {
        if (onNewRecord)
            onNewRecord(*this);
    } catch (const AppError& e) {
        cancel();
        fail(e.message(), false);
        return false;
    }
    try {
        if (needsKey())
            storeValue(0, NextId());
    } catch (const AppError& e) {
        cancel();
        fail(e.message(), true);
        return false;
    }
    stampBranch(false);
    m_modified = false;
    return true;
}

void TDDSet::cancel()
{
    if (m_state == State::Insert) {
        const int row = m_current;
        Q_EMIT rowAboutToBeRemoved(row);
        m_rows.removeAt(row);
        Q_EMIT rowRemoved(row);
        // An insert before the current row shifted it by one; removing the new row shifts it back.
        const int back = m_rows.isEmpty() ? -1 : qBound(0, m_currentBeforeInsert, int(m_rows.size()) - 1);
        m_current = -2; // always announce the row that is current again
        setCurrent(back);
        m_eof = m_bof = m_rows.isEmpty();
        setState(State::Browse);
    } else if (m_state == State::Edit) {
        Row& row = m_rows[m_current];
        row.values = row.original;
        setState(State::Browse);
        Q_EMIT rowChanged(m_current);
    }
    m_modified = false;
}

void TDDSet::nullToZero()
{
    QVariantList& values = m_rows[m_current].values;
    for (int i = 0; i < m_fields.size(); ++i) {
        const Field& f = m_fields[i];
        // Key and reference columns (names with "ID") stay null when empty.
        if (!f.isNumeric() || f.type == FieldType::Identity || !values[i].isNull() ||
            asciiUpper(f.name).contains(QStringLiteral("ID")))
            continue;
        // A column whose table declares a default takes it, as an INSERT without it would.
        const TableDef* table = SchemaCatalogue::instance().table(eTableName);
        const ColumnDef* column = table ? table->column(f.name) : nullptr;
        bool declared = false;
        const double preset = column ? column->defaultValue.toDouble(&declared) : 0;
        values[i] = f.type == FieldType::Float      ? QVariant(declared ? preset : 0.0)
                    : f.type == FieldType::LargeInt ? QVariant(qlonglong(declared ? preset : 0))
                                                    : QVariant(int(declared ? preset : 0));
    }
}

void TDDSet::stampBranch(bool onlyWhenEmpty)
{
    const QString branch = m_services.session().subeId.trimmed();
    const int col = fieldIndex(QStringLiteral("SUBEID"));
    if (!eSubeZorunlu || branch.isEmpty() || col < 0)
        return;
    const QVariant& now = m_rows[m_current].values[col];
    if (onlyWhenEmpty && !now.isNull() && now.toDouble() != 0)
        return;
    QVariant converted;
    if (coerce(m_fields[col], branch, &converted))
        storeValue(col, converted);
}

bool TDDSet::post()
{
    requireOpen();
    if (m_state == State::Browse)
        return true;
    m_lastError.clear();
    const bool inserting = m_state == State::Insert;
    if (!eNotSetNumFZero)
        nullToZero();
    stampBranch(true);
    if (beforePost) {
        try {
            if (!beforePost(*this))
                return false;
        } catch (const AppError& e) {
            fail(e.message(), false);
            return false;
        }
    }
    const Row& row = m_rows[m_current];
    QList<int> changed;
    bool audited = inserting;
    for (int i = 0; i < m_fields.size(); ++i)
        if (differs(m_fields[i], row.original[i], row.values[i])) {
            changed << i;
            // Blobs alone make no audit row.
            audited = audited || m_fields[i].type != FieldType::Blob;
        }
    QVariantList values = row.values;
    if (inserting || !changed.isEmpty()) {
        try {
            Database& d = connection();
            Transaction t(d);
            writeRow(values, changed);
            if (audited && !m_services.session().auditUser.isEmpty())
                writeAudit(inserting ? AuditKind::Insert : AuditKind::Update, values, row.original);
            if (!t.commit())
                throw AppError(d.lastErrorText());
        } catch (const AppError& e) {
            fail(e.message(), true);
            return false;
        }
    }
    Row& saved = m_rows[m_current];
    saved.values = values;
    saved.original = values;
    m_modified = false;
    setState(State::Browse);
    Q_EMIT rowChanged(m_current);
    if (afterPost)
        afterPost(*this);
    return true;
}

void TDDSet::writeRow(QVariantList& values, const QList<int>& changed)
{
    Database& d = connection();
    const Dialect& dialect = d.dialect();
    const QString table = dialect.name(TableNameFind());
    QSqlQuery q = d.newQuery();
    auto run = [&](const QString& sql, const QVariantList& binds) {
        if (!d.exec(q, sql, binds))
            throw AppError(Database::errorText(q.lastError()));
    };
    if (m_state == State::Insert) {
        QStringList columns, marks;
        QVariantList binds;
        for (int i = 0; i < m_fields.size(); ++i) {
            if (values[i].isNull())
                continue; // the table's default applies
            columns << dialect.name(m_fields[i].name);
            marks << QStringLiteral("?");
            binds << values[i];
        }
        const bool generated = m_fields[0].type == FieldType::Identity && values[0].isNull();
        QString sql = columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(table, columns.join(u','), marks.join(u','));
        if (generated)
            sql += QStringLiteral(" RETURNING ") + dialect.name(m_fields[0].name);
        run(sql, binds);
        if (generated && q.next())
            values[0] = normalized(m_fields[0], q.value(0));
        q.finish(); // SQLite cannot commit while the statement is still open
        return;
    }
    const QVariant key = m_rows[m_current].original[0];
    if (key.isNull())
        throw AppError(
            QString::fromUtf8("Kaydın anahtarı (%1) boş; kayıt yazılamıyor.").arg(m_fields[0].name));
    QStringList sets;
    QVariantList binds;
    for (int i : changed) {
        if (m_fields[i].type == FieldType::Identity)
            continue;
        sets << dialect.name(m_fields[i].name) + QStringLiteral(" = ?");
        binds << values[i];
    }
    if (sets.isEmpty())
        return;
    binds << key;
    run(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
            .arg(table, sets.join(QStringLiteral(", ")), dialect.name(m_fields[0].name)),
        binds);
    if (q.numRowsAffected() == 0)
        throw AppError(QString::fromUtf8("Kayıt bulunamadı (%1 = %2); başka bir kullanıcı silmiş olabilir.")
                           .arg(m_fields[0].name, valueText(key)));
}

void TDDSet::deleteRow(const Row& row)
{
    Database& d = connection();
    const Dialect& dialect = d.dialect();
    const QVariant key = row.original[0];
    if (key.isNull())
        throw AppError(
            QString::fromUtf8("Kaydın anahtarı (%1) boş; kayıt silinemiyor.").arg(m_fields[0].name));
    QSqlQuery q = d.newQuery();
    if (!d.exec(q,
                QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                    .arg(dialect.name(TableNameFind()), dialect.name(m_fields[0].name)),
                {key}))
        throw AppError(Database::errorText(q.lastError()));
    if (q.numRowsAffected() == 0)
        throw AppError(QString::fromUtf8("Kayıt bulunamadı (%1 = %2); başka bir kullanıcı silmiş olabilir.")
                           .arg(m_fields[0].name, valueText(key)));
}

void TDDSet::writeAudit(AuditKind kind, const QVariantList& values, const QVariantList& old)
{
    QString picture;
    QString change = QStringLiteral("BP : ");
    for (int i = 0; i < m_fields.size(); ++i) {
        const Field& f = m_fields[i];
        if (f.type == FieldType::Blob)
            continue;
        const QString now = valueText(values[i]);
        // Of a password only that it changed, never a value nor a hash.
        if (f.secret != ColumnDef::Secret::None) {
            if (kind == AuditKind::Update && valueText(old[i]) != now)
                change += f.name + QString::fromUtf8(" değiştirildi / ");
            continue;
        }
        QString line = f.name.leftJustified(12, u' ') + u':';
        if (kind == AuditKind::Delete) {
            picture += line + u' ' + now + u'\r';
            continue;
        }
        if (kind == AuditKind::Update) {
            const QString was = valueText(old[i]);
            if (was != now) {
                line += u' ' + was + QStringLiteral("\t-->");
                change += f.name + u':' + was + QStringLiteral("->") + now + QStringLiteral(" / ");
            }
        }
        line += u' ' + now;
        if (line.size() < PictureLineLimit)
            picture += line + u'\r';
    }
    picture.replace(u'\'', u' ');
    change = kind == AuditKind::Delete ? QStringLiteral("BD") : change.replace(u'\'', u' ').left(ChangeLimit);
    const QString operation = kind == AuditKind::Insert   ? QStringLiteral("EKLE")
                              : kind == AuditKind::Update ? QStringLiteral("YENILE")
                                                          : QStringLiteral("SIL");
    Database& d = connection();
    const Dialect& dialect = d.dialect();
    const QDateTime now = m_services.clock().now();
    QSqlQuery q = d.newQuery();
    if (!d.exec(q,
                QStringLiteral("INSERT INTO LOG (TARIH,SAAT,%1,ISLEM,%2,KAYITNO,DEGISIKLIK,ICERIK1) "
                               "VALUES (?,?,?,?,?,?,?,?)")
                    .arg(dialect.name(QStringLiteral("USER")), dialect.name(QStringLiteral("TABLE"))),
                {now.date(), now.time().toString(QStringLiteral("HH:mm:ss")),
                 m_services.session().auditUser.left(15), operation, TableNameFind().left(LogTableWidth),
                 valueText(values.value(0)).left(25), change, picture}))
        throw AppError(LogFailure + Database::errorText(q.lastError()));
}

bool TDDSet::remove()
{
    requireOpen();
    m_lastError.clear();
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_rows.isEmpty() || !eAllowedUpdateKinds.testFlag(ukDelete))
        return false;
    if (beforeDelete) {
        try {
            if (!beforeDelete(*this))
                return false;
        } catch (const AppError& e) {
            fail(e.message(), false);
            return false;
        }
    }
    const Row row = m_rows[m_current];
    try {
        Database& d = connection();
        Transaction t(d);
        // Checked in the delete's transaction: what other rows still use stays.
        DeleteGuards::check(m_services, TableNameFind(), *this);
        deleteRow(row);
        if (!m_services.session().auditUser.isEmpty())
            writeAudit(AuditKind::Delete, row.values, row.original);
        if (!t.commit())
            throw AppError(d.lastErrorText());
    } catch (const DeleteRefused& e) {
        fail(e.message(), false);
        return false;
    } catch (const AppError& e) {
        fail(e.message(), true);
        return false;
    }
    const int at = m_current;
    Q_EMIT rowAboutToBeRemoved(at);
    m_rows.removeAt(at);
    Q_EMIT rowRemoved(at);
    m_current = -2; // always announce the row that is current now
    setCurrent(m_rows.isEmpty() ? -1 : qMin(at, int(m_rows.size()) - 1));
    m_eof = m_bof = m_rows.isEmpty();
    if (afterDelete)
        afterDelete(*this);
    return true;
}

QString TDDSet::valueText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Dialect::numberLiteral(v.toDouble());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime m = v.toDateTime();
        return m.time() == QTime(0, 0) ? m.date().toString(QStringLiteral("dd.MM.yyyy"))
                                       : m.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toHex());
    default:
        return v.toString();
    }
}

// ---- helpers -----------------------------------------------------------------------------------

void Reopen(TDDSet& dataset)
{
    dataset.close();
    if (!dataset.eTableName.isEmpty() && !dataset.eFilter.isEmpty() && !dataset.eNotClrCT)
        dataset.setSql(QString());
    dataset.open();
}

QStringList AddMissingColumns(TDDSet& dataset)
{
    const QString table = dataset.TableNameFind();
    dataset.close();
    QStringList added;
    if (isPlainName(table)) {
        Services& s = dataset.services();
        Transaction t(s.db());
        added = SchemaUpgrade(s).RepairTable(table);
        if (!t.commit())
            throw AppError(s.db().lastErrorText());
        if (!added.isEmpty())
            SchemaUpgrade(s).EnsureViews();
    }
    dataset.open();
    return added;
}

} // namespace personel
