#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace personel {

class Services;

// Administration of users, groups and their rights rows (USERD) that the user screens, the rights
// editors and the command line share. Every caption and code reaches SQL as a bound value.
class UserAdmin
{
public:
    explicit UserAdmin(Services& services) : m_services(services) {}

    // The nine rights columns of USERD in the order the editors show them.
    static const QStringList& rightColumns();
    // Their captions in the editors' grids.
    static const QStringList& rightLabels();

    // The companies a user may see: "," + ids joined by "," + "," ; empty means all companies.
    static QString encodeCompanies(const QList<int>& ids);
    static QList<int> decodeCompanies(const QString& value);
    struct Company
    {
        int id = 0;
        QString text; // id + " : " + short name
    };
    QList<Company> companyChoices();

    // Group codes for the group pick lists, in code order.
    QStringList groupCodes();
    // The level of a user or group row; 0 when there is none.
    int levelOf(const QString& code);

    // The rights rows of a screen caption as the rights editors filter them.
    static QString captionFilter(const QString& caption);
    // The caption inside such a filter (the first quoted FORM value); empty when there is none.
    static QString captionFromFilter(const QString& filter);

    // "Modülleri Ekle": an all-false row for every FORMLAR caption the group does not have yet.
    int addMissingModules(const QString& groupCode);
    // "Tüm Modülleri Ekle": a rights row and a menu row for every caption of Users.Cfg.
    int addAllModules(const QString& groupCode);
    // "Kullanıcıları Ekle" / "Grupları Ekle": every user (group) without a row gets all rights.
    int addMissingUsers(const QString& caption);
    int addMissingGroups(const QString& caption);
    // Sets the nine rights of a code on a caption, adding the row when missing.
    void setAllRights(const QString& code, const QString& caption, bool granted);

    // A user goes with his rights rows, in one transaction.
    void deleteUser(const QString& code);
    void deleteRights(const QString& code);

private:
    int addMissingCodes(const QString& caption, const QString& condition);
    Services& m_services;
};

} // namespace personel
