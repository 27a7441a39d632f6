#include "app/MainWindow.h"

#include <QMdiArea>
#include <gtest/gtest.h>

using namespace personel;

TEST(MainWindow, ShowsTheProgramCaption)
{
    MainWindow w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Tarvona İnsan Kaynakları Yönetimi"));
    EXPECT_EQ(w.objectName(), QStringLiteral("FMain"));
    EXPECT_NE(w.findChild<QMdiArea*>(), nullptr);
}
