#pragma once

#include <QString>

#include <functional>

namespace vorpex {

// The progress window of the content updates, as the operations drive it: a text
// ("Baixando ..." or "Descompactando ..."), a maximum (bytes of a download, 100 for an
// unpack) and a position. The operations call it on the thread they run on, normally a
// worker: a window's implementation forwards each call to its own thread (queued).
class UpdateProgress
{
public:
    virtual ~UpdateProgress() = default;

    virtual void show(const QString &message) = 0; // the window appears with this text
    virtual void setMaximum(qint64 maximum) = 0;
    virtual void setPosition(qint64 position) = 0;
    virtual void hide() = 0; // the step is over

    // What the window's "Cancelar" does while the transfer can be stopped; an empty function
    // takes the button away (the default window has none). Called on the window's thread,
    // and so is cancel.
    virtual void setCancel(std::function<void()> cancel) { (void)cancel; }
};

} // namespace vorpex
