/*
 * Asks the version service which version of an application it publishes, writes a new version to
 * it, and pings it, each as a transfer run on a worker. The query and the ping go through
 * FailoverClient, which hands each endpoint to a lambda that turns one HTTP reply into an Attempt.
 * The write walks the endpoints itself so that it writes every one in order. Each call copies the
 * credentials, limits and base URLs when it starts, so setters used later affect only later calls.
 */
#include "services/twebm.h"

#include "data/globals.h"
#include "services/failoverclient.h"
#include "services/jsontext.h"
#include "services/servicerequest.h"

namespace vorpex {

namespace {

// The reply's JSON text without double quotes, at most a few hundred characters; empty when the
// reply is not JSON.
QString unquotedJson(const HttpReply &reply)
{
    const OrderedJson value = parseJson(reply.body);
    return value.is_discarded() ? QString() : serverText(withoutQuotes(jsonText(value)));
}

// Each request gets a client of its own, set up with the limits copied when the call started;
// control goes to the client's perform so the request runs under the caller's transfer control.
HttpReply perform(const HttpRequest &request, const TransferLimits &limits,
                  TransferControl &control)
{
    HttpClient client;
    client.setLimits(limits);
    return client.perform(request, &control);
}

} // namespace

// The base URLs are copied here once; later changes to FirstBaseURL or SecondBaseURL reach this
// object only through setFirstBaseURL and setSecondBaseURL.
TWebM::TWebM(Transfers &transfers, const HttpCredentials &credentials, QObject *parent)
    : QObject(parent)
    , m_transfers(transfers)
    , m_credentials(credentials)
    , m_firstBaseURL(FirstBaseURL)
    , m_secondBaseURL(SecondBaseURL)
{}

// The PUT time is kept apart from m_limits because only AtualizarVersaoNoServidor uses it, in
// place of the whole-request time-out.
void TWebM::setTimeouts(int connectMs, int requestMs, int putMs)
{
    m_limits.connectTimeoutMs = connectMs;
    m_limits.timeoutMs = requestMs;
    m_putTimeoutMs = putMs;
}

TransferHandle TWebM::ConsultarVersaoNoServidor(const QString &IdAplicativo,
                                                const QString &VersaoLocal, QObject *receiver,
                                                Done done, Progress progress) const
{
    const QString resource = QStringLiteral("aplicativos/") + pathSegment(IdAplicativo);
    const HttpCredentials credentials = m_credentials;
    const TransferLimits limits = m_limits;
    const FailoverClient client(m_transfers, serviceEndpoints(m_firstBaseURL, m_secondBaseURL));
    return client.run<QString>(
        receiver, QStringLiteral("version ") + resource,
        [resource, credentials, limits](const ServiceEndpoint &service, TransferControl &control) {
            const HttpReply reply = perform(
                serviceRequest("GET", service.address, resource, credentials), limits, control);
            // Whatever status came with it, a reply is the answer.
            if (!reply.completed)
                return Attempt<QString>::failed(replyFailure(reply, limits));
            // Only a reply that never completed moves on to the secondary. A completed reply with
            // an error status and a non-JSON body still ends the run, and the caller gets ok with
            // an empty value.
            return Attempt<QString>::answer(unquotedJson(reply));
        },
        [done = std::move(done), VersaoLocal](FailoverResult<QString> run) {
            // When no service answered, the caller gets not ok, no message, and its own
            // VersaoLocal as the value.
            if (done)
                done(run.value ? WebMResult{true, {}, *run.value}
                               : WebMResult{false, {}, VersaoLocal});
        },
        std::move(progress));
}

TransferHandle TWebM::AtualizarVersaoNoServidor(const QString &IdAplicativo, const QString &Versao,
                                                QObject *receiver, Done done,
                                                Progress progress) const
{
    const QString resource = QStringLiteral("aplicativos/") + pathSegment(IdAplicativo);
    const QList<ServiceEndpoint> services = serviceEndpoints(m_firstBaseURL, m_secondBaseURL);
    const QStringList failures = {
        QStringLiteral("Não foi possivel realizar a atualização da versão no serviço primário."),
        QStringLiteral("Não foi possivel realizar a atualização da versão no serviço secundário.")};
    const HttpCredentials credentials = m_credentials;
    TransferLimits limits = m_limits;
    // Example: setTimeouts(2000, 5000) gives the PUT 2000 ms to connect and 3000 ms in all, the
    // default put time, not 5000.
    limits.timeoutMs = m_putTimeoutMs;
    std::function<WebMResult(TransferControl &)> work = [=](TransferControl &control) {
        for (int i = 0; i < services.size(); ++i) {
            const AttemptRecord record(QStringLiteral("version PUT ") + resource, services[i], i,
                                       control);
            OrderedJson document = OrderedJson::object();
            document["versao"] = Versao.toStdString();
            const HttpReply reply =
                perform(serviceRequest("PUT", services[i].address, resource, credentials,
                                       jsonText(document).toUtf8()),
                        limits, control);
            // An error status that came as a reply counts as done.
            const bool written = reply.completed || reply.status == 200;
            // The log record gets an empty message only for a completed 200; a completed reply
            // with another status still counts as written, yet its failure text is recorded.
            record.finish(written,
                          reply.completed && reply.status == 200 ? QString()
                                                                 : replyFailure(reply, limits),
                          control.cancelled());
            // failures.value(i) gives an empty message for an index beyond the two texts.
            if (!written)
                return WebMResult{false, failures.value(i), {}};
        }
        return WebMResult{true, {}, {}};
    };
    return m_transfers.run<WebMResult>(receiver, std::move(work), std::move(done),
                                       std::move(progress));
}

TransferHandle TWebM::Ping(QObject *receiver, Done done, Progress progress) const
{
    const HttpCredentials credentials = m_credentials;
    const TransferLimits limits = m_limits;
    // The primary only: the network window asks whether it is reachable.
    const FailoverClient client(m_transfers,
                                serviceEndpoints(m_firstBaseURL, m_secondBaseURL).mid(0, 1));
    return client.run<QString>(
        receiver, QStringLiteral("version ping"),
        [credentials, limits](const ServiceEndpoint &service, TransferControl &control) {
            const HttpReply reply = perform(
                serviceRequest("GET", service.address, QStringLiteral("ping/"), credentials),
                limits, control);
            if (!reply.completed)
                return Attempt<QString>::failed(replyFailure(reply, limits));
            return Attempt<QString>::answer(unquotedJson(reply));
        },
        // The caller hears why the service could not be reached.
        [done = std::move(done)](FailoverResult<QString> run) {
            // run.failures.value(0) is the primary's failure text, or empty when the list holds
            // none.
            if (done)
                done(run.value ? WebMResult{true, {}, *run.value}
                               : WebMResult{false, run.failures.value(0), {}});
        },
        std::move(progress));
}

} // namespace vorpex
