/*
 * Keeps the screen's stored appearance: the window size, the grid column layout, the required
 * fields and the rights editor. sizeWindow sets the window's opening size from the design's width
 * and height or from the content, and records it in m_placedSize. keepUserSize later compares the
 * current size with that baseline and, when the user has resized the window, writes the new size
 * to the design and to FORMLAR. AFormTasKaydet, AlanlariOku and AKolonTasSifirla share the INI
 * file from stdform::layoutFilePath, with the list grid's header state under DBG/State and the
 * detail grid's under DBD/State. Each AppError is caught and shown to the user instead of being
 * passed on.
 */
#include "StdForm.h"

#include "DDSetModel.h"
#include "GridExport.h"
#include "LogForm.h"
#include "LookupSource.h"
#include "RecordEditors.h"
#include "core/Errors.h"
#include "core/Utf8.h"
#include "services/DDSet.h"
#include "services/Services.h"
#include "services/UserAdmin.h"
#include "stdforms/AppContext.h"
#include "stdforms/CommandIcons.h"
#include "stdforms/DialogSupport.h"
#include "stdforms/ScreenSize.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace personel {

void StdForm::sizeWindow(QWidget* w)
{
    // Remembered so that keepUserSize compares this same window against the size placed here.
    m_sizedWindow = w;
    // wState 2 opens the window maximised without recording a placed size, so keepUserSize returns
    // early while m_placedSize is still the invalid default.
    if (m_design.wState == 2) {
        w->showMaximized();
        return;
    }
    // Sizes above 100 are the user's; an opener's explicit size and a maximised window stay.
    const bool stored = m_design.width > 100 || m_design.height > 100;
    // With no stored size, a window that its opener already resized or maximised keeps that size,
    // and that size becomes the baseline for keepUserSize.
    if (!stored && (w->testAttribute(Qt::WA_Resized) || w->isMaximized())) {
        m_placedSize = w->size();
        return;
    }
    // The grid goes through screensize::fitColumns only when no saved column layout file exists,
    // before the content is measured.
    if (!QFile::exists(stdform::layoutFilePath(services(), formName())))
        screensize::fitColumns(m_grid);
    QSize content = screensize::contentSize(this, m_pages, m_grid);
    // When the screen sits inside another window, that window's layout margins are added; for
    // example, margins of 9 on every side add 18 to both the width and the height.
    if (w != this && w->layout()) {
        const QMargins m = w->layout()->contentsMargins();
        content += QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    // Each stored dimension above 100 is used on its own, and the other falls back to the content;
    // for example, WIDTH 900 and HEIGHT 0 with a content size of 640×480 give 900×480.
    if (stored)
        w->resize(m_design.width > 100 ? m_design.width : content.width(),
                  m_design.height > 100 ? m_design.height : content.height());
    else
        screensize::place(w, content);
    m_placedSize = w->size();
}

void StdForm::keepUserSize()
{
    QWidget* w = m_sizedWindow;
    // Nothing is stored when no window was sized, no baseline was placed, the window is maximised,
    // or its size has not changed since it was placed or last stored.
    if (!w || !m_placedSize.isValid() || w->isMaximized() || w->size() == m_placedSize)
        return;
    // The baseline moves before the store, so a store that fails is not tried again on later calls
    // with the same size.
    m_placedSize = w->size();
    // The in-memory design is updated as well, so a later sizeWindow on this form uses the new
    // size without reading the database again.
    m_design.width = w->width();
    m_design.height = w->height();
    try {
        stdform::storeWindowSize(services(), formName(), w->width(), w->height());
    } catch (const AppError& e) {
        services().ShowError(e.message());
    }
}

void StdForm::AFormTasKaydet()
{
    Services& s = services();
    try {
        // When this setting reads "1", requireAdministrator runs before anything is written; an
        // AppError from it skips the file and is shown.
        if (s.settings().ReadSetting(QStringLiteral("Genel"), u8("Form Tasarımını Kaydet Şifreli"),
                                     QStringLiteral("0")) == QStringLiteral("1"))
            m_app.users.requireAdministrator();
        QSettings file(stdform::layoutFilePath(s, formName()), QSettings::IniFormat);
        // Header states are stored base64-encoded, which matches the decoding in AlanlariOku.
        file.setValue(QStringLiteral("DBG/State"), m_grid->horizontalHeader()->saveState().toBase64());
        file.setValue(QStringLiteral("DBD/State"), m_detailGrid->horizontalHeader()->saveState().toBase64());
        file.sync();
    } catch (const AppError& e) {
        s.ShowError(e.message());
    }
}

void StdForm::AlanlariOku()
{
    const QString path = stdform::layoutFilePath(services(), formName());
    if (!QFile::exists(path))
        return;
    QSettings file(path, QSettings::IniFormat);
    const QByteArray grid = QByteArray::fromBase64(file.value(QStringLiteral("DBG/State")).toByteArray());
    // A missing or empty key leaves that grid's header unchanged, so one grid can be restored
    // without the other.
    if (!grid.isEmpty())
        m_grid->horizontalHeader()->restoreState(grid);
    const QByteArray detail = QByteArray::fromBase64(file.value(QStringLiteral("DBD/State")).toByteArray());
    if (!detail.isEmpty())
        m_detailGrid->horizontalHeader()->restoreState(detail);
}

void StdForm::AKolonTasSifirla()
{
    // The saved file is removed first, so the AlanlariOku call at the end finds nothing to restore
    // and the reset stays.
    QFile::remove(stdform::layoutFilePath(services(), formName()));
    QHeaderView* header = m_grid->horizontalHeader();
    // Each logical section goes back to its own visual position, is shown again and gets the
    // default width; for example, column 3 dragged to position 0 returns to position 3.
    for (int i = 0; i < header->count(); ++i) {
        header->moveSection(header->visualIndex(i), i);
        header->showSection(i);
        header->resizeSection(i, header->defaultSectionSize());
    }
    AlanlariOku();
}

void StdForm::AFormSil()
{
    Services& s = services();
    if (!s.AskConfirm(u8("Kullanıcı Form Dizaynı Silinecektir; Emin misiniz ?")))
        return;
    try {
        // The design rows go whether or not the column layout file is also removed; the closing
        // message below is shown even when deletion raised an error.
        stdform::deleteDesign(s, formName());
        if (s.AskConfirm(u8("Kolon Tasarımları da Silinsin mi ?")))
            QFile::remove(stdform::layoutFilePath(s, formName()));
    } catch (const AppError& e) {
        s.ShowError(e.message());
    }
    s.ShowInfo(u8("Lütfen Formu Kapatıp Tekrar Açınız"));
}

void StdForm::btnFormBoyutlariniKaydet()
{
    Services& s = services();
    if (!s.AskConfirm(u8("Form Boyutları Değiştirilecektir; Emin misiniz ?")))
        return;
    try {
        // The size of container() is stored when it is non-null; otherwise the size of the screen
        // itself is stored.
        QWidget* w = container() ? container() : this;
        stdform::storeWindowSize(s, formName(), w->width(), w->height());
    } catch (const AppError& e) {
        s.ShowError(e.message());
    }
}

void StdForm::AZorunlu()
{
    Services& s = services();
    // Sessions below level 5 are refused, and the dataset must be open because the list of choices
    // is built from its fields.
    if (s.session().level < 5) {
        s.ShowInfo(u8("Yetki Seviyesi 5 ten küçük olduğu için yapılamaz."));
        return;
    }
    if (!m_main->isOpen())
        return;
    QDialog dialog(this);
    dialog.setWindowTitle(u8("Zorunlu Alanları Seç"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    // The stored list is comma-separated and matched without regard to case, so a stored "adi"
    // ticks the field "ADI".
    const QStringList current = m_design.zorunluAlan.split(u',', Qt::SkipEmptyParts);
    for (const TDDSet::Field& f : m_main->fields()) {
        auto* item = new QListWidgetItem(fieldLabel(f.name), list);
        item->setData(Qt::UserRole, f.name);
        item->setCheckState(current.contains(f.name, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(list);
    if (!execOkCancel(dialog, layout))
        return;
    QStringList chosen;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            chosen << list->item(i)->data(Qt::UserRole).toString();
    try {
        // storeRequiredFields returns the text it stored, trailing comma included, and that text
        // becomes the design's current list.
        m_design.zorunluAlan = stdform::storeRequiredFields(s, formName(), chosen);
    } catch (const AppError& e) {
        s.ShowError(e.message());
    }
}

void StdForm::AShowSQL()
{
    const bool detailOpen = m_detail->isOpen();
    // Collects the main and detail SQL, the detail's open state and the connection's display name
    // into a single info message.
    QString text = m_main->sql() + QLatin1Char('\n');
    text += (detailOpen ? QStringLiteral("Detay : (Acık) ") : QStringLiteral("Detay : (Kapalı) ")) +
            m_detail->sql() + QLatin1Char('\n');
    text += QStringLiteral("Record : (Kapalı) ") + QLatin1Char('\n');
    text += QStringLiteral("DB: ") + services().db().displayName();
    services().ShowInfo(text);
}

int StdForm::AYetkiler()
{
    // Returns 0 without opening anything when the system password is refused, and also when the
    // created screen is not an OpenableScreen.
    if (!m_app.users.AskSystemPassword())
        return 0;
    // Created with no parent, so it is deleted here when the cast fails.
    QWidget* w = m_app.screens.create(QStringLiteral("TFYetkiTDev"), m_app, nullptr);
    auto* editor = dynamic_cast<OpenableScreen*>(w);
    if (!editor) {
        delete w;
        return 0;
    }
    // The caption travels as quoted literals: captions may hold apostrophes.
    editor->setMainFilter(UserAdmin::captionFilter(m_caption));
    // The editor's dialog result becomes this method's return value.
    return runInDialog(w, w->windowTitle());
}

} // namespace personel
