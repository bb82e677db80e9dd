/*
 * Configuration window for the settings record. The record is shown with the editing area disabled
 * until "Alterar" enables the percentage, price-mode, store and seller controls; "Gravar" stores
 * them through the settingsform functions, and "Cancelar" re-reads the record. m_editing and
 * busy() gate the toolbar actions, and done refuses to close while either holds. "Atualizar"
 * starts an asynchronous customer query through TWebQuorel, kept in m_request. The reply fills the
 * transmitter edits and saves them at once while editing. Edits are found by object name in
 * m_edits, and buttons in m_buttons.
 */
#include "config/ui/tfconfiguracao.h"

#include "config/configlog.h"
#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/table.h"
#include "services/twebquorel.h"
#include "widgets/transferpanel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vorpex {

namespace {

constexpr QSize WindowSize(820, 640);
const QColor PageColour(0, 95, 140);
// done shows this message when a close is attempted while editing or while a query runs.
const QString Pending = QStringLiteral("Operação pendente. Finalize antes de sair.");

QLabel *caption(const QString &text, QWidget *parent, const QString &name = {})
{
    auto *label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

} // namespace

TfConfiguracao::TfConfiguracao(Session &session, Transfers &transfers, QWidget *parent)
    : FramedWindow(QStringLiteral("TfConfiguracao"), QStringLiteral("Mais Vorpex"), WindowSize,
                   parent)
    , m_session(session)
    , m_transfers(transfers)
{
    // Every edit is registered in m_edits under its object name, which is how the rest of the
    // class finds it. A maxLength of 0 keeps Qt's default.
    const auto makeEdit = [this](const QString &name, int maxLength, QWidget *parent) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(name);
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        m_edits.insert(name, e);
        return e;
    };

    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("TabSheet1"));
    // autoFillBackground is needed for the page palette's Window colour to be painted.
    page->setAutoFillBackground(true);
    QPalette pagePalette = page->palette();
    pagePalette.setColor(QPalette::Window, PageColour);
    pagePalette.setColor(QPalette::WindowText, Qt::white);
    page->setPalette(pagePalette);
    pages->addTab(page, QStringLiteral("&Personalização de usuário"));

    // Always read-only: the user's name and the executable's addresses.
    QLineEdit *nome = makeEdit(QStringLiteral("EdtNome"), 40, page);
    auto *exe = new QGroupBox(QStringLiteral("Atualização do Executável"), page);
    exe->setObjectName(QStringLiteral("GroupBox1"));
    auto *exeLayout = new QGridLayout(exe);
    exeLayout->addWidget(caption(QStringLiteral("Caminho Primário:"), exe), 0, 0);
    exeLayout->addWidget(makeEdit(QStringLiteral("EdtPrimario"), 80, exe), 0, 1);
    exeLayout->addWidget(caption(QStringLiteral("Caminho Secundário"), exe), 1, 0);
    exeLayout->addWidget(makeEdit(QStringLiteral("EdtSecundario"), 80, exe), 1, 1);

    // The editing area: what "Alterar" opens.
    m_editingArea = new QWidget(page);
    m_editingArea->setObjectName(QStringLiteral("PanelEdicao"));
    auto *area = new QGridLayout(m_editingArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->setHorizontalSpacing(12);
    area->setVerticalSpacing(8);

    // Each edit is stored at its Percentage index, so m_percentages follows the enum order that
    // currentForm and gravar rely on.
    const auto percentEdit = [&](Percentage p, QWidget *parent) {
        const PercentageField &f = percentageField(p);
        QLineEdit *e = makeEdit(QLatin1String(f.control), 12, parent);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(90);
        m_percentages[std::size_t(p)] = e;
        return e;
    };
    const auto percentRow = [&](QGridLayout *grid, int row, Percentage p, QWidget *parent) {
        grid->addWidget(caption(QString::fromUtf8(percentageField(p).caption), parent), row, 0);
        grid->addWidget(percentEdit(p, parent), row, 1);
        grid->addWidget(caption(QStringLiteral("%"), parent), row, 2);
    };

    auto *markUpBox = new QGroupBox(QStringLiteral("Margem"), m_editingArea);
    auto *markUp = new QGridLayout(markUpBox);
    percentRow(markUp, 0, Percentage::MarkUp, markUpBox);
    markUp->setRowStretch(1, 1);

    auto *entrada = new QGroupBox(QStringLiteral("Encargos Entrada"), m_editingArea);
    entrada->setObjectName(QStringLiteral("GroupBoxEntrada"));
    auto *entradaGrid = new QGridLayout(entrada);
    percentRow(entradaGrid, 0, Percentage::PisEntrada, entrada);
    percentRow(entradaGrid, 1, Percentage::IcmsEntrada, entrada);
    percentRow(entradaGrid, 2, Percentage::CofinsEntrada, entrada);
    entradaGrid->setRowStretch(3, 1);

    auto *saida = new QGroupBox(QStringLiteral("Encargos Saida"), m_editingArea);
    saida->setObjectName(QStringLiteral("GroupBoxSaida"));
    auto *saidaGrid = new QGridLayout(saida);
    percentRow(saidaGrid, 0, Percentage::IcmsSaida, saida);
    percentRow(saidaGrid, 1, Percentage::DespFinanceira, saida);
    percentRow(saidaGrid, 2, Percentage::PisCofinsSaida, saida);
    percentRow(saidaGrid, 3, Percentage::Comissao, saida);
    percentRow(saidaGrid, 4, Percentage::Desconto, saida);

    auto *exibe = new QGroupBox(QStringLiteral(" Exibição do preço "), m_editingArea);
    exibe->setObjectName(QStringLiteral("RdgExibePreco"));
    exibe->setToolTip(QStringLiteral("Modo de exibição dos preços na tela de detalhes"));
    m_codificado = new QRadioButton(QStringLiteral("Codificado"), exibe);
    m_codificado->setObjectName(QStringLiteral("RdgExibePrecoCodificado"));
    m_normal = new QRadioButton(QStringLiteral("Normal"), exibe);
    m_normal->setObjectName(QStringLiteral("RdgExibePrecoNormal"));
    // The button group makes the two radio buttons exclusive. When neither is checked, currentForm
    // reports an empty price mode.
    auto *modes = new QButtonGroup(exibe);
    modes->addButton(m_codificado);
    modes->addButton(m_normal);
    auto *exibeLayout = new QVBoxLayout(exibe);
    exibeLayout->addWidget(m_codificado);
    exibeLayout->addWidget(m_normal);
    exibeLayout->addStretch(1);

    m_cbxLojaPadrao = new QComboBox(m_editingArea);
    m_cbxLojaPadrao->setObjectName(QStringLiteral("CbxLojaPadrao"));
    m_cbxLojaPadrao->setMinimumWidth(300);
    // activated is emitted only for a choice the user makes, not for setCurrentIndex. That is why
    // showForm calls the handler itself after refilling the list.
    connect(m_cbxLojaPadrao, &QComboBox::activated, this, &TfConfiguracao::CbxLojaPadraoChange);
    m_cbxVendedor = new QComboBox(m_editingArea);
    m_cbxVendedor->setObjectName(QStringLiteral("CbxVendedor"));
    m_cbxVendedor->setMinimumWidth(300);
    auto *choices = new QGridLayout;
    choices->addWidget(caption(QStringLiteral("Loja padrão"), m_editingArea), 0, 0);
    choices->addWidget(m_cbxLojaPadrao, 0, 1);
    choices->addWidget(caption(QStringLiteral("Vendedor"), m_editingArea), 1, 0);
    choices->addWidget(m_cbxVendedor, 1, 1);
    choices->setColumnStretch(1, 1);

    area->addWidget(markUpBox, 0, 0);
    area->addWidget(entrada, 0, 1);
    area->addWidget(saida, 0, 2, 2, 1);
    area->addWidget(exibe, 1, 0, 1, 2);
    area->addLayout(choices, 2, 0, 1, 3);

    // The transmitter of the orders.
    auto *transmissor =
        new QGroupBox(QStringLiteral("Informações do Transmissor dos Pedidos"), page);
    transmissor->setObjectName(QStringLiteral("GroupBoxTransmissor"));
    auto *tGrid = new QGridLayout(transmissor);
    tGrid->addWidget(caption(QStringLiteral("Nome"), transmissor), 0, 0);
    tGrid->addWidget(
        makeEdit(QStringLiteral("EdtTransmissorNome"), TransmissorNomeLength, transmissor), 0, 1);
    tGrid->addWidget(caption(QStringLiteral("Fone"), transmissor), 0, 2);
    tGrid->addWidget(
        makeEdit(QStringLiteral("EdtTransmissorFone"), TransmissorFoneLength, transmissor), 0, 3);
    tGrid->addWidget(caption(QStringLiteral("E-Mail"), transmissor), 1, 0);
    QLineEdit *email =
        makeEdit(QStringLiteral("EdtTransmissorEmail"), TransmissorEmailLength, transmissor);
    email->setToolTip(
        QStringLiteral("Use \";\" como separador se precisar informar mais de um email"));
    tGrid->addWidget(email, 1, 1, 1, 3);
    auto *atualizarEmail = new QPushButton(QStringLiteral("Atualizar"), transmissor);
    atualizarEmail->setObjectName(QStringLiteral("btnAtualizarEmail"));
    atualizarEmail->setAutoDefault(false);
    atualizarEmail->setToolTip(
        QStringLiteral("Atualizar email de acordo com o cadastro da Tumbra."));
    connect(atualizarEmail, &QPushButton::clicked, this, &TfConfiguracao::btnAtualizarEmailClick);
    // The button is kept in m_buttons so FormShow and queryEnded can enable it by user type.
    m_buttons.insert(QStringLiteral("btnAtualizarEmail"), atualizarEmail);
    tGrid->addWidget(atualizarEmail, 1, 4);
    tGrid->setColumnStretch(1, 2);
    tGrid->setColumnStretch(3, 1);

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(caption(QStringLiteral("Nome"), page));
    nameRow->addWidget(nome, 1);

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(12, 12, 12, 12);
    pageLayout->setSpacing(10);
    pageLayout->addLayout(nameRow);
    pageLayout->addWidget(exe);
    pageLayout->addWidget(m_editingArea);
    pageLayout->addWidget(transmissor);
    pageLayout->addStretch(1);

    // The toolbar.
    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(8);
    // Every toolbar button is kept in m_buttons by object name, and the connections below look
    // them up there. A name changed here must also change at each lookup.
    for (const auto &[name, text] :
         {std::pair{"btnAlterar", "Alterar"}, std::pair{"btnGravar", "Gravar"},
          std::pair{"btnCancelar", "Cancelar"}, std::pair{"btnStatusRede", "Status da Rede"},
          std::pair{"btnSair", "Sair"}}) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
        m_buttons.insert(QLatin1String(name), b);
        toolbar->addWidget(b);
    }
    toolbar->addStretch(1);
    connect(m_buttons.value(QStringLiteral("btnAlterar")), &QPushButton::clicked, this,
            &TfConfiguracao::alterar);
    connect(m_buttons.value(QStringLiteral("btnGravar")), &QPushButton::clicked, this,
            &TfConfiguracao::gravar);
    connect(m_buttons.value(QStringLiteral("btnCancelar")), &QPushButton::clicked, this,
            &TfConfiguracao::cancelar);
    // Sair goes through reject and then done, which refuses to close while editing or busy.
    connect(m_buttons.value(QStringLiteral("btnSair")), &QPushButton::clicked, this,
            &TfConfiguracao::reject);
    connect(m_buttons.value(QStringLiteral("btnStatusRede")), &QPushButton::clicked, this,
            &TfConfiguracao::networkStatusRequested);

    // The panel's cancel request ends a running transmitter query.
    m_transferPanel = new TransferPanel(this);
    connect(m_transferPanel, &TransferPanel::cancelRequested, this,
            &TfConfiguracao::cancelarConsulta);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, HeadingHeight + 14, 18, 16);
    layout->setSpacing(10);
    layout->addLayout(toolbar);
    layout->addWidget(pages, 1);
    layout->addWidget(m_transferPanel);
    applyTheme();

    // FormCreate: nothing to save or drop yet.
    setEditing(false);
}

TfConfiguracao::~TfConfiguracao()
{
    // A pending query is cancelled, because its callbacks refer to this window.
    m_request.cancel();
}

QRadioButton *TfConfiguracao::priceMode(const QString &mode) const
{
    // Any mode other than "C", including an empty one, gives the Normal button.
    return mode == QLatin1String("C") ? m_codificado : m_normal;
}

void TfConfiguracao::showEvent(QShowEvent *event)
{
    FramedWindow::showEvent(event);
    if (event->spontaneous())
        return;
    FormShow();
}

void TfConfiguracao::FormShow()
{
    const TDmDados &dm = m_session.dm();
    const QString tipo = m_session.TipoUsu;
    m_buttons.value(QStringLiteral("btnAtualizarEmail"))
        ->setEnabled(tipo == QLatin1String("1") || tipo == QLatin1String("2"));
    // Remembered so that storeChanged can tell whether a save made while the window was open
    // changed IDEMPFAT.
    m_storeAtOpening = storedStore(*dm.TbMain);
    SettingsForm form = readSettingsForm(*dm.TbMain, m_session.Sistema);
    // The e-mail edit keeps what it holds, as when the window was shown before.
    if (!m_edits.value(QStringLiteral("EdtTransmissorEmail"))->text().isEmpty())
        form.transmissorEmail = m_edits.value(QStringLiteral("EdtTransmissorEmail"))->text();
    showForm(form);
    // m_lojaAtual keeps the list position shown at opening; an empty list gives 0.
    m_lojaAtual = m_cbxLojaPadrao->currentIndex() < 0 ? 0 : m_cbxLojaPadrao->currentIndex();
}

// The controls show the form; the store list and its sellers are refilled from the tables.
void TfConfiguracao::showForm(const SettingsForm &form)
{
    const TDmDados &dm = m_session.dm();
    m_edits.value(QStringLiteral("EdtNome"))->setText(form.nomeUsu);
    m_edits.value(QStringLiteral("EdtPrimario"))->setText(form.primario);
    m_edits.value(QStringLiteral("EdtSecundario"))->setText(form.secundario);
    for (int p = 0; p < PercentageCount; ++p)
        m_percentages[std::size_t(p)]->setText(form.percentages[std::size_t(p)]);
    // A price mode that is neither "C" nor "N" leaves the radio buttons as they were.
    if (form.modoPreco == QLatin1String("C"))
        m_codificado->setChecked(true);
    else if (form.modoPreco == QLatin1String("N"))
        m_normal->setChecked(true);
    m_edits.value(QStringLiteral("EdtTransmissorNome"))->setText(form.transmissorNome);
    m_edits.value(QStringLiteral("EdtTransmissorFone"))->setText(form.transmissorFone);
    m_edits.value(QStringLiteral("EdtTransmissorEmail"))->setText(form.transmissorEmail);
    // The cursor goes to the start so long texts show their beginning.
    for (QLineEdit *e : m_edits)
        e->setCursorPosition(0);

    // Signals are blocked while the list is rebuilt. The seller list is then refilled explicitly
    // by the call to CbxLojaPadraoChange.
    const QSignalBlocker blocker(m_cbxLojaPadrao);
    m_cbxLojaPadrao->clear();
    m_cbxLojaPadrao->addItems(defaultStoreEntries(*dm.TbLojas));
    // The stored store chooses the entry. With no match the first entry is selected, so a record
    // without a store shows, and would save, the first store. -1 happens only with no stores, and
    // then form.loja is empty and the save is refused.
    const int store = storeEntryPosition(
        [this] {
            QStringList entries;
            for (int i = 0; i < m_cbxLojaPadrao->count(); ++i)
                entries << m_cbxLojaPadrao->itemText(i);
            return entries;
        }(),
        storedStore(*dm.TbMain));
    m_cbxLojaPadrao->setCurrentIndex(store >= 0 ? store : (m_cbxLojaPadrao->count() > 0 ? 0 : -1));
    CbxLojaPadraoChange();
    // findText gives -1 when the saved seller is not among this store's sellers, so no seller is
    // selected.
    m_cbxVendedor->setCurrentIndex(m_cbxVendedor->findText(form.vendedor, Qt::MatchExactly));
}

SettingsForm TfConfiguracao::currentForm() const
{
    SettingsForm form;
    form.nomeUsu = m_edits.value(QStringLiteral("EdtNome"))->text();
    form.primario = m_edits.value(QStringLiteral("EdtPrimario"))->text();
    form.secundario = m_edits.value(QStringLiteral("EdtSecundario"))->text();
    for (int p = 0; p < PercentageCount; ++p)
        form.percentages[std::size_t(p)] = m_percentages[std::size_t(p)]->text();
    form.modoPreco = m_codificado->isChecked() ? QStringLiteral("C")
                     : m_normal->isChecked()   ? QStringLiteral("N")
                                               : QString();
    // The whole entry text is passed on; saveSettingsForm takes its first two characters as the
    // code.
    form.loja = m_cbxLojaPadrao->currentText();
    form.vendedor = m_cbxVendedor->currentText();
    form.transmissorNome = m_edits.value(QStringLiteral("EdtTransmissorNome"))->text();
    form.transmissorFone = m_edits.value(QStringLiteral("EdtTransmissorFone"))->text();
    form.transmissorEmail = m_edits.value(QStringLiteral("EdtTransmissorEmail"))->text();
    return form;
}

void TfConfiguracao::setEditing(bool editing)
{
    m_editing = editing;
    m_editingArea->setEnabled(editing);
    // These five edits stay disabled in both states. Only the e-mail edit is opened, and only for
    // user type "2".
    for (const char *name :
         {"EdtNome", "EdtPrimario", "EdtSecundario", "EdtTransmissorNome", "EdtTransmissorFone"})
        m_edits.value(QLatin1String(name))->setEnabled(false);
    m_edits.value(QStringLiteral("EdtTransmissorEmail"))
        ->setEnabled(editing && m_session.TipoUsu == QLatin1String("2"));
    m_buttons.value(QStringLiteral("btnAlterar"))->setEnabled(!editing);
    m_buttons.value(QStringLiteral("btnSair"))->setEnabled(!editing);
    m_buttons.value(QStringLiteral("btnGravar"))->setEnabled(editing);
    m_buttons.value(QStringLiteral("btnCancelar"))->setEnabled(editing);
}

void TfConfiguracao::alterar()
{
    // Ignored while already editing or while a query runs.
    if (m_editing || busy())
        return;
    setEditing(true);
    // Focus goes to the first percentage edit, which is the mark-up.
    m_percentages[0]->setFocus();
}

void TfConfiguracao::cancelar()
{
    if (!m_editing || busy())
        return;
    setEditing(false);
    // The edit is dropped: the controls show the record again.
    showForm(readSettingsForm(*m_session.dm().TbMain, m_session.Sistema));
}

void TfConfiguracao::gravar()
{
    if (!m_editing)
        return;
    const SettingsForm form = currentForm();
    Prompts &prompts = m_session.prompts();
    // A refusal shows its message and focuses its control. For a percentage the text is also
    // selected, so typing replaces it.
    if (const SettingsRefusal refusal = checkSettingsForm(form); refusal.refused()) {
        prompts.show(refusal.kind, refusal.text);
        switch (refusal.control) {
        case SettingsControl::Loja:
            m_cbxLojaPadrao->setFocus();
            break;
        case SettingsControl::Email:
            m_edits.value(QStringLiteral("EdtTransmissorEmail"))->setFocus();
            break;
        case SettingsControl::Percentage: {
            QLineEdit *e = m_percentages[std::size_t(refusal.percentage)];
            e->setFocus();
            e->selectAll();
            break;
        }
        case SettingsControl::None:
            break;
        }
        return;
    }
    if (const QString error = saveSettingsForm(m_session, form); !error.isEmpty()) {
        prompts.error(error);
        return; // still editing: nothing was saved
    }
    // After a save the controls are refilled from the record, so they show the cut and normalised
    // values that were actually stored.
    setEditing(false);
    showForm(readSettingsForm(*m_session.dm().TbMain, m_session.Sistema));
    emit settingsSaved();
}

void TfConfiguracao::CbxLojaPadraoChange()
{
    // The sellers are taken from the first two characters of the entry, for example "07" of "07 -
    // NAME - UF". No seller is preselected.
    const QString store = m_cbxLojaPadrao->currentText().left(2);
    m_cbxVendedor->clear();
    m_cbxVendedor->addItems(storeSellerNames(*m_session.dm().TbVendedores, store));
    m_cbxVendedor->setCurrentIndex(-1);
}

void TfConfiguracao::btnAtualizarEmailClick()
{
    if (busy())
        return;
    Prompts &prompts = m_session.prompts();
    if (!prompts.confirm(
            QStringLiteral("Deseja atualizar as Informações do Transmissor dos Pedidos "
                           "de acordo com o cadastro da Tumbra?")))
        return;
    const Table &main = *m_session.dm().TbMain;
    // Row 0 is used even when the table is empty, but the code is read only when a row exists. An
    // empty table sends an empty code.
    const int row = main.currentRowId() >= 0 ? main.currentRowId() : 0;
    const QString code = main.physicalRowCount() > 0
                             ? main.text(row, main.field(QStringLiteral("CODIGO"))).trimmed()
                             : QString();
    // Gravar, Cancelar and Atualizar are disabled while the query runs; queryEnded enables them
    // again.
    m_buttons.value(QStringLiteral("btnAtualizarEmail"))->setEnabled(false);
    m_buttons.value(QStringLiteral("btnGravar"))->setEnabled(false);
    m_buttons.value(QStringLiteral("btnCancelar"))->setEnabled(false);
    m_transferPanel->start(QStringLiteral("Consultando o cadastro do transmissor…"));
    // The reply arrives later through transmitterReplied, and each progress status goes to the
    // transfer panel.
    TWebQuorel web(m_transfers, m_session.httpCredentials);
    m_request = web.ConsultarCliente(
        code, this, [this](const CustomerResult &result) { transmitterReplied(result); },
        [this](const TransferProgress &p) { m_transferPanel->setStatus(p.status); });
}

void TfConfiguracao::cancelarConsulta()
{
    if (!busy())
        return;
    // The handle is reset after cancelling, so it no longer refers to the cancelled query.
    m_request.cancel();
    m_request = {};
    qCInfo(lcConfig) << "transmitter query cancelled by the user";
    queryEnded();
}

void TfConfiguracao::queryEnded()
{
    m_transferPanel->finish();
    // Calling setEditing with the current state restores the buttons the query disabled. Atualizar
    // is then re-enabled by user type, because setEditing does not touch it.
    setEditing(m_editing);
    const QString tipo = m_session.TipoUsu;
    m_buttons.value(QStringLiteral("btnAtualizarEmail"))
        ->setEnabled(tipo == QLatin1String("1") || tipo == QLatin1String("2"));
}

void TfConfiguracao::transmitterReplied(const CustomerResult &result)
{
    // The handle is cleared first, because the query has ended.
    m_request = {};
    queryEnded();
    // A reply without the account's record is no data for the transmitter either.
    if (!result.ok || !result.cliente.resposta) {
        qCWarning(lcConfig).noquote() << "transmitter query failed:" << result.message;
        m_session.prompts().error(
            QStringLiteral("Não foi possível consultar as Informações do Transmissor de Pedidos."));
        return;
    }
    if (!m_editing)
        return; // the answer is used only while editing
    const TCliente &c = result.cliente;
    const QString fantasia = c.NomeFantasia.trimmed();
    // The trade name is preferred; an empty or blank one falls back to the company name.
    m_edits.value(QStringLiteral("EdtTransmissorNome"))
        ->setText(fantasia.isEmpty() ? c.RazaoSocial : fantasia);
    m_edits.value(QStringLiteral("EdtTransmissorEmail"))->setText(c.Email);
    m_edits.value(QStringLiteral("EdtTransmissorFone"))->setText(c.Fone);
    // The fetched data is saved at once through the usual checks. A refusal, such as an invalid
    // e-mail, leaves the window editing with the fetched values shown.
    gravar();
}

bool TfConfiguracao::storeChanged() const
{
    // True when the record's IDEMPFAT now differs from the value read at the last FormShow.
    return storedStore(*m_session.dm().TbMain) != m_storeAtOpening;
}

void TfConfiguracao::done(int result)
{
    // Every close through Sair or Esc ends here, and it is refused while editing or while a query
    // runs.
    if (m_editing || busy()) {
        m_session.prompts().plain(Pending);
        return;
    }
    FramedWindow::done(result);
}

} // namespace vorpex
