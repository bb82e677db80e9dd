#pragma once

#include "services/transfers.h"
#include "widgets/framedwindow.h"

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QTableView;

namespace vorpex {

class Table;
class TDmDados;
class TransferPanel;
class TWebQuorel;
struct HttpCredentials;
struct OrderStatusResult;

// "Consulta de Histórico de Pedido": asks the distributor's ERP for the status history of one
// order, given its store and number, and lists the statuses. The window keeps its ERP client
// and the status table its grid shows for its whole life. The query runs on a worker: the
// window shows which service is being tried and offers "Cancelar", takes no other query
// meanwhile, and closing it cancels the query (no outcome arrives afterwards).
class TfConsultaHisPed : public FramedWindow
{
    Q_OBJECT

public:
    TfConsultaHisPed(TDmDados &dm, Transfers &transfers, const HttpCredentials &credentials,
                     QWidget *parent = nullptr);
    ~TfConsultaHisPed() override;

    // Refusals and failures; the error dialog unless set.
    void setErrorDialog(std::function<void(const QString &)> error) { m_error = std::move(error); }

    TWebQuorel &WebQuorel() const { return *m_webQuorel; }
    Table *MemTableConsulta() const { return m_memTableConsulta; }
    QTableView *grid() const { return m_grid; }
    TransferPanel *transferPanel() const { return m_transferPanel; }
    bool busy() const { return m_query.active(); }

    // Enter in the order number.
    void consultar();
    // "Cancelar" while a query runs.
    void cancelar();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setBusy(bool busy);
    void showResult(const OrderStatusResult &result);

    TDmDados &m_dm;
    std::unique_ptr<TWebQuorel> m_webQuorel;
    Table *m_memTableConsulta = nullptr;
    std::function<void(const QString &)> m_error;
    TransferHandle m_query;

    QComboBox *m_loja = nullptr;   // ComboBox1
    QLineEdit *m_pedido = nullptr; // Edit1
    QTableView *m_grid = nullptr;  // DBGrid1
    TransferPanel *m_transferPanel = nullptr;
};

} // namespace vorpex
