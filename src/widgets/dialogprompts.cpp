/*
 * Sends each prompt of the Prompts interface to a dialog: information and error go to the
 * edition's message dialogs, plain to a system message box, and confirm and summary to question
 * windows whose answer is returned.
 */
#include "widgets/dialogprompts.h"

#include "widgets/dialogs.h"
#include "widgets/tfconfirmapedido.h"

#include <QApplication>
#include <QMessageBox>

namespace vorpex {

void DialogPrompts::information(const QString &text)
{
    ShowOk(text);
}

void DialogPrompts::error(const QString &text)
{
    ShowCancel(text);
}

void DialogPrompts::plain(const QString &text)
{
    // The active window is the parent, so the box is modal over it; with no active window it has
    // no parent.
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

bool DialogPrompts::confirm(const QString &question)
{
    return ShowConfirma(question);
}

bool DialogPrompts::summary(const QString &data, const QString &question)
{
    return TfConfirmaPedido::ShowConfirma(data, question, QApplication::activeWindow());
}

} // namespace vorpex
