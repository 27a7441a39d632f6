/*
 * Turns the rows a dataset shows into a Table of field names, captions and cell texts, then writes
 * that Table into the user's folder as tab-separated text, XML, HTML or an xlsx sheet, or into
 * HTML for printing. fromDataset fills the Table. exportTable builds the path from userFolder and
 * the caption, picks the writer by Format and returns the path it wrote. Every cell stays the text
 * the grid shows, so only the xlsx writer decides whether a cell is a number. writeXlsx reports a
 * failure by throwing AppError with the target path.
 */
#include "GridExport.h"

#include "core/CodePage.h"
#include "core/Errors.h"
#include "services/DDSet.h"
#include "services/Services.h"

#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QXmlStreamWriter>
#include <xlsxwriter.h>

namespace personel::gridexport {

Table fromDataset(const TDDSet& dataset, const QStringList& headers)
{
    Table t;
    // A closed dataset gives an empty Table, which exportTable then refuses as having nothing to
    // send.
    if (!dataset.isOpen())
        return t;
    for (int c = 0; c < dataset.fieldCount(); ++c) {
        t.fields << dataset.field(c).name;
        // Captions match columns by position. Columns past the end of `headers` fall back to the
        // field name: two headers for three fields leave the third captioned by its name.
        t.headers << (c < headers.size() ? headers[c] : dataset.field(c).name);
    }
    for (int r = 0; r < dataset.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < dataset.fieldCount(); ++c)
            row << dataset.shownText(r, c);
        t.rows << row;
    }
    return t;
}

QString userFolder(Services& services)
{
    // The path is the program's "Users" folder joined with the session's user code.
    const QString folder =
        QDir(services.ProgramFolder(QStringLiteral("Users"))).filePath(services.session().userCode);
    // mkpath also creates missing parent folders and does nothing when the folder exists. Its
    // result is not checked, so a failure only shows when the file is written.
    QDir().mkpath(folder);
    return folder;
}

namespace {

// Writes one DATA root with a ROW per row. Each ROW holds child elements named after the fields,
// with the cell texts as their content.
QByteArray xmlOf(const Table& t)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("DATA"));
    for (const QStringList& row : t.rows) {
        w.writeStartElement(QStringLiteral("ROW"));
        for (int c = 0; c < t.fields.size(); ++c)
            w.writeTextElement(t.fields[c], row.value(c));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

QByteArray htmlOf(const Table& t, const QString& caption)
{
    QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
                caption.toHtmlEscaped() + QStringLiteral("</title></head><body>\n<table border=\"1\">\n<tr>");
    for (const QString& header : t.headers)
        h += QStringLiteral("<th>") + header.toHtmlEscaped() + QStringLiteral("</th>");
    h += QStringLiteral("</tr>\n");
    for (const QStringList& row : t.rows) {
        h += QStringLiteral("<tr>");
        // Cells are written as the row holds them. Rows shorter than the header line are not
        // padded.
        for (const QString& v : row)
            h += QStringLiteral("<td>") + v.toHtmlEscaped() + QStringLiteral("</td>");
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</table>\n</body></html>\n");
    return h.toUtf8();
}

// The sheet is written beside the target and renamed when complete.
void writeXlsx(const Table& t, const QString& path)
{
    // Any stale partial file from an earlier failed run is removed first, so the library starts on
    // a fresh file.
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    // encodeName converts the path into the local 8-bit file-name encoding that the C library's
    // char* argument expects.
    const QByteArray name = QFile::encodeName(partial);
    lxw_workbook* book = workbook_new(name.constData());
    if (!book)
        throw AppError(path);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    // Headers go in bold on sheet row 0, which is why each data row is written at r + 1.
    for (int c = 0; c < t.headers.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), t.headers[c].toUtf8().constData(), bold);
    for (int r = 0; r < t.rows.size(); ++r)
        for (int c = 0; c < t.rows[r].size(); ++c) {
            const QString& v = t.rows[r][c];
            bool number = false;
            const double d = v.toDouble(&number);
            // Codes with leading zeros stay text.
            if (number && !(v.size() > 1 && v.startsWith(u'0') && !v.startsWith(QStringLiteral("0."))))
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), d, nullptr);
            else if (!v.isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), v.toUtf8().constData(),
                                       nullptr);
        }
    // workbook_close is where the file is actually written. On failure the partial file is deleted
    // so no half-written sheet remains.
    if (workbook_close(book) != LXW_NO_ERROR) {
        QFile::remove(partial);
        throw AppError(path);
    }
    // QFile::rename does not overwrite an existing file, so the old target is removed first.
    // Between the two steps the target does not exist.
    QFile::remove(path);
    if (!QFile::rename(partial, path))
        throw AppError(path);
}

} // namespace

// Builds a bare HTML table with small inline styles and no charset header. It is meant for
// QTextDocument::setHtml, as ListRecordForm::printTable uses it.
QString printableHtml(const Table& t, const QString& caption)
{
    QString h = QStringLiteral("<html><body><p style=\"font-family: Arial; font-size: 14pt;\">") +
                caption.toHtmlEscaped() +
                QStringLiteral("</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                               "style=\"font-size: 8pt;\"><tr>");
    for (const QString& header : t.headers)
        h += QStringLiteral("<th>") + header.toHtmlEscaped() + QStringLiteral("</th>");
    h += QStringLiteral("</tr>");
    for (const QStringList& row : t.rows) {
        h += QStringLiteral("<tr>");
        for (const QString& v : row)
            h += QStringLiteral("<td>") + v.toHtmlEscaped() + QStringLiteral("</td>");
        h += QStringLiteral("</tr>");
    }
    return h + QStringLiteral("</table></body></html>");
}

QString exportTable(Services& services, const Table& table, const QString& caption, Format format)
{
    // With no rows the user gets a message and the caller gets an empty path, which is how callers
    // tell that nothing was written.
    if (table.rows.isEmpty()) {
        services.ShowInfo(QString::fromUtf8("Gönderilecek Kayıt Yok ! "));
        return {};
    }
    // The caption is used unchanged as the file name, so an existing export with the same caption
    // and format is replaced.
    const QString base = userFolder(services) + u'/' + caption;
    switch (format) {
    case Format::Text: {
        // The first line holds the captions, then one tab-joined line per row.
        QStringList lines{table.headers.join(u'\t')};
        for (const QStringList& row : table.rows)
            lines << row.join(u'\t');
        const QString path = base + QStringLiteral(".txt");
        // Text exports are encoded in the Windows-1254 (Turkish) code page rather than UTF-8.
        writeTextFile(path, lines, CodePage::Windows1254);
        return path;
    }
    case Format::Xml: {
        const QString path = base + QStringLiteral(".xml");
        writeFileAtomically(path, xmlOf(table));
        return path;
    }
    case Format::Html: {
        const QString path = base + QStringLiteral(".html");
        writeFileAtomically(path, htmlOf(table, caption));
        return path;
    }
    case Format::Xlsx: {
        const QString path = base + QStringLiteral(".xlsx");
        writeXlsx(table, path);
        return path;
    }
    }
    // Reached only for a value outside the Format enum.
    return {};
}

void printPreview(QWidget* parent, const std::function<void(QPrinter&)>& paint)
{
    // QPrintPreviewDialog emits paintRequested again whenever the preview must be rebuilt, so
    // `paint` has to draw every page on each call. Capturing `paint` by reference is valid because
    // exec blocks until the dialog closes.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* p) { paint(*p); });
    preview.exec();
}

} // namespace personel::gridexport
