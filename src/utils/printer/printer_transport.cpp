#include "utils/printer/printer_transport.h"
#include "utils/http/network_error_text.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QBluetoothSocket>
#include <QBluetoothUuid>
#include <QCoroAbstractSocket>
#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTcpSocket>

namespace {

constexpr int kBluetoothConnectTimeoutMs = 10000;

// Why the print data did not get through. A printer that stays connected but takes nothing for
// the whole wait has no socket error to name (a Bluetooth socket's is "no error", worded as
// nothing), so the wait is the reason; a socket that says nothing either has gone.
AppError writeFailure(bool timedOutConnected, const QString &socketReason)
{
    const QString why = timedOutConnected        ? QStringLiteral("发送超时，打印机没有收下数据")
                        : !socketReason.isEmpty() ? socketReason
                                                  : QStringLiteral("打印机连接已断开");
    return AppError::transport(QStringLiteral("发送打印数据失败: ") + why);
}

} // namespace

// ---------------------------------------------------------------- TCP

TcpPrinterTransport::TcpPrinterTransport(QString host, quint16 port, int connectTimeoutMs, int writeTimeoutMs,
                                         QObject *parent)
    : PrinterTransport(parent), m_socket(new QTcpSocket(this)), m_host(std::move(host)), m_port(port),
      m_timeoutMs(connectTimeoutMs), m_writeTimeoutMs(writeTimeoutMs)
{
}

TcpPrinterTransport::~TcpPrinterTransport() { m_socket->abort(); }

QCoro::Task<bool> TcpPrinterTransport::open()
{
    // Waits for either outcome: a refused connection ends at once, not at the time-out.
    m_socket->connectToHost(m_host, m_port);
    QDeadlineTimer deadline(m_timeoutMs);
    while (m_socket->state() != QAbstractSocket::ConnectedState) {
        if (m_socket->state() == QAbstractSocket::UnconnectedState) {
            const QString reason = NetworkErrorText::of(m_socket->error());
            m_socket->abort();
            throw AppError::transport(QStringLiteral("无法连接打印机[%1:%2]: %3").arg(m_host).arg(m_port).arg(reason));
        }
        const auto changed = co_await qCoro(m_socket, &QAbstractSocket::stateChanged,
                                            std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 1)));
        if (!changed && deadline.hasExpired()) {
            m_socket->abort();
            throw PrinterTimeoutError(QStringLiteral("连接打印机超时[%1:%2]").arg(m_host).arg(m_port));
        }
    }
    Q_EMIT connectionChanged(true);
    co_return true;
}

QCoro::Task<void> TcpPrinterTransport::write(QByteArray bytes)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        throw AppError::transport(QStringLiteral("打印机连接已断开"));
    if (m_socket->write(bytes) != bytes.size())
        throw writeFailure(false, NetworkErrorText::of(m_socket->error()));
    while (m_socket->bytesToWrite() > 0) {
        const auto written = co_await qCoro(m_socket).waitForBytesWritten(m_writeTimeoutMs);
        const bool connected = m_socket->state() == QAbstractSocket::ConnectedState;
        if (!written || !connected)
            throw writeFailure(!written && connected, NetworkErrorText::of(m_socket->error()));
    }
}

QCoro::Task<void> TcpPrinterTransport::close()
{
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        co_return;
    m_socket->disconnectFromHost();
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        co_await qCoro(m_socket).waitForDisconnected(3000);
    m_socket->abort();
    Q_EMIT connectionChanged(false);
}

bool TcpPrinterTransport::isOpen() const { return m_socket->state() == QAbstractSocket::ConnectedState; }

// ---------------------------------------------------------------- Bluetooth (RFCOMM)

namespace {

class QtBluetoothTransport : public PrinterTransport
{
public:
    explicit QtBluetoothTransport(PrinterDeviceEx device)
        : m_device(std::move(device)), m_socket(new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol, this))
    {
        QObject::connect(m_socket, &QBluetoothSocket::disconnected, this, [this] { Q_EMIT connectionChanged(false); });
    }
    ~QtBluetoothTransport() override { m_socket->abort(); }

    QCoro::Task<bool> open() override
    {
        if (QBluetoothLocalDevice::allDevices().isEmpty())
            throw AppError::text(QStringLiteral("本机没有蓝牙适配器"));
        const QBluetoothAddress address(m_device.id);
        if (address.isNull())
            co_return false;
        m_socket->connectToService(address, QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::SerialPort));
        QDeadlineTimer deadline(kBluetoothConnectTimeoutMs);
        QPointer<QBluetoothSocket> socket = m_socket;
        while (socket && socket->state() != QBluetoothSocket::SocketState::ConnectedState) {
            if (socket->state() == QBluetoothSocket::SocketState::UnconnectedState && socket->error() != QBluetoothSocket::SocketError::NoSocketError)
                co_return false;
            const auto changed = co_await qCoro(socket.data(), &QBluetoothSocket::stateChanged,
                                                std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 1)));
            if (!changed && deadline.hasExpired()) {
                socket->abort();
                throw PrinterTimeoutError(QStringLiteral("连接超时"));
            }
            if (changed && *changed == QBluetoothSocket::SocketState::UnconnectedState)
                co_return false;
        }
        Q_EMIT connectionChanged(true);
        co_return socket != nullptr;
    }

    QCoro::Task<void> write(QByteArray bytes) override
    {
        if (m_socket->state() != QBluetoothSocket::SocketState::ConnectedState)
            throw AppError::transport(QStringLiteral("蓝牙打印机连接已断开"));
        if (m_socket->write(bytes) != bytes.size())
            throw writeFailure(false, NetworkErrorText::of(m_socket->error()));
        while (m_socket->bytesToWrite() > 0) {
            const auto written = co_await qCoro(m_socket, &QBluetoothSocket::bytesWritten, std::chrono::milliseconds(kWriteTimeoutMs));
            const bool connected = m_socket->state() == QBluetoothSocket::SocketState::ConnectedState;
            if (!written || !connected)
                throw writeFailure(!written && connected, NetworkErrorText::of(m_socket->error()));
        }
    }

    QCoro::Task<void> close() override
    {
        if (m_socket->state() != QBluetoothSocket::SocketState::UnconnectedState) {
            m_socket->disconnectFromService();
            Q_EMIT connectionChanged(false);
        }
        co_return;
    }

    bool isOpen() const override { return m_socket->state() == QBluetoothSocket::SocketState::ConnectedState; }

private:
    PrinterDeviceEx m_device;
    QBluetoothSocket *m_socket;
};

class QtBluetoothScanner : public BluetoothPrinterScanner
{
public:
    QtBluetoothScanner() : m_adapter(!QBluetoothLocalDevice::allDevices().isEmpty())
    {
        if (!m_adapter)
            return;
        m_agent = new QBluetoothDeviceDiscoveryAgent(this);
        QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
                         [this](const QBluetoothDeviceInfo &info) {
                             // Receipt printers are classic serial-port devices with a name.
                             const QString address = info.address().toString();
                             for (const FoundPrinter &p : std::as_const(m_found))
                                 if (p.address == address)
                                     return;
                             m_found.push_back({address, info.name()});
                             Q_EMIT printersChanged();
                         });
        const auto ended = [this] { setScanning(false); };
        QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, this, ended);
        QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::canceled, this, ended);
        QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this, ended);
    }

    bool hasAdapter() const override { return m_adapter; }
    QCoro::Task<void> discovery() override
    {
        if (!m_agent)
            co_return;
        if (!m_scanning) {
            m_found.clear();
            Q_EMIT printersChanged();
            setScanning(true);
            m_agent->start(QBluetoothDeviceDiscoveryAgent::ClassicMethod);
        }
        QPointer<QtBluetoothScanner> self = this;
        while (self && self->m_scanning)
            co_await qCoro(this, &BluetoothPrinterScanner::scanningChanged);
    }
    void stopScan() override
    {
        if (m_agent && m_scanning)
            m_agent->stop();
    }
    bool isScanning() const override { return m_scanning; }
    QList<FoundPrinter> printers() const override { return m_found; }

private:
    void setScanning(bool on)
    {
        if (m_scanning == on)
            return;
        m_scanning = on;
        Q_EMIT scanningChanged(on);
    }
    bool m_adapter = false;
    bool m_scanning = false;
    QBluetoothDeviceDiscoveryAgent *m_agent = nullptr;
    QList<FoundPrinter> m_found;
};

} // namespace

// ---------------------------------------------------------------- manager

PrinterManager &PrinterManager::instance()
{
    static PrinterManager *m = new PrinterManager();
    return *m;
}

void PrinterManager::setTcpFactory(TcpFactory f) { m_tcpFactory = std::move(f); }
void PrinterManager::setBluetoothFactory(BluetoothFactory f) { m_bluetoothFactory = std::move(f); }
void PrinterManager::setScannerFactory(ScannerFactory f)
{
    m_scannerFactory = std::move(f);
    m_scanner.reset();
}

std::unique_ptr<PrinterTransport> PrinterManager::tcp(const QString &host, quint16 port, int connectTimeoutMs) const
{
    if (m_tcpFactory)
        return m_tcpFactory(host, port, connectTimeoutMs);
    return std::make_unique<TcpPrinterTransport>(host, port, connectTimeoutMs);
}

PrinterTransport *PrinterManager::bluetoothFor(const PrinterDeviceEx &device)
{
    destroyBluetooth();
    m_bluetooth = m_bluetoothFactory ? m_bluetoothFactory(device) : std::make_unique<QtBluetoothTransport>(device);
    m_bluetoothAddress = device.id;
    connect(m_bluetooth.get(), &PrinterTransport::connectionChanged, this, &PrinterManager::bluetoothConnectionChanged);
    return m_bluetooth.get();
}

BluetoothPrinterScanner &PrinterManager::scanner()
{
    if (!m_scanner)
        m_scanner = m_scannerFactory ? m_scannerFactory() : std::make_unique<QtBluetoothScanner>();
    return *m_scanner;
}

void PrinterManager::destroyBluetooth()
{
    if (!m_bluetooth)
        return;
    const bool wasOpen = m_bluetooth->isOpen();
    // The transport goes later: a print may still be inside one of its calls.
    PrinterTransport *old = m_bluetooth.release();
    old->disconnect(this);
    auto closing = old->close();
    old->deleteLater();
    m_bluetoothAddress.clear();
    if (wasOpen)
        Q_EMIT bluetoothConnectionChanged(false);
}

void PrinterManager::reset()
{
    destroyBluetooth();
    m_scanner.reset();
}
