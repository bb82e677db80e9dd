/*
 * A desk calculator window in which both the button grid and the keyboard feed one Calculator.
 * press maps a button caption to a Calculator call, and keyPressEvent hands keys to
 * Calculator::key. A key the calculator does not take goes on to FramedWindow, where Esc closes
 * the window. After every input, refresh copies the calculator's display and pending operation
 * into the two labels, and Ctrl+C copies the display text.
 */
#include "shell/ui/tfcalculadora.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vorpex {

namespace {

constexpr QSize WindowSize(300, 380);

// The keys, row by row; an empty caption leaves the place free.
const char16_t *const Keys[5][4] = {
    {u"C", u"CE", u"←", u"÷"}, {u"7", u"8", u"9", u"×"}, {u"4", u"5", u"6", u"-"},
    {u"1", u"2", u"3", u"+"},  {u"±", u"0", u",", u"="},
};

} // namespace

TfCalculadora::TfCalculadora(QWidget *parent)
    : FramedWindow(QStringLiteral("TfCalculadora"), QStringLiteral("Calculadora"), WindowSize,
                   parent)
{
    m_pending = new QLabel(this);
    m_pending->setObjectName(QStringLiteral("lblOperacao"));
    m_pending->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display = new QLabel(this);
    m_display->setObjectName(QStringLiteral("lblVisor"));
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setMinimumHeight(44);
    m_display->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = m_display->font();
    big.setPointSize(18);
    big.setBold(true);
    m_display->setFont(big);
    m_display->setStyleSheet(
        QStringLiteral("QLabel { background: white; border: 1px solid #999; padding: 2px 6px; }"));

    auto *keys = new QGridLayout;
    keys->setSpacing(6);
    // Twenty keys laid out row by row from Keys, each named by its row and column; for example
    // "=", in row 4 and column 3, becomes btnTecla43.
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 4; ++c) {
            const QString caption = QString::fromUtf16(Keys[r][c]);
            auto *b = new QPushButton(caption, this);
            b->setObjectName(QStringLiteral("btnTecla%1%2").arg(r).arg(c));
            // Buttons never take the focus, so after a click the keyboard still reaches the
            // window's keyPressEvent.
            b->setFocusPolicy(Qt::NoFocus);
            b->setMinimumHeight(40);
            // Each lambda captures its own caption by value, so every button sends its own
            // caption.
            connect(b, &QPushButton::clicked, this, [this, caption]() { press(caption); });
            keys->addWidget(b, r, c);
            // The map keyed by caption is what key() looks buttons up in.
            m_keys.insert(caption, b);
        }
    }
    auto *percent = new QPushButton(QStringLiteral("%"), this);
    percent->setObjectName(QStringLiteral("btnPercentual"));
    percent->setFocusPolicy(Qt::NoFocus);
    percent->setMinimumHeight(32);
    connect(percent, &QPushButton::clicked, this, [this]() { press(QStringLiteral("%")); });
    // The percent key spans the whole sixth row, below the twenty-key grid.
    keys->addWidget(percent, 5, 0, 1, 4);
    m_keys.insert(QStringLiteral("%"), percent);

    auto *layout = new QVBoxLayout(this);
    // The top margin leaves room for the frame's heading.
    layout->setContentsMargins(16, HeadingHeight + 12, 16, 14);
    layout->setSpacing(6);
    layout->addWidget(m_pending);
    layout->addWidget(m_display);
    layout->addLayout(keys, 1);
    applyTheme();
    // The first refresh shows the calculator's initial state before any key is pressed.
    refresh();
}

QString TfCalculadora::display() const
{
    return m_display->text();
}

void TfCalculadora::press(const QString &caption)
{
    using Op = Calculator::Operation;
    Calculator &c = m_calculator;
    // A one-character digit caption is sent as its numeric value; every other caption is matched
    // by its exact text, and an unknown caption changes nothing but still refreshes.
    if (caption.size() == 1 && caption[0].isDigit())
        c.digit(caption[0].digitValue());
    else if (caption == u",")
        c.decimalPoint();
    else if (caption == u"+")
        c.operation(Op::Add);
    else if (caption == u"-")
        c.operation(Op::Subtract);
    else if (caption == u"×")
        c.operation(Op::Multiply);
    else if (caption == u"÷")
        c.operation(Op::Divide);
    else if (caption == u"=")
        c.equals();
    else if (caption == u"%")
        c.percent();
    else if (caption == u"±")
        c.negate();
    else if (caption == u"←")
        c.backspace();
    else if (caption == u"CE")
        c.clearEntry();
    else if (caption == u"C")
        c.clear();
    refresh();
}

void TfCalculadora::refresh()
{
    m_display->setText(m_calculator.display());
    m_pending->setText(m_calculator.pending());
}

void TfCalculadora::keyPressEvent(QKeyEvent *event)
{
    // Copy is checked before the calculator, so Ctrl+C never reaches Calculator::key.
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(m_calculator.display());
        return;
    }
    if (m_calculator.key(event->key(), event->text())) {
        refresh();
        return;
    }
    FramedWindow::keyPressEvent(event); // Esc closes
}

void TfCalculadora::showEvent(QShowEvent *event)
{
    FramedWindow::showEvent(event);
    // Only a show requested by the program, not one coming from the window system, takes the
    // focus, so typing works at once when the window opens.
    if (!event->spontaneous())
        setFocus();
}

} // namespace vorpex
