// Test entry point: a Qt application object (offscreen for widget tests) around GoogleTest.
#include <QtGlobal>
#ifdef PERSONEL_GUI_TESTS
#include <QApplication>
using App = QApplication;
#else
#include <QCoreApplication>
using App = QCoreApplication;
#endif
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every command on a company database logs in; the command-line runs of the tests do so as the
    // first user "S" (no password) unless a test says otherwise.
    if (!qEnvironmentVariableIsSet("PERSONEL_USER"))
        qputenv("PERSONEL_USER", "S");
    ::testing::InitGoogleTest(&argc, argv);
    App app(argc, argv);
    return RUN_ALL_TESTS();
}
