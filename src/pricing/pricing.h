#pragma once

#include "pricing/discountprofile.h"

#include <QString>

#include <functional>

namespace vorpex {

class Session;
class Table;

// The price routines over a session's tables (TbProdutos with its per-store fields, TbMain,
// TbCDVF, TbPolitcom, TbLojas), its edition and user type, and the discount profile they
// share; the session holds one (pricing(session)). None of them
// writes a table and none rounds; prices are rounded only when shown. An item is on promotion
// at the store when its Exp_OkLoja mark, trimmed, is not empty ("*" promotion, "!" curve
// item): its promotional columns (PreAtaPro, PreVarPro) are then read instead of the normal
// ones (PreAta, PreVar).
class Pricing
{
public:
    explicit Pricing(Session &session);

    Session &session() const { return m_session; }
    // The visible list, whose current row is the selected item (TbProdutos or TbFiltro);
    // the product table when not set.
    void setVisibleList(std::function<Table *()> visibleList)
    {
        m_visibleList = std::move(visibleList);
    }

    // The profile of the last customer loaded; the order windows read it and may clear its
    // ICMS difference for one order.
    DiscountProfile &perfil() { return m_perfil; }
    const DiscountProfile &perfil() const { return m_perfil; }

    // Default store: IDEMPFAT with two digits; empty when it has no value.
    QString LojaPadrao() const;
    // The account's resale margin (MARGEM), percent.
    double PerMargem() const;
    // Gross order price of the selected item: its wholesale (or promotional wholesale) price.
    double PrecoBruto() const;
    // Resale price of the product with the margin. Moves the visible list to the product;
    // a product not in the visible list is priced from the product table, and one not in
    // the catalogue is priced 0.
    double PrecoVenda(const QString &codigo, double margem);
    // Resale price of the product with the account's margin; 0 when not in the catalogue.
    double PrecoVendaOrc(const QString &codigo) const;
    // Unit price the loaded customer pays, after the profile's discounts as the seller
    // (empty: none given) may grant them; 0 when not in the catalogue. descricao, when
    // given, receives the product's description (empty when not in the catalogue).
    double PrecoCompra(const QString &codigo, const QString &vendedor,
                       QString *descricao = nullptr);
    // Billing status of the customer: 1 when its STSFT is "S", else 3 (also when unknown or
    // unreadable). Leaves TbCDVF on the customer's row, or at its end.
    int StatusFatCliente(qint64 cliente);
    // Replaces the profile with the customer's for the payment form, billing store and
    // average term (see loadDiscountProfile).
    void GetPerDescCli(const QString &formaPagamento, const QString &lojaFaturamento,
                       double prazoMedio, qint64 cliente);

private:
    Table *visibleList() const;

    Session &m_session;
    std::function<Table *()> m_visibleList;
    DiscountProfile m_perfil;
};

// The session's price routines and discount profile.
Pricing &pricing(Session &session);

} // namespace vorpex
