#pragma once

#include "data/serversettings.h"
#include "services/erpdocuments.h"
#include "services/httpclient.h"
#include "services/memtableconsulta.h"
#include "services/transfers.h"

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

    // Sends a concluded order.
    TransferHandle EnviarPedido(const ErpOrder &pedido, const QString &Chave,
                                const QString &nomeFormaPagamento,
                                const QString &NomeTransportadora, const QString &wTpUsu,
                                const QString &wEmailTrans, const QString &wFoneTrans,
                                const QString &wNomeTrans, QObject *receiver,
                                std::function<void(const ErpResult &)> done,
                                Progress progress = {});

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
