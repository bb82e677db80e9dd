/*
 * Builds the StartupEnvironment from the running system. It holds the arguments, the locale's
 * short date format, the program folder and its drive root, the server choice and the start mark
 * read from the executable's replacement files. Free space, the clock and the screen size are
 * callbacks read each time they are called, not values fixed at start-up.
 */
#include "shell/ui/startupenvironment.h"

#include "data/utils.h"
#include "updates/executablereplacement.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QScreen>
#include <QStorageInfo>
#include <QWidget>

namespace vorpex {

StartupEnvironment StartupEnvironment::system(const QStringList &arguments)
{
    StartupEnvironment env;
    env.arguments = arguments;
    env.shortDateFormat = QLocale::system().dateFormat(QLocale::ShortFormat);
    env.programFolder = QCoreApplication::applicationDirPath();
    // A callback rather than a number, so each check sees the free space at the moment it runs.
    env.freeGigabytes = []() { return GetFreeGygaHDSpace(); };
    const QString root = QStorageInfo(env.programFolder).rootPath();
    // An empty root path falls back to the file system's root, written with the platform's native
    // separators.
    env.driveRoot = QDir::toNativeSeparators(root.isEmpty() ? QDir::rootPath() : root);
    env.now = []() { return QDateTime::currentDateTime(); };
    env.screenSize = []() {
        const QScreen *screen = QGuiApplication::primaryScreen();
        // The active window's screen is preferred, then the primary one; 1920 x 1080 is returned
        // only when neither exists.
        if (const QWidget *w = QApplication::activeWindow(); w && w->screen())
            screen = w->screen();
        return screen ? screen->size() : QSize(1920, 1080);
    };
    env.primaryServer = SegundoAtualNumeroPar();
    env.startMark = ReplacementFiles::of(QCoreApplication::applicationFilePath()).started;
    return env;
}

} // namespace vorpex
