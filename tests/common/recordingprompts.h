#pragma once

#include "data/prompts.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace vorpex {

// Prompts for tests: every prompt is recorded, by kind and in one log in order
// ("information: …", "error: …", "plain: …", "confirm: …", "summary: question\ndata"), and
// questions are answered from a script: the queued answers first, in order, then the
// default answer of their kind (or what answerFor says, when set).
class RecordingPrompts : public Prompts
{
public:
    QStringList informations;
    QStringList errors;
    QStringList plainMessages;
    QStringList questions; // confirm
    QStringList summaries; // question + "\n" + data
    QStringList log;

    QList<bool> answers; // taken by confirm and summary, in order
    bool confirmAnswer = false;
    bool summaryAnswer = false;
    std::function<bool(const QString &question)> answerFor; // for confirm, when set

    void information(const QString &text) override
    {
        informations << text;
        log << QStringLiteral("information: ") + text;
    }
    void error(const QString &text) override
    {
        errors << text;
        log << QStringLiteral("error: ") + text;
    }
    void plain(const QString &text) override
    {
        plainMessages << text;
        log << QStringLiteral("plain: ") + text;
    }
    bool confirm(const QString &question) override
    {
        questions << question;
        log << QStringLiteral("confirm: ") + question;
        if (!answers.isEmpty())
            return answers.takeFirst();
        return answerFor ? answerFor(question) : confirmAnswer;
    }
    bool summary(const QString &data, const QString &question) override
    {
        summaries << question + u'\n' + data;
        log << QStringLiteral("summary: ") + question + u'\n' + data;
        return answers.isEmpty() ? summaryAnswer : answers.takeFirst();
    }

    // The log without the questions: "information: …", "error: …", "plain: …", in order.
    QStringList shown() const
    {
        QStringList entries;
        for (const QString &entry : log)
            if (!entry.startsWith(u"confirm: ") && !entry.startsWith(u"summary: "))
                entries << entry;
        return entries;
    }
    // Their texts alone.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const QString &entry : shown())
            texts << entry.mid(entry.indexOf(u": ") + 2);
        return texts;
    }

    void clear()
    {
        informations.clear();
        errors.clear();
        plainMessages.clear();
        questions.clear();
        summaries.clear();
        log.clear();
        answers.clear();
    }
};

} // namespace vorpex
