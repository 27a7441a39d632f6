#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QTableView>
#include <QTimer>
#include <functional>

namespace personel::test {

// Runs `look` on the screen of the modal dialog an opener is about to show, once it is up (the
// opener's exec waits meanwhile); `look` ends the dialog.
template <class Screen> void whenModalShows(std::function<void(QDialog*, Screen*)> look)
{
    QTimer::singleShot(0, [look] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* screen = dialog ? dialog->findChild<Screen*>() : nullptr;
        if (!screen)
            return;
        QApplication::processEvents();
        look(dialog, screen);
    });
}

// The column captions a grid's header shows.
inline QStringList headerCaptions(QTableView* grid)
{
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

} // namespace personel::test
