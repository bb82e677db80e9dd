#pragma once

#include "quotations/concludedquotations.h"
#include "widgets/framedwindow.h"

#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vorpex {

class Session;
class TextRowsModel;

// "::: ORÇAMENTOS CONCLUÍDOS :::": the stored quotations and the items of the selected one;
// search, print, delete, reopen into the current quotation, copy as a new quotation, or turn
// into the current VC order. Both lists are read again on every showing, after a search and
// after a deletion.
class TfOrcamentosG : public FramedWindow
{
    Q_OBJECT

public:
    // The printout of a stored quotation (after its two questions), with its value.
    using PrintHook = std::function<void(double numero, double valor)>;

    explicit TfOrcamentosG(Session &session, QWidget *parent = nullptr);

    void setPrinter(PrintHook print) { m_print = std::move(print); }
    // The quotation of the selected line; 0 when none.
    double selectedNumber() const;
    int lineCount() const { return int(m_lines.size()); }
    void selectLine(int line);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void readLists(QuotationColumn order);
    void showItems();
    void buscar();
    void imprimir();
    void excluir();
    void reabrir();
    void gerarNovo();
    void gerarPedido();

    Session &m_session;
    PrintHook m_print;
    std::vector<QuotationListLine> m_lines;
    QuotationColumn m_order = QuotationColumn::NumOrc;

    QTableView *m_list = nullptr;
    QTableView *m_items = nullptr;
    TextRowsModel *m_listModel = nullptr;
    TextRowsModel *m_itemsModel = nullptr;
    QComboBox *m_column = nullptr;
    QLineEdit *m_buscar = nullptr;
};

} // namespace vorpex
