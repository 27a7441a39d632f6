/*
 * Starts the program. It turns the command-line options into StartOptions, shows a splash and
 * resolves the data and resource folders. It then builds an Environment that either opens the
 * database dialog or starts the connection directly. Next it ensures the local currency, builds
 * the AppContext, registers every screen set and creates the main window with its login, database
 * and password handlers. After login, shift users get only the weekly schedule screen and the
 * program ends; everyone else gets afterLogin and the event loop. An AppError anywhere in start-up
 * is reported and ends the program with 1.
 */
#include "app/DatabaseDialog.h"
#include "app/LoginDialog.h"
#include "app/MainWindow.h"
#include "app/PasswordChangeDialog.h"
#include "app/ui/UserScreens.h"
#include "core/Errors.h"
#include "core/Folders.h"
#include "currency/Rates.h"
#include "personnel/ui/PersonnelScreens.h"
#include "schema/AllTables.h"
#include "services/Environment.h"
#include "stdforms/AppContext.h"
#include "stdforms/CommandIcons.h"
#include "stdforms/GuiUserIo.h"
#include "stdforms/StandardScreens.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPainter>
#include <QProgressBar>
#include <QSplashScreen>
#include <QTranslator>
#include <QVBoxLayout>

using namespace personel;

namespace {

// The splash screen: the product's name and the version label; its bar is full before any work.
QSplashScreen* showSplash()
{
    // The text rectangles and the bar geometry below assume this 480 by 220 picture.
    QPixmap picture(480, 220);
    picture.fill(QColor(0x1f, 0x4e, 0x79));
    {
        QPainter p(&picture);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPointSize(18);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 40, 480, 60), Qt::AlignCenter,
                   QString::fromUtf8("Tarvona İnsan Kaynakları Yönetimi"));
        f.setPointSize(10);
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRect(0, 150, 470, 30), Qt::AlignRight, QStringLiteral("v3.130118"));
    }
    auto* splash = new QSplashScreen(picture);
    auto* bar = new QProgressBar(splash);
    bar->setGeometry(20, 190, 440, 14);
    bar->setTextVisible(false);
    bar->setMaximum(33);
    splash->show();
    // The bar is stepped to its maximum with a repaint each time, so it reads full before any
    // start-up work. processEvents then lets the splash appear.
    for (int i = 1; i <= 33; ++i) {
        bar->setValue(i);
        splash->repaint();
    }
    QApplication::processEvents();
    return splash;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("personel"));
    QApplication::setApplicationDisplayName(QString::fromUtf8("Tarvona Personel Yönetim Sistemi"));
    QApplication::setApplicationVersion(QStringLiteral("3.130118"));
    useProgramIconTheme();

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Data folder."),
                               QStringLiteral("DIR"));
    QCommandLineOption db(QStringLiteral("db"),
                          QStringLiteral("Database: sqlite:PATH or postgresql://user@host:port/db."),
                          QStringLiteral("URL"));
    QCommandLineOption today(QStringLiteral("today"), QStringLiteral("Program date."),
                             QStringLiteral("YYYY-MM-DD"));
    parser.addOption(dataDir);
    parser.addOption(db);
    parser.addOption(today);
    parser.addPositionalArgument(QStringLiteral("database"),
                                 QStringLiteral("Database file, or database name, server and login."));
    parser.process(app);

    // Qt's own texts (standard buttons) in Turkish where the translations are installed.
    QTranslator qtTexts;
    // If loading fails, Qt's built-in texts stay in use. The translator lives in main so it
    // outlasts the event loop.
    if (qtTexts.load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    // Created outside the try block because the catch block reports through it.
    GuiUserIo io;
    registerAllTables();
    StartOptions start;
    start.dataDir = parser.value(dataDir);
    start.dbUrl = parser.value(db);
    start.parameters = parser.positionalArguments();
    // A value that is not a valid ISO date leaves a null QDate in start.today.
    if (parser.isSet(today))
        start.today = QDate::fromString(parser.value(today), Qt::ISODate);

    // The unique_ptr deletes the splash on every return path, including the early returns below.
    std::unique_ptr<QSplashScreen> splash(showSplash());
    try {
        const Folders folders(Folders::resolveDataDir(start.dataDir), Folders::resolveResourceDir());
        // This is a first start only when there is no --db value, no positional argument and no
        // Database.Ini in the data folder. It selects the dialog's FirstStart mode.
        const bool firstStart = start.dbUrl.isEmpty() && start.parameters.isEmpty() &&
                                !QFileInfo::exists(folders.dataPath(QStringLiteral("Database.Ini")));
        auto env = std::make_unique<Environment>(start, io);
        if (!env->choice.message.isEmpty())
            io.information(env->choice.message);
        if (env->choice.needsDialog) {
            // Nothing usable configured: the database dialog (on a first start it offers the
            // embedded database in the data folder). Cancel ends the program at once.
            splash->hide();
            DatabaseDialog dialog(
                *env, nullptr, firstStart ? DatabaseDialog::Mode::FirstStart : DatabaseDialog::Mode::Start);
            // Cancelling is not an error, so the exit code is 0.
            if (dialog.exec() != QDialog::Accepted)
                return 0;
        } else {
            // Connection, settings and the schema brought up to date before the main window exists.
            env->start();
        }

        // Runs once the database is usable and before any screen or window exists.
        Rates(*env->services).ensureLocalCurrency();
        AppContext context(*env, io);
        // Menu commands are enabled for the screens registered before the window is built.
        registerStandardScreens(context.screens);
        registerUserScreens(context.screens);
        registerPersonnelScreens(context.screens);
        MainWindow window(context);
        // The handlers capture context and window by reference. Both live until main returns,
        // which is after every use of the handlers.
        window.loginHandler = [&] {
            LoginDialog login(context.services(), context.users, &window);
            return login.exec() == QDialog::Accepted;
        };
        window.databaseDialogHandler = [&] {
            DatabaseDialog dialog(context.env, &context.users, DatabaseDialog::Mode::Change, &window);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            // A refused login after a database change stops the event loop with 0. The handler
            // still returns true because the change itself was made.
            if (dialog.loginNeeded() && !window.loginHandler())
                qApp->exit(0);
            return true;
        };
        window.passwordChangeHandler = [&] {
            PasswordChangeDialog dialog(context.services(), context.users, &window);
            // The result is ignored because the handler returns nothing.
            dialog.exec();
        };
        // finish closes the splash once the window is shown, and the reset then deletes it.
        splash->finish(&window);
        splash.reset();
        window.showMaximized();
        // A refused first login ends the program with 0.
        if (!window.loginHandler())
            return 0;
        // Shift users only plan the weekly schedule.
        Services& s = context.services();
        // A user counts as a shift user when its record has SHIFTUSER = 1, or when its code
        // contains DEPT. For example, code DEPT01 qualifies even without the flag. The table name
        // goes through the dialect.
        if (s.RecordExists(QStringLiteral("SELECT KODU FROM %1 WHERE SHIFTUSER = 1 AND KODU = ?")
                               .arg(s.dialect().name(QStringLiteral("USER"))),
                           {s.session().userCode}) ||
            s.session().userCode.contains(QStringLiteral("DEPT"))) {
            if (context.screens.contains(QStringLiteral("TFCalisma")))
                window.OpenFormModal(QStringLiteral("TFCalisma"));
            else
                s.ShowInfo(QString::fromUtf8(
                    "Shift kullanıcıları yalnızca Haftalık Çalışma Programları ekranını kullanır; "
                    "bu ekran bu kurulumda yok. Program kapanacak."));
            // Shift users never reach app.exec: the program ends after the modal schedule screen
            // closes, or after the message.
            return 0;
        }
        window.afterLogin();
        return app.exec();
    } catch (const AppError& e) {
        // The splash is deleted first so it cannot cover the error message.
        splash.reset();
        io.error(e.message());
        return 1;
    }
}
