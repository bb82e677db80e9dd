#pragma once

#include "orders/ordersplit.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace vorpex {

class CurrentOrder;
class SplitRowsModel;

// "Divisão de Pedido": the items of a concluded order still in the catalogue, all marked at
// first; a double-click marks or unmarks one, the check box all; "Confirmar" moves the
// marked ones into the current order of the kind (orders/ordersplit.h).
class TfDividirPedido : public QDialog
{
    Q_OBJECT

public:
    TfDividirPedido(CurrentOrder &current, const QString &numero, QWidget *parent = nullptr);
    ~TfDividirPedido() override;

    const TbItensTmp &itens() const { return m_itens; }
    void toggle(int row);      // a double-click on the row
    void markAll(bool marked); // the check box
    void confirmar();          // "Confirmar"
    bool split() const { return m_split; }

    QLabel *itemsLabel() const { return m_numItens; }
    QLabel *totalLabel() const { return m_totalBruto; }

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void done(int result) override;

private:
    void showCounters();

    CurrentOrder &m_current;
    QString m_numero;
    TbItensTmp m_itens;
    bool m_split = false;
    SplitRowsModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QCheckBox *m_todos = nullptr;
    QLabel *m_numItens = nullptr;
    QLabel *m_totalBruto = nullptr;
    QPushButton *m_confirmar = nullptr;
    QPushButton *m_cancelar = nullptr;
    QToolButton *m_close = nullptr;
};

} // namespace vorpex
