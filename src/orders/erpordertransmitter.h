#pragma once

#include "orders/ordertransmission.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

namespace vorpex {

class TDmDados;
struct ConcludedOrder;
struct ErpOrder;
struct HttpCredentials;
struct OrderSendCheck;
struct OrderSendResult;
struct TransferLimits;

// What the ERP client is handed for one order (EnviarPedido's texts after the order).
struct OrderSendData
{
    QString Chave;              // the principal account's key
    QString nomeFormaPagamento; // the payment form in words
    QString NomeTransportadora; // the transporter's trade name, empty when unknown
    QString wTpUsu;             // "C" customer or "R" representative
    QString wEmailTrans;
    QString wFoneTrans;
    QString wNomeTrans;
};

// The payment form of a header's CODFORMA in words: 1 "A VISTA", 2 the instalments and their
// days, 3 "A FATURAR", 4 "CONTRA APRESENTACAO", anything else empty.
QString nomeFormaPagamento(int codForma, int QtParcelas, int DiaPrimeiraParcela,
                           int DiasIntervaloEntreParcelas);

// What the ERP is sent of a concluded order.
ErpOrder erpOrder(const ConcludedOrder &order);

// TransmitePedido over the ERP client, working from the order's number: checks the
// transmitter's data, refuses an order already transmitted, recomputes and writes VBRU, marks
// the order as in transmission (TransmissionMarks), sends the order and, once the service
// accepted it, writes today's DTATRANSM (each table write all or nothing, through TableChange)
// and drops the mark. An order still marked from a transmission that got no answer is asked
// for at the ERP first: when the ERP holds it, the transmission is recorded without sending it
// again; when no service can tell, it is not sent (a duplicate is worse than a delay). The
// outcome is shown through the two callbacks. Nothing of the transmitter is needed once
// TransmitePedido returned: it may be a temporary.
class ErpOrderTransmitter : public OrderTransmitter
{
public:
    // The service's answer (TWebQuorel::EnviarPedido's).
    using Done = std::function<void(const OrderSendResult &result)>;
    // Starts sending the order; done follows on the receiver's thread unless cancelled.
    using Sender = std::function<TransferHandle(
        const ErpOrder &pedido, const OrderSendData &data, const OrderSendCheck &check,
        QObject *receiver, Done done, std::function<void(const TransferProgress &)> progress)>;
    using Show = std::function<void(const QString &)>;

    ErpOrderTransmitter(TDmDados &dm, Sender sender, Show error, Show information);

    // The distributor's ERP service (TWebQuorel::EnviarPedido, primary then secondary).
    static Sender viaErp(Transfers &transfers, const HttpCredentials &credentials);
    static Sender viaErp(Transfers &transfers, const HttpCredentials &credentials,
                         const TransferLimits &limits);

    void setToday(std::function<QDate()> today) { m_today = std::move(today); }
    // When a request goes out (the time of a new mark).
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }

    TransferHandle TransmitePedido(OrderKind kind, const QString &numero,
                                   int DiasIntervaloEntreParcelas, int DiaPrimeiraParcela,
                                   int QtParcelas, const TransmissionObserver &observer) override;

private:
    TDmDados &m_dm;
    Sender m_sender;
    Show m_error;
    Show m_information;
    std::function<QDate()> m_today;
    std::function<QDateTime()> m_now;
};

} // namespace vorpex
