#pragma once

#include <QString>

namespace vorpex {

class FtpClient;

// What the check of a download against the distributor's signature found.
struct SignatureVerdict
{
    enum class Kind {
        Signed,           // the signature holds
        AcceptedUnsigned, // the host has none and the settings accept that (AceitarSemAssinatura)
        Missing,          // the host has none: refused
        Invalid,          // one that does not hold (another file, another key, cut short): refused
        TransferFailed,   // it could not be fetched: the attempt failed like any transfer
    };
    Kind kind = Kind::TransferFailed;
    QString detail; // for the log

    bool accepted() const { return kind == Kind::Signed || kind == Kind::AcceptedUnsigned; }
    bool refused() const { return kind == Kind::Missing || kind == Kind::Invalid; }
};

// Fetches "<name>.sig" through ftp, from the folder and session the file came from, into
// "<localPath>.sig", checks the downloaded file at localPath, published as name, against it
// with the built-in key (distributorPublicKey()), and deletes the fetched signature whatever
// the outcome. The file itself is the caller's to keep or delete.
SignatureVerdict checkDownloadSignature(FtpClient &ftp, const QString &name,
                                        const QString &localPath, bool acceptUnsigned);

// What the user is told about a content file refused by its signature.
QString refusedFileText(const QString &name, const SignatureVerdict &verdict);

} // namespace vorpex
