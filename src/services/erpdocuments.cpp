/*
 * Turns an ErpOrder with its OrderSender, or a ReminderRequest, into OrderedJson documents for the
 * ERP. Text is converted with utf8. Optional reals become whole numbers, their readable text, or
 * 0, through the helpers below. Sender texts are cut to fixed lengths with firstCharacters, and
 * item prices are rounded to cents with halves going to even. Members are inserted in the order
 * the ERP reads them.
 */
#include "services/erpdocuments.h"

#include "data/numberformat.h"
#include "services/centsrounding.h"

#include <cmath>

namespace vorpex {

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// A real field as a whole number; 0 when empty.
qint64 wholeNumber(const std::optional<double> &value)
{
    // llround takes halves away from zero (2.5 gives 3); empty, NaN and infinite values give 0.
    return value && std::isfinite(*value) ? qint64(std::llround(*value)) : 0;
}

// A real field as the text a user would read for it; empty when empty.
QString numberText(const std::optional<double> &value)
{
    if (!value)
        return {};
    const double v = *value;
    // 12.0 gives "12"; 12.5, or a whole number of 1e15 or more, goes to formatPlainNumber.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return formatPlainNumber(v);
}

double realOrZero(const std::optional<double> &value)
{
    return value && std::isfinite(*value) ? *value : 0;
}

} // namespace

QString firstCharacters(const QString &text, int n)
{
    if (text.size() <= n)
        return text;
    // If the last unit kept would be a high surrogate, one unit fewer is taken: with n 20 and a
    // pair starting at unit 20, 19 units are returned.
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

QString condicaoPagamentoText(const QString &codCondPg)
{
    // Only the exact text "1" changes; "01" or " 1" pass through as they are.
    return codCondPg == QStringLiteral("1") ? QStringLiteral("01") : codCondPg;
}

OrderedJson orderDocument(const ErpOrder &order, const OrderSender &sender, const QString &empresa,
                          const QDateTime &now)
{
    OrderedJson pedido = OrderedJson::object();
    pedido["empresa"] = utf8(empresa);
    pedido["numped"] = utf8(order.NUM);
    pedido["datatransm"] = utf8(now.toString(QStringLiteral("yyyy-MM-dd")));
    pedido["horatransm"] = utf8(now.toString(QStringLiteral("HH:mm:ss")));
    pedido["codcli"] = utf8(numberText(order.CODCLI));
    pedido["cnpjcpf"] = utf8(order.CNPJ);
    pedido["nomecli"] = utf8(order.NOME);
    pedido["nometransm"] = utf8(firstCharacters(sender.nome, 20));
    pedido["fonetransm"] = utf8(firstCharacters(sender.fone, 14));
    pedido["emailtrans"] = utf8(firstCharacters(sender.email, 60));
    pedido["tptransm"] = utf8(sender.tipo);
    pedido["vend"] = utf8(order.VEND);
    pedido["codforma"] = wholeNumber(order.CODFORMA);
    pedido["nomeforma"] = utf8(sender.nomeFormaPagamento);
    // CODCONDPG 1.0 becomes "1", then "01"; an empty field becomes an empty string.
    pedido["codcondpg"] = utf8(condicaoPagamentoText(numberText(order.CODCONDPG)));
    pedido["tpentrega"] = wholeNumber(order.TPENTREGA);
    // Keys pra01 to pra10 take PRE[0] to PRE[9]; an empty day is sent as 0.
    for (int i = 1; i <= 10; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        pedido[utf8(QStringLiteral("pra") + n)] = wholeNumber(order.PRE[std::size_t(i - 1)]);
    }
    pedido["observacao"] = utf8(order.OBS);
    pedido["tran"] = utf8(order.TRAN);
    pedido["nometran"] = utf8(sender.nomeTransportadora);
    // LOJA is sent as a number; text that is not a number gives 0, as QString::toInt does on
    // failure.
    pedido["loja"] = order.LOJA.trimmed().toInt();
    pedido["chave"] = utf8(sender.chave);

    OrderedJson itens = OrderedJson::array();
    for (const ErpOrderItem &row : order.itens) {
        OrderedJson item = OrderedJson::object();
        item["codigo"] = utf8(row.COD);
        item["quant"] = realOrZero(row.QUA);
        // Only the price is rounded to cents; the quantity is sent as it is, or 0 when empty.
        item["preco"] = roundHalfEvenToCents(realOrZero(row.PRE));
        itens.push_back(std::move(item));
    }

    OrderedJson document = OrderedJson::object();
    document["pedido"] = std::move(pedido);
    document["itens"] = std::move(itens);
    return document;
}

OrderedJson reminderDocument(const ReminderRequest &r, const QString &empresa)
{
    OrderedJson lembrete = OrderedJson::object();
    lembrete["empresa"] = utf8(empresa);
    lembrete["codLoja"] = utf8(r.codLoja);
    lembrete["codLicenciado"] = utf8(r.codLicenciado);
    lembrete["cnpjCpfLicenciado"] = utf8(r.cnpjCpfLicenciado);
    lembrete["razaoLicenciado"] = utf8(r.razaoLicenciado);
    lembrete["nomeTransmissor"] = utf8(firstCharacters(r.nomeTransmissor, 20));
    lembrete["emailTransmissor"] = utf8(firstCharacters(r.emailTransmissor, 60));
    lembrete["codItem"] = utf8(r.codItem);
    lembrete["item"] = utf8(r.item);
    lembrete["codGrupo"] = utf8(r.codGrupo);
    lembrete["Grupo"] = utf8(r.Grupo);
    lembrete["chave"] = utf8(r.chave);
    OrderedJson document = OrderedJson::object();
    document["lembrete"] = std::move(lembrete);
    return document;
}

} // namespace vorpex
