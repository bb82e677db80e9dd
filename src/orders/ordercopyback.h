#pragma once

#include "orders/orderkind.h"
#include "orders/ordermessages.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vorpex {

class CurrentOrder;
class Prompts;
class TDmDados;
struct ConcludedOrder;

// A product's wholesale order price at the store the catalogue shows: PreAta, or PreAtaPro
// when its promotion mark there is set; nothing when the product has left the catalogue.
std::optional<double> wholesalePrice(const TDmDados &dm, const QString &codigo);

// The question before the current order of the kind, holding count items, is replaced.
// "Salvar Como / Reativar" and the split word it differently.
enum class ReplaceCaller { CopyBack, Split };
QString replaceCurrentQuestion(OrderKind kind, int count, ReplaceCaller caller);

// The customer discounts of a concluded order's term (GetPerDescCli), when it has a policy
// that is still there.
void loadOrderDiscounts(CurrentOrder &current, const ConcludedOrder &order);

struct CopyBackResult
{
    bool done = false;
    bool reactivated = false; // the order left the concluded list
    OrderMessage message;     // the error of a write; the user's "Processo concluído" is shown
};

// "Salvar Como / Reativar": a saved order (FECHADO "N") is reactivated, any other copied. Asks
// its questions through prompts; the items still in the catalogue go into the current order
// of the kind at the products' current wholesale prices (others are skipped); the current
// order is replaced when the user agrees; a reactivated order leaves the concluded tables.
// Every table of the change is written at once, all or nothing. Then asks whether to import
// the header choices and shows "Processo concluído".
CopyBackResult copyBackConcluded(CurrentOrder &current, const QString &numero, Prompts &prompts,
                                 const QDate &today = QDate::currentDate());

} // namespace vorpex
