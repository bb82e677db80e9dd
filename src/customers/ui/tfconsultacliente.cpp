#include "customers/ui/tfconsultacliente.h"

#include "customers/customerrecord.h"
#include "data/prompts.h"
#include "widgets/editiontheme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vorpex {

namespace {

constexpr QSize WindowSize(460, 200);
constexpr int IdLength = 14; // a CNPJ, the longest identification

} // namespace

TfConsultaCliente::TfConsultaCliente(Prompts &prompts, const QString &edition, QWidget *parent)
    : FramedWindow(QStringLiteral("TfConsultaCliente"), EditionTheme(edition).title(), WindowSize,
                   parent)
    , m_prompts(prompts)
{
    auto *text = new QLabel(QStringLiteral("Informe o código do cliente ou então o seu CNPJ ou "
                                           "CPF para realizar a importação."),
                            this);
    text->setObjectName(QStringLiteral("Label1"));
    text->setWordWrap(true);

    m_id = new QLineEdit(this);
    m_id->setObjectName(QStringLiteral("Edit1"));
    text->setBuddy(m_id); // the request names the field for a screen reader
    m_id->setMaxLength(IdLength);
    m_id->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_id));
    // Enter in the field imports, as the button does.
    connect(m_id, &QLineEdit::returnPressed, this, &TfConsultaCliente::importar);

    m_importar = new QPushButton(QStringLiteral("Importar"), this);
    m_importar->setObjectName(QStringLiteral("btnImportar"));
    m_importar->setAutoDefault(false);
    m_importar->setMinimumWidth(110);
    connect(m_importar, &QPushButton::clicked, this, &TfConsultaCliente::importar);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(m_id, 1);
    row->addWidget(m_importar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, HeadingHeight + 14, 18, 16);
    layout->setSpacing(12);
    layout->addWidget(text);
    layout->addLayout(row);
    layout->addStretch(1);
    applyTheme();
}

void TfConsultaCliente::importar()
{
    const QString id = m_id->text().trimmed();
    if (id.isEmpty()) {
        m_id->setFocus();
        return;
    }
    if (const QString refusal = customerIdRefusal(id); !refusal.isEmpty()) {
        m_prompts.error(refusal);
        m_id->setFocus();
        m_id->selectAll();
        return;
    }
    m_accepted = id;
    accept();
}

void TfConsultaCliente::showEvent(QShowEvent *event)
{
    FramedWindow::showEvent(event);
    if (event->spontaneous())
        return;
    m_accepted.clear();
    m_id->setFocus();
}

// Enter and Esc that reach the dialog itself close it; the field takes its own Enter.
void TfConsultaCliente::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The field passes its Enter on after importing: that one is not the dialog's.
        if (focusWidget() != m_id)
            reject();
        return;
    }
    FramedWindow::keyPressEvent(event);
}

} // namespace vorpex
