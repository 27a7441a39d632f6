#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace personel {

// Secrets the program must send on (database, mail, SMS passwords) are kept encrypted at rest
// under an installation key file (mode 0600) in the data folder.
class SecretBox
{
public:
    explicit SecretBox(const QString& keyFile);

    static bool isProtected(const QString& stored);
    // Empty stays empty.
    QString protect(const QString& clear);
    // A protected value decrypted; a clear-text value comes back as it is (the caller rewrites it).
    // Empty optional when the value is protected but cannot be decrypted (another installation's key).
    std::optional<QString> reveal(const QString& stored);

private:
    bool loadKey();
    QString m_keyFile;
    QByteArray m_key;
};

} // namespace personel
