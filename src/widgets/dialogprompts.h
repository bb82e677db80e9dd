#pragma once

#include "data/prompts.h"

namespace vorpex {

// The program's prompts: the message dialogs of the edition (ShowOk, ShowCancel,
// ShowConfirma), the system's message box titled with the application's name, and the
// order summary window. Each dialog is modal over the window the user works in.
class DialogPrompts : public Prompts
{
public:
    void information(const QString &text) override;
    void error(const QString &text) override;
    void plain(const QString &text) override;
    bool confirm(const QString &question) override;
    bool summary(const QString &data, const QString &question) override;
};

} // namespace vorpex
