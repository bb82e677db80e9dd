#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The distributor's key files (updates/signature.h), plain text of two lines each:
//     PREFIX.pub  "VORPEX ED25519 PUBLIC KEY" and the 32-byte public key in base64
//     PREFIX.key  "VORPEX ED25519 SECRET KEY" and the 64-byte secret key in base64
//                 (libsodium's: the seed, then the public key), readable by its owner only
namespace vorpex::signingkeys {

struct KeyPair
{
    QByteArray publicKey; // 32 bytes
    QByteArray secretKey; // 64 bytes
};

// A new random pair; empty keys when libsodium cannot start.
KeyPair generate();

QString publicKeyPath(const QString &prefix); // PREFIX.pub
QString secretKeyPath(const QString &prefix); // PREFIX.key

// Writes PREFIX.pub and PREFIX.key (mode 0600 from its creation). An existing file of either
// name is refused unless overwrite; nothing is left behind when it fails.
bool write(const QString &prefix, const KeyPair &pair, bool overwrite, QString *error);

// The key of a file of its kind; nothing, and why, for anything else (another kind of key,
// a wrong length, a secret key whose halves do not belong together).
std::optional<QByteArray> readPublicKey(const QString &path, QString *error);
std::optional<QByteArray> readSecretKey(const QString &path, QString *error);

} // namespace vorpex::signingkeys
