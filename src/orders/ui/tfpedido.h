#pragma once

#include "orders/currentorder.h"
#include "orders/orderclosing.h"
#include "orders/ordertransmission.h"
#include "orders/paymentterms.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace vorpex {

class OrderItemsModel;
class TransferPanel;

// The choosers the order window opens besides its prompts. Left empty, each is the program's
// own: the policy window and the file dialogs. A file chooser returns an empty path when the
// user cancels.
struct OrderWindowDialogs
{
    // The policy chosen for an order of this value and a customer of this payment type.
    std::function<std::optional<QString>(double valor, const QString &tipoPagamento)> policy;
    std::function<QString(const QString &folder)> openItemList;
    std::function<QString(const QString &folder)> saveItemList;
};

// The current order window of one kind: "::: INCLUSÃO VENDA CASADA :::" over the VC order,
// "::: INCLUSÃO VENDA PÃO DIÁRIO :::" over the PD one. It moves values between its controls
// and the CurrentOrder, which holds every rule and writes every change. Modal and borderless;
// created once and shown again, its header choices live in the order.
class TfPedido : public QDialog
{
    Q_OBJECT

public:
    // The list the main window shows, where the stock warning and the description of a new
    // item come from.
    using CatalogSource = std::function<CatalogView()>;
    // Printing and transmitting a concluded order; until they exist their questions are not
    // asked. A transmission runs on a worker and tells the observer when it has ended.
    using PrintHook = std::function<void(const QString &numero)>;
    using TransmitHook = std::function<TransferHandle(
        const QString &numero, const PaymentPolicy &policy, const TransmissionObserver &observer)>;

    TfPedido(CurrentOrder &order, CatalogSource catalog, QWidget *parent = nullptr);

    CurrentOrder &order() const { return m_order; }
    void setDialogs(const OrderWindowDialogs &dialogs);
    // Where its messages and questions go: the session's prompts.
    Prompts &prompts() const;
    void setPrinter(PrintHook print) { m_print = std::move(print); }
    void setTransmitter(TransmitHook transmit) { m_transmit = std::move(transmit); }

    // The toolbar button and the main window's totals labels: the items to browse, modally.
    void open() override;
    // The add keys, after addSelectedItem() left an item being added or edited: that item
    // with its quantity focused, modally.
    void openEditing();
    // The same two without waiting for the window to close.
    void showBrowsing();
    void showEditing();

    void done(int result) override;
    void reject() override; // Esc and the close pictures: as "&Retornar"

    // While the order just closed is being transmitted the window shows it, takes no other
    // action and offers "Cancelar"; it closes when the outcome was shown.
    bool transmitting() const { return m_transmitting; }
    TransferPanel *transferPanel() const { return m_transferPanel; }
    void cancelTransmission(); // "Cancelar", Esc: the order stays untransmitted

    // The customer list rebuilt from the register (when the register window closes), showing
    // the text it showed before.
    void refreshCustomerList();

    void setVisible(bool visible) override;

signals:
    // The catalogue goes back to its code order after the prices were recomputed.
    void catalogueReorderRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Mode { Browsing, Adding, Changing };

    void buildWindow();
    void connectControls();
    void applyTheme();
    void showWindow();
    void formShow();
    void fillLists();

    void setMode(Mode mode);
    void syncMode();
    void showChoices();
    void showSellers(const QString &loja);
    void showTotals();
    void showItem();
    void showLight();
    QString quantityText() const;
    void showMessage(const OrderMessage &message);
    void showTiming(const QStringList &messages);
    void focusField(OrderField field);

    // Handlers of the controls.
    bool quantityKey(QKeyEvent *event);
    void leaveQuantity();
    void alterar();
    void excluir();
    void cancelar();
    void gravar();
    void confirmar();
    void retornar();
    void excluirTodos();
    void chooseCustomer();
    void refresh();
    void escolherPrazo();
    void concluir(ClosingMode mode);
    void startTransmission(const QString &numero, const PaymentPolicy &policy);
    void endTransmission();
    void setTransmitting(bool transmitting);
    // From the closing until the window closes, the order closed stays on screen.
    void holdView();
    void releaseView();
    void importarItens();
    void exportarItens();

    CurrentOrder &m_order;
    CatalogSource m_catalog;
    OrderWindowDialogs m_dialogs;
    PrintHook m_print;
    TransmitHook m_transmit;
    TransferHandle m_transmission;
    bool m_transmitting = false;
    bool m_held = false; // the controls keep what they show (holdView)
    TransferPanel *m_transferPanel = nullptr;
    Mode m_mode = Mode::Browsing;
    bool m_syncing = false;
    QString m_sellerStore;

    QLabel *m_label12 = nullptr;
    QToolButton *m_image2 = nullptr;
    QToolButton *m_image4 = nullptr;
    QToolButton *m_image5 = nullptr;
    QList<QLabel *> m_editCaptions; // a click on one of them is "Alterar"

    QComboBox *m_cbxLoja = nullptr;
    QComboBox *m_cbxCliente = nullptr;
    QComboBox *m_cbxVendedor = nullptr;
    QComboBox *m_cbxPrazo = nullptr;
    QComboBox *m_cbxTipoEntrega = nullptr;
    QComboBox *m_cbxTransportadora = nullptr;
    QLineEdit *m_edtObs = nullptr;
    // The instalments of a split "A PRAZO" order, for information.
    QLabel *m_lblNumParc = nullptr;
    QLineEdit *m_edtNumParc = nullptr;
    std::array<QLineEdit *, 10> m_edtPre{}; // EdtPre01 … EdtPre10
    QLabel *m_imgVerde = nullptr;
    QLabel *m_imgAmarela = nullptr;
    QLabel *m_imgVermelha = nullptr;

    QTableView *m_grid = nullptr;
    OrderItemsModel *m_model = nullptr;
    QLineEdit *m_codigo = nullptr;     // DBEdit1
    QLineEdit *m_preco = nullptr;      // edtPreco
    QLineEdit *m_quantidade = nullptr; // DBEdit3
    QLineEdit *m_total = nullptr;      // DBEdit4
    QLabel *m_label23 = nullptr;
    QLabel *m_label24 = nullptr;

    QPushButton *m_alterar = nullptr;      // BitBtn1
    QPushButton *m_excluir = nullptr;      // BitBtn2
    QPushButton *m_cancelar = nullptr;     // BitBtn3
    QPushButton *m_gravar = nullptr;       // BitBtn4
    QPushButton *m_confirma = nullptr;     // BitBtn5
    QPushButton *m_retornar = nullptr;     // BitBtn6
    QPushButton *m_excluirTodos = nullptr; // BitBtn7

    QLabel *m_label7 = nullptr;  // order value
    QLabel *m_label14 = nullptr; // total quantity
    QLabel *m_label16 = nullptr; // number of items

    QPushButton *m_fechamento = nullptr; // SpeedButton2
    QPushButton *m_salvar = nullptr;     // SpeedButton3 (PD: SpeedButton1)
    QPushButton *m_importar = nullptr;   // SpeedButton1 (PD: SpeedButton3)
    QPushButton *m_exportar = nullptr;   // SpeedButton4
};

// The PD window is the same window over the PD order.
using TfPedidoPD = TfPedido;

} // namespace vorpex
