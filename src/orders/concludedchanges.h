#pragma once

#include "orders/concludedorder.h"
#include "orders/orderkind.h"
#include "orders/ordermessages.h"
#include "orders/paymentterms.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vorpex {

class TDmDados;
class Table;

// The messages of the concluded orders windows.
namespace ConcludedMessages {
inline QString notFinished()
{
    return QStringLiteral("Pedido não finalizado. Operação não permitida");
}
inline QString sentNoChange()
{
    return QStringLiteral("Pedido já enviado. Alteração não permitida.");
}
inline QString sentNoDelete()
{
    return QStringLiteral("Pedido já enviado. Exclusão não permitida.");
}
inline QString pending()
{
    return QStringLiteral("Operação pendente. Finalize anter de sair.");
}
inline QString policyMissing()
{
    return QStringLiteral("Politica de prazo não localizada");
}
inline QString termMissing()
{
    return QStringLiteral("Informe a condição de pagamento");
}
inline QString invalidQuantity()
{
    return QStringLiteral("Quantidade inválida");
}
inline QString allItemsDeleted()
{
    return QStringLiteral("Todos os itens foram excluídos. Pedido será cancelado");
}
// "Pedido 000012 já transmitido em: 10/03/2026"
QString alreadySent(const ConcludedOrder &order);
} // namespace ConcludedMessages

namespace ConcludedQuestions {
inline QString deleteItem()
{
    return QStringLiteral("Confirma exclusão do items ?");
}
// The stronger question for a transmitted order.
QString deleteOrder(const ConcludedOrder &order);
inline QString print()
{
    return QStringLiteral("Confirma impressão do Pedido ?");
}
inline QString transmit()
{
    return QStringLiteral("Confirma Transmissão do Pedido?");
}
} // namespace ConcludedQuestions

// Refusals, empty when allowed. A saved order (FECHADO "N") allows no change and no action but
// deletion and reactivation; a transmitted one may be printed, split refused, deleted, but
// never changed.
OrderMessage checkClosed(const ConcludedOrder &order);
OrderMessage checkChange(const ConcludedOrder &order);     // header and item "Alterar"
OrderMessage checkDeleteItem(const ConcludedOrder &order); // item "Excluir"
OrderMessage checkSplit(const ConcludedOrder &order);      // "Dividir Pedido"

// The term list's entry for the selected order: the description of its policy, or the
// message that it is not there.
struct OrderTerm
{
    std::optional<PaymentPolicy> policy;
    OrderMessage message;
};
OrderTerm termOfOrder(const Table &tbPolPrazos, const ConcludedOrder &order);

// What the header edit holds: names and descriptions as the window's lists show them.
struct ConcludedHeaderDraft
{
    QString vendedor;    // seller name
    QString tipoEntrega; // delivery type description
    QString obs;         // at most 78 characters
    QString prazo;       // policy description; empty when none is chosen

    static ConcludedHeaderDraft of(const ConcludedOrder &order, const QString &prazo);
};

// Header "Gravar": the seller, delivery type and observation of the draft, HORA, and the
// chosen policy (CODCONDPG, its payment form and PRE01 … PRE10), written at once. Refused
// with "Informe a condição de pagamento" when no term is chosen.
OrderMessage saveConcludedHeader(TDmDados &dm, OrderKind kind, const QString &numero,
                                 const ConcludedHeaderDraft &draft,
                                 const QDateTime &now = QDateTime::currentDateTime());

// Item "Gravar" (and Enter in the quantity): the item's quantity and TOTAL, the order's VBRU
// and HORA, and the payment term dropped (CODCONDPG and PRE01 … PRE10 zero), items and header
// written as one change. Refused with "Quantidade inválida" for a quantity not above 0.
OrderMessage saveConcludedItem(TDmDados &dm, OrderKind kind, const QString &numero, int itemRowId,
                               double quantidade,
                               const QDateTime &now = QDateTime::currentDateTime());

// Item "Excluir" after its question: the item removed, VBRU recomputed and the term dropped;
// when nothing of value is left the order goes whole (header and any item left), with the
// message "Todos os itens foram excluídos. Pedido será cancelado". One change.
struct ItemDeletion
{
    OrderMessage message; // the error of a write, or the cancelled order's message
    bool orderDeleted = false;
};
ItemDeletion deleteConcludedItem(TDmDados &dm, OrderKind kind, const QString &numero, int itemRowId,
                                 const QDateTime &now = QDateTime::currentDateTime());

// Header "Excluir" after its question: every item of the number and the header, one change.
// Empty, or the error of a write.
OrderMessage deleteConcludedOrder(TDmDados &dm, OrderKind kind, const QString &numero);

// VBRU := Σ PRE × QUA of the order's items, written; the new value. The print preparation.
OrderMessage recomputeConcludedValue(TDmDados &dm, OrderKind kind, const QString &numero);

// Removes, in the tables in memory, the items of the number and its header (no write).
void removeConcludedOrder(TDmDados &dm, OrderKind kind, const QString &numero);
// Σ PRE × QUA of the items of the number in the table in memory.
double concludedItemsValue(const TDmDados &dm, OrderKind kind, const QString &numero);

} // namespace vorpex
