#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace personel {

class Services;

// Users, login, passwords and rights. The values of a login live on the session of the services.
class Users
{
public:
    enum class Right { List, Add, Edit, Delete, Select, Duplicate, Print, Report, Detail };

    // Why a right was granted or refused, for the rights check command.
    struct Decision
    {
        bool granted = false;
        bool byRow = false; // a USERD row decided; otherwise the level
        int level = 0;
    };

    // The eight command rights of a screen and its menu items.
    struct ScreenRights
    {
        bool add = true, edit = true, remove = true, select = true, duplicate = true, print = true,
             report = true, detail = true;
        bool menuRow = false; // a " Menu" row decided the menu items
        bool menu[9] = {true, true, true, true, true, true, true, true, true};
        bool menuItemEnabled(int index) const { return index < 9 ? menu[index] : menu[7]; }
    };

    struct LoginOutcome
    {
        bool firstUserAdded = false;
        bool openMessages = false; // the user wants to see the unread messages
    };

    explicit Users(Services& services);

    // Passwords at rest: Argon2id hashes of the password upper-cased by Turkish rules.
    static QString hashPassword(const QString& clear);
    static bool isHash(const QString& stored);
    // Typed text against a stored value: empty matches empty; a clear-text value matches once.
    static bool passwordMatches(const QString& stored, const QString& typed);

    // Inserts the group "GENEL" and the user "S" into an empty user table. True when it did.
    bool ensureFirstUser();
    // Logs in; throws AppError with "Kullanıcı Kodunu Giriniz", "Wrong User Code !" or
    // "Wrong User Password !".
    LoginOutcome Login(const QString& code, const QString& password, const QString& language = {});
    // After a database switch: the same user in the new database. False: the login screen is due.
    bool recheckAfterSwitch();
    // The login screen: it forgets the previous login while it is shown.
    void clearLogin();
    // The code that last logged in on this workstation (station setting "Login" / "Son Kullanici").
    QString lastUserCode();
    void rememberLastUser(const QString& code);
    // The preferred language (DIL) of a user; empty when none or no such user.
    QString languageOf(const QString& code);
    // The language codes of the translations table LANGCODE; empty when it is missing or empty.
    QStringList languageCodes();

    // Rights.
    bool rightsOn() const { return m_rightsOn; }
    void loadRightsSwitch();
    Decision decide(const QString& rightsCode, const QString& caption, Right right);
    bool HasListRight(const QString& rightsCode, const QString& caption);
    bool HasEditRight(const QString& rightsCode, const QString& caption);
    bool HasSelectRight(const QString& rightsCode, const QString& caption);
    ScreenRights ApplyRights(const QString& rightsCode, const QString& caption);
    int levelOf(const QString& rightsCode);
    static bool levelAllows(int level, Right right);
    // The user and rights screens: level 5 or more. Throws AppError otherwise.
    void requireAdministrator() const;

    // Function passwords kept in settings of section "Sistem".
    bool AskPassword(const QString& key);
    bool AskSystemPassword();
    bool settingPasswordMatches(const QString& key, const QString& typed);
    void setSettingPassword(const QString& key, const QString& clear);

    void RecordFormName(const QString& caption);
    QString RefreshStatusLine();
    void TrackAccess(const QString& letter);

    // The password change screen's rules. False when the code is empty or the user said no.
    bool ChangePassword(const QString& code, const QString& oldPassword, const QString& newPassword,
                        const QString& repeated);
    // Stores a new password for a user (administrators).
    void setPassword(const QString& code, const QString& clear);

    // The rights code and level a user code works with.
    std::optional<QString> rightsCodeOf(const QString& userCode);

private:
    bool checkUserPassword(int userId, const QString& stored, const QString& typed);
    Services& m_services;
    bool m_rightsOn = false;
};

} // namespace personel
