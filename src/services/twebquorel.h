#pragma once

#include "data/serversettings.h"
#include "services/erpdocuments.h"
#include "services/httpclient.h"
#include "services/memtableconsulta.h"
#include "services/transfers.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vorpex {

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

// What an ERP operation tells its caller: whether the service accepted the request (for the
// queries: whether a reply was obtained) and, when not, the message to add to the caller's own.
struct ErpResult
{
    bool ok = false;
    QString message;
    QStringList failures; // why each failed attempt failed, for the log and the tests
};

struct CustomerResult : ErpResult
{
    TCliente cliente; // resposta tells whether the ERP knows the customer
};

struct OrderStatusResult : ErpResult
{
    std::vector<OrderStatusRecord> records; // the order's status records when ok
    int status = 0;                         // the HTTP status the service answered with
};

// What EnviarPedido is told of earlier requests for the same order.
struct OrderSendCheck
{
    // An earlier request may have reached the ERP without its answer coming back (the program
    // ended, the service kept silent): each service is asked for the order (ConsultarPedido)
    // before the order is sent there.
    bool askFirst = false;
    // The day of that request: an order of that store and number that the ERP lists only with
    // statuses from before the day before is another one. Today when not given.
    QDate since;
};

// The outcome of EnviarPedido. A service that took a request and then failed to answer (a
// time-out, a stall, a dropped connection, a gateway error) may have passed the order on:
// before it is sent to another service, that service is asked whether the ERP holds it, and
// when it cannot tell, the order is not sent again.
struct OrderSendResult : ErpResult
{
    bool alreadyReceived = false; // ok: the ERP held the order already; it was not sent again
    bool mayHaveArrived = false;  // not ok: the ERP may hold the order all the same
};

// The client of the distributor's ERP service. Every operation runs on a worker (Transfers):
// it is tried on the primary service (FirstBaseURL, as it is when the operation starts) and,
// when that attempt fails in any way, once on the secondary (SecondBaseURL). The outcome goes
// to done on the receiver's thread, unless the receiver is gone or the returned handle was
// cancelled; progress tells which service is being tried. Nothing is thrown and nothing is
// shown. Everything an operation needs is copied when it starts.
class TWebQuorel : public QObject
{
    Q_OBJECT

public:
    using Progress = std::function<void(const TransferProgress &)>;

    TWebQuorel(Transfers &transfers, const HttpCredentials &credentials, QObject *parent = nullptr);

    void setLimits(const TransferLimits &limits) { m_limits = limits; }
    const TransferLimits &limits() const { return m_limits; }
    void setTimeouts(int connectMs, int requestMs);

    // Sends a concluded order, once (see OrderSendResult).
    TransferHandle EnviarPedido(const ErpOrder &pedido, const QString &Chave,
                                const QString &nomeFormaPagamento,
                                const QString &NomeTransportadora, const QString &wTpUsu,
                                const QString &wEmailTrans, const QString &wFoneTrans,
                                const QString &wNomeTrans, QObject *receiver,
                                std::function<void(const OrderSendResult &)> done,
                                Progress progress = {}, const OrderSendCheck &check = {});

    // Asks for a purchase-reminder e-mail about one product.
    TransferHandle EnviarEmail(const QString &codLoja, const QString &codLicenciado,
                               const QString &Chave, const QString &Grupo, const QString &codGrupo,
                               const QString &item, const QString &codItem,
                               const QString &EmailTrans, const QString &NomeTrans,
                               const QString &razaoLicenciado, const QString &cnpjCpfLicenciado,
                               QObject *receiver, std::function<void(const ErpResult &)> done,
                               Progress progress = {});

    // ok once a reply came; cliente.resposta tells whether the ERP knows the customer.
    TransferHandle ConsultarCliente(const QString &id, QObject *receiver,
                                    std::function<void(const CustomerResult &)> done,
                                    Progress progress = {});

    // ok with the order's status records. A service that answers with another status than
    // 200 gives false with an empty message, without failover.
    TransferHandle ConsultarPedido(int Loja, qint64 Pedido, QObject *receiver,
                                   std::function<void(const OrderStatusResult &)> done,
                                   Progress progress = {});

    // The message after both services failed.
    static QString noServerMessage();

private:
    Transfers &m_transfers;
    HttpCredentials m_credentials;
    TransferLimits m_limits;
};

} // namespace vorpex
