/*
 * Creates, writes and reads the distributor's Ed25519 key files with libsodium and Qt file I/O.
 * generate makes a pair, and write lays out each key as a header line plus a base64 line through
 * writeNew, which only creates fresh files with their permissions set at creation. readPublicKey
 * and readSecretKey go through readKey, which checks size, shape, header and decoded length.
 * Reading a secret key also rebuilds the pair from its seed half, so a file whose halves disagree
 * is refused.
 */
#include "updates/signingkeys.h"

#include "updates/signature.h"

#include <QDir>
#include <QFile>

#include <sodium.h>

namespace vorpex::signingkeys {

namespace {

// The headers also let readKey tell a file of the other kind from a stray file, by its first
// bytes.
const QByteArray PublicHeader = QByteArrayLiteral("VORPEX ED25519 PUBLIC KEY");
const QByteArray SecretHeader = QByteArrayLiteral("VORPEX ED25519 SECRET KEY");
// A key file is two short lines; anything much bigger is not one.
constexpr qint64 MaxKeyFileBytes = 4096;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Example: a 32-byte public key gives the header, a newline, 44 base64 characters and a final
// newline; a 64-byte secret key gives 88 characters.
QByteArray keyText(const QByteArray &header, const QByteArray &key)
{
    return header + '\n' + key.toBase64() + '\n';
}

bool writeNew(const QString &path, const QByteArray &bytes, QFileDevice::Permissions mode,
              QString *error)
{
    QFile file(path);
    // NewOnly makes open fail when the path exists, so an existing file is never truncated here.
    // The mode applies from creation, so the secret file is never briefly readable by others.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, mode)) {
        *error = QStringLiteral("cannot create ") + native(path) + QStringLiteral(": ") +
                 file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *error = QStringLiteral("cannot write ") + native(path) + QStringLiteral(": ") +
                 file.errorString();
        file.close();
        // A partly written key file is removed, so a later read never meets a truncated key.
        QFile::remove(path);
        return false;
    }
    return true;
}

std::optional<QByteArray> readKey(const QString &path, const QByteArray &header, qsizetype bytes,
                                  QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + native(path) + QStringLiteral(": ") +
                 file.errorString();
        return std::nullopt;
    }
    // Reading one byte past the limit is what lets the size test below catch an oversized file.
    const QByteArray text = file.read(MaxKeyFileBytes + 1);
    // Trimming first lets a trailing newline or blank space pass, while any extra line makes the
    // count differ from two.
    const QList<QByteArray> lines = text.trimmed().split('\n');
    // other only chooses the message; the file is refused either way.
    const bool other =
        header == PublicHeader ? text.startsWith(SecretHeader) : text.startsWith(PublicHeader);
    if (text.size() > MaxKeyFileBytes || lines.size() != 2 || lines[0].trimmed() != header) {
        *error = native(path) +
                 (other ? QStringLiteral(" holds the other key of the pair, not the ")
                        : QStringLiteral(" is not a ")) +
                 QString::fromLatin1(header.toLower()) + QStringLiteral(" file");
        return std::nullopt;
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(lines[1].trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != bytes) {
        *error = native(path) + QStringLiteral(": the key is not ") + QString::number(bytes) +
                 QStringLiteral(" bytes of base64");
        return std::nullopt;
    }
    return decoded.decoded;
}

} // namespace

KeyPair generate()
{
    // An empty KeyPair is what callers get on failure; write refuses it because of its key
    // lengths.
    if (!signature::ready())
        return {};
    KeyPair pair;
    pair.publicKey.resize(signature::PublicKeyBytes);
    pair.secretKey.resize(signature::SecretKeyBytes);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char *>(pair.secretKey.data()));
    return pair;
}

QString publicKeyPath(const QString &prefix)
{
    return prefix + QStringLiteral(".pub");
}

QString secretKeyPath(const QString &prefix)
{
    return prefix + QStringLiteral(".key");
}

bool write(const QString &prefix, const KeyPair &pair, bool overwrite, QString *error)
{
    if (pair.publicKey.size() != signature::PublicKeyBytes ||
        pair.secretKey.size() != signature::SecretKeyBytes) {
        *error = QStringLiteral("no key pair to write");
        return false;
    }
    const QString pub = publicKeyPath(prefix);
    const QString key = secretKeyPath(prefix);
    // Each name is checked before anything is written, so without overwrite an existing file of
    // either name stops the write before anything changes.
    for (const QString &path : {pub, key}) {
        if (!QFile::exists(path))
            continue;
        if (!overwrite) {
            *error = native(path) + QStringLiteral(" exists: a key is never written over");
            return false;
        }
        if (!QFile::remove(path)) {
            *error = QStringLiteral("cannot replace ") + native(path);
            return false;
        }
    }
    // The secret key is written first, readable and writable by its owner only; the public key
    // below can also be read by group and others.
    if (!writeNew(key, keyText(SecretHeader, pair.secretKey),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner, error))
        return false;
    if (!writeNew(pub, keyText(PublicHeader, pair.publicKey),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther,
                  error)) {
        // Removing the secret key when the public one cannot be written means a failed write
        // leaves no half of the new pair.
        QFile::remove(key);
        return false;
    }
    return true;
}

std::optional<QByteArray> readPublicKey(const QString &path, QString *error)
{
    return readKey(path, PublicHeader, signature::PublicKeyBytes, error);
}

std::optional<QByteArray> readSecretKey(const QString &path, QString *error)
{
    std::optional<QByteArray> key = readKey(path, SecretHeader, signature::SecretKeyBytes, error);
    if (!key)
        return key;
    // readKey does not need libsodium, but the rebuild below does.
    if (!signature::ready()) {
        *error = QStringLiteral("libsodium could not start");
        return std::nullopt;
    }
    // The second half is the public key of the first: a damaged file would sign with a key
    // nobody can check.
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char again[crypto_sign_SECRETKEYBYTES];
    // crypto_sign_seed_keypair reads only the first 32 bytes, the seed, and derives the whole
    // secret key again, which must equal the 64 bytes read from the file.
    crypto_sign_seed_keypair(publicKey, again,
                             reinterpret_cast<const unsigned char *>(key->constData()));
    // sodium_memcmp compares in constant time, and the rebuilt secret is wiped right after the
    // comparison.
    const bool whole = sodium_memcmp(again, key->constData(), sizeof again) == 0;
    sodium_memzero(again, sizeof again);
    if (!whole) {
        *error = native(path) + QStringLiteral(": the two halves of the secret key do not match");
        return std::nullopt;
    }
    return key;
}

} // namespace vorpex::signingkeys
