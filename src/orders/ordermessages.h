#pragma once

#include "data/prompts.h"

#include <QString>

namespace vorpex {

// The header choice or item edit that takes the focus after a message.
enum class OrderField {
    None,
    Loja,
    Cliente,
    Vendedor,
    Prazo,
    TipoEntrega,
    Transportadora,
    Quantidade,
    Preco,
};

// What an order operation has to tell the user. An empty text: nothing to show.
struct OrderMessage
{
    QString text;
    MessageKind kind = MessageKind::None;
    OrderField focus = OrderField::None;

    static OrderMessage error(const QString &text, OrderField focus = OrderField::None)
    {
        return {text, MessageKind::Error, focus};
    }
    static OrderMessage plain(const QString &text, OrderField focus = OrderField::None)
    {
        return {text, MessageKind::Plain, focus};
    }
    static OrderMessage information(const QString &text)
    {
        return {text, MessageKind::Information, OrderField::None};
    }
    bool isEmpty() const { return text.isEmpty(); }
};

// Questions the windows ask before calling the operations.
namespace OrderQuestions {
inline QString deleteItem()
{
    return QStringLiteral("Confirma exclusão do item?");
}
inline QString deleteAll()
{
    return QStringLiteral("Confirma exclusão de TODOS os itens?");
}
inline QString save()
{
    return QStringLiteral("Ao salvar, o pedido deixará de estar ativo. Confirma?");
}
inline QString import()
{
    return QStringLiteral("Caso já existam itens informados no pedido atual, os itens importados "
                          "serão somados a estes. Confirma importação?");
}
inline QString print()
{
    return QStringLiteral("Fechamento do Pedido Concluído. Deseja imprimi-lo agora ?");
}
inline QString transmit()
{
    return QStringLiteral(
        "ATENÇÃO: Pedido sujeito a posterior conferência de estoque e preços, "
        "podendo haver alterações sem aviso prévio.\nDeseja transmitir o pedido?");
}
} // namespace OrderQuestions

} // namespace vorpex
