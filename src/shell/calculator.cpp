#include "shell/calculator.h"

#include "data/numberformat.h"

#include <QtGlobal>

#include <cmath>

namespace vorpex {

namespace {

// Caps both the digits that can be typed and the significant digits a result keeps.
constexpr int MaxDigits = 15;

// Sign and decimal point are not counted: "-12.5" has 3.
int digitCount(const QString &entry)
{
    int n = 0;
    for (QChar c : entry)
        if (c.isDigit())
            ++n;
    return n;
}

double compute(Calculator::Operation op, double a, double b, bool *divisionByZero)
{
    switch (op) {
    case Calculator::Operation::Add:
        return a + b;
    case Calculator::Operation::Subtract:
        return a - b;
    case Calculator::Operation::Multiply:
        return a * b;
    case Calculator::Operation::Divide:
        // The returned 0 is not used; apply stops on the flag.
        if (b == 0) {
            *divisionByZero = true;
            return 0;
        }
        return a / b;
    case Calculator::Operation::None:
        return b;
    }
    return b;
}

QChar symbol(Calculator::Operation op)
{
    switch (op) {
    case Calculator::Operation::Add:
        return u'+';
    case Calculator::Operation::Subtract:
        return u'-';
    case Calculator::Operation::Multiply:
        return u'×';
    case Calculator::Operation::Divide:
        return u'÷';
    case Calculator::Operation::None:
        break;
    }
    return QChar();
}

} // namespace

QString Calculator::formatted(double value)
{
    return formatPlainNumber(value);
}

double Calculator::entryValue() const
{
    return m_entry.toDouble();
}

double Calculator::value() const
{
    return entryValue();
}

void Calculator::setResult(double value)
{
    // A non-finite result sets the error and leaves the entry as it was. Example: 1 ÷ 3 is stored
    // as 0.333333333333333.
    if (!std::isfinite(value)) {
        m_error = QStringLiteral("Resultado inválido");
        return;
    }
    m_entry = QString::number(value, 'g', MaxDigits);
    m_typing = false;
}

void Calculator::digit(int d)
{
    if (hasError())
        clear();
    if (!m_typing) {
        m_entry = QStringLiteral("0");
        m_typing = true;
    }
    m_operandReady = true;
    // The operand is already marked ready, so a digit beyond the cap still counts as giving the
    // entry.
    if (digitCount(m_entry) >= MaxDigits)
        return;
    // "-0" comes from negate while typing, so 5 then gives "-5" rather than "-05".
    if (m_entry == u"0")
        m_entry = QString::number(d);
    else if (m_entry == u"-0")
        m_entry = u'-' + QString::number(d);
    else
        m_entry += QString::number(d);
}

void Calculator::decimalPoint()
{
    if (hasError())
        clear();
    if (!m_typing) {
        m_entry = QStringLiteral("0");
        m_typing = true;
    }
    m_operandReady = true;
    if (!m_entry.contains(u'.'))
        m_entry += u'.';
}

void Calculator::apply()
{
    bool divisionByZero = false;
    const double result = compute(m_pending, m_accumulator, entryValue(), &divisionByZero);
    // On division by zero the accumulator and entry keep their values; only the error is shown.
    if (divisionByZero) {
        m_error = QStringLiteral("Não é possível dividir por zero");
        return;
    }
    m_accumulator = result;
    setResult(result);
}

void Calculator::operation(Operation op)
{
    if (hasError())
        return;
    // "2 + 3 ×" applies the addition and shows 5; "2 + ×" only swaps the operator, as no second
    // operand was given.
    if (m_pending != Operation::None && m_operandReady)
        apply();
    else if (m_pending == Operation::None)
        m_accumulator = entryValue();
    if (hasError())
        return;
    m_pending = op;
    m_lastOp = Operation::None;
    m_typing = false;
    m_operandReady = false;
}

void Calculator::equals()
{
    if (hasError())
        return;
    if (m_pending != Operation::None) {
        // "5 + =" adds the first number to itself.
        const double operand = m_operandReady ? entryValue() : m_accumulator;
        m_lastOp = m_pending;
        m_lastOperand = operand;
        // setResult puts the operand into the entry so that apply reads it through entryValue.
        setResult(operand);
        apply();
        m_pending = Operation::None;
    } else if (m_lastOp != Operation::None) {
        // "=" again repeats the last operation on the result.
        m_accumulator = entryValue();
        m_pending = m_lastOp;
        setResult(m_lastOperand);
        apply();
        m_pending = Operation::None;
    }
    m_typing = false;
    m_operandReady = false;
}

void Calculator::percent()
{
    if (hasError())
        return;
    const double x = entryValue();
    const bool ofFirst = m_pending == Operation::Add || m_pending == Operation::Subtract;
    // "200 + 10 %" gives 20, so = yields 220; "50 × 10 %" gives 0.1, so = yields 5.
    setResult(ofFirst ? m_accumulator * x / 100 : x / 100);
    m_operandReady = true;
}

void Calculator::negate()
{
    if (hasError())
        return;
    // When not typing, a zero entry gets no sign; while typing, "0" becomes "-0" for the next
    // digit.
    if (m_entry.startsWith(u'-'))
        m_entry.remove(0, 1);
    else if (entryValue() != 0 || m_typing)
        m_entry.prepend(u'-');
    m_operandReady = true;
}

void Calculator::backspace()
{
    if (hasError()) {
        clear();
        return;
    }
    // A shown result cannot be edited. While typing, "-5" chopped to "-" falls back to "0".
    if (!m_typing)
        return;
    m_entry.chop(1);
    if (m_entry.isEmpty() || m_entry == u"-")
        m_entry = QStringLiteral("0");
}

void Calculator::clearEntry()
{
    if (hasError()) {
        clear();
        return;
    }
    m_entry = QStringLiteral("0");
    m_typing = false;
    // The zero counts as the operand, so "8 × Del =" gives 0.
    m_operandReady = true;
}

// Resets every member to its default, which also clears the error.
void Calculator::clear()
{
    *this = Calculator();
}

// Returns whether the key was handled. Comma and period both give the decimal point, X as well as
// * multiplies, Delete clears only the entry and C everything.
bool Calculator::key(int qtKey, const QString &text)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        digit(qtKey - Qt::Key_0);
        return true;
    }
    switch (qtKey) {
    case Qt::Key_Comma:
    case Qt::Key_Period:
        decimalPoint();
        return true;
    case Qt::Key_Plus:
        operation(Operation::Add);
        return true;
    case Qt::Key_Minus:
        operation(Operation::Subtract);
        return true;
    case Qt::Key_Asterisk:
    case Qt::Key_X:
        operation(Operation::Multiply);
        return true;
    case Qt::Key_Slash:
        operation(Operation::Divide);
        return true;
    case Qt::Key_Equal:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        equals();
        return true;
    case Qt::Key_Percent:
        percent();
        return true;
    case Qt::Key_Backspace:
        backspace();
        return true;
    case Qt::Key_Delete:
        clearEntry();
        return true;
    case Qt::Key_C:
        clear();
        return true;
    default:
        break;
    }
    // Keyboards that give only the text.
    if (text == u"×")
        operation(Operation::Multiply);
    else if (text == u"÷")
        operation(Operation::Divide);
    else
        return false;
    return true;
}

QString Calculator::display() const
{
    if (hasError())
        return m_error;
    // While typing, the raw entry is shown, so a trailing point stays visible: "1." shows as "1,".
    if (m_typing) {
        QString shown = m_entry;
        return shown.replace(u'.', u',');
    }
    return formatted(entryValue());
}

QString Calculator::pending() const
{
    if (m_pending == Operation::None || hasError())
        return {};
    // Shows the left operand and the symbol of the operator awaiting its second operand.
    return formatted(m_accumulator) + u' ' + symbol(m_pending);
}

} // namespace vorpex
