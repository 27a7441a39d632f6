#include "app/GuiUserIo.h"
#include "app/MainWindow.h"
#include "core/Folders.h"
#include "services/ConnectionParams.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSqlDatabase>
#include <QSqlError>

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
    QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Data folder."), QStringLiteral("DIR"));
    parser.addOption(dataDir);
    parser.process(app);

    GuiUserIo io;
    Folders folders(Folders::resolveDataDir(parser.value(dataDir)), Folders::resolveResourceDir());

    // First start: the embedded database is created in the data folder.
    const QString dbFile = folders.programFolder(QStringLiteral("DB")) + QStringLiteral("personel.db");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("DB"));
        db.setDatabaseName(dbFile);
        if (!db.open()) {
            io.error(QStringLiteral("Veritabanı açılamadı: ") + dbFile + u'\n' + db.lastError().text());
            return 1;
        }
    }

    MainWindow window;
    io.setParent(&window);
    window.show();
    return app.exec();
}
