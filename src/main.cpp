#include "data/dmdados.h"
#include "shell/ui/startupenvironment.h"
#include "shell/ui/tfinicialvorpex.h"
#include "shell/ui/tfsplash.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <memory>

using namespace vorpex;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The application title is the program file's name.
    QApplication::setApplicationName(QFileInfo(QApplication::applicationFilePath()).completeBaseName());
    QApplication::setQuitOnLastWindowClosed(false);

    StartupEnvironment environment = StartupEnvironment::system(app.arguments());
    // With an argument the splash counts through the loading steps.
    std::unique_ptr<TfSplash> splash;
    const QString edition = app.arguments().value(1);
    if (!edition.isEmpty()) {
        splash = std::make_unique<TfSplash>(edition);
        splash->show();
        QApplication::processEvents();
        environment.onStep = [&splash](const QString &text) {
            if (splash)
                splash->step(text);
        };
    }

    TDmDados dm;
    DmDados = &dm;
    TfInicialVorpex window(dm, environment);
    splash.reset();
    if (window.startupEnded())
        return 0;
    QObject::connect(&window, &TfInicialVorpex::programEnded, &app, [&app]() { QTimer::singleShot(0, &app, &QApplication::quit); });
    window.showMaximized();
    window.activateWindow();
    return app.exec();
}
