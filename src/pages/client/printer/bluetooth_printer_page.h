#pragma once
// "/client_bluetooth_printer": chooses this computer's Bluetooth receipt printer. Scans through
// the printer manager's scanner, shows the printer chosen so far and the printers found, and
// stores the choice. Without a Bluetooth adapter it says so in place of the list.
#include "utils/printer/printer_device_ex.h"
#include "widgets/page.h"

#include <QCoroTask>
#include <optional>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class BluetoothPrinterScanner;

class BluetoothPrinterPage : public Page
{
    Q_OBJECT
public:
    explicit BluetoothPrinterPage(QWidget *parent = nullptr);
    ~BluetoothPrinterPage() override;

    void onReady() override;
    void onClose() override;

    // Starts a scan and completes when it ends.
    QCoro::Task<void> scan();
    // Stores the current device (or removes the stored one), then closes after 500 ms.
    QCoro::Task<void> save();
    // Makes a found printer the current device.
    void choose(const QString &address, const QString &name);

    const std::optional<PrinterDeviceEx> &currentDevice() const { return m_current; }
    QToolButton *saveButton() const { return m_save; }
    QToolButton *scanButton() const { return m_fab; }
    QLabel *noAdapterLabel() const { return m_noAdapter; }
    QWidget *listWidget() const { return m_list; }
    static constexpr int kCloseDelayMs = 500;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void placeFab();
    void updateFab();
    QWidget *deviceRow(const QString &name, const QString &address, bool chosen, std::function<void()> onTap);

    BluetoothPrinterScanner *m_scanner;
    std::optional<PrinterDeviceEx> m_current;
    bool m_started = false;
    bool m_closing = false;
    QToolButton *m_save;
    QToolButton *m_fab;
    QScrollArea *m_scroll;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    QLabel *m_noAdapter;
};
