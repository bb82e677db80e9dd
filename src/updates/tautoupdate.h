#pragma once

#include "data/serversettings.h"
#include "updates/executablereplacement.h"
#include "updates/ftpclient.h"

#include <QString>

#include <functional>
#include <memory>

namespace vorpex {

class Prompts;
class Transfers;
class UpdateProgress;

// The self-update: compares the running version with the published one (which the host
// supplies through OnNeedVersion), downloads a newer executable from one of two FTP hosts
// into "<name>.tmp" beside the running one, checks it and hands it to the replacement
// script, which restarts the program with the edition; when the running version is the
// newer one, OnNeedDeploy lets the host publish it (Deploy uploads it to both hosts).
// Transfers run on a worker (Transfers) while the calling thread keeps its windows painting;
// the user's messages go through Prompts, the progress window through UpdateProgress.
class TAutoUpdate
{
public:
    // The host delivers the published version into version; it may call Terminate().
    using NeedVersion = std::function<void(TAutoUpdate &sender, QString &version)>;
    using NeedDeploy = std::function<void(TAutoUpdate &sender)>;
    // Starts the replacement; false with the reason when it could not (the default writes
    // and starts the replacement script).
    using Replacement = std::function<bool(const ReplacementPlan &plan, QString *error)>;

    static QString defaultUpdateMessage();

    TAutoUpdate();
    ~TAutoUpdate();
    TAutoUpdate(const TAutoUpdate &) = delete;
    TAutoUpdate &operator=(const TAutoUpdate &) = delete;

    void setFTPHost1(const FtpHost &host) { m_host1 = host; }
    void setFTPHost2(const FtpHost &host) { m_host2 = host; }
    // FTPUserDownload1/FTPPasswordDownload1 and FTPUserUpload1/FTPPasswordUpload1.
    void setDownloadAccount(const FtpAccount &account) { m_download = account; }
    void setUploadAccount(const FtpAccount &account) { m_upload = account; }
    void setFTPDir(const QString &folder) { m_ftpDir = folder; }
    // The client speaks passive mode only; the property is kept for the host's settings.
    void setFTPPassive(bool passive) { m_ftpPassive = passive; }
    void setTimeouts(const FtpTimeouts &timeouts) { m_timeouts = timeouts; }
    void setUpdateMessage(const QString &message) { m_updateMessage = message; }
    void setSistema(const QString &edition) { m_sistema = edition; }
    void setOnNeedVersion(NeedVersion handler) { m_onNeedVersion = std::move(handler); }
    void setOnNeedDeploy(NeedDeploy handler) { m_onNeedDeploy = std::move(handler); }

    // The running program: its file (the application's by default) and version (VersaoExe()).
    void setExecutable(const QString &path) { m_executable = path; }
    void setRunningVersion(const QString &version) { m_runningVersion = version; }
    QString executable() const { return m_executable; }
    QString runningVersion() const { return m_runningVersion; }
    void setPrompts(Prompts *prompts) { m_prompts = prompts; }
    void setProgress(UpdateProgress *progress) { m_progress = progress; }
    // The program's transfers (one of its own when not set).
    void setTransfers(Transfers *transfers) { m_transfers = transfers; }
    void setReplacement(Replacement replacement) { m_replacement = std::move(replacement); }
    // Seconds a new version must run, or end well, before the script keeps it.
    void setStartWindowSeconds(int seconds) { m_startWindowSeconds = seconds; }
    // A new version without the distributor's signature beside it is taken (a distributor
    // that does not sign yet); one whose signature does not hold never is.
    void setAcceptUnsigned(bool accept) { m_acceptUnsigned = accept; }
    // The distributor's secret key (64 bytes) the deploy signs the program with; empty: the
    // deploy uploads no signature, and shops that check them refuse that version.
    void setDeploySigningKey(const QByteArray &secretKey) { m_deploySigningKey = secretKey; }

    QString FTPDir() const { return m_ftpDir; }
    bool FTPPassive() const { return m_ftpPassive; }
    QString UpdateMessage() const { return m_updateMessage; }
    QString Sistema() const { return m_sistema; }
    // True once the replacement script runs: the program is to end now.
    bool Atualizou() const { return m_atualizou; }
    qint64 BytesToTransfer() const { return m_bytesToTransfer; }

    // The host asks the program to end (the version service cannot be reached).
    void Terminate() { m_terminated = true; }
    // True when the program is to end: a new version takes over, or the host asked.
    bool terminated() const { return m_terminated; }
    // True when the user stopped the download ("Cancelar" of the progress window): the
    // running version goes on, and nothing is shown.
    bool cancelled() const { return m_cancelled; }

    // Version check, then the update (published newer) or OnNeedDeploy (running newer).
    // Throws vorpex::Error with the text for the user; the old executable stays.
    void Execute(bool FtpPrimario);
    // Positive when the published version is newer than the running one; the published
    // one into published. Throws when it is missing or not a version.
    int StatusVersion(QString *published = nullptr);
    // Downloads the published version from host 1 (FtpPrimario) or host 2, then the
    // other, checks it (the distributor's signature first, then the size and the version
    // it answers) and starts the replacement. Throws "Não foi possivel atualizar:" +
    // the reason when it cannot; returns without a word when the user cancels.
    void Update(bool FtpPrimario, const QString &version);
    // Uploads the running executable to host 1, then to host 2, each time after its
    // signature when there is a signing key; an error stops it.
    void Deploy();

private:
    FtpEndpoint endpoint(const FtpHost &host, const FtpAccount &account) const;
    void UpdateToServer(const FtpHost &host, const QString &label, const QString &version);
    void DeployToServer(const FtpHost &host, const QString &label,
                        const QByteArray &signatureBytes);
    Transfers &transfers();

    FtpHost m_host1;
    FtpHost m_host2;
    FtpAccount m_download;
    FtpAccount m_upload;
    QString m_ftpDir;
    bool m_ftpPassive = true;
    FtpTimeouts m_timeouts;
    QString m_updateMessage;
    QString m_sistema;
    NeedVersion m_onNeedVersion;
    NeedDeploy m_onNeedDeploy;
    QString m_executable;
    QString m_runningVersion;
    Prompts *m_prompts = nullptr;
    UpdateProgress *m_progress = nullptr;
    Transfers *m_transfers = nullptr;
    std::unique_ptr<Transfers> m_ownTransfers;
    Replacement m_replacement;
    int m_startWindowSeconds = 10;
    bool m_acceptUnsigned = false;
    QByteArray m_deploySigningKey;
    bool m_atualizou = false;
    bool m_terminated = false;
    bool m_cancelled = false;
    qint64 m_bytesToTransfer = 0;
};

} // namespace vorpex
