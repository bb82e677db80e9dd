/*
 * Publishes a build of the program. It checks that the build answers --version with the version to
 * record and, when there is a key, signs it into a temporary folder. It then copies the build into
 * each local FTP tree, uploads it to each FTP host and finally records the version on each service
 * with an HTTP PUT. Placement comes first, so a service never names a version whose file is
 * absent. Every helper throws Error at its first failure and nothing already placed is undone; say
 * reports each finished step through the optional progress callback.
 */
#include "versionpublisher.h"

#include "data/error.h"
#include "services/httpclient.h"
#include "services/jsontext.h"
#include "services/servicerequest.h"
#include "updates/compareversion.h"
#include "updates/ftpclient.h"
#include "updates/remotefolders.h"
#include "updates/signature.h"
#include "updates/versionprobe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

namespace vorpex {

namespace {

void say(const PublishOptions &options, const QString &line)
{
    if (options.progress)
        options.progress(line);
}

// The signature file of the published name, in a folder of its own.
QString signatureFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and renames it only on commit(), so no partial
    // signature appears under its final name; the returned path lies inside folder and disappears
    // with it.
    QSaveFile file(folder.filePath(signature::fileName(name)));
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) ||
        file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("cannot write the signature: ") + file.errorString());
    return file.fileName();
}

void copyIntoTree(const QString &executable, const QString &tree, const QString &name,
                  const QString &signatureFile)
{
    // The remote executables folder, less its first character, is joined under the tree; mkpath
    // creates any missing levels.
    const QDir folder(QDir(tree).filePath(RemoteFolders::executaveis().mid(1)));
    if (!QDir().mkpath(folder.path()))
        throw Error(QStringLiteral("cannot create %1").arg(folder.path()));
    const QString signed_ = folder.filePath(signature::fileName(name));
    // With no signature to place, an old one is deleted so it never sits beside a different
    // executable.
    if (signatureFile.isEmpty()) {
        if (QFile::exists(signed_) && !QFile::remove(signed_))
            throw Error(QStringLiteral("cannot delete ") + signed_);
    } else {
        // QFile::copy and QFile::rename refuse an existing destination, hence each remove first;
        // copying to a .upload name and renaming it in keeps a half-copied file from ever holding
        // the final name.
        QFile::remove(signed_ + QStringLiteral(".upload"));
        if (!QFile::copy(signatureFile, signed_ + QStringLiteral(".upload")))
            throw Error(QStringLiteral("cannot copy the signature to ") + signed_);
        QFile::remove(signed_);
        if (!QFile::rename(signed_ + QStringLiteral(".upload"), signed_))
            throw Error(QStringLiteral("cannot rename the signature to ") + signed_);
    }
    // The executable follows its signature the same way and keeps the source's permissions, so an
    // executable bit carries over.
    const QString target = folder.filePath(name);
    const QString temporary = target + QStringLiteral(".upload");
    QFile::remove(temporary);
    if (!QFile::copy(executable, temporary))
        throw Error(QStringLiteral("cannot copy %1 to %2").arg(executable, temporary));
    QFile::setPermissions(temporary, QFile::permissions(executable));
    QFile::remove(target);
    if (!QFile::rename(temporary, target))
        throw Error(QStringLiteral("cannot rename %1 to %2").arg(temporary, target));
}

void upload(const PublishOptions &options, const FtpHost &host, const QString &name,
            const QString &signatureFile)
{
    const QString where = host.host + u':' + QString::number(host.port);
    FtpClient ftp({host.host, host.port, options.account.user, options.account.password},
                  options.timeouts);
    // Short-circuit order: connect, enter the executables folder, upload the signature (when there
    // is one), then the executable; the first failing step ends it and errorString gives the
    // cause.
    if (!ftp.connect() || !ftp.changeDirectory(RemoteFolders::executaveis()) ||
        (!signatureFile.isEmpty() && !ftp.upload(signatureFile, signature::fileName(name))) ||
        !ftp.upload(options.executable, name))
        throw Error(QStringLiteral("FTP host %1: %2").arg(where, ftp.errorString()));
    ftp.disconnect();
}

void record(const PublishOptions &options, const QString &service, const QString &version)
{
    OrderedJson document = OrderedJson::object();
    document["versao"] = version.toStdString();
    HttpClient client;
    const HttpReply reply = client.perform(serviceRequest(
        "PUT", service, QStringLiteral("aplicativos/") + pathSegment(options.application),
        options.credentials, jsonText(document).toUtf8()));
    const OrderedJson answer = parseJson(reply.body);
    // Success needs a finished request, a 2xx status and a body that parses to the JSON string
    // "OK"; for example, status 200 with {"ok":true} still throws.
    if (!reply.completed || reply.status / 100 != 2 || !answer.is_string() ||
        answer.get<std::string>() != "OK")
        throw Error(QStringLiteral("version service %1 did not record the version: %2")
                        .arg(service, reply.completed ? serverText(reply.body) : reply.error));
}

} // namespace

QString programVersion(const QString &executable)
{
    const VersionAnswer answer = askVersion(executable);
    return answer.answered() ? answer.version : QString();
}

QString publishVersion(const PublishOptions &options)
{
    if (!QFileInfo(options.executable).isFile())
        throw Error(QStringLiteral("no program at %1").arg(options.executable));
    if (options.hosts.isEmpty() && options.trees.isEmpty())
        throw Error(QStringLiteral("nowhere to publish: give --ftp or --tree"));
    // Only a program that answers its version is published: the self-update checks that too.
    const QString answered = programVersion(options.executable);
    if (answered.isEmpty())
        throw Error(QStringLiteral("%1 does not answer --version").arg(options.executable));
    const QString version = options.version.isEmpty() ? answered : options.version;
    if (!sameVersion(version, answered))
        throw Error(QStringLiteral("%1 answers version %2, not %3")
                        .arg(options.executable, answered, version));
    const QString name =
        options.name.isEmpty() ? QFileInfo(options.executable).fileName() : options.name;
    // Declared here so the signature file stays on disk through all the loops below; signed_ stays
    // empty without a signing key.
    QTemporaryDir signatureFolder;
    QString signed_;
    if (!options.signingKey.isEmpty()) {
        QString error;
        const std::optional<QByteArray> bytes =
            signature::sign(name, options.executable, options.signingKey, &error);
        if (!bytes)
            throw Error(QStringLiteral("cannot sign ") + options.executable + QStringLiteral(": ") +
                        error);
        signed_ = signatureFile(signatureFolder, name, *bytes);
    }

    // Trees, then hosts, then services: the version is recorded only after every placement has
    // succeeded.
    for (const QString &tree : options.trees) {
        copyIntoTree(options.executable, tree, name, signed_);
        say(options, QStringLiteral("copied into %1")
                         .arg(QDir(tree).filePath(RemoteFolders::executaveis().mid(1) + name)));
    }
    for (const FtpHost &host : options.hosts) {
        upload(options, host, name, signed_);
        say(options, QStringLiteral("uploaded to ") + host.host + u':' + QString::number(host.port));
    }
    for (const QString &service : options.services) {
        record(options, service, version);
        say(options, QStringLiteral("version %1 recorded on %2").arg(version, service));
    }
    return version;
}

} // namespace vorpex
