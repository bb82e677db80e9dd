/*
 * Turns the current order into a concluded order in three stages, which concludeOrder runs in
 * order. checkBeforeRefresh asks for confirmation and checks the items, store and seller;
 * AtualizaPedido then refreshes the order. checkAfterRefresh checks the value, payment policy,
 * customer, account, delivery type and transporter, and gathers what it found into a ClosingPlan.
 * writeClosing takes a new number and, in one TableChange, writes the concluded items and header
 * and empties the current items, then resets the current order. Each stage stops at its first
 * refusal, with a message, or with none when the user declined a prompt.
 */
#include "orders/orderclosing.h"

#include "data/dmdados.h"
#include "data/funcoes.h"
#include "data/session.h"
#include "data/storefields.h"
#include "data/table.h"
#include "data/tablechange.h"
#include "orders/currentorder.h"
#include "orders/itemtiming.h"
#include "orders/ordernumber.h"
#include "orders/orderrefresh.h"
#include "orders/sellers.h"
#include "orders/transporterrule.h"
#include "pricing/customerconditions.h"
#include "pricing/pricing.h"

namespace vorpex {

namespace {

// A row of stored values for a table, filled by field name.
class RowValues
{
public:
    // Sized to the table's stored fields so set can place values by field index; any field not set
    // stays null.
    explicit RowValues(const Table &t)
        : m_table(t)
        , m_values(t.storedFieldCount())
    {}
    // Returns itself so calls chain, as the item and header rows below do.
    RowValues &set(const char *name, const QVariant &value)
    {
        m_values[m_table.field(QLatin1String(name))] = value;
        return *this;
    }
    const QVariantList &values() const { return m_values; }

private:
    const Table &m_table;
    QVariantList m_values;
};

// Rows of the concluded items that already carry the number: left by a closing that could not
// write its header. The number is new, so no header owns them.
void removeOrphanItems(Table &itens, const QString &numero)
{
    // Walks physical rows from the end, so removing a row does not shift the rows still to be
    // visited.
    const int num = itens.field(QStringLiteral("NUM"));
    for (int row = itens.physicalRowCount() - 1; row >= 0; --row)
        if (itens.text(row, num) == numero)
            itens.removeRow(row);
}

// Returns the product's trimmed Exp_OkLoja text, or empty when the code is not in TbProdutos.
QString promotionMark(const TDmDados &dm, const QString &code)
{
    const Table &products = *dm.TbProdutos;
    const int row = products.findRow({QStringLiteral("CODIGO")}, {code});
    if (row < 0)
        return {};
    return products.text(row, products.field(QStringLiteral("Exp_OkLoja"))).trimmed();
}

} // namespace

// Returns empty when the account may order, otherwise the first reason found: not found, billing
// status, then STS "009". The checked account is the principal account, not the customer chosen in
// the order. The message says "cliente" for TipoUsu "1" and "representante" for any other type.
QString accountStatusMessage(CurrentOrder &order)
{
    TDmDados &dm = order.dm();
    const QString word = order.session().TipoUsu == u"1" ? QStringLiteral("cliente")
                                                         : QStringLiteral("representante");
    const std::optional<AccountRecord> account = dm.principalAccount();
    // Without a principal account or a code number, a default CustomerRow is checked instead of
    // looking one up.
    const std::optional<double> code = account ? customerCodeNumber(account->codigo) : std::nullopt;
    const StoreCipher cipher(order.session().Sistema);
    const CustomerRow found =
        code ? lookUpCustomerConditions(order.session(), qint64(*code)) : CustomerRow{};
    if (found.rowId < 0)
        return QStringLiteral("O ") + word +
               QStringLiteral(" selecinado não foi localizado no banco de dados local.");
    const Table &cdvf = *dm.TbCDVF;
    const auto field = [&](const char *name) {
        // Each value is read as UTF-8 and passed through the session's StoreCipher before it is
        // compared.
        return cipher.text(cdvf.utf8(found.rowId, cdvf.field(QLatin1String(name))), false);
    };
    // Billing status "S" is the account in good standing (the green light); any other blocks.
    if (field("STSFT") != u"S")
        return QStringLiteral("O ") + word + QStringLiteral(" selecinado se encontra bloqueado.");
    if (field("STS") == u"009")
        return QStringLiteral("O ") + word +
               QStringLiteral(" não possui permissão para acessar o sistema.");
    return {};
}

ClosingCheck checkBeforeRefresh(CurrentOrder &order, ClosingMode mode, Prompts &prompts)
{
    ClosingCheck result;
    // refuse stores the message and returns a copy of result with passed still false.
    const auto refuse = [&result](const OrderMessage &message) {
        result.message = message;
        return result;
    };
    // Declining the save question returns with no message, so the caller has nothing to show.
    if (mode == ClosingMode::Save && !prompts.confirm(OrderQuestions::save()))
        return result;

    TDmDados &dm = order.dm();
    Pricing &pricing = order.pricing();
    const Table &items = order.items();

    // The checks, in their fixed order; each refusal stops the closing.
    if (items.isEmpty())
        return refuse(OrderMessage::error(QStringLiteral("Não há itens informados no pedido.")));
    if (order.isEditing())
        return refuse(OrderMessage::error(
            QStringLiteral("Operação pendente! Finalize antes de fechar o pedido.")));

    OrderChoices c = order.choices();
    if (c.loja.isEmpty())
        return refuse(OrderMessage::error(QStringLiteral("Selecione a Empresa"), OrderField::Loja));
    // Declining the store question also returns without a message.
    if (c.lojaCodigo() != pricing.LojaPadrao() &&
        !prompts.confirm(QStringLiteral("Loja escolhida diferente da Loja Padrão! Confirma?")))
        return result;
    // The store is set before the seller checks, so it stays set even when those refuse.
    order.session().setLojaPedido(c.lojaCodigo()); // per-store values at the order's store

    if (c.vendedor.isEmpty())
        return refuse(
            OrderMessage::error(QStringLiteral("Selecione o Vendedor"), OrderField::Vendedor));
    if (!sellerCode(*dm.TbVendedores, c.vendedor, c.lojaCodigo()))
        return refuse(OrderMessage::plain(
            QStringLiteral("Vendedor não cadastrado. Selecione um dos vendedores na lista."),
            OrderField::Vendedor));
    result.passed = true;
    result.plan.mode = mode;
    // The seller is looked up a second time here; the check above guarantees a value.
    result.plan.seller = *sellerCode(*dm.TbVendedores, c.vendedor, c.lojaCodigo());
    return result;
}

ClosingCheck checkAfterRefresh(CurrentOrder &order, ClosingCheck checked, Prompts &prompts)
{
    ClosingCheck result;
    // The first check's plan carries over, keeping mode and seller, while passed starts false
    // again.
    result.plan = std::move(checked.plan);
    const auto refuse = [&result](const OrderMessage &message) {
        result.message = message;
        return result;
    };
    TDmDados &dm = order.dm();
    Pricing &pricing = order.pricing();
    const Table &items = order.items();
    ClosingPlan &plan = result.plan;
    const ClosingMode mode = plan.mode;
    const OrderChoices c = order.choices();
    // Uses the refreshed items' total; zero, a negative value or NaN all fail this test.
    const double valor = totalsOf(items).valor;
    if (!(valor > 0))
        return refuse(OrderMessage::error(QStringLiteral("Pedido com valor inválido")));

    if (c.prazo.isEmpty())
        return refuse(OrderMessage::plain(QStringLiteral("Informe a condição de pagamento"),
                                          OrderField::Prazo));
    const std::optional<PaymentPolicy> policy = findPolicyByDescription(*dm.TbPolPrazos, c.prazo);
    if (!policy)
        return refuse(OrderMessage::plain(QStringLiteral("Politica de prazo não localizada")));
    // checkPolicyForValue returns empty when the policy allows this value, otherwise the refusal
    // text.
    if (const QString refused = checkPolicyForValue(*policy, *dm.TbPrazos, valor);
        !refused.isEmpty())
        return refuse(OrderMessage::error(refused));

    plan.summary = orderSummary(c, totalsOf(items), mode);
    // Declining the summary returns without a message, but the summary stays in the plan for the
    // caller.
    if (!prompts.summary(plan.summary.data(), plan.summary.question))
        return result;

    if (c.cliente.isEmpty())
        return refuse(
            OrderMessage::error(QStringLiteral("Selecione o Cliente"), OrderField::Cliente));
    const Table &clientes = *dm.TbCliente;
    const std::optional<qint64> customer = c.clienteCodigo();
    // The code comes from the last six characters of the entry; when they are not a number, the
    // result is -1 and the order is refused as customer not found.
    const int customerRow =
        customer ? clientes.findRow({QStringLiteral("CODIGO")}, {double(*customer)}) : -1;
    if (customerRow < 0)
        return refuse(OrderMessage::plain(QStringLiteral("Cliente não localizado")));
    if (const QString blocked = accountStatusMessage(order); !blocked.isEmpty())
        return refuse(OrderMessage::error(blocked, OrderField::Loja));
    QString nome, cnpj;
    // Only TipoUsu "1" and "2" copy the name and CNPJ; other types write both empty into the
    // header. Type "2" also requires a CNPJ.
    if (order.session().TipoUsu == u"1" || order.session().TipoUsu == u"2") {
        nome = clientes.text(customerRow, clientes.field(QStringLiteral("RAZAO")));
        cnpj = clientes.text(customerRow, clientes.field(QStringLiteral("CGC")));
        if (order.session().TipoUsu == u"2" && cnpj.isEmpty())
            return refuse(
                OrderMessage::plain(QStringLiteral("Cliente não está com o CNPJ informado.\n\nPor "
                                                   "favor corrigir em Cadastro de clientes."),
                                    OrderField::Cliente));
    }

    if (c.tipoEntrega.isEmpty())
        return refuse(OrderMessage::plain(QStringLiteral("Informe o tipo de entrega."),
                                          OrderField::TipoEntrega));
    const Table &tipos = *dm.TbTpEntrega;
    const int tipoRow = tipos.findRow({QStringLiteral("DESCRICAO")}, {c.tipoEntrega});
    if (tipoRow < 0)
        return refuse(OrderMessage::plain(QStringLiteral("Tipo de entrega inválido"),
                                          OrderField::TipoEntrega));
    // The header stores the delivery type's numeric CODIGO, not its description.
    const double tipoEntrega = tipos.real(tipoRow, tipos.field(QStringLiteral("CODIGO")));

    // The discounts of the header's term decide what the transporter rule asks.
    pricing.GetPerDescCli(policy->forma, c.lojaCodigo(), policy->prazoMedio, *customer);
    QString tran;
    // When no transporter is needed, tran stays empty and is written empty to the header.
    if (transporterNeeded(c.tipoEntrega)) {
        if (c.transportadora.isEmpty())
            return refuse(OrderMessage::plain(QStringLiteral("Selecione a transportadora"),
                                              OrderField::Transportadora));
        const OrderMessage refused =
            ValidaTrans(*dm.TbTransp, pricing.perfil(), c.transportadora, prompts, tran);
        // ValidaTrans fills tran only when it accepts; an empty tran returns its message as the
        // refusal.
        if (tran.isEmpty())
            return refuse(refused);
    }

    result.passed = true;
    // The choices are copied here, so writeClosing uses what was checked even if the window
    // changes afterwards.
    plan.choices = c;
    plan.policy = *policy;
    plan.customer = *customer;
    plan.nome = nome;
    plan.cnpj = cnpj;
    plan.tipoEntrega = tipoEntrega;
    plan.tran = tran;
    return result;
}

ClosingResult writeClosing(CurrentOrder &order, const ClosingPlan &plan, const QDateTime &now)
{
    ClosingResult result;
    result.mode = plan.mode;
    result.summary = plan.summary;
    const auto refuse = [&result](const OrderMessage &message) {
        result.message = message;
        return result;
    };
    TDmDados &dm = order.dm();
    Pricing &pricing = order.pricing();
    const OrderTables tables = order.tables();
    Table &items = *tables.itens;
    const OrderChoices &c = plan.choices;
    const ClosingMode mode = plan.mode;
    const PaymentPolicy *policy = &plan.policy;
    const std::optional<qint64> customer = plan.customer;
    const QString &nome = plan.nome, &cnpj = plan.cnpj, &seller = plan.seller, &tran = plan.tran;
    const double tipoEntrega = plan.tipoEntrega;

    // The concluded order's items and header and the emptied current items are one change,
    // whole after any crash; items an older closing left under the number go first.
    const int number = IncNumPedNew(dm, numberKind(order.kind()));
    if (number > MaxOrderNumber)
        return refuse(OrderMessage::error(
            QStringLiteral("Limite de numeração de pedidos atingido (%1).").arg(MaxOrderNumber)));
    const QString numero = formatOrderNumber(number);

    Table &itensPedidos = *tables.itensPedidos;
    Table &pedidos = *tables.pedidos;
    TableChange change(dm, {&itensPedidos, &pedidos, &items});
    // Removing orphans inside the change means they are dropped and the new rows written in the
    // same save.
    removeOrphanItems(itensPedidos, numero);
    const bool promotion = writesPromotion(order.kind());
    double vbru = 0;
    ItemTiming timing(order.session().DiagnosticTiming, order.kind());
    for (int pos = 0; pos < items.rowCount(); ++pos) {
        const int row = items.rowIdAt(pos);
        const auto value = [&](const char *name) {
            return items.value(row, items.field(QLatin1String(name)));
        };
        const double pre = value("PRE").toDouble();
        const double qua = value("QUA").toDouble();
        // Rows whose price times quantity is not positive are skipped, and VBRU sums only the kept
        // ones. For example, items 10×2 and 5×0 give VBRU 20 and one concluded item.
        if (!(pre * qua > 0))
            continue;
        vbru += pre * qua;
        RowValues item(itensPedidos);
        item.set("NUM", numero)
            .set("COD", value("COD"))
            .set("ESPECIF", value("ESPECIF"))
            .set("NUMFAB", value("NUMFAB"))
            .set("PRE", pre)
            .set("QUA", qua)
            .set("TOTAL", value("TOTAL"))
            .set("LOCAL", value("LOCAL"))
            .set("DAT", now.date())
            .set("DEGRAU", value("DEGRAU"))
            .set("DESCDIF", value("DESCDIF"))
            .set("DESCNEGOC", value("DESCNEGOC"))
            .set("DESCFORMA", value("DESCFORMA"))
            .set("DESCESPEC", value("DESCESPEC"))
            .set("DESCASSO", value("DESCASSO"));
        // PROMOCAO is written only for kinds where writesPromotion holds.
        if (promotion)
            item.set("PROMOCAO", promotionMark(dm, value("COD").toString()));
        itensPedidos.appendRow(item.values());
        timing.lap(value("COD").toString());
    }

    const Instalments days = policy->instalments();
    RowValues header(pedidos);
    header.set("NUM", numero)
        .set("LOJA", c.lojaCodigo())
        .set("CODCLI", double(*customer))
        .set("NOME", nome)
        .set("CNPJ", cnpj)
        .set("VEND", seller)
        .set("DTE", now.date())
        .set("HORA", now.time().toString(QStringLiteral("HH:mm")))
        .set("TPENTREGA", tipoEntrega)
        .set("CODCONDPG", double(policy->codigo))
        .set("FORMAPG", policy->forma)
        .set("CODFORMA", double(GetCodFormaLegado(policy->forma)))
        .set("TRAN", tran)
        .set("OBS", c.obs.left(OrderChoices::ObsLength))
        .set("FECHADO", mode == ClosingMode::Close ? QStringLiteral("S") : QStringLiteral("N"))
        .set("VBRU", vbru)
        .set("USUARIO", QString());
    for (int i = 0; i < 10; ++i)
        header.set(
            QStringLiteral("PRE%1").arg(i + 1, 2, 10, QLatin1Char('0')).toLatin1().constData(),
            double(days[std::size_t(i)]));
    const int headerRow = pedidos.appendRow(header.values());
    // Clearing the items inside the change means the current order empties only in the same save
    // that stores the concluded one.
    items.clear();

    // When the save fails, the total is recomputed from the items and the choices are kept, so the
    // user can try again.
    if (const QString error = change.save(); !error.isEmpty()) {
        order.CalculaTotal();
        return refuse(OrderMessage::error(error));
    }

    // A fresh current order.
    order.setTotals(OrderTotals{});
    // For TipoUsu "2", the discount profile is also reset.
    if (order.session().TipoUsu == u"2")
        pricing.perfil() = DiscountProfile{};
    // Leaves the header table positioned on the new order's row.
    pedidos.moveToRow(headerRow);
    order.clearChoices();

    result.timing += timing.messages(QStringLiteral("PREPARANDO_PARA_IMPRIMIR: "));
    result.concluded = true;
    result.numero = numero;
    result.policy = *policy;
    return result;
}

ClosingResult concludeOrder(CurrentOrder &order, ClosingMode mode, Prompts &prompts,
                            const QDateTime &now)
{
    // Same as the overload below with no callback before writing.
    return concludeOrder(order, mode, prompts, {}, now);
}

ClosingResult concludeOrder(CurrentOrder &order, ClosingMode mode, Prompts &prompts,
                            const std::function<void()> &beforeWriting, const QDateTime &now)
{
    ClosingResult result;
    result.mode = mode;
    ClosingCheck checked = checkBeforeRefresh(order, mode, prompts);
    if (!checked.passed) {
        result.message = checked.message;
        return result;
    }
    // The refresh may reprice the items before a later check refuses.
    const RefreshResult refreshed = AtualizaPedido(order, prompts);
    result.timing = refreshed.timing;
    if (refreshed.stopped) {
        result.message = refreshed.message;
        return result;
    }
    checked = checkAfterRefresh(order, std::move(checked), prompts);
    // The summary is copied before the passed test, so a refusal after the summary prompt still
    // returns it.
    result.summary = checked.plan.summary;
    if (!checked.passed) {
        result.message = checked.message;
        return result;
    }
    // beforeWriting runs only after both checks passed, immediately before the tables are written.
    if (beforeWriting)
        beforeWriting();
    ClosingResult written = writeClosing(order, checked.plan, now);
    // The refresh's timing messages come first, followed by those of the writing.
    written.timing = result.timing + written.timing;
    return written;
}

} // namespace vorpex
