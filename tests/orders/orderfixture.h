/*
 * Sets up a working installation for the order tests. generate writes a sample catalogue into a
 * program folder, and Installation opens a session over it with recorded prompts, loads the data
 * and resets the discount profile. Tests then add products, customer conditions and current-order
 * items in memory through addRow, which places values by field name into a row as wide as the
 * table's stored fields. Each helper that changes tables calls Table::invalidateCalculations
 * afterwards, and addItem and clearOrders also save the tables they touch. Enciphered fields are
 * written with encipher under Edition, the value the session's Sistema is set to.
 */
#pragma once

// A small installation for the order tests: a generated sample catalogue loaded by the data
// module, with test products and conditions added in memory.

#include "recordingprompts.h"
#include "samplecatalogue.h"

#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/globals.h"
#include "data/session.h"
#include "data/storefields.h"
#include "data/table.h"
#include "orders/currentorder.h"
#include "orders/orderchoices.h"
#include "orders/orderlists.h"
#include "orders/ordertotals.h"
#include "pricing/customerconditions.h"
#include "pricing/pricing.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

namespace orderfixture {

using namespace vorpex;

// Edition is both the session's Sistema and the key for every enciphered value written here.
// userFile spells the same letters as its subfolder.
inline const QString Edition = QStringLiteral("VR");

// A product of the tests and its row in one store; texts as stored before enciphering.
struct Product
{
    QString code;
    QString group = QStringLiteral("010");
    QString frac = QStringLiteral("N");
    double embPadrao = 1;
    QString saldo = QStringLiteral("10");
    QString local = QStringLiteral("A1");
    QString inventario = QStringLiteral("N");
    QString bloqVenda = QStringLiteral("N");
    QString mark{}; // promotion mark at the store
    // Prices, balance and location are texts because they are enciphered before storing. ata and
    // var go to PC_AT and PC_VA, and ataPro and varPro go to the promotional columns.
    QString ata = QStringLiteral("100");
    QString ataPro{};
    QString var = QStringLiteral("120");
    QString varPro{};
    QString store = QStringLiteral("01");
};

// Starts from a row of storedFieldCount empty values and puts each given value at its field's
// index, so fields that are not named stay null. It returns what appendRow returns, which callers
// such as setConditions and addItem use as the row for later access.
inline int addRow(Table &t, const QVariantMap &values)
{
    QVariantList row(t.storedFieldCount());
    for (auto it = values.begin(); it != values.end(); ++it)
        row[t.field(it.key())] = it.value();
    return t.appendRow(row);
}

// Writes a sample catalogue once into folder (program folder).
inline void generate(const QString &folder)
{
    // Makes a small catalogue of 30 products over 2 stores. initTestCase generates it once per
    // run, and the crash test copies the folder for each pass.
    SampleOptions options;
    options.products = 30;
    options.stores = 2;
    options.outDir = folder;
    generateSampleCatalogue(options);
}

// A session over an installation, its prompts recorded.
struct Installation
{
    QString program;
    QString documents;
    RecordingPrompts prompts;
    // The session owns the data module. dm points into it, so dm is valid only while session
    // lives.
    std::unique_ptr<Session> session;
    TDmDados *dm = nullptr;

    // The documents folder is created before the data module is pointed at it. Both folders are
    // set, and the load cache is turned off, before CarregarDados loads the data. Store fields are
    // installed and the order store is cleared after loading, and the discount profile is reset
    // last.
    Installation(const QString &programFolder, const QString &documentsFolder,
                 const QString &tipoUsu = QString())
        : program(programFolder)
        , documents(documentsFolder)
    {
        QDir().mkpath(documents);
        session = std::make_unique<Session>(prompts);
        session->Sistema = Edition;
        session->TipoUsu = tipoUsu;
        dm = &session->dm();
        dm->setProgramFolder(program);
        dm->setDocumentsFolder(documents);
        dm->setLoadCacheEnabled(false);
        dm->CarregarDados();
        session->storeFields().install();
        session->setLojaPedido(QString());
        publishForServices(*session);
        pricing(*session).perfil() = DiscountProfile{};
    }

    CurrentOrder &order(OrderKind kind) { return currentOrder(*session, kind); }

    // The user tables' files live in the VR subfolder of documents. The tests use this path to
    // read digests and to reload tables from disk.
    QString userFile(const QString &name) const
    {
        return QDir(documents + QStringLiteral("/VR")).filePath(name);
    }

    // Adds the catalogue row in plain text, plus the store's parameter row with prices, promotion
    // mark, balance (both SD and SDT from saldo) and location enciphered under Edition. INV and
    // BLVENDA stay plain. Returns the catalogue row; nothing is saved to disk here.
    int addProduct(const Product &p)
    {
        const int row = addRow(*dm->TbProdutos, {{"CODIGO", p.code},
                                                 {"ESPECIF", "PRODUTO DE TESTE " + p.code},
                                                 {"NUMFAB", "NF " + p.code},
                                                 {"LOCAL", "A1"},
                                                 {"GRUPO", p.group},
                                                 {"GRUPONOME", "GRUPO " + p.group},
                                                 {"FRAC", p.frac},
                                                 {"EMBPADRAO", p.embPadrao},
                                                 {"CLASSABC", "C"},
                                                 {"TIPOICM", "0"},
                                                 {"BLOQDESC", "N"}});
        const auto enc = [](const QString &plain) { return encipher(plain, Edition); };
        addRow(*dm->TbParPr, {{"CODIGO", p.code},
                              {"LA", p.store},
                              {"PC_AT", enc(p.ata)},
                              {"PC_AT_PR", enc(p.ataPro)},
                              {"PC_VA", enc(p.var)},
                              {"PC_VA_PR", enc(p.varPro)},
                              {"EO", enc(p.mark)},
                              {"SD", enc(p.saldo)},
                              {"SDT", enc(p.saldo)},
                              {"LC", enc(p.local)},
                              {"INV", p.inventario},
                              {"BLDES", "N"},
                              {"BLVENDA", p.bloqVenda}});
        Table::invalidateCalculations();
        return row;
    }

    // Sets plain values of the customer's conditions row (enciphered as stored); appends one.
    void setConditions(qint64 customer, const QVariantMap &plain)
    {
        Table &cdvf = *dm->TbCDVF;
        int row = findCustomerConditions(cdvf, StoreCipher(Edition), customer).rowId;
        if (row < 0)
            row = addRow(cdvf, {{"CDC", encipher(QString::number(customer), Edition)}});
        for (auto it = plain.begin(); it != plain.end(); ++it)
            cdvf.setValue(row, cdvf.field(it.key()), encipher(it.value().toString(), Edition));
        Table::invalidateCalculations();
    }

    // The principal account's code is converted from text, and a code that is not a number gives 0
    // through toLongLong.
    qint64 accountCustomer() { return dm->principalAccount()->codigo.toLongLong(); }

    // A customer of the register other than the account's own, with its list entry.
    QString customerEntryAt(int position) const
    {
        const Table &c = *dm->TbCliente;
        const int row = c.rowIdAt(position);
        return customerEntry(c.text(row, c.field("RAZAO")), qint64(c.real(row, c.field("CODIGO"))));
    }
    qint64 customerCodeAt(int position) const
    {
        const Table &c = *dm->TbCliente;
        return qint64(c.real(c.rowIdAt(position), c.field("CODIGO")));
    }

    // Choices that pass every closing check for a store account (user type "3").
    OrderChoices validChoices() const
    {
        OrderChoices c;
        c.loja = storeEntryOf(storeEntries(*dm->TbLojas), QStringLiteral("01"));
        c.cliente = customerEntryAt(1);
        c.vendedor = sellerNames(*dm->TbVendedores, QStringLiteral("01")).value(1);
        c.prazo = QStringLiteral("A VISTA");
        c.tipoEntrega = QStringLiteral("Retira no Balcão");
        c.obs = QStringLiteral("ENTREGAR PELA MANHÃ");
        return c;
    }

    // A current order item, posted and written.
    int addItem(OrderKind kind, const QString &code, double pre, double qua)
    {
        Table &items = *orderTables(*dm, kind).itens;
        const int row = addRow(items, {{"COD", code},
                                       {"ESPECIF", "PRODUTO DE TESTE " + code},
                                       {"NUMFAB", "NF " + code},
                                       {"LOCAL", "A1"},
                                       {"PEDIR", "SIM"},
                                       {"PRE", pre},
                                       {"QUA", qua},
                                       {"TOTAL", pre * qua}});
        dm->saveUserTable(&items);
        order(kind).CalculaTotal();
        return row;
    }

    // Empty order tables in memory and on disk; no totals, no profile.
    void clearOrders()
    {
        // Both kinds' current item tables and concluded header and item tables are cancelled,
        // cleared and saved empty, so files and memory both hold no orders afterwards.
        for (Table *t : {dm->TbItensPE, dm->TbItensPao, dm->TbPedVCG, dm->TbPedPDG, dm->TbItensVCG,
                         dm->TbItensPDG}) {
            t->cancel();
            t->clear();
            dm->saveUserTable(t);
        }
        // Both current orders then lose their totals, choices, window state and customer light.
        for (OrderKind kind : {OrderKind::VC, OrderKind::PD}) {
            CurrentOrder &current = order(kind);
            current.setTotals({});
            current.clearChoices();
            current.windowClosed();
            current.setCustomerLight(CustomerLight::Hidden);
        }
        pricing(*session).perfil() = DiscountProfile{};
    }
};

// The test products every order test can use.
inline void addStandardProducts(Installation &inst)
{
    inst.addProduct({.code = "90001.01"});
    inst.addProduct({.code = "90002.02", .ata = "50", .var = "60"});
    inst.addProduct({.code = "90003.03", .mark = "*", .ataPro = "80", .varPro = "90"});
    // The account may order: its conditions row is in good standing.
    inst.setConditions(inst.accountCustomer(), {{"STS", "001"}, {"STSFT", "S"}});
}

} // namespace orderfixture
