#pragma once

#include "services/transfers.h"
#include "updates/packagetransfer.h"
#include "widgets/framedwindow.h"

#include <QStringList>

#include <functional>
#include <memory>

class QPushButton;

namespace vorpex {

class ContentLock;
class Prompts;
class ProgressRelay;

// "Atualizações": the running edition's photo installation or update and the header
// update, by hand. Each runs on a worker while the progress window shows what arrives;
// meanwhile the window takes no other action and does not close, and nothing of it blocks
// the windows' thread. Each holds the program folder's content lock (updates/contentlock.h)
// until its worker ends; while another program holds it the window says so and leaves the
// update.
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
    bool busy() const { return m_running.active(); }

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

    Transfers &m_transfers;
    Prompts &m_prompts;
    UpdateContext m_context;
    std::function<QStringList()> m_companies;
    std::shared_ptr<ProgressRelay> m_progress;
    QPushButton *m_speedButton1 = nullptr;
    QPushButton *m_speedButton2 = nullptr;
    TransferHandle m_running;
};

} // namespace vorpex
