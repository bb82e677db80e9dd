#pragma once

#include <QList>
#include <QString>

namespace vorpex {

// Something an operation has for the user, shown in the dialog of its kind.
struct UserMessage
{
    enum class Kind {
        Information, // ShowOk
        Error,       // ShowCancel
        Plain,       // the system's message box
    };
    Kind kind = Kind::Information;
    QString text;

    bool operator==(const UserMessage &) const = default;
};

// What a content update did: whether it reached its end, and what to tell the user, in
// the order the operation would have shown it.
struct UpdateResult
{
    bool ok = false;
    bool cancelled = false; // stopped by the cancel flag: nothing to tell, nothing written
    QList<UserMessage> messages;
    QString failure; // an unexpected error (e.g. the update-control file), for the log

    void information(const QString &text)
    {
        messages.append({UserMessage::Kind::Information, text});
    }
    void error(const QString &text) { messages.append({UserMessage::Kind::Error, text}); }
    void plain(const QString &text) { messages.append({UserMessage::Kind::Plain, text}); }
};

} // namespace vorpex
