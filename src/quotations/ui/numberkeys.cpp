/*
 * Decides, key by key, what a number edit accepts; returning true swallows the key.
 */
#include "quotations/ui/numberkeys.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace vorpex {

bool filterNumberKey(QLineEdit *edit, QKeyEvent *event, bool decimals, bool sign)
{
    const QString text = event->text();
    if (text.size() != 1 || !text.front().isPrint())
        return false; // Backspace, Enter, Esc and the editing keys go their way
    const QChar c = text.front();
    if (c.isDigit())
        return false;
    if (sign && c == u'-')
        return false;
    if (decimals && (c == u',' || c == u'.')) {
        // A period is swallowed and a comma is inserted instead, so the edit only ever holds the
        // comma as its decimal separator.
        if (c == u'.') {
            edit->insert(QStringLiteral(","));
            return true;
        }
        return false;
    }
    return true;
}

} // namespace vorpex
