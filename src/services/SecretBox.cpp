/*
 * Encrypts and decrypts short secret strings with libsodium's secretbox, using one key kept in a
 * key file. loadKey reads the key once, or creates a random key on first use, and caches it in
 * m_key for every later call. protect produces "ENC1:" followed by the base64 of nonce, MAC and
 * ciphertext, and reveal undoes it. A value without that prefix is treated as clear text and
 * passes through reveal unchanged.
 */
#include "SecretBox.h"
#include "core/AtomicFile.h"
#include "core/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sodium.h>

namespace personel {

namespace {
const QString Prefix = QStringLiteral("ENC1:");
}

SecretBox::SecretBox(const QString& keyFile) : m_keyFile(keyFile)
{
    if (sodium_init() < 0)
        throw AppError(QStringLiteral("libsodium could not be initialised"));
}

bool SecretBox::isProtected(const QString& stored)
{
    return stored.startsWith(Prefix);
}

bool SecretBox::loadKey()
{
    // A key of the right length is already cached, so the file is not read again.
    if (m_key.size() == crypto_secretbox_KEYBYTES)
        return true;
    QFile f(m_keyFile);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            return false;
        m_key = f.readAll();
        // A file of any other length fails here, and the next call reads the file again because
        // the size check at the top fails too.
        return m_key.size() == crypto_secretbox_KEYBYTES;
    }
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    QDir().mkpath(QFileInfo(m_keyFile).absolutePath());
    // The new key is cached only after it is saved, so nothing is ever encrypted under a key that
    // would be lost at the next start.
    if (!saveFileAtomically(m_keyFile, key, nullptr, 0600))
        return false;
    m_key = key;
    return true;
}

QString SecretBox::protect(const QString& clear)
{
    if (clear.isEmpty())
        return QString();
    if (!loadKey())
        throw AppError(QStringLiteral("Anahtar dosyası okunamadı veya oluşturulamadı: ") + m_keyFile);
    const QByteArray plain = clear.toUtf8();
    // The layout is nonce first, then MAC and ciphertext: a 5-byte UTF-8 value gives 24 + 16 + 5 =
    // 45 bytes before base64.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()), quint64(plain.size()),
                          nonce, reinterpret_cast<const unsigned char*>(m_key.constData()));
    return Prefix + QString::fromLatin1(box.toBase64());
}

std::optional<QString> SecretBox::reveal(const QString& stored)
{
    if (!isProtected(stored))
        return stored;
    if (!loadKey())
        return std::nullopt;
    const QByteArray box = QByteArray::fromBase64(stored.mid(Prefix.size()).toLatin1());
    // Anything shorter than nonce plus MAC cannot hold a box, even one for an empty value.
    if (box.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    QByteArray plain(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    // Decryption fails under a different key or when the stored bytes were altered, and the caller
    // then gets no value.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(box.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(m_key.constData())) != 0)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

} // namespace personel
