#include "services/twebquorel.h"

#include "data/globals.h"
#include "data/table.h"
#include "services/erpdocuments.h"
#include "services/jsontext.h"
#include "services/memtableconsulta.h"
#include "services/servicerequest.h"

#include <QDateTime>

namespace vorpex {

namespace {

QByteArray documentBody(const OrderedJson &document)
{
    return jsonText(document).toUtf8();
}

// Customer members: the ERP's member name, where it goes, and whether it is a number
// (taken as its JSON text) or a text (taken without any double quote).
struct CustomerMember
{
    const char *json;
    QString TCliente::*target;
    bool number;
};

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

} // namespace

TWebQuorel::TWebQuorel(const HttpCredentials &credentials, QObject *parent)
    : QObject(parent)
    , m_credentials(credentials)
    , m_memTableConsulta(new Table(QStringLiteral("MemTableConsulta"), this))
{
    defineMemTableConsulta(*m_memTableConsulta);
}

void TWebQuorel::setTimeouts(int connectMs, int requestMs)
{
    m_client.setConnectTimeout(connectMs);
    m_client.setTimeout(requestMs);
}

QString TWebQuorel::noServerMessage()
{
    return QStringLiteral(
        "Não foi possível estabelecer conexão com nenhum dos servidores de integração com o ERP.");
}

bool TWebQuorel::withFailover(const Attempt &attempt, QString &message) const
{
    for (const QString &baseUrl : {FirstBaseURL, SecondBaseURL}) {
        try {
            if (const std::optional<bool> result = attempt(baseUrl))
                return *result;
        } catch (...) {
            // Whatever went wrong counts as a failed attempt.
        }
    }
    message = noServerMessage();
    return false;
}

std::optional<bool> TWebQuorel::postDocument(const QString &baseUrl, const QString &resource,
                                             const QByteArray &document, QString &message) const
{
    const HttpReply reply =
        m_client.perform(serviceRequest("POST", baseUrl, resource, m_credentials, document));
    if (!reply.completed)
        return std::nullopt;
    const QByteArray text = reply.body.trimmed();
    if (reply.status == 200 && text == "\"OK\"") {
        message.clear();
        return true;
    }
    // A refusal is offered to the other service as well.
    message = QString::fromUtf8(text);
    return std::nullopt;
}

bool TWebQuorel::EnviarPedido(const Table &wTabPedido, const Table &wTabItens,
                              QString &MensagemRetorno, const QString &Chave,
                              const QString &nomeFormaPagamento, const QString &NomeTransportadora,
                              const QString &wTpUsu, const QString &wEmailTrans,
                              const QString &wFoneTrans, const QString &wNomeTrans)
{
    const OrderSender sender{Chave,       nomeFormaPagamento, NomeTransportadora, wTpUsu,
                             wEmailTrans, wFoneTrans,         wNomeTrans};
    return withFailover(
        [&](const QString &baseUrl) {
            const OrderedJson document =
                orderDocument(wTabPedido, wTabItens, sender, Sistema, QDateTime::currentDateTime());
            return postDocument(baseUrl, QStringLiteral("pedidos"), documentBody(document),
                                MensagemRetorno);
        },
        MensagemRetorno);
}

bool TWebQuorel::EnviarEmail(const QString &codLoja, const QString &codLicenciado,
                             QString &MensagemRetorno, const QString &Chave, const QString &Grupo,
                             const QString &codGrupo, const QString &item, const QString &codItem,
                             const QString &EmailTrans, const QString &NomeTrans,
                             const QString &razaoLicenciado, const QString &cnpjCpfLicenciado)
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
    return withFailover(
        [&](const QString &baseUrl) {
            const OrderedJson document = reminderDocument(request, Sistema);
            return postDocument(baseUrl, QStringLiteral("enviarEmail"), documentBody(document),
                                MensagemRetorno);
        },
        MensagemRetorno);
}

std::optional<bool> TWebQuorel::customerAttempt(const QString &baseUrl, const QString &id,
                                                TCliente &cliente) const
{
    const HttpReply reply = m_client.perform(serviceRequest(
        "GET", baseUrl, QStringLiteral("clientes/") + pathSegment(id), m_credentials));
    if (!reply.completed || reply.status != 200)
        return std::nullopt;
    const OrderedJson data = parseJson(reply.body);
    if (!data.is_object())
        return std::nullopt;
    const auto resposta = data.find("resposta");
    if (resposta == data.end())
        return std::nullopt;
    TCliente found;
    if (jsonText(*resposta) == QStringLiteral("true")) {
        found.resposta = true;
        for (const CustomerMember &member : CustomerMembers) {
            const auto value = data.find(member.json);
            if (value == data.end())
                return std::nullopt;
            // A string comes without its quotes, escapes resolved; other values as written.
            found.*member.target =
                member.number ? jsonText(*value) : withoutQuotes(plainText(*value));
        }
    }
    cliente = found;
    return true;
}

bool TWebQuorel::ConsultarCliente(const QString &id, TCliente &DadosCliente, QString &Mensagem)
{
    DadosCliente = TCliente();
    return withFailover(
        [&](const QString &baseUrl) { return customerAttempt(baseUrl, id, DadosCliente); },
        Mensagem);
}

std::optional<bool> TWebQuorel::orderStatusAttempt(const QString &baseUrl, int loja, qint64 pedido,
                                                   QString &message)
{
    const QString resource = QStringLiteral("consultapedido/%1/%2").arg(loja).arg(pedido);
    const HttpReply reply =
        m_client.perform(serviceRequest("GET", baseUrl, resource, m_credentials));
    if (!reply.completed)
        return std::nullopt;
    if (reply.status != 200) {
        message.clear();
        return false;
    }
    const OrderedJson records = parseJson(reply.body);
    if (!records.is_array())
        return std::nullopt;
    // Read every record before touching the table, so a bad reply leaves the old rows.
    Table &table = *m_memTableConsulta;
    std::vector<QVariantList> rows;
    rows.reserve(records.size());
    for (const OrderedJson &record : records) {
        if (!record.is_object())
            return std::nullopt;
        QVariantList row(table.storedFieldCount());
        for (int f = 0; f < table.storedFieldCount(); ++f) {
            const auto value = record.find(table.fieldName(f).toStdString());
            if (value != record.end() && !value->is_null())
                row[f] = plainText(*value);
        }
        rows.push_back(std::move(row));
    }
    table.clear();
    for (const QVariantList &row : rows)
        table.appendRow(row);
    table.first();
    return true;
}

bool TWebQuorel::ConsultarPedido(int Loja, qint64 Pedido, QString &Mensagem)
{
    return withFailover(
        [&](const QString &baseUrl) { return orderStatusAttempt(baseUrl, Loja, Pedido, Mensagem); },
        Mensagem);
}

} // namespace vorpex
