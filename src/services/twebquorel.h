#pragma once

#include "data/serversettings.h"
#include "services/httpclient.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace vorpex {

class Table;

// A customer's master data as the ERP holds it (Endereco is the address).
struct TCliente
{
    bool resposta = false; // the ERP knows the customer
    QString codigo;
    QString RazaoSocial;
    QString NomeFantasia;
    QString CNPJ;
    QString CGF;
    QString Endereco;
    QString Bairro;
    QString Cep;
    QString Cidade;
    QString UF;
    QString Fone;
    QString Fax;
    QString Email;
    QString STSFT;
};

// The client of the distributor's ERP service. Every operation is tried on the primary
// service (FirstBaseURL) and, when that attempt fails in any way, once on the secondary
// (SecondBaseURL). Operations return whether the service accepted the request (or, for
// the queries, whether a reply was obtained) and leave the reason in the message; nothing
// is thrown and nothing is shown.
class TWebQuorel : public QObject
{
    Q_OBJECT

public:
    explicit TWebQuorel(const HttpCredentials &credentials, QObject *parent = nullptr);

    void setTimeouts(int connectMs, int requestMs);

    // Sends the order on which wTabPedido stands with the rows wTabItens shows.
    bool EnviarPedido(const Table &wTabPedido, const Table &wTabItens, QString &MensagemRetorno,
                      const QString &Chave, const QString &nomeFormaPagamento,
                      const QString &NomeTransportadora, const QString &wTpUsu,
                      const QString &wEmailTrans, const QString &wFoneTrans,
                      const QString &wNomeTrans);

    // Asks for a purchase-reminder e-mail about one product.
    bool EnviarEmail(const QString &codLoja, const QString &codLicenciado, QString &MensagemRetorno,
                     const QString &Chave, const QString &Grupo, const QString &codGrupo,
                     const QString &item, const QString &codItem, const QString &EmailTrans,
                     const QString &NomeTrans, const QString &razaoLicenciado,
                     const QString &cnpjCpfLicenciado);

    // True once a reply came; DadosCliente.resposta tells whether the ERP knows the customer.
    bool ConsultarCliente(const QString &id, TCliente &DadosCliente, QString &Mensagem);

    // On success MemTableConsulta holds the order's status records. A service that answers
    // with another status than 200 gives false with an empty message, without failover.
    bool ConsultarPedido(int Loja, qint64 Pedido, QString &Mensagem);

    // The status records of the last order asked for, for the status grid.
    Table *MemTableConsulta() const { return m_memTableConsulta; }

    // The message after both services failed.
    static QString noServerMessage();

private:
    // One attempt against a base URL: the operation's result, or nothing when it failed
    // and the other service should be asked.
    using Attempt = std::function<std::optional<bool>(const QString &baseUrl)>;

    bool withFailover(const Attempt &attempt, QString &message) const;
    std::optional<bool> postDocument(const QString &baseUrl, const QString &resource,
                                     const QByteArray &document, QString &message) const;
    std::optional<bool> customerAttempt(const QString &baseUrl, const QString &id,
                                        TCliente &cliente) const;
    std::optional<bool> orderStatusAttempt(const QString &baseUrl, int loja, qint64 pedido,
                                           QString &message);

    HttpCredentials m_credentials;
    HttpClient m_client;
    Table *m_memTableConsulta;
};

} // namespace vorpex
