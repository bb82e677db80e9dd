#pragma once

#include <QString>

namespace vorpex {

// The calculator window's arithmetic: a desk calculator with the four operations, percent,
// sign change and correction, evaluated left to right as the keys come ("2 + 3 * 4 =" is 20).
// Numbers show with "," as decimal separator, like every number of the program, up to 15
// significant digits.
class Calculator
{
public:
    enum class Operation { None, Add, Subtract, Multiply, Divide };

    void digit(int d);   // 0..9
    void decimalPoint(); // ","
    void operation(Operation op);
    void equals();     // "=": again repeats the last operation
    void percent();    // "%": of the first operand for + and -, hundredths for * and /
    void negate();     // "±"
    void backspace();  // removes the last digit typed
    void clearEntry(); // "CE": the number being typed
    void clear();      // "C": everything

    // A key as typed on the keyboard: digits, "," or ".", + - * / x, = or Enter, %,
    // Backspace, Delete (CE), C. False when the key means nothing here (Escape closes the
    // window).
    bool key(int qtKey, const QString &text);

    QString display() const;
    // The pending operation as shown above the number ("12 +"); empty when none.
    QString pending() const;
    bool hasError() const { return !m_error.isEmpty(); }
    double value() const; // what the display holds

    static QString formatted(double value);

private:
    void apply();
    double entryValue() const;

    void setResult(double value);

    QString m_entry = QStringLiteral("0"); // the number shown, "." as decimal point
    bool m_typing = false;                 // the next digit continues m_entry
    bool m_operandReady = false;           // m_entry is the second operand of the pending operation
    double m_accumulator = 0;
    Operation m_pending = Operation::None;
    Operation m_lastOp = Operation::None; // for "=" again
    double m_lastOperand = 0;
    QString m_error;
};

} // namespace vorpex
