#pragma once

#include <QString>

namespace vorpex {

// Whether the data package of the program folder was wholly installed. The installation
// writes a mark beside the catalogue ("Dados/.instalacao-completa") last, once every file of
// the package is in place; a "Dados" folder without it is an installation a crash or a
// failure cut short, to be made again. A catalogue installed before the mark existed counts
// as complete when every table file the program loads is in the edition's folder.
class DataInstallation
{
public:
    enum class State {
        Missing,    // no "Dados" folder
        Unfinished, // "Dados" without the mark and without every table file
        Complete,
    };

    DataInstallation(const QString &programFolder, const QString &edition);

    State state() const;
    bool isComplete() const { return state() == State::Complete; }
    QString markPath() const;
    // Written when the installation ends well. Empty when written; otherwise why not.
    QString markComplete() const;

private:
    QString m_program;
    QString m_edition;
};

} // namespace vorpex
