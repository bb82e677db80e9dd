#include "services/erpdocuments.h"

#include "data/numberformat.h"
#include "data/table.h"
#include "services/centsrounding.h"

#include <cmath>

namespace vorpex {

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// A real field as a whole number; 0 when empty.
qint64 wholeNumber(const Table &table, const QString &field)
{
    if (table.isNull(field))
        return 0;
    const double value = table.real(field);
    return std::isfinite(value) ? qint64(std::llround(value)) : 0;
}

// A real field as the text a user would read for it; empty when empty.
QString numberText(const Table &table, const QString &field)
{
    if (table.isNull(field))
        return {};
    const double value = table.real(field);
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return formatPlainNumber(value);
}

double realOrZero(const Table &table, int rowId, int field)
{
    if (table.isNull(rowId, field))
        return 0;
    const double value = table.real(rowId, field);
    return std::isfinite(value) ? value : 0;
}

} // namespace

QString firstCharacters(const QString &text, int n)
{
    if (text.size() <= n)
        return text;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

QString condicaoPagamentoText(const QString &codCondPg)
{
    return codCondPg == QStringLiteral("1") ? QStringLiteral("01") : codCondPg;
}

OrderedJson orderDocument(const Table &header, const Table &items, const OrderSender &sender,
                          const QString &empresa, const QDateTime &now)
{
    OrderedJson pedido = OrderedJson::object();
    pedido["empresa"] = utf8(empresa);
    pedido["numped"] = utf8(header.text(QStringLiteral("NUM")));
    pedido["datatransm"] = utf8(now.toString(QStringLiteral("yyyy-MM-dd")));
    pedido["horatransm"] = utf8(now.toString(QStringLiteral("HH:mm:ss")));
    pedido["codcli"] = utf8(numberText(header, QStringLiteral("CODCLI")));
    pedido["cnpjcpf"] = utf8(header.text(QStringLiteral("CNPJ")));
    pedido["nomecli"] = utf8(header.text(QStringLiteral("NOME")));
    pedido["nometransm"] = utf8(firstCharacters(sender.nome, 20));
    pedido["fonetransm"] = utf8(firstCharacters(sender.fone, 14));
    pedido["emailtrans"] = utf8(firstCharacters(sender.email, 60));
    pedido["tptransm"] = utf8(sender.tipo);
    pedido["vend"] = utf8(header.text(QStringLiteral("VEND")));
    pedido["codforma"] = wholeNumber(header, QStringLiteral("CODFORMA"));
    pedido["nomeforma"] = utf8(sender.nomeFormaPagamento);
    pedido["codcondpg"] =
        utf8(condicaoPagamentoText(numberText(header, QStringLiteral("CODCONDPG"))));
    pedido["tpentrega"] = wholeNumber(header, QStringLiteral("TPENTREGA"));
    for (int i = 1; i <= 10; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        pedido[utf8(QStringLiteral("pra") + n)] = wholeNumber(header, QStringLiteral("PRE") + n);
    }
    pedido["observacao"] = utf8(header.text(QStringLiteral("OBS")));
    pedido["tran"] = utf8(header.text(QStringLiteral("TRAN")));
    pedido["nometran"] = utf8(sender.nomeTransportadora);
    pedido["loja"] = header.text(QStringLiteral("LOJA")).trimmed().toInt();
    pedido["chave"] = utf8(sender.chave);

    OrderedJson itens = OrderedJson::array();
    const int cod = items.field(QStringLiteral("COD"));
    const int qua = items.field(QStringLiteral("QUA"));
    const int pre = items.field(QStringLiteral("PRE"));
    for (int position = 0; position < items.rowCount(); ++position) {
        const int rowId = items.rowIdAt(position);
        OrderedJson item = OrderedJson::object();
        item["codigo"] = utf8(items.text(rowId, cod));
        item["quant"] = realOrZero(items, rowId, qua);
        item["preco"] = roundHalfEvenToCents(realOrZero(items, rowId, pre));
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
