#pragma once

#include <QList>
#include <QString>

namespace vorpex {

// A set of file replacements that takes effect whole: after a crash at any moment, the next
// start finds every file the new one or every file the old one.
//
// Each new file is written complete (and flushed) beside its target first. commit() then
// writes the list of moves to the journal file and flushes it; from that moment the change
// counts as made. Each target is set aside and the new file moved in its place; when every
// move is done the set-aside files and the journal go. A move that fails undoes the moves
// before it. recover(), run at every start before any file of the folder is read, finishes
// the moves of a journal a killed process left (or undoes them, when the process had begun
// to undo them or a move cannot be finished).
class FileJournal
{
public:
    // The journal lives in folder (one journal per folder at a time).
    explicit FileJournal(QString folder);

    // staged (complete, flushed) takes target's place. A target that does not exist yet is
    // created. aside is where the old target waits until the end (empty: beside the target).
    void replace(const QString &staged, const QString &target, const QString &aside = {});
    // target goes away with the change (and comes back when it is undone).
    void remove(const QString &target, const QString &aside = {});
    bool isEmpty() const { return m_steps.isEmpty(); }

    // Writes the journal and makes the moves. Empty when the change is made; otherwise why
    // not, with every target as it was (the staged files are left to the caller).
    QString commit();

    // Finishes or undoes the journal a killed process left in folder. Empty when there was
    // none or it ended well; otherwise what could not be put right (also logged).
    static QString recover(const QString &folder);
    static QString journalPath(const QString &folder);

    struct Step
    {
        QString staged; // empty for a removal
        QString target;
        QString aside;
    };

private:
    QString m_folder;
    QList<Step> m_steps;
};

} // namespace vorpex
