/*
 * Builds a frameless modal yes/no dialog that shows an order's data above a question and records
 * which of its two buttons closed it. ShowConfirma creates one on the stack, fills both labels
 * through setTexts, runs exec and then reads answer. Each show the program makes (not a
 * spontaneous one) resets the answer to false, reapplies the edition's title and colours, names
 * the dialog from its heading and puts the focus on "&Sim". Because reject is empty, exec ends
 * only through answerWith.
 */
#include "widgets/tfconfirmapedido.h"

#include "widgets/accessiblenames.h"
#include "widgets/readablecolours.h"
#include "widgets/dialogs.h"
#include "widgets/editiontheme.h"
#include "widgets/textroom.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vorpex {

namespace {

// Fixed size. The title label spans the width less 14 pixels on each side: 460 - 28 = 432 pixels.
constexpr QSize WindowSize(460, 370);
constexpr int TitleHeight = 28;

// The edition's colour of the three labels.
QColor labelColour(const EditionTheme &theme)
{
    return theme.isZL() ? QColor(53, 53, 53) : QColor(0, 102, 151);
}

} // namespace

TfConfirmaPedido::TfConfirmaPedido(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TfConfirmaPedido"));
    setModal(true);
    setFixedSize(WindowSize);

    // Placed by geometry outside the layout, inside the band that the layout's top margin leaves
    // free.
    m_titulo = new QLabel(this);
    m_titulo->setObjectName(QStringLiteral("lblTitulo"));
    m_titulo->setGeometry(14, 0, WindowSize.width() - 28, TitleHeight);
    QFont titleFont = m_titulo->font();
    titleFont.setBold(true);
    m_titulo->setFont(titleFont);

    m_heading = new QLabel(QStringLiteral("Informações do Pedido:"), this);
    m_heading->setObjectName(QStringLiteral("lblInformacoes"));
    QFont headingFont = m_heading->font();
    headingFont.setBold(true);
    headingFont.setPointSize(11);
    m_heading->setFont(headingFont);

    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setTextFormat(Qt::PlainText); // customer and seller names are data, never markup
    m_label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label2->setWordWrap(true);

    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setTextFormat(Qt::PlainText);
    m_label1->setFont(headingFont);

    m_sim = new QPushButton(QStringLiteral("&Sim"), this);
    m_sim->setObjectName(QStringLiteral("btnSim"));
    m_nao = new QPushButton(QStringLiteral("&Não"), this);
    m_nao->setObjectName(QStringLiteral("btnNao"));
    for (QPushButton *button : {m_sim, m_nao}) {
        button->setAutoDefault(false);
        button->setMinimumSize(90, 28);
    }
    // Each button stores its answer and ends exec with Accepted or Rejected.
    connect(m_sim, &QPushButton::clicked, this, [this] { answerWith(true); });
    connect(m_nao, &QPushButton::clicked, this, [this] { answerWith(false); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_sim);
    buttons->addWidget(m_nao);

    auto *layout = new QVBoxLayout(this);
    // The top margin clears the painted title band plus 14 pixels: 28 + 14 = 42.
    layout->setContentsMargins(24, TitleHeight + 14, 24, 18);
    layout->setSpacing(10);
    layout->addWidget(m_heading);
    // Stretch factor 1 gives the spare height to the data label, so the question and the buttons
    // stay at the bottom.
    layout->addWidget(m_label2, 1);
    layout->addWidget(m_label1);
    layout->addLayout(buttons);
    applyTheme();
}

bool TfConfirmaPedido::ShowConfirma(const QString &Dados, const QString &Mensagem, QWidget *parent)
{
    TfConfirmaPedido window(parent);
    window.setTexts(Dados, Mensagem);
    window.exec();
    // Stays false unless "&Sim" ended exec, because showEvent resets the answer before the user
    // can act.
    return window.answer();
}

void TfConfirmaPedido::setTexts(const QString &Dados, const QString &Mensagem)
{
    m_label2->setText(TextRoom::screenLines(Dados));
    m_label1->setText(TextRoom::screenLines(Mensagem));
}

void TfConfirmaPedido::applyTheme()
{
    const EditionTheme theme = EditionTheme::current();
    setWindowTitle(theme.title());
    m_titulo->setText(theme.title());
    QPalette white = m_titulo->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_titulo->setPalette(white);
    for (QLabel *label : {m_heading, m_label1, m_label2}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, labelColour(theme));
        label->setPalette(p);
    }
    update();
}

void TfConfirmaPedido::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window. They
    // keep the current answer and focus.
    if (event->spontaneous())
        return;
    m_answer = false;
    applyTheme();
    nameForAssistiveTechnology(this, m_heading->text());
    makeDisabledFieldsReadable(this);
    m_sim->setFocus();
}

void TfConfirmaPedido::setVisible(bool visible)
{
    // Centres only on the hidden-to-visible change, so repeated setVisible(true) calls do not move
    // a dialog that is already on screen.
    if (visible && !isVisible())
        centreOnScreen(this); // before it is mapped: see centreOnScreen
    QDialog::setVisible(visible);
}

// Esc and any other reject call leave the dialog open with no answer.
void TfConfirmaPedido::reject() {}

void TfConfirmaPedido::answerWith(bool yes)
{
    m_answer = yes;
    // The answer is stored before done, so answer() is already set when exec returns.
    done(yes ? Accepted : Rejected);
}

void TfConfirmaPedido::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    EditionTheme::current().paintWindowFrame(p, rect(), TitleHeight);
}

} // namespace vorpex
