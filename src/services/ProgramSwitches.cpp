/*
 * Turns stored settings into the ProgramSwitches value and carries old customer switches over
 * once. Every value goes through SettingsStore, whose reads store a missing key together with its
 * default. If convertCustomerSwitches runs before read(), the keys it seeds are already stored
 * when read() reaches them, and their seeded values win over read()'s own defaults.
 */
#include "ProgramSwitches.h"
#include "SettingsStore.h"

#include <QString>

namespace personel {

namespace {
QString u8(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

void ProgramSwitches::convertCustomerSwitches(SettingsStore& st)
{
    // The marker key guards the conversion: any stored value other than "0" means it has already
    // run. The marker is set to "1" only after every key has been seeded.
    if (st.ReadSetting(u8("Menu"), u8("Eski Parametreleri Duzenle"), u8("0")) != u8("0"))
        return;
    // The old switch's value becomes the default of each new key. An existing new key keeps its
    // value and only missing keys inherit the old one; for example, with the old switch at "1" and
    // a new key absent, that key is stored as "1". The return values are discarded, since these
    // reads exist only to store.
    const QString serin = st.ReadSetting(u8("Menu"), u8("Serin Koru Raporlari"), u8("0"));
    st.ReadSetting(u8("Bordro"), u8("Toplam Kesintiye Ek Muafiyet Ekle"), serin);
    st.ReadSetting(u8("Bordro"), u8("Maas Raporu ve Hesap Pusula Basimi Goster"), serin);
    st.ReadSetting(u8("Bordro"), u8("Saglik Sigorta Orani Kontrol"), serin);
    st.ReadSetting(u8("Bordro"), u8("Yonetim Saglik Sigortasi Aktif"), serin);
    st.ReadSetting(u8("Icmal"), u8("Icmalde Grup Seçmek Zorunlu"), serin);
    st.ReadSetting(u8("Bordro"), u8("Sendika Aidati Kullanimi Aktif"), serin);
    const QString kalmet = st.ReadSetting(u8("Menu"), u8("Kalmet Gezi"), u8("0"));
    st.ReadSetting(u8("Bordro"), u8("Personel Sabit Maliyet Aktif"), kalmet);
    st.ReadSetting(u8("Bordro"), u8("Hayat Sigortasi Kontrol Aktif"), kalmet);
    st.ReadSetting(u8("Bordro"), u8("Bireysel Emeklilik Kontrol Aktif"), kalmet);
    // This carry-over is one to one: a single old key seeds a single new key.
    const QString sicilNo = st.ReadSetting(u8("Menu"), u8("Kalmet Gezi SicilNo Kontrol"), u8("0"));
    st.ReadSetting(u8("Sicil"), u8("SicilNo Kontrol"), sicilNo);
    st.WriteSetting(u8("Menu"), u8("Eski Parametreleri Duzenle"), u8("1"));
}

ProgramSwitches ProgramSwitches::read(SettingsStore& st)
{
    ProgramSwitches p;
    // Every switch is read with a text default; how the text becomes a bool is up to ReadSwitch.
    auto on = [&](const char* section, const char* key, const char* def) {
        return st.ReadSwitch(u8(section), u8(key), u8(def));
    };
    p.kktc = on("Sistem", "KKTC Aktif", "0");
    // ReadNumber gets the default both as stored text and as a number, and the two are kept equal.
    p.roundingLimit = st.ReadNumber(u8("Bordro"), u8("Yuvarlamada Üst Limit"), u8("1000"), 1000);
    p.etsV3 = on("Bordro", "Cari Entegrasyonda ETSV3 Aktif", "0");
    p.shiftMenu = on("Menu", "Shift Zamanlari Menusu Gorunurlugu", "1");
    p.humanResourcesMenu = on("Menu", "Insan Kaynaklari Menusu Gorunurlugu", "1");
    p.costMenus = on("Menu", "Sicilde Maliyet Menusu Gorunsun", "0");
    p.lifeInsuranceIsPension = on("Bordro", "Hayat Sigorta Indirimi Alani Bireysel Emeklilik Olsun", "0");
    p.extraTaxReliefIsHealth = on("Bordro", "Ek Vergi Indirimi Alani Saglik Sigortasi Olsun", "0");
    p.healthPensionTogetherRate =
        st.ReadNumber(u8("Bordro"), u8("Saglik Bireysel Birarada Orani"), u8("10"), 10);
    p.healthInsuranceRate = st.ReadNumber(u8("Bordro"), u8("Saglik Sigortasi Orani"), u8("5"), 5);
    p.pensionRate = st.ReadNumber(u8("Bordro"), u8("Bireysel Sigortasi Orani"), u8("10"), 10);
    p.remoteCompanies = on("Firma", "Uzak Aktif", "0");
    p.paidLeaveInPayroll = on("Bordro", "Bordroda Ucretli Izin Hesapla Aktif", "0");
    // This key and the next one are among those the conversion seeds from the old customer
    // switches.
    p.fixedCostsRestricted = on("Bordro", "Personel Sabit Maliyet Aktif", "0");
    p.salaryReportMenus = on("Bordro", "Maas Raporu ve Hesap Pusula Basimi Goster", "0");
    // This key is read only so that it gets stored with "0"; its value is not kept in the struct.
    st.ReadSetting(u8("Bordro"), u8("Calisma Gunu Kontrolunde Kaydetme Durdur"), u8("0"));
    p.paidLeaveAtCeiling = on("Bordro", "Ucretli Izinde Tavandan Hesapla", "0");
    p.birthdayCheck = on("Sistem", "Loginde Mail icin Dogum Gunu Kontrolu Yap", "0");
    p.birthdayOnlyEmployees = on("Sistem", "Sadece Calisan Personele Mail Gonder", "1");
    return p;
}

} // namespace personel
