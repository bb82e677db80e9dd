/*
 * Provides the non-template parts of the failover machinery. endpointHost strips credentials and
 * paths from an address for display and logs. AttemptRecord announces an attempt to the
 * TransferControl when it is built, and logs the outcome and duration when finish is called.
 * endRun logs a run in which no service answered.
 */
#include "services/failoverclient.h"

#include "services/serviceslog.h"

#include <QDateTime>
#include <QUrl>

namespace vorpex {

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

QString endpointHost(const QString &address)
{
    const QUrl url(address.trimmed());
    if (url.isValid() && !url.host().isEmpty())
        return url.port() > 0 ? url.host() + u':' + QString::number(url.port()) : url.host();
    // A bare host, perhaps with a user in front.
    QString host = address.trimmed().section(u'/', 0, 0);
    return host.section(u'@', -1);
}

FailoverClient::FailoverClient(Transfers &transfers, QList<ServiceEndpoint> endpoints)
    : m_transfers(transfers)
    , m_endpoints(std::move(endpoints))
{}

AttemptRecord::AttemptRecord(const QString &what, const ServiceEndpoint &endpoint, int index,
                             TransferControl &control)
    : m_what(what)
    , m_label(endpoint.label)
    , m_host(endpointHost(endpoint.address))
    , m_startedMs(nowMs())
{
    TransferProgress progress;
    progress.endpoint = index;
    progress.label = m_label;
    progress.host = m_host;
    // The status is reported as the attempt starts, so the window shows which server is being
    // tried while it runs.
    progress.status = QStringLiteral("Tentando o servidor %1 (%2)…").arg(m_label, m_host);
    control.report(progress);
}

void AttemptRecord::finish(bool answered, const QString &failure, bool cancelled) const
{
    const QString attempt = QStringLiteral("%1 via %2 (%3): ").arg(m_what, m_label, m_host);
    const qint64 ms = nowMs() - m_startedMs;
    if (cancelled)
        qCInfo(lcServices).noquote() << attempt + QStringLiteral("cancelled after %1 ms").arg(ms);
    else if (answered)
        qCInfo(lcServices).noquote()
            << attempt + QStringLiteral("answered in %1 ms").arg(ms) +
                   (failure.isEmpty() ? QString() : QStringLiteral(": ") + failure);
    else
        qCWarning(lcServices).noquote()
            << attempt + QStringLiteral("failed after %1 ms: %2").arg(QString::number(ms), failure);
}

void FailoverClient::endRun(const QString &what, bool cancelled)
{
    // A cancelled run logs nothing here; each cancelled attempt already logged its own
    // cancellation.
    if (!cancelled)
        qCWarning(lcServices).noquote() << what + QStringLiteral(": no service answered");
}

} // namespace vorpex
