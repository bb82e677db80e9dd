#pragma once

#include "data/serversettings.h"
#include "services/jsontext.h"

#include <QString>
#include <QVector>

#include <memory>
#include <vector>

namespace vorpex {

class ErpOrderBook;

// How a simulated service misbehaves.
enum class ErpFailure {
    Refuse,      // starts a reply and drops the connection: the client sees a transport error
    ServerError, // HTTP 500
    NotOk,       // documents are answered 200 with a JSON string other than "OK"
    Hang,        // never answers; the client's time-out ends the request
    TakeAndHang, // does what the request asks (an order is taken in), then never answers
};

struct ErpFailureRule
{
    ErpFailure failure = ErpFailure::ServerError;
    QString resource; // "pedidos", "enviarEmail", "clientes", "consultapedido", "aplicativos",
                      // "ping"; empty for every resource
};

// "refuse", "500", "notok", "hang" or "takehang", optionally followed by ":" and a resource.
// Throws Error on anything else.
ErpFailureRule parseErpFailureRule(const QString &text);

struct ErpSimulatorOptions
{
    QString address = QStringLiteral("127.0.0.1");
    int port = 0;       // 0: any free port
    QString recordFile; // every document received is appended here as one JSON line
    HttpCredentials credentials = ServerSettings::defaults().httpCredentials();
    QString version; // published for every application until one is recorded; empty: none
    QVector<ErpFailureRule> failures;
    int statusIntervalSeconds = 60; // between the successive statuses of a received order
    // Bounds that keep a careless or hostile client from taking the service down.
    int requestDeadlineMs = 10000; // from the first byte of a request to the end of its answer
    int workerThreads = 512;       // connections served at once; more wait for a free thread
    int keptDocuments = 256;       // received() keeps the most recent ones
    qint64 keptDocumentBytes = 16 << 20; // and at most about this many bytes of them
    // A refused document (no valid order, a second copy) is recorded whole up to this size;
    // a larger one only by its size and its first kilobyte.
    qint64 refusedDocumentBytes = 64 << 10;
    // The ERP behind the service: give two simulators the same book and they front one ERP,
    // as the primary and the secondary service do. Empty: a book of its own.
    std::shared_ptr<ErpOrderBook> orderBook;
};

// The distributor's ERP and version service on one address, for the tests and the
// demonstration: takes orders ("pedidos") and reminder requests ("enviarEmail") and
// answers "OK" (a second copy of an order it took is refused as the service refuses one:
// 200 with another text than "OK"), answers customer queries ("clientes/<codigo>", or a customer's CNPJ or CPF
// digits) from its customers, the status history of the orders it took in
// ("consultapedido/<loja>/<numero>"), the published version of an application
// ("aplicativos/<id>", GET, and PUT to record one) and the ping ("ping/"). Every request
// must carry the basic-authentication credentials, checked before a body is read; bodies are
// at most 4 MB and need a length (no chunks); each connection serves one request within a
// deadline.
class ErpSimulator
{
public:
    explicit ErpSimulator(ErpSimulatorOptions options = {});
    ~ErpSimulator(); // stops
    ErpSimulator(const ErpSimulator &) = delete;
    ErpSimulator &operator=(const ErpSimulator &) = delete;

    // Listens; returns once requests are served. Throws Error when the address cannot be bound.
    void start();
    // Ends every request still waiting and stops listening.
    void stop();
    bool isRunning() const;

    int port() const;
    QString baseUrl() const; // "http://<address>:<port>/"
    // The orders taken in; hand it to another simulator's options to front the same ERP.
    std::shared_ptr<ErpOrderBook> orderBook() const;

    void setFailures(const QVector<ErpFailureRule> &failures);
    void setCustomers(const std::vector<OrderedJson> &customers);
    // Customer replies written in ASCII, other characters as \uXXXX escapes, as some services do.
    void setAsciiCustomerReplies(bool ascii);
    // Answers the status query of that order with these records, whether or not it came in.
    void setStatusHistory(int loja, qint64 numero, const OrderedJson &records);

    // Requests that reached the service for a resource (any outcome); every resource when empty.
    int requestCount(const QString &resource = {}) const;
    // The most recent lines recorded (see keptDocuments): {"time", "method", "resource",
    // "document"}; a refused document also has "refused" (why) and "bytes" (its size), and
    // instead of "document" an "excerpt" (its first kilobyte) when above
    // refusedDocumentBytes.
    std::vector<OrderedJson> received() const;

private:
    class Service;
    std::unique_ptr<Service> m_service;
};

} // namespace vorpex
