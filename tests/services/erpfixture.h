#pragma once

// Two ERP simulators on 127.0.0.1, the primary and the secondary service, with the
// process-wide base URLs pointing at them; and small order tables to send.

#include "erpsimulator.h"

#include "data/globals.h"
#include "data/table.h"
#include "data/tableschema.h"

#include <QTcpServer>
#include <QVariantMap>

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

// A concluded order header and its items, items following the header's current order.
struct OrderTables
{
    Table header{QStringLiteral("TbPedVCG")};
    Table items{QStringLiteral("TbItensVCG")};

    OrderTables()
    {
        applySchema(header, *findSchema(header.name()));
        applySchema(items, *findSchema(items.name()), [this](const QString &name) {
            return name == header.name() ? &header : nullptr;
        });
    }

    static int addRow(Table &t, const QVariantMap &values)
    {
        QVariantList row(t.storedFieldCount());
        for (auto it = values.begin(); it != values.end(); ++it)
            row[t.field(it.key())] = it.value();
        return t.appendRow(row);
    }

    void addOrder(const QVariantMap &values) { addRow(header, values); }
    void addItem(const QString &num, const QString &code, double qua, double pre)
    {
        addRow(items, {{"NUM", num}, {"COD", code}, {"QUA", qua}, {"PRE", pre}});
    }
    // Positions the header on the order; the items then show only its rows.
    bool select(const QString &num) { return header.locate({QStringLiteral("NUM")}, {num}); }
};

} // namespace erpfixture
