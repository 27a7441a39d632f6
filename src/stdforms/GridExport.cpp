#include "GridExport.h"

#include "core/CodePage.h"
#include "services/DDSet.h"
#include "services/Services.h"

#include <QDir>
#include <QXmlStreamWriter>

namespace personel::gridexport {

Table fromDataset(const TDDSet& dataset, const QStringList& headers)
{
    Table t;
    if (!dataset.isOpen())
        return t;
    for (int c = 0; c < dataset.fieldCount(); ++c) {
        t.fields << dataset.field(c).name;
        t.headers << (c < headers.size() ? headers[c] : dataset.field(c).name);
    }
    for (int r = 0; r < dataset.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < dataset.fieldCount(); ++c)
            row << TDDSet::valueText(dataset.value(r, c));
        t.rows << row;
    }
    return t;
}

QString userFolder(Services& services)
{
    const QString folder =
        QDir(services.ProgramFolder(QStringLiteral("Users"))).filePath(services.session().userCode);
    QDir().mkpath(folder);
    return folder;
}

namespace {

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
        for (const QString& v : row)
            h += QStringLiteral("<td>") + v.toHtmlEscaped() + QStringLiteral("</td>");
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</table>\n</body></html>\n");
    return h.toUtf8();
}

} // namespace

QString exportTable(Services& services, const Table& table, const QString& caption, Format format)
{
    if (table.rows.isEmpty()) {
        services.ShowInfo(QString::fromUtf8("Gönderilecek Kayıt Yok ! "));
        return {};
    }
    const QString base = userFolder(services) + u'/' + caption;
    switch (format) {
    case Format::Text: {
        QStringList lines{table.headers.join(u'\t')};
        for (const QStringList& row : table.rows)
            lines << row.join(u'\t');
        const QString path = base + QStringLiteral(".txt");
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
    }
    return {};
}

} // namespace personel::gridexport
