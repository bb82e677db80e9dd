#include "orders/erpordertransmitter.h"

#include "data/accounts.h"
#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/globals.h"
#include "data/table.h"
#include "data/tablechange.h"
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

ErpOrderTransmitter::Sender ErpOrderTransmitter::viaErp(const HttpCredentials &credentials)
{
    return [credentials](Table &pedido, Table &itens, const OrderSendData &d, QString &message) {
        TWebQuorel web(credentials);
        return web.EnviarPedido(pedido, itens, message, d.Chave, d.nomeFormaPagamento,
                                d.NomeTransportadora, d.wTpUsu, d.wEmailTrans, d.wFoneTrans,
                                d.wNomeTrans);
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

void ErpOrderTransmitter::TransmitePedido(Table &wTabPedido, Table &wTabItens, const QString &,
                                          int DiasIntervaloEntreParcelas, int DiaPrimeiraParcela,
                                          int QtParcelas)
{
    const int header = wTabPedido.currentRowId();
    if (header < 0)
        return;
    const auto headerText = [&](const char *name) {
        return wTabPedido.text(header, wTabPedido.field(QLatin1String(name)));
    };

    // 1. Who transmits: a name and a phone with digits after the area code.
    const QString nome = settingText(m_dm, "NOMETRANSM");
    const QString fone = settingText(m_dm, "FONETRANSM");
    if (nome.isEmpty() || fone.mid(4, 4).trimmed().isEmpty()) {
        m_error(Incomplete);
        return;
    }

    // 2. Sent once only.
    const int dtatransm = wTabPedido.field(QStringLiteral("DTATRANSM"));
    if (!wTabPedido.isNull(header, dtatransm)) {
        m_error(QStringLiteral("Pedido ") + headerText("NUM") + QStringLiteral(" já transmitido em: ") +
                wTabPedido.value(header, dtatransm).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        return;
    }

    try {
        // 3. The value the items add up to, written before anything is sent.
        double vbru = 0;
        const int pre = wTabItens.field(QStringLiteral("PRE"));
        const int qua = wTabItens.field(QStringLiteral("QUA"));
        for (int pos = 0; pos < wTabItens.rowCount(); ++pos) {
            const int row = wTabItens.rowIdAt(pos);
            vbru += wTabItens.real(row, pre) * wTabItens.real(row, qua);
        }
        {
            TableChange change(m_dm, {&wTabPedido});
            wTabPedido.setValue(header, wTabPedido.field(QStringLiteral("VBRU")), vbru);
            if (const QString error = change.save(); !error.isEmpty()) {
                m_error(error);
                return;
            }
        }

        // 4. to 9. What the service is told besides the tables.
        OrderSendData data;
        data.wTpUsu = TipoUsu == u"2" ? QStringLiteral("R") : QStringLiteral("C");
        if (const std::optional<AccountRecord> account = m_dm.principalAccount())
            data.Chave = account->chave;
        data.NomeTransportadora = transporterName(*m_dm.TbTransp, headerText("TRAN"));
        data.nomeFormaPagamento =
            nomeFormaPagamento(int(wTabPedido.real(header, wTabPedido.field(QStringLiteral("CODFORMA")))),
                               QtParcelas, DiaPrimeiraParcela, DiasIntervaloEntreParcelas);
        data.wEmailTrans = settingText(m_dm, "EMAILTRANS");
        data.wFoneTrans = fone;
        data.wNomeTrans = nome;
        QString message;
        wTabPedido.moveToRow(header);
        if (!m_sender(wTabPedido, wTabItens, data, message)) {
            m_error(QStringLiteral("Não foi possível enviar o pedido.\r\rDETALHE: ") + message);
            return;
        }

        // 10. Accepted: the date marks it transmitted.
        TableChange change(m_dm, {&wTabPedido});
        wTabPedido.setValue(header, dtatransm, m_today());
        if (const QString error = change.save(); !error.isEmpty()) {
            m_error(error);
            return;
        }
        m_information(QStringLiteral("Transmissão do pedido completada!"));
    } catch (const std::exception &) {
        m_error(Unexpected);
    }
}

} // namespace vorpex
