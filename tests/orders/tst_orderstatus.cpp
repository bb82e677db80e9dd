/*
 * Drives the order status window TfConsultaHisPed against an ErpSimulator that is started anew for
 * each test with a fixed status history for one order. The test fills the named store combo and
 * number edit, and consultar starts a query on the shared Transfers. busy() tells when the query
 * has ended, and error texts are collected in m_shown instead of appearing in a dialog. Hang
 * failures keep the simulator silent, so the tests can watch progress, cancel a query, and close
 * or destroy the window while a query is still out.
 */
#include "erpsimulator.h"
#include "orderfixture.h"

#include "orders/ui/tfconsultahisped.h"
#include "services/transfers.h"
#include "widgets/transferpanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace vorpex;
using namespace orderfixture;

namespace {

// One history record of the same order and store; only the status, date, time and user vary
// between records.
OrderedJson statusRecord(const char *status, const char *date, const char *time, const char *user)
{
    OrderedJson r;
    r["CD_EMP"] = "VR";
    r["NR_PED"] = "123";
    r["CD_LOJA"] = "02";
    r["STATUS_PED"] = status;
    r["DT_STATUS"] = date;
    r["HR_STATUS"] = time;
    r["NM_USU"] = user;
    return r;
}

} // namespace

// The online status window against a simulated ERP service on 127.0.0.1.
class TestOrderStatus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void queryListsTheStatuses();
    void refusals_data();
    void refusals();
    void numberTakesDigitsOnly();
    void queryShowsProgressAndCanBeCancelled();
    void closedWindowGetsNoCallback_data();
    void closedWindowGetsNoCallback();

private:
    QStringList rows() const;
    void choose(const QString &code);

    // The generated installation lives in this folder for the whole run, while the simulator and
    // the window are remade for each test.
    QTemporaryDir m_dir;
    std::unique_ptr<Installation> m_inst;
    std::unique_ptr<ErpSimulator> m_erp;
    // Kept outside the window so that cleanup and the tests can still wait on running transfers
    // after the window is gone.
    Transfers m_transfers;
    std::unique_ptr<TfConsultaHisPed> m_window;
    QStringList m_shown;
};

void TestOrderStatus::initTestCase()
{
    QVERIFY(m_dir.isValid());
    generate(m_dir.filePath("programa"));
    m_inst = std::make_unique<Installation>(m_dir.filePath("programa"), m_dir.filePath("documentos"));
}

void TestOrderStatus::init()
{
    // A fresh simulator per test starts with no request counts or failures. Both service URLs
    // point at it, so the primary and secondary services are the same one.
    m_erp = std::make_unique<ErpSimulator>();
    m_erp->start();
    FirstBaseURL = m_erp->baseUrl();
    SecondBaseURL = m_erp->baseUrl();
    // The times show how they are padded: "93015" becomes 09:30:15 and "5" becomes 00:00:05. An
    // empty time and the unknown status "XYZ" both give empty cells.
    m_erp->setStatusHistory(2, 123,
                            OrderedJson::array({statusRecord("PIN", "20261201", "93015", "ANA"),
                                                statusRecord("ESE", "20261202", "5", "BRUNO"),
                                                statusRecord("XYZ", "20261203", "", "CARLA")}));
    m_window = std::make_unique<TfConsultaHisPed>(*m_inst->dm, m_transfers,
                                                  ServerSettings::defaults().httpCredentials());
    // Errors are collected rather than shown in a modal box, so the tests can compare them and
    // never block.
    m_window->setErrorDialog([this](const QString &text) { m_shown << text; });
    m_window->show();
    // Cleared after show so that only messages caused by the test's own steps count.
    m_shown.clear();
}

void TestOrderStatus::cleanup()
{
    // The window goes before the simulator. The wait then lets any query still running end before
    // the next test starts a new simulator.
    m_window.reset();
    m_erp.reset();
    QTRY_VERIFY(!m_transfers.busy());
}

// Returns each grid row as its cells in column order, joined with "|".
QStringList TestOrderStatus::rows() const
{
    QStringList out;
    const QAbstractItemModel *model = m_window->grid()->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        out << cells.join(u'|');
    }
    return out;
}

// Selects the store whose text starts with the code, and the last match wins if several match. An
// empty code selects index 0, which the "no store" case treats as no store chosen.
void TestOrderStatus::choose(const QString &code)
{
    auto *loja = m_window->findChild<QComboBox *>("ComboBox1");
    for (int i = 0; i < loja->count(); ++i)
        if (!code.isEmpty() && loja->itemText(i).startsWith(code))
            loja->setCurrentIndex(i);
    if (code.isEmpty())
        loja->setCurrentIndex(0);
}

// Store "02 - …" and number 123 ask for store 2, order 123; the rows show date, time and
// status in words, an unknown status without words.
void TestOrderStatus::queryListsTheStatuses()
{
    choose("02");
    // Return in the store list moves focus to the number edit, and the window keeps focus there
    // after the query.
    QTest::keyClick(m_window->findChild<QComboBox *>("ComboBox1"), Qt::Key_Return);
    auto *numero = m_window->findChild<QLineEdit *>("Edit1");
    QCOMPARE(m_window->focusWidget(), numero);
    QTest::keyClicks(numero, "123");
    QTest::keyClick(numero, Qt::Key_Return);
    QTRY_VERIFY(!m_window->busy());
    QCOMPARE(m_shown, QStringList());
    QCOMPARE(rows(), QStringList({"01/12/2026|09:30:15|Pedido Iniciado|ANA",
                                  "02/12/2026|00:00:05|Em separação|BRUNO", "03/12/2026|||CARLA"}));
    QCOMPARE(m_window->focusWidget(), numero);
}

void TestOrderStatus::refusals_data()
{
    QTest::addColumn<QString>("loja");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("requests");
    // A missing store or number is refused before any request is sent. An unknown order sends one
    // request and shows the failure text with an empty detail.
    QTest::newRow("no store") << "" << "123" << "Informe a Loja" << 0;
    QTest::newRow("no number") << "02" << "" << "Informe número do pedido" << 0;
    QTest::newRow("unknown order: the rows stay")
        << "02" << "999" << "Não foi possível consultar o pedido.\r\rDETALHE: " << 1;
}

void TestOrderStatus::refusals()
{
    QFETCH(QString, loja);
    QFETCH(QString, numero);
    QFETCH(int, requests);
    // Rows of an earlier query.
    choose("02");
    auto *edit = m_window->findChild<QLineEdit *>("Edit1");
    edit->setText("123");
    m_window->consultar();
    QTRY_VERIFY(!m_window->busy());
    QCOMPARE(rows().size(), 3);

    choose(loja);
    edit->setText(numero);
    m_window->consultar();
    QTRY_VERIFY(!m_window->busy());
    // value(0) gives an empty string when nothing was shown, so the comparison still works in that
    // case.
    QTEST(m_shown.value(0), "shown");
    // One request comes from the earlier query, plus one more if the refused query reached the
    // service.
    QCOMPARE(m_erp->requestCount("consultapedido"), 1 + requests);
    QCOMPARE(rows().size(), 3);
}

void TestOrderStatus::numberTakesDigitsOnly()
{
    auto *edit = m_window->findChild<QLineEdit *>("Edit1");
    // Non-digits are dropped and the text stops at eight digits: "12a-3.456789" keeps 123456789,
    // which is cut to 12345678.
    QTest::keyClicks(edit, "12a-3.456789");
    QCOMPARE(edit->text(), "12345678");
}

// While the primary keeps silent the window says which service it asks, takes no other query
// and offers "Cancelar", which ends the query with nothing shown.
void TestOrderStatus::queryShowsProgressAndCanBeCancelled()
{
    m_erp->setFailures({{ErpFailure::Hang, {}}});
    choose("02");
    auto *edit = m_window->findChild<QLineEdit *>("Edit1");
    edit->setText("123");
    m_window->consultar();
    QVERIFY(m_window->busy());
    TransferPanel *panel = m_window->transferPanel();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->headingText(), "Consultando o pedido 123 da loja 02…");
    QTRY_COMPARE(panel->statusText(), "Tentando o servidor primário (127.0.0.1:" +
                                          QString::number(m_erp->port()) + ")…");
    QVERIFY(!edit->isEnabled());
    QVERIFY(!m_window->findChild<QComboBox *>("ComboBox1")->isEnabled());
    m_window->consultar(); // not re-entered
    QTRY_COMPARE(m_erp->requestCount("consultapedido"), 1);

    // Cancel gives the window back at once, although the hung transfer itself ends only later; the
    // test waits up to 20 seconds for it.
    panel->cancelButton()->click();
    QVERIFY(!m_window->busy());
    QVERIFY(!panel->isVisible());
    QVERIFY(edit->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!m_transfers.busy(), 20000);
    QCOMPARE(m_shown, QStringList());
    QCOMPARE(rows(), QStringList());
    QCOMPARE(m_erp->requestCount("consultapedido"), 1);
}

void TestOrderStatus::closedWindowGetsNoCallback_data()
{
    QTest::addColumn<bool>("destroyed"); // else closed with Esc
    QTest::newRow("closed") << false;
    QTest::newRow("destroyed") << true;
}

// The window goes while the service keeps silent: its query ends and nothing arrives.
void TestOrderStatus::closedWindowGetsNoCallback()
{
    QFETCH(bool, destroyed);
    m_erp->setFailures({{ErpFailure::Hang, {}}});
    choose("02");
    m_window->findChild<QLineEdit *>("Edit1")->setText("123");
    m_window->consultar();
    QVERIFY(m_transfers.busy());
    QTRY_COMPARE(m_erp->requestCount("consultapedido"), 1);
    // Resetting destroys the window while its query is still out. The other case closes the window
    // with Esc, which hides it and ends its busy state.
    if (destroyed) {
        m_window.reset();
    } else {
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QVERIFY(!m_window->isVisible());
        QVERIFY(!m_window->busy());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!m_transfers.busy(), 20000);
    QCOMPARE(m_shown, QStringList());
    // rows() needs the window, so the rows are read only when the window was closed rather than
    // destroyed.
    if (!destroyed)
        QCOMPARE(rows(), QStringList());
}

QTEST_MAIN(TestOrderStatus)
#include "tst_orderstatus.moc"
