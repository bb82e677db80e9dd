/*
 * Makes a set of file replacements and removals in one folder complete or undone, even across a
 * crash. replace and remove only record steps. commit checks them and writes a journal file in the
 * folder, then moves each old file aside and each staged file into place. It then deletes the
 * asides and the journal. When a move fails, the journal is rewritten in its undo state and the
 * steps are put back. recover, called directly or by commit, finishes or undoes whatever an
 * earlier journal left behind.
 */
#include "data/filejournal.h"

#include "data/datalog.h"
#include "data/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace vorpex {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A symbolic link counts even when its target is gone, since QFileInfo::exists follows links.
bool exists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Returns an empty text on success, otherwise the message for the user.
QString move(const QString &from, const QString &to)
{
    QString error;
    if (!platform::replaceFile(from, to, &error))
        return QStringLiteral("Não foi possível mover %1 para %2: %3")
            .arg(native(from), native(to), error);
    return {};
}

// "/d/A.FDS" is set aside as "/d/.A.FDS.anterior", beside the target.
QString defaultAside(const QString &target)
{
    const QFileInfo info(target);
    return info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".anterior"));
}

enum class State { Forward, Undo };

// state tells which way an interrupted change must go on.
struct Journal
{
    State state = State::Forward;
    QList<FileJournal::Step> steps;
};

// Paths are stored relative to the folder, and a removal step has no "staged" key.
QByteArray encode(const QString &folder, const Journal &journal)
{
    const QDir base(folder);
    QJsonArray steps;
    for (const FileJournal::Step &s : journal.steps) {
        QJsonObject o;
        if (!s.staged.isEmpty())
            o.insert(QStringLiteral("staged"), base.relativeFilePath(s.staged));
        o.insert(QStringLiteral("target"), base.relativeFilePath(s.target));
        o.insert(QStringLiteral("aside"), base.relativeFilePath(s.aside));
        steps.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("state"), journal.state == State::Forward
                                             ? QStringLiteral("forward")
                                             : QStringLiteral("undo"));
    root.insert(QStringLiteral("steps"), steps);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool decode(const QString &folder, const QByteArray &bytes, Journal *journal)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject root = document.object();
    const QString state = root.value(QStringLiteral("state")).toString();
    if (state != QLatin1String("forward") && state != QLatin1String("undo"))
        return false;
    journal->state = state == QLatin1String("forward") ? State::Forward : State::Undo;
    const QDir base(folder);
    // A missing or non-string value gives an empty path, so a missing "staged" reads back as a
    // removal.
    const auto path = [&base](const QJsonValue &value) {
        return value.isString() ? QDir::cleanPath(base.absoluteFilePath(value.toString()))
                                : QString();
    };
    for (const QJsonValue &value : root.value(QStringLiteral("steps")).toArray()) {
        const QJsonObject o = value.toObject();
        FileJournal::Step step{path(o.value(QStringLiteral("staged"))),
                               path(o.value(QStringLiteral("target"))),
                               path(o.value(QStringLiteral("aside")))};
        // A step without a target or an aside makes the whole journal unreadable.
        if (step.target.isEmpty() || step.aside.isEmpty())
            return false;
        journal->steps.append(step);
    }
    return true;
}

// The journal file is replaced whole, so a reader finds the old list or the new one.
QString write(const QString &folder, const Journal &journal)
{
    const QString path = FileJournal::journalPath(folder);
    const QString temp = path + QStringLiteral(".tmp");
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("Não foi possível gravar %1: %2").arg(native(temp), file.errorString());
    const QByteArray bytes = encode(folder, journal);
    // The temporary file is synced before it replaces the journal, and the folder after, so the
    // journal name points at written bytes.
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    QString error;
    if (!written || !platform::syncFile(temp, &error) ||
        !platform::replaceFile(temp, path, &error)) {
        // On any failure the temporary file is removed. The message takes the file's error after a
        // short write and the platform's error otherwise.
        QFile::remove(temp);
        return QStringLiteral("Não foi possível gravar %1: %2")
            .arg(native(path), written ? error : file.errorString());
    }
    platform::syncDirectory(folder);
    return {};
}

void syncFolders(const QList<FileJournal::Step> &steps)
{
    // Each folder is synced once, even when several steps share it.
    QSet<QString> folders;
    for (const FileJournal::Step &s : steps) {
        folders.insert(QFileInfo(s.target).absolutePath());
        folders.insert(QFileInfo(s.aside).absolutePath());
    }
    for (const QString &folder : std::as_const(folders))
        platform::syncDirectory(folder);
}

// Moves every step forward from wherever it stands. A new file still in its staged place has
// not been moved: its target (when there) is set aside, then it goes in.
QString forward(const QList<FileJournal::Step> &steps)
{
    // A missing staged file is taken as already moved. A removal step has no staged file, so it
    // goes on to set its target aside if the target is still there.
    for (const FileJournal::Step &s : steps) {
        if (!s.staged.isEmpty() && !exists(s.staged))
            continue; // in place already
        if (const QFileInfo target(s.target); target.isDir() && !target.isSymLink())
            // A rename would set the whole folder aside, and the end would never remove it.
            return QStringLiteral("Não foi possível substituir %1: existe uma pasta com esse nome")
                .arg(native(s.target));
        // An absent target sets nothing aside, so an undo has no aside to bring back for this
        // step.
        if (exists(s.target))
            if (QString error = move(s.target, s.aside); !error.isEmpty())
                return error;
        if (!s.staged.isEmpty())
            if (QString error = move(s.staged, s.target); !error.isEmpty())
                return error;
    }
    syncFolders(steps);
    return {};
}

// Puts every step back, last first: a new file in place goes back to its staged place, an old
// one set aside comes back.
QString undo(const QList<FileJournal::Step> &steps)
{
    QString problems;
    for (qsizetype i = steps.size() - 1; i >= 0; --i) {
        const FileJournal::Step &s = steps.at(i);
        // The new file moves back first, so the aside then returns to an empty target. If that
        // move fails, this step's aside stays where it is.
        if (!s.staged.isEmpty() && !exists(s.staged) && exists(s.target))
            if (QString error = move(s.target, s.staged); !error.isEmpty()) {
                problems += error + u'\n';
                continue;
            }
        if (exists(s.aside))
            if (QString error = move(s.aside, s.target); !error.isEmpty())
                problems += error + u'\n';
    }
    syncFolders(steps);
    // Every step is tried and problems gather one per line; the result is empty only when
    // everything went back.
    return problems.trimmed();
}

void removeAsides(const QList<FileJournal::Step> &steps)
{
    for (const FileJournal::Step &s : steps)
        QFile::remove(s.aside);
    syncFolders(steps);
}

void removeJournal(const QString &folder)
{
    QFile::remove(FileJournal::journalPath(folder));
    platform::syncDirectory(folder);
}

} // namespace

// The folder is made absolute and clean once, so the journal path no longer depends on the working
// directory.
FileJournal::FileJournal(QString folder)
    : m_folder(QDir::cleanPath(QDir(folder).absolutePath()))
{}

QString FileJournal::journalPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral(".vorpex-journal"));
}

// Nothing moves until commit; paths are made absolute when the step is recorded.
void FileJournal::replace(const QString &staged, const QString &target, const QString &aside)
{
    const QString t = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    m_steps.append({QDir::cleanPath(QFileInfo(staged).absoluteFilePath()), t,
                    aside.isEmpty() ? defaultAside(t)
                                    : QDir::cleanPath(QFileInfo(aside).absoluteFilePath())});
}

void FileJournal::remove(const QString &target, const QString &aside)
{
    const QString t = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    m_steps.append({QString(), t,
                    aside.isEmpty() ? defaultAside(t)
                                    : QDir::cleanPath(QFileInfo(aside).absoluteFilePath())});
}

QString FileJournal::commit()
{
    // With no steps there is no journal and no error.
    if (m_steps.isEmpty())
        return {};
    // These checks run before the journal is written or any file is moved, so a failing check
    // leaves this change's files untouched.
    for (const Step &s : std::as_const(m_steps)) {
        if (!s.staged.isEmpty() && !exists(s.staged))
            return QStringLiteral("Arquivo novo não encontrado: ") + native(s.staged);
        // Only files are replaced: a folder standing in a file's place stays as it is.
        const QFileInfo target(s.target);
        if (target.isDir() && !target.isSymLink())
            return QStringLiteral("Não foi possível gravar %1: existe uma pasta com esse nome")
                .arg(native(s.target));
    }
    if (exists(journalPath(m_folder))) {
        // Another change of this folder is unfinished; it must be put right first.
        if (QString error = recover(m_folder); !error.isEmpty())
            return error;
    }
    // A set-aside file left by an earlier change would come back on an undo.
    for (const Step &s : std::as_const(m_steps))
        QFile::remove(s.aside);
    Journal journal{State::Forward, m_steps};
    // The journal is on disk before the first move, so a crash at any later point leaves it for
    // recover.
    if (QString error = write(m_folder, journal); !error.isEmpty())
        return error;
    if (QString error = forward(m_steps); !error.isEmpty()) {
        qCWarning(lcData).noquote() << "change in" << native(m_folder) << "undone:" << error;
        journal.state = State::Undo;
        write(m_folder, journal); // a crash while undoing goes on undoing
        if (const QString problems = undo(m_steps); !problems.isEmpty()) {
            // The journal stays for the next start.
            qCCritical(lcData).noquote() << "undo in" << native(m_folder) << "failed:" << problems;
            return error + u'\n' + problems;
        }
        // After a full undo the journal goes, and the forward error is returned.
        removeJournal(m_folder);
        return error;
    }
    // Asides go before the journal. A crash between the two leaves a forward journal whose steps
    // are all done, and recover then finishes it without moving anything.
    removeAsides(m_steps);
    removeJournal(m_folder);
    return {};
}

QString FileJournal::recover(const QString &folder)
{
    const QString path = journalPath(folder);
    QFile::remove(path + QStringLiteral(".tmp")); // never became the journal
    QFile file(path);
    if (!file.exists())
        return {};
    Journal journal;
    // An unreadable journal is deleted and recover reports success, leaving the files as they
    // stand.
    if (!file.open(QIODevice::ReadOnly) || !decode(folder, file.readAll(), &journal)) {
        const QString reason = file.errorString();
        file.close();
        // Only a whole journal is ever put in place: this one was damaged from outside.
        qCCritical(lcData).noquote() << "unreadable journal" << native(path) << "removed" << reason;
        QFile::remove(path);
        return {};
    }
    file.close();
    qCWarning(lcData).noquote() << "unfinished change in" << native(folder) << "with"
                                << journal.steps.size() << "files:"
                                << (journal.state == State::Forward ? "finishing" : "undoing");
    QString error;
    if (journal.state == State::Forward) {
        error = forward(journal.steps);
        if (error.isEmpty()) {
            removeAsides(journal.steps);
            removeJournal(folder);
            qCInfo(lcData).noquote() << "change in" << native(folder) << "finished";
            return {};
        }
        qCWarning(lcData).noquote() << "change in" << native(folder) << "cannot be finished:" << error;
        // A forward that cannot finish becomes an undo, recorded before any file moves back.
        journal.state = State::Undo;
        write(folder, journal);
    }
    if (const QString problems = undo(journal.steps); !problems.isEmpty()) {
        qCCritical(lcData).noquote() << "change in" << native(folder) << "cannot be undone:" << problems;
        return error.isEmpty() ? problems : error + u'\n' + problems;
    }
    // After an undo the staged new files are deleted, so the change leaves nothing behind.
    for (const Step &s : std::as_const(journal.steps))
        if (!s.staged.isEmpty())
            QFile::remove(s.staged);
    removeJournal(folder);
    qCInfo(lcData).noquote() << "change in" << native(folder) << "undone";
    return {};
}

} // namespace vorpex
