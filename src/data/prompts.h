#pragma once

#include <QString>

namespace vorpex {

// How a message is shown: the information or error dialog, or a plain message box.
enum class MessageKind { None, Information, Error, Plain };

// The user's side of every message and question of the program: the information dialog
// (ShowOk), the error dialog (ShowCancel), the plain message box, the yes/no question
// (ShowConfirma) and the order summary window. Logic returns what to tell the user and asks
// through this only in the middle of an operation that needs the answer to go on. The program
// shows the real dialogs (DialogPrompts, widgets/dialogprompts.h); tests record what was shown
// and answer from a script (tests/common/recordingprompts.h).
class Prompts
{
public:
    virtual ~Prompts() = default;

    virtual void information(const QString &text) = 0;
    virtual void error(const QString &text) = 0;
    virtual void plain(const QString &text) = 0; // the plain message box
    // True for "&Sim".
    virtual bool confirm(const QString &question) = 0;
    // The order summary: its data lines and its question; true for "&Sim".
    virtual bool summary(const QString &data, const QString &question) = 0;

    // The dialog of the kind; an empty text or MessageKind::None shows nothing.
    void show(MessageKind kind, const QString &text)
    {
        if (text.isEmpty())
            return;
        switch (kind) {
        case MessageKind::Information:
            information(text);
            break;
        case MessageKind::Error:
            error(text);
            break;
        case MessageKind::Plain:
            plain(text);
            break;
        case MessageKind::None:
            break;
        }
    }
};

} // namespace vorpex
