#pragma once

#include "widgets/framedwindow.h"

namespace vorpex {

// "Créditos": the program, its version and edition, and the free libraries it is built on.
class TfCreditos : public FramedWindow
{
    Q_OBJECT

public:
    explicit TfCreditos(QWidget *parent = nullptr);

    // The text shown, for tests.
    QString text() const;

private:
    QString m_text;
};

} // namespace vorpex
