/*
 * Builds the summary window's lines from the order's choices and totals and joins them into one
 * text. orderSummary copies the choices, formats the totals with the order window's texts and
 * picks the question by mode.
 */
#include "orders/ordersummary.h"

namespace vorpex {

QStringList OrderSummary::lines() const
{
    QStringList out{QStringLiteral("LOJA: ") + loja, QStringLiteral("CLIENTE: ") + cliente,
                    QStringLiteral("VENDEDOR: ") + vendedor, QStringLiteral("PRAZO: ") + prazo,
                    QStringLiteral("TIPO DE ENTREGA: ") + tipoEntrega};
    // The transporter line appears only when one is chosen, so lines() returns nine or ten
    // entries.
    if (!transportadora.isEmpty())
        out << QStringLiteral("TRANSPORTADORA: ") + transportadora;
    out << QStringLiteral("QUANTIDADE DE ITENS: ") + quantidade
        << QStringLiteral("NÚMERO DE ITENS: ") + numeroItens << QString()
        << QStringLiteral("TOTAL DO PEDIDO: R$ ") + total;
    return out;
}

QString OrderSummary::data() const
{
    QString text;
    for (const QString &line : lines())
        text += line + u'\n';
    return text;
}

OrderSummary orderSummary(const OrderChoices &choices, const OrderTotals &totals, ClosingMode mode)
{
    OrderSummary s;
    s.loja = choices.loja;
    s.cliente = choices.cliente;
    s.vendedor = choices.vendedor;
    s.prazo = choices.prazo;
    s.tipoEntrega = choices.tipoEntrega;
    s.transportadora = choices.transportadora;
    s.quantidade = windowQuantityText(totals);
    s.numeroItens = windowItemsText(totals);
    s.total = windowValueText(totals);
    // Save gets the saving question.
    s.question = mode == ClosingMode::Close ? QStringLiteral("Confirma fechamento do Pedido?")
                                            : QStringLiteral("Confirma Salvamento do Pedido?");
    return s;
}

} // namespace vorpex
