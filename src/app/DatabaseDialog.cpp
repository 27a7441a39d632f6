/*
 * Dialog that lets the user pick an embedded SQLite file or a PostgreSQL server database, or
 * create one, and switches the program to it. The constructor builds one stacked page for each
 * radio button and fills both pages from the current connection or the stored server settings.
 * `showEvent` lists the server's databases once, on the first show. `select`, `createDatabase` and
 * `createFile` each check their input and then pass into `switchTo`, which accepts the dialog only
 * when `switchDatabase` returns without throwing. The mode decides whether a default new file is
 * offered and whether the user must confirm the switch.
 */
#include "DatabaseDialog.h"
#include "core/Errors.h"
#include "services/DatabaseSwitch.h"
#include "services/Environment.h"
#include "services/Users.h"
#include "stdforms/DialogSupport.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace personel {

namespace {

// Only the file-name part of the default embedded database path is returned, since the file list
// shows bare names.
QString newFileName()
{
    return QFileInfo(Folders::normalizePath(ConnectionConfig::defaultEmbeddedFile())).fileName();
}

// The new edit and button are returned through the reference parameters, so each page stores them
// in its own members; the object names come from the caller.
QGroupBox* createBox(QWidget* parent, QLineEdit*& name, QPushButton*& create, const char* nameObject,
                     const char* buttonObject)
{
    auto* box = new QGroupBox(QStringLiteral("Create A New Database"), parent);
    name = new QLineEdit(box);
    name->setObjectName(QString::fromLatin1(nameObject));
    create = new QPushButton(QStringLiteral("Create"), box);
    create->setObjectName(QString::fromLatin1(buttonObject));
    auto* row = new QHBoxLayout(box);
    row->addWidget(new QLabel(QStringLiteral("Name"), box));
    row->addWidget(name, 1);
    row->addWidget(create);
    return box;
}

// The comparison ignores case, so "Payroll.db" counts as already present when "payroll.db" is
// listed.
bool listHolds(const QListWidget* list, const QString& name)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

DatabaseDialog::DatabaseDialog(Environment& env, Users* users, Mode mode, QWidget* parent)
    : QDialog(parent), m_env(env), m_services(*env.services), m_users(users), m_mode(mode)
{
    setObjectName(QStringLiteral("TFDYSec"));
    setWindowTitle(QStringLiteral("Database Operations"));
    setModal(true);

    auto* type = new QGroupBox(QStringLiteral("Database Type"), this);
    type->setObjectName(QStringLiteral("rgTip"));
    m_embedded = new QRadioButton(QStringLiteral("Yerel Veritabanı Dosyası (SQLite)"), type);
    m_embedded->setObjectName(QStringLiteral("rbYerel"));
    m_server = new QRadioButton(QStringLiteral("Veritabanı Sunucusu (PostgreSQL)"), type);
    m_server->setObjectName(QStringLiteral("rbSunucu"));
    auto* group = new QButtonGroup(type);
    group->addButton(m_embedded);
    group->addButton(m_server);
    auto* typeLayout = new QVBoxLayout(type);
    typeLayout->addWidget(m_embedded);
    typeLayout->addWidget(m_server);

    m_pages = new QStackedWidget(this);
    // The file page is index 0 and the server page index 1; the toggle handler and the explicit
    // index below depend on this order.
    m_pages->addWidget(buildFilePage());
    m_pages->addWidget(buildServerPage());

    m_select = new QPushButton(QStringLiteral("&Select"), this);
    m_select->setObjectName(QStringLiteral("btnSelect"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_select);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(type);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    // Where the program works now; the other page shows what the connection file remembers.
    const ConnectionParams current = env.db->params();
    const bool firstStart = mode == Mode::FirstStart;
    // The server fields show the live connection when the program already runs on PostgreSQL
    // outside the first start; otherwise they show what the connection file stores.
    const ConnectionParams server =
        current.kind == DbKind::Postgres && !firstStart ? current : env.config.storedServer();
    // The default port is hidden: host "db" with port 5433 shows "db:5433", port 5432 shows "db",
    // and an empty host stays empty.
    m_serverName->setText(server.port == 5432 || server.host.isEmpty()
                              ? server.host
                              : server.host + u':' + QString::number(server.port));
    m_userName->setText(server.user);
    m_password->setText(server.password);
    // The options cannot be edited in the dialog; they are kept so that `serverParams` passes them
    // on unchanged.
    m_serverOptions = server.options;
    m_storedDatabase = server.database;
    // The file to highlight: on the first start the default new name, on SQLite the current file,
    // on PostgreSQL nothing.
    fillFiles(firstStart                       ? newFileName()
              : current.kind == DbKind::Sqlite ? QFileInfo(current.path).fileName()
                                               : QString());

    connect(m_embedded, &QRadioButton::toggled, this,
            [this](bool on) { m_pages->setCurrentIndex(on ? 0 : 1); });
    (firstStart || current.kind == DbKind::Sqlite ? m_embedded : m_server)->setChecked(true);
    // Checking `m_server` does not emit `toggled` on `m_embedded`, which stays unchecked, so the
    // page is set explicitly here as well.
    m_pages->setCurrentIndex(m_embedded->isChecked() ? 0 : 1);

    connect(m_showDbs, &QPushButton::clicked, this, &DatabaseDialog::showDatabases);
    // Pressing Enter in the server field lists the databases; `keyPressEvent` then keeps the same
    // key from doing anything else.
    connect(m_serverName, &QLineEdit::returnPressed, this, &DatabaseDialog::showDatabases);
    connect(m_createDatabase, &QPushButton::clicked, this, &DatabaseDialog::createDatabase);
    connect(m_createFile, &QPushButton::clicked, this, &DatabaseDialog::createFile);
    connect(m_select, &QPushButton::clicked, this, &DatabaseDialog::select);
    connect(m_cancel, &QPushButton::clicked, this, &DatabaseDialog::reject);
    // Double-clicking an entry in either list selects it, just like the Select button.
    connect(m_files, &QListWidget::itemDoubleClicked, this, &DatabaseDialog::select);
    connect(m_databases, &QListWidget::itemDoubleClicked, this, &DatabaseDialog::select);
    // Enter selects what the list shows; the create boxes answer Enter only while typing in them.
    m_select->setDefault(true);
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b != m_select)
            b->setAutoDefault(false);
    (m_embedded->isChecked() ? static_cast<QWidget*>(m_files) : static_cast<QWidget*>(m_databases))
        ->setFocus();
    resize(560, 460);
}

QWidget* DatabaseDialog::buildFilePage()
{
    auto* page = new QWidget(this);
    m_files = new QListWidget(page);
    m_files->setObjectName(QStringLiteral("lbDosyalar"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QString::fromUtf8("Veritabanı Dosyaları (") +
                                     m_env.folders.programFolder(QStringLiteral("DB")) + u')',
                                 page));
    layout->addWidget(m_files, 1);
    layout->addWidget(createBox(page, m_newFile, m_createFile, "eYeniDosya", "btnDosyaOlustur"));
    return page;
}

QWidget* DatabaseDialog::buildServerPage()
{
    auto* page = new QWidget(this);
    m_serverName = new QLineEdit(page);
    m_serverName->setObjectName(QStringLiteral("eServer"));
    m_userName = new QLineEdit(page);
    m_userName->setObjectName(QStringLiteral("eUser"));
    m_password = new QLineEdit(page);
    m_password->setObjectName(QStringLiteral("ePassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_showDbs = new QPushButton(QStringLiteral("Show &DBs "), page);
    m_showDbs->setObjectName(QStringLiteral("btnShowDBs"));
    m_databases = new QListWidget(page);
    m_databases->setObjectName(QStringLiteral("lbDatabases"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("SQL Server Name / IP"), m_serverName);
    form->addRow(QStringLiteral("SQL User Name"), m_userName);
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_password, 1);
    passwordRow->addWidget(m_showDbs);
    form->addRow(QStringLiteral("SQL User Password"), passwordRow);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form);
    layout->addWidget(m_databases, 1);
    layout->addWidget(createBox(page, m_newDatabase, m_createDatabase, "eYeniDatabase", "btnCreate"));
    return page;
}

// The list is rebuilt from the files in the DB folder. Only on the first start is a name that is
// not on disk added, as an entry whose tooltip says the file is created when it is chosen.
void DatabaseDialog::fillFiles(const QString& current)
{
    m_files->clear();
    m_files->addItems(listEmbeddedDatabases(m_env.folders));
    if (m_mode == Mode::FirstStart && !current.isEmpty() && !listHolds(m_files, current)) {
        auto* item = new QListWidgetItem(current, m_files);
        item->setToolTip(QString::fromUtf8("Yeni veritabanı dosyası; seçildiğinde oluşturulur."));
    }
    positionOn(m_files, current);
}

// Selects the first row that matches the name, ignoring case; when nothing matches, the current
// row is left as it was.
void DatabaseDialog::positionOn(QListWidget* list, const QString& name)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) {
            list->setCurrentRow(i);
            return;
        }
}

bool DatabaseDialog::onServerPage() const
{
    return m_server->isChecked();
}

// `parseServerName` fills host and port from the typed text. The user name is trimmed but the
// password is kept exactly as typed. An empty database name is used for listing.
ConnectionParams DatabaseDialog::serverParams(const QString& database) const
{
    ConnectionParams p;
    p.kind = DbKind::Postgres;
    ConnectionConfig::parseServerName(m_serverName->text(), p);
    p.user = m_userName->text().trimmed();
    p.password = m_password->text();
    p.database = database;
    p.options = m_serverOptions;
    return p;
}

void DatabaseDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // `m_shown` limits the automatic listing to the first show, so reopening the dialog does not
    // query the server again.
    if (m_shown)
        return;
    m_shown = true;
    // Listing starts on its own only when both fields are filled, so `showDatabases` never raises
    // its missing-field messages on start.
    if (onServerPage() && !m_serverName->text().trimmed().isEmpty() &&
        !m_userName->text().trimmed().isEmpty()) {
        // The stored database is highlighted only when the listing succeeded and the list was
        // filled.
        if (showDatabases())
            positionOn(m_databases, m_storedDatabase);
        m_databases->setFocus();
    }
}

bool DatabaseDialog::showDatabases()
{
    if (m_serverName->text().trimmed().isEmpty()) {
        m_services.ShowInfo(QStringLiteral("Please Enter Server Name or IP Address"));
        m_serverName->setFocus();
        return false;
    }
    if (m_userName->text().trimmed().isEmpty()) {
        m_services.ShowInfo(QStringLiteral("Please Enter SQL User Name and Password"));
        m_userName->setFocus();
        return false;
    }
    // The selection is remembered before the list is cleared, so the same database is highlighted
    // again after a refresh.
    const QString previous = m_databases->currentItem() ? m_databases->currentItem()->text() : QString();
    QString error;
    const QStringList names = listServerDatabases(serverParams(QString()), &error);
    // The list is cleared before the error check, so a failed listing leaves it empty, and
    // `select` then refuses to go on.
    m_databases->clear();
    if (!error.isEmpty()) {
        m_services.ShowInfo(error);
        return false;
    }
    m_databases->addItems(names);
    positionOn(m_databases, previous);
    return true;
}

// The checks run in order (server, user, selected database) and focus the first missing field; the
// chosen name also appears in the confirmation text.
void DatabaseDialog::select()
{
    QString name;
    ConnectionParams params;
    if (onServerPage()) {
        if (m_serverName->text().trimmed().isEmpty()) {
            m_services.ShowInfo(QString::fromUtf8("Önce Server Adını Yazınız"));
            m_serverName->setFocus();
            return;
        }
        if (m_userName->text().trimmed().isEmpty()) {
            m_services.ShowInfo(QString::fromUtf8("Önce User Adını Yazınız"));
            m_userName->setFocus();
            return;
        }
        if (m_databases->count() == 0 || !m_databases->currentItem()) {
            m_services.ShowInfo(QString::fromUtf8("Önce Databaseleri Seçiniz"));
            return;
        }
        name = m_databases->currentItem()->text();
        params = serverParams(name);
    } else {
        if (!m_files->currentItem()) {
            m_services.ShowInfo(QString::fromUtf8("Önce Databaseleri Seçiniz"));
            return;
        }
        name = m_files->currentItem()->text();
        params = embeddedDatabase(m_env.folders, name);
    }
    // On the very first start there is no other company the users could be moved away from.
    if (m_mode != Mode::FirstStart &&
        !m_services.AskYesNo(QString::fromUtf8("Açılıştaki Varsayılan Olarak Seçilen Şirket : ") + name +
                             u'\n' +
                             QString::fromUtf8("Tüm Kullanıcılar Sisteme Tekrar Girdiğinde Bu Şirkette "
                                               "Çalışacaklar ! Emin misiniz ?")))
        return;
    // Reached only after the confirmation, or directly on the first start.
    switchTo(params);
}

void DatabaseDialog::createDatabase()
{
    // The server list is refreshed first; this checks the server and user fields and gives
    // `listHolds` the current names.
    if (!showDatabases())
        return;
    const QString name = m_newDatabase->text().trimmed();
    if (name.isEmpty()) {
        m_services.ShowInfo(QStringLiteral("Please Enter New Database Name"));
        m_newDatabase->setFocus();
        return;
    }
    if (listHolds(m_databases, name)) {
        m_services.ShowInfo(QStringLiteral("Please Enter A Different Database Name"));
        m_newDatabase->setFocus();
        return;
    }
    const ConnectionParams params = serverParams(name);
    QString error;
    // A new server database is switched to at once; on failure the driver's text is shown and the
    // dialog stays open.
    if (!Database::createServerDatabase(params, &error)) {
        m_services.ShowInfo(error);
        return;
    }
    switchTo(params);
}

void DatabaseDialog::createFile()
{
    QString name = m_newFile->text().trimmed();
    // ".db" is added unless already present in any case: "Paie" becomes "Paie.db", while "x.DB"
    // stays as it is.
    if (!name.isEmpty() && !name.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
        name += QStringLiteral(".db");
    // A plain file name: the file is made in the DB folder of the data folder.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.')) {
        m_services.ShowInfo(QStringLiteral("Please Enter New Database Name"));
        m_newFile->setFocus();
        return;
    }
    // The list is refilled while keeping the current selection, so the duplicate check below also
    // sees files that appeared since the dialog opened.
    fillFiles(m_files->currentItem() ? m_files->currentItem()->text() : QString());
    // Both the list and the file on disk are checked, so an existing file is never chosen as a new
    // one.
    if (listHolds(m_files, name) || QFileInfo::exists(embeddedDatabase(m_env.folders, name).path)) {
        m_services.ShowInfo(QStringLiteral("Please Enter A Different Database Name"));
        m_newFile->setFocus();
        return;
    }
    switchTo(embeddedDatabase(m_env.folders, name));
}

// An `AppError` is shown and the dialog stays open; `m_loginNeeded` is set and the dialog accepted
// only when the switch returned normally.
void DatabaseDialog::switchTo(const ConnectionParams& params)
{
    try {
        m_loginNeeded = switchDatabase(m_env, m_users, params) == SwitchResult::LoginNeeded;
    } catch (const AppError& e) {
        m_services.ShowError(e.message());
        return;
    }
    accept();
}

void DatabaseDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter in the server field lists the databases (its own signal); elsewhere it moves on.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == m_serverName) {
        // Accepting the key here keeps it from moving the focus or pressing the default Select
        // button.
        event->accept();
        return;
    }
    // When the helper handles the key, the dialog's own handling is skipped.
    if (moveFocusOnEnter(this, event))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace personel
