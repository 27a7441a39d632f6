#pragma once

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>

namespace personel {

class AppContext;

// What the openers need from a screen beyond being a widget. The standard data-entry form and the
// code-table browser implement it; plain dialogs need not.
class OpenableScreen
{
public:
    virtual ~OpenableScreen() = default;
    // Standard and browser forms: rights are checked with the list right, and they take a start page.
    virtual bool isRecordForm() const { return false; }
    virtual void setStartPage(int page) { (void)page; }
    virtual void setRunsModally(bool modal) { (void)modal; }
    // The screen's main record list.
    virtual QString mainFilter() const { return {}; }
    virtual void setMainFilter(const QString& filter) { (void)filter; }
    virtual bool reopenMain() { return true; }
    virtual bool mainIsEmpty() const { return false; }
    virtual void startNewRecord() {}
    virtual void editCurrent() {}
};

// What an opener hands to a generic screen: the table (or statement) to show, a filter, a caption.
struct ScreenRequest
{
    QString tableOrSelect;
    QString filter;
    QString caption;
};

// How screens open screens, whatever window holds them: implemented by the main window, reached
// through the application context, so that no screen includes the main window.
class ScreenOpener
{
public:
    virtual ~ScreenOpener() = default;
    virtual int OpenForm(const QString& className, int mode = 0, bool modal = true,
                         const QString& filter = {}) = 0;
    virtual int OpenFormModal(const QString& className, int page = 0) = 0;
    virtual int OpenTableForm(const QString& tableOrSelect, const QString& filter = {},
                              const QString& caption = {}) = 0;
    virtual int OpenCodeTable(const QString& tableOrSelect, const QString& filter = {}) = 0;
};

// The screens the program can open, by class name ("TFPFirma"). Each subsystem registers its own.
class ScreenRegistry
{
public:
    using Factory = std::function<QWidget*(AppContext&, QWidget* parent)>;
    // A generic screen that shows what its opener asks for.
    using RequestFactory = std::function<QWidget*(AppContext&, const ScreenRequest&, QWidget* parent)>;

    void add(const QString& className, const QString& caption, Factory factory);
    void add(const QString& className, const QString& caption, RequestFactory factory);
    bool contains(const QString& className) const { return m_screens.contains(className); }
    QString caption(const QString& className) const { return m_screens.value(className).caption; }
    QWidget* create(const QString& className, AppContext& app, QWidget* parent,
                    const ScreenRequest& request = {}) const;

private:
    struct Entry
    {
        QString caption;
        RequestFactory factory;
    };
    QHash<QString, Entry> m_screens;
};

} // namespace personel
