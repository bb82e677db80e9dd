/*
 * Wires the main window's customer register, configuration and logo controls to modal windows, and
 * reacts to what those windows change. Both constructors end in the first one. It enables the two
 * buttons, connects their clicks and filters mouse releases on the two logo labels. The hosted
 * constructor gathers the controls by name from the PartHost and turns programEndRequested into
 * the host's program end. After the register closes, each listed order window rebuilds its
 * customer list. A saved configuration refreshes the user-name and margin labels, and a changed
 * default store shows its message before emitting programEndRequested.
 */
#include "shell/ui/settingswindows.h"

#include "config/ui/tfcarregalogo.h"
#include "config/ui/tfconfiguracao.h"
#include "customers/ui/tfcadastroclientes.h"
#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/edition.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/table.h"
#include "orders/ui/tfpedido.h"
#include "services/transfers.h"
#include "updates/ui/contentwindows.h"
#include "widgets/editiontheme.h"
#include "widgets/parthost.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QPixmap>

namespace vorpex {

// The object is parented to the window, so it is deleted with it. The session and transfers are
// held by reference and must outlive it, while the Controls struct is copied into the member.
SettingsWindows::SettingsWindows(Session &session, Transfers &transfers, const Controls &controls,
                                 QWidget *window)
    : QObject(window)
    , m_session(session)
    , m_transfers(transfers)
    , m_controls(controls)
    , m_window(window)
{
    // Any control may be null when the host has none by that name; only the ones present are
    // enabled and connected.
    if (m_controls.customers) {
        m_controls.customers->setEnabled(true);
        connect(m_controls.customers, &QAbstractButton::clicked, this,
                &SettingsWindows::openCustomers);
    }
    if (m_controls.settings) {
        m_controls.settings->setEnabled(true);
        connect(m_controls.settings, &QAbstractButton::clicked, this,
                &SettingsWindows::openSettings);
    }
    // Both logos get the filter and the hand cursor, but eventFilter reacts only to the one
    // editionLogo() picks, so a release over the other logo passes through untouched.
    for (QLabel *logo : {m_controls.logoVR, m_controls.logoZL})
        if (logo) {
            logo->installEventFilter(this);
            logo->setCursor(Qt::PointingHandCursor);
        }
}

// Looks the controls up by their object names in the host. The two lambdas capture the host by
// reference, so the host must outlive this object.
static SettingsWindows::Controls hostedControls(PartHost &host)
{
    SettingsWindows::Controls controls;
    controls.customers = host.button(QStringLiteral("btnClientes"));
    controls.settings = host.button(QStringLiteral("btnConfiguracoes"));
    controls.logoVR = host.label(QStringLiteral("ImgLogoVR"));
    controls.logoZL = host.label(QStringLiteral("ImgLogoZL"));
    controls.userName = host.label(QStringLiteral("lblUsuario"));
    controls.margin = host.label(QStringLiteral("lblMargem"));
    // Evaluated at each call rather than once, so order windows created after construction are
    // included; with no host window the list is empty.
    controls.orderWindows = [&host]() {
        QWidget *window = host.hostWindow();
        return window ? window->findChildren<TfPedido *>() : QList<TfPedido *>();
    };
    controls.networkStatus = [&host](QWidget *parent) {
        openNetworkStatus(host.session(), host.programFolder(), parent);
    };
    return controls;
}

SettingsWindows::SettingsWindows(PartHost &host)
    : SettingsWindows(host.session(), host.session().part<Transfers>(), hostedControls(host),
                      host.hostWindow())
{
    // The host's end is reached only through the signal, so the first constructor, which has no
    // host, still works and merely emits it.
    connect(this, &SettingsWindows::programEndRequested, this, [&host]() { host.requestProgramEnd(); });
}

QLabel *SettingsWindows::editionLogo() const
{
    // The ZL edition selects its own logo label; every other edition gets the VR one.
    return m_session.Sistema == SisZL ? m_controls.logoZL : m_controls.logoVR;
}

bool SettingsWindows::eventFilter(QObject *watched, QEvent *event)
{
    // Only a release over the current edition's logo opens the logo window and is consumed; every
    // other event goes on to the base filter.
    if (event->type() == QEvent::MouseButtonRelease && watched == editionLogo()) {
        openLogo();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SettingsWindows::openCustomers()
{
    // Modal on the stack: exec blocks until the register closes, so the order windows are
    // refreshed only afterwards.
    TfCadastroClientes window(m_session, m_transfers, m_window);
    window.exec();
    // The order windows offer the register as it is now, each showing what it showed.
    if (m_controls.orderWindows)
        for (TfPedido *order : m_controls.orderWindows())
            if (order)
                order->refreshCustomerList();
}

void SettingsWindows::openSettings()
{
    TfConfiguracao window(m_session, m_transfers, m_window);
    // Connected before exec, so a save made inside the modal window updates the labels at once.
    connect(&window, &TfConfiguracao::settingsSaved, this, &SettingsWindows::refreshMainLabels);
    // The connection's context is the configuration window itself, so it disappears with it. The
    // network window opens with the configuration window as its parent.
    if (m_controls.networkStatus)
        connect(&window, &TfConfiguracao::networkStatusRequested, &window,
                [this, &window]() { m_controls.networkStatus(&window); });
    window.exec();
    // Checked only after the window closes: the message is shown first, then the end is requested.
    if (window.storeChanged()) {
        m_session.prompts().information(
            QStringLiteral(
                "ATENÇÃO: A aplicação será encerrada pois a loja padrão foi modificada!") +
            u'\n' +
            QStringLiteral(
                "Inicie a aplicação novamente e a nova loja será carregada como padrão."));
        emit programEndRequested();
    }
}

void SettingsWindows::openLogo()
{
    TfCarregaLogo window(m_session.dm(), m_session.prompts(), m_window);
    // A cancelled logo window leaves the current picture as it is.
    if (window.exec() != QDialog::Accepted)
        return;
    // Without a label for the current edition there is nothing to repaint.
    QLabel *logo = editionLogo();
    if (!logo)
        return;
    // Cleared, the edition's own logo shows again, as at start-up.
    logo->setPixmap(window.picture().isNull()
                        ? EditionTheme(m_session.Sistema).logoPicture(logo->size())
                        : QPixmap::fromImage(window.picture()));
}

void SettingsWindows::refreshMainLabels()
{
    // Uses the main table's current row, or else its first physical row. For example, currentRowId
    // -1 with 3 rows gives row 0, while an empty table leaves both labels unchanged.
    const Table &main = *m_session.dm().TbMain;
    const int row =
        main.currentRowId() >= 0 ? main.currentRowId() : (main.physicalRowCount() > 0 ? 0 : -1);
    if (row < 0)
        return;
    // The stored user name is enciphered and is shown deciphered with the edition's key.
    if (m_controls.userName)
        m_controls.userName->setText(
            decipher(main.text(row, main.field(QStringLiteral("NOMEUSU"))), m_session.Sistema));
    // The margin indicator shows only for a non-zero MARGEM, the same rule FormShow applies at
    // start-up.
    if (m_controls.margin)
        m_controls.margin->setVisible(main.real(row, main.field(QStringLiteral("MARGEM"))) != 0);
}

} // namespace vorpex
