#include "services/twebm.h"

#include "data/error.h"
#include "data/globals.h"
#include "services/jsontext.h"
#include "services/servicerequest.h"

namespace vorpex {

namespace {

// The reply's JSON text without double quotes; empty when the reply is not JSON.
QString unquotedJson(const HttpReply &reply)
{
    const OrderedJson value = parseJson(reply.body);
    return value.is_discarded() ? QString() : withoutQuotes(jsonText(value));
}

} // namespace

TWebM::TWebM(const HttpCredentials &credentials, QObject *parent)
    : QObject(parent)
    , m_credentials(credentials)
    , m_firstBaseURL(FirstBaseURL)
    , m_secondBaseURL(SecondBaseURL)
{
    m_putClient.setTimeout(PutTimeoutMs);
}

void TWebM::setTimeouts(int connectMs, int requestMs, int putMs)
{
    m_client.setConnectTimeout(connectMs);
    m_client.setTimeout(requestMs);
    m_putClient.setConnectTimeout(connectMs);
    m_putClient.setTimeout(putMs);
}

HttpReply TWebM::get(const QString &baseUrl, const QString &resource) const
{
    return m_client.perform(serviceRequest("GET", baseUrl, resource, m_credentials));
}

QString TWebM::ConsultarVersaoNoServidor(const QString &IdAplicativo,
                                         const QString &VersaoLocal) const
{
    const QString resource = QStringLiteral("aplicativos/") + pathSegment(IdAplicativo);
    // Whatever status came with it, a reply is the answer.
    for (const QString &baseUrl : {m_firstBaseURL, m_secondBaseURL}) {
        const HttpReply reply = get(baseUrl, resource);
        if (reply.completed)
            return unquotedJson(reply);
    }
    return VersaoLocal;
}

void TWebM::AtualizarVersaoNoServidor(const QString &IdAplicativo, const QString &Versao) const
{
    const QString resource = QStringLiteral("aplicativos/") + pathSegment(IdAplicativo);
    const struct
    {
        QString baseUrl;
        QString failure;
    } services[] = {
        {m_firstBaseURL,
         QStringLiteral("Não foi possivel realizar a atualização da versão no serviço primário.")},
        {m_secondBaseURL,
         QStringLiteral(
             "Não foi possivel realizar a atualização da versão no serviço secundário.")},
    };
    for (const auto &service : services) {
        OrderedJson document = OrderedJson::object();
        document["versao"] = Versao.toStdString();
        const HttpReply reply = m_putClient.perform(serviceRequest(
            "PUT", service.baseUrl, resource, m_credentials, jsonText(document).toUtf8()));
        // An error status that came as a reply counts as done.
        if (!reply.completed && reply.status != 200)
            throw Error(service.failure);
    }
}

QString TWebM::Ping() const
{
    const HttpReply reply = get(m_firstBaseURL, QStringLiteral("ping/"));
    if (!reply.completed)
        throw Error(reply.error);
    return unquotedJson(reply);
}

} // namespace vorpex
