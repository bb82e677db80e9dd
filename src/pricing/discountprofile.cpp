/*
 * Builds a DiscountProfile for one customer in three steps. It finds the customer's TbCDVF row,
 * reads that row's enciphered percentages and seller restrictions, then overrides the payment
 * form's discount and the ICMS difference from matching TbPolitcom rows. Policy rows match on the
 * deciphered CDP kind and on CDC compared as a number. Each matching row overwrites the value the
 * previous one set, so table order decides the result. The customer lookup also changes the
 * session's conditions in force as a side effect.
 */
#include "pricing/discountprofile.h"

#include "data/dmdados.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/storefields.h"
#include "data/table.h"
#include "pricing/customerconditions.h"

namespace vorpex {

namespace {

const QString Unreadable = QStringLiteral("Ocorreu um erro, por favor atualize os dados");

// Reads the enciphered fields of one row.
struct CipherRow
{
    // Holds references only, so it must not outlive the table and cipher it reads.
    const Table &table;
    int row;
    const StoreCipher &cipher;

    QString text(const char *name) const
    {
        return cipher.text(table.utf8(row, table.field(QLatin1String(name))), false);
    }
    double number(const char *name) const
    {
        return cipher.number(table.utf8(row, table.field(QLatin1String(name))));
    }
};

// The state of the billing store; empty when the store is unknown.
QString storeState(const Table *stores, const QString &store)
{
    // An empty result, from an empty store code or no CODLOJA match, later turns off the ICMS
    // difference policy.
    if (!stores || store.isEmpty())
        return {};
    const int row = stores->findRow({QStringLiteral("CODLOJA")}, {store});
    return row < 0 ? QString() : stores->text(row, stores->field(QStringLiteral("UF")));
}

// Calls apply(percentage, upper term) for each policy row of the kind and customer, in the
// table's order.
template<typename Apply>
void forEachPolicy(const Table *policies, const StoreCipher &cipher, const QString &kind,
                   qint64 customer, Apply apply)
{
    if (!policies)
        return;
    const double wanted = double(customer);
    const int cdp = policies->field(QStringLiteral("CDP"));
    const int cdc = policies->field(QStringLiteral("CDC"));
    const int prd = policies->field(QStringLiteral("PRD"));
    const int fxf = policies->field(QStringLiteral("FXF"));
    for (int pos = 0, n = policies->rowCount(); pos < n; ++pos) {
        const int row = policies->rowIdAt(pos);
        // Rows of another kind are skipped before CDC is deciphered. An unreadable CDC here is
        // skipped silently, unlike in the customer lookup.
        if (cipher.text(policies->utf8(row, cdp), false) != kind)
            continue;
        const std::optional<double> code =
            customerCodeNumber(cipher.text(policies->utf8(row, cdc), false));
        if (!code || *code != wanted)
            continue;
        // PRD is passed as the percentage and FXF as the upper term.
        apply(cipher.number(policies->utf8(row, prd)), cipher.number(policies->utf8(row, fxf)));
    }
}

} // namespace

bool DiscountProfile::vendedorPermite(const QString &restrictedSeller, const QString &seller)
{
    // Example: restricted "07" with seller "07" gives true, with seller "12" gives false; an empty
    // restriction gives true.
    return seller.isEmpty() || restrictedSeller.isEmpty() || restrictedSeller == seller;
}

DiscountProfile loadDiscountProfile(Session &session, const QString &formaPagamento,
                                    const QString &lojaFaturamento, double prazoMedio,
                                    qint64 cliente)
{
    DiscountProfile p; // an unknown customer's
    const TDmDados &data = session.dm();
    const StoreCipher cipher(session.Sistema);
    const CustomerRow found = lookUpCustomerConditions(session, cliente);
    // On an unreadable row rowId is -1, so after the message the unknown customer's profile is
    // returned.
    if (found.unreadable)
        session.prompts().plain(Unreadable);
    if (found.rowId < 0)
        return p;

    const CipherRow c{*data.TbCDVF, found.rowId, cipher};
    p.vUFDestino = c.text("ECL");
    p.vTipoTabPreco = c.text("TPC");
    p.vAssoCurvaAB = c.text("PC1C");
    p.vPerDescEsp = c.number("PC2");
    p.vPerDescAVista = c.number("PC3");
    p.vPerDescContraApre = c.number("PC4");
    p.vPerDescNegociado = c.number("PC6");
    p.vPerDescNegociadoG = c.number("PC6G");
    p.vPerDescAPrazo = c.number("PC7");
    p.vPerDescExtraord = c.number("PC8");
    p.vPerDescAFaturar = c.number("PC10");
    p.vVendDescAsso = c.text("CDV1");
    p.vVendDescEspe = c.text("CDV2");
    p.vVendDescAVista = c.text("CDV3");
    p.vVendDescContrApre = c.text("CDV4");
    p.vVendDescDifICMS = c.text("CDV5");
    p.vVendDescNegociado = c.text("CDV6");
    p.vVendDescAPrazo = c.text("CDV7");
    p.vVendDescExtraord = c.text("CDV8");
    p.vVendDescAFaturar = c.text("CDV10");

    const QString billingState = storeState(data.TbLojas, lojaFaturamento);

    // The payment form's policy: the last qualifying row wins, so the distributor lists the
    // term bands longest first and the shortest band that covers the term counts.
    const QString forma = formaPagamento.trimmed();
    // Writes both the form's own field and wPForma. With no matching row they keep their earlier
    // values: the TbCDVF percentage and 0.
    const auto policy = [&](const char *kind, double &target) {
        forEachPolicy(data.TbPolitcom, cipher, QLatin1String(kind), cliente,
                      [&](double percent, double) {
                          target = percent;
                          p.wPForma = percent;
                      });
    };
    if (forma == u"A PRAZO") {
        // PC7 is dropped first, so with no qualifying "06" band the term discount is 0, not the
        // customer's PC7.
        p.vPerDescAPrazo = 0;
        forEachPolicy(data.TbPolitcom, cipher, QStringLiteral("06"), cliente,
                      [&](double percent, double upTo) {
                          // Worked: prazoMedio 45 with bands (90, 3%), (60, 4%), (30, 5%) in that
                          // order. The 90 and 60 bands qualify and 30 does not, so the result is
                          // 4%. An upper term of 0 qualifies for any term.
                          if (upTo >= prazoMedio || upTo == 0) {
                              p.vPerDescAPrazo = percent;
                              p.wPForma = percent;
                          }
                      });
    } else if (forma == u"A FATURAR") {
        policy("11", p.vPerDescAFaturar);
    } else if (forma == u"A VISTA") {
        policy("01", p.vPerDescAVista);
    } else if (forma == u"CONTRA APRESENTACAO") {
        policy("02", p.vPerDescContraApre);
    }

    // Goods that stay in the store's state carry no ICMS difference.
    if (!billingState.isEmpty() && !p.vUFDestino.isEmpty() && billingState != p.vUFDestino)
        forEachPolicy(data.TbPolitcom, cipher, QStringLiteral("03"), cliente,
                      [&](double percent, double) { p.vPerDescDifICMS = percent; });
    return p;
}

} // namespace vorpex
