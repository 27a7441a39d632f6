#pragma once

#include "stdforms/StdForm.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace personel {

class Transaction;

// `TFUserDevP` "Kullanıcı Tanımları": the users (not the groups) of USER in code order. The password
// field shows nothing of the stored hash: what is typed there is stored as a hash, an untouched field
// keeps the stored one, and a cleared field means no password. Deleting a user deletes his rights
// rows in the same transaction.
class TFUserDevP : public StdForm
{
    Q_OBJECT
public:
    explicit TFUserDevP(AppContext& app, QWidget* parent = nullptr);
    ~TFUserDevP() override;

    QLineEdit* passwordEdit() const { return m_password; }
    QComboBox* levelBox() const { return m_level; }
    QComboBox* languageBox() const { return m_language; }
    QComboBox* groupBox() const { return m_group; }
    QLineEdit* companiesEdit() const { return m_companies; }
    QCheckBox* flagBox(const QString& field) const;

    // "Firmalar": the check list of companies; false when cancelled or not editing.
    bool chooseCompanies();
    // "Grubu": the chosen group in the group screen.
    bool openGroup();

protected:
    // The full user screen adds branch and store fields and opens its own group screen.
    TFUserDevP(AppContext& app, QWidget* parent, bool full);
    void AfterSave() override;
    void showEvent(QShowEvent* event) override;

private:
    struct Extra
    {
        QString field;
        QWidget* editor;
    };
    void declare(bool full);
    void placeEditors();
    void loadExtras();
    void storeExtras(TDDSet& ds);
    bool beforePost(TDDSet& ds);
    bool beforeDelete(TDDSet& ds);
    QLabel* label(const QString& text);

    QString m_groupScreen;
    bool m_full = false;
    QLineEdit* m_password = nullptr;
    QComboBox* m_level = nullptr;
    QComboBox* m_language = nullptr;
    QComboBox* m_group = nullptr;
    QLineEdit* m_companies = nullptr;
    QPushButton* m_groupButton = nullptr;
    QPushButton* m_companiesButton = nullptr;
    QList<Extra> m_extras;
    QList<QCheckBox*> m_flags;
    bool m_placed = false;
    bool m_passwordTouched = false;
    bool m_passwordSaved = false;
    // A user's delete and his rights rows: begun before the row goes, committed after.
    std::unique_ptr<Transaction> m_deleting;
};

} // namespace personel
