/*
 * Runs an HTTP server imitating the ERP's web service for tests: it takes orders, e-mail reminders
 * and application versions, answers customer, order status, version and ping queries, and records
 * every document it receives. Each connection serves exactly one request on a ConnectionThreads
 * worker through BoundedServer, whose DeadlineStream bounds the time and bytes a request may use.
 * Every handler goes through route, which counts the request, applies the configured failure mode,
 * checks Basic credentials and limits how many large bodies are parsed at once. Service state is
 * guarded by one mutex; the order book has its own lock and may be shared with another simulator.
 * start binds and waits for the listener; stop wakes hanging handlers before stopping the server.
 */
#include "erpsimulator.h"

#include "erporderbook.h"
#include "erpstatushistory.h"

#include "data/error.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QScopeGuard>

#include <httplib.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <semaphore>
#include <thread>

namespace vorpex {

namespace {

using httplib::Request;
using httplib::Response;

// Both the payload limit and part of each connection's read budget.
constexpr std::size_t MaxBodyBytes = 4 * 1024 * 1024;
// A connection must start its request within this time.
constexpr auto FirstByteLimit = std::chrono::seconds(2);
// Request line and headers, as a client library sends them, with room to spare.
constexpr std::size_t MaxHeadBytes = 64 * 1024;
// A hanging request is let go after this, so a forgotten client does not hold a thread forever.
constexpr auto HangLimit = std::chrono::minutes(10);
// After a body this large the memory it took is handed back to the system: the allocator
// keeps freed blocks in each thread's arena, and a few large posts held hundreds of megabytes.
constexpr std::size_t LargeBodyBytes = 1024 * 1024;
// Large bodies parsed at once: a parsed document may take twenty times its text.
constexpr std::ptrdiff_t LargeBodiesAtOnce = 2;
// What the record keeps of a large refused document.
constexpr qsizetype ExcerptBytes = 1024;

// A plain string argument becomes a JSON string body, so reply(res, 200, "OK") sends the quoted
// text "OK".
void reply(Response &res, int status, const OrderedJson &body)
{
    res.status = status;
    res.set_content(jsonText(body).toStdString(), "application/json; charset=utf-8");
}

// Errors always come as an object with a single "erro" member.
void replyError(Response &res, int status, const char *message)
{
    OrderedJson body = OrderedJson::object();
    body["erro"] = message;
    reply(res, status, body);
}

// Sends a status line promising a body that never comes, then closes the connection.
void drop(Response &res)
{
    res.status = 502;
    res.set_content_provider(1, "application/json",
                             [](std::size_t, std::size_t, httplib::DataSink &) { return false; });
}

// A whole number of at most 18 digits, nothing else.
std::optional<qint64> wholeNumber(const std::string &text)
{
    // 18 digits at most keeps n within qint64: 999999999999999999 is below 9223372036854775807;
    // signs, spaces and an empty text are refused.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    qint64 n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::optional<qint64> wholeNumber(const OrderedJson &value)
{
    // Unsigned numbers above qint64's maximum are refused; signed integers are returned as they
    // are, negatives included, and strings follow the text rules.
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        return n <= std::uint64_t(std::numeric_limits<qint64>::max())
                   ? std::optional<qint64>(qint64(n))
                   : std::nullopt;
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_string())
        return wholeNumber(value.get_ref<const std::string &>());
    return std::nullopt;
}

// nullptr both for a non-object and for a missing member, so callers test one thing.
const OrderedJson *member(const OrderedJson &object, const char *name)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

bool validApplicationId(const std::string &id)
{
    // An application id is 1 to 40 letters, digits, '.', '-' or '_'.
    if (id.empty() || id.size() > 40)
        return false;
    for (const char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
              c == '.' || c == '-' || c == '_'))
            return false;
    return true;
}

std::string addressText(const sockaddr_storage &address)
{
    // Stays empty for families other than IPv4 and IPv6.
    char text[64] = {};
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in &>(address).sin_addr, text,
                  sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6 &>(address).sin6_addr, text,
                  sizeof text);
    return text;
}

int portOf(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return 0;
}

// Set while a request is answered without reading the body it announced.
thread_local bool t_bodyLeftUnread = false;
// Set while a request announces a large body.
thread_local bool t_largeBody = false;

// Hands the free memory of every arena back to the system.
void releaseFreeMemory()
{
#ifdef __GLIBC__
    // Only glibc has malloc_trim; elsewhere this does nothing.
    malloc_trim(0);
#endif
}

// The body as JSON, read in place.
OrderedJson parseBody(const Request &req)
{
    // fromRawData wraps the body without copying it; the bytes only need to outlive the parse.
    return parseJson(QByteArray::fromRawData(req.body.data(), qsizetype(req.body.size())));
}

// One connection's request: every read and write waits at most until the request's
// deadline, and the whole request (head and body, chunked or not) reads a bounded number
// of bytes, so a slow or endless client holds a worker for a bounded time only.
class DeadlineStream : public httplib::Stream
{
public:
    // budget is the total number of bytes this request may read, head and body together.
    DeadlineStream(socket_t sock, std::chrono::steady_clock::time_point deadline,
                   std::size_t budget)
        : m_sock(sock)
        , m_deadline(deadline)
        , m_firstByte(std::chrono::steady_clock::now() + FirstByteLimit)
        , m_budget(budget)
    {}

    bool is_readable() const override { return wait(POLLIN, m_deadline); }
    bool is_writable() const override { return wait(POLLOUT, m_deadline); }

    // Before the first byte the wait ends at the earlier of the deadline and the first-byte limit;
    // after it, only the deadline counts.
    ssize_t read(char *ptr, size_t size) override
    {
        // A connection that says nothing soon is let go before its deadline.
        if (m_budget == 0 ||
            !wait(POLLIN, m_started ? m_deadline : std::min(m_deadline, m_firstByte)))
            return -1;
        m_started = true;
        // Reads are capped by what is left of the budget; once it is used up the next read returns
        // -1 and the request ends.
        const ssize_t n = ::recv(m_sock, ptr, std::min(size, m_budget), 0);
        if (n > 0)
            m_budget -= std::size_t(n);
        return n;
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        // Writes share the read deadline, so a client that stops reading its answer is also let
        // go.
        if (!wait(POLLOUT, m_deadline))
            return -1;
        return ::send(m_sock, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(m_sock, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
            ip = addressText(address);
            port = portOf(address);
        }
    }

    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(m_sock, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
            ip = addressText(address);
            port = portOf(address);
        }
    }

    socket_t socket() const override { return m_sock; }

private:
    // Waits in slices of at most one second and recomputes the time left each round, so an
    // interrupt or a slice running out never extends past until.
    bool wait(short events, std::chrono::steady_clock::time_point until) const
    {
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{m_sock, events, 0};
            const int rc = ::poll(&p, 1, int(std::min<long long>(left.count(), 1000)));
            if (rc > 0)
                return true;
            // Only an interrupted poll is retried; other poll errors end the wait as failed.
            if (rc < 0 && errno != EINTR)
                return false;
        }
    }

    socket_t m_sock;
    std::chrono::steady_clock::time_point m_deadline;
    std::chrono::steady_clock::time_point m_firstByte;
    std::size_t m_budget;
    // Set once the first wait for data succeeds, which ends the first-byte limit.
    bool m_started = false;
};

// The server library's own connection loop waits on each read for its read time-out and
// keeps a connection for several requests: here each connection serves one request
// within a deadline.
class BoundedServer : public httplib::Server
{
public:
    explicit BoundedServer(std::chrono::milliseconds deadline)
        : m_deadline(deadline)
    {}

    // The server library listens with a queue of five: many connections at once would wait
    // for the system to retry them, seconds each.
    void widenBacklog() { ::listen(svr_sock_, SOMAXCONN); }

private:
    bool process_and_close_socket(socket_t sock) override
    {
        // The budget is 64 KiB + 4 MiB + 64 KiB = 4325376 bytes: the head, the largest body
        // allowed, and as much again as the head.
        DeadlineStream stream(sock, std::chrono::steady_clock::now() + m_deadline,
                              MaxHeadBytes + MaxBodyBytes + MaxHeadBytes);
        bool closed = false;
        // The request is processed with the connection to be closed afterwards, so each connection
        // carries one request.
        const bool ok = process_request(stream, true, closed, [](Request &) {});
        // The request, its body and what was parsed of it are gone by now.
        if (t_largeBody) {
            t_largeBody = false;
            releaseFreeMemory();
        }
        // A body refused unread is let go before closing, so the answer is not lost to a reset.
        if (t_bodyLeftUnread) {
            t_bodyLeftUnread = false;
            ::shutdown(sock, SHUT_WR);
            char scrap[4096];
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            std::size_t drained = 0;
            while (drained < MaxHeadBytes * 4 && std::chrono::steady_clock::now() < until) {
                pollfd p{sock, POLLIN, 0};
                // 50 ms without data ends the drain early.
                if (::poll(&p, 1, 50) <= 0)
                    break;
                const ssize_t n = ::recv(sock, scrap, sizeof scrap, 0);
                if (n <= 0)
                    break;
                drained += std::size_t(n);
            }
        }
        ::close(sock);
        return ok;
    }

    std::chrono::milliseconds m_deadline;
};

// A thread for each connection up to a limit, the rest waiting their turn; threads end
// after a while without work. A connection that is slow or says nothing then costs a
// thread for at most its deadline, and does not keep others waiting.
class ConnectionThreads : public httplib::TaskQueue
{
public:
    explicit ConnectionThreads(int limit)
        : m_limit(limit)
    {}

    // Queues the job under the mutex, then wakes an idle worker or starts a new one up to the
    // limit; beyond the limit the job waits for a busy worker to finish.
    void enqueue(std::function<void()> job) override
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        // Each idle thread takes one job: a job no idle thread is left for gets a new one.
        if (std::size_t(m_idle) >= m_jobs.size()) {
            m_wake.notify_one();
        } else if (m_running < m_limit) {
            ++m_running;
            // Workers are detached and counted in m_running, which is how shutdown knows when they
            // have all ended.
            std::thread([this]() { work(); }).detach();
        }
    }

    // Blocks until every worker has ended; queued jobs still run first, since workers only leave
    // on an empty queue.
    void shutdown() override
    {
        std::unique_lock lock(m_mutex);
        m_shuttingDown = true;
        m_wake.notify_all();
        m_done.wait(lock, [this]() { return m_running == 0; });
    }

private:
    // Each worker takes jobs until the queue is empty and either shutdown was asked for or 5
    // seconds passed without a job.
    void work()
    {
        std::unique_lock lock(m_mutex);
        while (true) {
            ++m_idle;
            const bool woken = m_wake.wait_for(lock, std::chrono::seconds(5), [this]() {
                return !m_jobs.empty() || m_shuttingDown;
            });
            --m_idle;
            // A worker leaves only with no job left: on shutdown, or when the 5-second wait ran
            // out.
            if (m_jobs.empty() && (m_shuttingDown || !woken)) {
                --m_running;
                m_done.notify_all();
                return;
            }
            // Woken but another worker took the job: go back to waiting.
            if (m_jobs.empty())
                continue;
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // The job runs unlocked so enqueue and other workers are not held up by it.
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const int m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::function<void()>> m_jobs;
    int m_running = 0;
    int m_idle = 0;
    bool m_shuttingDown = false;
};

// The resource a path names: its first segment ("pedidos" of "//pedidos/").
QString resourceOf(const std::string &path)
{
    // "/clientes/12" gives "clientes"; a path of only slashes gives an empty resource, which
    // matches only rules without one.
    const std::size_t start = path.find_first_not_of('/');
    if (start == std::string::npos)
        return {};
    const std::size_t end = path.find('/', start);
    return QString::fromStdString(
        path.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

} // namespace

// "hang:pedidos" makes pedidos hang; "500" or "500:" has an empty resource and applies to every
// resource. The mode is the text before the first ':' and the resource all of the text after it.
ErpFailureRule parseErpFailureRule(const QString &text)
{
    static const QHash<QString, ErpFailure> modes = {
        {QStringLiteral("refuse"), ErpFailure::Refuse},
        {QStringLiteral("500"), ErpFailure::ServerError},
        {QStringLiteral("notok"), ErpFailure::NotOk},
        {QStringLiteral("hang"), ErpFailure::Hang},
        {QStringLiteral("takehang"), ErpFailure::TakeAndHang}};
    static const QStringList resources = {
        QStringLiteral("pedidos"),        QStringLiteral("enviarEmail"), QStringLiteral("clientes"),
        QStringLiteral("consultapedido"), QStringLiteral("aplicativos"), QStringLiteral("ping")};
    const QString mode = text.section(u':', 0, 0);
    const QString resource = text.section(u':', 1);
    if (!modes.contains(mode) || (!resource.isEmpty() && !resources.contains(resource)))
        throw Error(QStringLiteral(
                        "--fail takes refuse, 500, notok, hang or takehang, optionally followed by "
                        ":RESOURCE "
                        "(one of %1); got '%2'")
                        .arg(resources.join(QStringLiteral(", ")), text));
    return {modes.value(mode), resource};
}

class ErpSimulator::Service
{
public:
    // Uses the shared book given in the options, or a book of its own when none is given.
    explicit Service(ErpSimulatorOptions options)
        : m_options(std::move(options))
        , m_failures(m_options.failures)
        , m_book(m_options.orderBook ? m_options.orderBook : std::make_shared<ErpOrderBook>())
    {}

    void start();
    void stop();

    ErpSimulatorOptions m_options;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_listener;
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopRequested = false;
    QVector<ErpFailureRule> m_failures;
    // Customers by their whole-number "codigo", replaced as a whole by setCustomers.
    std::map<qint64, OrderedJson> m_customers;
    bool m_asciiCustomers = false; // customer replies with \uXXXX escapes for non-ASCII text
    const std::shared_ptr<ErpOrderBook> m_book;
    // Status histories set by setStatusHistory; they are answered before anything from the book.
    std::map<std::pair<int, qint64>, OrderedJson> m_histories;
    std::map<std::string, std::string> m_versions;
    // Requests per resource, counted even when a failure mode or credentials refuse them.
    QHash<QString, int> m_counts;
    std::deque<std::string> m_received; // as recorded: a parsed document may take 20 times more
    qint64 m_receivedBytes = 0;
    // Tickets for large bodies: at most two requests with a body of 1 MiB or more are handled at
    // once, the rest block in route.
    std::counting_semaphore<LargeBodiesAtOnce> m_largeBodies{LargeBodiesAtOnce};

private:
    using Body = std::function<void(const Request &, Response &, bool notOk)>;

    httplib::Server::Handler route(const QString &resource, Body body);
    bool authorized(const Request &req) const;
    std::optional<ErpFailure> failureFor(const QString &resource) const;
    void waitForStop();
    // refused: why the document was refused; empty when it was not.
    void record(const Request &req, const QString &resource, OrderedJson document,
                const std::string &refused = {});

    void orders(const Request &req, Response &res, bool notOk);
    void reminders(const Request &req, Response &res, bool notOk);
    void customer(const Request &req, Response &res);
    void orderStatus(const Request &req, Response &res);
    void version(const Request &req, Response &res);
    void recordVersion(const Request &req, Response &res, bool notOk);
};

// The first matching rule wins, so with ["500", "hang:pedidos"] pedidos answers 500; an empty rule
// resource matches every resource.
std::optional<ErpFailure> ErpSimulator::Service::failureFor(const QString &resource) const
{
    for (const ErpFailureRule &rule : m_failures)
        if (rule.resource.isEmpty() || rule.resource == resource)
            return rule.failure;
    return std::nullopt;
}

// The header must start with "Basic "; the decoded text must equal user:password in UTF-8 byte for
// byte.
bool ErpSimulator::Service::authorized(const Request &req) const
{
    const std::string header = req.get_header_value("Authorization");
    if (header.rfind("Basic ", 0) != 0)
        return false;
    const QByteArray given = QByteArray::fromBase64(QByteArray::fromStdString(header.substr(6)));
    return given == (m_options.credentials.user + u':' + m_options.credentials.password).toUtf8();
}

// Returns when stop is requested or after HangLimit, whichever comes first.
void ErpSimulator::Service::waitForStop()
{
    std::unique_lock lock(m_mutex);
    m_stopping.wait_for(lock, HangLimit, [this]() { return m_stopRequested; });
}

// Each received document becomes one JSON line: time, method, resource, and for refused documents
// the reason and body size.
void ErpSimulator::Service::record(const Request &req, const QString &resource,
                                   OrderedJson document, const std::string &refused)
{
    OrderedJson line = OrderedJson::object();
    line["time"] = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toStdString();
    line["method"] = req.method;
    line["resource"] = resource.toStdString();
    if (!refused.empty()) {
        line["refused"] = refused;
        line["bytes"] = req.body.size();
    }
    // Refused documents cost the sender nothing: a large one leaves only its beginning.
    if (refused.empty() || qint64(req.body.size()) <= m_options.refusedDocumentBytes)
        line["document"] = std::move(document);
    else
        line["excerpt"] =
            QString::fromUtf8(req.body.data(), std::min(qsizetype(req.body.size()), ExcerptBytes))
                .toStdString();
    // Serialized before the lock, so the mutex only covers the file append and the in-memory list.
    std::string text = jsonText(line).toStdString();
    // Frees the parsed document now rather than at the end of the call.
    line = OrderedJson();
    text += '\n';
    std::lock_guard lock(m_mutex);
    // The record file is opened in append mode for each line; a write failure is only warned
    // about, and the line is still kept in memory.
    if (!m_options.recordFile.isEmpty()) {
        QFile file(m_options.recordFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append) ||
            file.write(text.data(), qint64(text.size())) != qint64(text.size()))
            qWarning("ERP simulator: cannot write %s", qPrintable(m_options.recordFile));
    }
    // Only the most recent documents stay in memory; the record file has them all.
    m_receivedBytes += qint64(text.size());
    m_received.push_back(std::move(text));
    // The newest line always stays, even when it alone exceeds keptDocumentBytes; a keptDocuments
    // below 1 counts as 1.
    while (m_received.size() > 1 &&
           (qint64(m_received.size()) > std::max(1, m_options.keptDocuments) ||
            m_receivedBytes > m_options.keptDocumentBytes)) {
        m_receivedBytes -= qint64(m_received.front().size());
        m_received.pop_front();
    }
}

httplib::Server::Handler ErpSimulator::Service::route(const QString &resource, Body body)
{
    // Count and failure mode are read together under the lock. Refuse drops at once, Hang waits
    // for stop and drops, ServerError answers 500, all before credentials are checked; only then
    // does the resource's handler run.
    return [this, resource, body = std::move(body)](const Request &req, Response &res) {
        std::optional<ErpFailure> failure;
        {
            std::lock_guard lock(m_mutex);
            ++m_counts[resource];
            failure = failureFor(resource);
        }
        if (failure == ErpFailure::Refuse) {
            drop(res);
            return;
        }
        if (failure == ErpFailure::Hang) {
            waitForStop();
            drop(res);
            return;
        }
        if (failure == ErpFailure::ServerError) {
            replyError(res, 500, "Erro interno do servidor");
            return;
        }
        if (!authorized(req)) {
            res.set_header("WWW-Authenticate", "Basic realm=\"ERP\"");
            replyError(res, 401, "Não autorizado");
            return;
        }
        {
            // A body of 1 MiB or more waits for one of the large-body tickets before it is parsed.
            const bool large = req.body.size() >= LargeBodyBytes;
            if (large)
                m_largeBodies.acquire();
            // The guard returns the ticket even when the handler throws.
            const auto release = qScopeGuard([this, large]() {
                if (large)
                    m_largeBodies.release();
            });
            if (failure != ErpFailure::TakeAndHang) {
                body(req, res, failure == ErpFailure::NotOk);
                return;
            }
            // TakeAndHang runs the handler as if all were well, so an order is taken into the
            // book, then discards its answer, waits for stop and drops the connection.
            Response taken; // what it would have answered, never sent
            body(req, taken, false);
        }
        waitForStop();
        drop(res);
    };
}

void ErpSimulator::Service::orders(const Request &req, Response &res, bool notOk)
{
    // A body that is not JSON gets 400 and is not recorded.
    OrderedJson document = parseBody(req);
    if (document.is_discarded()) {
        replyError(res, 400, "Documento JSON inválido");
        return;
    }
    const OrderedJson *pedido = member(document, "pedido");
    const OrderedJson *itens = member(document, "itens");
    const OrderedJson *loja = pedido ? member(*pedido, "loja") : nullptr;
    const OrderedJson *numped = pedido ? member(*pedido, "numped") : nullptr;
    const OrderedJson *empresa = pedido ? member(*pedido, "empresa") : nullptr;
    const OrderedJson *chave = pedido ? member(*pedido, "chave") : nullptr;
    // A missing or non-whole store or number becomes -1 and fails the checks below; a store must
    // be 0 to 9999.
    const qint64 store = loja ? wholeNumber(*loja).value_or(-1) : -1;
    const qint64 number = numped ? wholeNumber(*numped).value_or(-1) : -1;
    // A refused order is still recorded, with the reason, so tests can see what was sent.
    if (!itens || !itens->is_array() || store < 0 || store > 9999 || number < 0 || !empresa ||
        !empresa->is_string()) {
        static const std::string incomplete =
            "Pedido incompleto: \"pedido\" com \"empresa\", \"loja\" e \"numped\", e \"itens\"";
        record(req, QStringLiteral("pedidos"), std::move(document), incomplete);
        replyError(res, 400, incomplete.c_str());
        return;
    }
    ReceivedOrder order;
    order.empresa = QString::fromStdString(empresa->get<std::string>());
    order.loja = int(store);
    order.numero = number;
    order.received = QDateTime::currentDateTime();
    // The account as the service sees it: the key the document carries.
    const QString account = chave ? plainText(*chave) : QString();
    // NotOk records the document but leaves the book untouched, so the same order can still be
    // taken on a later try.
    if (notOk) {
        record(req, QStringLiteral("pedidos"), std::move(document));
        reply(res, 200, "Pedido não aceito pelo ERP");
        return;
    }
    // A repeated order is answered 200 with a refusal text and recorded with that reason; the book
    // keeps the first one.
    if (!m_book->take(order, account)) {
        const std::string refusal = "Pedido já recebido pelo ERP (loja " +
                                    std::to_string(store) + ", pedido " +
                                    std::to_string(number) + ")";
        record(req, QStringLiteral("pedidos"), std::move(document), refusal);
        reply(res, 200, refusal);
        return;
    }
    record(req, QStringLiteral("pedidos"), std::move(document));
    reply(res, 200, "OK");
}

void ErpSimulator::Service::reminders(const Request &req, Response &res, bool notOk)
{
    OrderedJson document = parseBody(req);
    if (document.is_discarded()) {
        replyError(res, 400, "Documento JSON inválido");
        return;
    }
    const OrderedJson *lembrete = member(document, "lembrete");
    if (!lembrete || !lembrete->is_object()) {
        static const std::string incomplete = "Lembrete sem \"lembrete\"";
        record(req, QStringLiteral("enviarEmail"), std::move(document), incomplete);
        replyError(res, 400, incomplete.c_str());
        return;
    }
    record(req, QStringLiteral("enviarEmail"), std::move(document));
    // The reminder is recorded either way; notOk only changes the answer text.
    reply(res, 200, notOk ? "E-mail não enviado" : "OK");
}

void ErpSimulator::Service::customer(const Request &req, Response &res)
{
    // The path segment must be a whole number of at most 18 digits, or the answer is 400.
    const std::optional<qint64> code = wholeNumber(req.matches[1].str());
    if (!code) {
        replyError(res, 400, "Código de cliente inválido");
        return;
    }
    OrderedJson answer = OrderedJson::object();
    std::lock_guard lock(m_mutex);
    auto found = m_customers.find(*code);
    // The service resolves a CNPJ or CPF too: the digits of a customer's "CNPJ".
    if (found == m_customers.end()) {
        // When no customer has that code, the raw segment is compared with the digits of each
        // customer's "CNPJ": "12345678000190" finds "12.345.678/0001-90".
        const std::string wanted = req.matches[1].str();
        for (auto it = m_customers.begin(); it != m_customers.end(); ++it) {
            const OrderedJson *cnpj = member(it->second, "CNPJ");
            if (!cnpj || !cnpj->is_string())
                continue;
            std::string digits;
            for (const char c : cnpj->get_ref<const std::string &>())
                if (c >= '0' && c <= '9')
                    digits += c;
            if (!digits.empty() && digits == wanted) {
                found = it;
                break;
            }
        }
    }
    // "resposta" says whether a customer was found, followed by all of its members except a
    // "resposta" of its own.
    answer["resposta"] = found != m_customers.end();
    if (found != m_customers.end())
        for (const auto &[name, value] : found->second.items())
            if (name != "resposta")
                answer[name] = value;
    if (m_asciiCustomers) {
        res.status = 200;
        res.set_content(answer.dump(-1, ' ', true, OrderedJson::error_handler_t::replace),
                        "application/json; charset=utf-8");
        return;
    }
    reply(res, 200, answer);
}

// A history set with setStatusHistory wins; otherwise one is made from the book's latest order for
// that store and number; otherwise 404.
void ErpSimulator::Service::orderStatus(const Request &req, Response &res)
{
    const std::optional<qint64> loja = wholeNumber(req.matches[1].str());
    const std::optional<qint64> numero = wholeNumber(req.matches[2].str());
    // The store must fit 0 to 9999, as orders does; the number only needs to be a whole number.
    if (!loja || *loja > 9999 || !numero) {
        replyError(res, 400, "Loja ou número de pedido inválido");
        return;
    }
    const std::pair<int, qint64> key(int(*loja), *numero);
    // The service mutex is held while the book takes its own lock, always in that order.
    std::lock_guard lock(m_mutex);
    if (const auto history = m_histories.find(key); history != m_histories.end()) {
        reply(res, 200, history->second);
        return;
    }
    if (const std::optional<ReceivedOrder> order = m_book->find(key.first, key.second)) {
        reply(res, 200,
              erpStatusHistory(*order, QDateTime::currentDateTime(),
                               m_options.statusIntervalSeconds));
        return;
    }
    replyError(res, 404, "Pedido não encontrado");
}

// A version recorded by PUT for the id wins over the configured default; with neither the answer
// is 404.
void ErpSimulator::Service::version(const Request &req, Response &res)
{
    const std::string id = req.matches[1].str();
    if (!validApplicationId(id)) {
        replyError(res, 400, "Aplicativo inválido");
        return;
    }
    std::lock_guard lock(m_mutex);
    if (const auto recorded = m_versions.find(id); recorded != m_versions.end())
        reply(res, 200, recorded->second);
    else if (!m_options.version.isEmpty())
        reply(res, 200, m_options.version.toStdString());
    else
        replyError(res, 404, "Aplicativo não encontrado");
}

// The document is recorded before notOk is applied, so a refused registration still appears in the
// record.
void ErpSimulator::Service::recordVersion(const Request &req, Response &res, bool notOk)
{
    const std::string id = req.matches[1].str();
    OrderedJson document = parseBody(req);
    if (!validApplicationId(id) || document.is_discarded()) {
        replyError(res, 400, "Aplicativo ou documento inválido");
        return;
    }
    const OrderedJson *versao = member(document, "versao");
    if (!versao || !versao->is_string()) {
        static const std::string incomplete = "Documento sem \"versao\"";
        record(req, QStringLiteral("aplicativos"), std::move(document), incomplete);
        replyError(res, 400, incomplete.c_str());
        return;
    }
    const std::string version = versao->get<std::string>();
    record(req, QStringLiteral("aplicativos"), std::move(document));
    if (notOk) {
        reply(res, 200, "Versão não registrada");
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_versions[id] = version;
    }
    reply(res, 200, "OK");
}

void ErpSimulator::Service::start()
{
    // The request deadline is at least 100 ms and there are at least 2 workers, whatever the
    // options say.
    auto server = std::make_unique<BoundedServer>(
        std::chrono::milliseconds(std::max(100, m_options.requestDeadlineMs)));
    const int workers = std::max(2, m_options.workerThreads);
    // The server makes its task queue through this factory, so connections are handed to
    // ConnectionThreads.
    server->new_task_queue = [workers]() { return new ConnectionThreads(workers); };
    // Before any body is read: a body needs its length, and the right credentials unless
    // the resource is set to fail before it would look at them.
    server->set_pre_routing_handler([this](const Request &req, Response &res) {
        // Any Transfer-Encoding is refused with 411 before its body is read, so the read budget
        // only ever covers bodies of known length.
        if (req.has_header("Transfer-Encoding")) {
            replyError(res, 411, "Corpo sem tamanho (Content-Length) não aceito");
            t_bodyLeftUnread = true;
            return httplib::Server::HandlerResponse::Handled;
        }
        std::optional<ErpFailure> failure;
        {
            std::lock_guard lock(m_mutex);
            failure = failureFor(resourceOf(req.path));
        }
        // A missing or unreadable Content-Length gives 0, taken as no body.
        const unsigned long long length =
            std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10);
        const bool body = length > 0;
        t_largeBody = length >= LargeBodyBytes;
        // A body with no failure mode set for the resource and wrong credentials is refused before
        // it is read; the count is raised here because route will not run. With a failure mode
        // set, route decides, as it does for requests without a body.
        if (body && !failure && !authorized(req)) {
            {
                std::lock_guard lock(m_mutex);
                ++m_counts[resourceOf(req.path)];
            }
            res.set_header("WWW-Authenticate", "Basic realm=\"ERP\"");
            replyError(res, 401, "Não autorizado");
            t_bodyLeftUnread = true;
            return httplib::Server::HandlerResponse::Handled;
        }
        // Unhandled lets the request go on to be read and routed.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Paths as a client sends them: one or more leading slashes, a trailing slash or not.
    server->Post(R"(/+pedidos/*)",
                 route(QStringLiteral("pedidos"), [this](const Request &req, Response &res,
                                                         bool notOk) { orders(req, res, notOk); }));
    server->Post(R"(/+enviarEmail/*)", route(QStringLiteral("enviarEmail"),
                                             [this](const Request &req, Response &res, bool notOk) {
                                                 reminders(req, res, notOk);
                                             }));
    // The captured segment may be empty; the customer handler then answers 400.
    server->Get(R"(/+clientes/+([^/]*)/*)",
                route(QStringLiteral("clientes"),
                      [this](const Request &req, Response &res, bool) { customer(req, res); }));
    server->Get(R"(/+consultapedido/+([^/]*)/+([^/]*)/*)",
                route(QStringLiteral("consultapedido"),
                      [this](const Request &req, Response &res, bool) { orderStatus(req, res); }));
    server->Get(R"(/+aplicativos/+([^/]*)/*)",
                route(QStringLiteral("aplicativos"),
                      [this](const Request &req, Response &res, bool) { version(req, res); }));
    server->Put(
        R"(/+aplicativos/+([^/]*)/*)",
        route(QStringLiteral("aplicativos"), [this](const Request &req, Response &res, bool notOk) {
            recordVersion(req, res, notOk);
        }));
    server->Get(R"(/+ping/*)",
                route(QStringLiteral("ping"),
                      [](const Request &, Response &res, bool) { reply(res, 200, "Pong"); }));
    // Gives JSON error bodies to the server library's own 400 and 404 answers; answers the
    // handlers already filled are left alone.
    server->set_error_handler(
        httplib::Server::HandlerWithResponse([](const Request &, Response &res) {
            // Fills only the answers the server library gives on its own.
            if (!res.body.empty() || (res.status != 400 && res.status != 404))
                return httplib::Server::HandlerResponse::Unhandled;
            replyError(res, res.status,
                       res.status == 404 ? "Recurso não encontrado" : "Requisição inválida");
            return httplib::Server::HandlerResponse::Handled;
        }));
    // An exception thrown by a handler becomes a 500 with the usual error body.
    server->set_exception_handler([](const Request &, Response &res, std::exception_ptr) {
        replyError(res, 500, "Erro interno do servidor");
    });
    server->set_payload_max_length(MaxBodyBytes);
    // Read timeouts follow the request deadline; each connection serves one request anyway.
    server->set_keep_alive_timeout(1);
    server->set_read_timeout(std::chrono::milliseconds(std::max(100, m_options.requestDeadlineMs)));

    const std::string address = m_options.address.toStdString();
    int port = -1;
    // Port 0 lets the system choose a free port, which port() reports afterwards.
    if (m_options.port == 0)
        port = server->bind_to_any_port(address);
    else if (server->bind_to_port(address, m_options.port))
        port = m_options.port;
    if (port <= 0)
        throw Error(
            QStringLiteral("cannot listen on %1:%2")
                .arg(m_options.address, QString::number(m_options.port)));
    // The backlog is widened after binding, when the listening socket exists.
    server->widenBacklog();
    {
        std::lock_guard lock(m_mutex);
        // Cleared so hanging handlers of a restarted simulator wait again.
        m_stopRequested = false;
    }
    m_port = port;
    m_server = std::move(server);
    httplib::Server *raw = m_server.get();
    // The listener thread uses the raw pointer; m_server keeps the server alive until stop joins
    // the thread.
    m_listener = std::thread([raw]() { raw->listen_after_bind(); });
    // The server library has no "ready" signal; its running flag is set as it starts accepting.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits up to 10 seconds for the server to start accepting; if it never does, stop cleans up
    // and start throws.
    while (!raw->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!raw->is_running()) {
        stop();
        throw Error(QStringLiteral("the ERP simulator did not start on %1:%2")
                        .arg(m_options.address, QString::number(port)));
    }
}

// Sets the flag and wakes hanging handlers before stopping the server, so their requests end
// instead of holding workers for up to HangLimit.
void ErpSimulator::Service::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
    }
    m_stopping.notify_all();
    if (m_server)
        m_server->stop();
    if (m_listener.joinable())
        m_listener.join();
    // Without a server isRunning is false, so start can build a new one.
    m_server.reset();
}

ErpSimulator::ErpSimulator(ErpSimulatorOptions options)
    : m_service(std::make_unique<Service>(std::move(options)))
{}

ErpSimulator::~ErpSimulator()
{
    stop();
}

void ErpSimulator::start()
{
    // Calling start on a running simulator does nothing.
    if (!isRunning())
        m_service->start();
}

void ErpSimulator::stop()
{
    m_service->stop();
}

bool ErpSimulator::isRunning() const
{
    return m_service->m_server && m_service->m_server->is_running();
}

int ErpSimulator::port() const
{
    return m_service->m_port;
}

QString ErpSimulator::baseUrl() const
{
    // Uses the configured address, and the port chosen at start; before start the port is 0.
    return QStringLiteral("http://%1:%2/")
        .arg(m_service->m_options.address, QString::number(m_service->m_port));
}

void ErpSimulator::setFailures(const QVector<ErpFailureRule> &failures)
{
    std::lock_guard lock(m_service->m_mutex);
    // New rules apply from the next request; requests already past route keep the mode they read.
    m_service->m_failures = failures;
}

// Customers without a whole-number "codigo" are skipped; a later customer with the same code
// replaces an earlier one.
void ErpSimulator::setCustomers(const std::vector<OrderedJson> &customers)
{
    std::map<qint64, OrderedJson> byCode;
    for (const OrderedJson &c : customers) {
        const OrderedJson *code = member(c, "codigo");
        if (const std::optional<qint64> n = code ? wholeNumber(*code) : std::nullopt)
            byCode[*n] = c;
    }
    std::lock_guard lock(m_service->m_mutex);
    m_service->m_customers = std::move(byCode);
}

void ErpSimulator::setAsciiCustomerReplies(bool ascii)
{
    std::lock_guard lock(m_service->m_mutex);
    m_service->m_asciiCustomers = ascii;
}

void ErpSimulator::setStatusHistory(int loja, qint64 numero, const OrderedJson &records)
{
    std::lock_guard lock(m_service->m_mutex);
    m_service->m_histories[{loja, numero}] = records;
}

int ErpSimulator::requestCount(const QString &resource) const
{
    std::lock_guard lock(m_service->m_mutex);
    // An empty resource gives the total over all resources.
    if (!resource.isEmpty())
        return m_service->m_counts.value(resource);
    int total = 0;
    for (const int n : m_service->m_counts)
        total += n;
    return total;
}

// Only the lines still kept in memory are returned, each parsed back from its recorded text.
std::vector<OrderedJson> ErpSimulator::received() const
{
    std::lock_guard lock(m_service->m_mutex);
    std::vector<OrderedJson> lines;
    lines.reserve(m_service->m_received.size());
    for (const std::string &text : m_service->m_received)
        lines.push_back(parseJson(QByteArray::fromStdString(text)));
    return lines;
}

std::shared_ptr<ErpOrderBook> ErpSimulator::orderBook() const
{
    // The book may be shared with another simulator; orders taken through either are visible to
    // both.
    return m_service->m_book;
}

} // namespace vorpex
