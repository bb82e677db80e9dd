#pragma once

// Signing as the distributor does, with the build's own key pair (build/keys/), whose public
// key the core library trusts: trees the tests build pass the program's signature check.

#include "filesigner.h"
#include "updates/signature.h"
#include "updates/signingkeys.h"

#include <QDirIterator>
#include <QFile>
#include <QString>

#ifndef VORPEX_TEST_SIGNING_KEY
#error "VORPEX_TEST_SIGNING_KEY names the build's secret key (tests/CMakeLists.txt)"
#endif

namespace testsigning {

inline QByteArray secretKey()
{
    static const QByteArray key = vorpex::readSigningKey(QStringLiteral(VORPEX_TEST_SIGNING_KEY));
    return key;
}

// "<path>.sig" for the file as published under its own name.
inline void sign(const QString &path)
{
    vorpex::writeSignature(path, secretKey());
}

// A signature of the file by a key the program does not know.
inline QByteArray foreignSignature(const QString &name, const QString &path)
{
    static const QByteArray other = vorpex::signingkeys::generate().secretKey;
    QString error;
    return vorpex::signature::sign(name, path, other, &error).value_or(QByteArray());
}

inline QString signatureOf(const QString &path)
{
    return vorpex::signature::fileName(path);
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testsigning
