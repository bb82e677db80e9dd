/*
 * Version history dialog that reads a UTF-8 text from the program's Qt resources and shows it
 * read-only, with a close button.
 */
#include "shell/ui/tfhisversao.h"

#include "widgets/dialogs.h"
#include "widgets/editiontheme.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The resource lives in a static library: nothing would pull it in otherwise.
static void initHistoryResource()
{
    // Q_INIT_RESOURCE cannot be called inside a namespace, so the call lives in this file-scope
    // function.
    Q_INIT_RESOURCE(tfhisversao);
}

namespace vorpex {

namespace {

// Registers the resource before each read. A resource that cannot be opened leaves the dialog
// empty instead of failing.
QString readHistory()
{
    initHistoryResource();
    QFile file(QStringLiteral(":/shell/historico.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

TfHisVersao::TfHisVersao(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfHisVersao"));
    setWindowTitle(QStringLiteral("Histórico de Versão"));
    setModal(true);

    m_history = new QPlainTextEdit(this);
    m_history->setObjectName(QStringLiteral("memHistorico"));
    // The text area is named after the window's title for assistive technology.
    m_history->setAccessibleName(windowTitle());
    m_history->setReadOnly(true);
    m_history->setPlainText(readHistory());
    QPalette palette = m_history->palette();
    palette.setColor(QPalette::Text, EditionTheme::current().messageText());
    m_history->setPalette(palette);

    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("btnFechar"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_history);
    layout->addLayout(buttons);
    resize(560, 360);
    // Resized before centring, so the centring uses the final size.
    centreOnScreen(this);
}

QString TfHisVersao::history() const
{
    return m_history->toPlainText();
}

} // namespace vorpex
