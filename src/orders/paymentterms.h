#pragma once

#include "data/table.h"

#include <QString>

#include <array>
#include <optional>

namespace vorpex {

// Days of up to ten instalments; unused ones hold 0.
using Instalments = std::array<int, 10>;

// Fills the days of the first vQtParc instalments (at most ten; always at least the first):
// the first after vDiasPrimeiraParc days, each further one vDiasEntreParc days later.
// Elements it does not fill keep their values.
void CalcPrazoParcelas(int vQtParc, int vDiasPrimeiraParc, int vDiasEntreParc, Instalments &result);

// True when the days suit the number of instalments: 1 needs a first day that is not 0; 2 to
// 10 need that many days, none 0 and all different; any other number passes.
bool ValidaPrazos(int vNumPrest, const Instalments &days);

// A payment-term policy (TbPolPrazos).
struct PaymentPolicy
{
    qint64 codigo = 0;
    QString descricao;
    int numParc = 0;    // NUMPARC
    int diasPrimei = 0; // DIASPRIMEI
    int diasEntPar = 0; // DIASENTPAR
    int prazoMedio = 0; // PRAZOMEDIO
    QString forma;      // DESCFORVORPEX

    Instalments instalments() const; // CalcPrazoParcelas over zeros
};

// The policy with this description, or with this code; no cursor moves.
std::optional<PaymentPolicy> findPolicyByDescription(const Table &tbPolPrazos,
                                                     const QString &descricao);
std::optional<PaymentPolicy> findPolicyByCode(const Table &tbPolPrazos, qint64 codigo);

// The average term an order of this value may have at closing: the band of TbPrazos, in table
// order, reached by moving forward while its ATE is below the value. Above every band (or with
// no band) the allowed term is 0, as in the policy window.
double allowedAverageTermAtClosing(const Table &tbPrazos, double valor);
// The average term the policy window allows (wPzMd): the first band with DE <= value <= ATE;
// 0 when there is none.
double allowedAverageTerm(const Table &tbPrazos, double valor);

// The payment-term checks of a closing, in their order: the average term against the value
// ("Prazo médio inválido para o valor do pedido"), then the instalment days ("Informe prazo
// válido"). Empty when the policy passes.
QString checkPolicyForValue(const PaymentPolicy &policy, const Table &tbPrazos, double valor);

// Rows of the policy window for the customer's payment type ("A VISTA", "A PRAZO",
// "A FATURAR", "CONTRA APRESENTACAO"; any other as "A VISTA"), the allowed average term
// wPzMd and the search text (DESCRICAO like "%text%"; "%" and "_" typed act as wildcards).
RowFilter policyWindowFilter(const QString &tipoPagamento, double wPzMd, const QString &search);

} // namespace vorpex
