/*
 * Builds the plan for transmitting or printing a concluded order. Both refuse what checkClosed
 * refuses. Transmission asks first and then needs a policy for CODCONDPG. Printing needs a policy
 * only for a positive code and loads the order's discounts with it. It writes VBRU before asking,
 * so a declined print still leaves VBRU recomputed.
 */
#include "orders/concludedactions.h"

#include "data/dmdados.h"
#include "data/prompts.h"
#include "orders/concludedchanges.h"
#include "orders/concludedorder.h"
#include "orders/currentorder.h"
#include "orders/ordercopyback.h"

namespace vorpex {

ActionPlan prepareTransmission(CurrentOrder &current, const ConcludedOrder &order, Prompts &prompts)
{
    ActionPlan plan;
    plan.message = checkClosed(order);
    if (!plan.message.isEmpty())
        return plan;
    // A declined question leaves go false and the message empty, so there is no refusal to show.
    if (!prompts.confirm(ConcludedQuestions::transmit()))
        return plan;
    const std::optional<PaymentPolicy> policy =
        findPolicyByCode(*current.dm().TbPolPrazos, qint64(order.CODCONDPG.value_or(0)));
    if (!policy) {
        plan.message = OrderMessage::error(ConcludedMessages::policyMissing());
        return plan;
    }
    plan.policy = *policy;
    plan.go = true;
    return plan;
}

ActionPlan preparePrint(CurrentOrder &current, const ConcludedOrder &order, Prompts &prompts)
{
    ActionPlan plan;
    plan.message = checkClosed(order);
    if (!plan.message.isEmpty())
        return plan;
    // An absent or zero code skips the lookup, so an order without a term can still be printed.
    const qint64 code = qint64(order.CODCONDPG.value_or(0));
    if (code > 0) {
        const std::optional<PaymentPolicy> policy =
            findPolicyByCode(*current.dm().TbPolPrazos, code);
        if (!policy) {
            plan.message = OrderMessage::error(ConcludedMessages::policyMissing());
            return plan;
        }
        plan.policy = *policy;
        loadOrderDiscounts(current, order);
    }
    plan.message = recomputeConcludedValue(current.dm(), order.kind, order.NUM);
    if (!plan.message.isEmpty())
        return plan;
    plan.go = prompts.confirm(ConcludedQuestions::print());
    return plan;
}

} // namespace vorpex
