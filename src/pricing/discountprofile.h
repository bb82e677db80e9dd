#pragma once

#include <QString>

namespace vorpex {

class Session;

// The discount conditions of the last customer loaded, percentages throughout. Replaced as a
// whole by each load; a default-constructed profile is the one of an unknown customer
// (retail table, no discounts, no restrictions).
struct DiscountProfile
{
    QString vUFDestino{};                        // customer's state (ECL)
    QString vTipoTabPreco = QStringLiteral("V"); // "A" wholesale table, other retail (TPC)
    QString vAssoCurvaAB = QStringLiteral("N");  // association-by-curve flag (PC1C)

    double vPerDescAsso = 0;       // association discount: no condition sets it
    double vPerDescEsp = 0;        // special (PC2)
    double vPerDescAVista = 0;     // cash (PC3, or the "01" policy)
    double vPerDescContraApre = 0; // on presentation (PC4, or the "02" policy)
    double vPerDescNegociado = 0;  // negotiated (PC6)
    double vPerDescNegociadoG = 0; // general negotiated (PC6G)
    double vPerDescAPrazo = 0;     // term (PC7, or the "06" policy bands)
    double vPerDescExtraord = 0;   // extraordinary (PC8)
    double vPerDescAFaturar = 0;   // to be invoiced (PC10, or the "11" policy)
    double vPerDescDifICMS = 0;    // ICMS difference between states ("03" policy)
    double wPForma = 0;            // the chosen payment form's policy discount
    // The step discount the order items record; no condition sets it.
    double wDegrau = 0;
    double wPerDegrau = 0;

    // Sellers to whom each discount is restricted; empty: any seller.
    QString vVendDescAsso{};      // CDV1
    QString vVendDescEspe{};      // CDV2
    QString vVendDescAVista{};    // CDV3
    QString vVendDescContrApre{}; // CDV4
    QString vVendDescDifICMS{};   // CDV5
    QString vVendDescNegociado{}; // CDV6
    QString vVendDescAPrazo{};    // CDV7
    QString vVendDescExtraord{};  // CDV8
    QString vVendDescAFaturar{};  // CDV10

    // A discount restricted to restrictedSeller may be granted when no seller is given, when
    // it is not restricted, or when the seller is the one it is restricted to.
    static bool vendedorPermite(const QString &restrictedSeller, const QString &seller);

    bool operator==(const DiscountProfile &) const = default;
};

// The profile of one customer for one payment form ("A PRAZO", "A FATURAR", "A VISTA",
// "CONTRA APRESENTACAO"; blanks around it ignored), billing store and average payment term
// in days. The customer's row (none when there is none) becomes the conditions in force
// (lookUpCustomerConditions). A customer
// row that cannot be read shows "Ocorreu um erro, por favor atualize os dados" and gives the
// profile of an unknown customer.
DiscountProfile loadDiscountProfile(Session &session, const QString &formaPagamento,
                                    const QString &lojaFaturamento, double prazoMedio,
                                    qint64 cliente);

} // namespace vorpex
