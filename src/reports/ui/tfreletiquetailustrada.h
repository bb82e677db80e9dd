#pragma once

#include "reports/labellist.h"
#include "widgets/framedwindow.h"

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vorpex {

class PhotoFolder;
class Prompts;
class TableModel;
class TDmDados;

namespace report {
struct Report;
}

// "ETIQUETAS ILUSTRADAS": the label list, added to by code or by group, emptied, and printed
// in one of the three layouts through the maximised print preview. Opening the window reads
// the list's file again; every change and closing write it.
class TfRelEtiquetaIlustrada : public FramedWindow
{
    Q_OBJECT

public:
    // photoFolder: the edition's photo folder (wDirBin); edition: the photo cipher's key.
    TfRelEtiquetaIlustrada(TDmDados &dm, Prompts &prompts, const QString &photoFolder,
                           const QString &edition, QWidget *parent = nullptr);
    ~TfRelEtiquetaIlustrada() override;

    LabelList &list() const { return *m_list; }
    QLineEdit *codeField() const { return m_codigo; }
    QLineEdit *groupField() const { return m_grupo; }
    QTableView *grid() const { return m_grid; }
    QPushButton *layoutButton(report::LabelLayout layout) const;
    QLabel *countLabel() const { return m_count; }

    // Shows a report; the maximised print preview unless set (tests keep the report).
    void setPreview(std::function<void(report::Report)> preview) { m_preview = std::move(preview); }

    // The window's actions, reachable for tests.
    void codigoEnter();
    void grupoEnter();
    void excluir();
    void excluirTodos(); // also "Apagar Lista"
    void rewriteList();  // "Marcar Todas", "Desmarcar Todas"
    void print(report::LabelLayout layout);

    void done(int result) override;

signals:
    // The list changed: the main window's label counter follows.
    void listChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void tell(const LabelListMessage &message);
    void refreshCount();

    TDmDados &m_dm;
    Prompts &m_prompts;
    QString m_edition;
    std::unique_ptr<PhotoFolder> m_photos;
    std::unique_ptr<LabelList> m_list;
    std::function<void(report::Report)> m_preview;

    QLineEdit *m_codigo = nullptr; // edtCodigo
    QLineEdit *m_grupo = nullptr;  // edtGrupo
    QTableView *m_grid = nullptr;  // DBGrid1
    TableModel *m_model = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_layouts[3] = {};
};

} // namespace vorpex
