#include "shell/ui/startupenvironment.h"

#include "data/globals.h"
#include "data/utils.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QStorageInfo>

namespace vorpex {

StartupEnvironment StartupEnvironment::system(const QStringList &arguments)
{
    StartupEnvironment env;
    env.arguments = arguments;
    env.shortDateFormat = QLocale::system().dateFormat(QLocale::ShortFormat);
    env.programFolder = QCoreApplication::applicationDirPath();
    env.freeGigabytes = []() { return GetFreeGygaHDSpace(); };
    const QString root = QStorageInfo(env.programFolder).rootPath();
    env.driveRoot = QDir::toNativeSeparators(root.isEmpty() ? QDir::rootPath() : root);
    env.now = []() { return QDateTime::currentDateTime(); };
    env.screenSize = []() {
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (const QWidget *w = QApplication::activeWindow(); w && w->screen())
            screen = w->screen();
        return screen ? screen->size() : QSize(1920, 1080);
    };
    env.primaryServer = SegundoAtualNumeroPar();
    env.plainMessage = [](const QString &text) {
        QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok);
        box.exec();
    };
    env.information = [](const QString &text) { ShowOk(text); };
    env.error = [](const QString &text) { ShowCancel(text); };
    env.confirm = [](const QString &text) {
        wConfirma = false;
        ShowConfirma(text);
        return wConfirma;
    };
    return env;
}

} // namespace vorpex
