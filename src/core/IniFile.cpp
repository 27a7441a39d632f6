/*
 * Reads and writes INI files while keeping their layout. parse splits the text into ordered
 * sections of entries. Lines that are not key=value pairs, such as comments and blank lines, are
 * kept as raw text so that serialize writes them back unchanged. Section and key lookups use
 * asciiEqualsNoCase. Lines before the first header form a section with a null name: it is written
 * without a header and findSection never returns it.
 */
#include "IniFile.h"
#include "AtomicFile.h"
#include "CodePage.h"
#include "TurkishText.h"

#include <QFile>
#include <QStringDecoder>

namespace personel {

namespace {
bool sameName(const QString& a, const QString& b)
{
    return asciiEqualsNoCase(a, b);
}
} // namespace

bool IniFile::load()
{
    m_sections.clear();
    QFile f(m_path);
    // A missing file counts as a successful load of an empty file.
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    parse(f.readAll());
    return true;
}

void IniFile::parse(const QByteArray& bytes)
{
    m_sections.clear();
    // The file is written back with CRLF when the input contains any CRLF or no newline at all;
    // otherwise with LF.
    m_eol = bytes.contains("\r\n") || !bytes.contains('\n') ? QByteArray("\r\n") : QByteArray("\n");
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 are reread as Windows-1254.
    if (utf8.hasError())
        text = decodeText(bytes, CodePage::Windows1254);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    Section* current = nullptr;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        // The empty piece after a final newline is dropped, so saving does not add a blank line.
        if (i == lines.size() - 1 && line.isEmpty())
            break;
        const QString t = line.trimmed();
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            m_sections.append({t.mid(1, t.size() - 2).trimmed(), {}});
            current = &m_sections.last();
            continue;
        }
        if (!current) {
            m_sections.append({QString(), {}});
            current = &m_sections.last();
        }
        const int eq = line.indexOf(u'=');
        // A line with no '=' or with '=' first, and any ';' comment, is kept raw even if it
        // contains '='.
        if (eq <= 0 || t.startsWith(u';'))
            current->entries.append({QString(), QString(), line});
        else
            current->entries.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed(), QString()});
    }
}

QByteArray IniFile::serialize() const
{
    QByteArray out;
    for (const Section& s : m_sections) {
        // Output is always UTF-8, whatever encoding the file was read in.
        if (!s.name.isNull())
            out += '[' + s.name.toUtf8() + ']' + m_eol;
        for (const Entry& e : s.entries) {
            if (e.key.isEmpty())
                out += e.raw.toUtf8() + m_eol;
            else
                out += e.key.toUtf8() + '=' + e.value.toUtf8() + m_eol;
        }
    }
    return out;
}

bool IniFile::save(QString* error) const
{
    return saveFileAtomically(m_path, serialize(), error);
}

IniFile::Section* IniFile::findSection(const QString& rawName)
{
    const QString name = rawName.trimmed();
    for (Section& s : m_sections)
        if (!s.name.isNull() && sameName(s.name, name))
            return &s;
    return nullptr;
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    // The const overload reuses the mutable search and does not modify anything.
    return const_cast<IniFile*>(this)->findSection(name);
}

std::optional<QString> IniFile::value(const QString& section, const QString& rawKey) const
{
    const QString key = rawKey.trimmed();
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            if (!e.key.isEmpty() && sameName(e.key, key))
                return e.value;
    return std::nullopt;
}

QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

void IniFile::setValue(const QString& rawSection, const QString& rawKey, const QString& value)
{
    // Names are stored as the file will read them back.
    const QString section = rawSection.trimmed();
    const QString key = rawKey.trimmed();
    Section* s = findSection(section);
    if (!s) {
        // A new section gets a non-null name, even if empty, so it is written with a header and
        // findSection can find it again.
        m_sections.append({section.isNull() ? QStringLiteral("") : section, {}});
        s = &m_sections.last();
    }
    for (Entry& e : s->entries)
        if (!e.key.isEmpty() && sameName(e.key, key)) {
            e.value = value;
            return;
        }
    // Keep blank lines that close a section after the new key.
    qsizetype at = s->entries.size();
    // With entries [a=1, blank, blank], at becomes 1, giving [a=1, new, blank, blank].
    while (at > 0 && s->entries[at - 1].key.isEmpty() && s->entries[at - 1].raw.trimmed().isEmpty())
        --at;
    s->entries.insert(at, {key, value, QString()});
}

bool IniFile::remove(const QString& section, const QString& rawKey)
{
    const QString key = rawKey.trimmed();
    if (Section* s = findSection(section))
        for (qsizetype i = 0; i < s->entries.size(); ++i)
            if (!s->entries[i].key.isEmpty() && sameName(s->entries[i].key, key)) {
                // Only the first match is removed. A duplicate key further down survives.
                s->entries.removeAt(i);
                return true;
            }
    return false;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Section& s : m_sections)
        if (!s.name.isNull())
            out << s.name;
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            if (!e.key.isEmpty())
                out << e.key;
    return out;
}

} // namespace personel
