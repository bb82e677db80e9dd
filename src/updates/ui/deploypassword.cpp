/*
 * Shows a modal password box over the active window and returns the typed text, or nothing on
 * cancel.
 */
#include "updates/ui/deploypassword.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

namespace vorpex {

std::optional<QString> askDeployPassword(const QString &title, const QString &prompt)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                               QLineEdit::Password, QString(), &ok);
    // Confirming an empty box gives an empty string, not nothing.
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace vorpex
