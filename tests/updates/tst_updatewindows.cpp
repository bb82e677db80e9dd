// The self-update's windows: the update message in the information dialog and the progress
// window fed from the download's worker thread. The first host stalls part-way, so the
// window stays up with its bar partly filled until the second host takes over.
// SELFUPDATE_SHOTS=DIR saves what was shown (run under Xvfb for the window frames).

#include "updatefixture.h"

#include "updates/tautoupdate.h"
#include "updates/ui/updateprogresswindow.h"
#include "widgets/capturewindow.h"
#include "widgets/dialogprompts.h"
#include "widgets/dialogs.h"
#include "widgets/progresswindow.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace vorpex;
using namespace updatefixture;

class TestUpdateWindows : public QObject
{
    Q_OBJECT

private slots:
    void messageThenProgressWindow();
    void cancelKeepsTheRunningVersion();
};

void TestUpdateWindows::messageThenProgressWindow()
{
    World world;
    QVERIFY(copyProgram(QStringLiteral(STANDIN_OLD_PATH), world.program()));
    QVERIFY(world.primary.publish(QStringLiteral(STANDIN_NEW_PATH)));
    QVERIFY(world.secondary.publish(QStringLiteral(STANDIN_NEW_PATH)));
    QVERIFY(world.primary.start());
    QVERIFY(world.secondary.start());
    const qint64 size = QFileInfo(QStringLiteral(STANDIN_NEW_PATH)).size();
    world.primary.server.setFault(QStringLiteral("Vorpex"), QStringLiteral("stall"), size / 3);
    const QString shots = qEnvironmentVariable("SELFUPDATE_SHOTS");

    DialogPrompts prompts;
    UpdateProgressWindow progress(QStringLiteral("VR"));
    TAutoUpdate update;
    update.setExecutable(world.program());
    update.setRunningVersion(OldVersion);
    update.setSistema(QStringLiteral("VR"));
    update.setUpdateMessage(QStringLiteral("A sua versão 1.0.0.1 do Vorpex está desatualizada!\r\n"
                                           "A atualização será feita agora.\r\n"
                                           "Ao final da atualização, o Vorpex executado "
                                           "automaticamente."));
    update.setFTPHost1(world.primary.address());
    update.setFTPHost2(world.secondary.address());
    update.setDownloadAccount(account1());
    update.setFTPDir(RemoteFolders::executaveis());
    update.setTimeouts({5, 2});
    update.setPrompts(&prompts);
    update.setProgress(&progress);
    update.setReplacement([](const ReplacementPlan &, QString *) { return true; });
    update.setOnNeedVersion([](TAutoUpdate &, QString &version) { version = NewVersion; });

    // What the user saw, looked at while the update runs.
    QStringList messages;
    QString progressText;
    int progressValue = 0;
    int progressMaximum = 0;
    int dialogTicks = 0; // the dialog gets a few ticks to paint before it is captured
    QTimer watcher;
    watcher.setInterval(50);
    connect(&watcher, &QTimer::timeout, this, [&]() {
        if (auto *dialog = qobject_cast<TfOk *>(QApplication::activeModalWidget())) {
            if (!dialog->isVisible() || ++dialogTicks < 4)
                return;
            dialogTicks = 0;
            messages << dialog->message();
            if (!shots.isEmpty())
                CaptureWindow(dialog).save(QDir(shots).filePath("mensagem-atualizacao.png"));
            dialog->accept();
            return;
        }
        TfrmAtualizando *window = progress.window();
        if (!window || !window->isVisible() || !progressText.isEmpty())
            return;
        const auto *bar = window->findChild<QProgressBar *>(QStringLiteral("pbProgresso"));
        if (bar && bar->value() > 0) {
            progressText = window->message();
            progressValue = bar->value();
            progressMaximum = bar->maximum();
            if (!shots.isEmpty())
                CaptureWindow(window).save(QDir(shots).filePath("janela-progresso.png"));
        }
    });
    watcher.start();
    update.Execute(true);
    watcher.stop();

    QVERIFY(update.Atualizou());
    QCOMPARE(messages, QStringList{update.UpdateMessage()});
    QCOMPARE(progressText, QStringLiteral("Baixando nova versão do aplicativo."));
    QCOMPARE(progressMaximum, int(size));
    QVERIFY2(progressValue > 0 && progressValue < progressMaximum,
             qPrintable(QStringLiteral("%1 of %2").arg(progressValue).arg(progressMaximum)));
    // The window closes once the transfer is over.
    QTRY_VERIFY(!progress.window());
    QCOMPARE(world.secondary.retrievals(), 1);
}

// The download's progress window has "Cancelar" and takes the input meanwhile; pressed while
// the first host holds the program back, the update stops there: no other host, no file
// left, no message, and the running version goes on.
void TestUpdateWindows::cancelKeepsTheRunningVersion()
{
    World world;
    QVERIFY(copyProgram(QStringLiteral(STANDIN_OLD_PATH), world.program()));
    QVERIFY(world.primary.publish(QStringLiteral(STANDIN_NEW_PATH)));
    QVERIFY(world.secondary.publish(QStringLiteral(STANDIN_NEW_PATH)));
    QVERIFY(world.primary.start());
    QVERIFY(world.secondary.start());
    const qint64 size = QFileInfo(QStringLiteral(STANDIN_NEW_PATH)).size();
    world.primary.server.setFault(QStringLiteral("Vorpex"), QStringLiteral("stall"), size / 3);

    DialogPrompts prompts;
    UpdateProgressWindow progress(QStringLiteral("VR"));
    TAutoUpdate update;
    update.setExecutable(world.program());
    update.setRunningVersion(OldVersion);
    update.setSistema(QStringLiteral("VR"));
    update.setFTPHost1(world.primary.address());
    update.setFTPHost2(world.secondary.address());
    update.setDownloadAccount(account1());
    update.setFTPDir(RemoteFolders::executaveis());
    update.setTimeouts({5, 60});
    update.setPrompts(&prompts);
    update.setProgress(&progress);
    update.setReplacement([](const ReplacementPlan &, QString *) { return true; });
    update.setOnNeedVersion([](TAutoUpdate &, QString &version) { version = NewVersion; });

    int messages = 0;
    bool modal = false;
    bool pressed = false;
    QTimer user;
    connect(&user, &QTimer::timeout, this, [&]() {
        if (auto *dialog = qobject_cast<TfOk *>(QApplication::activeModalWidget())) {
            if (dialog->isVisible()) {
                ++messages;
                dialog->accept();
            }
            return;
        }
        TfrmAtualizando *window = progress.window();
        if (pressed || !window || !window->isVisible())
            return;
        const auto *bar = window->findChild<QProgressBar *>(QStringLiteral("pbProgresso"));
        auto *cancel = window->findChild<QPushButton *>(QStringLiteral("btnCancelar"));
        if (bar && bar->value() > 0 && cancel && cancel->isVisible()) {
            modal = window->windowModality() == Qt::ApplicationModal;
            QTest::mouseClick(cancel, Qt::LeftButton);
            pressed = true;
        }
    });
    user.start(50);
    update.Execute(true); // no error: a cancel is not one
    user.stop();

    QVERIFY(pressed);
    QVERIFY(modal);
    QCOMPARE(messages, 1); // the update message, and nothing after the cancel
    QVERIFY(update.cancelled());
    QVERIFY(!update.Atualizou());
    QVERIFY(!update.terminated());
    QVERIFY(!QFile::exists(world.file(QStringLiteral("Vorpex.tmp"))));
    QCOMPARE(world.secondary.retrievals(), 0);
    QTRY_VERIFY(!progress.window());
}

QTEST_MAIN(TestUpdateWindows)
#include "tst_updatewindows.moc"
