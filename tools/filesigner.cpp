/*
 * Writes and clears the detached signature files of published files. readSigningKey turns the key
 * reader's optional result into an Error. writeSignature signs one file and stores its signature
 * through QSaveFile. signFiles does this for each path, or deletes the stale signature beside each
 * path when the key is empty.
 */
#include "filesigner.h"

#include "data/error.h"
#include "updates/signature.h"
#include "updates/signingkeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vorpex {

QByteArray readSigningKey(const QString &file)
{
    QString error;
    const std::optional<QByteArray> key = signingkeys::readSecretKey(file, &error);
    if (!key)
        throw Error(QStringLiteral("signing key: ") + error);
    return *key;
}

void writeSignature(const QString &path, const QByteArray &secretKey)
{
    QString error;
    const std::optional<QByteArray> bytes =
        signature::sign(QFileInfo(path).fileName(), path, secretKey, &error);
    if (!bytes)
        throw Error(QStringLiteral("cannot sign ") + QDir::toNativeSeparators(path) +
                    QStringLiteral(": ") + error);
    QSaveFile file(signature::fileName(path));
    // A failed open, a short write or a failed commit raises an Error with the file's own error
    // text; the commit replaces the .sig in one step.
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        throw Error(QStringLiteral("cannot write ") + QDir::toNativeSeparators(file.fileName()) +
                    QStringLiteral(": ") + file.errorString());
}

void signFiles(const QStringList &paths, const QByteArray &secretKey)
{
    for (const QString &path : paths) {
        if (!secretKey.isEmpty()) {
            writeSignature(path, secretKey);
            continue;
        }
        const QString stale = signature::fileName(path);
        // A missing signature is not an error. One that cannot be removed stops the loop, so later
        // paths are left as they were.
        if (QFile::exists(stale) && !QFile::remove(stale))
            throw Error(QStringLiteral("cannot delete ") + QDir::toNativeSeparators(stale));
    }
}

} // namespace vorpex
