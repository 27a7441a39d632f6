#include "app/GuiUserIo.h"
#include "app/MainWindow.h"
#include "core/Errors.h"
#include "core/Folders.h"
#include "schema/AllTables.h"
#include "services/Environment.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QStatusBar>

using namespace personel;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("personel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvona İnsan Kaynakları Yönetimi"));
    QApplication::setApplicationVersion(QStringLiteral("3.130118"));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Data folder."),
                               QStringLiteral("DIR"));
    QCommandLineOption db(QStringLiteral("db"),
                          QStringLiteral("Database: sqlite:PATH or postgresql://user@host:port/db."),
                          QStringLiteral("URL"));
    parser.addOption(dataDir);
    parser.addOption(db);
    parser.addPositionalArgument(QStringLiteral("database"),
                                 QStringLiteral("Database file, or database server login user."));
    parser.process(app);

    GuiUserIo io;
    registerAllTables();
    StartOptions start;
    start.dataDir = parser.value(dataDir);
    start.dbUrl = parser.value(db);
    start.parameters = parser.positionalArguments();
    try {
        const Folders folders(Folders::resolveDataDir(start.dataDir), Folders::resolveResourceDir());
        const bool firstStart = start.dbUrl.isEmpty() && start.parameters.isEmpty() &&
                                !QFileInfo::exists(folders.dataPath(QStringLiteral("Database.Ini")));
        auto env = std::make_unique<Environment>(start, io);
        if (env->choice.needsDialog) {
            if (!firstStart)
                throw AppError(
                    QString::fromUtf8("Veritabanı bulunamadı: %1\nBağlantı ayarlarını (Database.Ini) "
                                      "düzeltiniz veya --db ile bir veritabanı veriniz.")
                        .arg(ConnectionConfig::BuildConnectionString(env->choice.params)));
            // First start: the embedded database in the data folder.
            env->config.storeEmbedded(ConnectionConfig::defaultEmbeddedFile());
            env.reset();
            folders.programFolder(QStringLiteral("DB"));
            env = std::make_unique<Environment>(start, io);
        }
        if (!env->choice.message.isEmpty())
            io.information(env->choice.message);
        env->start();

        MainWindow window;
        io.setParent(&window);
        io.setStatusBar(window.statusBar());
        window.statusBar()->showMessage(env->db->displayName());
        window.show();
        return app.exec();
    } catch (const AppError& e) {
        io.error(e.message());
        return 1;
    }
}
