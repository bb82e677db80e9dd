#pragma once

#include <QString>

#include <memory>
#include <string_view>

namespace vorpex {

class Session;
class StoreFieldsContext;

// Deciphers the enciphered columns of the per-store price table under one edition's key,
// taken once. number() gives exactly what decipherNumber() gives for the same stored text,
// text() what decipher() gives (trimmed when asked); the usual short ASCII values are read
// straight from the stored UTF-8 bytes, without building an intermediate text.
class StoreCipher
{
public:
    explicit StoreCipher(const QString &edition = {});

    QString edition() const { return m_edition; }
    // D-number: "," decimal separator; 0 when empty, null or not a number.
    double number(std::string_view storedUtf8) const;
    // D-text, with surrounding blanks removed when trimmed is true.
    QString text(std::string_view storedUtf8, bool trimmed) const;

private:
    QString slowText(std::string_view storedUtf8) const;
    // Deciphers an ASCII value into out (capacity 64); false when the fast path does not apply.
    bool decipherAscii(std::string_view storedUtf8, char *out) const;

    QString m_edition;
    QString m_key;
    char m_keyBytes[16] = {};
    int m_keyLength = 0;
};

// The per-store calculated fields of the product, price and similarity tables, and the
// record filter of the similar items.
//
// Which store each table joins (the session's stores):
//   TbProdutos        vLojaPedido when set, else vLojaPadrao;
//   TbFiltro          always vLojaPadrao (prices 0 for a customer account, TipoUsu "1", while
//                     the customer conditions in force are a TbCDVF row whose deciphered STS
//                     is "003");
//   TbSimilaridades   two-digit IDEMPFAT of TbMain, product in CODIGO;
//   TbSimilaridades2  two-digit IDEMPFAT of TbMain, product in CODSIMILA;
//   TbParPr           its own row (Saldo, prices, Curva; NomeLoja is the schema's lookup).
//
// Each computation is one index lookup in TbParPr plus the decipherings of the fields it
// fills: a hash probe finds the code's run of rows in CODIGO_LA order (the hash is built
// once per state of the price table, on the first lookup after it changed), a binary
// search by store within the run finds the store's row, and the first row of the run is
// the "first row of the code in any store" of the product table's fallback. Lookups are
// exact (case-sensitive) like findRow, read the whole price table whatever filter the
// price table itself shows, and never move its cursor.
//
// One lives in each session (Session::storeFields()).
class StoreFields
{
public:
    explicit StoreFields(Session &session);
    ~StoreFields();

    // Installs the calculation handlers of TbProdutos, TbFiltro, TbParPr, TbSimilaridades
    // and TbSimilaridades2. The edition key is the session's edition, taken now. Installing
    // again replaces the handlers (needed only when the edition changes).
    void install();

    // The billing store of the similarity tables: the two-digit IDEMPFAT of TbMain's current
    // row; empty when there is no row or the field is null.
    QString lojaFaturamento() const;

    // Switches the record filter of TbSimilaridades on or off. On, a row shows only when its
    // CODIGO differs from the CODIGO of the row examined just before (remembered in
    // dm.CodigoSimilaridadesAnterior, emptied when the filter is switched on and when a
    // new pass over the rows begins), so each run of rows of one product shows once.
    void setSimilarFilter(bool on);
    bool similarFilter() const;

    // The TbCDVF row of the customer conditions in force (-1: none), set by the customer
    // look-ups of the price routines; the result list's prices follow it at once.
    void setCustomerConditionsRow(int rowId);
    int customerConditionsRow() const { return m_customerRow; }

    // Whether the price table counts as open (it does after install). Closed, the product
    // table and the result list give zero balances, prices and quantities, empty dates and
    // texts, and leave BloqDescLoja null; the similarity tables give nothing.
    void setPriceTableOpen(bool open);

private:
    Session &m_session;
    std::unique_ptr<StoreFieldsContext> m_context;
    bool m_priceTableOpen = true;
    int m_customerRow = -1;
};

} // namespace vorpex
