#pragma once

#include "widgets/framedwindow.h"

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QTableView;

namespace vorpex {

class TDmDados;
class TWebQuorel;
struct HttpCredentials;

// "Consulta de Histórico de Pedido": asks the distributor's ERP for the status history of one
// order, given its store and number, and lists the statuses. The window keeps its ERP client,
// whose status table the grid shows, for its whole life.
class TfConsultaHisPed : public FramedWindow
{
    Q_OBJECT

public:
    TfConsultaHisPed(TDmDados &dm, const HttpCredentials &credentials, QWidget *parent = nullptr);
    ~TfConsultaHisPed() override;

    // Refusals and failures; the error dialog unless set.
    void setErrorDialog(std::function<void(const QString &)> error) { m_error = std::move(error); }

    TWebQuorel &WebQuorel() const { return *m_webQuorel; }
    QTableView *grid() const { return m_grid; }

    // Enter in the order number.
    void consultar();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDmDados &m_dm;
    std::unique_ptr<TWebQuorel> m_webQuorel;
    std::function<void(const QString &)> m_error;

    QComboBox *m_loja = nullptr;   // ComboBox1
    QLineEdit *m_pedido = nullptr; // Edit1
    QTableView *m_grid = nullptr;  // DBGrid1
};

} // namespace vorpex
