#pragma once

#include "data/rowref.h"
#include "pricing/discountprofile.h"

#include <QString>

namespace vorpex {

class Session;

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

    // The profile of the last customer loaded; the order windows read it and may clear its
    // ICMS difference for one order.
    DiscountProfile &perfil() { return m_perfil; }
    const DiscountProfile &perfil() const { return m_perfil; }

    // Default store: IDEMPFAT with two digits; empty when it has no value.
    QString LojaPadrao() const;
    // The account's resale margin (MARGEM), percent.
    double PerMargem() const;
    // Gross order price of an item (a row of the product table or the result list, with
    // their per-store fields): its wholesale (or promotional wholesale) price; 0 without one.
    double PrecoBruto(const RowRef &item) const;
    // Resale price of the product with the margin, read from the given item when it is that
    // product, else from the first row of the product in the item's list, else from the
    // product table; 0 when not in the catalogue. No table moves.
    double PrecoVenda(const QString &codigo, double margem, const RowRef &item = {}) const;
    // Resale price of the product with the account's margin; 0 when not in the catalogue.
    double PrecoVendaOrc(const QString &codigo) const;
    // Unit price the loaded customer pays, after the profile's discounts as the seller
    // (empty: none given) may grant them; 0 when not in the catalogue. descricao, when
    // given, receives the product's description (empty when not in the catalogue).
    double PrecoCompra(const QString &codigo, const QString &vendedor,
                       QString *descricao = nullptr);
    // Billing status of the customer: 1 when its STSFT is "S", else 3 (also when unknown or
    // unreadable). The customer's row becomes the conditions in force (none when not found).
    int StatusFatCliente(qint64 cliente);
    // Replaces the profile with the customer's for the payment form, billing store and
    // average term (see loadDiscountProfile).
    void GetPerDescCli(const QString &formaPagamento, const QString &lojaFaturamento,
                       double prazoMedio, qint64 cliente);

private:
    Session &m_session;
    DiscountProfile m_perfil;
};

// The session's price routines and discount profile.
Pricing &pricing(Session &session);

} // namespace vorpex
