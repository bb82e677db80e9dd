#pragma once

// Two real FTP servers on 127.0.0.1 (tools/ftpserver.py on Debian's pyftpdlib), the
// distributor's primary and secondary hosts, serving one folder with virtual accounts.
// Each runs as a child of the test on a free port and stops with it.

#include "data/serversettings.h"
#include "updates/updateprogress.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

#ifndef VORPEX_FTPSERVER
#error "VORPEX_FTPSERVER must name tools/ftpserver.py"
#endif
#ifndef VORPEX_PYTHON
#define VORPEX_PYTHON "/usr/bin/python3"
#endif

namespace ftpfixture {

using namespace vorpex;

// The described accounts, as the program's defaults have them.
inline FtpAccount account1()
{
    return ServerSettings::defaults().ftp().account1;
}
inline FtpAccount account2()
{
    return ServerSettings::defaults().ftp().account2;
}

// A port where nothing listens: connections are refused at once.
inline int deadPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class FtpServer
{
public:
    FtpServer(QString name, QString work)
        : m_name(std::move(name))
        , m_work(std::move(work))
    {}
    ~FtpServer() { stop(); }

    // Serves root with the given accounts; false (with a warning) when it does not come up.
    bool start(const QString &root, const QList<FtpAccount> &accounts,
               const QStringList &options = {})
    {
        stop();
        QFile users(path("users"));
        if (!users.open(QIODevice::WriteOnly))
            return false;
        for (const FtpAccount &a : accounts)
            users.write((a.user + u':' + a.password + u'\n').toUtf8());
        users.close();
        QFile::remove(path("port"));
        m_process = std::make_unique<QProcess>();
        m_process->setProgram(QStringLiteral(VORPEX_PYTHON));
        const QStringList arguments = {QStringLiteral(VORPEX_FTPSERVER),
                                       "--root",
                                       root,
                                       "--users",
                                       path("users"),
                                       "--port-file",
                                       path("port"),
                                       "--faults",
                                       path("faults.json"),
                                       "--log",
                                       path("events"),
                                       "--parent-pid",
                                       QString::number(QCoreApplication::applicationPid())};
        m_process->setArguments(arguments + options);
        // Output to a file: a child holding the test's pipes would keep ctest waiting.
        m_process->setStandardInputFile(QProcess::nullDevice());
        m_process->setStandardOutputFile(path("output"));
        m_process->setStandardErrorFile(path("output"), QIODevice::Append);
        m_process->start();
        if (!m_process->waitForStarted(5000)) {
            qWarning() << m_name << "did not start:" << m_process->errorString();
            return false;
        }
        for (int i = 0; i < 200 && !QFile::exists(path("port")); ++i) {
            if (m_process->state() == QProcess::NotRunning)
                break;
            QThread::msleep(25);
        }
        QFile port(path("port"));
        if (!port.open(QIODevice::ReadOnly)) {
            QFile output(path("output"));
            output.open(QIODevice::ReadOnly);
            qWarning() << m_name << "did not come up:" << output.readAll();
            return false;
        }
        m_port = port.readAll().trimmed().toInt();
        return m_port > 0;
    }

    void stop()
    {
        if (!m_process)
            return;
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
        m_process.reset();
        m_port = deadPort();
    }

    int port() const { return m_port; }

    // Downloads of a file end early ("truncate"), stop sending ("stall") or send a byte a
    // second ("drip") after bytes.
    void setFault(const QString &file, const QString &kind, qint64 bytes)
    {
        QJsonObject faults = readFaults();
        faults.insert(file, QJsonObject{{kind, bytes}});
        writeFaults(faults);
    }
    // Every listing never ends: "endless" (ever more names) or "endless-line" (one name).
    void setListingFault(const QString &kind)
    {
        QJsonObject faults = readFaults();
        faults.insert("listing", kind);
        writeFaults(faults);
    }
    // Logins of the account are refused, as a server without it would.
    void refuse(const QString &user)
    {
        QJsonObject faults = readFaults();
        faults.insert("refuse", QJsonArray{user});
        writeFaults(faults);
    }
    void clearFaults() { QFile::remove(path("faults.json")); }

    // What the server saw: "login USER", "refused USER", "retr PATH", "stor PATH".
    QStringList events() const
    {
        QFile file(path("events"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    void clearEvents() { QFile::remove(path("events")); }

private:
    QString path(const char *name) const
    {
        return QDir(m_work).filePath(m_name + u'.' + QLatin1String(name));
    }
    QJsonObject readFaults() const
    {
        QFile file(path("faults.json"));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }
    void writeFaults(const QJsonObject &faults)
    {
        QFile file(path("faults.json"));
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(faults).toJson());
    }

    QString m_name;
    QString m_work;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

// The primary and the secondary host, both serving one tree with both accounts unless
// told otherwise.
struct FtpServers
{
    QTemporaryDir work;
    FtpServer primary{QStringLiteral("primario"), work.path()};
    FtpServer secondary{QStringLiteral("secundario"), work.path()};
    QString root;

    bool start(const QString &treeRoot)
    {
        root = treeRoot;
        return primary.start(root, {account1(), account2()}) &&
               secondary.start(root, {account1(), account2()});
    }

    // The program's FTP settings pointed at these servers, with short time-outs.
    FtpSettings settings() const
    {
        FtpSettings ftp = ServerSettings::defaults().ftp();
        ftp.primary = {QStringLiteral("127.0.0.1"), primary.port()};
        ftp.secondary = {QStringLiteral("127.0.0.1"), secondary.port()};
        ftp.connectTimeoutSeconds = 5;
        ftp.stallTimeoutSeconds = 5;
        return ftp;
    }

    void clear()
    {
        primary.clearEvents();
        secondary.clearEvents();
        primary.clearFaults();
        secondary.clearFaults();
    }
};

// Records what the progress window would show, from any thread.
class RecordedProgress : public UpdateProgress
{
public:
    struct Step
    {
        QString message;
        qint64 maximum = 0;
        QList<qint64> positions;
    };

    void show(const QString &message) override
    {
        QMutexLocker lock(&m_mutex);
        m_steps.append({message, 0, {}});
        m_visible = true;
    }
    void setMaximum(qint64 maximum) override
    {
        QMutexLocker lock(&m_mutex);
        if (!m_steps.isEmpty())
            m_steps.last().maximum = maximum;
    }
    void setPosition(qint64 position) override
    {
        QMutexLocker lock(&m_mutex);
        if (!m_steps.isEmpty())
            m_steps.last().positions.append(position);
    }
    void hide() override
    {
        QMutexLocker lock(&m_mutex);
        m_visible = false;
    }
    void setCancel(std::function<void()> cancel) override
    {
        QMutexLocker lock(&m_mutex);
        m_cancel = std::move(cancel);
    }

    // Presses the window's "Cancelar" (on the window's thread, as the user would); false when
    // the window has none.
    bool pressCancel()
    {
        std::function<void()> cancel;
        {
            QMutexLocker lock(&m_mutex);
            cancel = m_cancel;
        }
        if (!cancel)
            return false;
        cancel();
        return true;
    }
    bool cancelable() const
    {
        QMutexLocker lock(&m_mutex);
        return bool(m_cancel);
    }

    QList<Step> steps() const
    {
        QMutexLocker lock(&m_mutex);
        return m_steps;
    }
    bool visible() const
    {
        QMutexLocker lock(&m_mutex);
        return m_visible;
    }

private:
    mutable QMutex m_mutex;
    QList<Step> m_steps;
    bool m_visible = false;
    std::function<void()> m_cancel;
};

} // namespace ftpfixture
