#pragma once

#include "orders/ordertransmission.h"

#include <QDate>
#include <QString>

#include <functional>

namespace vorpex {

class TDmDados;
struct HttpCredentials;

// What the ERP client is handed for one order (EnviarPedido's arguments after the tables).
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

// TransmitePedido over the ERP client: checks the transmitter's data, refuses an order already
// transmitted, recomputes and writes VBRU, sends the order and, once the service accepted it,
// writes today's DTATRANSM. The outcome is shown through the two callbacks.
class ErpOrderTransmitter : public OrderTransmitter
{
public:
    // Sends the order; false with the service's message when it was not accepted.
    using Sender = std::function<bool(Table &wTabPedido, Table &wTabItens, const OrderSendData &data,
                                      QString &MensagemRetorno)>;
    using Show = std::function<void(const QString &)>;

    ErpOrderTransmitter(TDmDados &dm, Sender sender, Show error, Show information);

    // The distributor's ERP service (TWebQuorel::EnviarPedido, primary then secondary).
    static Sender viaErp(const HttpCredentials &credentials);

    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    void TransmitePedido(Table &wTabPedido, Table &wTabItens, const QString &wtipoped,
                         int DiasIntervaloEntreParcelas, int DiaPrimeiraParcela,
                         int QtParcelas) override;

private:
    TDmDados &m_dm;
    Sender m_sender;
    Show m_error;
    Show m_information;
    std::function<QDate()> m_today;
};

} // namespace vorpex
