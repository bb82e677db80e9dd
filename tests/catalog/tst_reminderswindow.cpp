/*
 * Drives the reminders window TfLembretes and the RemindersPart counter against an installation
 * built by the order fixture, with prompts captured by RecordingPrompts instead of shown.
 * initTestCase generates the program folder once. init gives each test its own documents folder,
 * two products and six reminder rows saved to the user table, so every test starts from the same
 * data. The window and the part take their date from a lambda returning the fixed Today, so every
 * request, arrival and read date is predictable. Tests click view buttons, delete buttons or close
 * keys, then check the listed codes, the prompts and the rows left in TbLembretes.
 */
#include "../orders/orderfixture.h"
#include "recordingprompts.h"

#include "catalog/ui/reminderspart.h"
#include "catalog/ui/tflembretes.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vorpex;
using namespace orderfixture;

namespace {

// Fixed date handed to every window and part as its clock; all reminder dates written in init are
// offsets from it.
const QDate Today(2024, 5, 17);

} // namespace

class TestRemindersWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void opensOnArrivedUnread();
    void views();
    void excluirKeepsTheView();
    void excluirTodosInPending();
    void closingMarksArrivedAsRead();
    void closingAsksNothingWithoutArrived();
    void counterAtStartup();
    void recordingOnYes();
    void pictures();

private:
    // Appends one reminder row and returns its row id. A valid chegada makes it arrived and sets
    // SALDO_LOJA to 12, otherwise 0; a valid leitura makes it read. Unset dates leave DTCHEGADA
    // and DTLEITURA null, which is how closingMarksArrivedAsRead tells pending rows from arrived
    // ones.
    int addReminder(const QString &store, const QString &code, const QDate &pedido,
                    const QDate &chegada = {}, const QDate &leitura = {}, int origem = 1);
    // Codes of the window's rows in the order it displays them, so each comparison also checks the
    // sort.
    QStringList codes(const TfLembretes &w) const;
    // The reminders table of the current installation; usable only after init has built m_inst.
    Table &table() const { return *m_inst->dm->TbLembretes; }

    // Holds the generated program folder and every per-test documents folder, all removed when the
    // test object goes.
    QTemporaryDir m_dir;
    std::unique_ptr<Installation> m_inst;
    // Records questions and informations and answers each confirmation with confirmAnswer, which
    // init resets to No.
    RecordingPrompts m_prompts;
    // The installation's default store; reminders of any other store, such as the "98" row, must
    // not show in the window.
    QString m_store;
};

void TestRemindersWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    generate(m_dir.filePath(QStringLiteral("prog")));
}

void TestRemindersWindow::init()
{
    // Counts init calls so each test opens a new folder (docs1, docs2, ...) and no saved user
    // table carries over from one test to the next.
    static int n = 0;
    m_prompts.clear();
    m_prompts.confirmAnswer = false;
    m_inst = std::make_unique<Installation>(m_dir.filePath(QStringLiteral("prog")),
                                            m_dir.filePath(QStringLiteral("docs%1").arg(++n)));
    m_store = m_inst->session->vLojaPadrao;
    m_inst->addProduct({.code = "70001.01", .saldo = "5", .store = m_store});
    m_inst->addProduct({.code = "70002.02", .saldo = "0", .store = m_store});
    // Drops whatever the table held before the six rows below are added.
    table().clear();
    // Pending, arrived unread (two), read, and another store's arrived one.
    addReminder(m_store, "70002.02", Today.addDays(-9));
    addReminder(m_store, "70001.01", Today.addDays(-8), Today.addDays(-1));
    addReminder(m_store, "70003.03", Today.addDays(-7), Today.addDays(-2));
    addReminder(m_store, "70004.04", Today.addDays(-6), Today.addDays(-5), Today.addDays(-4), 0);
    addReminder(m_store, "70005.05", Today.addDays(-3), {}, {}, 3);
    addReminder("98", "70006.06", Today.addDays(-2), Today.addDays(-1));
    // Saves the reminders so the window and the part, reading through the installation, see them.
    m_inst->dm->saveUserTable(&table());
}

int TestRemindersWindow::addReminder(const QString &store, const QString &code, const QDate &pedido,
                                     const QDate &chegada, const QDate &leitura, int origem)
{
    Table &t = table();
    const int row = addRow(t, {{"LOJA", store},
                               {"CODIGO", code},
                               {"ESPECIF", "DISCO DE FREIO VENTILADO " + code},
                               {"GRUPONOME", "FREIOS"},
                               {"DTPEDIDO", pedido},
                               {"ORIGEM", origem},
                               {"SALDO_LOJA", chegada.isValid() ? "12" : "0"}});
    if (chegada.isValid())
        t.setValue(row, t.field("DTCHEGADA"), chegada);
    if (leitura.isValid())
        t.setValue(row, t.field("DTLEITURA"), leitura);
    return row;
}

QStringList TestRemindersWindow::codes(const TfLembretes &w) const
{
    QStringList list;
    for (int row = 0; row < w.rowCount(); ++row)
        list << w.cell(row, QStringLiteral("CODIGO"));
    return list;
}

void TestRemindersWindow::opensOnArrivedUnread()
{
    TfLembretes w(*m_inst->dm, m_prompts, m_store, [] { return Today; });
    w.views()->button(2)->click();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A view picked before show does not last: the shown window is on the arrived-unread view.
    QCOMPARE(w.view(), ReminderView::ArrivedUnread);
    // Only this store's arrived, unread rows: 70003.03, asked on Today-7, comes before 70001.01,
    // asked on Today-8. 70004.04 is already read and the "98" row belongs to another store.
    QCOMPARE(codes(w), QStringList({"70003.03", "70001.01"})); // newest request first
    QCOMPARE(w.cell(0, QStringLiteral("DTCHEGADA")),
             Today.addDays(-2).toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(w.grid()->model()->headerData(4, Qt::Horizontal).toString(),
             QStringLiteral("Disponível em"));
    // Column 1 has a width of 195 once the window is shown.
    QCOMPARE(w.grid()->columnWidth(1), 195);
}

void TestRemindersWindow::views()
{
    TfLembretes w(*m_inst->dm, m_prompts, m_store, [] { return Today; });
    w.show();
    // Button 1 lists pending rows, button 2 every row of the store, button 0 the arrived unread
    // ones, each newest request first.
    w.views()->button(1)->click();
    QCOMPARE(codes(w), QStringList({"70005.05", "70002.02"}));
    w.views()->button(2)->click();
    // Five rows, because the store "98" reminder never shows.
    QCOMPARE(codes(w), QStringList({"70005.05", "70004.04", "70003.03", "70001.01", "70002.02"}));
    w.views()->button(0)->click();
    QCOMPARE(codes(w), QStringList({"70003.03", "70001.01"}));
}

void TestRemindersWindow::excluirKeepsTheView()
{
    TfLembretes w(*m_inst->dm, m_prompts, m_store, [] { return Today; });
    QSignalSpy counted(&w, &TfLembretes::countChanged);
    w.show();
    w.views()->button(2)->click();
    w.grid()->setCurrentIndex(w.grid()->model()->index(1, 0)); // 70004.04
    w.findChild<QPushButton *>("btnExcPed")->click();
    // The list stays on "Todos", one row fewer.
    QCOMPARE(w.view(), ReminderView::All);
    QCOMPARE(codes(w), QStringList({"70005.05", "70003.03", "70001.01", "70002.02"}));
    // Deleting one reminder emits countChanged exactly once.
    QCOMPARE(counted.size(), 1);
    // The row is gone from the table itself: init wrote six rows, five are left.
    QCOMPARE(table().physicalRowCount(), 5);
}

void TestRemindersWindow::excluirTodosInPending()
{
    TfLembretes w(*m_inst->dm, m_prompts, m_store, [] { return Today; });
    w.show();
    w.views()->button(1)->click();
    // Deleting all reminders asks first; on Yes, in the pending view, it removes only this store's
    // pending rows.
    m_prompts.confirmAnswer = false;
    w.findChild<QPushButton *>("SpeedButton1")->click();
    QCOMPARE(m_prompts.questions,
             QStringList{QStringLiteral("Deseja realmente excluir todos os lembretes?")});
    // Answered No, so both pending rows stay.
    QCOMPARE(codes(w).size(), 2);
    m_prompts.confirmAnswer = true;
    w.findChild<QPushButton *>("SpeedButton1")->click();
    QCOMPARE(codes(w), QStringList());
    w.views()->button(2)->click();
    // Arrived rows, read or not, survive the deletion of every pending one.
    QCOMPARE(codes(w), QStringList({"70004.04", "70003.03", "70001.01"}));
    QCOMPARE(table().physicalRowCount(), 4); // the other store's row stays
}

void TestRemindersWindow::closingMarksArrivedAsRead()
{
    TfLembretes w(*m_inst->dm, m_prompts, m_store, [] { return Today; });
    w.show();
    w.views()->button(2)->click();
    m_prompts.confirmAnswer = true;
    // Escape closes the window; with arrived unread rows present it asks whether to mark them
    // read, answered Yes here.
    QTest::keyClick(&w, Qt::Key_Escape);
    QCOMPARE(m_prompts.questions,
             QStringList{QStringLiteral(
                 "Deseja considerar como lidos os lembretes dos itens já com estoque ?")});
    QVERIFY(!w.isVisible());
    // Closing also puts the view back on arrived unread, though the test had picked the all view.
    QCOMPARE(w.view(), ReminderView::ArrivedUnread);
    // Every arrived row is read today, the other store's too; pending and read rows stay.
    Table &t = table();
    for (int row = 0; row < t.physicalRowCount(); ++row) {
        const bool arrived = !t.isNull(row, t.field("DTCHEGADA"));
        const QString code = t.text(row, t.field("CODIGO"));
        if (!arrived)
            QVERIFY(t.isNull(row, t.field("DTLEITURA")));
        else if (code == u"70004.04")
            QCOMPARE(t.date(row, t.field("DTLEITURA")), Today.addDays(-4));
        else
            QCOMPARE(t.date(row, t.field("DTLEITURA")), Today);
    }
}

void TestRemindersWindow::closingAsksNothingWithoutArrived()
{
    // Marks every arrived row read beforehand, so no arrived unread reminder is left to ask about.
    Reminders(*m_inst->dm).markArrivedRead(Today);
    TfLembretes w(*m_inst->dm, m_prompts, m_store, [] { return Today; });
    w.show();
    w.closeButton()->click();
    QVERIFY(m_prompts.questions.isEmpty());
    QVERIFY(!w.isVisible());
}

void TestRemindersWindow::counterAtStartup()
{
    QWidget host;
    QToolButton button(&host);
    // The counter label is created on the host by RemindersPart, and the part shows or hides it.
    QLabel *counter = RemindersPart::makeCounter(&host);
    m_inst->session->vLojaPadrao = m_store;
    RemindersPart part(
        *m_inst->dm, m_prompts, [] { return Today; }, &button, counter, &host);
    QVERIFY(button.isEnabled());
    // The check at start: 70001.01 is sellable (arrived), 70002.02 has no stock, 70003.03 and
    // 70005.05 have no price row (left as they are).
    part.AtualizaLembretes();
    QVERIFY(!counter->isHidden());
    // Matches this store's two arrived unread rows, 70001.01 and 70003.03.
    QCOMPARE(counter->text(), QStringLiteral("2"));
    QCOMPARE(counter->objectName(), QStringLiteral("pnlLembretes"));
    Reminders(*m_inst->dm).markArrivedRead(Today);
    // Once those are read, refreshing the panel hides the counter instead of showing zero.
    part.AtualizaPainelLembretes();
    QVERIFY(counter->isHidden());
}

void TestRemindersWindow::recordingOnYes()
{
    QWidget host;
    QToolButton button(&host);
    QLabel *counter = RemindersPart::makeCounter(&host);
    m_inst->session->vLojaPadrao = m_store;
    RemindersPart part(
        *m_inst->dm, m_prompts, [] { return Today; }, &button, counter, &host);
    QStringList sent;
    // Captures each request instead of sending it, as store/code/especif/groupName/group.
    part.setRequestSender([&](const QString &store, const ReminderItem &item) {
        sent << store + u'/' + item.code + u'/' + item.especif + u'/' + item.groupName + u'/' +
                    item.group;
    });
    const Table &products = *m_inst->dm->TbProdutos;
    const int row = products.findRow({QStringLiteral("CODIGO")}, {QStringLiteral("70002.02")});
    const QString question =
        QStringLiteral("Atenção, produto com quantidade zerada em estoque.\nDeseja ser avisado "
                       "quando o produto voltar a ter estoque ?");
    // No: nothing.
    m_prompts.confirmAnswer = false;
    const int before = table().physicalRowCount();
    part.GravarLembrete(products, row, ReminderOrigin::ZeroStock, question);
    QCOMPARE(m_prompts.questions, QStringList{question});
    // Answered No: no row written and no request sent.
    QCOMPARE(table().physicalRowCount(), before);
    QVERIFY(sent.isEmpty());
    // Yes: one pending row today in place of the old one, the request, the confirmation.
    m_prompts.clear();
    m_prompts.confirmAnswer = true;
    part.GravarLembrete(products, row, ReminderOrigin::ZeroStock, question);
    // Yes leaves the row count unchanged, because the new pending row takes the place of the
    // 70002.02 reminder written in init.
    QCOMPARE(table().physicalRowCount(), before);
    const int found =
        table().findRow({QStringLiteral("LOJA"), QStringLiteral("CODIGO")}, {m_store, "70002.02"});
    // The request date becomes Today, not the Today-9 of the replaced row.
    QCOMPARE(table().date(found, table().field("DTPEDIDO")), Today);
    QCOMPARE(sent, QStringList{m_store + "/70002.02/PRODUTO DE TESTE 70002.02/GRUPO 010/010"});
    QCOMPARE(m_prompts.informations, QStringList{Reminders::recordedMessage("70002.02")});
    QVERIFY(counter->isHidden()); // a pending reminder is not counted
}

// A screenshot for a person to look at, into $REMINDERSWINDOW_SHOTS: the view "Todos".
void TestRemindersWindow::pictures()
{
    const QString folder = qEnvironmentVariable("REMINDERSWINDOW_SHOTS");
    if (folder.isEmpty())
        QSKIP("REMINDERSWINDOW_SHOTS not set");
    TfLembretes w(*m_inst->dm, m_prompts, m_store, [] { return Today; });
    w.show();
    w.views()->button(2)->click();
    // Gives the window time to paint before it is grabbed.
    QTest::qWait(200);
    QVERIFY(w.grab().save(QDir(folder).filePath(QStringLiteral("lembretes-janela.png"))));
}

// QTEST_MAIN builds a QApplication, which these tests need because they show widgets.
QTEST_MAIN(TestRemindersWindow)
#include "tst_reminderswindow.moc"
