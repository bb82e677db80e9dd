#include "orders/erpordertransmitter.h"

#include "data/accounts.h"
#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/error.h"
#include "data/globals.h"
#include "data/table.h"
#include "data/tablechange.h"
#include "orders/concludedorder.h"
#include "orders/orderslog.h"
#include "services/twebquorel.h"

#include <QStringList>

#include <exception>

namespace vorpex {

namespace {

const QString Incomplete = QStringLiteral("Informações do Responsável pelas Transmissões estão "
                                          "incompletas.\nFavor completar informações em "
                                          "CONFIGURAÇÕES");
const QString Unexpected = QStringLiteral("Erro inesperado. Não foi possível enviar o pedido.");

QString settingText(const TDmDados &dm, const char *field)
{
    return decipher(dm.TbMain->text(QLatin1String(field)), Sistema);
}

// The trade name of the transporter with this code; empty when there is none.
QString transporterName(const Table &tbTransp, const QString &tran)
{
    if (tran.isEmpty())
        return {};
    const int row = tbTransp.findRow({QStringLiteral("TRAN")}, {tran});
    return row < 0 ? QString() : tbTransp.text(row, tbTransp.field(QStringLiteral("FANTASIA")));
}

// Writes one value into the header of a concluded order, all or nothing; the error to show.
QString writeHeader(TDmDados &dm, OrderKind kind, const QString &numero, const QString &field,
                    const QVariant &value)
{
    Table &headers = *orderTables(dm, kind).pedidos;
    const int row = concludedHeaderRow(dm, kind, numero);
    if (row < 0)
        throw Error(QStringLiteral("pedido %1 não encontrado").arg(numero));
    TableChange change(dm, {&headers});
    headers.setValue(row, headers.field(field), value);
    return change.save();
}

QString orderName(OrderKind kind, const QString &numero)
{
    return QStringLiteral("order %1 (%2)").arg(numero, kindCode(kind));
}

} // namespace

QString nomeFormaPagamento(int codForma, int QtParcelas, int DiaPrimeiraParcela,
                           int DiasIntervaloEntreParcelas)
{
    switch (codForma) {
    case 1: return QStringLiteral("A VISTA");
    case 2: {
        QStringList days;
        int day = DiaPrimeiraParcela;
        for (int i = 0; i < std::max(QtParcelas, 1); ++i, day += DiasIntervaloEntreParcelas)
            days << QString::number(day);
        return QStringLiteral("A PRAZO: Quantidade de parcelas ") + QString::number(QtParcelas) +
               QStringLiteral(" em ") + days.join(QStringLiteral(", ")) + QStringLiteral(" dias.");
    }
    case 3: return QStringLiteral("A FATURAR");
    case 4: return QStringLiteral("CONTRA APRESENTACAO");
    default: return {};
    }
}

ErpOrder erpOrder(const ConcludedOrder &order)
{
    ErpOrder e;
    e.NUM = order.NUM;
    e.LOJA = order.LOJA;
    e.CODCLI = order.CODCLI;
    e.CNPJ = order.CNPJ;
    e.NOME = order.NOME;
    e.VEND = order.VEND;
    e.CODFORMA = order.CODFORMA;
    e.CODCONDPG = order.CODCONDPG;
    e.TPENTREGA = order.TPENTREGA;
    e.PRE = order.PRE;
    e.OBS = order.OBS;
    e.TRAN = order.TRAN;
    for (const ConcludedOrderItem &item : order.itens)
        e.itens.push_back({item.COD, item.QUA, item.PRE});
    return e;
}

ErpOrderTransmitter::Sender ErpOrderTransmitter::viaErp(Transfers &transfers,
                                                        const HttpCredentials &credentials)
{
    return viaErp(transfers, credentials, TransferLimits());
}

ErpOrderTransmitter::Sender ErpOrderTransmitter::viaErp(Transfers &transfers,
                                                        const HttpCredentials &credentials,
                                                        const TransferLimits &limits)
{
    return [&transfers, credentials,
            limits](const ErpOrder &pedido, const OrderSendData &d, QObject *receiver, Done done,
                    std::function<void(const TransferProgress &)> progress) {
        // The client copies what it needs: it may go at once.
        TWebQuorel web(transfers, credentials);
        web.setLimits(limits);
        return web.EnviarPedido(
            pedido, d.Chave, d.nomeFormaPagamento, d.NomeTransportadora, d.wTpUsu, d.wEmailTrans,
            d.wFoneTrans, d.wNomeTrans, receiver,
            [done](const ErpResult &result) {
                if (done)
                    done(result.ok, result.message);
            },
            std::move(progress));
    };
}

ErpOrderTransmitter::ErpOrderTransmitter(TDmDados &dm, Sender sender, Show error, Show information)
    : m_dm(dm)
    , m_sender(std::move(sender))
    , m_error(std::move(error))
    , m_information(std::move(information))
    , m_today([] { return QDate::currentDate(); })
{
}

TransferHandle ErpOrderTransmitter::TransmitePedido(OrderKind kind, const QString &numero,
                                                    int DiasIntervaloEntreParcelas,
                                                    int DiaPrimeiraParcela, int QtParcelas,
                                                    const TransmissionObserver &observer)
{
    const std::function<void()> finish = observer.finished ? observer.finished : [] {};
    const std::optional<ConcludedOrder> order = readConcludedOrder(m_dm, kind, numero);
    if (!order) {
        qCWarning(lcOrders).noquote()
            << orderName(kind, numero) << "not found: nothing transmitted";
        finish();
        return {};
    }

    // 1. Who transmits: a name and a phone with digits after the area code.
    const QString nome = settingText(m_dm, "NOMETRANSM");
    const QString fone = settingText(m_dm, "FONETRANSM");
    if (nome.isEmpty() || fone.mid(4, 4).trimmed().isEmpty()) {
        m_error(Incomplete);
        finish();
        return {};
    }

    // 2. Sent once only.
    if (order->transmitted()) {
        m_error(QStringLiteral("Pedido ") + order->NUM + QStringLiteral(" já transmitido em: ") +
                order->DTATRANSM.toString(QStringLiteral("dd/MM/yyyy")));
        finish();
        return {};
    }

    try {
        // 3. The value the items add up to, written before anything is sent.
        if (const QString error =
                writeHeader(m_dm, kind, numero, QStringLiteral("VBRU"), order->itemsValue());
            !error.isEmpty()) {
            m_error(error);
            finish();
            return {};
        }

        // 4. to 9. What the service is told besides the order.
        OrderSendData data;
        data.wTpUsu = TipoUsu == u"2" ? QStringLiteral("R") : QStringLiteral("C");
        if (const std::optional<AccountRecord> account = m_dm.principalAccount())
            data.Chave = account->chave;
        data.NomeTransportadora = transporterName(*m_dm.TbTransp, order->TRAN);
        data.nomeFormaPagamento =
            nomeFormaPagamento(int(order->CODFORMA.value_or(0)), QtParcelas, DiaPrimeiraParcela,
                               DiasIntervaloEntreParcelas);
        data.wEmailTrans = settingText(m_dm, "EMAILTRANS");
        data.wFoneTrans = fone;
        data.wNomeTrans = nome;
        qCInfo(lcOrders).noquote() << "transmitting" << orderName(kind, numero) << "with"
                                   << order->itens.size() << "items";

        // 10. and 11. once the service answered. Only values are kept: the transmitter may be gone.
        TDmDados &dm = m_dm;
        const Show error = m_error;
        const Show information = m_information;
        const std::function<QDate()> today = m_today;
        return m_sender(
            erpOrder(*order), data, observer.receiver,
            [&dm, kind, numero, error, information, today, finish](bool accepted,
                                                                   const QString &message) {
                try {
                    if (!accepted) {
                        qCWarning(lcOrders).noquote()
                            << orderName(kind, numero) << "not transmitted:" << message;
                        error(QStringLiteral("Não foi possível enviar o pedido.\r\rDETALHE: ") +
                              message);
                    } else if (const QString failed = writeHeader(
                                   dm, kind, numero, QStringLiteral("DTATRANSM"), today());
                               !failed.isEmpty()) {
                        error(failed);
                    } else {
                        qCInfo(lcOrders).noquote() << orderName(kind, numero) << "transmitted";
                        information(QStringLiteral("Transmissão do pedido completada!"));
                    }
                } catch (const std::exception &e) {
                    qCWarning(lcOrders).noquote()
                        << orderName(kind, numero) << "after the transmission:" << e.what();
                    error(Unexpected);
                }
                finish();
            },
            observer.progress);
    } catch (const std::exception &e) {
        qCWarning(lcOrders).noquote() << orderName(kind, numero) << "transmission:" << e.what();
        m_error(Unexpected);
        finish();
        return {};
    }
}

} // namespace vorpex
