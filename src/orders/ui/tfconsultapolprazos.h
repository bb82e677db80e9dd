#pragma once

#include "widgets/framedwindow.h"

#include <QString>

#include <optional>

class QLineEdit;
class QTableView;

namespace vorpex {

class TableModel;
class TDmDados;

// The payment-term policy window: the policies a customer may choose for an order of a given
// value. A double-click on a policy chooses it and closes the window; the close picture and
// Esc close it without a choice. However it closes, the policies are shown unfiltered again,
// in description order.
class TfConsultaPolPrazos : public FramedWindow
{
    Q_OBJECT

public:
    explicit TfConsultaPolPrazos(TDmDados &dm, QWidget *parent = nullptr);

    // Opens the window modally for an order of vValorPd and a customer of TipoPagamento
    // ("A VISTA", "A PRAZO", "A FATURAR" or "CONTRA APRESENTACAO"); the description of the
    // chosen policy, or nothing.
    static std::optional<QString> choose(TDmDados &dm, double vValorPd,
                                         const QString &TipoPagamento, QWidget *parent = nullptr);

    void setValorPedido(double vValorPd) { m_valorPd = vValorPd; }
    void setTipoPagamento(const QString &tipo) { m_tipoPagamento = tipo; }
    double wPzMd() const { return m_pzMd; }
    // The chosen policy's description; empty until one is chosen.
    QString chosen() const { return m_chosen; }

    QLineEdit *searchEdit() const { return m_consulta; }
    QTableView *grid() const { return m_grid; }

    // Handlers, reachable for tests.
    void applyFilter();
    void titleClicked(int column);
    void choosePolicy(int position);

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDmDados &m_dm;
    double m_valorPd = 0;
    double m_pzMd = 0;
    QString m_tipoPagamento;
    QString m_chosen;

    QLineEdit *m_consulta = nullptr;
    QTableView *m_grid = nullptr;
    TableModel *m_model = nullptr;
};

} // namespace vorpex
