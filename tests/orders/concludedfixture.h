/*
 * Builds concluded orders for the tests by writing them straight into an installation's concluded
 * header and item tables, then saving those tables so the files match memory. addProductsAndTerms
 * must run first. It adds the standard products, two payment policies and, when the forms table is
 * empty, the payment forms; addOrder later looks up those policies to fill a header's term fields.
 * addOrder sums each item's pre times qua into the header's VBRU. fromFile and numbers let a test
 * load a saved table back from disk and list its NUM column.
 */
#pragma once

// Concluded orders for the tests: headers and items written straight into the concluded
// tables (and their files) of an installation, with a few products and policies.

#include "orderfixture.h"

#include "data/tablefile.h"
#include "data/tableschema.h"
#include "orders/concludedorder.h"
#include "orders/paymentterms.h"
#include "orders/sellers.h"

#include <QDate>

#include <vector>

namespace concludedfixture {

using namespace vorpex;
using orderfixture::addRow;
using orderfixture::Installation;

// These codes match the literal codes that orderfixture::addStandardProducts gives its three
// products, and the trailing notes give the wholesale price each one gets there.
inline const QString Plain = QStringLiteral("90001.01");    // wholesale 100
inline const QString Cheap = QStringLiteral("90002.02");    // wholesale 50
inline const QString Promoted = QStringLiteral("90003.03"); // on promotion: wholesale 80
// No product row is ever added under this code, so an item using it shows how the order actions
// treat a product missing from the catalogue.
inline const QString Gone = QStringLiteral("99999.99");     // not in the catalogue

// A policy of the tests: 30 and 60 days, "A PRAZO".
inline constexpr qint64 TermCode = 901;
inline const QString TermName = QStringLiteral("30/60 DIAS TESTE");
// A policy paid at once.
inline constexpr qint64 CashTermCode = 902;
inline const QString CashTermName = QStringLiteral("A VISTA TESTE");
// A policy code no policy has.
inline constexpr qint64 MissingTerm = 999;

// One concluded item as addOrder writes it. Its row gets pre and qua as PRE and QUA, and TOTAL as
// pre times qua. promocao goes to PROMOCAO as given.
struct Item
{
    QString code;
    double pre = 0;
    double qua = 0;
    QString promocao{};
};

// The defaults make a closed order (fechado "S") on the 30/60 test policy. transmitted is left
// invalid, so addOrder writes no DTATRANSM unless a test sets it.
struct Header
{
    QString fechado = QStringLiteral("S");
    QDate transmitted{};
    qint64 term = TermCode;
    QString obs = QStringLiteral("OBSERVAÇÃO DO PEDIDO");
    QString tran{};
};

inline void addProductsAndTerms(Installation &inst)
{
    orderfixture::addStandardProducts(inst);
    Table &p = *inst.dm->TbPolPrazos;
    // Each policy is added only when its code is absent, so calling this again on the same
    // installation adds no second row for it.
    if (p.findRow({"CODIGO"}, {TermCode}) < 0)
        addRow(p, {{"CODIGO", TermCode},
                   {"DESCRICAO", TermName},
                   {"NUMPARC", 2},
                   {"DIASPRIMEI", 30},
                   {"DIASENTPAR", 30},
                   {"PRAZOMEDIO", 45},
                   {"DESCFORVORPEX", "A PRAZO"}});
    if (p.findRow({"CODIGO"}, {CashTermCode}) < 0)
        addRow(p, {{"CODIGO", CashTermCode},
                   {"DESCRICAO", CashTermName},
                   {"NUMPARC", 1},
                   {"DIASPRIMEI", 0},
                   {"DIASENTPAR", 0},
                   {"PRAZOMEDIO", 0},
                   {"DESCFORVORPEX", "A VISTA"}});
    // The forms table is filled only when it has no rows, so forms already loaded from the
    // catalogue are kept as they are.
    Table &formas = *inst.dm->TbFormas;
    if (formas.rowCount() == 0) {
        addRow(formas, {{"COD", 1}, {"DESCRICAO", "A VISTA"}});
        addRow(formas, {{"COD", 2}, {"DESCRICAO", "A PRAZO"}});
    }
}

inline QString sellerCodeAt(Installation &inst, int position)
{
    // Picks the seller name at position from the store 01 list and maps it back to its code. An
    // out-of-range position gives an empty name from value, and value_or turns a missing code into
    // an empty string.
    const QString name = sellerNames(*inst.dm->TbVendedores, "01").value(position);
    return sellerCode(*inst.dm->TbVendedores, name, "01").value_or(QString());
}

// A concluded order of the kind, written to the tables' files.
inline void addOrder(Installation &inst, OrderKind kind, const QString &numero,
                     const std::vector<Item> &items, const Header &h = {})
{
    // orderTables picks the header and item tables of the given kind, so the same helper serves
    // both kinds of order.
    const OrderTables t = orderTables(*inst.dm, kind);
    double value = 0;
    for (const Item &i : items) {
        addRow(*t.itensPedidos, {{"NUM", numero},
                                 {"COD", i.code},
                                 {"ESPECIF", "PRODUTO DE TESTE " + i.code},
                                 {"NUMFAB", "NF " + i.code},
                                 {"LOCAL", "A1"},
                                 {"PRE", i.pre},
                                 {"QUA", i.qua},
                                 {"TOTAL", i.pre * i.qua},
                                 {"DAT", QDate(2026, 3, 10)},
                                 {"PROMOCAO", i.promocao}});
        // This running sum becomes VBRU. For example, items {90,2}, {45,4} and {70,1} give 180 +
        // 180 + 70 = 430.
        value += i.pre * i.qua;
    }
    // A code with no policy (such as MissingTerm) leaves policy empty. The header then gets
    // FORMAPG "A VISTA", CODFORMA 1 and zero PRE01 and PRE02, while CODCONDPG still holds the
    // unknown code. A policy with more than one instalment gets PRE02 60.
    const std::optional<PaymentPolicy> policy = findPolicyByCode(*inst.dm->TbPolPrazos, h.term);
    QVariantMap header{{"NUM", numero},
                       {"LOJA", "01"},
                       {"CODCLI", double(inst.customerCodeAt(1))},
                       {"NOME", "CLIENTE DO PEDIDO " + numero},
                       {"CNPJ", "12.345.678/0001-90"},
                       {"VEND", sellerCodeAt(inst, 1)},
                       {"VBRU", value},
                       {"DTE", QDate(2026, 3, 10)},
                       {"HORA", "10:15"},
                       {"TPENTREGA", inst.dm->TbTpEntrega->real(0, 0)},
                       {"FORMAPG", policy ? policy->forma : QString("A VISTA")},
                       {"CODFORMA", policy && policy->forma == "A PRAZO" ? 2.0 : 1.0},
                       {"OBS", h.obs},
                       {"TRAN", h.tran},
                       {"FECHADO", h.fechado},
                       {"CODCONDPG", double(h.term)},
                       {"PRE01", policy ? double(policy->diasPrimei) : 0.0},
                       {"PRE02", policy && policy->numParc > 1 ? 60.0 : 0.0}};
    // DTATRANSM is written only for a valid date, so an untransmitted order keeps that field null.
    if (h.transmitted.isValid())
        header["DTATRANSM"] = h.transmitted;
    addRow(*t.pedidos, header);
    // Items are saved before the header, and cached calculations are dropped last so later reads
    // see the new rows.
    inst.dm->saveUserTable(t.itensPedidos);
    inst.dm->saveUserTable(t.pedidos);
    Table::invalidateCalculations();
}

// A user table read back from its file in the installation.
inline std::unique_ptr<Table> fromFile(Installation &inst, const Table &table)
{
    // Builds a separate table carrying the named table's schema and loads it from the user file,
    // so a test sees what was saved rather than what is in memory. The table's name must have a
    // schema, because findSchema's result is dereferenced.
    auto t = std::make_unique<Table>(table.name());
    applySchema(*t, *findSchema(table.name()));
    TableFile::load(*t, inst.userFile(findSchema(table.name())->fileName));
    return t;
}

// The numbers of the rows of a table, one per row, in row order.
inline QStringList numbers(const Table &t)
{
    QStringList list;
    // Walks physical rows, so an order number shows up once for each of its item rows in an items
    // table.
    for (int row = 0; row < t.physicalRowCount(); ++row)
        list << t.text(row, t.field("NUM"));
    return list;
}

} // namespace concludedfixture
