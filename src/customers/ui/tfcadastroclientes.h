#pragma once

#include "services/transfers.h"
#include "widgets/framedwindow.h"

#include <QMap>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace vorpex {

class CustomerBatch;
class CustomerRegister;
class Session;
class TableModel;
class TransferPanel;
struct CustomerReport;

// "::: CADASTRO DE CLIENTES :::": the customer register, read-only, with the current
// customer's data below the grid; found by company name, refreshed from the ERP, deleted, and
// added from the ERP one by one ("Importar") or from a text file of codes. ERP work runs on
// a worker: the window shows which service is asked and offers "Cancelar" (for a file,
// the lines done, the current code and "Parar"), and takes no other action meanwhile.
class TfCadastroClientes : public FramedWindow
{
    Q_OBJECT

public:
    // Choosers the window opens; left empty, the program's own.
    struct Dialogs
    {
        // The single-import dialog: the accepted identification, empty when none.
        std::function<QString()> customerId;
        // The text file of codes, starting in folder; empty when none was chosen.
        std::function<QString(const QString &folder)> codeFile;
    };

    TfCadastroClientes(Session &session, Transfers &transfers, QWidget *parent = nullptr);
    ~TfCadastroClientes() override;

    void setDialogs(const Dialogs &dialogs);
    CustomerRegister &customers() const { return *m_customers; }
    CustomerBatch &batch() const { return *m_batch; }

    QTableView *grid() const { return m_grid; }
    QLineEdit *searchField() const { return m_busca; }
    QLineEdit *detail(const QString &field) const { return m_details.value(field); }
    QPushButton *button(const QString &name) const { return m_buttons.value(name); }
    TransferPanel *transferPanel() const { return m_transferPanel; }
    QWidget *batchPanel() const { return m_batchPanel; }
    QLabel *batchLines() const { return m_batchLines; }
    QLabel *batchCode() const { return m_batchCode; }
    bool busy() const;

    // The customer shown as current; -1 when none.
    int currentRowId() const;
    void selectCustomer(qint64 code);

    // The window's actions.
    void buscar(); // Enter in "Busca"
    void atualizar();
    void excluir();
    void importar();
    void importarPorCodigo();
    void cancelar(); // "Cancelar" of an import or update, "Parar" of a file

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showDetails();
    void setBusy(bool busy);
    void requestEnded(const CustomerReport &report);
    void batchProgressed();
    void batchEnded(int end);

    Session &m_session;
    std::unique_ptr<CustomerRegister> m_customers;
    CustomerBatch *m_batch = nullptr;
    Dialogs m_dialogs;
    TransferHandle m_request;

    QLineEdit *m_busca = nullptr; // EdtBusca
    QTableView *m_grid = nullptr; // DBGrid1
    TableModel *m_model = nullptr;
    QMap<QString, QLineEdit *> m_details; // by TbCliente field
    QMap<QString, QPushButton *> m_buttons;
    TransferPanel *m_transferPanel = nullptr;
    QWidget *m_batchPanel = nullptr;
    QLabel *m_batchLines = nullptr;
    QLabel *m_batchCode = nullptr;
    QLabel *m_batchService = nullptr;
    QProgressBar *m_batchBar = nullptr;
};

} // namespace vorpex
