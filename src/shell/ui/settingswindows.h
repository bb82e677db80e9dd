#pragma once

#include <QObject>

#include <functional>

class QAbstractButton;
class QLabel;
class QWidget;

namespace vorpex {

class PartHost;
class Session;
class TfPedido;
class Transfers;

// The main window's customer register ("Clie&ntes"), configuration ("Config&urações") and logo
// (a click on the edition's logo) windows. The main window hands over its controls; the
// register's closing rebuilds the order windows' customer lists, a saved configuration
// refreshes the user's name and the margin indicator, and a saved change of the default store
// asks the main window to end the program.
class SettingsWindows : public QObject
{
    Q_OBJECT

public:
    struct Controls
    {
        QAbstractButton *customers = nullptr; // btnClientes
        QAbstractButton *settings = nullptr;  // btnConfiguracoes
        QLabel *logoVR = nullptr;             // ImgLogoVR
        QLabel *logoZL = nullptr;             // ImgLogoZL
        QLabel *userName = nullptr;           // lblUsuario
        QLabel *margin = nullptr;             // lblMargem
        // The current-order windows whose customer lists follow the register.
        std::function<QList<TfPedido *>()> orderWindows;
        // The network-status window over the configuration window.
        std::function<void(QWidget *parent)> networkStatus;
    };

    SettingsWindows(Session &session, Transfers &transfers, const Controls &controls,
                    QWidget *window);
    // Hosted by the main window: its controls by name, the order windows among its children,
    // the network checks from the installation folder; a store change ends the program.
    explicit SettingsWindows(PartHost &host);

    void openCustomers();
    void openSettings();
    void openLogo();

signals:
    // The default store was changed and saved: the program ends (its message was shown).
    void programEndRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *editionLogo() const;
    void refreshMainLabels();

    Session &m_session;
    Transfers &m_transfers;
    Controls m_controls;
    QWidget *m_window;
};

} // namespace vorpex
