/*
 * Makes and checks the stored text of a password hash. make draws a salt from OpenSSL's random
 * generator and derives the key at the current iteration count. matches rebuilds the key from the
 * stored text and compares it with the stored key. Both go through derive, and both throw
 * std::runtime_error when OpenSSL fails.
 */
#include "data/passwordhash.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace passwordhash {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// Beyond this a stored count is not ours: refusing it keeps a planted hash from stalling the sign-in.
constexpr int kMaxIterations = 10000000;

// Hashes the password's UTF-8 bytes with PBKDF2 and SHA-256. The result has `length` bytes.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations, int length)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray key(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), length,
                          reinterpret_cast<unsigned char *>(key.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return key;
}

} // namespace

QString make(const QString &password)
{
    // If no random bytes can be had, the function throws instead of hashing with a weak salt.
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
        throw std::runtime_error("no random bytes for a password salt");
    const QByteArray key = derive(password, salt, kIterations, kKeyBytes);
    return QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(key.toBase64())}
        .join(u'$');
}

bool matches(const QString &password, const QString &stored)
{
    // The stored text must hold exactly four fields separated by '$'. The salt and the key must be
    // strict base64 that does not decode to empty bytes.
    const QStringList parts = stored.trimmed().split(u'$');
    if (parts.size() != 4 || parts.at(0) != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    const auto decode = QByteArray::Base64Option::AbortOnBase64DecodingErrors;
    const auto salt = QByteArray::fromBase64Encoding(parts.at(2).toLatin1(), decode);
    const auto key = QByteArray::fromBase64Encoding(parts.at(3).toLatin1(), decode);
    if (!ok || iterations < 1 || iterations > kMaxIterations || !salt || !key || salt.decoded.isEmpty() ||
        key.decoded.isEmpty())
        return false;
    // The candidate is derived at the stored length, so both buffers are the same size.
    // CRYPTO_memcmp takes the same time wherever the bytes differ.
    const QByteArray candidate = derive(password, salt.decoded, iterations, int(key.decoded.size()));
    return CRYPTO_memcmp(candidate.constData(), key.decoded.constData(), std::size_t(key.decoded.size())) == 0;
}

} // namespace passwordhash
