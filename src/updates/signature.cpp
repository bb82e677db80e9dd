/*
 * Signs and verifies files with libsodium's detached Ed25519 signatures. The signed message is a
 * statement rather than the file's bytes: a fixed context line, the name in UTF-8, a newline and
 * the file's SHA-512 digest. A signature therefore binds both the content and the name it is
 * published under. sign and verify both build this statement through statement(), which starts
 * libsodium on first use. Errors come back through the error pointer, which every failing path
 * writes to, so callers must pass a non-null one.
 */
#include "updates/signature.h"

#include <QDir>
#include <QFile>

#include <sodium.h>

namespace vorpex::signature {

namespace {

// Separates these statements from any other message signed with the same key; changing it makes
// every existing signature fail.
const QByteArray Context = QByteArrayLiteral("vorpex-assinatura-1\n");

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString fileName(const QString &signedName)
{
    return signedName + QStringLiteral(".sig");
}

bool isSignatureFile(const QString &name)
{
    // The suffix test ignores case, so ".SIG" counts too, while fileName always appends lowercase.
    return name.endsWith(QLatin1String(".sig"), Qt::CaseInsensitive);
}

bool ready()
{
    // sodium_init() is safe to call again and from several threads; it answers 1 once done.
    static const bool started = sodium_init() >= 0;
    return started;
}

std::optional<QByteArray> statement(const QString &name, const QString &path, QString *error)
{
    if (!ready()) {
        *error = QStringLiteral("libsodium could not start");
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + native(path) + QStringLiteral(": ") +
                 file.errorString();
        return std::nullopt;
    }
    crypto_hash_sha512_state state;
    crypto_hash_sha512_init(&state);
    // The file is hashed in 1 MiB chunks, so a file of any size is never held in memory whole.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0) {
            *error = QStringLiteral("cannot read ") + native(path) + QStringLiteral(": ") +
                     file.errorString();
            return std::nullopt;
        }
        // A zero-byte read ends the loop; an empty file yields the digest of no bytes.
        if (n == 0)
            break;
        crypto_hash_sha512_update(&state, reinterpret_cast<const unsigned char *>(buffer.data()),
                                  quint64(n));
    }
    QByteArray digest(crypto_hash_sha512_BYTES, Qt::Uninitialized);
    crypto_hash_sha512_final(&state, reinterpret_cast<unsigned char *>(digest.data()));
    // The name is taken as given, not from path; e.g. name "a.zip" gives context + "a.zip\n" + 64
    // digest bytes, so the same bytes under another name do not verify.
    return Context + name.toUtf8() + '\n' + digest;
}

std::optional<QByteArray> sign(const QString &name, const QString &path,
                               const QByteArray &secretKey, QString *error)
{
    // The key size is checked before the file is opened, so a wrong key costs no reading.
    if (secretKey.size() != SecretKeyBytes) {
        *error = QStringLiteral("the secret key has %1 bytes, not %2")
                     .arg(secretKey.size())
                     .arg(SecretKeyBytes);
        return std::nullopt;
    }
    const std::optional<QByteArray> message = statement(name, path, error);
    if (!message)
        return std::nullopt;
    QByteArray result(SignatureBytes, Qt::Uninitialized);
    // The length output is null because a detached signature is always SignatureBytes long.
    crypto_sign_detached(reinterpret_cast<unsigned char *>(result.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(message->constData()),
                         quint64(message->size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return result;
}

bool verify(const QString &name, const QString &path, const QByteArray &signature,
            const QByteArray &publicKey, QString *error)
{
    if (publicKey.size() != PublicKeyBytes) {
        *error = QStringLiteral("the public key has %1 bytes, not %2")
                     .arg(publicKey.size())
                     .arg(PublicKeyBytes);
        return false;
    }
    if (signature.size() != SignatureBytes) {
        *error = QStringLiteral("the signature has %1 bytes, not %2")
                     .arg(signature.size())
                     .arg(SignatureBytes);
        return false;
    }
    const std::optional<QByteArray> message = statement(name, path, error);
    if (!message)
        return false;
    // A non-zero result covers a wrong key, altered bytes and a different name alike.
    if (crypto_sign_verify_detached(
            reinterpret_cast<const unsigned char *>(signature.constData()),
            reinterpret_cast<const unsigned char *>(message->constData()), quint64(message->size()),
            reinterpret_cast<const unsigned char *>(publicKey.constData())) != 0) {
        *error = QStringLiteral("the signature is not the distributor's for these bytes");
        return false;
    }
    return true;
}

} // namespace vorpex::signature
