#include "MainWindow.h"

#include <QMdiArea>
#include <QStatusBar>

namespace personel {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(QStringLiteral("Tarvona İnsan Kaynakları Yönetimi"));
    auto* area = new QMdiArea(this);
    area->setViewMode(QMdiArea::TabbedView);
    setCentralWidget(area);
    statusBar();
    resize(1024, 700);
}

} // namespace personel
