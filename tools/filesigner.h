#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vorpex {

// The distributor's side of the signatures (updates/signature.h): every file it publishes
// gets "<file>.sig" beside it, signed with its secret key.

// The secret key of a "vorpex-dist keygen" .key file; throws vorpex::Error saying why not.
QByteArray readSigningKey(const QString &file);

// Writes "<path>.sig" (whole or not at all) for the file as published under its own name.
// Throws vorpex::Error.
void writeSignature(const QString &path, const QByteArray &secretKey);

// Signs every file; without a key, deletes the signatures left beside them from before,
// which would no longer hold. Throws vorpex::Error.
void signFiles(const QStringList &paths, const QByteArray &secretKey);

} // namespace vorpex
