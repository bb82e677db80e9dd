/*
 * Builds the product report window: a report choice, and registration-date fields that show only
 * for the by-registration-date report. It also holds a group choice refilled whenever the program
 * shows the window, an order radio group and a stock filter. OK gathers these into a
 * ProductReportRequest and passes it, with a source built from the data module, to
 * buildProductReport. On failure it shows the error and focuses the field the outcome names;
 * otherwise it hands the report to m_preview, which opens a modal ReportPreview unless setPreview
 * replaced it.
 */
#include "reports/ui/tfrelatorios.h"

#include "data/dmdados.h"
#include "data/prompts.h"
#include "reports/ui/reportpreview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vorpex {

using namespace report;

namespace {

constexpr QSize WindowSize(560, 330);

QLabel *caption(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit *dateField(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Only digits in a 99/99/9999 shape; buildProductReport can still reject the text and send
    // focus back to this field.
    edit->setInputMask(QStringLiteral("99/99/9999"));
    edit->setFixedWidth(100);
    return edit;
}

} // namespace

TfRelatorios::TfRelatorios(TDmDados &dm, Prompts &prompts, const QString &store, bool showPrices,
                           QWidget *parent)
    : FramedWindow(QStringLiteral("TfRelatorios"), QStringLiteral("::: RELATÓRIOS :::"), WindowSize,
                   parent)
    , m_dm(dm)
    , m_prompts(prompts)
    , m_store(store)
    , m_showPrices(showPrices)
{
    // The default preview is modal and parented to this window; exec blocks until the user closes
    // it.
    m_preview = [this](Report r) {
        ReportPreview preview(std::move(r), this);
        preview.setObjectName(QStringLiteral("TfRelProdutos"));
        preview.exec();
    };

    m_report = new QComboBox(this);
    m_report->setObjectName(QStringLiteral("ComboBox1"));
    m_report->addItems(productReportNames());
    // Nothing is chosen at the start, so the placeholder shows and request() gives kind -1 until
    // the user picks a report.
    m_report->setCurrentIndex(-1);
    m_report->setPlaceholderText(QStringLiteral("Selecione o relatório"));
    connect(m_report, &QComboBox::currentIndexChanged, this, &TfRelatorios::reportChanged);

    m_fromCaption = caption(QStringLiteral("lblDe"), QStringLiteral("De"), this);
    m_from = dateField(QStringLiteral("edtDataInicial"), this);
    m_toCaption = caption(QStringLiteral("lblAte"), QStringLiteral("à"), this);
    m_to = dateField(QStringLiteral("edtDataFinal"), this);
    auto *period =
        caption(QStringLiteral("lblPeriodo"), QStringLiteral("Período cadastral:"), this);

    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("ComboBox2"));

    auto *orderBox = new QGroupBox(QStringLiteral(" Ordem "), this);
    orderBox->setObjectName(QStringLiteral("RadioGroup1"));
    auto *orderLayout = new QHBoxLayout(orderBox);
    m_order = new QButtonGroup(this);
    const QStringList orders{QStringLiteral("Código"), QStringLiteral("Descrição"),
                             QStringLiteral("Núm.Fábrica")};
    for (int i = 0; i < orders.size(); ++i) {
        auto *radio = new QRadioButton(orders[i], orderBox);
        radio->setObjectName(QStringLiteral("rbOrdem%1").arg(i));
        m_order->addButton(radio, i);
        orderLayout->addWidget(radio);
    }
    // Button ids are the list positions and request() casts them to ProductOrder, so the order of
    // the captions must follow that enum.
    m_order->button(int(ProductOrder::Description))->setChecked(true);

    m_withBalance = new QCheckBox(QStringLiteral("Somente itens com saldo"), this);
    m_withBalance->setObjectName(QStringLiteral("CheckBox1"));

    auto *okButton = new QPushButton(QStringLiteral("&OK"), this);
    okButton->setObjectName(QStringLiteral("btnOK"));
    // Neither button is auto-default, so Return clicks neither; keyPressEvent also swallows Return
    // and Enter.
    okButton->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, &TfRelatorios::ok);
    auto *cancelButton = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelButton->setObjectName(QStringLiteral("btnCancelar"));
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(10);
    form->addWidget(caption(QStringLiteral("lblRelatorio"), QStringLiteral("Relatório:"), this), 0,
                    0);
    form->addWidget(m_report, 0, 1);
    auto *dates = new QHBoxLayout;
    dates->setSpacing(8);
    dates->addWidget(m_fromCaption);
    dates->addWidget(m_from);
    dates->addWidget(m_toCaption);
    dates->addWidget(m_to);
    dates->addStretch(1);
    form->addWidget(period, 1, 0);
    form->addLayout(dates, 1, 1);
    form->addWidget(caption(QStringLiteral("lblGrupo"), QStringLiteral("Grupo:"), this), 2, 0);
    form->addWidget(m_group, 2, 1);
    form->setColumnStretch(1, 1);
    // The date row shows only for report 01.
    connect(m_report, &QComboBox::currentIndexChanged, period, [this, period](int index) {
        period->setVisible(index == int(ProductReportKind::ByRegistrationDate));
    });
    // Hidden at the start to match index -1; the signal fires only on later changes.
    period->setVisible(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, HeadingHeight + 16, 20, 16);
    layout->setSpacing(12);
    layout->addLayout(form);
    layout->addWidget(orderBox);
    layout->addWidget(m_withBalance);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Called by hand because the index was set to -1 before reportChanged was connected.
    reportChanged(-1);
    applyTheme();
}

void TfRelatorios::reportChanged(int index)
{
    const bool byDate = index == int(ProductReportKind::ByRegistrationDate);
    // Leaving the by-date report clears the dates, so hidden values never reach the request.
    if (!byDate) {
        m_from->clear();
        m_to->clear();
    }
    for (QWidget *w : {static_cast<QWidget *>(m_fromCaption), static_cast<QWidget *>(m_from),
                       static_cast<QWidget *>(m_toCaption), static_cast<QWidget *>(m_to)})
        w->setVisible(byDate);
}

ProductReportRequest TfRelatorios::request() const
{
    ProductReportRequest r;
    // A negative index stays -1 as the kind.
    r.kind = ProductReportKind(m_report->currentIndex() < 0 ? -1 : m_report->currentIndex());
    r.fromText = m_from->text();
    r.toText = m_to->text();
    r.groupName = m_group->currentIndex() < 0 ? QString() : m_group->currentText();
    // checkedId is -1 when no radio is checked; that is clamped to order 0.
    r.order = ProductOrder(std::max(0, m_order->checkedId()));
    r.onlyWithBalance = m_withBalance->isChecked();
    return r;
}

void TfRelatorios::ok()
{
    const ProductReportOutcome out =
        buildProductReport(request(), ProductReportSource::of(m_dm, m_store, m_showPrices));
    // None as the focus leaves the focus where it was; only a successful outcome reaches
    // m_preview.
    if (!out.ok()) {
        m_prompts.error(out.error);
        switch (out.focus) {
        case ProductReportField::Report:
            m_report->setFocus();
            break;
        case ProductReportField::From:
            m_from->setFocus();
            break;
        case ProductReportField::To:
            m_to->setFocus();
            break;
        case ProductReportField::None:
            break;
        }
        return;
    }
    m_preview(productReport(out.document));
}

void TfRelatorios::showEvent(QShowEvent *event)
{
    FramedWindow::showEvent(event);
    // Spontaneous show events come from the window system, as when the window is restored, so the
    // groups are refilled only when the program shows the window.
    if (event->spontaneous())
        return;
    // The groups as the catalogue has them now.
    const QString chosen = m_group->currentText();
    m_group->clear();
    m_group->addItems(productReportGroupChoices(*m_dm.TbGrupos));
    m_group->setCurrentIndex(
        m_group->findText(chosen.isEmpty() ? QStringLiteral("Todos") : chosen));
    m_report->setFocus();
}

void TfRelatorios::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;                         // "&OK" is clicked, never a default button
    FramedWindow::keyPressEvent(event); // Esc closes
}

} // namespace vorpex
