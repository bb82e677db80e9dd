/*
 * Drives Calculator with key strings and compares the display text. The rows cover entry, chained
 * operations worked left to right, repeated equals, percent, sign change, editing keys, the
 * division-by-zero state and the digit limit. press maps each character of a row to one Calculator
 * method, so a data row is just a key sequence plus the expected display. pendingShowsFirstOperand
 * goes through key() instead, which takes Qt key codes and reports whether it handled the key.
 */
#include "shell/calculator.h"

#include <QTest>

using namespace vorpex;

class TestCalculator : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void pendingShowsFirstOperand();
};

// Keys as typed: digits, ",", + - * / = %, "n" sign change, "<" backspace, "e" CE, "c" C.
static void press(Calculator &c, const QString &keys)
{
    // Characters outside the table, blanks included, are skipped, so a misspelt row can only fail
    // through its display.
    for (QChar k : keys) {
        if (k.isDigit())
            c.digit(k.digitValue());
        else if (k == u',')
            c.decimalPoint();
        else if (k == u'+')
            c.operation(Calculator::Operation::Add);
        else if (k == u'-')
            c.operation(Calculator::Operation::Subtract);
        else if (k == u'*')
            c.operation(Calculator::Operation::Multiply);
        else if (k == u'/')
            c.operation(Calculator::Operation::Divide);
        else if (k == u'=')
            c.equals();
        else if (k == u'%')
            c.percent();
        else if (k == u'n')
            c.negate();
        else if (k == u'<')
            c.backspace();
        else if (k == u'e')
            c.clearEntry();
        else if (k == u'c')
            c.clear();
    }
}

void TestCalculator::keys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");

    QTest::newRow("start") << ""
                           << "0";
    QTest::newRow("typing") << "1234"
                            << "1234";
    QTest::newRow("leading zeros") << "007"
                                   << "7";
    QTest::newRow("decimal comma") << "12,50"
                                   << "12,50";
    // A second comma is ignored, so the digits after it join the first fraction: 1,2,3 shows 1,23.
    QTest::newRow("one comma only") << "1,2,3"
                                    << "1,23";
    QTest::newRow("comma first") << ",5"
                                 << "0,5";
    QTest::newRow("sum") << "12+30="
                         << "42";
    // There is no precedence: 2+3 is worked out when * is pressed, showing 5, then 5*4 gives 20.
    QTest::newRow("left to right") << "2+3*4="
                                   << "20";
    QTest::newRow("running result shown") << "2+3*"
                                          << "5";
    // An operator pressed right after another replaces it, so this is worked as 9-4.
    QTest::newRow("operator replaced") << "9+-4="
                                       << "5";
    // The sum must show 0,3 and not the long tail of the binary floating-point sum.
    QTest::newRow("decimals") << "0,1+0,2="
                              << "0,3";
    QTest::newRow("division") << "10/4="
                              << "2,5";
    // Each further = repeats the last operation with its last operand: 5, then 8, then 11.
    QTest::newRow("repeat equals") << "2+3==="
                                   << "11";
    // With no second operand typed, = reuses the first one: 5*5 gives 25.
    QTest::newRow("operand reused") << "5*="
                                    << "25";
    QTest::newRow("new number after result") << "2+3=7"
                                             << "7";
    QTest::newRow("result continues") << "2+3=*2="
                                      << "10";
    // After + or -, % takes that percent of the first operand: 10% of 200 is 20, giving 220. For
    // 150-20%, 20% of 150 is 30, giving 120.
    QTest::newRow("percent of the first operand") << "200+10%="
                                                  << "220";
    // After *, % turns the entry into hundredths: 10% is 0,1, and 50*0,1 gives 5.
    QTest::newRow("percent as hundredths") << "50*10%="
                                           << "5";
    QTest::newRow("discount") << "150-20%="
                              << "120";
    QTest::newRow("negate") << "12n"
                            << "-12";
    QTest::newRow("negate twice") << "12nn"
                                  << "12";
    QTest::newRow("negative operand") << "10+3n="
                                      << "7";
    QTest::newRow("backspace") << "1234<<"
                               << "12";
    QTest::newRow("backspace to zero") << "5<"
                                       << "0";
    QTest::newRow("backspace does not touch a result") << "2+3=<"
                                                       << "5";
    // CE clears only the 5 and keeps 100+, so 100+7 gives 107.
    QTest::newRow("clear entry keeps the operation") << "100+5e7="
                                                     << "107";
    QTest::newRow("clear") << "100+5c"
                           << "0";
    QTest::newRow("clear forgets the operation") << "100+c7="
                                                 << "7";
    QTest::newRow("division by zero") << "5/0="
                                      << "Não é possível dividir por zero";
    QTest::newRow("a digit after the error starts again") << "5/0=3"
                                                          << "3";
    // In the error state operator keys are ignored and the message stays until a digit starts a
    // new number.
    QTest::newRow("operations ignored after the error") << "5/0=+"
                                                        << "Não é possível dividir por zero";
    // Digits typed past the fifteenth are dropped.
    QTest::newRow("fifteen digits at most") << "1234567890123456789"
                                            << "123456789012345";
    // The result 10^12 is shown as plain digits, not in exponent form.
    QTest::newRow("large product") << "1000000*1000000="
                                   << "1000000000000";
}

void TestCalculator::keys()
{
    QFETCH(QString, keys);
    QFETCH(QString, display);
    Calculator c;
    press(c, keys);
    QCOMPARE(c.display(), display);
}

void TestCalculator::pendingShowsFirstOperand()
{
    Calculator c;
    // key() returns true for keys it handles, and Enter acts as =.
    QVERIFY(c.key(Qt::Key_1, "1"));
    QVERIFY(c.key(Qt::Key_2, "2"));
    QVERIFY(c.key(Qt::Key_Comma, ","));
    QVERIFY(c.key(Qt::Key_5, "5"));
    QVERIFY(c.key(Qt::Key_Plus, "+"));
    // While an operation waits, pending() shows the first operand with its operator; after = it is
    // empty.
    QCOMPARE(c.pending(), QStringLiteral("12,5 +"));
    QVERIFY(c.key(Qt::Key_1, "1"));
    QVERIFY(c.key(Qt::Key_Enter, QString()));
    QCOMPARE(c.display(), QStringLiteral("13,5"));
    QCOMPARE(c.pending(), QString());
    QCOMPARE(c.value(), 13.5);
    QVERIFY(!c.key(Qt::Key_Escape, QString())); // the window closes on it
    QVERIFY(!c.key(Qt::Key_A, "a"));
}

QTEST_GUILESS_MAIN(TestCalculator)
#include "tst_calculator.moc"
