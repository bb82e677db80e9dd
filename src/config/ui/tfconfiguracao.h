#pragma once

#include "config/settingsform.h"
#include "services/transfers.h"
#include "widgets/framedwindow.h"

#include <QMap>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vorpex {

class Session;
class TransferPanel;
struct CustomerResult;

// "Mais Vorpex": the user's part of the settings record — mark-up, purchase and sale charges,
// price display, default store and seller, the transmitter of the orders (also fetched from
// the ERP) and the service addresses. "Alterar" starts an edit, "Gravar" checks and saves it
// at once to "MAIN.FDS" (all or nothing), "Cancelar" drops it. Saving another default store
// ends the program when the window closes (storeChanged()).
class TfConfiguracao : public FramedWindow
{
    Q_OBJECT

public:
    TfConfiguracao(Session &session, Transfers &transfers, QWidget *parent = nullptr);
    ~TfConfiguracao() override;

    QLineEdit *edit(const QString &name) const { return m_edits.value(name); }
    QLineEdit *percentageEdit(Percentage p) const { return m_percentages[std::size_t(p)]; }
    QComboBox *storeList() const { return m_cbxLojaPadrao; }
    QComboBox *sellerList() const { return m_cbxVendedor; }
    QRadioButton *priceMode(const QString &mode) const; // "C" or "N"
    QPushButton *button(const QString &name) const { return m_buttons.value(name); }
    QWidget *editingArea() const { return m_editingArea; }
    TransferPanel *transferPanel() const { return m_transferPanel; }

    bool editing() const { return m_editing; }
    bool busy() const { return m_request.active(); }
    int LojaAtual() const { return m_lojaAtual; }
    // The default store saved differs from the one of the opening: the program must end.
    bool storeChanged() const;

    // The window's actions.
    void alterar();
    void gravar();
    void cancelar();
    void CbxLojaPadraoChange();
    void btnAtualizarEmailClick();
    void cancelarConsulta();

    void done(int result) override;

signals:
    // A save went through: the main window's user name and margin indicator follow.
    void settingsSaved();
    // "Status da Rede": the network checks, opened by whoever knows the program folder.
    void networkStatusRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void showForm(const SettingsForm &form);
    SettingsForm currentForm() const;
    void setEditing(bool editing);
    void transmitterReplied(const CustomerResult &result);
    void queryEnded();

    Session &m_session;
    Transfers &m_transfers;
    bool m_editing = false;
    int m_lojaAtual = -1;
    qint64 m_storeAtOpening = 0;
    TransferHandle m_request;

    QWidget *m_editingArea = nullptr;
    QMap<QString, QLineEdit *> m_edits;
    std::array<QLineEdit *, PercentageCount> m_percentages{};
    QRadioButton *m_codificado = nullptr;
    QRadioButton *m_normal = nullptr;
    QComboBox *m_cbxLojaPadrao = nullptr;
    QComboBox *m_cbxVendedor = nullptr;
    QMap<QString, QPushButton *> m_buttons;
    TransferPanel *m_transferPanel = nullptr;
};

} // namespace vorpex
