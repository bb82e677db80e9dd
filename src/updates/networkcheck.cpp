/*
 * Turns what the platform reports about the machine's network into the results of the
 * network-status window's four checks, with the window's Portuguese texts. probeConnectionState()
 * reads the interfaces and the system proxy into a ConnectionState, which connection() then maps
 * to an Outcome. ftpAccess() makes a real login and test download on the primary host, so it
 * blocks and belongs on a worker thread. The other functions only compare their arguments or
 * return fixed text.
 */
#include "updates/networkcheck.h"

#include "updates/ftpattempts.h"
#include "updates/ftpclient.h"
#include "updates/remotefolders.h"
#include "updates/updateslog.h"

#include <QDir>
#include <QNetworkInterface>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QTemporaryDir>
#include <QUrl>

namespace vorpex::NetworkCheck {

namespace {

// An interface counts only with an address that is not null, not loopback and not link-local. So
// one holding only a self-assigned 169.254.x.x address, as after a failed DHCP request, is treated
// as unconnected.
bool hasAddress(const QNetworkInterface &iface)
{
    const auto entries = iface.addressEntries();
    for (const QNetworkAddressEntry &entry : entries) {
        const QHostAddress ip = entry.ip();
        if (!ip.isLoopback() && !ip.isNull() && !ip.isLinkLocal())
            return true;
    }
    return false;
}

// The sample web address only picks which system proxy rules apply. Any answer other than NoProxy
// or DefaultProxy means web traffic goes through a proxy.
bool systemProxyForWeb()
{
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(
        QNetworkProxyQuery(QUrl(QStringLiteral("http://www.example.com/"))));
    for (const QNetworkProxy &proxy : proxies)
        if (proxy.type() != QNetworkProxy::NoProxy && proxy.type() != QNetworkProxy::DefaultProxy)
            return true;
    return false;
}

} // namespace

ConnectionState probeConnectionState()
{
    ConnectionState state;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    // With no interfaces the platform could not be asked, so evaluated is false and all the other
    // flags stay false.
    if (interfaces.isEmpty()) {
        state.evaluated = false;
        return state;
    }
    // Every qualifying interface adds its flag, so lan and modem can both be set, for example with
    // Wi-Fi and a dial-up link up together.
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack) || !hasAddress(iface))
            continue;
        state.connected = true;
        // PPP and SLIP links count as modem. Every other kind, such as Ethernet, Wi-Fi or virtual,
        // counts as LAN.
        switch (iface.type()) {
        case QNetworkInterface::Ppp:
        case QNetworkInterface::Slip:
            state.modem = true;
            break;
        default:
            state.lan = true;
            break;
        }
    }
    // The proxy is looked up only when connected, so a disconnected machine never reports PROXY.
    state.proxy = state.connected && systemProxyForWeb();
    return state;
}

Outcome address(const QString &ip)
{
    return {ip, ip != QLatin1String("0.0.0.0"), {}};
}

Outcome connection(const ConnectionState &state)
{
    // A state that could not be evaluated still keeps the good mark, but it opens a dialog
    // explaining why.
    if (!state.evaluated)
        return {QStringLiteral("Não avaliado"), true,
                QStringLiteral("Tipo de conexão com internet não pode ser avaliado")};
    if (!state.connected)
        return {QStringLiteral("Desconectado"), false,
                QStringLiteral("Você não está conectado à Internet.")};
    // Each later assignment overwrites the earlier one. With lan, modem and proxy all set the
    // value is "PROXY"; with lan and modem it is "MODEM". A connected state always has lan or
    // modem, so the value is never empty here.
    QString value;
    if (state.lan)
        value = QStringLiteral("LAN");
    if (state.modem)
        value = QStringLiteral("MODEM");
    if (state.proxy)
        value = QStringLiteral("PROXY");
    return {value, true, {}};
}

bool ftpAccess(const FtpSettings &ftp, const std::atomic_bool *cancel, QString *reason)
{
    // The test file goes to a folder of its own: writing it into "Dados" would create that
    // folder on a computer without data, and the first installation would then never run.
    QTemporaryDir folder;
    // The primary host and port are used with the credentials of the second account.
    const FtpEndpoint endpoint{ftp.primary.host, ftp.primary.port, ftp.account2.user,
                               ftp.account2.password};
    FtpClient client(endpoint, ftpTimeouts(ftp));
    client.setCancelFlag(cancel);
    const QString local = QDir(folder.path()).filePath(RemoteFolders::arquivoTeste());
    // The && chain stops at the first failure, so without a temporary folder no connection is
    // attempted.
    const bool ok = folder.isValid() && client.connect() &&
                    client.changeDirectory(RemoteFolders::dados()) &&
                    client.download(RemoteFolders::arquivoTeste(), local);
    // When the folder is invalid the client never ran and has no error text of its own, so a fixed
    // reason is given instead.
    const QString why =
        folder.isValid() ? client.errorString() : QStringLiteral("no temporary folder");
    client.disconnect();
    // The downloaded test file is removed at once; the temporary folder itself goes when it leaves
    // scope.
    QFile::remove(local);
    if (ok)
        qCInfo(lcUpdates) << "network check: FTP access to the primary host works";
    else
        qCWarning(lcUpdates).noquote()
            << "network check: no FTP access to the primary host:" << why;
    // On success the caller's reason is cleared, so an old text cannot survive.
    if (reason)
        *reason = ok ? QString() : why;
    return ok;
}

bool pingAnswered(bool reached, const QString &answer)
{
    // The answer must be exactly "Pong", case included, and it counts only when the request
    // reached the API.
    return reached && answer == QLatin1String("Pong");
}

QString addressHint()
{
    return QStringLiteral("Rede não configurada");
}

QString connectionHint()
{
    return QStringLiteral("Verifique sua conexão de internet");
}

QString ftpHint(const QString &primaryFtpHost)
{
    return QStringLiteral("Solicitar ao administrador da rede para liberar acesso ao endereço: ") +
           primaryFtpHost;
}

QString apiHint(const QString &FirstBaseURL, const QString &SecondBaseURL)
{
    return QStringLiteral("Solicitar do administrados da rede para liberar os endereços: ") +
           FirstBaseURL + QStringLiteral(" e ") + SecondBaseURL;
}

} // namespace vorpex::NetworkCheck
