/*
 * Builds and drives the groups dialog. Edit2 filters the groups grid by name, the segments grid
 * lists only the current group's segments, and the makers grid fills the maker code. Each grid has
 * its own TableModel over a shared table, so sorting and filtering stay in the model. Opening runs
 * FormShow, then FormActivate, which moves to m_grupoItem's group. A change of group row
 * re-filters the segments and, while m_showing is set, refills the group code and name and clears
 * the maker. done() runs FormClose to drop the name filter.
 */
#include "catalog/ui/tfgrupos.h"

#include "widgets/listview.h"

#include "data/dmdados.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/table.h"
#include "data/tablemodel.h"
#include "widgets/accessiblenames.h"
#include "widgets/readablecolours.h"
#include "widgets/dialogs.h"
#include "widgets/editiontheme.h"
#include "widgets/textroom.h"
#include "widgets/uppercasevalidator.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace vorpex {

namespace {

constexpr QSize WindowSize(820, 540);
constexpr int TitleHeight = 30;
// Typing limits: 3 characters for a group code, 2 for a maker code; Edit4 has no limit, but
// Edit4Enter looks up only exactly 3.
constexpr int GroupCodeLength = 3;
constexpr int MakerCodeLength = 2;
// Background of Edit1 and Edit3 while they hold focus.
const QColor FocusColour(217, 242, 255);

QValidator *digitsOnly(QObject *parent)
{
    // Accepts any run of digits, including none, so the field can always be emptied.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), parent);
}

// The length limit stops typing only: a longer code put there from a table stays whole.
void setCodeText(QLineEdit *edit, const QString &text, int limit)
{
    // With limit 2 and a 4-character maker code, the maximum length becomes 4, so setText keeps
    // all four characters.
    edit->setMaxLength(std::max(limit, int(text.size())));
    edit->setText(text);
}

void keepLimit(QLineEdit *edit, int limit)
{
    // Once an edit brings the text back within the limit, the limit returns. For example,
    // shortening a 4-character code to 2 sets the maximum length back to 2.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, limit](const QString &text) {
        if (text.size() <= limit)
            edit->setMaxLength(limit);
    });
}

// A grid with rows of its own over a shared table: its order and filter are the list's, so
// the table's index, filter and current row stay as they are.
QTableView *makeGrid(const QString &name, Table *table, const QString &order,
                     const QVector<ListColumn> &columns, QWidget *parent)
{
    QTableView *view = makeListView(name, parent);
    view->setTabKeyNavigation(false);
    view->horizontalHeader()->setStretchLastSection(true);

    // Parented to the view, so the model lives and dies with its grid.
    auto *model = new TableModel(table, columns, view);
    model->setOrder(order);
    view->setModel(model);
    for (int c = 0; c < columns.size(); ++c)
        view->setColumnWidth(c, columns[c].width);
    TextRoom::fitColumns(view); // titles whole in this font
    return view;
}

TableModel *modelOf(const QTableView *view)
{
    // Every grid here gets a TableModel from makeGrid, which is what this static_cast relies on.
    return static_cast<TableModel *>(view->model());
}

// The row id of the grid's current row; -1 without one.
int currentRowId(const QTableView *view)
{
    const QModelIndex current = view->currentIndex();
    // The view row is mapped to a table row id through the model, because the model's order and
    // filter make the two differ.
    return current.isValid() ? modelOf(view)->rowIdAt(current.row()) : -1;
}

QString currentText(const QTableView *view, const QString &field)
{
    const int rowId = currentRowId(view);
    const Table &table = *modelOf(view)->table();
    // Without a current row this gives an empty string and reads nothing from the table.
    return rowId < 0 ? QString() : table.text(rowId, table.field(field));
}

// Makes a listed row current (none for -1 or a row not listed).
void selectRowId(QTableView *view, int rowId)
{
    // rowOf gives a negative row for -1 or for an id the filter hides, which yields an invalid
    // index and so no current row.
    const int row = modelOf(view)->rowOf(rowId);
    const QModelIndex index =
        row >= 0 ? view->model()->index(row, std::max(view->currentIndex().column(), 0))
                 : QModelIndex();
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    if (index.isValid())
        view->scrollTo(index);
}

QLabel *makeCaption(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit *makeEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

// showSegments runs before the signals are connected, so the segments grid starts filtered by
// whatever group row is current; with none, it lists no segment.
TfGrupos::TfGrupos(Session &session, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_session(session)
    , m_dm(session.dm())
{
    setObjectName(QStringLiteral("TfGrupos"));
    setModal(true);
    setFixedSize(WindowSize);
    buildWindow();
    applyTheme();
    showSegments();

    // Every move of the group grid's current row, including those made by selectRowId, goes
    // through GrupoChange.
    connect(m_dbGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfGrupos::GrupoChange);
    connect(m_edit2, &QLineEdit::textEdited, this, &TfGrupos::Edit2Change);
    // The double-clicked row is made current first, so DBGrid2DblClick reads the maker that was
    // clicked.
    connect(m_dbGrid2, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        m_dbGrid2->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
        DBGrid2DblClick();
    });
    // Both buttons end in done(), so FormClose runs however the dialog closes.
    connect(m_confirmar, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfGrupos::buildWindow()
{
    m_titulo = makeCaption(QStringLiteral("lblTitulo"), QStringLiteral("GRUPOS"), this);
    m_titulo->setGeometry(14, 0, 300, TitleHeight);
    QFont titleFont = m_titulo->font();
    titleFont.setBold(true);
    titleFont.setPointSize(11);
    m_titulo->setFont(titleFont);

    m_edit2 = makeEdit(QStringLiteral("Edit2"), this);
    m_edit2->setValidator(new UpperCaseValidator(m_edit2));
    m_edit1 = makeEdit(QStringLiteral("Edit1"), this);
    // The limits set here are the typing limits that keepLimit restores after setCodeText has
    // widened them.
    m_edit1->setMaxLength(GroupCodeLength);
    m_edit1->setFixedWidth(60);
    keepLimit(m_edit1, GroupCodeLength);
    m_edit3 = makeEdit(QStringLiteral("Edit3"), this);
    m_edit3->setMaxLength(MakerCodeLength);
    m_edit3->setValidator(digitsOnly(m_edit3));
    m_edit3->setFixedWidth(60);
    keepLimit(m_edit3, MakerCodeLength);
    m_edit4 = makeEdit(QStringLiteral("Edit4"), this);
    m_edit4->setValidator(digitsOnly(m_edit4));
    m_edit4->setFixedWidth(60);

    m_dbText1 = makeCaption(QStringLiteral("DBText1"), QString(), this);
    m_dbText2 = makeCaption(QStringLiteral("DBText2"), QString(), this);
    for (QLabel *text : {m_dbText1, m_dbText2}) {
        text->setTextFormat(Qt::PlainText);
        QFont font = text->font();
        font.setBold(true);
        text->setFont(font);
    }
    // The maker name shows only once showMontadora gets a non-empty name.
    m_dbText2->hide();

    m_dbGrid1 = makeGrid(QStringLiteral("DBGrid1"), m_dm.TbGrupos, QStringLiteral("NOME"),
                         {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 56},
                          {QStringLiteral("NOME"), QStringLiteral("Grupo"), 220}},
                         this);
    m_dbGrid1->setAccessibleName(QStringLiteral("Grupo"));
    m_dbGrid3 = makeGrid(QStringLiteral("DBGrid3"), m_dm.TbSegment, QStringLiteral("SEG"),
                         {{QStringLiteral("SEG"), QStringLiteral("Cód."), 44},
                          {QStringLiteral("DESCRICAO"), QStringLiteral("Nome Segmento"), 170}},
                         this);
    m_dbGrid3->setAccessibleName(QStringLiteral("Segmento"));
    m_dbGrid2 = makeGrid(QStringLiteral("DBGrid2"), m_dm.TbMontadora, QStringLiteral("NOMEMONTAD"),
                         {{QStringLiteral("CODMONTAD"), QStringLiteral("Código"), 56},
                          {QStringLiteral("NOMEMONTAD"), QStringLiteral("Montadora"), 170}},
                         this);
    m_dbGrid2->setAccessibleName(QStringLiteral("Montadora"));

    m_confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    m_confirmar->setObjectName(QStringLiteral("btnConfirmar"));
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton *button : {m_confirmar, m_cancelar})
        button->setMinimumSize(96, 28);

    // Each code field sits under the list it picks from.
    const auto field = [this](QLabel *caption, QLineEdit *edit, QLabel *text) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(caption);
        row->addWidget(edit);
        // Without a name label the stretch takes the free space, so the segment field keeps the
        // same left alignment as the others.
        if (text)
            row->addWidget(text, 1);
        else
            row->addStretch(1);
        return row;
    };
    auto *nomeGrupo = new QHBoxLayout;
    nomeGrupo->setSpacing(6);
    nomeGrupo->addWidget(
        makeCaption(QStringLiteral("lblNomeGrupo"), QStringLiteral("Nome Grupo"), this));
    nomeGrupo->addWidget(m_edit2, 1);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->addLayout(nomeGrupo, 0, 0);
    grid->addWidget(m_dbGrid1, 1, 0);
    grid->addWidget(m_dbGrid3, 1, 1);
    grid->addWidget(m_dbGrid2, 1, 2);
    grid->addLayout(
        field(makeCaption(QStringLiteral("lblCodigoGrupo"), QStringLiteral("Código Grupo"), this),
              m_edit1, m_dbText1),
        2, 0);
    grid->addLayout(
        field(makeCaption(QStringLiteral("lblSegmento"), QStringLiteral("Segmento"), this), m_edit4,
              nullptr),
        2, 1);
    grid->addLayout(
        field(makeCaption(QStringLiteral("lblMontadora"), QStringLiteral("Montadora"), this),
              m_edit3, m_dbText2),
        2, 2);
    // The width is shared 300:230:240 between the groups, segments and makers columns.
    grid->setColumnStretch(0, 300);
    grid->setColumnStretch(1, 230);
    grid->setColumnStretch(2, 240);
    grid->setRowStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_confirmar);
    buttons->addWidget(m_cancelar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, TitleHeight + 14, 18, 14);
    layout->setSpacing(12);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    // Tab runs through the name filter, the three grids left to right, the group, segment and
    // maker codes, then the buttons. The grids pass Tab on because setTabKeyNavigation is false.
    setTabOrder(m_edit2, m_dbGrid1);
    setTabOrder(m_dbGrid1, m_dbGrid3);
    setTabOrder(m_dbGrid3, m_dbGrid2);
    setTabOrder(m_dbGrid2, m_edit1);
    setTabOrder(m_edit1, m_edit4);
    setTabOrder(m_edit4, m_edit3);
    setTabOrder(m_edit3, m_confirmar);
    setTabOrder(m_confirmar, m_cancelar);

    // The filter on these widgets provides Escape, the Enter rules and the focus tint.
    for (QWidget *w : std::initializer_list<QWidget *>{m_edit1, m_edit2, m_edit3, m_edit4,
                                                       m_dbGrid1, m_dbGrid2, m_dbGrid3})
        w->installEventFilter(this);
}

void TfGrupos::applyTheme()
{
    const EditionTheme theme = EditionTheme::current();
    setWindowTitle(theme.title());
    QPalette titlePalette = m_titulo->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    m_titulo->setPalette(titlePalette);
    // Every label except the title takes the theme's message colour; the title stays white over
    // the title bar that paintEvent draws.
    for (QLabel *caption : findChildren<QLabel *>()) {
        if (caption == m_titulo)
            continue;
        QPalette p = caption->palette();
        p.setColor(QPalette::WindowText, theme.messageText());
        caption->setPalette(p);
    }
    const QString header =
        QStringLiteral("QHeaderView::section { background-color: %1; color: %2; padding: 2px; "
                       "border: 1px solid %3; }")
            .arg(theme.gridTitle().name(), theme.gridTitleText().name(),
                 theme.gridTitle().darker(130).name());
    for (QTableView *grid : {m_dbGrid1, m_dbGrid2, m_dbGrid3})
        grid->horizontalHeader()->setStyleSheet(header);
    update();
}

QString TfGrupos::grupo() const
{
    return m_edit1->text();
}

QString TfGrupos::montadora() const
{
    return m_edit3->text();
}

QString TfGrupos::segmento() const
{
    return m_edit4->text();
}

void TfGrupos::setVisible(bool visible)
{
    // Centred only on the change from hidden to visible, so repeated show calls do not move it.
    if (visible && !isVisible())
        centreOnScreen(this); // before it is mapped: see centreOnScreen
    QDialog::setVisible(visible);
}

void TfGrupos::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as those the window system sends, skip the reset, so the typed
    // fields survive.
    if (event->spontaneous())
        return;
    applyTheme();
    nameForAssistiveTechnology(this, m_titulo->text());
    makeDisabledFieldsReadable(this);
    FormShow();
    // Once per opening: a message box closing must not bring the item's group back.
    FormActivate();
}

void TfGrupos::FormShow()
{
    // From now until FormClose, GrupoChange fills the group fields.
    m_showing = true;
    // The limits are reset because setCodeText may have widened them during the last opening.
    m_edit1->setMaxLength(GroupCodeLength);
    m_edit1->clear();
    m_edit3->setMaxLength(MakerCodeLength);
    m_edit3->clear();
    m_edit2->clear();
    m_dbText1->clear();
    m_dbText2->hide();
    m_edit2->setFocus();
}

void TfGrupos::FormActivate()
{
    // Moving onto the row already current changes nothing, so the fields are filled here.
    if (m_grupoItem.isEmpty())
        return;
    // Looks up the item's group by CODIGO among the grid's own rows; if the group is missing, the
    // list stays as it is.
    const int row = modelOf(m_dbGrid1)->findRow({QStringLiteral("CODIGO")}, {m_grupoItem});
    if (row < 0)
        return;
    selectRowId(m_dbGrid1, row);
    GrupoChange();
}

// The segments listed are those of the group the list stands on.
void TfGrupos::showSegments()
{
    const QString grupo = currentText(m_dbGrid1, QStringLiteral("CODIGO"));
    const int field = m_dm.TbSegment->field(QStringLiteral("GRUPO"));
    // With no current group, any is false and the filter lets no segment through, rather than
    // listing the segments whose GRUPO is empty.
    const bool any = currentRowId(m_dbGrid1) >= 0;
    modelOf(m_dbGrid3)->setRowFilter([field, grupo, any](const Table &table, int rowId) {
        return any && table.text(rowId, field) == grupo;
    });
    // The first filtered segment becomes current, or none when the group has no segments.
    selectRowId(m_dbGrid3, modelOf(m_dbGrid3)->rowIdAt(0));
}

void TfGrupos::GrupoChange()
{
    showSegments();
    // Before FormShow or after FormClose only the segments follow the group; the fields are left
    // alone.
    if (!m_showing)
        return;
    const bool has = currentRowId(m_dbGrid1) >= 0;
    setCodeText(m_edit1, has ? currentText(m_dbGrid1, QStringLiteral("CODIGO")) : QString(),
                GroupCodeLength);
    m_dbText1->setText(has ? currentText(m_dbGrid1, QStringLiteral("NOME")) : QString());
    // A new group starts the maker choice again: the code is emptied with its 2-character limit
    // restored, and the name is hidden.
    m_edit3->setMaxLength(MakerCodeLength);
    m_edit3->clear();
    m_dbText2->hide();
}

void TfGrupos::Edit2Change(const QString &text)
{
    TableModel *grupos = modelOf(m_dbGrid1);
    if (text.isEmpty()) {
        // An empty text lists every group.
        grupos->setRowFilter(nullptr);
    } else {
        const int nome = grupos->table()->field(QStringLiteral("NOME"));
        grupos->setRowFilter([nome, text](const Table &table, int rowId) {
            // For example, "fre" keeps every group whose NOME contains "fre" in any letter case.
            return table.text(rowId, nome).contains(text, Qt::CaseInsensitive);
        });
    }
    // The list starts again at its first row (none when nothing is left).
    selectRowId(m_dbGrid1, grupos->rowIdAt(0));
    // Called directly as well, because selecting the row that is already current emits no change
    // and would leave the fields stale.
    GrupoChange();
}

void TfGrupos::Edit1Enter()
{
    const QString code = m_edit1->text();
    // Only a full 3-character code is looked up; shorter input leaves everything as it is.
    if (code.size() != GroupCodeLength)
        return;
    const int row = modelOf(m_dbGrid1)->findRow({QStringLiteral("CODIGO")}, {code}, {true, true});
    if (row < 0) {
        message(QStringLiteral("Código não encontrado"));
        return;
    }
    selectRowId(m_dbGrid1, row);
    // Selecting the row already runs GrupoChange, which clears the maker; focus then moves on to
    // the maker code.
    m_dbText1->setText(currentText(m_dbGrid1, QStringLiteral("NOME")));
    m_edit3->setFocus();
}

void TfGrupos::Edit3Enter()
{
    const QString code = m_edit3->text();
    // A code shorter than 2 characters, including an empty one, means no maker: the field is
    // cleared so montadora() returns empty, and focus goes to Confirmar.
    if (code.size() < MakerCodeLength) {
        m_edit3->clear();
        showMontadora({});
        m_confirmar->setFocus();
        return;
    }
    const int row =
        modelOf(m_dbGrid2)->findRow({QStringLiteral("CODMONTAD")}, {code}, {true, true});
    if (row < 0) {
        // The name is hidden before the message, so a code that is not found never shows a stale
        // maker.
        showMontadora({});
        message(QStringLiteral("Código não encontrado"));
        return;
    }
    selectRowId(m_dbGrid2, row);
    showMontadora(currentText(m_dbGrid2, QStringLiteral("NOMEMONTAD")));
    m_confirmar->setFocus();
}

void TfGrupos::Edit4Enter()
{
    const QString code = m_edit4->text();
    // 3 is the segment code length; input of any other length is ignored.
    if (code.size() != 3)
        return;
    // The segments listed are those of the current group.
    const int row = modelOf(m_dbGrid3)->findRow({QStringLiteral("SEG")}, {code}, {true, true});
    if (row < 0)
        message(QStringLiteral("Segmento não encontrado"));
    else
        selectRowId(m_dbGrid3, row);
}

void TfGrupos::DBGrid2DblClick()
{
    // With no current maker row nothing is filled in.
    if (currentRowId(m_dbGrid2) < 0)
        return;
    // setCodeText keeps a maker code longer than 2 characters whole.
    setCodeText(m_edit3, currentText(m_dbGrid2, QStringLiteral("CODMONTAD")), MakerCodeLength);
    showMontadora(currentText(m_dbGrid2, QStringLiteral("NOMEMONTAD")));
    m_confirmar->setFocus();
}

void TfGrupos::showMontadora(const QString &nome)
{
    m_dbText2->setText(nome);
    // An empty name hides the label.
    m_dbText2->setVisible(!nome.isEmpty());
}

void TfGrupos::FormClose()
{
    m_showing = false;
    // The next opening lists every group again.
    modelOf(m_dbGrid1)->setRowFilter(nullptr);
}

void TfGrupos::done(int result)
{
    // Runs before QDialog::done for Confirmar, Cancelar and Escape alike.
    FormClose();
    QDialog::done(result);
}

void TfGrupos::message(const QString &text) const
{
    m_session.prompts().plain(text);
}

bool TfGrupos::eventFilter(QObject *watched, QEvent *event)
{
    // Focus events are never consumed: only the tint changes, and the edit still handles its focus
    // normally.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (watched == m_edit1 || watched == m_edit3) {
            auto *edit = static_cast<QLineEdit *>(watched);
            QPalette p = edit->palette();
            p.setColor(QPalette::Base, event->type() == QEvent::FocusIn
                                           ? FocusColour
                                           : QApplication::palette(edit).color(QPalette::Base));
            edit->setPalette(p);
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Escape) {
        // Escape rejects from any filtered widget before the line edit or grid can use it.
        reject();
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Every Enter rule leads towards "Confirmar"; Enter on it runs it.
    if (watched == m_edit1)
        Edit1Enter();
    else if (watched == m_edit3)
        Edit3Enter();
    else if (watched == m_edit4)
        Edit4Enter();
    else
        m_confirmar->setFocus();
    // Every Enter is consumed here, so it never reaches the dialog's default-button handling.
    return true;
}

void TfGrupos::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The edition theme paints the frame and the title bar; TitleHeight also sets the layout's top
    // margin, so the content starts below the bar.
    EditionTheme::current().paintWindowFrame(p, rect(), TitleHeight);
}

} // namespace vorpex
