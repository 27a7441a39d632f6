/*
 * Maintains the rights rows of USERD, each pairing a code (KODU) and a form caption (FORM) with
 * nine 0/1 right columns in a fixed order. Rows are filled from the FORMLAR table, from the
 * Users.Cfg file or per caption for all users or groups; rights are set, deleted, or removed
 * together with the user. Statements go through RunSql2, so a failed command throws AppError.
 * Changes made of several statements run in a Transaction committed at the end. The USER table
 * name always passes through the dialect's name() so it is quoted for the server.
 */
#include "UserAdmin.h"

#include "Services.h"
#include "core/Errors.h"

#include <QFile>
#include <QRegularExpression>

namespace personel {

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Each form caption has a companion row whose caption ends with this suffix.
const QString MenuSuffix = QStringLiteral(" Menu");

// Produces two markers for KODU and FORM plus nine for the rights, so callers bind the code, the
// form, then nine values in rightColumns order.
QString rightsInsert()
{
    return QStringLiteral("INSERT INTO USERD (KODU,FORM,") + UserAdmin::rightColumns().join(u',') +
           QStringLiteral(") VALUES (?,?") + QStringLiteral(",?").repeated(9) + u')';
}

} // namespace

// The order is binding: inserts pass rights positionally in this order, and rightLabels is
// index-aligned with it.
const QStringList& UserAdmin::rightColumns()
{
    static const QStringList columns{
        QStringLiteral("LISTE"),  QStringLiteral("EKLE"),  QStringLiteral("YENILE"),
        QStringLiteral("SIL"),    QStringLiteral("SEC"),   QStringLiteral("COGALT"),
        QStringLiteral("YAZDIR"), QStringLiteral("DETAY"), QStringLiteral("RAPOR")};
    return columns;
}

const QStringList& UserAdmin::rightLabels()
{
    static const QStringList labels{QStringLiteral("Liste"),
                                    u8("Ekle"),
                                    QStringLiteral("Yenile"),
                                    QStringLiteral("Sil"),
                                    u8("Seç"),
                                    u8("Çoğalt"),
                                    u8("Yazdır"),
                                    QStringLiteral("Detay"),
                                    QStringLiteral("Rapor")};
    return labels;
}

// Example: {3, 12} gives ",3,12,"; an empty list gives an empty string.
QString UserAdmin::encodeCompanies(const QList<int>& ids)
{
    if (ids.isEmpty())
        return QString();
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return u',' + parts.join(u',') + u',';
}

// Example: ",3, 12,x,3," gives [3, 12]: parts are trimmed, non-numbers and repeats are dropped,
// and the first order is kept.
QList<int> UserAdmin::decodeCompanies(const QString& value)
{
    QList<int> ids;
    for (const QString& part : value.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok && !ids.contains(id))
            ids << id;
    }
    return ids;
}

QList<UserAdmin::Company> UserAdmin::companyChoices()
{
    // Both columns are read as they are and joined here: no dialect's cast or concatenation needed.
    QList<Company> list;
    SqlResult r = m_services.RunSql2(QStringLiteral("SELECT FIRMAID, KISAADI FROM PFIRMA ORDER BY FIRMAID"));
    for (; r.ok() && !r.eof(); r.next()) {
        const int id = r.value(0).toInt();
        // Example: id 7 with short name ABC becomes the label "7 : ABC".
        list << Company{id, QString::number(id) + QStringLiteral(" : ") + r.value(1).toString()};
    }
    return list;
}

QStringList UserAdmin::groupCodes()
{
    QStringList codes;
    // Codes with a non-zero YGRUBU are groups; blank codes are skipped and the rest are trimmed.
    SqlResult r = m_services.RunSql2(QStringLiteral("SELECT KODU FROM %1 WHERE YGRUBU <> 0 ORDER BY KODU")
                                         .arg(m_services.dialect().name(QStringLiteral("USER"))));
    for (; r.ok() && !r.eof(); r.next())
        if (!r.value(0).toString().trimmed().isEmpty())
            codes << r.value(0).toString().trimmed();
    return codes;
}

int UserAdmin::levelOf(const QString& code)
{
    return int(m_services.LookupNumber(QStringLiteral("SELECT YETKISI FROM %1 WHERE KODU = ?")
                                           .arg(m_services.dialect().name(QStringLiteral("USER"))),
                                       {code}));
}

QString UserAdmin::captionFilter(const QString& caption)
{
    return QStringLiteral("(FORM=") + Dialect::quoteText(caption) + QStringLiteral(" OR FORM=") +
           Dialect::quoteText(caption + MenuSuffix) + u')';
}

QString UserAdmin::captionFromFilter(const QString& filter)
{
    // Reads the first FORM='...' literal and undoes doubled quotes. Example: "(FORM='A''B' OR
    // FORM='A''B Menu')" gives A'B, the caption without the menu suffix; no literal gives an empty
    // string.
    static const QRegularExpression form(QStringLiteral("FORM\\s*=\\s*'((?:[^']|'')*)'"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(filter);
    if (!m.hasMatch())
        return QString();
    QString caption = m.captured(1);
    caption.replace(QStringLiteral("''"), QStringLiteral("'"));
    return caption;
}

int UserAdmin::addMissingModules(const QString& groupCode)
{
    const QString code = groupCode.trimmed();
    if (code.isEmpty())
        throw AppError(m_services.Translate(u8("Önce Bir Grup Adı Veriniz.")));
    // Adds one row with all rights 0 for each distinct non-empty FORMLAR caption the group lacks,
    // binding the code twice. The CAST gives the selected constant a column type; a row count of
    // -1 (unknown) is returned as 0.
    const SqlResult r = m_services.RunSql2(
        QStringLiteral("INSERT INTO USERD (FORM,KODU,") + rightColumns().join(u',') +
            QStringLiteral(") SELECT CAPTION, CAST(? AS VARCHAR(15)),0,0,0,0,0,0,0,0,0 FROM FORMLAR F "
                           "WHERE F.CAPTION <> '' AND NOT EXISTS (SELECT 1 FROM USERD D "
                           "WHERE D.KODU = ? AND D.FORM = F.CAPTION) GROUP BY CAPTION"),
        {code, code});
    return std::max(0, r.rowsAffected());
}

int UserAdmin::addAllModules(const QString& groupCode)
{
    Services& s = m_services;
    const QString code = groupCode.trimmed();
    if (code.isEmpty())
        throw AppError(s.Translate(u8("Önce Bir Grup Adı Veriniz.")));
    QFile file(s.folders().dataPath(QStringLiteral("Users.Cfg")));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(
            s.Translate(u8("Modül Tanımlama Dosyası Users.Cfg Bulunamıyor, Çalışma Parametrelerinden "
                           "Form Adı Kaydet Modunu Aktif hale getiriniz.")));
    QStringList captions;
    for (QString line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        line = line.trimmed();
        if (!line.isEmpty() && !captions.contains(line))
            captions << line;
    }
    const int level = levelOf(code);
    const bool byLevel = s.settings().ReadSwitch(
        QStringLiteral("Yetkilendirme"), u8("Hakların Sil haric hepsi TRUE gelsin"), QStringLiteral("1"));
    // List, add, edit and delete follow the group's level; the other five are granted.
    const QVariantList rights =
        byLevel ? QVariantList{int(level > 0), int(level > 1), int(level > 2), int(level > 3), 1, 1, 1, 1, 1}
                : QVariantList{0, 0, 0, 0, 0, 0, 0, 0, 0};
    const QVariantList all{1, 1, 1, 1, 1, 1, 1, 1, 1};
    int added = 0;
    Transaction t(s.db());
    // Rows that already exist are skipped, so a rerun adds only what is missing. The count
    // includes both form and menu rows.
    auto add = [&](const QString& form, const QVariantList& values) {
        if (s.RecordExists2(QStringLiteral("SELECT KODU FROM USERD WHERE KODU = ? AND FORM = ?"),
                            {code, form}))
            return;
        s.RunSql2(rightsInsert(), QVariantList{code, form} + values);
        ++added;
    };
    for (const QString& caption : captions) {
        add(caption, rights);
        add(caption + MenuSuffix, all);
    }
    if (!t.commit())
        throw AppError(s.db().lastErrorText());
    return added;
}

int UserAdmin::addMissingCodes(const QString& caption, const QString& condition)
{
    if (caption.isEmpty())
        return 0;
    // The condition is spliced into the statement as SQL text. Every matching non-blank code
    // without a row for the caption gets one with all nine rights granted; an empty caption runs
    // nothing and returns 0.
    const SqlResult r = m_services.RunSql2(
        QStringLiteral("INSERT INTO USERD (KODU,FORM,") + rightColumns().join(u',') +
            QStringLiteral(") SELECT U.KODU, CAST(? AS VARCHAR(60)),1,1,1,1,1,1,1,1,1 FROM %1 U WHERE (%2) "
                           "AND U.KODU IS NOT NULL AND U.KODU <> '' AND NOT EXISTS (SELECT 1 FROM USERD D "
                           "WHERE D.KODU = U.KODU AND D.FORM = ?)")
                .arg(m_services.dialect().name(QStringLiteral("USER")), condition),
        {caption, caption});
    return std::max(0, r.rowsAffected());
}

int UserAdmin::addMissingUsers(const QString& caption)
{
    return addMissingCodes(caption, QStringLiteral("U.YGRUBU = 0 OR U.YGRUBU IS NULL"));
}

int UserAdmin::addMissingGroups(const QString& caption)
{
    return addMissingCodes(caption, QStringLiteral("U.YGRUBU <> 0"));
}

void UserAdmin::setAllRights(const QString& code, const QString& caption, bool granted)
{
    Services& s = m_services;
    const int v = granted ? 1 : 0;
    QStringList sets;
    for (const QString& c : rightColumns())
        sets << c + QStringLiteral(" = ") + QString::number(v);
    Transaction t(s.db());
    const SqlResult r = s.RunSql2(QStringLiteral("UPDATE USERD SET ") + sets.join(QStringLiteral(", ")) +
                                      QStringLiteral(" WHERE KODU = ? AND FORM = ?"),
                                  {code, caption});
    // When no row was updated, one is inserted with nine copies of v, so the pair ends with
    // exactly the requested rights.
    if (r.rowsAffected() < 1)
        s.RunSql2(rightsInsert(), QVariantList{code, caption} + QVariantList(9, v));
    if (!t.commit())
        throw AppError(s.db().lastErrorText());
}

void UserAdmin::deleteRights(const QString& code)
{
    m_services.RunSql2(QStringLiteral("DELETE FROM USERD WHERE KODU = ?"), {code});
}

void UserAdmin::deleteUser(const QString& code)
{
    Services& s = m_services;
    Transaction t(s.db());
    // Rights go first, then the user row. An unknown code throws before the audit row is written
    // and before the commit.
    deleteRights(code);
    const SqlResult r = s.RunSql2(
        QStringLiteral("DELETE FROM %1 WHERE KODU = ?").arg(s.dialect().name(QStringLiteral("USER"))),
        {code});
    if (r.rowsAffected() < 1)
        throw AppError(s.Translate(u8("Kullanıcı Kodu Geçersiz.")));
    s.WriteLog(QStringLiteral("USER"), code, QStringLiteral("SIL"), u8("Kullanıcı yetkileriyle silindi"));
    if (!t.commit())
        throw AppError(s.db().lastErrorText());
}

} // namespace personel
