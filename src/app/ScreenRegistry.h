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

// The screens the program can open, by class name ("TFPFirma"). Each subsystem registers its own.
class ScreenRegistry
{
public:
    using Factory = std::function<QWidget*(AppContext&, QWidget* parent)>;

    void add(const QString& className, const QString& caption, Factory factory);
    bool contains(const QString& className) const { return m_screens.contains(className); }
    QString caption(const QString& className) const { return m_screens.value(className).caption; }
    QWidget* create(const QString& className, AppContext& app, QWidget* parent) const;

private:
    struct Entry
    {
        QString caption;
        Factory factory;
    };
    QHash<QString, Entry> m_screens;
};

} // namespace personel
