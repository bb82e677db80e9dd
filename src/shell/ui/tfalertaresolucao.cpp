/*
 * Decides whether a screen is smaller than 1280 x 720 and shows a modal warning that quotes the
 * screen's size. AlertarResolucao joins the check and the dialog. The dialog takes its text from
 * textoAlertaResolucao, so message() returns exactly what that function builds.
 */
#include "shell/ui/tfalertaresolucao.h"

#include "widgets/dialogs.h"
#include "widgets/editiontheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorpex {

bool precisaAlertaResolucao(const QSize &screenSize)
{
    // Either side alone is enough: 1366 x 700 warns because of its height, while 1280 x 720 does
    // not warn.
    return screenSize.width() < 1280 || screenSize.height() < 720;
}

QString textoAlertaResolucao(const QSize &screenSize)
{
    // Plain digits: the process-wide locale would group thousands ("1.280").
    return QStringLiteral("Caro cliente, a resolução da sua tela é atualmente de ") +
           QString::number(screenSize.width()) + QStringLiteral(" x ") +
           QString::number(screenSize.height()) +
           QStringLiteral(". Configure sua resolução para pelo menos 1280 x 720 pois o Vorpex "
                          "será atualizado em 06/08/25 e isso será necessário para o seu "
                          "correto funcionamento.");
}

TfAlertaResolucao::TfAlertaResolucao(const QSize &screenSize, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfAlertaResolucao"));
    const EditionTheme theme = EditionTheme::current();
    setWindowTitle(theme.title());
    setModal(true);
    // Named by what it warns about; the edition title is every window's.
    setAccessibleName(QStringLiteral("Resolução da tela"));

    // Plain text, so the message is never interpreted as rich text.
    m_message = new QLabel(textoAlertaResolucao(screenSize), this);
    m_message->setObjectName(QStringLiteral("lblMensagem"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    // With word wrap on, this width gives the text a line length to break at before setFixedSize
    // fixes the dialog to its hint.
    m_message->setMinimumWidth(380);
    QFont font = m_message->font();
    font.setPointSize(11);
    m_message->setFont(font);
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, theme.messageText());
    m_message->setPalette(palette);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->setSpacing(16);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    // Must follow every addition to the layout, because the fixed size is taken from the finished
    // layout's hint; centring then uses that size.
    setFixedSize(sizeHint());
    centreOnScreen(this);
}

QString TfAlertaResolucao::message() const
{
    return m_message->text();
}

bool AlertarResolucao(const QSize &screenSize, QWidget *parent)
{
    // A large enough screen returns false and no dialog is built.
    if (!precisaAlertaResolucao(screenSize))
        return false;
    // exec blocks until OK or the window is closed; the dialog's result is not used.
    TfAlertaResolucao dialog(screenSize, parent);
    dialog.exec();
    return true;
}

} // namespace vorpex
