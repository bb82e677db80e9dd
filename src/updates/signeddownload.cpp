/*
 * Fetches the detached signature that sits beside a downloaded file, over the same FTP session,
 * and checks it against the built-in distributor key. Each outcome becomes a SignatureVerdict, and
 * refusedFileText turns a refused one into the user's message. The signature is first sized on the
 * host, then downloaded next to the local file, read and deleted, and only then handed to
 * signature::verify, so nothing fetched stays on disk. The session must already be connected and
 * in the folder the file came from.
 */
#include "updates/signeddownload.h"

#include "updates/distributorkey.h"
#include "updates/ftpclient.h"
#include "updates/signature.h"

#include <QFile>

namespace vorpex {

namespace {

SignatureVerdict verdict(SignatureVerdict::Kind kind, const QString &detail)
{
    return {kind, detail};
}

} // namespace

SignatureVerdict checkDownloadSignature(FtpClient &ftp, const QString &name,
                                        const QString &localPath, bool acceptUnsigned)
{
    using Kind = SignatureVerdict::Kind;
    const QString remote = signature::fileName(name);
    const qint64 size = ftp.size(remote);
    if (size < 0) {
        // The server refusing that one name keeps the session; anything else is a failed
        // transfer, and the other host is tried as for any.
        if (ftp.wasCancelled() || !ftp.isConnected())
            return verdict(Kind::TransferFailed, ftp.errorString());
        // acceptUnsigned only matters when the host has no signature; a signature that is present
        // but wrong is still Invalid below.
        if (acceptUnsigned)
            return verdict(Kind::AcceptedUnsigned,
                           QStringLiteral("no ") + remote +
                               QStringLiteral(" on the host, accepted unsigned "
                                              "(AceitarSemAssinatura=true)"));
        return verdict(Kind::Missing, QStringLiteral("no ") + remote +
                                          QStringLiteral(" on the host (") + ftp.errorString() +
                                          u')');
    }
    // Never more than a signature's bytes from a host, whatever it announces.
    if (size != signature::SignatureBytes)
        return verdict(Kind::Invalid, remote + QStringLiteral(" has ") + QString::number(size) +
                                          QStringLiteral(" bytes, not ") +
                                          QString::number(signature::SignatureBytes));
    const QString local = signature::fileName(localPath);
    if (!ftp.download(remote, local)) {
        QFile::remove(local);
        return verdict(Kind::TransferFailed, ftp.errorString());
    }
    QFile file(local);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(signature::SignatureBytes + 1);
    file.close();
    // The fetched copy is removed before verifying, whatever the read gave. When the file could
    // not be opened, bytes stays empty and verify refuses it by its length.
    QFile::remove(local);
    QString why;
    if (!signature::verify(name, localPath, bytes, distributorPublicKey(), &why))
        return verdict(Kind::Invalid, remote + QStringLiteral(": ") + why);
    return verdict(Kind::Signed, QString());
}

QString refusedFileText(const QString &name, const SignatureVerdict &verdict)
{
    // Only Missing gets its own wording; any other verdict reads as an invalid signature.
    if (verdict.kind == SignatureVerdict::Kind::Missing)
        return QStringLiteral("Arquivo ") + name +
               QStringLiteral(" sem assinatura do distribuidor: ele foi descartado e nada dele "
                              "foi instalado.");
    return QStringLiteral("Assinatura inválida do arquivo ") + name +
           QStringLiteral(": ele foi descartado e nada dele foi instalado.");
}

} // namespace vorpex
