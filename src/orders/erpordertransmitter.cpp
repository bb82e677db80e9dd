/*
 * Sends one concluded order to the ERP service and records the outcome in that order's header.
 * TransmitePedido reads the order, checks the transmitter's settings and that the order was not
 * sent before, writes the items' value into VBRU and gathers the extra send data. It guards
 * against sending twice with a transmission mark in the user folder: a new mark is written before
 * the request, while an existing mark makes the request ask the ERP first. The Sender, built by
 * viaErp over TWebQuorel, reports through a callback that writes DTATRANSM and drops the mark on
 * success. That callback keeps the mark when the order may have arrived and drops it on a plain
 * failure.
 */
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
#include "orders/transmissionmarks.h"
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
    // Settings fields are stored enciphered and are read through the global Sistema.
    return decipher(dm.TbMain->text(QLatin1String(field)), Sistema);
}

// The trade name of the transporter with this code; empty when there is none.
QString transporterName(const Table &tbTransp, const QString &tran)
{
    // An empty code returns at once, without a lookup.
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
    // A missing header is thrown, not returned, so both callers' catch blocks turn it into the
    // unexpected-error message.
    if (row < 0)
        throw Error(QStringLiteral("pedido %1 não encontrado").arg(numero));
    // Only this one cell changes inside the TableChange. Callers test the save's error text, which
    // is empty on success.
    TableChange change(dm, {&headers});
    headers.setValue(row, headers.field(field), value);
    return change.save();
}

QString orderName(OrderKind kind, const QString &numero)
{
    return QStringLiteral("order %1 (%2)").arg(numero, kindCode(kind));
}

QString alreadyReceived(const QString &numero)
{
    return QStringLiteral("Transmissão do pedido completada!\r\rO distribuidor já tinha recebido o "
                          "pedido ") +
           numero + QStringLiteral("; ele não foi enviado de novo.");
}

QString mayHaveArrived(const QString &numero)
{
    return QStringLiteral("Não foi possível enviar o pedido.\r\rO pedido ") + numero +
           QStringLiteral(" pode já ter chegado ao distribuidor, mas não foi possível confirmar; "
                          "para não enviá-lo em duplicidade, ele não foi enviado de novo. Tente "
                          "novamente mais tarde.");
}

// Drops the order's mark; a mark left behind only costs a query the next time.
void dropMark(TransmissionMarks &marks, OrderKind kind, const QString &numero)
{
    if (const QString failed = marks.remove(kind, numero); !failed.isEmpty())
        qCWarning(lcOrders).noquote() << orderName(kind, numero) << "stays marked:" << failed;
}

} // namespace

QString nomeFormaPagamento(int codForma, int QtParcelas, int DiaPrimeiraParcela,
                           int DiasIntervaloEntreParcelas)
{
    switch (codForma) {
    case 1: return QStringLiteral("A VISTA");
    case 2: {
        QStringList days;
        // For example, form 2 with 3 parcels, the first at 30 days and 30 days apart, gives "A
        // PRAZO: Quantidade de parcelas 3 em 30, 60, 90 dias.". A count of 0 or less still lists
        // one day, while the text shows the count as given.
        int day = DiaPrimeiraParcela;
        for (int i = 0; i < std::max(QtParcelas, 1); ++i, day += DiasIntervaloEntreParcelas)
            days << QString::number(day);
        return QStringLiteral("A PRAZO: Quantidade de parcelas ") + QString::number(QtParcelas) +
               QStringLiteral(" em ") + days.join(QStringLiteral(", ")) + QStringLiteral(" dias.");
    }
    case 3: return QStringLiteral("A FATURAR");
    case 4: return QStringLiteral("CONTRA APRESENTACAO");
    // Any other form code, including 0 for a missing one, gives an empty name.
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
    // transfers is captured by reference and must outlive the returned Sender; the credentials and
    // limits are copied into it.
    return [&transfers, credentials, limits](
               const ErpOrder &pedido, const OrderSendData &d, const OrderSendCheck &check,
               QObject *receiver, Done done,
               std::function<void(const TransferProgress &)> progress) {
        // The client copies what it needs: it may go at once.
        TWebQuorel web(transfers, credentials);
        web.setLimits(limits);
        return web.EnviarPedido(pedido, d.Chave, d.nomeFormaPagamento, d.NomeTransportadora,
                                d.wTpUsu, d.wEmailTrans, d.wFoneTrans, d.wNomeTrans, receiver,
                                std::move(done), std::move(progress), check);
    };
}

ErpOrderTransmitter::ErpOrderTransmitter(TDmDados &dm, Sender sender, Show error, Show information)
    : m_dm(dm)
    , m_sender(std::move(sender))
    , m_error(std::move(error))
    , m_information(std::move(information))
    , m_today([] { return QDate::currentDate(); })
    , m_now([] { return QDateTime::currentDateTimeUtc(); })
{
}

TransferHandle ErpOrderTransmitter::TransmitePedido(OrderKind kind, const QString &numero,
                                                    int DiasIntervaloEntreParcelas,
                                                    int DiaPrimeiraParcela, int QtParcelas,
                                                    const TransmissionObserver &observer)
{
    // A no-op stands in for a missing callback, so every path below can call finish
    // unconditionally.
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
    // Besides the name, the four characters after the first four of the phone must not all be
    // blank. A phone of four characters or fewer counts as incomplete.
    if (nome.isEmpty() || fone.mid(4, 4).trimmed().isEmpty()) {
        m_error(Incomplete);
        finish();
        return {};
    }

    const QString folder = m_dm.folders().user();
    TransmissionMarks marks(folder);
    // 2. Sent once only.
    if (order->transmitted()) {
        dropMark(marks, kind, numero); // left by an end between the recording and the drop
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
        // User type "2" is sent as "R"; every other type is sent as "C".
        data.wTpUsu = TipoUsu == u"2" ? QStringLiteral("R") : QStringLiteral("C");
        // Chave stays empty when there is no principal account.
        if (const std::optional<AccountRecord> account = m_dm.principalAccount())
            data.Chave = account->chave;
        data.NomeTransportadora = transporterName(*m_dm.TbTransp, order->TRAN);
        data.nomeFormaPagamento =
            nomeFormaPagamento(int(order->CODFORMA.value_or(0)), QtParcelas, DiaPrimeiraParcela,
                               DiasIntervaloEntreParcelas);
        data.wEmailTrans = settingText(m_dm, "EMAILTRANS");
        data.wFoneTrans = fone;
        data.wNomeTrans = nome;
        // In transmission from before the request goes out, so that no end can send it twice.
        OrderSendCheck check;
        // An earlier mark means a request may have gone out without an answer. In that case no new
        // mark is written, and the sender is told to ask the ERP about orders since the mark's
        // local date. Without a mark, one is written before sending, and if that write fails
        // nothing is sent.
        if (const std::optional<TransmissionMark> earlier = marks.find(*order)) {
            check.askFirst = true;
            check.since = earlier->enviado.toLocalTime().date();
            qCInfo(lcOrders).noquote()
                << orderName(kind, numero)
                << "went out before without an answer: the ERP is asked for it first";
        } else if (const QString failed = marks.add(TransmissionMarks::markOf(*order, m_now()));
                   !failed.isEmpty()) {
            qCWarning(lcOrders).noquote()
                << orderName(kind, numero) << "not transmitted, no mark:" << failed;
            m_error(QStringLiteral("Não foi possível enviar o pedido.\r\rDETALHE: ") + failed);
            finish();
            return {};
        }
        qCInfo(lcOrders).noquote() << "transmitting" << orderName(kind, numero) << "with"
                                   << order->itens.size() << "items";

        // 10. and 11. once the service answered. Only values are kept: the transmitter may be gone.
        TDmDados &dm = m_dm;
        const Show error = m_error;
        const Show information = m_information;
        const std::function<QDate()> today = m_today;
        return m_sender(
            erpOrder(*order), data, check, observer.receiver,
            [&dm, kind, numero, folder, error, information, today,
             finish](const OrderSendResult &result) {
                try {
                    TransmissionMarks marks(folder);
                    if (result.ok) {
                        // The mark is dropped only after DTATRANSM has been written, so an order
                        // whose date could not be recorded stays marked.
                        if (const QString failed = writeHeader(
                                dm, kind, numero, QStringLiteral("DTATRANSM"), today());
                            !failed.isEmpty()) {
                            // Still marked: the next transmission finds it at the ERP.
                            error(failed);
                        } else {
                            dropMark(marks, kind, numero);
                            qCInfo(lcOrders).noquote()
                                << orderName(kind, numero)
                                << (result.alreadyReceived ? "was at the ERP already: recorded"
                                                           : "transmitted");
                            information(result.alreadyReceived
                                            ? alreadyReceived(numero)
                                            : QStringLiteral("Transmissão do pedido completada!"));
                        }
                    } else if (result.mayHaveArrived) {
                        qCWarning(lcOrders).noquote()
                            << orderName(kind, numero)
                            << "may be at the ERP, which could not tell: not sent again";
                        error(mayHaveArrived(numero));
                    } else {
                        // A plain failure drops the mark, so the next attempt sends the order as
                        // new.
                        dropMark(marks, kind, numero);
                        qCWarning(lcOrders).noquote()
                            << orderName(kind, numero) << "not transmitted:" << result.message;
                        error(QStringLiteral("Não foi possível enviar o pedido.\r\rDETALHE: ") +
                              result.message);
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
