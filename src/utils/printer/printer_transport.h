#pragma once
// How bytes reach a receipt printer: a TCP connection to a network printer, or an RFCOMM
// (serial port profile) connection to a Bluetooth printer, and the scan for Bluetooth printers.
// PrinterManager holds the factories, so tests put fakes in place of the radio.
#include "utils/http/app_error.h"
#include "utils/printer/printer_device_ex.h"
#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// A connection attempt that ran out of time ("连接超时" for the user).
class PrinterTimeoutError : public AppError
{
public:
    explicit PrinterTimeoutError(const QString &message) : AppError(Kind::ConnectTimeout, message) {}
};

class PrinterTransport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~PrinterTransport() override = default;
    // How long a write waits for the printer to take its data before it gives up.
    static constexpr int kWriteTimeoutMs = 20000;
    // Connects. True when connected; false when the printer refused (Bluetooth). A network
    // failure raises AppError, running out of time PrinterTimeoutError.
    virtual QCoro::Task<bool> open() = 0;
    // Completes when every byte was handed to the connection; raises when it fails.
    virtual QCoro::Task<void> write(QByteArray bytes) = 0;
    // Closes gracefully (pending bytes are flushed first); does nothing when closed.
    virtual QCoro::Task<void> close() = 0;
    virtual bool isOpen() const = 0;
Q_SIGNALS:
    void connectionChanged(bool connected);
};

// A TCP printer at host:port (the raw 9100-style port of receipt printers).
class TcpPrinterTransport : public PrinterTransport
{
    Q_OBJECT
public:
    TcpPrinterTransport(QString host, quint16 port, int connectTimeoutMs, int writeTimeoutMs = kWriteTimeoutMs,
                        QObject *parent = nullptr);
    ~TcpPrinterTransport() override;
    QCoro::Task<bool> open() override;
    QCoro::Task<void> write(QByteArray bytes) override;
    QCoro::Task<void> close() override;
    bool isOpen() const override;

private:
    class QTcpSocket *m_socket;
    QString m_host;
    quint16 m_port;
    int m_timeoutMs;
    int m_writeTimeoutMs;
};

// One printer found by a Bluetooth scan.
struct FoundPrinter {
    QString address;
    QString name;
};

// The scan for Bluetooth printers.
class BluetoothPrinterScanner : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // False on a computer without a Bluetooth adapter: nothing can be found or printed to.
    virtual bool hasAdapter() const = 0;
    // Starts a scan and completes when it ends (at once without an adapter).
    virtual QCoro::Task<void> discovery() = 0;
    virtual void stopScan() = 0;
    virtual bool isScanning() const = 0;
    virtual QList<FoundPrinter> printers() const = 0;
Q_SIGNALS:
    void scanningChanged(bool scanning);
    void printersChanged();
};

// The process's printer connections: network printers are connected anew for every job; the
// Bluetooth connection stays until the next print replaces it or dispose() releases it.
class PrinterManager : public QObject
{
    Q_OBJECT
public:
    static PrinterManager &instance();

    using TcpFactory = std::function<std::unique_ptr<PrinterTransport>(QString host, quint16 port, int connectTimeoutMs)>;
    using BluetoothFactory = std::function<std::unique_ptr<PrinterTransport>(PrinterDeviceEx device)>;
    using ScannerFactory = std::function<std::unique_ptr<BluetoothPrinterScanner>()>;
    // Tests replace these; an empty function restores the real one.
    void setTcpFactory(TcpFactory f);
    void setBluetoothFactory(BluetoothFactory f);
    void setScannerFactory(ScannerFactory f);

    std::unique_ptr<PrinterTransport> tcp(const QString &host, quint16 port, int connectTimeoutMs) const;
    // Replaces the Bluetooth connection by one to the device (not yet opened).
    PrinterTransport *bluetoothFor(const PrinterDeviceEx &device);
    PrinterTransport *bluetooth() const { return m_bluetooth.get(); }
    QString bluetoothAddress() const { return m_bluetoothAddress; }
    bool isBluetoothConnected() const { return m_bluetooth && m_bluetooth->isOpen(); }
    // The scanner, made on first use and kept.
    BluetoothPrinterScanner &scanner();
    // Releases the Bluetooth connection.
    void destroyBluetooth();
    // Drops the scanner and the connection (tests).
    void reset();

Q_SIGNALS:
    void bluetoothConnectionChanged(bool connected);

private:
    PrinterManager() = default;
    TcpFactory m_tcpFactory;
    BluetoothFactory m_bluetoothFactory;
    ScannerFactory m_scannerFactory;
    std::unique_ptr<PrinterTransport> m_bluetooth;
    QString m_bluetoothAddress;
    std::unique_ptr<BluetoothPrinterScanner> m_scanner;
};
