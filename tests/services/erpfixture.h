#pragma once

// Two ERP simulators on 127.0.0.1, the primary and the secondary service, with the
// process-wide base URLs pointing at them.

#include "erpsimulator.h"

#include "data/globals.h"

#include <QTcpServer>

#include <memory>

namespace erpfixture {

using namespace vorpex;

// Credentials no message may ever show.
inline HttpCredentials testCredentials()
{
    return {QStringLiteral("erp-tester"), QStringLiteral("s3cr3t-Senha")};
}

// A base URL where nothing listens: connections are refused at once.
inline QString deadBaseUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/").arg(port);
}

struct Services
{
    std::unique_ptr<ErpSimulator> primary;
    std::unique_ptr<ErpSimulator> secondary;

    explicit Services(const HttpCredentials &credentials = testCredentials())
    {
        ErpSimulatorOptions options;
        options.credentials = credentials;
        primary = std::make_unique<ErpSimulator>(options);
        secondary = std::make_unique<ErpSimulator>(options);
        primary->start();
        secondary->start();
        // One base URL with the closing slash and one without: both must join correctly.
        FirstBaseURL = primary->baseUrl();
        SecondBaseURL = secondary->baseUrl().chopped(1);
    }

    ~Services()
    {
        primary->stop();
        secondary->stop();
    }

    void primaryDown()
    {
        primary->stop();
        FirstBaseURL = deadBaseUrl();
    }
    void secondaryDown()
    {
        secondary->stop();
        SecondBaseURL = deadBaseUrl();
    }
};

} // namespace erpfixture
