/*
 * Drives the program's self-update and its deploy over FTP. Execute gets the published version
 * from the OnNeedVersion handler and compares it with the running one. A newer published version
 * goes to Update, which tries UpdateToServer on one host and then the other before starting the
 * replacement; a newer running version goes to OnNeedDeploy. Each transfer runs in a worker
 * through runAndWait on copies of the member settings and reports an Outcome. A download must pass
 * its signature, its size and its own --version answer before it may replace the program.
 */
#include "updates/tautoupdate.h"

#include "data/error.h"
#include "data/prompts.h"
#include "data/utils.h"
#include "updates/compareversion.h"
#include "updates/progressthrottle.h"
#include "updates/signature.h"
#include "updates/signeddownload.h"
#include "updates/transferwait.h"
#include "updates/updateprogress.h"
#include "updates/updateslog.h"
#include "updates/versionprobe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace vorpex {

namespace {

// These texts fill the Outcome failure field and become the message of the Error thrown to the
// caller.
const QString NotAvailable = QStringLiteral("Arquivo não disponível no servidor FTP.");
const QString NoConnection = QStringLiteral("Erro na conexão com o servidor de FTP");
const QString DownloadFailed = QStringLiteral("Erro ao baixar a nova versão do aplicativo.");
const QString Unsigned = QStringLiteral("O arquivo baixado não tem a assinatura do distribuidor.");
const QString BadSignature = QStringLiteral("A assinatura do arquivo baixado é inválida.");

// What a transfer's worker hands back.
struct Outcome
{
    // done is set only when the worker reached its end with no failure. bytes holds the size of
    // the file moved and is kept even when the attempt fails.
    bool done = false;
    QString failure; // for the user
    QString detail;  // for the log
    qint64 bytes = 0;
};

// Seconds a downloaded program has to answer "--version".
constexpr int ProbeSeconds = 15;

// The progress window of one transfer: shown with its text, closed whatever happens.
class ProgressStep
{
public:
    // A null progress makes the step do nothing, so transfers can run without a window.
    ProgressStep(UpdateProgress *progress, const QString &message, qint64 maximum)
        : m_progress(progress)
    {
        if (!m_progress)
            return;
        m_progress->show(message);
        m_progress->setMaximum(maximum);
        m_progress->setPosition(0);
    }
    // Hiding in the destructor closes the window on every return path of the worker, early
    // failures included.
    ~ProgressStep()
    {
        if (m_progress)
            m_progress->hide();
    }
    ProgressStep(const ProgressStep &) = delete;
    ProgressStep &operator=(const ProgressStep &) = delete;

private:
    UpdateProgress *m_progress;
};

// Why the downloaded file cannot replace the program (for the user), empty when it can;
// detail says more for the log.
QString checkDownload(const ReplacementFiles &files, qint64 expected, const QString &version,
                      QString *detail)
{
    const QFileInfo info(files.download);
    // expected is the size the server announced; zero, negative or any mismatch counts as
    // incomplete. Example: 100 bytes announced and 90 on disk give the detail "90 bytes arrived,
    // the server has 100".
    if (!info.isFile() || expected <= 0 || info.size() != expected) {
        *detail = QStringLiteral("%1 bytes arrived, the server has %2")
                      .arg(QString::number(info.isFile() ? info.size() : 0),
                           QString::number(expected));
        return QStringLiteral("O arquivo baixado está incompleto.");
    }
    // It runs as the program does.
    QFile::setPermissions(files.download, QFile::permissions(files.executable) |
                                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString notAProgram =
        QStringLiteral("O arquivo baixado não é a versão %1 do aplicativo.").arg(version);
    // The downloaded program is asked for its version from the program folder and has ProbeSeconds
    // to answer.
    const VersionAnswer answer = askVersion(files.download, files.programFolder(), ProbeSeconds);
    if (!answer.answered()) {
        *detail = answer.problem;
        return notAProgram;
    }
    // sameVersion decides, not plain string equality; a long answer is cut to 80 characters for
    // the log.
    if (!sameVersion(answer.version, version)) {
        *detail = QStringLiteral("--version answered \"") + answer.version.left(80) +
                  QStringLiteral("\", not ") + version;
        return notAProgram;
    }
    return {};
}

} // namespace

QString TAutoUpdate::defaultUpdateMessage()
{
    return QStringLiteral("Há uma nova versão do aplicativo disponível.\rA atualização automática "
                          "será iniciada.");
}

TAutoUpdate::TAutoUpdate()
    : m_updateMessage(defaultUpdateMessage())
    , m_runningVersion(VersaoExe())
{
    // Without an application object, m_executable is left as it was default-constructed.
    if (QCoreApplication::instance())
        m_executable = QCoreApplication::applicationFilePath();
}

TAutoUpdate::~TAutoUpdate() = default;

FtpEndpoint TAutoUpdate::endpoint(const FtpHost &host, const FtpAccount &account) const
{
    return {host.host, host.port, account.user, account.password};
}

int TAutoUpdate::StatusVersion(QString *published)
{
    // The handler is required, because nothing else supplies the published version.
    if (!m_onNeedVersion)
        throw Error(QStringLiteral("O manipulador do evento OnNeedVersion é obrigatório."));
    QString version;
    m_onNeedVersion(*this, version);
    if (published)
        *published = version;
    // When m_terminated is set, 0 is returned before the version is checked, so Execute neither
    // updates nor deploys.
    if (m_terminated)
        return 0;
    if (version.isEmpty()) {
        qCWarning(lcUpdates) << "version check: the version service gave no version";
        throw Error(QStringLiteral("Versão disponível inválida (vazia)."));
    }
    try {
        // As Execute uses it, a positive result means the published version is newer and a
        // negative one means the running version is.
        const int status = CompareVersion(version, m_runningVersion);
        qCInfo(lcUpdates).noquote() << QStringLiteral("version check: running %1, published %2")
                                           .arg(m_runningVersion, version);
        return status;
    } catch (const Error &) {
        qCWarning(lcUpdates).noquote()
            << QStringLiteral("version check: \"%1\" is not a version").arg(version.left(200));
        throw;
    }
}

void TAutoUpdate::Execute(bool FtpPrimario)
{
    // Reset first, so a call that returns early never reports an earlier update.
    m_atualizou = false;
    QString published;
    const int status = StatusVersion(&published);
    if (m_terminated)
        return;
    if (status > 0) {
        const ReplacementFiles files = ReplacementFiles::of(m_executable);
        // A version whose replacement was rejected here before is not downloaded again until the
        // rejected file is deleted.
        if (const QString rejected = files.rejectedVersion(); sameVersion(rejected, published)) {
            qCWarning(lcUpdates).noquote()
                << QStringLiteral("version %1 did not take its place here before (see "
                                  "BAT_LOG.log); the running one stays. Delete %2 to try again.")
                       .arg(published, QDir::toNativeSeparators(files.rejected));
            return;
        }
        if (m_prompts)
            m_prompts->information(m_updateMessage);
        // Update throws on failure; only a success sets m_atualizou.
        Update(FtpPrimario, published);
    } else if (status < 0) {
        qCInfo(lcUpdates) << "the running version is newer than the published one";
        if (m_onNeedDeploy)
            m_onNeedDeploy(*this);
    }
}

void TAutoUpdate::Update(bool FtpPrimario, const QString &version)
{
    // Every failure of Update is thrown under one prefix.
    const auto failed = [](const QString &reason) {
        return Error(QStringLiteral("Não foi possivel atualizar:") + reason);
    };
    const ReplacementFiles files = ReplacementFiles::of(m_executable);
    // Without the right to write beside the program nothing could take its place.
    if (!QFileInfo(files.programFolder()).isWritable() ||
        !QFileInfo(files.executable).isWritable()) {
        qCWarning(lcUpdates).noquote()
            << "update: cannot write in" << QDir::toNativeSeparators(files.programFolder());
        throw failed(QStringLiteral("A pasta do aplicativo não permite gravação."));
    }
    // Example: with FtpPrimario false the order is m_host2, labelled "host 2", then m_host1,
    // labelled "host 1".
    const struct
    {
        FtpHost host;
        QString label;
    } hosts[] = {
        {FtpPrimario ? m_host1 : m_host2,
         FtpPrimario ? QStringLiteral("host 1") : QStringLiteral("host 2")},
        {FtpPrimario ? m_host2 : m_host1,
         FtpPrimario ? QStringLiteral("host 2") : QStringLiteral("host 1")},
    };
    QString reason;
    bool downloaded = false;
    // Cleared before the loop, so only a cancel during this update stops it.
    m_cancelled = false;
    for (const auto &h : hosts) {
        try {
            UpdateToServer(h.host, h.label, version);
            downloaded = true;
            break;
        } catch (const Error &e) {
            // Only the last host's failure survives into the thrown message.
            reason = e.message();
        }
        // A cancel by the user ends the update quietly, without trying the other host and without
        // throwing.
        if (m_cancelled) {
            qCInfo(lcUpdates) << "update cancelled by the user: the running version goes on";
            return;
        }
    }
    if (!downloaded)
        throw failed(reason);

    ReplacementPlan plan;
    plan.files = files;
    plan.pid = QCoreApplication::applicationPid();
    plan.edition = m_sistema;
    plan.version = version;
    plan.startWindowSeconds = m_startWindowSeconds;
    QString error;
    // When set, m_replacement starts the replacement in place of startReplacement.
    const bool started =
        m_replacement ? m_replacement(plan, &error) : startReplacement(plan, &error);
    if (!started) {
        // The checked download is removed when the replacement cannot start, so no file is left
        // beside the program.
        QFile::remove(files.download);
        throw failed(QStringLiteral("Não foi possível iniciar a substituição do aplicativo."));
    }
    m_atualizou = true;
    // Both flags are set only once the replacement has started.
    m_terminated = true;
}

void TAutoUpdate::UpdateToServer(const FtpHost &host, const QString &label, const QString &version)
{
    // Host and port are checked before any worker runs; these throws reach Update, which moves on
    // to the next host.
    if (host.host.isEmpty())
        throw Error(QStringLiteral("FTPHost não definido"));
    if (host.port == 0)
        throw Error(QStringLiteral("FTPPort não definida"));
    const ReplacementFiles files = ReplacementFiles::of(m_executable);
    const QString name = QFileInfo(files.executable).fileName();
    QElapsedTimer clock;
    clock.start();
    // The worker owns copies of what it uses; the progress window outlives the update.
    const FtpEndpoint from = endpoint(host, m_download);
    const FtpTimeouts timeouts = m_timeouts;
    const QString folder = m_ftpDir;
    const bool acceptUnsigned = m_acceptUnsigned;
    UpdateProgress *progress = m_progress;
    bool byUser = false;
    const auto outcome = runAndWait<Outcome>(transfers(), [=](TransferControl &control) {
        Outcome result;
        FtpClient ftp(from, timeouts);
        ftp.setCancelFlag(&control.cancelFlag());
        const auto fail = [&](const QString &text) {
            result.failure = text;
            result.detail = ftp.errorString();
            return result;
        };
        if (!ftp.connect())
            return fail(NoConnection);
        if (!folder.isEmpty() && !ftp.changeDirectory(folder))
            return fail(NotAvailable);
        // The name list returns the program's spelling on the server. Only a first entry that
        // matches case-insensitively is used, and that spelling is used for every later call,
        // including the signature's name.
        const auto names = ftp.nameList(name);
        if (!names)
            return fail(NoConnection);
        if (names->isEmpty() || names->first().compare(name, Qt::CaseInsensitive) != 0) {
            result.failure = NotAvailable;
            result.detail = QStringLiteral("no %1 in %2").arg(name, folder);
            return result;
        }
        const QString remote = names->first();
        result.bytes = ftp.size(remote);
        // A negative size counts as a failed download.
        if (result.bytes < 0)
            return fail(DownloadFailed);
        {
            const ProgressStep step(progress, QStringLiteral("Baixando nova versão do aplicativo."),
                                    result.bytes);
            ProgressThrottle throttle(progress);
            // The throttle gets every step; the second argument marks the last one, when the total
            // is known and reached.
            ftp.setProgress([&throttle](qint64 done, qint64 total) {
                throttle.position(done, total > 0 && done >= total);
            });
            const bool ok = ftp.download(remote, files.download);
            // The error text is read before disconnect, so the log keeps the download's own error.
            const QString error = ftp.errorString();
            if (!ok) {
                ftp.disconnect();
                result.failure = DownloadFailed;
                result.detail = error;
                return result;
            }
            // The distributor's signature, from the same host, before anything else is done
            // with the file (it is not even made executable before).
            ftp.setProgress({});
            const SignatureVerdict verdict =
                checkDownloadSignature(ftp, remote, files.download, acceptUnsigned);
            ftp.disconnect();
            if (!verdict.accepted()) {
                QFile::remove(files.download);
                // Missing maps to Unsigned, Invalid to BadSignature, and TransferFailed to
                // DownloadFailed.
                result.failure = verdict.kind == SignatureVerdict::Kind::Missing   ? Unsigned
                                 : verdict.kind == SignatureVerdict::Kind::Invalid ? BadSignature
                                                                                   : DownloadFailed;
                result.detail = verdict.detail;
                return result;
            }
            // An unsigned program accepted by the settings goes on, but is logged with its host.
            if (verdict.kind == SignatureVerdict::Kind::AcceptedUnsigned)
                qCWarning(lcUpdates).noquote() << remote + QStringLiteral(" from ") + label +
                                                      QStringLiteral(": ") + verdict.detail;
        }
        // The ProgressStep has closed by now, so the version probe runs without the download
        // window.
        result.failure = checkDownload(files, result.bytes, version, &result.detail);
        if (!result.failure.isEmpty())
            QFile::remove(files.download);
        result.done = result.failure.isEmpty();
        return result;
    }, m_progress, &byUser);
    // An empty outcome means the worker was cancelled. byUser tells whether the user did it, which
    // decides whether Update stops or tries the next host.
    if (!outcome) {
        qCWarning(lcUpdates).noquote() << QStringLiteral("update from %1 cancelled").arg(label);
        // The worker has ended: a file it finished is not wanted any more.
        QFile::remove(files.download);
        m_cancelled = byUser;
        throw Error(DownloadFailed);
    }
    // Recorded before the done check, so it also holds after a failed attempt.
    m_bytesToTransfer = outcome->bytes;
    if (!outcome->done) {
        qCWarning(lcUpdates).noquote() << QStringLiteral("update from %1 failed: %2 (%3)")
                                              .arg(label, outcome->failure, outcome->detail);
        throw Error(outcome->failure);
    }
    qCInfo(lcUpdates).noquote()
        << QStringLiteral("version %1 downloaded from %2 (%3 bytes in %4 ms) and checked")
               .arg(version, label, QString::number(m_bytesToTransfer),
                    QString::number(clock.elapsed()));
}

void TAutoUpdate::Deploy()
{
    const QString name = QFileInfo(m_executable).fileName();
    QByteArray signatureBytes;
    // The running executable is signed once, and the same bytes go to both hosts.
    if (!m_deploySigningKey.isEmpty()) {
        QString error;
        const std::optional<QByteArray> signed_ =
            signature::sign(name, m_executable, m_deploySigningKey, &error);
        if (!signed_) {
            qCWarning(lcUpdates).noquote() << "deploy: cannot sign the program:" << error;
            throw Error(QStringLiteral("Não foi possível assinar o aplicativo. O deploy não será "
                                       "realizado"));
        }
        signatureBytes = *signed_;
    } else {
        // Without a key the deploy still goes on, with only this warning.
        qCWarning(lcUpdates).noquote()
            << "deploy without a signing key (ChaveAssinaturaDeploy in Servidores.ini): shops "
               "refuse version"
            << m_runningVersion << "unless they accept unsigned versions (AceitarSemAssinatura)";
    }
    // host 1 is deployed first, and its failure throws before host 2 is tried.
    DeployToServer(m_host1, QStringLiteral("host 1"), signatureBytes);
    DeployToServer(m_host2, QStringLiteral("host 2"), signatureBytes);
}

void TAutoUpdate::DeployToServer(const FtpHost &host, const QString &label,
                                 const QByteArray &signatureBytes)
{
    if (host.host.isEmpty())
        throw Error(QStringLiteral("FTPHost não definido"));
    if (host.port == 0)
        throw Error(QStringLiteral("FTPPort não definida"));
    // Example: a host h on port 21 gives "h (21)".
    const QString where = host.host + QStringLiteral(" (") + QString::number(host.port) + u')';
    const QString executable = m_executable;
    const QString name = QFileInfo(executable).fileName();
    const FtpEndpoint to = endpoint(host, m_upload);
    const FtpTimeouts timeouts = m_timeouts;
    const QString folder = m_ftpDir;
    UpdateProgress *progress = m_progress;
    const auto outcome = runAndWait<Outcome>(transfers(), [=](TransferControl &control) {
        Outcome result;
        FtpClient ftp(to, timeouts);
        ftp.setCancelFlag(&control.cancelFlag());
        if (!ftp.connect() || (!folder.isEmpty() && !ftp.changeDirectory(folder))) {
            result.failure = NoConnection;
            result.detail = ftp.errorString();
            return result;
        }
        // The signature goes first: the program it belongs to is never there without it.
        if (!signatureBytes.isEmpty()) {
            // The signature is written into a temporary folder, which is removed when it goes out
            // of scope, and is uploaded under the signature's file name.
            QTemporaryDir temporary;
            const QString local = temporary.filePath(signature::fileName(name));
            QFile file(local);
            if (!temporary.isValid() || !file.open(QIODevice::WriteOnly) ||
                file.write(signatureBytes) != signatureBytes.size() || !file.flush()) {
                result.failure =
                    QStringLiteral("Não foi possível enviar o aplicativo para: ") + where;
                result.detail = QStringLiteral("cannot write the signature: ") + file.errorString();
                return result;
            }
            file.close();
            if (!ftp.upload(local, signature::fileName(name))) {
                result.failure =
                    QStringLiteral("Não foi possível enviar o aplicativo para: ") + where;
                result.detail = ftp.errorString();
                return result;
            }
        }
        // The size comes from the local executable and serves as the progress maximum and for the
        // log.
        result.bytes = QFileInfo(executable).size();
        const ProgressStep step(progress, QStringLiteral("Enviando para: ") + where, result.bytes);
        ProgressThrottle throttle(progress);
        ftp.setProgress([&throttle](qint64 done, qint64 total) {
            throttle.position(done, total > 0 && done >= total);
        });
        // The program is uploaded under its own file name into the chosen folder.
        result.done = ftp.upload(executable, name);
        if (!result.done) {
            result.failure = QStringLiteral("Não foi possível enviar o aplicativo para: ") + where;
            result.detail = ftp.errorString();
        }
        ftp.disconnect();
        return result;
    }, m_progress);
    // A cancel and a failure both throw; a cancel has no outcome, so the log says "cancelled".
    if (!outcome || !outcome->done) {
        qCWarning(lcUpdates).noquote()
            << QStringLiteral("deploy to %1 failed: %2")
                   .arg(label, outcome ? outcome->detail : QStringLiteral("cancelled"));
        throw Error(outcome
                        ? outcome->failure
                        : QStringLiteral("Não foi possível enviar o aplicativo para: ") + where);
    }
    m_bytesToTransfer = outcome->bytes;
    qCInfo(lcUpdates).noquote() << QStringLiteral("version %1 deployed to %2 (%3 bytes)")
                                       .arg(m_runningVersion, label,
                                            QString::number(m_bytesToTransfer));
    if (m_prompts)
        m_prompts->information(QStringLiteral("Deploy finalizado em: ") + where);
}

Transfers &TAutoUpdate::transfers()
{
    // Injected transfers are used when set; otherwise the object creates its own once and reuses
    // them.
    if (m_transfers)
        return *m_transfers;
    if (!m_ownTransfers)
        m_ownTransfers = std::make_unique<Transfers>();
    return *m_ownTransfers;
}

} // namespace vorpex
