#pragma once

// The two product reports of the reports window: "01-Relação de produtos por data de
// cadastro" and "02-Relação de produtos em promoção". The products come from the catalogue's
// product table with their stock and prices at the default store; the choices of the window
// become values (dates, a group code, an order), never filter or SQL text.

#include "reports/report.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace vorpex {
class TDmDados;
class Table;
} // namespace vorpex

namespace vorpex::report {

enum class ProductReportKind {
    None = -1,              // nothing chosen
    ByRegistrationDate = 0, // "01-Relação de produtos por data de cadastro"
    OnPromotion = 1,        // "02-Relação de produtos em promoção"
};

enum class ProductOrder { Code = 0, Description = 1, FactoryNumber = 2 };

// The window's choices, texts as typed.
struct ProductReportRequest
{
    ProductReportKind kind = ProductReportKind::None;
    QString fromText;  // "De", mask "##/##/####": nothing typed reads "  /  /    "
    QString toText;    // "à"
    QString groupName; // "Todos", a group's NOME, or empty
    ProductOrder order = ProductOrder::Description;
    bool onlyWithBalance = false; // "Somente itens com saldo"
};

// One line of the report.
struct ProductReportLine
{
    QString code;            // CODIGO
    QString description;     // ESPECIF
    QString application;     // APLICAC
    QString factoryNumber;   // NUMFAB
    QString group;           // GRUPO
    double balance = 0;      // SaldoProd: SDT at the store
    double storeBalance = 0; // SaldoLoja: SD at the store
    double price = 0;        // PreVenda: PC_AT
    double promoPrice = 0;   // PrePromo: PC_AT_PR; 0 not on promotion
    QDate registered;        // DATACAD

    bool onPromotion() const { return promoPrice != 0; } // the "P" mark
};

// What the report prints: its header values and its lines in order.
struct ProductReportDocument
{
    ProductReportKind kind = ProductReportKind::ByRegistrationDate;
    QString productName; // "NEW Vorpex" / "NEW PELORAMA"
    QString groupText;   // code + "-" + name, or "TODOS"
    QString fromText;    // the dates as typed ("" when not typed)
    QString toText;
    std::vector<ProductReportLine> lines;

    QString periodText() const { return fromText + QStringLiteral(" à ") + toText; }
};

// Which of the two date fields a message is about (the window focuses it).
enum class ProductReportField { None, Report, From, To };

struct ProductReportOutcome
{
    QString error; // empty: the document is ready
    ProductReportField focus = ProductReportField::None;
    ProductReportDocument document;

    bool ok() const { return error.isEmpty(); }
};

// Where the report reads its products and prices.
struct ProductReportSource
{
    const Table *products = nullptr; // TbProdutos (PRODUTO.FDS)
    const Table *prices = nullptr;   // TbParPr
    const Table *groups = nullptr;   // TbGrupos
    QString store;                   // vLojaPadrao
    QString edition;                 // the text cipher's key
    bool showPrices = false;         // productReportShowsPrices()

    static ProductReportSource of(const TDmDados &dm, const QString &store, bool showPrices);
};

// The report's items: "01-…" then "02-…".
QStringList productReportNames();
// The group choice: "Todos" first, then the NOME of every group, sorted.
QStringList productReportGroupChoices(const Table &groups);

// A date typed in a "##/##/####" field: nothing typed (no digit), a date, or not a date.
struct TypedDate
{
    bool typed = false;
    QDate date; // invalid when typed but not a date

    static TypedDate parse(const QString &text);
    bool invalid() const { return typed && !date.isValid(); }
};

// The prices print only for a customer account (user type "1") or when the customer row the
// customer conditions stand at has the status "003"; otherwise they print as 0.
bool productReportShowsPrices(const QString &tipoUsu, const QString &customerStatus);
// The deciphered STS of a customer conditions row (TbCDVF); empty without one (-1).
QString currentCustomerStatus(const TDmDados &dm, int customerRow, const QString &edition);

// "&OK": checks the choices and reads the lines.
ProductReportOutcome buildProductReport(const ProductReportRequest &request,
                                        const ProductReportSource &source);

// The report on the report layer: A4 portrait, 10 mm margins, the header on every page.
Report productReport(const ProductReportDocument &document);

} // namespace vorpex::report
