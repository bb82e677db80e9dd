/*
 * Helpers that turn ERP codes into the texts the screens show: order status descriptions from a
 * fixed table, a customer's payment type looked up in an enciphered conditions table, the numbered
 * legacy payment forms and their texts, and the tax origin of a product. Each function stands
 * alone and keeps no state.
 */
#include "data/funcoes.h"

#include "data/cripto.h"
#include "data/table.h"

#include <QStringList>

namespace vorpex {

namespace {

struct StatusText
{
    const char16_t *code;
    const char16_t *description;
};

// Texts as the ERP status window shows them; "MRE" ends with a blank.
constexpr StatusText statusTexts[] = {
    {u"PIN", u"Pedido Iniciado"},
    {u"PDI", u"Em Digitação"},
    {u"ESE", u"Em separação"},
    {u"LCR", u"Aguardando Lib.Crédito"},
    {u"PLI", u"Liberado p/ separação"},
    {u"PSE", u"Separação Concluida"},
    {u"ECO", u"Em conferência"},
    {u"PCO", u"Conferência Concluida"},
    {u"PFA", u"Faturado"},
    {u"PPE", u"Em Entrega"},
    {u"PSU", u"Pedido Substituido"},
    {u"PCA", u"Pedido Cancelado"},
    {u"PAG", u"Pedido Agrupado"},
    {u"SPE", u"Saiu Para Entrega"},
    {u"ERS", u"Entrega Bem Sucedida"},
    {u"ENR", u"Entrega Não Realizada"},
    {u"PNA", u"Pedido Não Autorizado"},
    {u"ACO", u"Aguardando Conferência"},
    {u"MRE", u"Merc. Receb. Exped. "},
    {u"ASE", u"Aguardando separação"},
};

} // namespace

// Linear search over the twenty entries. The match is exact and case-sensitive, so "pin" gives
// empty.
QString GetDescSituacaoPedido(const QString &code)
{
    for (const StatusText &s : statusTexts)
        if (code == QStringView(s.code))
            return QString::fromUtf16(s.description);
    return {};
}

QString ConsultaTipoPagamentoCliente(const Table &tbCdvf, qint64 customerCode,
                                     const QString &edition)
{
    const QString aVista = QStringLiteral("A VISTA");
    // The CDC column is searched with the code enciphered for the same edition. A field size of 0
    // or less from fieldSize() is treated as no length limit.
    const QString key = encipher(QString::number(customerCode), edition);
    // The table cuts a longer text to the field size, which would match another customer.
    const int cdc = tbCdvf.field(QStringLiteral("CDC"));
    const int size = tbCdvf.fieldSize(cdc);
    if (size > 0 && key.size() > size)
        return aVista;
    // A customer with no row falls back to "A VISTA", as does any stored type other than "P" or
    // "F" once deciphered and trimmed.
    const int row = tbCdvf.findRow({QStringLiteral("CDC")}, {key});
    if (row < 0)
        return aVista;
    const QString type =
        decipher(tbCdvf.text(row, tbCdvf.field(QStringLiteral("TP_PAGAMENTO"))), edition).trimmed();
    if (type == u"P")
        return QStringLiteral("A PRAZO");
    if (type == u"F")
        return QStringLiteral("A FATURAR");
    return aVista;
}

int GetCodFormaLegado(const QString &paymentForm)
{
    if (paymentForm == u"A VISTA")
        return 1;
    if (paymentForm == u"A PRAZO")
        return 2;
    if (paymentForm == u"A FATURAR")
        return 3;
    if (paymentForm == u"CONTRA APRESENTACAO")
        return 4;
    return 0;
}

QString GetDescFormaLegado(int code, int instalments, int firstDay, int interval)
{
    switch (code) {
    case 1:
        return QStringLiteral("A VISTA");
    case 2: {
        // Example: 3 instalments, first day 30 and interval 15 give "30, 45, 60". Each day is
        // summed in 64 bits before it becomes text. With instalments of 0 or less the first day is
        // still listed.
        QStringList days{QString::number(firstDay)};
        for (int i = 1; i < instalments; ++i)
            days << QString::number(qint64(firstDay) + qint64(i) * interval);
        return QStringLiteral("A PRAZO: Quantidade de parcelas %1 em %2 dias.")
            .arg(QString::number(instalments), days.join(QStringLiteral(", ")));
    }
    case 3:
        return QStringLiteral("A FATURAR");
    case 4:
        return QStringLiteral("CONTRA APRESENTACAO");
    default:
        return {};
    }
}

QString GetDescrCSTA(const QString &csta)
{
    if (csta.isEmpty())
        return {};
    // Only the exact one-character texts count, so " 1" or "01" give "NAC".
    if (csta == u"1" || csta == u"2" || csta == u"3")
        return QStringLiteral("IMP");
    return QStringLiteral("NAC");
}

QString IfThenElse(bool condition, const QString &ifTrue, const QString &ifFalse)
{
    return condition ? ifTrue : ifFalse;
}

} // namespace vorpex
