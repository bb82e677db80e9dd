/*
 * Wires start-up's self-update. runSelfUpdate fills a TAutoUpdate from the context's server
 * settings and hooks, then runs Execute once. During that run the updater calls NeedVersion to
 * learn the published version and NeedDeploy to publish the running one. Both handlers read the
 * same context, captured by reference, so it must outlive the call. An Error is logged and its
 * message shown to the user, while another std::exception is only logged. The return value is the
 * updater's terminated flag.
 */
#include "updates/selfupdate.h"

#include "data/error.h"
#include "data/prompts.h"
#include "updates/ftpattempts.h"
#include "updates/remotefolders.h"
#include "updates/signingkeys.h"
#include "updates/tautoupdate.h"
#include "updates/updateslog.h"

namespace vorpex {

namespace {

// This program's number on the version service.
const QString IdAplicativo = QStringLiteral("1");

void NeedVersion(const SelfUpdateContext &context, TAutoUpdate &sender, QString &version)
{
    // With no version service wired in, the running version is handed back as the published one.
    version = context.consultarVersao
                  ? context.consultarVersao(IdAplicativo, sender.runningVersion())
                  : sender.runningVersion();
    // The refused-connection marker is matched anywhere in the answer; the user reads the message
    // before Terminate is called.
    if (version.contains(QLatin1String("ECONNREFUSED"))) {
        qCWarning(lcUpdates) << "version check: the version service refused the connection";
        // The program ends once the user has read why.
        context.prompts->information(
            QStringLiteral("Não foi possível consultar a versão do Vorpex no servidor."));
        sender.Terminate();
    }
}

void NeedDeploy(const SelfUpdateContext &context, TAutoUpdate &sender)
{
    const DeploySettings deploy = context.servers.deploy();
    // Publishing happens only where the deploy settings enable it; otherwise the handler returns
    // quietly and Deploy is never called.
    if (!deploy.enabled) {
        qCInfo(lcUpdates) << "publishing is not enabled here: no deploy";
        return;
    }
    if (!context.prompts->confirm(
            QStringLiteral("Fazer deploy do ") + context.title + QStringLiteral("?\r\n\r\n") +
            QStringLiteral("Atenção: Lembre-se de salvar o projeto antes do deploy!")))
        return;
    // A missing password box or a cancelled one becomes an empty string for the comparison below.
    const std::optional<QString> password =
        context.askPassword
            ? context.askPassword(context.title, QStringLiteral("Senha para deploy:"))
            : std::nullopt;
    if (password.value_or(QString()) != deploy.password) {
        qCWarning(lcUpdates) << "deploy: wrong password";
        context.prompts->plain(QStringLiteral("Senha Incorreta. O deploy não será realizado"));
        return;
    }
    // The key file is read only when one is configured; without one, Deploy runs with no key set
    // here.
    if (!deploy.signingKeyFile.isEmpty()) {
        QString error;
        const std::optional<QByteArray> key =
            signingkeys::readSecretKey(deploy.signingKeyFile, &error);
        if (!key) {
            qCWarning(lcUpdates).noquote() << "deploy: no signing key:" << error;
            context.prompts->plain(QStringLiteral("Não foi possível ler a chave de assinatura do "
                                                  "deploy. O deploy não será realizado"));
            return;
        }
        // The key is handed over before Deploy, which is the call that uses it.
        sender.setDeploySigningKey(*key);
    }
    sender.Deploy();
    // The version record is written only after Deploy has returned without throwing.
    if (context.atualizarVersao)
        context.atualizarVersao(IdAplicativo, sender.runningVersion());
    qCInfo(lcUpdates).noquote() << "version" << sender.runningVersion() << "published";
}

} // namespace

QString selfUpdateMessage(const QString &version, const QString &title)
{
    return QStringLiteral("A sua versão ") + version + QStringLiteral(" do ") + title +
           QStringLiteral(" está desatualizada!\r\n") +
           QStringLiteral("A atualização será feita agora.\r\n") +
           QStringLiteral("Ao final da atualização, o Vorpex executado automaticamente.");
}

bool runSelfUpdate(const SelfUpdateContext &context)
{
    const FtpSettings ftp = context.servers.ftp();
    TAutoUpdate update;
    // An empty executable or version leaves the updater's own defaults in place.
    if (!context.executable.isEmpty())
        update.setExecutable(context.executable);
    if (!context.runningVersion.isEmpty())
        update.setRunningVersion(context.runningVersion);
    update.setSistema(context.edition);
    update.setUpdateMessage(selfUpdateMessage(update.runningVersion(), context.title));
    update.setFTPPassive(true);
    update.setFTPHost1(ftp.primary);
    update.setFTPHost2(ftp.secondary);
    update.setDownloadAccount(ftp.account1);
    update.setUploadAccount(ftp.account2);
    update.setTimeouts(ftpTimeouts(ftp));
    update.setAcceptUnsigned(ftp.acceptUnsigned);
    update.setFTPDir(RemoteFolders::executaveis());
    update.setPrompts(context.prompts);
    update.setProgress(context.progress);
    update.setTransfers(context.transfers);
    // The lambdas hold context by reference; they are valid only while Execute runs inside this
    // function.
    update.setOnNeedVersion([&context](TAutoUpdate &sender, QString &version) {
        NeedVersion(context, sender, version);
    });
    update.setOnNeedDeploy([&context](TAutoUpdate &sender) { NeedDeploy(context, sender); });
    try {
        update.Execute(context.primaryFirst);
    } catch (const Error &e) {
        qCWarning(lcUpdates).noquote() << "self-update:" << e.message();
        context.prompts->plain(e.message());
    } catch (const std::exception &e) {
        qCWarning(lcUpdates) << "self-update failed:" << e.what();
    }
    // Atualizou is only logged here; the caller decides by terminated().
    if (update.Atualizou())
        qCInfo(lcUpdates) << "a new version takes over: the program ends";
    return update.terminated();
}

} // namespace vorpex
