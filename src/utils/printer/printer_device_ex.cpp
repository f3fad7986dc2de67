/*
 * Converts a printer record to and from JSON and keeps the current one in the local store under a
 * single key. The names that toJson() writes are the ones fromJson() looks for, so both must
 * change together. Reading is strict about id, name and status, which raise on a wrong kind, and
 * lenient about isBle, type and cmd, which fall back to a fixed choice.
 */
#include "utils/printer/printer_device_ex.h"

#include "utils/http/app_error.h"
#include "utils/messages/message_util.h"
#include "utils/session/local_store.h"

namespace {

QString textOf(const Row &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw AppError::text(QStringLiteral("打印机记录格式错误: %1 应为文本").arg(QLatin1String(key)));
    return QString::fromStdString(it->get_ref<const std::string &>());
}

} // namespace

QString printerDeviceTypeName(PrinterDeviceType type)
{
    switch (type) {
    case PrinterDeviceType::usb:
        return QStringLiteral("usb");
    case PrinterDeviceType::network:
        return QStringLiteral("network");
    case PrinterDeviceType::bluetooth:
        break;
    }
    return QStringLiteral("bluetooth");
}

PrinterDeviceEx PrinterDeviceEx::fromJson(const Row &json)
{
    PrinterDeviceEx d;
    if (!json.is_object())
        throw AppError::text(QStringLiteral("打印机记录格式错误"));
    d.id = textOf(json, "id");
    d.name = textOf(json, "name");
    // contains() comes first because operator[] on a const JSON object must not be given a missing
    // key.
    d.isBle = json.contains("isBle") && json["isBle"].is_boolean() && json["isBle"].get<bool>();
    if (json.contains("status") && !json["status"].is_null()) {
        const Row &s = json["status"];
        if (!s.is_number_integer() && !s.is_number_unsigned())
            throw AppError::text(QStringLiteral("打印机记录格式错误: status 应为整数"));
        d.status = s.get<int>();
    }
    const QString type = json.contains("type") && json["type"].is_string() ? toQ(json["type"].get<std::string>()) : QString();
    // An unknown or missing type is no error: "wifi" reads as bluetooth.
    d.type = type == QLatin1String("usb")       ? PrinterDeviceType::usb
        : type == QLatin1String("network") ? PrinterDeviceType::network
                                           : PrinterDeviceType::bluetooth;
    const bool tsc = json.contains("cmd") && json["cmd"] == "tsc";
    d.cmd = tsc ? PrinterDeviceCmd::tsc : PrinterDeviceCmd::esc;
    return d;
}

Row PrinterDeviceEx::toJson() const
{
    Row j = Row::object();
    j["id"] = toStd(id);
    j["name"] = toStd(name);
    j["isBle"] = isBle;
    j["status"] = status;
    j["type"] = toStd(printerDeviceTypeName(type));
    j["cmd"] = cmd == PrinterDeviceCmd::tsc ? "tsc" : "esc";
    return j;
}

QString PrinterDeviceEx::toString() const { return QString::fromUtf8(dumpJson(toJson())); }

std::optional<PrinterDeviceEx> getCurrentPrinterDevice()
{
    const Row stored = LocalStore::instance().value(QString::fromLatin1(PrinterDeviceEx::storeKey));
    if (!stored.is_object())
        return std::nullopt;
    const auto present = [&](const char *key) { return stored.contains(key) && !stored[key].is_null(); };
    // A record lacking either field counts as no printer; one that has both, but of the wrong
    // kind, still raises in fromJson().
    if (!present("id") || !present("name"))
        return std::nullopt;
    return PrinterDeviceEx::fromJson(stored);
}

QCoro::Task<void> savePrinterDevice(std::optional<PrinterDeviceEx> device)
{
    const QString key = QString::fromLatin1(PrinterDeviceEx::storeKey);
    // A device with an empty id is treated like none: the stored record is removed.
    if (device && !device->id.isEmpty())
        co_await LocalStore::instance().setValue(key, device->toJson());
    else
        co_await LocalStore::instance().remove(key);
    // Reached only when the awaited store call returns normally, so a call that throws shows no
    // success message. Removal shows the same text as saving.
    MessageUtil::showMessage(QStringLiteral("保存成功"));
}
