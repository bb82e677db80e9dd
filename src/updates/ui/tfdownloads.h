#pragma once

#include "services/transfers.h"
#include "updates/packagetransfer.h"
#include "widgets/framedwindow.h"

#include <QStringList>

#include <functional>
#include <memory>

class QPushButton;
class QTimer;

namespace vorpex {

class ContentLock;
class Prompts;
class ProgressRelay;

// "Atualizações": the running edition's photo installation or update and the header
// update, by hand. Each runs on a worker while the progress window shows what arrives;
// meanwhile the window takes no other action and does not close, and nothing of it blocks
// the windows' thread. The progress window's "Cancelar" stops the run: once its worker has
// ended (a stopped installation takes away the photo folder it made), the window is free
// again and nothing is told. Each run holds the program folder's content lock
// (updates/contentlock.h) until its worker ends; while another program holds it the window
// says so and leaves the update.
class TfDownloads : public FramedWindow
{
    Q_OBJECT

public:
    // context: the program folder, the edition, the FTP settings and server order, the
    // progress window (may be null) and the clock; its cancel flag is the worker's own.
    // companies: the CNPJ/CPF of every account of the installation, in table order.
    TfDownloads(Transfers &transfers, Prompts &prompts, UpdateContext context,
                std::function<QStringList()> companies, QWidget *parent = nullptr);
    ~TfDownloads() override;

    QPushButton *photoButton() const { return m_speedButton1; }
    QPushButton *headerButton() const { return m_speedButton2; }
    bool busy() const { return m_running.running(); }

public slots:
    void SpeedButton1Click(); // "Atualizar &Fotos" / "Instalar &Fotos"
    void SpeedButton2Click(); // "Atualizar &Cabeçalhos"

signals:
    void runFinished(); // an operation has ended and its messages were shown

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    using Operation = std::function<UpdateResult(const UpdateContext &)>;
    // The content lock, or null when another program holds it (the user is told).
    std::shared_ptr<ContentLock> takeContentLock();
    void start(std::shared_ptr<ContentLock> lock, Operation operation,
               std::function<void(const UpdateResult &)> after = {});
    void refreshCaption();
    void setBusy(bool busy);
    void cancelRun();
    void runEnded();

    Transfers &m_transfers;
    Prompts &m_prompts;
    UpdateContext m_context;
    std::function<QStringList()> m_companies;
    UpdateProgress *m_window = nullptr; // the progress window itself, for its "Cancelar"
    std::shared_ptr<ProgressRelay> m_progress;
    QPushButton *m_speedButton1 = nullptr;
    QPushButton *m_speedButton2 = nullptr;
    TransferHandle m_running;
    QTimer *m_stopping = nullptr; // watches a cancelled run's worker to its end
};

} // namespace vorpex
