#pragma once

#include "orders/concludedchanges.h"
#include "orders/concludedorder.h"
#include "orders/orderkind.h"
#include "orders/ordertransmission.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace vorpex {

class ConcludedItemsModel;
class ConcludedOrdersModel;
class Session;
class TransferPanel;

// What the concluded orders window opens besides its prompts. Left empty, the policy window
// and the splitting window are the program's own; printing, transmitting, the simulation and
// the quotation are connected by the main window (and by the quotations work for the last
// two): until then their buttons stay disabled.
struct ConcludedWindowHooks
{
    // The policy chosen for an order of this value and a customer of this payment type.
    std::function<std::optional<QString>(double valor, const QString &tipoPagamento)> policy;
    // "Dividir Pedido": the splitting window for the order of that number, modally.
    std::function<void(const QString &numero)> split;
    // "Imprimir Ped.": the printout of the order in a preview, modally.
    std::function<void(const QString &numero)> print;
    // "Transmitir Pedido": the transmission of the order, on a worker.
    std::function<TransferHandle(const QString &numero, const PaymentPolicy &policy,
                                 const TransmissionObserver &observer)>
        transmit;
    // "Simulação" and "Gerar Orçamento", with the order (closed or transmitted).
    std::function<void(const ConcludedOrder &order)> simulation;
    std::function<void(const ConcludedOrder &order)> quotation;
};

// The concluded orders window of one kind: TfPedidosAnt over the VC orders
// ("::: PEDIDOS CONCLUIDOS - VENDA CASADA :::"), TfPedidosAntPao over the PD ones. Browses
// the orders and their items; changes a closed, untransmitted order (seller, delivery type,
// observation, term; item quantities and deletions); deletes, prints, transmits, copies back,
// reactivates and splits orders. Every rule and write is in orders/ (concludedchanges.h,
// ordercopyback.h, ordersplit.h, concludedactions.h); the window moves values between its
// controls and those functions, reading the orders afresh after each change.
class TfPedidosAnt : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Browsing, Header, Item };

    TfPedidosAnt(Session &session, OrderKind kind, QWidget *parent = nullptr);

    OrderKind kind() const { return m_kind; }
    Mode mode() const { return m_mode; }
    void setHooks(const ConcludedWindowHooks &hooks);

    // The number of the selected order; empty when there is none.
    QString selectedNumber() const;
    // Selects the order of that number (as a click on its row).
    bool selectOrder(const QString &numero);
    bool selectItem(int row);
    QString termText() const;

    void done(int result) override; // refused while the header or an item is being changed
    void reject() override;

    bool transmitting() const { return m_transmitting; }
    void cancelTransmission();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildWindow();
    void connectControls();
    void applyTheme();

    void reload(const QString &numero);
    void setMode(Mode mode);
    void orderSelected(bool tellMissingTerm);
    void showHeader();
    void showItem();
    void showTerm(bool tellMissingTerm);
    void showMessage(const OrderMessage &message);
    const ConcludedOrder *selected() const;
    const ConcludedOrderItem *selectedItem() const;
    void navigate(int to);

    // Handlers of the controls.
    void alterarPedido();
    void gravarPedido();
    void cancelarPedido();
    void excluirPedido();
    void escolherPrazo();
    void alterarItem();
    void gravarItem();
    void cancelarItem();
    void excluirItem();
    bool quantityKey(QKeyEvent *event);
    void imprimir();
    void transmitir();
    void salvarComo();
    void dividir();
    void simulacao();
    void gerarOrcamento();
    void setTransmitting(bool transmitting);

    Session &m_session;
    OrderKind m_kind;
    ConcludedWindowHooks m_hooks;
    Mode m_mode = Mode::Browsing;
    bool m_quiet = false; // selection moved by the window, not the user
    TransferHandle m_transmission;
    bool m_transmitting = false;

    ConcludedOrdersModel *m_orders = nullptr;
    ConcludedItemsModel *m_items = nullptr;

    QLabel *m_title = nullptr;
    QToolButton *m_close = nullptr;
    QTableView *m_gridPedidos = nullptr; // DBGridPedidos
    QTableView *m_gridItens = nullptr;   // DBGridItens
    QLineEdit *m_obs = nullptr;          // DBEdit1
    QComboBox *m_vendedor = nullptr;     // DBLookupComboBox1
    QComboBox *m_tipoEntrega = nullptr;  // DBLookupComboBox2
    QComboBox *m_formaPag = nullptr;     // DBLookupComboBox3
    QComboBox *m_prazo = nullptr;        // CbxPrazo
    QToolButton *m_image5 = nullptr;     // the term picture
    QLineEdit *m_codigo = nullptr;       // DBEdit2
    QLineEdit *m_preco = nullptr;        // DBEdit3
    QLineEdit *m_quantidade = nullptr;   // DBEdit4
    QLineEdit *m_total = nullptr;        // DBEdit5

    QPushButton *m_altPed = nullptr; // btnAltPed
    QPushButton *m_excPed = nullptr; // btnExcPed
    QPushButton *m_graPed = nullptr; // btnGraPed
    QPushButton *m_canPed = nullptr; // btnCanPed
    QPushButton *m_altItem = nullptr;
    QPushButton *m_excItem = nullptr;
    QPushButton *m_graItem = nullptr;
    QPushButton *m_canItem = nullptr;
    QList<QPushButton *> m_navigation; // two sets of first, previous, next, last

    QPushButton *m_imprimir = nullptr;
    QPushButton *m_transmitir = nullptr;
    QPushButton *m_simulacao = nullptr;
    QPushButton *m_salvarComo = nullptr;
    QPushButton *m_gerarOrcamento = nullptr;
    QPushButton *m_dividir = nullptr;
    TransferPanel *m_transferPanel = nullptr;
};

// The PD window is the same window over the PD orders.
using TfPedidosAntPao = TfPedidosAnt;

} // namespace vorpex
