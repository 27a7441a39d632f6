/*
 * Declares the Qt implementation of UserIo. The parent widget, the status bar and the progress
 * dialog are held in QPointer, so a widget destroyed elsewhere reads as null instead of dangling.
 * Dialogs without a parent set have none, and status messages are dropped until a status bar is
 * given with setStatusBar.
 */
#pragma once

#include "core/UserIo.h"
#include <QPointer>

#include <QProgressDialog>
#include <QStatusBar>
#include <QWidget>

namespace personel {

// Message boxes and progress dialogs for the program's logic.
class GuiUserIo : public UserIo
{
public:
    // The caption of every message window.
    static QString applicationTitle();

    void setParent(QWidget* parent) { m_parent = parent; }
    void setStatusBar(QStatusBar* bar) { m_statusBar = bar; }

    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text) override;
    Answer yesNoCancel(const QString& text) override;
    std::optional<QString> askText(const QString& prompt, const QString& initial = {}) override;
    std::optional<QString> askPassword(const QString& prompt) override;
    void status(const QString& text, int panel = 0) override;
    void progressStart(const QString& caption, int maximum) override;
    bool progressStep(int value, const QString& text = {}) override;
    void progressFinish() override;

private:
    QPointer<QWidget> m_parent;
    QPointer<QStatusBar> m_statusBar;
    QPointer<QProgressDialog> m_progress;
};

} // namespace personel
