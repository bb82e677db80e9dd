#include "catalog/ui/tfgrupos.h"

#include "widgets/listview.h"

#include "data/dmdados.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/table.h"
#include "data/tablemodel.h"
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
constexpr int GroupCodeLength = 3;
constexpr int MakerCodeLength = 2;
const QColor FocusColour(217, 242, 255);

QValidator *digitsOnly(QObject *parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), parent);
}

// The length limit stops typing only: a longer code put there from a table stays whole.
void setCodeText(QLineEdit *edit, const QString &text, int limit)
{
    edit->setMaxLength(std::max(limit, int(text.size())));
    edit->setText(text);
}

void keepLimit(QLineEdit *edit, int limit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, limit](const QString &text) {
        if (text.size() <= limit)
            edit->setMaxLength(limit);
    });
}

// A grid over a table that follows the table's current row and moves it, like a
// data-aware grid.
QTableView *makeGrid(const QString &name, Table *table, const QVector<ListColumn> &columns,
                     QWidget *parent)
{
    QTableView *view = makeListView(name, parent);
    view->setTabKeyNavigation(false);
    view->horizontalHeader()->setStretchLastSection(true);

    auto *model = new TableModel(table, columns, view);
    view->setModel(model);
    for (int c = 0; c < columns.size(); ++c)
        view->setColumnWidth(c, columns[c].width);
    TextRoom::fitColumns(view); // titles whole in this font

    // Connected after the model's own reset, so the rows are already there.
    const auto follow = [view, model, table] {
        const int position = table->position();
        const QModelIndex current = view->currentIndex();
        if (position >= 0 && current.isValid() && current.row() == position)
            return;
        const QModelIndex index =
            position >= 0 ? model->index(position, std::max(current.column(), 0)) : QModelIndex();
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
        if (index.isValid())
            view->scrollTo(index);
    };
    QObject::connect(table, &Table::rowsReset, view, follow);
    QObject::connect(table, &Table::cursorMoved, view, follow);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [table](const QModelIndex &current) {
                         if (current.isValid() && current.row() != table->position())
                             table->setPosition(current.row());
                     });
    follow();
    return view;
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

    connect(m_dm.TbGrupos, &Table::cursorMoved, this, &TfGrupos::GrupoChange);
    connect(m_edit2, &QLineEdit::textEdited, this, &TfGrupos::Edit2Change);
    connect(m_dbGrid2, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        m_dm.TbMontadora->setPosition(index.row());
        DBGrid2DblClick();
    });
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
    m_dbText2->hide();

    m_dbGrid1 = makeGrid(QStringLiteral("DBGrid1"), m_dm.TbGrupos,
                         {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 56},
                          {QStringLiteral("NOME"), QStringLiteral("Grupo"), 220}},
                         this);
    m_dbGrid3 = makeGrid(QStringLiteral("DBGrid3"), m_dm.TbSegment,
                         {{QStringLiteral("SEG"), QStringLiteral("Cód."), 44},
                          {QStringLiteral("DESCRICAO"), QStringLiteral("Nome Segmento"), 170}},
                         this);
    m_dbGrid2 = makeGrid(QStringLiteral("DBGrid2"), m_dm.TbMontadora,
                         {{QStringLiteral("CODMONTAD"), QStringLiteral("Código"), 56},
                          {QStringLiteral("NOMEMONTAD"), QStringLiteral("Montadora"), 170}},
                         this);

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

    setTabOrder(m_edit2, m_dbGrid1);
    setTabOrder(m_dbGrid1, m_dbGrid3);
    setTabOrder(m_dbGrid3, m_dbGrid2);
    setTabOrder(m_dbGrid2, m_edit1);
    setTabOrder(m_edit1, m_edit4);
    setTabOrder(m_edit4, m_edit3);
    setTabOrder(m_edit3, m_confirmar);
    setTabOrder(m_confirmar, m_cancelar);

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

void TfGrupos::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    applyTheme();
    centreOnScreen(this);
    FormShow();
    // Once per opening: a message box closing must not bring the item's group back.
    FormActivate();
}

void TfGrupos::FormShow()
{
    m_showing = true;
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
    m_dm.TbGrupos->setActiveIndex(QStringLiteral("NOME"));
    m_dm.TbMontadora->setActiveIndex(QStringLiteral("NOMEMONTAD"));
    // Moving onto the row already current changes nothing, so the fields are filled here.
    if (!m_grupoItem.isEmpty() && m_dm.TbGrupos->locate({QStringLiteral("CODIGO")}, {m_grupoItem}))
        GrupoChange();
}

void TfGrupos::GrupoChange()
{
    if (!m_showing)
        return;
    const Table *grupos = m_dm.TbGrupos;
    const bool has = grupos->currentRowId() >= 0;
    setCodeText(m_edit1, has ? grupos->text(QStringLiteral("CODIGO")) : QString(), GroupCodeLength);
    m_dbText1->setText(has ? grupos->text(QStringLiteral("NOME")) : QString());
    m_edit3->setMaxLength(MakerCodeLength);
    m_edit3->clear();
    m_dbText2->hide();
}

void TfGrupos::Edit2Change(const QString &text)
{
    Table *grupos = m_dm.TbGrupos;
    if (text.isEmpty()) {
        grupos->clearFilter();
    } else {
        const int nome = grupos->field(QStringLiteral("NOME"));
        grupos->setFilter([nome, text](const Table &table, int rowId) {
            return table.text(rowId, nome).contains(text, Qt::CaseInsensitive);
        });
    }
    grupos->first();
}

void TfGrupos::Edit1Enter()
{
    const QString code = m_edit1->text();
    if (code.size() != GroupCodeLength)
        return;
    Table *grupos = m_dm.TbGrupos;
    if (!grupos->locate({QStringLiteral("CODIGO")}, {code}, {true, true})) {
        message(QStringLiteral("Código não encontrado"));
        return;
    }
    m_dbText1->setText(grupos->text(QStringLiteral("NOME")));
    m_edit3->setFocus();
}

void TfGrupos::Edit3Enter()
{
    const QString code = m_edit3->text();
    if (code.size() < MakerCodeLength) {
        m_edit3->clear();
        showMontadora({});
        m_confirmar->setFocus();
        return;
    }
    Table *montadoras = m_dm.TbMontadora;
    if (!montadoras->locate({QStringLiteral("CODMONTAD")}, {code}, {true, true})) {
        showMontadora({});
        message(QStringLiteral("Código não encontrado"));
        return;
    }
    showMontadora(montadoras->text(QStringLiteral("NOMEMONTAD")));
    m_confirmar->setFocus();
}

void TfGrupos::Edit4Enter()
{
    const QString code = m_edit4->text();
    if (code.size() != 3)
        return;
    // The segments listed are those of the current group.
    if (!m_dm.TbSegment->locate({QStringLiteral("SEG")}, {code}, {true, true}))
        message(QStringLiteral("Segmento não encontrado"));
}

void TfGrupos::DBGrid2DblClick()
{
    const Table *montadoras = m_dm.TbMontadora;
    if (montadoras->currentRowId() < 0)
        return;
    setCodeText(m_edit3, montadoras->text(QStringLiteral("CODMONTAD")), MakerCodeLength);
    showMontadora(montadoras->text(QStringLiteral("NOMEMONTAD")));
    m_confirmar->setFocus();
}

void TfGrupos::showMontadora(const QString &nome)
{
    m_dbText2->setText(nome);
    m_dbText2->setVisible(!nome.isEmpty());
}

void TfGrupos::FormClose()
{
    m_showing = false;
    if (m_dm.TbGrupos->isFiltered())
        m_dm.TbGrupos->clearFilter();
    m_dm.TbGrupos->setActiveIndex(QStringLiteral("CODIGO"));
    m_dm.TbMontadora->setActiveIndex(QStringLiteral("CODMONTAD"));
}

void TfGrupos::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfGrupos::message(const QString &text) const
{
    m_session.prompts().plain(text);
}

bool TfGrupos::eventFilter(QObject *watched, QEvent *event)
{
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
    return true;
}

void TfGrupos::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    EditionTheme::current().paintWindowFrame(p, rect(), TitleHeight);
}

} // namespace vorpex
