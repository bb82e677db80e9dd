#pragma once

// The self-update's world on 127.0.0.1: two FTP hosts, each serving a tree of its own (so
// one can hold the executable and the other not), two version services publishing a
// version, and a program folder holding a stand-in program ("Vorpex", built from
// standin.cpp in versions 1.0.0.1 and 1.0.0.2) with a Servidores.ini pointing at them.

#include "ftpfixture.h"
#include "testsigning.h"

#include "erpsimulator.h"
#include "updates/remotefolders.h"

#include <QCryptographicHash>
#include <QSettings>

#ifndef STANDIN_OLD_PATH
#error "STANDIN_OLD_PATH, STANDIN_NEW_PATH and STANDIN_BROKEN_PATH name the stand-in builds"
#endif

namespace updatefixture {

using namespace vorpex;
using namespace ftpfixture;

// OldVersion is what the copied program is declared to run, NewVersion what the tests offer as the
// version to fetch.
inline const QString OldVersion = QStringLiteral("1.0.0.1");
inline const QString NewVersion = QStringLiteral("1.0.0.2");

// The HTTP account both version services accept and that writeSettings stores as Usuario and
// Senha.
inline HttpCredentials credentials()
{
    return {QStringLiteral("versao-tester"), QStringLiteral("s3nha-HTTP")};
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// the same to callers such as digest.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are created first; success needs every byte written, so a short write also
    // returns false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline bool copyProgram(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    // The old target is removed first because QFile::copy does not overwrite an existing file; the
    // permissions then give the owner read, write and execute and everyone else read and execute,
    // so the copy can be run.
    QFile::remove(to);
    return QFile::copy(from, to) &&
           QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                         QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                         QFileDevice::ExeOther);
}

inline QByteArray digest(const QString &path)
{
    // A missing file hashes like an empty one, so compare digests of two real files rather than
    // testing this one alone.
    return QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256).toHex();
}

// One FTP host with a tree of its own.
struct Host
{
    Host(const QString &name, const QString &work)
        : server(name, work)
        , root(QDir(work).filePath(name + QStringLiteral("-tree")))
    {
        // Made up front so publish can place files before start.
        QDir().mkpath(executables());
    }

    // The remote folder path minus its first character, joined under root, so the folder the
    // server offers maps onto this local directory.
    QString executables() const { return QDir(root).filePath(RemoteFolders::executaveis().mid(1)); }
    // Publishes a file on this host under a name, with the distributor's signature beside it.
    bool publish(const QString &file, const QString &name = QStringLiteral("Vorpex"))
    {
        const QString placed = QDir(executables()).filePath(name);
        if (!copyProgram(file, placed))
            return false;
        // Signing happens only after a successful copy; a failed copy returns false and leaves no
        // signature.
        testsigning::sign(placed);
        return true;
    }
    bool publishBytes(const QByteArray &bytes, const QString &name = QStringLiteral("Vorpex"))
    {
        const QString placed = QDir(executables()).filePath(name);
        if (!writeFile(placed, bytes))
            return false;
        testsigning::sign(placed);
        return true;
    }
    QString signature(const QString &name = QStringLiteral("Vorpex")) const
    {
        return testsigning::signatureOf(QDir(executables()).filePath(name));
    }
    // address() reports this server's port only once this has returned true; before that it gives
    // deadPort().
    bool start() { return server.start(root, {account1(), account2()}); }
    // A host never started or stopped refuses connections.
    FtpHost address() const
    {
        return {QStringLiteral("127.0.0.1"), server.port() > 0 ? server.port() : deadPort()};
    }
    // Downloads of anything but a signature.
    int retrievals() const
    {
        // A retrieval of Vorpex together with its .sig counts as 1.
        int count = 0;
        for (const QString &event : server.events())
            if (event.startsWith(QStringLiteral("retr ")) &&
                !event.endsWith(QStringLiteral(".sig")))
                ++count;
        return count;
    }

    FtpServer server;
    QString root;
};

// Member order matters: work is built before the hosts and programFolder that use its path and
// destroyed after them, so the hosts are gone before the folder is removed.
struct World
{
    QTemporaryDir work;
    Host primary{QStringLiteral("primario"), work.path()};
    Host secondary{QStringLiteral("secundario"), work.path()};
    // Null until startServices; writeSettings then writes an empty address for that service.
    std::unique_ptr<ErpSimulator> service1;
    std::unique_ptr<ErpSimulator> service2;
    QString programFolder = QDir(work.path()).filePath(QStringLiteral("Programa Vorpex"));

    QString program() const { return QDir(programFolder).filePath(QStringLiteral("Vorpex")); }
    QString file(const QString &name) const { return QDir(programFolder).filePath(name); }

    // Both version services publishing version (none when empty).
    void startServices(const QString &version)
    {
        // Both services get the same options, so they publish the same version under the same
        // account; calling again replaces the previous pair.
        ErpSimulatorOptions options;
        options.credentials = credentials();
        options.version = version;
        service1 = std::make_unique<ErpSimulator>(options);
        service2 = std::make_unique<ErpSimulator>(options);
        service1->start();
        service2->start();
    }

    FtpSettings ftp() const
    {
        // Starts from the defaults and overrides only the two hosts and both timeouts; the
        // addresses are read now, so call this after both hosts start.
        FtpSettings settings = ServerSettings::defaults().ftp();
        settings.primary = primary.address();
        settings.secondary = secondary.address();
        settings.connectTimeoutSeconds = 5;
        settings.stallTimeoutSeconds = 5;
        return settings;
    }

    // Servidores.ini of the program folder, pointing at these servers.
    void writeSettings(bool publishing = false)
    {
        QDir().mkpath(programFolder);
        // Ports are taken as they are at this call, so a host not yet started is written with
        // deadPort().
        QSettings ini(file(QStringLiteral("Servidores.ini")), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Servidores"));
        ini.setValue("PrimeiroEndereco", service1 ? service1->baseUrl() : QString());
        ini.setValue("SegundoEndereco", service2 ? service2->baseUrl() : QString());
        ini.setValue("Usuario", credentials().user);
        ini.setValue("Senha", credentials().password);
        ini.setValue("FTPPrimario", "127.0.0.1");
        ini.setValue("FTPPortaPrimario", primary.address().port);
        ini.setValue("FTPSecundario", "127.0.0.1");
        ini.setValue("FTPPortaSecundario", secondary.address().port);
        ini.setValue("FTPTempoConexao", 5);
        ini.setValue("FTPTempoSemDados", 5);
        ini.setValue("PublicarVersao", publishing);
        ini.endGroup();
        ini.sync();
    }

    // Reads back what writeSettings left in the program folder.
    ServerSettings settings() const { return ServerSettings::load(programFolder); }
};

} // namespace updatefixture
