// The ERP simulator under careless and hostile clients: raw requests over plain sockets,
// as such a client sends them.

#include "erpsimulator.h"

#include "data/serversettings.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

using namespace vorpex;

namespace {

#ifdef Q_OS_UNIX
// Opens a TCP connection to the loopback address on the given port. It returns the socket, or -1
// after closing it when the connection fails.
int connectTo(int port)
{
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(sock, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

// Loops because send may write only part of the buffer. MSG_NOSIGNAL makes a write to a closed
// connection fail with an error instead of raising SIGPIPE, so the first result of zero or less
// returns false.
bool sendAll(int sock, const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(sock, bytes.constData() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// What the server answers within the time, up to its closing the connection.
QByteArray readAnswer(int sock, int timeoutMs)
{
    QByteArray answer;
    // The deadline is taken on the steady clock, so changes to the wall clock cannot stretch or
    // cut the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{sock, POLLIN, 0};
        // Polling for at most 50 ms per round lets the loop recheck the deadline; a poll timeout
        // or error simply waits again.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char buffer[65536];
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
        // A recv result of 0 means the server closed the connection, and an error also ends the
        // read. Either way the bytes gathered so far are returned, possibly none.
        if (n <= 0)
            break;
        answer.append(buffer, n);
    }
    return answer;
}

// Uses one connection per request. A failed connection yields an empty answer, which statusOf
// turns into 0. The result of sendAll is not checked, so whatever the server answers is still
// read.
QByteArray exchange(int port, const QByteArray &request, int timeoutMs = 5000)
{
    const int sock = connectTo(port);
    if (sock < 0)
        return {};
    sendAll(sock, request);
    const QByteArray answer = readAnswer(sock, timeoutMs);
    ::close(sock);
    return answer;
}

QByteArray authorization()
{
    // The header carries the default server credentials as user:password, encoded in UTF-8 and
    // then base64.
    const HttpCredentials c = ServerSettings::defaults().httpCredentials();
    return "Authorization: Basic " + (c.user + u':' + c.password).toUtf8().toBase64() + "\r\n";
}

QByteArray post(const QByteArray &path, const QByteArray &body)
{
    // Content-Length is the byte size of the body, so a non-ASCII body is still announced
    // correctly.
    return "POST " + path + " HTTP/1.1\r\nHost: localhost\r\n" + authorization() +
           "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

int statusOf(const QByteArray &answer)
{
    // The three characters after "HTTP/1.1 " are read as the status, so "HTTP/1.1 400 Bad Request"
    // gives 400. Any other beginning, including an empty answer, gives 0.
    return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
}
#endif

} // namespace

class TestErpSimulatorLimits : public QObject
{
    Q_OBJECT

private slots:
    void keepsOnlyRecentDocuments();
    void refusedDocumentsRecordedByTheirBeginning_data();
    void refusedDocumentsRecordedByTheirBeginning();
    void refusesChunkedBodies();
    void refusesUnauthenticatedBodyBeforeReadingIt();
    void slowClientsDoNotStarveOthers();
};

void TestErpSimulatorLimits::keepsOnlyRecentDocuments()
{
#ifdef Q_OS_UNIX
    ErpSimulator sim;
    sim.start();
    // Refused documents (valid JSON, no order in it) of a megabyte each.
    const QByteArray big = "{\"lixo\": \"" + QByteArray(1 << 20, 'x') + "\"}";
    for (int i = 0; i < 20; ++i)
        QCOMPARE(statusOf(exchange(sim.port(), post("/pedidos", big))), 400);
    std::size_t bytes = 0;
    for (const OrderedJson &line : sim.received())
        bytes += jsonText(line).size();
    // 16u << 20 is 16 MiB, checked against the summed text of all kept records.
    QVERIFY2(bytes <= (16u << 20), qPrintable(QString::number(bytes)));

    // Many small ones: the most recent are kept, the oldest go.
    for (int i = 0; i < 300; ++i) {
        const QByteArray order =
            QStringLiteral(
                R"({"pedido": {"empresa": "VR", "numped": "%1", "loja": 1}, "itens": []})")
                .arg(i)
                .toUtf8();
        // Each order's number is its loop index, so the most recent record must carry "299".
        QCOMPARE(statusOf(exchange(sim.port(), post("/pedidos", order))), 200);
    }
    const std::vector<OrderedJson> received = sim.received();
    QVERIFY(received.size() >= 100);
    QVERIFY(received.size() <= 256);
    QCOMPARE(received.back().at("document").at("pedido").at("numped").get<std::string>(),
             std::string("299"));
    // The request count includes every request, even those whose records were dropped: 20 large
    // ones plus 300 small ones makes 320.
    QCOMPARE(sim.requestCount("pedidos"), 320);
#else
    QSKIP("raw sockets");
#endif
}

void TestErpSimulatorLimits::refusedDocumentsRecordedByTheirBeginning_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("whole"); // recorded whole, else by its size and beginning
    // Under 4 MB each: a long text, a long list of numbers (a parsed tree twenty times the text).
    const QByteArray text = "{\"lixo\": \"" + QByteArray(3900000, 'x') + "\"}";
    QByteArray numbers = "{\"lixo\": [1";
    numbers.reserve(3900000);
    // Appends ",1" until the text reaches 3,800,000 bytes, then closes the list; the reserve above
    // avoids repeated reallocation as it grows.
    while (numbers.size() < 3800000)
        numbers += ",1";
    numbers += "]}";
    const QByteArray order =
        R"({"pedido": {"empresa": "VR", "numped": "000001", "loja": 1}, "itens": []})";
    QTest::newRow("a long text") << text << 400 << false;
    QTest::newRow("a long list of numbers") << numbers << 400 << false;
    // This document is refused for its missing fields, yet it is small enough to be recorded
    // whole.
    QTest::newRow("a small refused order") << QByteArray(R"({"pedido": {"loja": 1}})") << 400 << true;
    // This is the same order the test posts first, so every post of it is a duplicate, answered
    // with 200 but recorded as refused.
    QTest::newRow("a second copy of an order") << order << 200 << true;
}

// A client posting refused documents again and again grows neither the record file nor the
// service: only the beginning of a large refused document is kept. The memory left behind is
// reported, not judged.
void TestErpSimulatorLimits::refusedDocumentsRecordedByTheirBeginning()
{
#ifdef Q_OS_UNIX
    QFETCH(QByteArray, document);
    QFETCH(int, status);
    QFETCH(bool, whole);
    QTemporaryDir dir;
    ErpSimulatorOptions options;
    options.recordFile = dir.filePath(QStringLiteral("recebidos.jsonl"));
    ErpSimulator sim(options);
    sim.start();
    const QByteArray order =
        R"({"pedido": {"empresa": "VR", "numped": "000001", "loja": 1}, "itens": []})";
    // This order is posted before the file size is measured, so the file already exists and later
    // copies of the order are duplicates.
    QCOMPARE(statusOf(exchange(sim.port(), post("/pedidos", order))), 200);
    const qint64 before = QFileInfo(options.recordFile).size();
    constexpr int Posts = 6;
    for (int i = 0; i < Posts; ++i) {
        // The timeout is 30 s because bodies of several megabytes take longer to send and parse
        // than the 5 s default allows.
        const QByteArray answer = exchange(sim.port(), post("/pedidos", document), 30000);
        QCOMPARE(statusOf(answer), status);
        if (status == 200)
            QVERIFY2(!answer.endsWith("\"OK\""), answer.constData());
    }
    const qint64 recorded = QFileInfo(options.recordFile).size() - before;
    // The limit for whole records is the document size plus 400 bytes per post; for the rest it is
    // 2048 bytes per post. For example, the long text is 3,900,012 bytes, yet six posts of it may
    // add at most 12,288 bytes.
    const qint64 limit = Posts * (whole ? document.size() + 400 : 2048);
    QVERIFY2(recorded <= limit, qPrintable(QString::number(recorded)));

    // The last record must say refused and give the full byte count. It holds the document only
    // when that is recorded whole, and otherwise an excerpt equal to the first 1024 bytes.
    const OrderedJson line = sim.received().back();
    QVERIFY(line.contains("refused"));
    QCOMPARE(line.at("bytes").get<qint64>(), qint64(document.size()));
    QCOMPARE(line.contains("document"), whole);
    if (!whole)
        QCOMPARE(QByteArray::fromStdString(line.at("excerpt").get<std::string>()),
                 document.left(1024));
    // Reads the Linux process status file and prints the resident and peak memory lines; when the
    // file cannot be opened, nothing is printed.
    QFile process("/proc/self/status");
    if (process.open(QIODevice::ReadOnly))
        for (const QByteArray &l : process.readAll().split('\n'))
            if (l.startsWith("VmRSS") || l.startsWith("VmHWM"))
                qInfo("%s after %d posts of %lld bytes", l.simplified().constData(), Posts,
                      qint64(document.size()));
#else
    QSKIP("raw sockets");
#endif
}

void TestErpSimulatorLimits::refusesChunkedBodies()
{
#ifdef Q_OS_UNIX
    ErpSimulator sim;
    sim.start();
    // A chunked body has no length to check before reading it.
    const QByteArray chunk =
        R"({"pedido": {"empresa": "VR", "numped": "1", "loja": 1}, "itens": []})";
    // The chunk size is written in hex and followed by the terminating zero-size chunk, so the
    // body is well formed; the 411 answer and the empty record show that it was refused for its
    // framing alone.
    const QByteArray request =
        "POST /pedidos HTTP/1.1\r\nHost: localhost\r\n" + authorization() +
        "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" +
        QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n0\r\n\r\n";
    const QByteArray answer = exchange(sim.port(), request);
    QCOMPARE(statusOf(answer), 411);
    QVERIFY(sim.received().empty());
#else
    QSKIP("raw sockets");
#endif
}

void TestErpSimulatorLimits::refusesUnauthenticatedBodyBeforeReadingIt()
{
#ifdef Q_OS_UNIX
    ErpSimulator sim;
    sim.start();
    // Three megabytes announced, none sent: the answer comes without waiting for them.
    const int sock = connectTo(sim.port());
    QVERIFY(sock >= 0);
    // There is no Authorization header, and only 11 of the announced 3,000,000 body bytes are
    // sent. If the server waited for the body, the 3 s read would end with no answer and a status
    // of 0.
    QVERIFY(sendAll(
        sock, "POST /pedidos HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
              "Content-Length: 3000000\r\n\r\n{\"pedido\": "));
    const QByteArray answer = readAnswer(sock, 3000);
    ::close(sock);
    QCOMPARE(statusOf(answer), 401);
    QVERIFY(answer.contains("WWW-Authenticate"));
    QVERIFY(sim.received().empty());

    // Wrong credentials are no better.
    const QByteArray wrong =
        "POST /pedidos HTTP/1.1\r\nHost: localhost\r\nAuthorization: Basic eDp5\r\n"
        "Content-Length: 2\r\n\r\n{}";
    QCOMPARE(statusOf(exchange(sim.port(), wrong)), 401);
#else
    QSKIP("raw sockets");
#endif
}

void TestErpSimulatorLimits::slowClientsDoNotStarveOthers()
{
#ifdef Q_OS_UNIX
    ErpSimulatorOptions options;
    options.requestDeadlineMs = 1500;
    ErpSimulator sim(options);
    sim.start();

    // Twenty clients send their request a byte at a time, never finishing it.
    std::atomic<bool> stop = false;
    std::atomic<int> cutOff = 0;
    std::vector<std::thread> slow;
    for (int i = 0; i < 20; ++i) {
        // The port is captured by value; stop and cutOff are shared atomics between the worker
        // threads and this thread.
        slow.emplace_back([&, port = sim.port()]() {
            const int sock = connectTo(port);
            if (sock < 0)
                return;
            const QByteArray head =
                "POST /pedidos HTTP/1.1\r\nHost: localhost\r\nX-Filler: " + QByteArray(4096, 'a');
            // The header never ends with a blank line, so the request is never complete. The stop
            // flag lets the thread quit once the main thread stops waiting.
            for (qsizetype i = 0; i < head.size() && !stop; ++i) {
                if (::send(sock, head.constData() + i, 1, MSG_NOSIGNAL) != 1) {
                    ++cutOff;
                    break;
                }
                pollfd p{sock, POLLIN, 0};
                // When no data arrives, the poll waits up to 200 ms, which paces each byte.
                // Sending all 4 KB would take minutes, far past the 1500 ms deadline.
                if (::poll(&p, 1, 200) > 0) {
                    char c;
                    if (::recv(sock, &c, 1, 0) <= 0) { // the server closed the connection
                        ++cutOff;
                        break;
                    }
                }
            }
            ::close(sock);
        });
    }
    // And two hundred more connect and say nothing.
    std::vector<int> idle;
    // Failed connections are stored as -1 and skipped when closing.
    for (int i = 0; i < 200; ++i)
        idle.push_back(connectTo(sim.port()));
    // The wait lets all slow and idle connections be open before the ping, so that it competes
    // with them.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Others are still served meanwhile.
    const QByteArray ping = "GET /ping/ HTTP/1.1\r\nHost: localhost\r\n" + authorization() + "\r\n";
    const QByteArray answer = exchange(sim.port(), ping, 5000);
    // The slow ones are let go at their deadline.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    // Waits up to 8 s, in steps of 50 ms, for the server to cut all twenty slow clients.
    while (cutOff < 20 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The count is taken before setting stop, because threads that leave on the stop flag do not
    // increment it.
    const int slowCut = cutOff;
    stop = true;
    for (std::thread &t : slow)
        t.join();
    for (int sock : idle)
        if (sock >= 0)
            ::close(sock);

    // The checks come after the threads are joined and the sockets closed, since a failing check
    // returns early and would otherwise leave joinable threads behind.
    QCOMPARE(statusOf(answer), 200);
    QVERIFY(answer.contains("Pong"));
    QCOMPARE(slowCut, 20);
#else
    QSKIP("raw sockets");
#endif
}

QTEST_GUILESS_MAIN(TestErpSimulatorLimits)
#include "tst_erpsimulatorlimits.moc"
