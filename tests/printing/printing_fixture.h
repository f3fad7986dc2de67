#pragma once
// Test equipment for printing: a network printer on loopback that records every connection and
// byte, a Bluetooth transport and scanner that stand in for the radio, and a fixture that
// installs them next to the sandbox server.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "utils/printer/printer_transport.h"
#include "utils/printer/printer_util.h"
#include "utils/session/app_util.h"
#include "utils/session/session_util.h"

#include <QCoroSignal>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>
#include <vector>

// A receipt printer's raw port: accepts connections and keeps what each one sent.
class FakePrinter : public QObject
{
public:
    struct Connection {
        QByteArray bytes;
        bool closed = false;
    };
    FakePrinter()
    {
        // Port 0 lets the system pick a free port, so runs side by side do not collide; port()
        // tells which one it was.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting sockets, so the queue is emptied each time.
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                // Shared by the list and the socket's handlers, so the record stays valid when the
                // list grows and after the socket is deleted.
                auto c = std::make_shared<Connection>();
                m_connections.push_back(c);
                QObject::connect(s, &QTcpSocket::readyRead, s, [s, c] { c->bytes += s->readAll(); });
                QObject::connect(s, &QTcpSocket::disconnected, s, [s, c] {
                    // Takes what is still unread before closed is set, so a test that sees closed
                    // also sees all the bytes.
                    c->bytes += s->readAll();
                    c->closed = true;
                    s->deleteLater();
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    const std::vector<std::shared_ptr<Connection>> &connections() const { return m_connections; }
    // Waits until `n` connections were made and closed by the client.
    bool waitClosed(std::size_t n, int ms = 20000)
    {
        // The wait runs the event loop between checks, which is what lets the handlers above fill
        // the records.
        return QTest::qWaitFor(
            [&] {
                // The count is a minimum: with n = 1 and two connections, both must be closed
                // before this succeeds.
                if (m_connections.size() < n)
                    return false;
                for (const auto &c : m_connections)
                    if (!c->closed)
                        return false;
                return true;
            },
            testsupport::waitLimit(ms));
    }

private:
    QTcpServer m_server;
    std::vector<std::shared_ptr<Connection>> m_connections;
};

// What the stand-in Bluetooth printer saw, and how it behaves.
struct FakeBluetooth {
    // Refuse makes open() return false, Timeout and Fail make it throw, and FailWrite opens
    // normally but throws on write.
    enum class Mode { Connect, Refuse, Timeout, Fail, FailWrite };
    Mode mode = Mode::Connect;
    // Set when the factory makes a transport, so it is filled in even if open() fails or is not
    // called.
    QString address;
    // Counts attempts, including those that fail.
    int opens = 0;
    int closes = 0;
    // One entry per write() call, so a test can see how the data was split.
    QList<QByteArray> writes;
    bool connected = false;
};

class FakeBluetoothTransport : public PrinterTransport
{
public:
    explicit FakeBluetoothTransport(FakeBluetooth *log) : m_log(log) {}
    QCoro::Task<bool> open() override
    {
        ++m_log->opens;
        switch (m_log->mode) {
        case FakeBluetooth::Mode::Refuse:
            co_return false;
        case FakeBluetooth::Mode::Timeout:
            throw PrinterTimeoutError(QStringLiteral("连接超时"));
        case FakeBluetooth::Mode::Fail:
            throw AppError::transport(QStringLiteral("蓝牙不可用"));
        // Connect and FailWrite both go on to a working connection.
        default:
            break;
        }
        // Set before the signal, so a slot that asks isOpen() gets true.
        m_log->connected = true;
        Q_EMIT connectionChanged(true);
        co_return true;
    }
    QCoro::Task<void> write(QByteArray bytes) override
    {
        if (m_log->mode == FakeBluetooth::Mode::FailWrite)
            throw AppError::transport(QStringLiteral("写入失败"));
        m_log->writes.push_back(bytes);
        co_return;
    }
    QCoro::Task<void> close() override
    {
        ++m_log->closes;
        m_log->connected = false;
        co_return;
    }
    bool isOpen() const override { return m_log->connected; }

private:
    // Not owned: the record must outlive the transport.
    FakeBluetooth *m_log;
};

// A scan that finds the printers it is given, ending when finish() is called (or at once).
class FakeScanner : public BluetoothPrinterScanner
{
public:
    bool adapter = true;
    // When false, discovery() stays suspended until finish() or stopScan().
    bool endAtOnce = true;
    QList<FoundPrinter> toFind;
    int scans = 0;
    int stops = 0;
    int discoveriesRunning = 0; // a discovery still waiting keeps its coroutine (and the page's)
    bool hasAdapter() const override { return adapter; }
    QCoro::Task<void> discovery() override
    {
        if (!adapter)
            co_return;
        ++scans;
        ++discoveriesRunning;
        // The results and the flag are in place before the signals, so slots read the new state.
        // Changes to toFind after this point show up in the next scan.
        m_found = toFind;
        m_scanning = true;
        Q_EMIT scanningChanged(true);
        Q_EMIT printersChanged();
        // Ending here clears the flag before the loop, which is then skipped; waiting for a signal
        // already sent would never end.
        if (endAtOnce)
            finish();
        // The signal also announces a start, so the flag decides whether the scan is over.
        while (m_scanning)
            co_await qCoro(this, &BluetoothPrinterScanner::scanningChanged);
        --discoveriesRunning;
    }
    void finish()
    {
        // Repeated calls are harmless: a scan announces its end once.
        if (!m_scanning)
            return;
        m_scanning = false;
        Q_EMIT scanningChanged(false);
    }
    void stopScan() override
    {
        ++stops;
        finish();
    }
    bool isScanning() const override { return m_scanning; }
    QList<FoundPrinter> printers() const override { return m_found; }

private:
    bool m_scanning = false;
    QList<FoundPrinter> m_found;
};

class PrintingTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        PrinterManager::instance().setBluetoothFactory(
            [this](PrinterDeviceEx d) -> std::unique_ptr<PrinterTransport> {
                bluetooth.address = d.id;
                return std::make_unique<FakeBluetoothTransport>(&bluetooth);
            });
        PrinterManager::instance().setScannerFactory([this]() -> std::unique_ptr<BluetoothPrinterScanner> {
            auto s = std::make_unique<FakeScanner>();
            // Noted before ownership passes to the caller, and set up before the caller can use
            // it.
            scanner = s.get();
            scannerSetup(*s);
            return s;
        });
    }
    void TearDown() override
    {
        PrinterManager::instance().reset();
        // The factories capture this fixture, while the manager is shared between tests, so they
        // must not stay installed.
        PrinterManager::instance().setBluetoothFactory({});
        PrinterManager::instance().setScannerFactory({});
        PrinterManager::instance().setTcpFactory({});
        PrinterUtil::setPrintServerSalt(std::nullopt);
        PrinterUtil::clock = {};
        PrinterUtil::nonce = {};
        AppUtil::stopSessionWatch();
        SandboxTest::TearDown();
    }

    // Logs in as demo and selects account set LY000001 the way the shell does.
    void selectAccountSet()
    {
        selectAsTheProgramDoes();
        AppUtil::stopSessionWatch();
    }
    // A page on its route at a size, shown and ready.
    template<class P>
    std::unique_ptr<P> open(const QString &route, const Row &args, int width = 420)
    {
        auto page = std::make_unique<P>();
        page->setRoute(route, args);
        page->resize(width, 760);
        page->show();
        page->onReady();
        return page;
    }

    // Writes the text's parsed form straight to the store, past savePrinterDevice(), so a test can
    // plant incomplete or wrong records.
    void storeDevice(const char *json)
    {
        testsupport::runTask(LocalStore::instance().setValue(QStringLiteral("printerDevice"), Row::parse(json)));
    }

    FakeBluetooth bluetooth;
    // Null until a scanner is requested, then the latest one; valid only while its owner keeps it.
    FakeScanner *scanner = nullptr;
    // Must be assigned before the code under test asks for a scanner.
    std::function<void(FakeScanner &)> scannerSetup = [](FakeScanner &) {};
    RecordingUi ui;
    RecordingNavigator nav;
};
