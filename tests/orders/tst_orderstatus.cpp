#include "erpsimulator.h"
#include "orderfixture.h"

#include "orders/ui/tfconsultahisped.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace vorpex;
using namespace orderfixture;

namespace {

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

private:
    QStringList rows() const;
    void choose(const QString &code);

    QTemporaryDir m_dir;
    std::unique_ptr<Installation> m_inst;
    std::unique_ptr<ErpSimulator> m_erp;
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
    m_erp = std::make_unique<ErpSimulator>();
    m_erp->start();
    FirstBaseURL = m_erp->baseUrl();
    SecondBaseURL = m_erp->baseUrl();
    m_erp->setStatusHistory(2, 123,
                            OrderedJson::array({statusRecord("PIN", "20261201", "93015", "ANA"),
                                                statusRecord("ESE", "20261202", "5", "BRUNO"),
                                                statusRecord("XYZ", "20261203", "", "CARLA")}));
    m_window = std::make_unique<TfConsultaHisPed>(*m_inst->dm, ServerSettings::defaults().httpCredentials());
    m_window->setErrorDialog([this](const QString &text) { m_shown << text; });
    m_window->show();
    m_shown.clear();
}

void TestOrderStatus::cleanup()
{
    m_window.reset();
    m_erp.reset();
}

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
    QTest::keyClick(m_window->findChild<QComboBox *>("ComboBox1"), Qt::Key_Return);
    auto *numero = m_window->findChild<QLineEdit *>("Edit1");
    QCOMPARE(m_window->focusWidget(), numero);
    QTest::keyClicks(numero, "123");
    QTest::keyClick(numero, Qt::Key_Return);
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
    QCOMPARE(rows().size(), 3);

    choose(loja);
    edit->setText(numero);
    m_window->consultar();
    QTEST(m_shown.value(0), "shown");
    QCOMPARE(m_erp->requestCount("consultapedido"), 1 + requests);
    QCOMPARE(rows().size(), 3);
}

void TestOrderStatus::numberTakesDigitsOnly()
{
    auto *edit = m_window->findChild<QLineEdit *>("Edit1");
    QTest::keyClicks(edit, "12a-3.456789");
    QCOMPARE(edit->text(), "12345678");
}

QTEST_MAIN(TestOrderStatus)
#include "tst_orderstatus.moc"
