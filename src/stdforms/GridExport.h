#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

namespace personel {

class Services;
class TDDSet;

// The list grid written to the user's folder ("Users/<user code>/<caption>.<ext>").
namespace gridexport {

enum class Format { Text, Xml, Html, Xlsx };

struct Table
{
    QStringList fields;  // column names, in grid order
    QStringList headers; // their captions
    QList<QStringList> rows;
};

// The rows of the dataset as the grid shows them.
Table fromDataset(const TDDSet& dataset, const QStringList& headers);

QString userFolder(Services& services);
// Writes the file and returns its path; empty (after "Gönderilecek Kayıt Yok ! ") when there is
// nothing to send. Throws AppError when the file cannot be written.
QString exportTable(Services& services, const Table& table, const QString& caption, Format format);

// The list as an HTML document with the caption as its title (Arial 14), for printing.
QString printableHtml(const Table& table, const QString& caption);

// A landscape print preview whose pages `paint` draws.
void printPreview(QWidget* parent, const std::function<void(QPrinter&)>& paint);

} // namespace gridexport
} // namespace personel
