/*
 * Fills one of two exit-reason code tables, ISKURICN or EK2ICN, with a fixed list of code and text
 * pairs. seed picks the rows and the code column by table name, and throws AppError for any other
 * name. It returns false without writing when the table already has rows or the user declines the
 * question. Otherwise every row is inserted inside one Transaction, and the result of its commit
 * is returned.
 */
#include "CodeLists.h"
#include "core/Errors.h"
#include "services/Database.h"
#include "services/Services.h"

namespace personel {

namespace {

// One code-list entry as UTF-8 text; code goes into the table's code column and text into
// ACIKLAMA.
struct Row
{
    const char* code;
    const char* text;
};

// Five rows, codes "1" to "5", stored under ISKURKODU.
const Row IskurReasons[] = {
    {"1", "4447/51-a 1475/13 İşveren-4857/17 İşveren-4857/18"},
    {"2", "4447/51-b 1475/16 ve 4857 24. maddelerini kapsamak"},
    {"3", "4447/51-c 1475/17 ve 4857 25. maddelerini kapsamak"},
    {"4", "4447/51-d İşBitimi-İhaleli İşin Sona Ermesi-Belir"},
    {"5", "4447/51-e İşyerinin Kapanması"},
};

// Twenty-five rows, codes "1" to "25", stored under EK2KODU.
const Row Annex2Reasons[] = {
    {"1", "TOPLU ÇIKARMA"},
    {"2", "BİLDİRİMLİ FESİH"},
    {"3", "MALULEN EMEKLİLİK"},
    {"4", "NORMAL EMEKLİLİK"},
    {"5", "ÖLÜM"},
    {"6", "ASKERLİK"},
    {"7", "EVLENME"},
    {"8", "İŞE ARA VERME (ZORUNLU NEDENLER)"},
    {"9", "SAĞLIK NEDENLERİ İLE"},
    {"10", "İŞVERENİN AHLAK VE İYİ NİYET KURALLARINA AYKIRI HAREKETİ"},
    {"11", "DİSİPLİN KURULU KARARI İLE FESİH"},
    {"12", "DEVAMSIZLIK"},
    {"13", "İŞE ARA VERME"},
    {"14", "SAĞLIK NEDENLERİ İLE"},
    {"15", "İŞÇİNİN AHLAK VE İYİ NİYET KURALLARINA AYKIRI HAREKETİ"},
    {"16", "İSTİFA"},
    {"17", "İŞİN SONA ERMESİ"},
    {"18", "NAKİL"},
    {"19", "İŞYERİNİN KAPANMASI"},
    {"20", "VİZE SÜRESİNİN BİTİMİ"},
    {"21", "DENEME SÜRESİ İÇİNDE"},
    {"22", "MEVSİM BİTİMİ"},
    {"23", "KAMPANYA BİTİMİ"},
    {"24", "STATÜ DEĞİŞİKLİĞİ (MEMUR / SÖZLEŞMELİ MEMUR)"},
    {"25", "DİĞER NEDENLER"},
};

} // namespace

bool CodeLists::seed(const QString& table)
{
    Services& s = m_services;
    const Row* rows;
    size_t count;
    QString codeColumn, question;
    if (table == QStringLiteral("ISKURICN")) {
        rows = IskurReasons;
        count = std::size(IskurReasons);
        codeColumn = QStringLiteral("ISKURKODU");
        question = QString::fromUtf8(
            "İşkur İşten Ayrılış Nedenleri için Zorunlu Parametreler Oluşturulacaktır; Emin misiniz ? ");
    } else if (table == QStringLiteral("EK2ICN")) {
        rows = Annex2Reasons;
        count = std::size(Annex2Reasons);
        codeColumn = QStringLiteral("EK2KODU");
        question = QString::fromUtf8(
            "Ek2 İşten Ayrılış Nedenleri için Zorunlu Parametreler Oluşturulacaktır; Emin misiniz ? ");
    } else {
        throw AppError(QStringLiteral("Bilinmeyen kod listesi: ") + table);
    }
    // Any existing row counts as seeded, so a table with even one row is left alone and the user
    // is never asked.
    if (s.RecordExists(QStringLiteral("SELECT * FROM ") + table))
        return false;
    if (!s.AskConfirm(question))
        return false;
    Transaction t(s.db());
    // Values are bound as parameters; only the table and column names, both fixed above, go into
    // the statement text.
    for (size_t i = 0; i < count; ++i)
        s.RunSql2(QStringLiteral("INSERT INTO %1 (%2, ACIKLAMA) VALUES (?, ?)").arg(table, codeColumn),
                  {QString::fromUtf8(rows[i].code), QString::fromUtf8(rows[i].text)});
    return t.commit();
}

} // namespace personel
