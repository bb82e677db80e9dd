/*
 * Tests TfGrupos, the window that picks a group, a maker and a segment. The fixture's small tables
 * list groups, segments and makers whose name order differs from their code order. init builds a
 * fresh Fixture for each test, and cleanup destroys it and sets the edition back to VR, which
 * editionLook changes. Fixture::open gives the window the item's group and shows it. Input is sent
 * as real key and mouse events, so the window's own field handling runs. Checks read the fields,
 * labels, grids, the focused control, the dialog result and the plain messages recorded by the
 * session.
 */
#include "testsession.h"

#include "catalog/ui/tfgrupos.h"

#include "data/dmdados.h"
#include "data/edition.h"
#include "data/table.h"
#include "widgets/editiontheme.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace vorpex;

namespace {

// Texts the window shows through the session's plain-message prompt, which Fixture::messages
// collects.
const QString NotFound = QStringLiteral("Código não encontrado");
const QString NoSegment = QStringLiteral("Segmento não encontrado");

void addRow(Table *table, const QVariantMap &values)
{
    // QVariantList(n) holds n null values, so fields not named in values stay null.
    QVariantList row(table->storedFieldCount());
    for (auto it = values.begin(); it != values.end(); ++it)
        row[table->field(it.key())] = it.value();
    table->appendRow(row);
}

// Groups, segments and makers whose name order differs from their code order.
struct Fixture
{
    TestSession session;
    TDmDados &dm = session.dm;
    TfGrupos window{session.session};
    QStringList &messages = session.prompts.plainMessages;

    Fixture()
    {
        // Groups in code order. Sorted by name they give AllByName.
        const QList<QPair<QString, QString>> groups = {
            {"100", "NAKATA"},  {"123", "BOSCH"},  {"200", "COFAP"},    {"300", "COBREQ"},
            {"1000", "VIEMAR"}, {"1050", "AXIOS"}, {"AB1", "TERCEIROS"}};
        for (const auto &[code, name] : groups)
            addRow(dm.TbGrupos, {{"CODIGO", code}, {"NOME", name}});
        // Group 123 has two segments, listed out of order. Groups 200 and 1000 have one each, and
        // 100, 300, 1050 and AB1 have none.
        const QList<QStringList> segments = {{"123", "004", "FILTROS"},
                                             {"123", "001", "FREIOS"},
                                             {"200", "002", "SUSPENSÃO"},
                                             {"1000", "003", "DIREÇÃO"}};
        for (const QStringList &s : segments)
            addRow(dm.TbSegment, {{"GRUPO", s[0]}, {"SEG", s[1]}, {"DESCRICAO", s[2]}});
        // Makers with two- and three-digit codes. 10 is a prefix of 105.
        const QList<QPair<QString, QString>> makers = {
            {"01", "VW"}, {"02", "FIAT"}, {"03", "GM"}, {"10", "FORD"}, {"105", "VOLVO"}};
        for (const auto &[code, name] : makers)
            addRow(dm.TbMontadora, {{"CODMONTAD", code}, {"NOMEMONTAD", name}});
        // As loading leaves them.
        dm.TbGrupos->setActiveIndex("CODIGO");
        dm.TbSegment->setActiveIndex("SEG");
        dm.TbMontadora->setActiveIndex("CODMONTAD");
        // The first rows are current, so group 100 is already current when the window opens on it.
        dm.TbGrupos->first();
        dm.TbMontadora->first();
    }

    bool open(const QString &grupoItem)
    {
        window.setGrupoItem(grupoItem);
        window.show();
        // False when the window never became active; the focus checks need an active window.
        return QTest::qWaitForWindowActive(&window);
    }

    template<typename T> T *child(const QString &name) const { return window.findChild<T *>(name); }
    QLineEdit *edit(const QString &name) const { return child<QLineEdit>(name); }
    QLabel *label(const QString &name) const { return child<QLabel>(name); }
    QTableView *grid(const QString &name) const { return child<QTableView>(name); }
    QPushButton *confirmar() const { return child<QPushButton>("btnConfirmar"); }
    QString focused() const
    {
        const QWidget *w = QApplication::focusWidget();
        // Object name of the widget with the keyboard focus, or empty when there is none.
        return w ? w->objectName() : QString();
    }

    // The first column of a grid, top to bottom.
    static QStringList codes(const QTableView *grid)
    {
        QStringList list;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            list << grid->model()->index(r, 0).data().toString();
        return list;
    }
    static QString currentCode(const QTableView *grid)
    {
        // Code in column 0 of the grid's current row.
        return grid->model()->index(grid->currentIndex().row(), 0).data().toString();
    }

    // Types into a field as the user does, then Enter.
    void enter(const QString &name, const QString &typed)
    {
        QLineEdit *e = edit(name);
        e->setFocus();
        // Cleared first so the typed text replaces what was there. keyClicks then passes through
        // the field's own key handling.
        e->clear();
        QTest::keyClicks(e, typed);
        QTest::keyClick(e, Qt::Key_Return);
    }
};

// Group codes ordered by group name: the order of the groups grid when Edit2 is empty.
const QStringList AllByName = {"1050", "123", "300", "200", "100", "AB1", "1000"};

} // namespace

class TestGrupos : public QObject
{
    Q_OBJECT

private slots:
    // Every test starts in the VR edition. Only editionLook's ZL row switches it.
    void initTestCase() { EditionTheme::setCurrent(SisVR); }
    void init() { m_f = std::make_unique<Fixture>(); }
    void cleanup()
    {
        // The fixture, and with it the window, is gone before the edition is reset.
        m_f.reset();
        EditionTheme::setCurrent(SisVR);
    }

    void opensOnTheItemsGroup_data();
    void opensOnTheItemsGroup();
    void reopeningStartsAfresh();
    void edit2NarrowsTheGroups_data();
    void edit2NarrowsTheGroups();
    void edit1Enter_data();
    void edit1Enter();
    void edit3Enter_data();
    void edit3Enter();
    void makerDoubleClick();
    void edit4Enter_data();
    void edit4Enter();
    void enterLeadsToConfirmar_data();
    void enterLeadsToConfirmar();
    void confirmarGivesTheTexts_data();
    void confirmarGivesTheTexts();
    void closingRestoresTheTables_data();
    void closingRestoresTheTables();
    void codeFieldsLightUpWhileFocused_data();
    void codeFieldsLightUpWhileFocused();
    void editionLook_data();
    void editionLook();

private:
    std::unique_ptr<Fixture> m_f;
};

void TestGrupos::opensOnTheItemsGroup_data()
{
    QTest::addColumn<QString>("grupoItem");
    QTest::addColumn<QString>("edit1");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("segments");

    QTest::newRow("group 123") << "123"
                               << "123"
                               << "BOSCH" << QStringList{"001", "004"};
    // A four-character group code is shown whole in Edit1, although typing keeps at most three
    // characters there.
    QTest::newRow("four-digit code kept whole") << "1000"
                                                << "1000"
                                                << "VIEMAR" << QStringList{"003"};
    QTest::newRow("group already current") << "100"
                                           << "100"
                                           << "NAKATA" << QStringList{};
    QTest::newRow("no segments") << "300"
                                 << "300"
                                 << "COBREQ" << QStringList{};
    // An unknown or empty group leaves Edit1 and the name empty. The current-row and segment
    // checks are skipped for these rows.
    QTest::newRow("unknown group") << "999"
                                   << ""
                                   << "" << QStringList{};
    QTest::newRow("no selected item") << ""
                                      << ""
                                      << "" << QStringList{};
}

void TestGrupos::opensOnTheItemsGroup()
{
    QFETCH(QString, grupoItem);
    QFETCH(QString, edit1);
    QFETCH(QString, name);
    QFETCH(QStringList, segments);
    Fixture &f = *m_f;
    QVERIFY(f.open(grupoItem));

    QCOMPARE(f.edit("Edit1")->text(), edit1);
    QCOMPARE(f.label("DBText1")->text(), name);
    QCOMPARE(f.edit("Edit2")->text(), QString());
    // The focus starts in the name filter, and the maker's name stays hidden until a maker is
    // chosen.
    QCOMPARE(f.focused(), QString("Edit2"));
    QVERIFY(!f.label("DBText2")->isVisible());
    QCOMPARE(Fixture::codes(f.grid("DBGrid1")), AllByName);
    // Makers in name order, not code order.
    QCOMPARE(Fixture::codes(f.grid("DBGrid2")), (QStringList{"02", "10", "03", "105", "01"}));
    if (!edit1.isEmpty()) {
        QCOMPARE(Fixture::currentCode(f.grid("DBGrid1")), edit1);
        QCOMPARE(Fixture::codes(f.grid("DBGrid3")), segments);
    }
}

void TestGrupos::reopeningStartsAfresh()
{
    Fixture &f = *m_f;
    QVERIFY(f.open("123"));
    QTest::keyClicks(f.edit("Edit2"), "CO");
    // Choosing maker 02 shows its name, which the reopened window must hide again.
    f.enter("Edit3", "02");
    QVERIFY(f.label("DBText2")->isVisible());
    // Escape in Edit3 closes the window.
    QTest::keyClick(f.edit("Edit3"), Qt::Key_Escape);
    QVERIFY(!f.window.isVisible());

    QVERIFY(f.open("200"));
    QCOMPARE(f.edit("Edit2")->text(), QString());
    QCOMPARE(f.edit("Edit3")->text(), QString());
    QVERIFY(!f.label("DBText2")->isVisible());
    QCOMPARE(f.edit("Edit1")->text(), QString("200"));
    QCOMPARE(f.label("DBText1")->text(), QString("COFAP"));
    QCOMPARE(Fixture::codes(f.grid("DBGrid1")), AllByName);
}

void TestGrupos::edit2NarrowsTheGroups_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("edit1");
    QTest::addColumn<QStringList>("segments");

    // Typed text is upper-cased and matched anywhere in the name. The first remaining group in
    // name order becomes current and fills Edit1.
    QTest::newRow("start of the name")
        << "co"
        << "CO" << QStringList{"300", "200"} << "300" << QStringList{};
    QTest::newRow("inside the name") << "OF"
                                     << "OF" << QStringList{"200"} << "200" << QStringList{"002"};
    // "A" matches four names. 1050 is first in name order, so it becomes current.
    QTest::newRow("several") << "a"
                             << "A" << QStringList{"1050", "200", "100", "1000"} << "1050"
                             << QStringList{};
    // With no match, the grid and Edit1 are empty.
    QTest::newRow("none") << "xyz"
                          << "XYZ" << QStringList{} << "" << QStringList{};
}

void TestGrupos::edit2NarrowsTheGroups()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QStringList, groups);
    QFETCH(QString, edit1);
    QFETCH(QStringList, segments);
    Fixture &f = *m_f;
    QVERIFY(f.open("123"));
    // A maker is chosen first, so the test can see that a change of group clears Edit3.
    f.enter("Edit3", "02");

    QLineEdit *edit2 = f.edit("Edit2");
    edit2->setFocus();
    QTest::keyClicks(edit2, typed);
    QCOMPARE(edit2->text(), shown);
    QCOMPARE(Fixture::codes(f.grid("DBGrid1")), groups);
    QCOMPARE(f.edit("Edit1")->text(), edit1);
    QCOMPARE(f.edit("Edit3")->text(), QString()); // the group changed
    QCOMPARE(Fixture::codes(f.grid("DBGrid3")), segments);
    if (!groups.isEmpty())
        QCOMPARE(Fixture::currentCode(f.grid("DBGrid1")), edit1);

    // Deleting the filter one letter at a time brings back every group in name order.
    while (!edit2->text().isEmpty())
        QTest::keyClick(edit2, Qt::Key_Backspace);
    QCOMPARE(Fixture::codes(f.grid("DBGrid1")), AllByName);
}

void TestGrupos::edit1Enter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("edit1");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("edit3");
    QTest::addColumn<QStringList>("messages");

    // Opened on 123 "BOSCH" with maker 02 typed in Edit3.
    QTest::newRow("found") << "200"
                           << "200"
                           << "COFAP"
                           << "Edit3"
                           << "" << QStringList{};
    // 105 is the start of 1050, the first code that begins with it.
    QTest::newRow("by the start of the code") << "105"
                                              << "1050"
                                              << "AXIOS"
                                              << "Edit3"
                                              << "" << QStringList{};
    QTest::newRow("any case") << "ab1"
                              << "AB1"
                              << "TERCEIROS"
                              << "Edit3"
                              << "" << QStringList{};
    // Edit1 keeps three characters, so 2005 arrives as 200.
    QTest::newRow("three characters at most") << "2005"
                                              << "200"
                                              << "COFAP"
                                              << "Edit3"
                                              << "" << QStringList{};
    // Choosing the same group leaves the maker 02 in Edit3.
    QTest::newRow("same group") << "123"
                                << "123"
                                << "BOSCH"
                                << "Edit3"
                                << "02" << QStringList{};
    // An unknown code gives the message and keeps the focus in Edit1; the grid stays on 123.
    QTest::newRow("not found") << "999"
                               << "999"
                               << "BOSCH"
                               << "Edit1"
                               << "02" << QStringList{NotFound};
    // Two characters are too few: there is no search and no message.
    QTest::newRow("too short") << "20"
                               << "20"
                               << "BOSCH"
                               << "Edit1"
                               << "02" << QStringList{};
}

void TestGrupos::edit1Enter()
{
    QFETCH(QString, typed);
    QFETCH(QString, edit1);
    QFETCH(QString, name);
    QFETCH(QString, focus);
    QFETCH(QString, edit3);
    QFETCH(QStringList, messages);
    Fixture &f = *m_f;
    QVERIFY(f.open("123"));
    QTest::keyClicks(f.edit("Edit3"), "02");

    f.enter("Edit1", typed);
    QCOMPARE(f.edit("Edit1")->text(), edit1);
    QCOMPARE(f.label("DBText1")->text(), name);
    QCOMPARE(f.focused(), focus);
    QCOMPARE(f.edit("Edit3")->text(), edit3);
    QCOMPARE(f.messages, messages);
    // The groups grid follows a found group and otherwise stays on 123.
    QCOMPARE(Fixture::currentCode(f.grid("DBGrid1")), focus == "Edit3" ? edit1 : QString("123"));
    QVERIFY(f.window.isVisible());
}

void TestGrupos::edit3Enter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("edit3");
    QTest::addColumn<QString>("name"); // empty: the maker's name is hidden
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("messages");

    // A single digit is dropped and the focus moves on to Confirmar with no maker.
    QTest::newRow("one digit is discarded") << "1"
                                            << ""
                                            << ""
                                            << "btnConfirmar" << QStringList{};
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "btnConfirmar" << QStringList{};
    QTest::newRow("found") << "02"
                           << "02"
                           << "FIAT"
                           << "btnConfirmar" << QStringList{};
    QTest::newRow("by the start of the code") << "10"
                                              << "10"
                                              << "FORD"
                                              << "btnConfirmar" << QStringList{};
    // Non-digits are refused while typing, so 0a2 becomes 02.
    QTest::newRow("digits only") << "0a2"
                                 << "02"
                                 << "FIAT"
                                 << "btnConfirmar" << QStringList{};
    // Only two digits are kept, so 123 becomes 12, and no maker code begins with 12.
    QTest::newRow("two digits at most") << "123"
                                        << "12"
                                        << ""
                                        << "Edit3" << QStringList{NotFound};
    QTest::newRow("not found") << "99"
                               << "99"
                               << ""
                               << "Edit3" << QStringList{NotFound};
}

void TestGrupos::edit3Enter()
{
    QFETCH(QString, typed);
    QFETCH(QString, edit3);
    QFETCH(QString, name);
    QFETCH(QString, focus);
    QFETCH(QStringList, messages);
    Fixture &f = *m_f;
    QVERIFY(f.open("123"));

    f.enter("Edit3", typed);
    QCOMPARE(f.edit("Edit3")->text(), edit3);
    QCOMPARE(f.label("DBText2")->isVisible(), !name.isEmpty());
    if (!name.isEmpty())
        QCOMPARE(f.label("DBText2")->text(), name);
    QCOMPARE(f.focused(), focus);
    QCOMPARE(f.messages, messages);
    // Nothing done in Edit3 changes the group.
    QCOMPARE(f.edit("Edit1")->text(), QString("123"));
}

void TestGrupos::makerDoubleClick()
{
    Fixture &f = *m_f;
    QVERIFY(f.open("123"));
    QTableView *grid = f.grid("DBGrid2");
    const int row = int(Fixture::codes(grid).indexOf("105"));
    QVERIFY(row >= 0);
    // The clicks go to the centre of column 1 of the maker's row, in viewport coordinates.
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    // The sequence a real double click delivers.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell.center());

    QCOMPARE(f.edit("Edit3")->text(), QString("105")); // the whole code, longer than typing allows
    QVERIFY(f.label("DBText2")->isVisible());
    QCOMPARE(f.label("DBText2")->text(), QString("VOLVO"));
    QCOMPARE(f.focused(), QString("btnConfirmar"));
}

void TestGrupos::edit4Enter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("edit4");
    QTest::addColumn<QStringList>("messages");

    // Group 123 has segments 001 and 004; 002 belongs to group 200.
    QTest::newRow("segment of the group") << "004"
                                          << "004" << QStringList{};
    QTest::newRow("segment of another group") << "002"
                                              << "002" << QStringList{NoSegment};
    QTest::newRow("no such segment") << "777"
                                     << "777" << QStringList{NoSegment};
    // Fewer than three digits: there is no search and no message.
    QTest::newRow("too short") << "01"
                               << "01" << QStringList{};
    // x is refused, so only 04 remains, which is too short to search.
    QTest::newRow("digits only") << "x04"
                                 << "04" << QStringList{};
}

void TestGrupos::edit4Enter()
{
    QFETCH(QString, typed);
    QFETCH(QString, edit4);
    QFETCH(QStringList, messages);
    Fixture &f = *m_f;
    QVERIFY(f.open("123"));

    f.enter("Edit4", typed);
    QCOMPARE(f.edit("Edit4")->text(), edit4);
    QCOMPARE(f.messages, messages);
    // No Edit4 case closes the window.
    QVERIFY(f.window.isVisible());
}

void TestGrupos::enterLeadsToConfirmar_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("Edit2") << "Edit2";
    QTest::newRow("groups") << "DBGrid1";
    QTest::newRow("makers") << "DBGrid2";
    QTest::newRow("segments") << "DBGrid3";
}

void TestGrupos::enterLeadsToConfirmar()
{
    QFETCH(QString, control);
    Fixture &f = *m_f;
    QVERIFY(f.open("123"));
    QWidget *w = f.child<QWidget>(control);
    w->setFocus();
    // Enter in the filter or in any grid only moves the focus to Confirmar; the window stays open.
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(f.focused(), QString("btnConfirmar"));
    QVERIFY(f.window.isVisible());

    // Enter on Confirmar then accepts the dialog.
    QTest::keyClick(f.confirmar(), Qt::Key_Return);
    QVERIFY(!f.window.isVisible());
    QCOMPARE(f.window.result(), int(QDialog::Accepted));
}

void TestGrupos::confirmarGivesTheTexts_data()
{
    QTest::addColumn<QString>("grupoItem");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("montadora");
    QTest::addColumn<QString>("segmento");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("all three") << "123"
                               << ""
                               << "02"
                               << "004" << QStringList{"123", "02", "004"};
    // With no maker or segment entered, those two texts are empty.
    QTest::newRow("group only") << "1000"
                                << ""
                                << ""
                                << "" << QStringList{"1000", "", ""};
    // A filter that matches no group leaves no current group, so all three texts are empty.
    QTest::newRow("nothing") << "123"
                             << "xyz"
                             << ""
                             << "" << QStringList{"", "", ""};
}

void TestGrupos::confirmarGivesTheTexts()
{
    QFETCH(QString, grupoItem);
    QFETCH(QString, nome);
    QFETCH(QString, montadora);
    QFETCH(QString, segmento);
    QFETCH(QStringList, texts);
    Fixture &f = *m_f;
    QVERIFY(f.open(grupoItem));
    QTest::keyClicks(f.edit("Edit2"), nome);
    f.enter("Edit4", segmento);
    f.enter("Edit3", montadora);
    QTest::mouseClick(f.confirmar(), Qt::LeftButton);

    QVERIFY(!f.window.isVisible());
    QCOMPARE(f.window.result(), int(QDialog::Accepted));
    // grupo, montadora and segmento are read after the dialog has closed.
    QCOMPARE((QStringList{f.window.grupo(), f.window.montadora(), f.window.segmento()}), texts);
    QCOMPARE(f.messages, QStringList());
}

void TestGrupos::closingRestoresTheTables_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");

    QTest::newRow("Confirmar") << "btnConfirmar" << int(QDialog::Accepted);
    QTest::newRow("Cancelar") << "btnCancelar" << int(QDialog::Rejected);
    QTest::newRow("Escape in Edit1") << "Edit1" << int(QDialog::Rejected);
    QTest::newRow("Escape in Edit3") << "Edit3" << int(QDialog::Rejected);
    QTest::newRow("Escape in Edit4") << "Edit4" << int(QDialog::Rejected);
    QTest::newRow("Escape in Edit2") << "Edit2" << int(QDialog::Rejected);
    QTest::newRow("Escape in the groups") << "DBGrid1" << int(QDialog::Rejected);
}

void TestGrupos::closingRestoresTheTables()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    Fixture &f = *m_f;
    Table &grupos = *f.dm.TbGrupos, &montadoras = *f.dm.TbMontadora, &segmentos = *f.dm.TbSegment;
    // Current rows and the segment count are captured before opening, for comparison while open
    // and after closing.
    const int grupoRow = grupos.currentRowId(), montadoraRow = montadoras.currentRowId();
    const int segmentRows = segmentos.rowCount();
    // The lists own their order and filter: the shared tables never change, open or closed.
    const auto tablesAsTheyWere = [&] {
        QCOMPARE(grupos.activeIndex(), QString("CODIGO"));
        QVERIFY(!grupos.isFiltered());
        QCOMPARE(grupos.currentRowId(), grupoRow);
        QCOMPARE(montadoras.activeIndex(), QString("CODMONTAD"));
        QCOMPARE(montadoras.currentRowId(), montadoraRow);
        QCOMPARE(segmentos.rowCount(), segmentRows);
    };
    QVERIFY(f.open("123"));
    QTest::keyClicks(f.edit("Edit2"), "CO");
    // The filter narrows the grid to two groups while TbGrupos itself stays unfiltered.
    QCOMPARE(Fixture::codes(f.grid("DBGrid1")).size(), 2);
    f.enter("Edit3", "02");
    tablesAsTheyWere();

    QWidget *w = f.child<QWidget>(how);
    // Buttons are clicked. Other controls get Escape with the focus in them.
    if (auto *button = qobject_cast<QPushButton *>(w)) {
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Escape);
    }

    QVERIFY(!f.window.isVisible());
    QCOMPARE(f.window.result(), result);
    tablesAsTheyWere();
    QCOMPARE(f.messages, QStringList());
    // The next opening lists every group again.
    QVERIFY(f.open("123"));
    QCOMPARE(Fixture::codes(f.grid("DBGrid1")), AllByName);
}

void TestGrupos::codeFieldsLightUpWhileFocused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("lights");
    QTest::newRow("Edit1") << "Edit1" << true;
    QTest::newRow("Edit3") << "Edit3" << true;
    QTest::newRow("Edit4") << "Edit4" << false;
    QTest::newRow("Edit2") << "Edit2" << false;
}

void TestGrupos::codeFieldsLightUpWhileFocused()
{
    QFETCH(QString, field);
    QFETCH(bool, lights);
    Fixture &f = *m_f;
    QVERIFY(f.open("123"));
    QLineEdit *edit = f.edit(field);
    // The application palette for the field gives its colour when not highlighted.
    const QColor normal = QApplication::palette(edit).color(QPalette::Base);
    const QColor lightBlue(217, 242, 255);

    edit->setFocus();
    QCOMPARE(f.focused(), field);
    // Only the code fields Edit1 and Edit3 turn light blue while focused. Edit4 and Edit2 keep the
    // normal base.
    QCOMPARE(edit->palette().color(QPalette::Base), lights ? lightBlue : normal);
    f.confirmar()->setFocus();
    // Moving the focus to Confirmar restores the normal colour.
    QCOMPARE(edit->palette().color(QPalette::Base), normal);
}

void TestGrupos::editionLook_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("VR") << SisVR;
    QTest::newRow("ZL") << SisZL;
}

void TestGrupos::editionLook()
{
    QFETCH(QString, edition);
    EditionTheme::setCurrent(edition);
    // A theme for the tested edition, to read the expected grid title colour.
    const EditionTheme theme(edition);
    Fixture &f = *m_f;
    QVERIFY(f.open("123"));

    QVERIFY(f.window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(f.window.isModal());
    QCOMPARE(f.label("lblTitulo")->text(), QString("GRUPOS"));
    const QImage header = f.grid("DBGrid1")->horizontalHeader()->grab().toImage();
    // Sampled 4 pixels from the right end of the header, 3 pixels down.
    QCOMPARE(header.pixelColor(header.width() - 4, 3), theme.gridTitle());
    const QImage window = f.window.grab().toImage();
    // In the top rows of the window, red exceeds blue only in the ZL edition.
    QCOMPARE(window.pixelColor(window.width() / 2, 2).red() >
                 window.pixelColor(window.width() / 2, 2).blue(),
             edition == SisZL);
}

QTEST_MAIN(TestGrupos)
#include "tst_grupos.moc"
