#pragma once

#include "services/ConnectionParams.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace personel {

class Environment;
class Services;
class Users;

// The database dialog: chooses the embedded database file or a database on the server, creates a
// new one, and switches the program to it. Accepted once the program works on the chosen database.
class DatabaseDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode {
        Change,    // from the menu: the program keeps running on the old database when cancelled
        Start,     // the stored choice cannot be used: cancelling ends the program
        FirstStart // nothing is configured yet: the embedded "personel.db" is offered, to be created
    };

    // `users` may be null while nobody can have logged in yet (start-up).
    DatabaseDialog(Environment& env, Users* users, Mode mode = Mode::Change, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    // After acceptance: the current user is not in the new database, the login screen is due.
    bool loginNeeded() const { return m_loginNeeded; }

    // The controls, for the program's own tests and the form designer.
    QRadioButton* embeddedChoice() const { return m_embedded; }
    QRadioButton* serverChoice() const { return m_server; }
    QListWidget* fileList() const { return m_files; }
    QLineEdit* newFileEdit() const { return m_newFile; }
    QPushButton* createFileButton() const { return m_createFile; }
    QLineEdit* serverEdit() const { return m_serverName; }
    QLineEdit* userEdit() const { return m_userName; }
    QLineEdit* passwordEdit() const { return m_password; }
    QPushButton* showDatabasesButton() const { return m_showDbs; }
    QListWidget* databaseList() const { return m_databases; }
    QLineEdit* newDatabaseEdit() const { return m_newDatabase; }
    QPushButton* createDatabaseButton() const { return m_createDatabase; }
    QPushButton* selectButton() const { return m_select; }
    QPushButton* cancelButton() const { return m_cancel; }

public Q_SLOTS:
    // "Show &DBs ": false when a field is missing or the server could not be listed.
    bool showDatabases();
    void select();
    void createDatabase();
    void createFile();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildFilePage();
    QWidget* buildServerPage();
    void fillFiles(const QString& current);
    void positionOn(QListWidget* list, const QString& name);
    bool onServerPage() const;
    ConnectionParams serverParams(const QString& database) const;
    void switchTo(const ConnectionParams& params);

    Environment& m_env;
    Services& m_services;
    Users* m_users;
    Mode m_mode;
    bool m_loginNeeded = false;
    bool m_shown = false;
    QString m_storedDatabase;
    QString m_serverOptions;

    QRadioButton* m_embedded;
    QRadioButton* m_server;
    QStackedWidget* m_pages;
    QListWidget* m_files;
    QLineEdit* m_newFile;
    QPushButton* m_createFile;
    QLineEdit* m_serverName;
    QLineEdit* m_userName;
    QLineEdit* m_password;
    QPushButton* m_showDbs;
    QListWidget* m_databases;
    QLineEdit* m_newDatabase;
    QPushButton* m_createDatabase;
    QPushButton* m_select;
    QPushButton* m_cancel;
};

} // namespace personel
