#pragma once

#include <QObject>
#include <QString>

namespace personel {

// What one screen changes that others show: raised by the screen that changed it, heard by the
// main window and by the pick lists of open screens.
class AppEvents : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // Company cards were added, changed or deleted: company boxes and lists read them again.
    void companiesChanged();
    // The active company or period changed: pick lists of the active company are rebuilt.
    void activePeriodChanged();
    // Rows of a table were saved or deleted by a screen: look-ups over it read it again.
    void tableChanged(const QString& table);
};

} // namespace personel
