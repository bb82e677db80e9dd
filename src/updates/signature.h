#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The distributor's signatures (Ed25519 through libsodium). Every file the distributor
// publishes (content packages, headers, program versions) travels with "<name>.sig" beside
// it: the 64 raw bytes of the detached signature of a short statement,
//     "vorpex-assinatura-1\n" + the file's name (UTF-8) + "\n" + the SHA-512 of its bytes,
// so that a signed file cannot pass for another one (an installation package served as
// the update package would put first copies over the user's files) and files of any size
// are read once, in pieces.
namespace vorpex::signature {

inline constexpr qsizetype SignatureBytes = 64;
inline constexpr qsizetype PublicKeyBytes = 32;
inline constexpr qsizetype SecretKeyBytes = 64;

// "<name>.sig"
QString fileName(const QString &signedName);
// Whether a name is that of a signature file: such a file is never a package.
bool isSignatureFile(const QString &name);

// libsodium ready for use (started once, from any thread); false when it cannot start.
bool ready();

// The statement signed for the file at path published under name; nothing (and why) when
// the file cannot be read.
std::optional<QByteArray> statement(const QString &name, const QString &path, QString *error);

// The signature of the file at path published under name with a 64-byte secret key;
// nothing (and why) when the file cannot be read or the key is not one.
std::optional<QByteArray> sign(const QString &name, const QString &path,
                               const QByteArray &secretKey, QString *error);

// Whether signature is the signature by publicKey of the file at path published under
// name; why not in error (a wrong length, another file or key, an unreadable file).
bool verify(const QString &name, const QString &path, const QByteArray &signature,
            const QByteArray &publicKey, QString *error);

} // namespace vorpex::signature
