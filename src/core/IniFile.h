#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace personel {

// Ini files as the program has always written them: [Section] and Key=Value lines, kept in their
// order, names matched without regard to case, Turkish letters intact. Read as UTF-8 (Windows-1254
// when the bytes are not UTF-8), written as UTF-8 with the file's own line ends (CR LF for new files).
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString& path) : m_path(path) {}

    // A missing file loads as empty; false only when an existing file cannot be read.
    bool load();
    // Written under a temporary name and renamed; false with a reason when that fails.
    bool save(QString* error = nullptr) const;

    const QString& path() const { return m_path; }
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& defaultValue) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    bool remove(const QString& section, const QString& key);

    QStringList sections() const;
    QStringList keys(const QString& section) const;

    QByteArray serialize() const;
    void parse(const QByteArray& bytes);

private:
    struct Entry
    {
        QString key;
        QString value;
        QString raw; // comment or unparsable line, kept as it was
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };
    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;

    QString m_path;
    QList<Section> m_sections; // first may have an empty name: lines before any section
    QByteArray m_eol = "\r\n";
};

} // namespace personel
