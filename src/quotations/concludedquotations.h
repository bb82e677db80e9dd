#pragma once

#include "orders/ordermessages.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vorpex {

class Prompts;
class Session;
class TDmDados;
class Table;

// One line of the concluded quotations list: a quotation's header values. Rows of one
// quotation that differ in a header value (such as the date) give one line per combination.
struct QuotationListLine
{
    double NUMORC = 0;
    QDate DATA;
    QString CLIENTE;
    QString ENDERECO;
    QString FONECLIFIX;
    QString FONECLICEL;
    QString IDENTIDADE;
    QString CPF;
    QString PLACA;
    QString MARCA;
    QString MODELO;
    QString ANO;
    QString COR;
    QString NASCIMENTO;
    QDate VALIDADE;
    QString EMAIL;
    QString DESCRICAO;
    std::optional<qint64> NIVELCOMB;
};

// One item of a concluded quotation.
struct QuotationItemLine
{
    double NUMORC = 0;
    QDate DATA;
    QString CODIGO;
    QString ESPECIF;
    double PRECO = 0;
    double QUANT = 0;
    QDate VALIDADE;

    // The price rounded to two decimals times the quantity.
    double total() const;
};

// The columns the list can be searched by, in the order of the drop-down list.
enum class QuotationColumn {
    NumOrc,
    Cliente,
    FoneCliFix,
    FoneCliCel,
    Identidade,
    Cpf,
    Placa,
    Modelo
};
QStringList quotationSearchColumns(); // "NumOrc", "Cliente", ...
std::optional<QuotationColumn> quotationColumnNamed(const QString &name);

// The list, one line per quotation, ordered by the column (then by number). Reads every row
// of TbOrcGeral whatever its cursor or filter.
std::vector<QuotationListLine> quotationList(const Table &orcGeral,
                                             QuotationColumn order = QuotationColumn::NumOrc);
// The column's text of a line, as the search compares it.
QString columnText(const QuotationListLine &line, QuotationColumn column);
// The first line whose column starts with the text, ignoring case; -1 when none
// (notFoundMessage()).
int findQuotation(const std::vector<QuotationListLine> &lines, QuotationColumn column,
                  const QString &text);
QString notFoundMessage();

// The items of one quotation, in stored order.
std::vector<QuotationItemLine> quotationItems(const Table &orcGeral, double numorc);
// PRECO × QUANT over the quotation's rows.
double quotationValue(const Table &orcGeral, double numorc);

// "Excluir": every row of the quotation removed and "ORCGERAL.FDS" written, all or nothing.
OrderMessage deleteQuotation(TDmDados &dm, double numorc);

QString reopenQuestion(double numorc);
QString copyQuestion(double numorc);

// "Gerar Pedido": the quotation's items become the current VC order, at the products'
// wholesale prices. Asks its questions through prompts. Codes starting with "8" and codes
// not in the catalogue are skipped; items without stock, under inventory or blocked for sale
// at the store are left out and counted. The current VC items are replaced and written in
// one change.
struct QuotationToOrder
{
    bool done = false;
    int added = 0;
    int leftOut = 0;
    OrderMessage message; // the closing message, or the error of a write that failed
};
QuotationToOrder quotationToOrder(Session &session, double numorc, Prompts &prompts,
                                  const QDate &today = QDate::currentDate());

} // namespace vorpex
