/*
 * Sends a receipt to a Bluetooth printer, a network printer, a print server or cloud printing, and
 * loads and stores the settings that choose among them. printReceipt picks the path; the printer's
 * bytes come from getPrintBytes on every path, except for html jobs to the server or cloud.
 * Bluetooth failures while connecting or writing end in a word through PrintTeller and a false
 * result, whereas the other paths let exceptions reach the caller. The Bluetooth connection is
 * shared by the process through PrinterManager, so a job checks before each write that the
 * connection is still its own.
 */
#include "utils/printer/printer_util.h"
#include "utils/http/network_error_text.h"

#include "utils/http/http_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/printer/print_data_error.h"
#include "utils/printer/printer_esc_command.h"
#include "utils/printer/printer_tsc_command.h"
#include "utils/session/app_util.h"
#include "utils/session/local_store.h"
#include "utils/util.h"
#include "utils/http/reply_finished.h"

#include <QDateTime>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

#ifndef CORVANE_PRINT_SERVER_SALT
#define CORVANE_PRINT_SERVER_SALT ""
#endif

namespace {

const QString kPrinterPage = QStringLiteral("/client_bluetooth_printer");

// Does nothing when the page has gone or its user stopped waiting, so a late failure cannot push a
// page over unrelated work. Without a navigator it also returns silently.
void openPrinterPage(const PrintTeller &teller)
{
    if (teller.nobodyWaits())
        return;
    if (Navigator *nav = Navigator::instance()) {
        auto page = nav->push(kPrinterPage, Row::object());
        Q_UNUSED(page); // not awaited: the print has ended; the user prints again after choosing
    }
}

// Reduces the setting to 1, 2 or 3, with 0 for everything else. A missing value, text that is no
// number and a 4 all give 0, which printReceipt treats as the Bluetooth printer chosen on this
// computer.
int printerType(const Row &setting)
{
    const Row &v = rowValue(setting, "printer_type");
    bool ok = false;
    const int t = jsonText(v).toInt(&ok);
    return ok && t >= 1 && t <= 3 ? t : 0;
}

// Gives null for a missing key, where indexing a const JSON object would be invalid. The cloud
// body therefore carries its optional paper fields even when the setting lacks them.
Row valueOrNull(const Row &setting, const char *key)
{
    const auto it = setting.find(key);
    return it == setting.end() ? Row() : *it;
}

Row cloudBody(const Row &printData, const Row &setting, const QString &taskName)
{
    const QString deviceId = rowText(setting, "printer_device_id");
    if (deviceId.isEmpty())
        throw AppError::text(QStringLiteral("未设置云打印机编码"));
    const QString cmd = rowText(setting, "printer_cmd");
    // The setting's printer_cmd decides between html text and printer bytes; which printer
    // language the bytes use is decided inside getPrintBytes by the print data's own cmd. Bytes
    // travel as Base64 because JSON strings cannot hold arbitrary binary: 0x1B 0x40 becomes
    // "G0A=".
    const QString content = cmd == QLatin1String("html")
        ? rowText(printData, "html")
        : QString::fromLatin1(PrinterUtil::getPrintBytes(printData).toBase64());
    Row body = Row::object();
    body["appkey"] = Util::kAppKey;
    body["device_id"] = toStd(deviceId);
    body["title"] = toStd(taskName);
    body["cmd"] = toStd(cmd);
    // Joins the two ids with a hyphen: app_id 12 and id 7 give "12-7".
    body["bill_id"] = toStd(rowText(setting, "app_id") + QLatin1Char('-') + rowText(setting, "id"));
    body["user_id"] = toStd(rowText(setting, "user_id"));
    body["account_id"] = toStd(rowText(setting, "account_id"));
    body["content"] = toStd(content);
    for (const char *key : {"copies", "paper_width", "paper_height", "paper_type", "walk_paper"})
        body[key] = valueOrNull(setting, key);
    return body;
}

Row printServerBody(const Row &printData, const Row &setting, const QString &taskName)
{
    // Read before the content is built, so a job that cannot be signed raises before anything is
    // encoded or sent.
    const QString salt = PrinterUtil::printServerSalt();
    if (salt.isEmpty())
        throw AppError::text(QStringLiteral("未配置打印服务的签名密钥，无法使用PrintServer打印"));
    const QString cmd = rowText(setting, "printer_cmd");
    const QString appId = rowText(setting, "app_id");
    Row body = Row::object();
    body["title"] = toStd(taskName);
    body["cmd"] = toStd(cmd);
    body["app_id"] = toStd(appId);
    if (cmd == QLatin1String("html")) {
        body["content"] = toStd(rowText(printData, "html"));
    } else {
        // Tells the server to decode the content; an html job carries no encode field and its
        // content is plain text.
        body["encode"] = "base64";
        body["content"] = PrinterUtil::getPrintBytes(printData).toBase64().toStdString();
    }
    // Timestamp and nonce are each taken once and kept, because the body and the signature must
    // hold the same values. Calling the clock or the nonce source again for the signature could
    // make the two disagree.
    const qint64 timestamp = PrinterUtil::clock ? PrinterUtil::clock() : QDateTime::currentMSecsSinceEpoch();
    const QString nonce = PrinterUtil::nonce ? PrinterUtil::nonce() : Util::randomStr();
    body["timestamp"] = timestamp;
    body["nonce"] = toStd(nonce);
    body["signature"] = toStd(PrinterUtil::signature(appId, nonce, timestamp, salt));
    return body;
}

QUrl printServerUrl(const QString &host, quint16 port)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    // The address is assembled part by part, so the host cannot spill into the port or path.
    // Strict mode rejects a malformed host instead of repairing it, and the validity check below
    // turns that into an error for the user.
    url.setHost(host, QUrl::StrictMode);
    url.setPort(port);
    url.setPath(QStringLiteral("/print"));
    if (!url.isValid())
        throw AppError::text(QStringLiteral("打印服务地址不正确"));
    return url;
}

// The print server lives on the local network and is no server of ours: it gets the job and
// nothing else — no session cookie, whatever host it shares with the servers. A job on the ledger
// of writes (`write`) outlives the session's end.
QCoro::Task<Row> postToPrintServer(QUrl url, QByteArray body, bool write)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Without this limit a print server that accepts the connection but never answers would keep
    // the job waiting indefinitely.
    request.setTransferTimeout(HttpUtil::timeouts().receiveMs);
    QNetworkReply *reply = HttpUtil::httpClient()->post(request, body);
    if (write)
        HttpUtil::markAsWrite(reply);
    ReplyFinished finished(reply);
    co_await finished;
    // Deletion waits for the event loop, and nothing below suspends the coroutine, so the reply
    // can still be read until the function ends.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Qt also reports an error for HTTP answers such as 404. Status 0 means no HTTP answer came,
    // so only then is it a timeout or transport failure; a 404 falls through and is raised as an
    // HTTP status.
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
            throw AppError::receiveTimeout(HttpUtil::timeouts().receiveMs);
        throw AppError::transport(NetworkErrorText::of(reply->error()));
    }
    if (status < 200 || status > 299)
        throw AppError::httpStatus(status);
    auto parsed = parseJson(reply->readAll());
    if (!parsed || !parsed->is_object())
        throw AppError::transport(HttpUtil::badReplyText());
    co_return HttpUtil::unwrapEnvelope(std::move(*parsed), true);
}

// Trims before checking, so spaces around a typed host do no harm and a field of spaces counts as
// not set. The caller gets the trimmed text.
QString checkedHost(const Row &setting)
{
    const QString host = rowText(setting, "printer_server_ip").trimmed();
    if (!PrinterUtil::isValidPrinterHost(host))
        throw AppError::text(host.isEmpty() ? QStringLiteral("未设置打印机IP地址")
                                            : QStringLiteral("打印机IP地址不正确，请填写IP地址或主机名"));
    return host;
}

} // namespace

// ---------------------------------------------------------------- printing

QByteArray PrinterUtil::getPrintBytes(const Row &printData)
{
    // Only the exact text "tsc" selects label commands; a missing or different cmd goes to the ESC
    // encoder.
    if (rowText(printData, "cmd") == QLatin1String("tsc"))
        return PrinterTscCommand::encodeTscCommandFromJson(printData);
    return PrinterEscCommand::encodeEscCommandFromJson(printData);
}

// Adds the bill only when nobody waits, since a waiting page already shows which bill it is. With
// bill "A1", the text "连接超时" becomes "A1：连接超时"; empty text stays empty rather than turning into a
// lone bill name.
QString PrintTeller::words(const QString &text) const
{
    return nobodyWaits() && !text.isEmpty() ? bill + QStringLiteral("：") + text : text;
}

void PrintTeller::tell(const QString &text, bool failed, const QString &pageText) const
{
    // Noted first and without the bill's name, before any early return, so the ledger has the
    // outcome whichever way it is said.
    if (job)
        job->setOutcome(text);
    QString said = words(text);
    // The page's own wording applies only while someone waits. Otherwise a job on the ledger
    // during a logout is left there and this method returns, so the word is not also shown over
    // the window.
    if (!nobodyWaits() && !pageText.isEmpty())
        said = pageText;
    else if (nobodyWaits() && job && PendingWrites::instance().watched()) {
        // Said where the user ends up: on the sign-in page, or over the window should the logout
        // leave the user signed in.
        job->leaveUntold(said);
        return;
    }
    // The user who stopped waiting was told that she would hear of it: the word waits for her,
    // however long after the stop it comes (a toast passes unseen).
    if (stopped && stopped->isCancelled()) {
        if (failed)
            MessageUtil::playErrorSound();
        DialogUtil::sayByItself(said);
        return;
    }
    if (failed)
        MessageUtil::showErrorMessage(said);
    else
        MessageUtil::showToast(said);
}

QCoro::Task<bool> PrinterUtil::printReceipt(Row printData, Row setting, QString taskName, PrintTeller teller)
{
    const int type = printerType(setting);
    if (type == 0) {
        std::optional<PrinterDeviceEx> device = getCurrentPrinterDevice();
        if (!device) {
            openPrinterPage(teller);
            co_return false;
        }
        // Type 0 can reach only a Bluetooth device, so a chosen USB or network printer is refused
        // here, before any connection is tried.
        if (device->type != PrinterDeviceType::bluetooth) {
            teller.tell(QStringLiteral("本机选择的是%1打印机，只能打印到蓝牙打印机，请重新选择")
                            .arg(device->type == PrinterDeviceType::usb ? QStringLiteral("USB") : QStringLiteral("网络")),
                        true);
            co_return false;
        }
        PrinterDeviceEx chosen = *device;
        const bool printed = co_await printReceiptByBluetooth(std::move(chosen), std::move(printData), std::move(teller));
        co_return printed;
    }
    // A printer out of sight says nothing when the job reached it: the user is told it went.
    if (type == 3) {
        // The job is passed as a copy of the shared pointer, because teller is still needed after
        // the await to report the result.
        const bool printed = co_await printToCloud(std::move(printData), std::move(setting), std::move(taskName), teller.job);
        if (printed)
            teller.tell(sentToCloudText());
        co_return printed;
    }
    // Host and port are checked before a connection is made, and before the print server branch
    // moves the setting away. A bad value raises to the caller with nothing sent.
    const QString host = checkedHost(setting);
    const quint16 port = printerPort(setting);
    if (type == 1) {
        const bool printed = co_await printToNetwork(std::move(printData), host, port);
        if (printed)
            teller.tell(sentToPrinterText());
        co_return printed;
    }
    // Type 2 is what remains here, as 0, 1 and 3 have returned above.
    const bool printed = co_await printToServer(std::move(printData), std::move(setting), host, port, std::move(taskName), teller.job);
    if (printed)
        teller.tell(sentToPrintServerText());
    co_return printed;
}

QString PrinterUtil::sentToPrinterText() { return QStringLiteral("已发送到打印机"); }
QString PrinterUtil::sentToPrintServerText() { return QStringLiteral("已发送到打印服务器"); }
QString PrinterUtil::sentToCloudText() { return QStringLiteral("已发送到云打印机"); }

QCoro::Task<bool> PrinterUtil::printToNetwork(Row printData, QString host, quint16 port)
{
    // Each job owns its connection through this pointer, so two network jobs do not share a
    // transport.
    std::unique_ptr<PrinterTransport> printer = printerManager().tcp(host, port, kNetworkConnectTimeoutMs);
    std::exception_ptr failure;
    bool printed = false;
    try {
        co_await printer->open();
        const QByteArray bytes = getPrintBytes(printData);
        if (!bytes.isEmpty()) {
            co_await printer->write(bytes);
            printed = true;
        }
    } catch (...) {
        // C++ does not allow co_await inside a catch block, so the exception is kept, the
        // connection is closed below, and only then is it raised again. Bad print data found after
        // connecting takes the same way out.
        failure = std::current_exception();
    }
    // Closed on every way out: an empty job or a failure must not leave the printer's only
    // connection held open.
    co_await printer->close();
    if (failure)
        std::rethrow_exception(failure);
    co_return printed;
}

QCoro::Task<bool> PrinterUtil::printToServer(Row printData, Row setting, QString host, quint16 port, QString taskName,
                                             std::shared_ptr<PendingWrites::Scope> write)
{
    // The URL and body are built first, so an invalid host or missing salt raises before any
    // request exists. A null write sends the job as an ordinary request; otherwise the reply is
    // marked as a write.
    const QUrl url = printServerUrl(host, port);
    const QByteArray body = dumpJson(printServerBody(printData, setting, taskName));
    co_await postToPrintServer(url, body, write != nullptr);
    co_return true;
}

QCoro::Task<bool> PrinterUtil::printToCloud(Row printData, Row setting, QString taskName, std::shared_ptr<PendingWrites::Scope> write)
{
    ApiPostArgs args;
    args.data = cloudBody(printData, setting, taskName);
    // Hands the ledger place to the request. The body above is built before it, so a missing cloud
    // device id raises without sending anything.
    args.options.write = std::move(write);
    co_await HttpUtil::apiPost(QStringLiteral("cloud_print"), std::move(args));
    co_return true;
}

// Replaces the shared connection even if it was open to the same device. The device is held by
// reference across the await, so the caller must keep it alive until this completes. If opening
// raises, its status stays as it was.
QCoro::Task<bool> PrinterUtil::bluetoothDeviceConnect(PrinterDeviceEx &device)
{
    PrinterTransport *printer = printerManager().bluetoothFor(device);
    const bool connected = co_await printer->open();
    device.status = connected ? 1 : 0;
    co_return connected;
}

QCoro::Task<bool> PrinterUtil::printReceiptByBluetooth(PrinterDeviceEx device, Row printData, PrintTeller teller)
{
    bool timedOut = false;
    std::exception_ptr failure;
    try {
        const bool connected = co_await bluetoothDeviceConnect(device);
        if (!connected) {
            teller.tell(QStringLiteral("蓝牙连接失败"), true);
            openPrinterPage(teller);
            co_return false;
        }
        const QByteArray bytes = getPrintBytes(printData);
        // Nothing to print ends the job quietly with false; the connection stays open for dispose
        // or the next print.
        if (bytes.isEmpty())
            co_return false;
        PrinterTransport *printer = printerManager().bluetooth();
        // Small writes, each awaited before the next: the printers' receive buffers are small.
        for (const QByteArray &chunk : Util::splitListIntoChunks(bytes, kBluetoothChunk)) {
            // While a write is awaited, another print or dispose may replace or release the shared
            // connection, leaving this pointer dangling. Comparing it with the current one before
            // use stops the job; the error raised here is caught below and told to the user.
            if (!printer || printer != printerManager().bluetooth())
                throw AppError::transport(QStringLiteral("蓝牙打印机连接已断开"));
            co_await printer->write(chunk);
        }
        co_return true;
    } catch (const PrinterTimeoutError &) {
        // Caught ahead of the catch-all, which would take it too. Timeouts are kept apart because
        // they also offer the printer page, while other raised failures are only told.
        timedOut = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (timedOut) {
        teller.tell(QStringLiteral("连接超时"), true);
        openPrinterPage(teller);
    } else {
        teller.tell(QStringLiteral("蓝牙打印失败：") + MessageUtil::errorString(failure), true);
    }
    co_return false;
}

void PrinterUtil::printPreview(Row args)
{
    if (Navigator *nav = Navigator::instance()) {
        auto page = nav->push(QStringLiteral("/client_bill_receipt_preview"), std::move(args));
        Q_UNUSED(page);
    }
}

void PrinterUtil::dispose() { printerManager().destroyBluetooth(); }

// ---------------------------------------------------------------- settings

QString PrinterUtil::printSettingStorageKey(const QString &appId)
{
    // Account code "A01" and app id "12" give "A01:print_setting:12", so account sets on one
    // computer keep separate settings. With no binding selected the key starts at the colon.
    const QString accountCode = AppUtil::accountBindInfo ? rowText(*AppUtil::accountBindInfo, "account_code") : QString();
    return accountCode + QStringLiteral(":print_setting:") + appId;
}

Row PrinterUtil::loadStorageSetting(const QString &appId)
{
    // Accepts an object as well as JSON text, the form saveStorageSetting writes. Nothing stored
    // or empty text counts as no setting, but text that does not parse to an object, such as
    // "[1]", raises instead of being taken for an absent setting.
    const Row stored = LocalStore::instance().value(printSettingStorageKey(appId));
    if (stored.is_null())
        return Row::object();
    if (stored.is_object())
        return stored;
    if (stored.is_string()) {
        const std::string &text = stored.get_ref<const std::string &>();
        if (text.empty())
            return Row::object();
        auto parsed = parseJson(std::string_view(text));
        if (parsed && parsed->is_object())
            return *parsed;
    }
    throw AppError::text(QStringLiteral("本地打印设置格式错误"));
}

QCoro::Task<void> PrinterUtil::saveStorageSetting(QString appId, Row setting)
{
    const QString key = printSettingStorageKey(appId);
    // Stored as JSON text rather than as an object, which loadStorageSetting parses back.
    Row text = QString::fromUtf8(dumpJson(setting)).toStdString();
    co_await LocalStore::instance().setValue(key, std::move(text));
}

QCoro::Task<Row> PrinterUtil::loadGlobalPrintSetting(QString appId, std::optional<CancelToken> token)
{
    Row body = Row::object();
    body["id"] = toStd(appId);
    ApiPostArgs args;
    args.data = std::move(body);
    args.cancelToken = std::move(token);
    Row data = co_await HttpUtil::apiClientPost(QStringLiteral("print_setting.get"), std::move(args));
    if (!data.is_object())
        throw AppError::text(QStringLiteral("打印设置格式错误"));
    co_return data;
}

QCoro::Task<Row> PrinterUtil::loadPrintSetting(QString appId, std::optional<CancelToken> token)
{
    Row local = loadStorageSetting(appId);
    // A local copy with even one field wins as a whole; it is not merged with the global one.
    // Later global changes therefore do not show through here while that copy exists. An empty
    // global setting is saved but counts as absent, so the next call asks the server again.
    if (!local.empty())
        co_return local;
    Row global = co_await loadGlobalPrintSetting(appId, std::move(token));
    co_await saveStorageSetting(appId, global);
    co_return global;
}

// Built once and shared by reference. It leaves out printer_type, printer_server_ip and
// printer_server_port, the fields that choose how and where a job is sent.
const QStringList &PrinterUtil::globalSettingFields()
{
    static const QStringList fields = {
        QStringLiteral("exec_after_saved"), QStringLiteral("print_times"),  QStringLiteral("page_size"),
        QStringLiteral("print_type"),       QStringLiteral("title"),        QStringLiteral("tail"),
        QStringLiteral("qrcode"),           QStringLiteral("qrcode_bottom"), QStringLiteral("printer_cmd"),
        QStringLiteral("printer_device_id"), QStringLiteral("paper_width"), QStringLiteral("paper_height"),
        QStringLiteral("copies"),           QStringLiteral("walk_paper")};
    return fields;
}

// ---------------------------------------------------------------- hosts, ports, signature

bool PrinterUtil::isValidPrinterHost(const QString &host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    QHostAddress address;
    // Addresses are tried first because the name pattern has no colon and would refuse IPv6.
    if (address.setAddress(host))
        return true;
    // Each label is 1 to 63 characters: a first one, up to 61 in the middle and a last one, with
    // no hyphen at either end. "print-1.local" passes, while "-a" and "a/b" do not; one trailing
    // dot is accepted.
    static const QRegularExpression name(QStringLiteral(
        "^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\\.?$"));
    return name.match(host).hasMatch();
}

quint16 PrinterUtil::printerPort(const Row &setting)
{
    const Row &v = rowValue(setting, "printer_server_port");
    if (v.is_null())
        return kDefaultPort;
    bool ok = false;
    // Parsed wider than a port so that the range check sees the real number: 70000 is refused
    // here, whereas a direct cast to 16 bits would turn it into 4464.
    const qlonglong n = jsonText(v).trimmed().toLongLong(&ok);
    if (!ok)
        return kDefaultPort;
    if (n < 1 || n > 65535)
        throw AppError::text(QStringLiteral("打印端口不正确，应为1到65535"));
    return quint16(n);
}

QString PrinterUtil::printServerSalt()
{
    // The value set in the program wins over the environment, and the environment wins over the
    // build. An environment variable that is set but empty is passed over.
    if (s_salt)
        return *s_salt;
    const QByteArray env = qgetenv("CORVANE_PRINT_SERVER_SALT");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    return QStringLiteral(CORVANE_PRINT_SERVER_SALT);
}

// Passing nullopt removes the override and brings the environment or build value back into use.
void PrinterUtil::setPrintServerSalt(std::optional<QString> salt) { s_salt = std::move(salt); }

// Hashes the four parts joined in this order without separators: "12", "ab", 1000 and "s" give the
// digest of "12ab1000s". The order and the decimal timestamp are part of the protocol, so the
// server must build the same text.
QString PrinterUtil::signature(const QString &appId, const QString &nonce, qint64 timestamp, const QString &salt)
{
    return Util::generateMd5(appId + nonce + QString::number(timestamp) + salt);
}
