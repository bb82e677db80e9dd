/*
 * Lets the user build a label list and print it through a report preview. Enter in the code or
 * group field passes the text to LabelList::addCode or addGroup. The grid shows dm.TbEtiquetas
 * through a TableModel. Each change shows LabelList's message through Prompts, refreshes the
 * "Total:" caption and emits listChanged. A non-spontaneous show reloads the list from its file,
 * and done() saves it. Printing takes the list's entries, loads their pictures under a wait
 * cursor, builds the report for the chosen layout and passes it to m_preview, which setPreview can
 * replace.
 */
#include "reports/ui/tfreletiquetailustrada.h"

#include "catalog/photocipher.h"
#include "data/dmdados.h"
#include "data/prompts.h"
#include "data/table.h"
#include "data/tablemodel.h"
#include "reports/reportlog.h"
#include "reports/ui/reportpreview.h"
#include "widgets/listview.h"
#include "widgets/uppercasevalidator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace vorpex {

using report::LabelLayout;

namespace {

// The fixed size handed to FramedWindow for this window.
constexpr QSize WindowSize(900, 560);

QLabel *caption(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// autoDefault is off so that no button becomes the one Enter presses while a field has focus;
// keyPressEvent also drops Enter at window level.
QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(96);
    return b;
}

} // namespace

// m_photos must be built before m_list, because LabelList receives *m_photos. Members are built in
// the header's declaration order, so moving m_list above m_photos there would dereference an empty
// pointer.
TfRelEtiquetaIlustrada::TfRelEtiquetaIlustrada(TDmDados &dm, Prompts &prompts,
                                               const QString &photoFolder, const QString &edition,
                                               QWidget *parent)
    : FramedWindow(QStringLiteral("TfRelEtiquetaIlustrada"), QStringLiteral("ETIQUETAS ILUSTRADAS"),
                   WindowSize, parent)
    , m_dm(dm)
    , m_prompts(prompts)
    , m_edition(edition)
    , m_photos(std::make_unique<PhotoFolder>(photoFolder))
    , m_list(std::make_unique<LabelList>(dm, *m_photos))
{
    // The default preview runs a modal exec(), so print() does not return until the preview is
    // closed.
    m_preview = [this](report::Report r) {
        report::ReportPreview preview(std::move(r), this);
        preview.exec();
    };

    m_codigo = new QLineEdit(this);
    m_codigo->setObjectName(QStringLiteral("edtCodigo"));
    // The mask allows five characters, a literal dot and two more; whatever text() gives back, dot
    // included, goes to addCode unchanged.
    m_codigo->setInputMask(QStringLiteral("#####.##"));
    m_codigo->setFixedWidth(110);
    connect(m_codigo, &QLineEdit::returnPressed, this, &TfRelEtiquetaIlustrada::codigoEnter);

    m_grupo = new QLineEdit(this);
    m_grupo->setObjectName(QStringLiteral("edtGrupo"));
    m_grupo->setMaxLength(3);
    // Max length 3 matches grupoEnter, which ignores anything shorter than three characters.
    m_grupo->setValidator(new UpperCaseValidator(m_grupo));
    m_grupo->setFixedWidth(70);
    connect(m_grupo, &QLineEdit::returnPressed, this, &TfRelEtiquetaIlustrada::grupoEnter);

    m_grid = makeListView(QStringLiteral("DBGrid1"), this);
    m_grid->setAccessibleName(QStringLiteral("Etiquetas"));
    const QVector<ListColumn> columns = {
        {QStringLiteral("CODIGO"), QStringLiteral("Código"), 80},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Especificação"), 280},
        {QStringLiteral("GRUPO"), QStringLiteral("Grupo"), 55},
        {QStringLiteral("NUMFAB"), QStringLiteral("Número Fábrica"), 150},
        {QStringLiteral("APLICAC"), QStringLiteral("Aplicação"), 260}};
    // The model is parented to the grid, so the grid deletes it; the columns list is also reused
    // below for the widths.
    m_model = new TableModel(dm.TbEtiquetas, columns, m_grid);
    m_grid->setModel(m_model);
    // Widths are set after setModel, because the header has no sections to size before the model
    // gives it columns.
    for (int c = 0; c < columns.size(); ++c)
        m_grid->setColumnWidth(c, columns[c].width);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    // The list's pop-up entries.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto action = [this](const QString &name, const QString &text,
                               void (TfRelEtiquetaIlustrada::*slot)()) {
        auto *a = new QAction(text, m_grid);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        m_grid->addAction(a);
    };
    // Both mark entries lead only to rewriteList, which saves the list and shows any save error.
    action(QStringLiteral("MarcarTodas"), QStringLiteral("Marcar Todas"),
           &TfRelEtiquetaIlustrada::rewriteList);
    action(QStringLiteral("DesmarcarTodas"), QStringLiteral("Desmarcar Todas"),
           &TfRelEtiquetaIlustrada::rewriteList);
    // Shares excluirTodos with the button, so the pop-up entry asks for the same confirmation.
    action(QStringLiteral("ApagarLista"), QStringLiteral("Apagar Lista"),
           &TfRelEtiquetaIlustrada::excluirTodos);

    auto *excluirButton = button(QStringLiteral("btnExcluir"), QStringLiteral("Excluir"), this);
    connect(excluirButton, &QPushButton::clicked, this, &TfRelEtiquetaIlustrada::excluir);
    auto *excluirTodosButton =
        button(QStringLiteral("btnExcluirTodos"), QStringLiteral("Excluir Todos"), this);
    connect(excluirTodosButton, &QPushButton::clicked, this, &TfRelEtiquetaIlustrada::excluirTodos);

    auto *inputs = new QHBoxLayout;
    inputs->setSpacing(8);
    inputs->addWidget(caption(QStringLiteral("lblCodigo"), QStringLiteral("Código:"), this));
    inputs->addWidget(m_codigo);
    inputs->addSpacing(16);
    inputs->addWidget(caption(QStringLiteral("lblGrupo"), QStringLiteral("Grupo:"), this));
    inputs->addWidget(m_grupo);
    inputs->addSpacing(16);
    inputs->addWidget(
        caption(QStringLiteral("lblDica"),
                QStringLiteral("Digite o código ou o grupo e tecle Enter para incluir na lista."),
                this),
        1);

    auto *print = new QHBoxLayout;
    print->setSpacing(8);
    m_count = caption(QStringLiteral("lblTotal"), QString(), this);
    print->addWidget(excluirButton);
    print->addWidget(excluirTodosButton);
    print->addSpacing(16);
    print->addWidget(m_count);
    print->addStretch(1);
    print->addWidget(caption(QStringLiteral("lblImprimir"), QStringLiteral("Imprimir:"), this));
    // Each button is stored at int(layout) in the three-slot m_layouts, and layoutButton looks it
    // up with the same cast.
    const LabelLayout layouts[] = {LabelLayout::TwoByThree, LabelLayout::FourByTwo,
                                   LabelLayout::OneByTwo};
    for (LabelLayout layout : layouts) {
        const report::LabelLayoutSpec &geometry = report::labelLayoutSpec(layout);
        QPushButton *b = button(QStringLiteral("btnEtiqueta") + geometry.name, geometry.name, this);
        b->setToolTip(QStringLiteral("Etiquetas %1: %2 por linha, %3 linhas por folha A4")
                          .arg(geometry.name)
                          .arg(geometry.across)
                          .arg(geometry.rowsPerPage));
        // layout is captured by value, so each button prints its own layout, not the loop's last
        // one.
        connect(b, &QPushButton::clicked, this, [this, layout]() { this->print(layout); });
        m_layouts[int(layout)] = b;
        print->addWidget(b);
    }

    auto *layout = new QVBoxLayout(this);
    // The top margin adds HeadingHeight so the content starts below FramedWindow's heading.
    layout->setContentsMargins(18, HeadingHeight + 14, 18, 16);
    layout->setSpacing(10);
    layout->addLayout(inputs);
    layout->addWidget(m_grid, 1);
    layout->addLayout(print);
    applyTheme();
    // The count caption is created empty; this fills it before the first show, and showEvent
    // refreshes it again after reloading.
    refreshCount();
}

TfRelEtiquetaIlustrada::~TfRelEtiquetaIlustrada() = default;

QPushButton *TfRelEtiquetaIlustrada::layoutButton(LabelLayout layout) const
{
    return m_layouts[int(layout)];
}

void TfRelEtiquetaIlustrada::tell(const LabelListMessage &message)
{
    m_prompts.show(message.kind, message.text);
}

void TfRelEtiquetaIlustrada::refreshCount()
{
    m_count->setText(QStringLiteral("Total: ") + LabelList::countText(m_list->count()));
}

// The field is cleared and refocused whatever the message says, so a rejected code must be typed
// again; the cursor returns to the first masked position.
void TfRelEtiquetaIlustrada::codigoEnter()
{
    const LabelListMessage m = m_list->addCode(m_codigo->text());
    tell(m);
    refreshCount();
    emit listChanged();
    m_codigo->clear();
    m_codigo->setFocus();
    m_codigo->setCursorPosition(0);
}

void TfRelEtiquetaIlustrada::grupoEnter()
{
    const QString group = m_grupo->text();
    // With fewer than three characters Enter does nothing: no message, no signal, and the field
    // keeps its text.
    if (group.size() < 3)
        return;
    // addGroup also receives m_prompts, so it can talk to the user itself before returning its
    // message.
    tell(m_list->addGroup(group, m_prompts));
    refreshCount();
    emit listChanged();
    m_grupo->clear();
}

void TfRelEtiquetaIlustrada::excluir()
{
    // The grid's view row is mapped to the table's row id; a negative id means no row to remove,
    // and nothing is shown or emitted.
    const int row = m_dm.TbEtiquetas->rowIdAt(m_grid->currentIndex().row());
    if (row < 0)
        return;
    tell(m_list->remove(row));
    refreshCount();
    emit listChanged();
}

void TfRelEtiquetaIlustrada::excluirTodos()
{
    // Declining leaves the list, the count and the listeners untouched.
    if (!m_prompts.confirm(LabelList::removeAllQuestion()))
        return;
    tell(m_list->removeAll());
    refreshCount();
    emit listChanged();
}

void TfRelEtiquetaIlustrada::rewriteList()
{
    // An empty string means the save succeeded.
    const QString error = m_list->save();
    if (!error.isEmpty())
        m_prompts.error(error);
}

void TfRelEtiquetaIlustrada::print(LabelLayout layout)
{
    // An empty list gets an information message and never reaches the preview.
    if (m_list->count() == 0) {
        m_prompts.information(LabelList::emptyListMessage());
        return;
    }
    QElapsedTimer timer;
    timer.start();
    // A local vector of entries is filled with pictures using the photo folder, the edition key
    // (the cipher key) and a code-to-group lookup on the list.
    std::vector<report::LabelEntry> entries = m_list->entries();
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        report::loadLabelPictures(
            entries, *m_photos, m_edition,
            [this](const QString &code) { return m_list->catalogueGroup(code); }, layout);
        QApplication::restoreOverrideCursor();
    }
    report::Report r = report::labelReport(entries, layout);
    // The logged time covers entries, pictures and report building, not the time the preview stays
    // open.
    qCInfo(report::lcReports) << "labels" << report::labelLayoutSpec(layout).name
                              << "ready for the preview in" << timer.elapsed() << "ms";
    m_preview(std::move(r));
}

void TfRelEtiquetaIlustrada::showEvent(QShowEvent *event)
{
    FramedWindow::showEvent(event);
    // Spontaneous shows come from the window system, for example restoring a minimised window;
    // only shows the program asks for reread the file.
    if (event->spontaneous())
        return;
    // The file is the list: read it again each time the window opens.
    const QString error = m_list->reload();
    if (!error.isEmpty())
        m_prompts.error(error);
    refreshCount();
    // Emitted even after a failed reload, so the main counter follows whatever the list now holds.
    emit listChanged();
    m_codigo->setFocus();
    m_codigo->setCursorPosition(0);
}

void TfRelEtiquetaIlustrada::keyPressEvent(QKeyEvent *event)
{
    // Line edits have already emitted returnPressed before the ignored key reaches the window;
    // dropping it here keeps FramedWindow from treating it as accept.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;                         // never a default button
    FramedWindow::keyPressEvent(event); // Esc closes
}

// The save runs before FramedWindow::done, while the window is still open for the error prompt; a
// failed save does not stop the close.
void TfRelEtiquetaIlustrada::done(int result)
{
    // Closing writes the list (it is written at every change already).
    const QString error = m_list->save();
    if (!error.isEmpty())
        m_prompts.error(error);
    FramedWindow::done(result);
}

} // namespace vorpex
