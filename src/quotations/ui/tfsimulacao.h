#pragma once

#include "quotations/simulation.h"
#include "widgets/framedwindow.h"

#include <QHash>
#include <QString>

#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vorpex {

class TableModel;

// "::: SIMULADOR FINANCEIRO :::": the simulation lines of a concluded order (order form) or
// of one catalogue product (single form), each recomputed in the chosen calculation mode as
// its fields are left. A thin view over the session's Simulation; the simulation closes with
// the window.
class TfSimulacao : public FramedWindow
{
    Q_OBJECT

public:
    using PrintHook = std::function<void()>;

    explicit TfSimulacao(Simulation &simulation, QWidget *parent = nullptr);

    void setPrinter(PrintHook print) { m_print = std::move(print); }
    CalcMode mode() const;

    void done(int result) override;
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void setForm();
    int currentRowId() const;
    void selectRow(int position);
    void setMode(CalcMode mode);
    void VerLabels();
    void CalcSimula();
    void CalcPed();
    void leaveField();
    void showRow();
    void showOutcome(const CalcOutcome &outcome);

    Simulation &m_simulation;
    PrintHook m_print;
    bool m_busy = false;
    QHash<const QLineEdit *, QString> m_shown; // each field's text as showRow() wrote it

    QTableView *m_grid = nullptr;
    TableModel *m_model = nullptr;
    QLabel *m_produto = nullptr;
    QButtonGroup *m_modes = nullptr;
    QGroupBox *m_modeBox = nullptr;
    QLineEdit *m_precompra = nullptr;
    QLineEdit *m_margem = nullptr;
    QLineEdit *m_prevenda = nullptr;
    QLineEdit *m_qua = nullptr;
    QLineEdit *m_icms = nullptr;
    QLineEdit *m_pisCofins = nullptr;
    QLineEdit *m_comissao = nullptr;
    QLineEdit *m_despFin = nullptr;
    QLineEdit *m_desconto = nullptr;
    QLabel *m_custo = nullptr;
    QLabel *m_result1Caption = nullptr;
    QLabel *m_result1 = nullptr;
    QLabel *m_result1Unit = nullptr;
    QLabel *m_result2 = nullptr;
    QLabel *m_precoInicial = nullptr;
    QLabel *m_precoNegociado = nullptr;
    QLabel *m_diferenca = nullptr;
    QGroupBox *m_totalsBox = nullptr;
    QLabel *m_totalPedido = nullptr;
    QLabel *m_totalMargem = nullptr;
    QLabel *m_margemPedido = nullptr;
    QPushButton *m_totalizar = nullptr;
    QPushButton *m_imprimir = nullptr;
};

} // namespace vorpex
