#pragma once
// The receipt printer chosen on this computer (local key "printerDevice"). It belongs to the
// computer, not to an account set: switching account sets or logging out keeps it.
#include "utils/row.h"
#include <QCoroTask>
#include <QString>
#include <optional>

enum class PrinterDeviceType { bluetooth, usb, network };
enum class PrinterDeviceCmd { esc, tsc };

struct PrinterDeviceEx {
    static constexpr const char *storeKey = "printerDevice";

    QString id;   // the printer's address; the record's identity
    QString name;
    bool isBle = false;
    int status = 0; // 1 while the last connection attempt succeeded (memory only)
    PrinterDeviceType type = PrinterDeviceType::bluetooth;
    PrinterDeviceCmd cmd = PrinterDeviceCmd::esc;

    // Unknown type names read as bluetooth, unknown command sets as esc. A status that is not an
    // integer, or an id or name that is not text, raises AppError.
    static PrinterDeviceEx fromJson(const Row &json);
    // Keys in the order id, name, isBle, status, type, cmd; enums by their names.
    Row toJson() const;
    QString toString() const;
};

QString printerDeviceTypeName(PrinterDeviceType type);

// The stored printer, a new record on every call; none when nothing is stored or the stored
// object has no id or no name.
std::optional<PrinterDeviceEx> getCurrentPrinterDevice();
// Stores a record with a non-empty id, otherwise removes the stored printer; then shows
// "保存成功" either way.
QCoro::Task<void> savePrinterDevice(std::optional<PrinterDeviceEx> device);
