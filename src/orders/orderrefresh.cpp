/*
 * Reprices the current order after its header choices change. It checks that a seller, customer,
 * store and, when needed, transporter are chosen, then resolves the seller code and payment policy
 * and reloads the customer's discount profile in Pricing. It then rewrites PRE and TOTAL of every
 * item at PrecoCompra. Representatives also get checks on the customer record, the status light
 * and the transporter rule. All item writes go through one TableChange saved at the end, and
 * CalculaTotal runs after that save whether it failed or not.
 */
#include "orders/orderrefresh.h"

#include "data/dmdados.h"
#include "data/session.h"
#include "data/table.h"
#include "data/tablechange.h"
#include "orders/currentorder.h"
#include "orders/itemtiming.h"
#include "orders/paymentterms.h"
#include "orders/sellers.h"
#include "orders/transporterrule.h"
#include "pricing/pricing.h"

namespace vorpex {

namespace {

// A refusal: ran stays false, stopped is true, and the message says why.
RefreshResult stop(const OrderMessage &message)
{
    return {false, true, message};
}

} // namespace

RefreshResult AtualizaPedido(CurrentOrder &order, Prompts &prompts)
{
    // Missing choices return a default result with ran and stopped both false, so callers can tell
    // "nothing to do yet" from a refusal.
    const OrderChoices c = order.choices();
    if (c.vendedor.isEmpty() || c.cliente.isEmpty() || c.loja.isEmpty() ||
        (transporterNeeded(c.tipoEntrega) && c.transportadora.isEmpty()))
        return {};

    TDmDados &dm = order.dm();
    Pricing &pricing = order.pricing();
    // The seller is looked up by name within the chosen store's code; no match stops before
    // anything is priced.
    const std::optional<QString> seller = sellerCode(*dm.TbVendedores, c.vendedor, c.lojaCodigo());
    if (!seller)
        return stop(OrderMessage::error(QStringLiteral("Vendedor não encontrado")));

    const bool representative = order.session().TipoUsu == u"2";
    const std::optional<qint64> customer = c.clienteCodigo();
    if (representative) {
        const Table &clientes = *dm.TbCliente;
        // A customer choice that yields no code gives row -1, so it gets the same refusal as a
        // code absent from TbCliente.
        const int row =
            customer ? clientes.findRow({QStringLiteral("CODIGO")}, {double(*customer)}) : -1;
        if (row < 0)
            return stop(OrderMessage::error(
                QStringLiteral("Problemas com o cliente.\n\nPor favor verifique se o cliente não "
                               "está informado errado.")));
        if (clientes.text(row, clientes.field(QStringLiteral("CGC"))).isEmpty())
            return stop(
                OrderMessage::error(QStringLiteral("Cliente não está com o CNPJ informado.\n\nPor "
                                                   "favor corrigir em Cadastro de clientes.")));
        if (clientes.text(row, clientes.field(QStringLiteral("UF"))).isEmpty())
            return stop(
                OrderMessage::error(QStringLiteral("Cliente não está com a UF informada.\n\nPor "
                                                   "favor corrigir em Cadastro de clientes.")));
    }

    // Without a term no payment form applies and the average term is 0.
    std::optional<PaymentPolicy> policy;
    if (!c.prazo.isEmpty()) {
        policy = findPolicyByDescription(*dm.TbPolPrazos, c.prazo);
        if (!policy)
            return stop(OrderMessage::plain(QStringLiteral("Politica de prazo não localizada")));
    }
    // A policy whose average term is zero or negative is priced as term 0, the same as no term at
    // all.
    const double prazoMedio = policy && policy->prazoMedio > 0 ? policy->prazoMedio : 0;
    // Loads the discount profile that the PrecoCompra calls below depend on, so it must run before
    // the item loop; an absent customer code is passed as 0.
    pricing.GetPerDescCli(policy ? policy->forma : QString(), c.lojaCodigo(), prazoMedio,
                          customer.value_or(0));

    // Only status 1 from StatusFatCliente shows green; any other value shows red.
    if (representative)
        order.setCustomerLight(pricing.StatusFatCliente(customer.value_or(0)) == 1
                                   ? CustomerLight::Green
                                   : CustomerLight::Red);

    const Table &lojas = *dm.TbLojas;
    const int store = lojas.findRow({QStringLiteral("CODLOJA")}, {c.lojaCodigo()});
    if (store < 0)
        return stop(OrderMessage::error(QStringLiteral("Loja inválida"), OrderField::Loja));
    DiscountProfile &perfil = pricing.perfil();
    const QString storeUf = lojas.text(store, lojas.field(QStringLiteral("UF")));
    // The ICMS difference discount holds only when the store's UF equals the profile's destination
    // UF; a blank destination UF always clears it.
    if (storeUf != perfil.vUFDestino || perfil.vUFDestino.isEmpty())
        perfil.vPerDescDifICMS = 0;

    if (representative && transporterNeeded(c.tipoEntrega)) {
        if (c.transportadora.isEmpty())
            return stop(OrderMessage::plain(QStringLiteral("Selecione a transportadora"),
                                            OrderField::Transportadora));
        QString code;
        // ValidaTrans fills code only when the transporter is accepted; an empty code means
        // refusal, and its message becomes the stop message.
        const OrderMessage refused =
            ValidaTrans(*dm.TbTransp, perfil, c.transportadora, prompts, code);
        if (code.isEmpty())
            return stop(refused);
    }

    Table &items = order.items();
    const int cod = items.field(QStringLiteral("COD"));
    const int pre = items.field(QStringLiteral("PRE"));
    const int qua = items.field(QStringLiteral("QUA"));
    const int total = items.field(QStringLiteral("TOTAL"));
    TableChange change(dm, {&items});
    ItemTiming timing(order.session().DiagnosticTiming, order.kind());
    // Rows are visited in table order through rowIdAt; price 12.50 with QUA 4 gives PRE 12.50 and
    // TOTAL 50.
    for (int pos = 0; pos < items.rowCount(); ++pos) {
        const int row = items.rowIdAt(pos);
        const double price = pricing.PrecoCompra(items.text(row, cod), *seller);
        items.setValue(row, pre, price);
        items.setValue(row, total, price * items.real(row, qua));
        order.writeDiscountSnapshot(row);
        timing.lap(items.text(row, cod));
    }
    // An item being edited keeps its new price when it is posted.
    if (items.state() == Table::State::Edit && items.currentRowId() >= 0) {
        const int row = items.currentRowId();
        // Without this, posting the edit buffer would write its old PRE and TOTAL over the values
        // just set; TOTAL uses the buffer's QUA.
        items.setField(QStringLiteral("PRE"), items.real(row, pre));
        items.setField(QStringLiteral("TOTAL"),
                       items.real(row, pre) * items.real(QStringLiteral("QUA")));
        order.writeDiscountSnapshotToBuffer();
    }
    // Totals are recalculated even when the save failed, so they follow whatever the item table
    // now holds.
    const QString error = change.save();
    order.CalculaTotal();
    if (!error.isEmpty())
        return stop(OrderMessage::error(error));
    return {true, false, {}, timing.messages(QStringLiteral("ATUALIZA_PEDIDO: "))};
}

} // namespace vorpex
