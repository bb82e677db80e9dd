/*
 * Sends orders and reminder requests to the ERP service and queries customers and order statuses
 * there, trying the primary endpoint and then the secondary through FailoverClient. Each operation
 * snapshots endpoints, credentials and limits into a Call when it starts and gives FailoverClient
 * two lambdas. The first turns one service's reply into an Attempt: a failed one moves on to the
 * next service, and an answer ends the run. The second converts the FailoverResult into the
 * caller's result through outcome. EnviarPedido adds a flag shared by its attempts and its
 * delivery: once a send may have reached the ERP, the next service is asked about the order before
 * it is sent again.
 */
#include "services/twebquorel.h"

#include "data/globals.h"
#include "services/failoverclient.h"
#include "services/jsontext.h"
#include "services/servicerequest.h"

#include <QDateTime>

#include <atomic>
#include <memory>

namespace vorpex {

namespace {

// Customer members: the ERP's member name, where it goes, and whether it is a number
// (taken as its JSON text) or a text (taken without any double quote).
struct CustomerMember
{
    const char *json;
    QString TCliente::*target;
    bool number;
};

// ConsultarCliente reads these in this order, and the first member missing from the reply fails
// the whole attempt.
const CustomerMember CustomerMembers[] = {
    {"codigo", &TCliente::codigo, true},
    {"razaoSocial", &TCliente::RazaoSocial, false},
    {"nomeFantasia", &TCliente::NomeFantasia, false},
    {"CNPJ", &TCliente::CNPJ, false},
    {"CGF", &TCliente::CGF, false},
    {"endereco", &TCliente::Endereco, false},
    {"bairro", &TCliente::Bairro, false},
    {"CEP", &TCliente::Cep, true},
    {"cidade", &TCliente::Cidade, false},
    {"UF", &TCliente::UF, false},
    {"fone", &TCliente::Fone, true},
    {"fax", &TCliente::Fax, true},
    {"email", &TCliente::Email, false},
    {"STSFT", &TCliente::STSFT, false},
};

// StatusMembers and StatusFields pair by index: the member named at f fills the field at f, so
// both must keep the same order and length.
const char *const StatusMembers[] = {"CD_EMP",    "NR_PED",    "CD_LOJA", "STATUS_PED",
                                     "DT_STATUS", "HR_STATUS", "NM_USU"};
QString OrderStatusRecord::*const StatusFields[] = {
    &OrderStatusRecord::CD_EMP,     &OrderStatusRecord::NR_PED,    &OrderStatusRecord::CD_LOJA,
    &OrderStatusRecord::STATUS_PED, &OrderStatusRecord::DT_STATUS, &OrderStatusRecord::HR_STATUS,
    &OrderStatusRecord::NM_USU};

// What every operation copies when it starts: the services, the credentials, the limits.
struct Call
{
    QList<ServiceEndpoint> endpoints;
    HttpCredentials credentials;
    TransferLimits limits;

    // A new client per request, set up with the snapshot's limits, so attempts on different
    // services share no client.
    HttpReply perform(const HttpRequest &request, TransferControl &control) const
    {
        HttpClient client;
        client.setLimits(limits);
        return client.perform(request, &control);
    }
};

// POST of a document; accepted only on 200 with the JSON string "OK". A refusal is offered to
// the other service as well.
Attempt<ErpResult> postDocument(const Call &call, const QString &baseUrl, const QString &resource,
                                const QByteArray &document, TransferControl &control)
{
    const HttpReply reply = call.perform(
        serviceRequest("POST", baseUrl, resource, call.credentials, document), control);
    // The body is compared after trimming, so surrounding whitespace or a newline is allowed, but
    // the quotes must be there: a bare OK is refused.
    if (reply.completed && reply.status == 200 && reply.body.trimmed() == "\"OK\"")
        return Attempt<ErpResult>::answer(ErpResult{true, {}, {}});
    return Attempt<ErpResult>::failed(replyFailure(reply, call.limits));
}

// The status records of an order as one service answers them. Another status than 200 is an
// answer, false with no message.
Attempt<OrderStatusResult> queryOrderStatus(const Call &call, const QString &baseUrl,
                                            const QString &resource, TransferControl &control)
{
    const HttpReply reply =
        call.perform(serviceRequest("GET", baseUrl, resource, call.credentials), control);
    // A reply that never completed fails, so the other service is asked; a completed reply with
    // another status than 200 is an answer and ends the run.
    if (!reply.completed)
        return Attempt<OrderStatusResult>::failed(replyFailure(reply, call.limits));
    if (reply.status != 200) {
        // The answer keeps the HTTP status, e.g. 404, which orderPresence reads as not held; the
        // failure text travels with it.
        OrderStatusResult answered;
        answered.status = reply.status;
        return Attempt<OrderStatusResult>::answer(std::move(answered),
                                                  replyFailure(reply, call.limits));
    }
    const OrderedJson records = parseJson(reply.body);
    // A 200 whose body is not a JSON list fails the attempt, as does any element that is not an
    // object: one bad record drops them all.
    if (!records.is_array())
        return Attempt<OrderStatusResult>::failed(QStringLiteral("reply is no list: ") +
                                                  serverText(reply.body));
    OrderStatusResult found;
    found.ok = true;
    found.status = reply.status;
    found.records.reserve(records.size());
    for (const OrderedJson &record : records) {
        if (!record.is_object())
            return Attempt<OrderStatusResult>::failed(QStringLiteral("a record is no object"));
        OrderStatusRecord r;
        // A member missing or null in a record leaves its field empty.
        for (std::size_t f = 0; f < std::size(StatusMembers); ++f) {
            const auto value = record.find(StatusMembers[f]);
            if (value != record.end() && !value->is_null())
                r.*StatusFields[f] = plainText(*value);
        }
        found.records.push_back(std::move(r));
    }
    return Attempt<OrderStatusResult>::answer(std::move(found));
}

QString orderStatusResource(int loja, qint64 pedido)
{
    // For store 3 and order 1204 this gives consultapedido/3/1204.
    return QStringLiteral("consultapedido/") + QString::number(loja) + u'/' +
           QString::number(pedido);
}

enum class Presence { Held, NotHeld, Unknown };

// Whether the ERP holds the order, from a service's status answer: records of it (some dated
// from the day before `since` on, or undated) say it does; none, or "not found", that it does
// not; anything else leaves it unknown.
Presence orderPresence(const Attempt<OrderStatusResult> &asked, const QDate &since)
{
    // A failed query means the service could not tell.
    if (!asked.value)
        return Presence::Unknown;
    const OrderStatusResult &answer = *asked.value;
    if (!answer.ok)
        return answer.status == 404 ? Presence::NotHeld : Presence::Unknown;
    for (const OrderStatusRecord &record : answer.records) {
        const QDate day = QDate::fromString(record.DT_STATUS, QStringLiteral("yyyyMMdd"));
        // A missing or unparsable DT_STATUS counts as held. With since on a Wednesday, a record
        // dated Tuesday or later says held, while one dated Monday belongs to an older order of
        // the same number. An ok answer with no records, or only older ones, gives NotHeld.
        if (!day.isValid() || day >= since.addDays(-1))
            return Presence::Held;
    }
    return Presence::NotHeld;
}

// A request that got no answer of the service itself may have been passed on to the ERP.
bool mayHaveReachedTheErp(const HttpReply &reply)
{
    // A connect failure counts as not sent; any other incomplete reply, such as a time-out or a
    // dropped connection, may have been taken in. Among completed replies only the gateway errors
    // 502 and 504 count.
    if (!reply.completed)
        return reply.failure != TransferFailure::Connect;
    return reply.status == 502 || reply.status == 504;
}

// The outcome of a run: the answer, or the fixed message when no service gave one.
template<class R> R outcome(FailoverResult<R> run)
{
    // Without an answer the default R is marked not ok with noServerMessage; with one, the
    // answer's own ok and message stand. run.failures is copied either way.
    R result = run.value.value_or(R());
    if (!run.value) {
        result.ok = false;
        result.message = TWebQuorel::noServerMessage();
    }
    result.failures = run.failures;
    return result;
}

template<class R>
std::function<void(FailoverResult<R>)> deliver(std::function<void(const R &)> done)
{
    return [done = std::move(done)](FailoverResult<R> run) {
        // With an empty done nothing is built or delivered.
        if (done)
            done(outcome(std::move(run)));
    };
}

} // namespace

// Unlike TWebM, no base URLs are kept: each operation reads FirstBaseURL and SecondBaseURL when it
// starts.
TWebQuorel::TWebQuorel(Transfers &transfers, const HttpCredentials &credentials, QObject *parent)
    : QObject(parent)
    , m_transfers(transfers)
    , m_credentials(credentials)
{}

// Only these two limits change; the rest of m_limits stays as setLimits left it.
void TWebQuorel::setTimeouts(int connectMs, int requestMs)
{
    m_limits.connectTimeoutMs = connectMs;
    m_limits.timeoutMs = requestMs;
}

QString TWebQuorel::noServerMessage()
{
    return QStringLiteral(
        "Não foi possível estabelecer conexão com nenhum dos servidores de integração com o ERP.");
}

TransferHandle TWebQuorel::EnviarPedido(const ErpOrder &pedido, const QString &Chave,
                                        const QString &nomeFormaPagamento,
                                        const QString &NomeTransportadora, const QString &wTpUsu,
                                        const QString &wEmailTrans, const QString &wFoneTrans,
                                        const QString &wNomeTrans, QObject *receiver,
                                        std::function<void(const OrderSendResult &)> done,
                                        Progress progress, const OrderSendCheck &check)
{
    const Call call{serviceEndpoints(FirstBaseURL, SecondBaseURL), m_credentials, m_limits};
    const OrderSender sender{Chave,       nomeFormaPagamento, NomeTransportadora, wTpUsu,
                             wEmailTrans, wFoneTrans,         wNomeTrans};
    const QString empresa = Sistema;
    // An invalid check.since means today, so records dated yesterday or later count as this order.
    const QDate since = check.since.isValid() ? check.since : QDate::currentDate();
    bool numbered = false;
    // A NUM that does not parse leaves statusResource empty; sending still works until an attempt
    // must ask first, which it then refuses. A LOJA that is not a number becomes store 0.
    const qint64 number = pedido.NUM.trimmed().toLongLong(&numbered);
    const QString statusResource =
        numbered ? orderStatusResource(pedido.LOJA.trimmed().toInt(), number) : QString();
    // Whether the ERP may hold the order as far as this run knows; the attempts run one after
    // the other on one worker.
    const auto mayHold = std::make_shared<std::atomic_bool>(check.askFirst);
    const FailoverClient client(m_transfers, call.endpoints);
    return client.run<OrderSendResult>(
        receiver, QStringLiteral("ERP pedidos (pedido ") + pedido.NUM + u')',
        [call, pedido, sender, empresa, since, statusResource,
         mayHold](const ServiceEndpoint &service, TransferControl &control) {
            // The query goes to the same service the order would be sent to.
            if (*mayHold) {
                if (statusResource.isEmpty())
                    return Attempt<OrderSendResult>::failed(
                        QStringLiteral("the order number is no number: not asked, not sent"));
                const Attempt<OrderStatusResult> asked =
                    queryOrderStatus(call, service.address, statusResource, control);
                switch (orderPresence(asked, since)) {
                // Held ends the run as ok with alreadyReceived, so no service gets the order
                // again.
                case Presence::Held: {
                    OrderSendResult held;
                    held.ok = true;
                    held.alreadyReceived = true;
                    return Attempt<OrderSendResult>::answer(
                        std::move(held), QStringLiteral("the ERP holds the order already: not "
                                                        "sent again"));
                }
                // Unknown fails this attempt without sending and leaves mayHold set. The secondary
                // then asks first too, and a run that ends here reports mayHaveArrived.
                case Presence::Unknown:
                    return Attempt<OrderSendResult>::failed(
                        QStringLiteral("whether the ERP holds the order is unknown, not sent: ") +
                        asked.failure);
                // Only a clear not held lets this attempt send.
                case Presence::NotHeld: *mayHold = false; break;
                }
            }
            // Each attempt builds its document afresh, with the time it is sent.
            const OrderedJson document =
                orderDocument(pedido, sender, empresa, QDateTime::currentDateTime());
            const HttpReply reply = call.perform(
                serviceRequest("POST", service.address, QStringLiteral("pedidos"),
                               call.credentials, jsonText(document).toUtf8()),
                control);
            if (reply.completed && reply.status == 200 && reply.body.trimmed() == "\"OK\"") {
                OrderSendResult accepted;
                accepted.ok = true;
                return Attempt<OrderSendResult>::answer(std::move(accepted));
            }
            // Example: askFirst is false and the primary's POST fails without completing, but not
            // on connecting, so mayHold turns true. The secondary is asked first; a 404 clears the
            // flag and the order is sent. Had it answered 500, nothing would be sent and the
            // caller would see mayHaveArrived.
            if (mayHaveReachedTheErp(reply))
                *mayHold = true;
            return Attempt<OrderSendResult>::failed(replyFailure(reply, call.limits));
        },
        [done = std::move(done), mayHold](FailoverResult<OrderSendResult> run) {
            OrderSendResult result = outcome(std::move(run));
            // mayHaveArrived is set only on failure; a successful run ignores the flag.
            if (!result.ok)
                result.mayHaveArrived = *mayHold;
            if (done)
                done(result);
        },
        std::move(progress));
}

TransferHandle TWebQuorel::EnviarEmail(const QString &codLoja, const QString &codLicenciado,
                                       const QString &Chave, const QString &Grupo,
                                       const QString &codGrupo, const QString &item,
                                       const QString &codItem, const QString &EmailTrans,
                                       const QString &NomeTrans, const QString &razaoLicenciado,
                                       const QString &cnpjCpfLicenciado, QObject *receiver,
                                       std::function<void(const ErpResult &)> done,
                                       Progress progress)
{
    ReminderRequest request;
    request.codLoja = codLoja;
    request.codLicenciado = codLicenciado;
    request.cnpjCpfLicenciado = cnpjCpfLicenciado;
    request.razaoLicenciado = razaoLicenciado;
    request.nomeTransmissor = NomeTrans;
    request.emailTransmissor = EmailTrans;
    request.codItem = codItem;
    request.item = item;
    request.codGrupo = codGrupo;
    request.Grupo = Grupo;
    request.chave = Chave;
    const Call call{serviceEndpoints(FirstBaseURL, SecondBaseURL), m_credentials, m_limits};
    const QString empresa = Sistema;
    const FailoverClient client(m_transfers, call.endpoints);
    return client.run<ErpResult>(
        receiver, QStringLiteral("ERP enviarEmail (item %1)").arg(codItem),
        [call, request, empresa](const ServiceEndpoint &service, TransferControl &control) {
            // The document is built anew on each attempt from the request copied when the call
            // started.
            const OrderedJson document = reminderDocument(request, empresa);
            return postDocument(call, service.address, QStringLiteral("enviarEmail"),
                                jsonText(document).toUtf8(), control);
        },
        deliver<ErpResult>(std::move(done)), std::move(progress));
}

TransferHandle TWebQuorel::ConsultarCliente(const QString &id, QObject *receiver,
                                            std::function<void(const CustomerResult &)> done,
                                            Progress progress)
{
    const Call call{serviceEndpoints(FirstBaseURL, SecondBaseURL), m_credentials, m_limits};
    const FailoverClient client(m_transfers, call.endpoints);
    return client.run<CustomerResult>(
        receiver, QStringLiteral("ERP clientes"),
        [call, id](const ServiceEndpoint &service, TransferControl &control) {
            const HttpReply reply = call.perform(
                serviceRequest("GET", service.address,
                               QStringLiteral("clientes/") + pathSegment(id), call.credentials),
                control);
            // Any incomplete or non-200 reply fails, so the secondary is asked; unlike
            // ConsultarPedido, an error status is no answer here.
            if (!reply.completed || reply.status != 200)
                return Attempt<CustomerResult>::failed(replyFailure(reply, call.limits));
            const OrderedJson data = parseJson(reply.body);
            // find is called only on an object; for any other JSON the iterator is data.end(),
            // which the next check turns into a failure.
            const auto resposta = data.is_object() ? data.find("resposta") : data.end();
            if (!data.is_object() || resposta == data.end())
                return Attempt<CustomerResult>::failed(
                    QStringLiteral("reply without \"resposta\": ") + serverText(reply.body));
            CustomerResult found;
            found.ok = true;
            // Only a resposta whose JSON text is exactly true fills the customer; any other value
            // gives ok with resposta false and every field empty.
            if (jsonText(*resposta) == QStringLiteral("true")) {
                found.cliente.resposta = true;
                // Every listed member must be present; a single missing one fails the attempt even
                // when earlier fields were already filled.
                for (const CustomerMember &member : CustomerMembers) {
                    const auto value = data.find(member.json);
                    if (value == data.end())
                        return Attempt<CustomerResult>::failed(
                            QStringLiteral("reply without \"%1\"").arg(QLatin1String(member.json)));
                    // A string comes without its quotes, escapes resolved; other values as written.
                    found.cliente.*member.target =
                        member.number ? jsonText(*value) : withoutQuotes(plainText(*value));
                }
            }
            return Attempt<CustomerResult>::answer(std::move(found));
        },
        deliver<CustomerResult>(std::move(done)), std::move(progress));
}

TransferHandle TWebQuorel::ConsultarPedido(int Loja, qint64 Pedido, QObject *receiver,
                                           std::function<void(const OrderStatusResult &)> done,
                                           Progress progress)
{
    const Call call{serviceEndpoints(FirstBaseURL, SecondBaseURL), m_credentials, m_limits};
    const QString resource = orderStatusResource(Loja, Pedido);
    const FailoverClient client(m_transfers, call.endpoints);
    return client.run<OrderStatusResult>(
        receiver, QStringLiteral("ERP ") + resource,
        [call, resource](const ServiceEndpoint &service, TransferControl &control) {
            // Non-200 statuses come back as answers, so failover happens only when a request never
            // completes or the body is not a list of objects.
            return queryOrderStatus(call, service.address, resource, control);
        },
        deliver<OrderStatusResult>(std::move(done)), std::move(progress));
}

} // namespace vorpex
