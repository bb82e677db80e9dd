/*
 * Fetches update packages for one module (installation, data update or headers) over FTP, trying
 * each FTP attempt in turn, and records cancellation and user-facing errors in m_result.
 * BaixarArquivo downloads to a pending name, checks the signature and only then replaces the local
 * file. DecompactarArquivo unpacks with ZipUnpacker, and BaixarDescompactarArquivo chains the two
 * and deletes the archive. listarArquivos lists a remote folder from the first attempt that
 * answers. The context's cancel flag is shared by FtpClient and ZipUnpacker, and progress reaches
 * UpdateProgress through ProgressThrottle when the context has one.
 */
#include "updates/packagetransfer.h"

#include "updates/ftpattempts.h"
#include "updates/ftpclient.h"
#include "updates/progressthrottle.h"
#include "updates/signature.h"
#include "updates/signeddownload.h"
#include "updates/updateerrorlog.h"
#include "updates/updateprogress.h"
#include "updates/updateslog.h"
#include "updates/zipunpacker.h"

#include "data/platform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace vorpex {

namespace {

// The text shown once every attempt has failed for a reason other than a refused signature. Only
// the installation text names the file.
QString failureText(PackageModule module, const QString &file)
{
    const QString start = QStringLiteral(
        "Não foi possível estabelecer conexão com o servidor de FTP com nenhum dos usuários ");
    switch (module) {
    case PackageModule::Instalacao:
        return start + QStringLiteral("para baixar o arquivo: ") + file;
    case PackageModule::Atualizacao:
        return start + QStringLiteral("para atualizar dados.");
    case PackageModule::Cabecalhos:
        return start + QStringLiteral("para atualizar cabeçalho.");
    }
    // An enum value outside the three cases gets an empty text.
    return {};
}

// Files of the advertisement folders of both editions, which an update replaces whole.
QStringList advertisementFiles(const QString &programFolder)
{
    // Returns an empty list when there is no advertisement folder in the program folder under any
    // letter case.
    const QString ads = existingFolder(programFolder, QStringLiteral("Anuncios"));
    QStringList files;
    if (!QFileInfo(ads).isDir())
        return files;
    for (const QString &edition : {QStringLiteral("VR"), QStringLiteral("ZL")}) {
        const QDir folder(existingFolder(ads, edition));
        // Only plain files of each edition folder are taken, hidden and system ones included;
        // subfolders are not descended into.
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
            files << folder.filePath(name);
    }
    return files;
}

} // namespace

// Resolves a child folder while tolerating letter case: the exact name first, then the first
// subfolder, hidden ones included, whose name matches ignoring case (for example "anuncios" for
// "Anuncios"). Otherwise it returns the path with the name as given, which need not exist.
QString existingFolder(const QString &parent, const QString &name)
{
    const QDir dir(parent);
    if (QFileInfo(dir.filePath(name)).isDir())
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return dir.filePath(name);
}

PackageTransfer::PackageTransfer(const UpdateContext &context, PackageModule module)
    : m_context(context)
    , m_module(module)
{}

bool PackageTransfer::cancelled() const
{
    // Without a cancel flag in the context the transfer is never cancelled.
    return m_context.cancel && m_context.cancel->load();
}

QDateTime PackageTransfer::now() const
{
    // Uses the context's clock when it supplies one; the result stamps the error log entries.
    return m_context.now ? m_context.now() : QDateTime::currentDateTime();
}

bool PackageTransfer::BaixarArquivo(const QString &PastaOrigem, const QString &PastaDestino,
                                    QDateTime &DataArquivo, const QString &mensagem,
                                    const QString &ArquivoOrigem)
{
    UpdateProgress *progress = m_context.progress;
    const QString local = QDir(PastaDestino).filePath(ArquivoOrigem);
    // The download waits under this name until its signature holds: a refused one never
    // replaces the file in place (a header) nor leaves an archive to unpack.
    const QString pending = local + QStringLiteral(".baixado");
    std::optional<SignatureVerdict> refusal; // an invalid one over a missing one
    QString refusedBy;
    // Counts attempts from 1 for the log lines only.
    int number = 0;
    for (const FtpAttempt &attempt : ftpAttempts(m_context.ftp, m_context.primaryFirst)) {
        ++number;
        if (cancelled())
            break;
        if (progress) {
            progress->show(QStringLiteral("Baixando ") + mensagem);
            // A maximum of 0 holds the bar in its busy state until the server's size is known.
            progress->setMaximum(0);
            progress->setPosition(0);
        }
        QElapsedTimer clock;
        clock.start();
        ProgressThrottle throttle(progress);
        FtpClient ftp(attempt.endpoint, ftpTimeouts(m_context.ftp));
        ftp.setCancelFlag(m_context.cancel);
        ftp.setProgress([&throttle](qint64 done, qint64 total) {
            // The second argument is true only when the total is known and reached, marking the
            // last position.
            throttle.position(done, total > 0 && done >= total);
        });
        QDateTime modified;
        qint64 size = -1;
        QString error;
        bool refused = false;
        // Every step returns false as soon as it fails. A step that sets no error of its own
        // leaves error empty, so the client's errorString() fills it in afterwards.
        auto run = [&]() {
            if (!ftp.connect() || !ftp.changeDirectory(PastaOrigem))
                return false;
            size = ftp.size(ArquivoOrigem);
            // The attempt fails when the server will not give a size, before anything is
            // downloaded.
            if (size < 0)
                return false;
            if (progress)
                progress->setMaximum(size);
            if (!QDir().mkpath(PastaDestino)) {
                error = QStringLiteral("cannot create ") + QDir::toNativeSeparators(PastaDestino);
                return false;
            }
            if (!ftp.download(ArquivoOrigem, pending))
                return false;
            // Unhooks the progress so that fetching the signature does not move the package's bar.
            ftp.setProgress({}); // the bytes shown are the package's
            const SignatureVerdict verdict =
                checkDownloadSignature(ftp, ArquivoOrigem, pending, m_context.ftp.acceptUnsigned);
            if (!verdict.accepted()) {
                QFile::remove(pending);
                refused = verdict.refused();
                // The first refusal is kept unless a later one is Invalid, which replaces it. With
                // attempt 1 missing and attempt 2 invalid, the report names attempt 2; with
                // attempt 1 invalid and attempt 2 missing, it names attempt 1.
                if (refused && (!refusal || verdict.kind == SignatureVerdict::Kind::Invalid)) {
                    refusal = verdict;
                    refusedBy = attempt.label;
                }
                error = verdict.detail;
                return false;
            }
            if (verdict.kind == SignatureVerdict::Kind::AcceptedUnsigned)
                qCWarning(lcUpdates).noquote() << ArquivoOrigem + QStringLiteral(" from ") +
                                                      attempt.label + QStringLiteral(": ") +
                                                      verdict.detail;
            // Read only after the signature passed. A failure here does not fail the download; it
            // is only logged below with the client's reason.
            modified = ftp.modificationTime(ArquivoOrigem);
            QString placed;
            // placed receives the platform's reason when the replacement fails; the pending file
            // is then deleted so nothing refused or partial remains.
            if (!platform::replaceFile(pending, local, &placed)) {
                QFile::remove(pending);
                error = QStringLiteral("cannot replace ") + QDir::toNativeSeparators(local) +
                        QStringLiteral(": ") + placed;
                return false;
            }
            return true;
        };
        const bool ok = run();
        // The client's error is the fallback, so the step-specific texts set inside run() take
        // precedence.
        if (error.isEmpty())
            error = ftp.errorString();
        ftp.disconnect();
        if (progress)
            progress->hide();
        if (ok) {
            qCInfo(lcUpdates).noquote()
                << QStringLiteral("downloaded %1 (%2 bytes) from %3 in %4 ms")
                       .arg(ArquivoOrigem, QString::number(size), attempt.label,
                            QString::number(clock.elapsed()));
            if (!modified.isValid())
                qCWarning(lcUpdates).noquote()
                    << QStringLiteral("no modification time for %1: %2").arg(ArquivoOrigem, error);
            // Set only on success, and possibly to an invalid date when the server gave no time.
            DataArquivo = modified;
            return true;
        }
        // A cancelled transfer ends the loop without logging a failure or trying further hosts.
        if (ftp.wasCancelled())
            break;
        if (refused)
            qCWarning(lcUpdates).noquote()
                << QStringLiteral("download of ") + ArquivoOrigem + QStringLiteral(" attempt ") +
                       QString::number(number) + QStringLiteral(" (") + attempt.label +
                       QStringLiteral(") refused, deleted: ") + error;
        else
            qCWarning(lcUpdates).noquote()
                << QStringLiteral("download of %1 attempt %2 (%3) failed: %4")
                       .arg(ArquivoOrigem, QString::number(number), attempt.label, error);
    }
    // Cancellation outranks both a refusal and a connection failure when the result is chosen.
    if (cancelled()) {
        qCInfo(lcUpdates).noquote()
            << QStringLiteral("download of %1 cancelled").arg(ArquivoOrigem);
        m_result.cancelled = true;
        return false;
    }
    // A refusal from any attempt outranks the generic connection failure, even when the other
    // attempts failed to connect.
    if (refusal) {
        // A host handed out a file the distributor did not sign: the user hears of that,
        // not of a connection.
        const QString text = refusedFileText(ArquivoOrigem, *refusal);
        m_result.error(text);
        writeUpdateErrorLog(m_context.programFolder,
                            text + QStringLiteral(" (") + refusedBy + QStringLiteral(": ") +
                                refusal->detail + u')',
                            now());
        return false;
    }
    m_result.error(failureText(m_module, ArquivoOrigem));
    return false;
}

bool PackageTransfer::DecompactarArquivo(const QString &FZipfile, const QString &APath,
                                         const QString &mensagem)
{
    UpdateProgress *progress = m_context.progress;
    if (progress) {
        progress->show(QStringLiteral("Descompactando ") + mensagem);
        progress->setMaximum(100);
        progress->setPosition(0);
    }
    ProgressThrottle throttle(progress);
    ZipUnpacker unpacker;
    unpacker.setCancelFlag(m_context.cancel);
    unpacker.setSyncFiles(m_syncFiles);
    unpacker.setRules(m_rules);
    unpacker.setProgress([&throttle](int entry, int count, qint64 done, qint64 total) {
        // For example, 512 of 2048 bytes gives 25 percent. An unknown total (0) counts as 100
        // percent.
        const qint64 percent =
            total > 0 ? qint64(std::floor(double(done) / double(total) * 100)) : 100;
        // The last position is marked once the final entry is reached.
        throttle.position(percent, entry == count);
    });
    // The unpacker is given every advertisement file of both editions so that the update replaces
    // them whole.
    if (m_clearAdvertisements)
        unpacker.setRetiredFiles(advertisementFiles(m_context.programFolder));
    const bool ok = unpacker.unpack(FZipfile, APath);
    if (progress)
        progress->hide();
    if (ok) {
        // Cleared on success so that a later caller does not see the error of an earlier archive.
        m_unpackError.clear();
        return true;
    }
    m_unpackError = unpacker.errorString();
    // A cancelled unpack is recorded as cancelled and not written to the error log.
    if (cancelled()) {
        m_result.cancelled = true;
        return false;
    }
    writeUpdateErrorLog(m_context.programFolder, m_unpackError, now());
    return false;
}

bool PackageTransfer::BaixarDescompactarArquivo(const QString &FTPDir, const QString &Arquivo,
                                                QDateTime &DataArquivo, const QString &mensagem)
{
    const QFileInfo file(Arquivo);
    // Arquivo is the local archive path: its folder is the download destination and its file name
    // is the remote name.
    if (!BaixarArquivo(FTPDir, file.absolutePath(), DataArquivo, mensagem, file.fileName()))
        return false;
    if (!DecompactarArquivo(Arquivo, file.absolutePath(), mensagem)) {
        // A failed archive stays to be looked at; a cancelled one was never wanted.
        if (cancelled() && !QFile::remove(Arquivo))
            qCWarning(lcUpdates).noquote()
                << "could not delete" << QDir::toNativeSeparators(Arquivo);
        // Only the installation module gets this message, and never when the user cancelled.
        if (m_module == PackageModule::Instalacao && !cancelled())
            m_result.plain(QStringLiteral(
                "ATENÇÃO !!!\rNão foi possível atualizar os dados do Vorpex. Veja mais detalhes "
                "no arquivo ATUALIZACAO_ERRO.log existente na pasta do Vorpex"));
        return false;
    }
    // Failing to delete the unpacked archive does not fail the update; it is only logged.
    if (!QFile::remove(Arquivo))
        qCWarning(lcUpdates).noquote() << "could not delete" << QDir::toNativeSeparators(Arquivo);
    return true;
}

std::optional<QStringList> PackageTransfer::listarArquivos(const QString &PastaOrigem,
                                                           const QString &mask)
{
    int number = 0;
    // The first attempt that yields a list wins, even when the list is empty.
    for (const FtpAttempt &attempt : ftpAttempts(m_context.ftp, m_context.primaryFirst)) {
        ++number;
        if (cancelled())
            break;
        FtpClient ftp(attempt.endpoint, ftpTimeouts(m_context.ftp));
        ftp.setCancelFlag(m_context.cancel);
        std::optional<QStringList> names;
        // nameList runs only after both login and the folder change succeed; otherwise names stays
        // empty and the next attempt is tried.
        if (ftp.connect() && ftp.changeDirectory(PastaOrigem))
            names = ftp.nameList(mask);
        // Signatures travel beside the packages; a wide mask must not take one for a package.
        if (names)
            names->removeIf(signature::isSignatureFile);
        const QString error = ftp.errorString();
        ftp.disconnect();
        if (names) {
            qCInfo(lcUpdates).noquote() << QStringLiteral("listed %1 files of %2 from %3")
                                               .arg(QString::number(names->size()), PastaOrigem,
                                                    attempt.label);
            return names;
        }
        // Checked before logging, so a cancellation is not reported as a failed listing.
        if (cancelled())
            break;
        qCWarning(lcUpdates).noquote() << QStringLiteral("listing of %1 attempt %2 (%3) failed: %4")
                                              .arg(PastaOrigem, QString::number(number),
                                                   attempt.label, error);
    }
    // Cancellation is recorded only when the flag is set; otherwise a failed listing leaves
    // m_result untouched and only returns nothing.
    if (cancelled())
        m_result.cancelled = true;
    return std::nullopt;
}

} // namespace vorpex
