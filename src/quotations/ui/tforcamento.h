#pragma once

#include "quotations/currentquotation.h"
#include "widgets/framedwindow.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace vorpex {

class QuotationItemsModel;

// "::: ORÇAMENTO DE VENDA :::": the current quotation's items, its customer, vehicle and
// complaint, its totals, and the closing. A thin view over the session's CurrentQuotation,
// which holds every rule and writes every change. Modal; created once and shown again.
class TfOrcamento : public FramedWindow
{
    Q_OBJECT

public:
    // The catalogue's selected product (the list the main window shows and its row; -1 for
    // none): the price edit's rule for a negative margin and "Simulador financeiro".
    using SelectedProduct = std::function<RowRef()>;
    // "Simulador financeiro" for that product.
    using SimulatorHook = std::function<void(const RowRef &item)>;
    // The printout of a quotation just closed, with its value.
    using PrintHook = std::function<void(double numero, double valor)>;

    explicit TfOrcamento(CurrentQuotation &quotation, QWidget *parent = nullptr);

    CurrentQuotation &quotation() const { return m_quotation; }
    void setSelectedProduct(SelectedProduct selected) { m_selected = std::move(selected); }
    void setSimulator(SimulatorHook simulator) { m_simulator = std::move(simulator); }
    void setPrinter(PrintHook print) { m_print = std::move(print); }

    // "Orçamento A&tual" and the main window's labels: the items to browse, modally.
    void openBrowsing();
    // The quotation key, after addItem(): the item being added or edited, modally.
    void openEditing();
    // The same two without waiting.
    void showBrowsing();
    void showEditing();

    void reject() override; // Esc and the close picture: as "&Retornar"

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Mode { Browsing, Adding, Changing };

    void buildWindow();
    void connectControls();
    void setMode(Mode mode);
    void showCustomer();
    void takeCustomer();
    void showTotals();
    void showItem();
    void showState();
    void showMessage(const OrderMessage &message);
    void takeItemEdits();

    void alterar();
    void excluir(bool fromKey);
    void cancelar();
    void gravar();
    void confirmar();
    void retornar();
    void excluirTodos();
    void leaveMargin();
    void cancelarReabertura();
    void simulador();
    void fecharOrcamento();

    CurrentQuotation &m_quotation;
    SelectedProduct m_selected;
    SimulatorHook m_simulator;
    PrintHook m_print;
    Mode m_mode = Mode::Browsing;
    bool m_showingCustomer = false;
    QString m_shownPrice; // the item's price as the price field was given it (rounded)

    QLabel *m_lblNumero = nullptr; // "Nº Orçamento:"
    QLabel *m_numero = nullptr;
    QTabWidget *m_pages = nullptr;
    QLineEdit *m_cliente = nullptr; // edtCliente
    QLineEdit *m_fone = nullptr;    // edtFone
    QLineEdit *m_vendedor = nullptr;
    QLineEdit *m_marca = nullptr;
    QLineEdit *m_modelo = nullptr;
    QLineEdit *m_placa = nullptr;
    QLineEdit *m_cor = nullptr;
    QLineEdit *m_km = nullptr;
    QLineEdit *m_celular = nullptr;
    QLineEdit *m_ano = nullptr;
    QLineEdit *m_validade = nullptr;
    QLineEdit *m_margem = nullptr;
    QLineEdit *m_endereco = nullptr;
    QLineEdit *m_identidade = nullptr;
    QLineEdit *m_cpf = nullptr;
    QLineEdit *m_nascimento = nullptr;
    QLineEdit *m_email = nullptr;
    QPlainTextEdit *m_descricao = nullptr;

    QTableView *m_grid = nullptr;
    QuotationItemsModel *m_model = nullptr;
    QLineEdit *m_codigo = nullptr;     // DBEdit1
    QLineEdit *m_preco = nullptr;      // DBEdit2
    QLineEdit *m_quantidade = nullptr; // DBEdit3
    QLineEdit *m_total = nullptr;      // DBEdit4

    QPushButton *m_alterar = nullptr;
    QPushButton *m_excluir = nullptr;
    QPushButton *m_cancelar = nullptr;
    QPushButton *m_gravar = nullptr;
    QPushButton *m_confirma = nullptr;
    QPushButton *m_retornar = nullptr;
    QPushButton *m_excluirTodos = nullptr;
    QPushButton *m_simulador = nullptr;
    QPushButton *m_fechar = nullptr;
    QPushButton *m_cancelarReabertura = nullptr;

    QLabel *m_valor = nullptr;       // "Total do Orçamento: R$"
    QLabel *m_quantidades = nullptr; // "Quant. Itens"
    QLabel *m_itens = nullptr;       // "Nº de Itens"
};

} // namespace vorpex
