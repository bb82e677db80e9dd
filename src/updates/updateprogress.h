#pragma once

#include <QString>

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
};

} // namespace vorpex
