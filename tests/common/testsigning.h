#pragma once

// Signing as the distributor does, with the build's own key pair (build/keys/), whose public
// key the core library trusts: trees the tests build pass the program's signature check.

#include "filesigner.h"
#include "updates/signature.h"
#include "updates/signingkeys.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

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

// A published file (and its signature) put in the state a case names:
//   "signed"     as the distributor published it
//   "none"       no signature beside it
//   "other file" the signature of another published file, other
//   "other key"  signed by a key the program does not know
//   "truncated"  the signature cut short
//   "changed"    the file changed after it was signed
//   "renamed"    another package, other, with its own good signature, under this file's name
inline void applyFault(const QString &fault, const QString &path, const QString &other)
{
    const QString sig = signatureOf(path);
    if (fault == QLatin1String("none")) {
        QVERIFY(QFile::remove(sig));
    } else if (fault == QLatin1String("other file")) {
        QVERIFY(writeBytes(sig, readBytes(signatureOf(other))));
    } else if (fault == QLatin1String("other key")) {
        const QByteArray foreign = foreignSignature(QFileInfo(path).fileName(), path);
        QCOMPARE(foreign.size(), 64);
        QVERIFY(writeBytes(sig, foreign));
    } else if (fault == QLatin1String("truncated")) {
        QVERIFY(writeBytes(sig, readBytes(sig).left(40)));
    } else if (fault == QLatin1String("changed")) {
        QByteArray bytes = readBytes(path);
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
        QVERIFY(writeBytes(path, bytes));
    } else if (fault == QLatin1String("renamed")) {
        QVERIFY(writeBytes(path, readBytes(other)));
        QVERIFY(writeBytes(sig, readBytes(signatureOf(other))));
    } else {
        QCOMPARE(fault, QStringLiteral("signed"));
    }
}

} // namespace testsigning
