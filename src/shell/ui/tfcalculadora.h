#pragma once

#include "shell/calculator.h"
#include "widgets/framedwindow.h"

#include <QMap>

class QLabel;
class QPushButton;

namespace vorpex {

// "Calculadora": a desk calculator over the keyboard and its buttons; Esc closes it. The last
// result can be copied with Ctrl+C.
class TfCalculadora : public FramedWindow
{
    Q_OBJECT

public:
    explicit TfCalculadora(QWidget *parent = nullptr);

    const Calculator &calculator() const { return m_calculator; }
    QString display() const;
    // The button with that caption ("7", "+", "=", "C"...).
    QPushButton *key(const QString &caption) const { return m_keys.value(caption); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void press(const QString &caption);
    void refresh();

    Calculator m_calculator;
    QLabel *m_pending = nullptr; // the first operand and the operation
    QLabel *m_display = nullptr;
    QMap<QString, QPushButton *> m_keys;
};

} // namespace vorpex
