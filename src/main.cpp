#include "data/dmdados.h"
#include "data/edition.h"
#include "data/error.h"
#include "data/globals.h"
#include "data/table.h"
#include "data/utils.h"
#include "shell/dialogs.h"
#include "shell/progresswindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

using namespace vorpex;

// Until the main window exists, the program loads the catalogue of the edition named on
// the command line, reports what it loaded and ends.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QFileInfo(QApplication::applicationFilePath()).completeBaseName());
    const QString edition = app.arguments().value(1);
    if (!isEdition(edition))
        return 0;
    Sistema = edition;

    TDmDados dm;
    DmDados = &dm;
    try {
        dm.setProgramFolder(QApplication::applicationDirPath());
        dm.setDocumentsFolder(GetMyDocuments());
        if (!dm.updateControl().exists())
            dm.updateControl().GerarTabelaAtualizacao();

        QPointer<TfrmAtualizando> progress = new TfrmAtualizando(edition);
        progress->SetMax(45);
        progress->show();
        int position = 0;
        dm.onStep = [&](const QString &text) {
            if (!progress)
                return;
            if (!text.isNull())
                progress->SetMessage(text);
            progress->SetPosition(++position);
        };
        dm.onMessage = [](const QString &text) { ShowOk(text); };
        dm.CarregarDados(edition);
        dm.AtualizarMain();
        if (progress)
            progress->close();
    } catch (const Error &e) {
        QMessageBox::critical(nullptr, QApplication::applicationName(), e.message());
        return 1;
    }
    ShowOk(QStringLiteral("Catálogo %1 carregado: %2 registros de produtos, %3 preços por loja, %4 lojas.")
               .arg(edition)
               .arg(dm.TbProdutos->physicalRowCount())
               .arg(dm.TbParPr->physicalRowCount())
               .arg(dm.TbLojas->physicalRowCount()));
    return 0;
}
