#pragma once
// The one entry through which bill pages print: the print setting of a bill kind (a local copy
// per account set, a global copy on the account-set server) and the dispatch of a receipt to
// the chosen Bluetooth printer, a network printer, the LAN print server or cloud printing.
#include "utils/printer/printer_device_ex.h"
#include "utils/printer/printer_transport.h"
#include "utils/row.h"
#include "utils/http/cancel_token.h"
#include "utils/http/pending_writes.h"
#include "utils/page_life.h"
#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Who hears what became of a job. While the page that printed stands and waits for it, it does,
// in the job's own words, and a printer to choose opens over it. Once that page went (the session
// ended under the print), or its user stopped waiting for the job (停止等待), the window does: the
// words name the bill, as the page then shown may be another or busy with something else, and no
// printer page opens for a print nobody waits for. Without a page, whoever stands asked. While a
// logout is under way, what nobody waits for is left to it: said on the sign-in page, or over the
// window should the logout leave the user signed in.
struct PrintTeller {
    std::optional<PageLife> page;
    QString bill;
    // Cancelled when the user stopped waiting for the job; none: nobody can stop it.
    std::optional<CancelToken> stopped;
    // The print's place on the ledger of writes, from its job's send to its mark's end (none: a
    // print held as no write): the cloud's and the print server's requests take it, so that the
    // session's end does not cut them, and what is said of the print is noted on it.
    std::shared_ptr<PendingWrites::Scope> job;

    bool nobodyWaits() const { return (page && !page->alive()) || (stopped && stopped->isCancelled()); }
    QString words(const QString &text) const;
    // Says what became of the job or its mark, once (`failed`: as an error): to the page while it
    // waits, in `pageText` when given; else over the window, `text` named by the bill (in a dialog
    // where its user stopped waiting, as the stop promised her the word); else, while a
    // logout is under way, to nobody now: the sign-in page says it, as the print's outcome noted
    // on `job`, or the logout over the window when it leaves the user signed in. `text` is noted
    // there whoever hears it.
    void tell(const QString &text, bool failed = false, const QString &pageText = {}) const;
};

class PrinterUtil
{
public:
    static constexpr int kBluetoothChunk = 182;
    static constexpr int kNetworkConnectTimeoutMs = 5000;
    static constexpr quint16 kDefaultPort = 9100;

    static PrinterManager &printerManager() { return PrinterManager::instance(); }

    // ---- printing ----
    // True when the receipt went to a printer, the print server or cloud printing; false when
    // nothing was printed. Types 1 to 3 raise their failures (the caller shows them); the
    // Bluetooth printer (type 0) shows its own and answers false. A job that went to a network
    // printer, the print server or the cloud is told with a toast (the printer is not in sight).
    // Nothing of it is cut by the page's going: what it says goes to `teller`. It shows no mask of
    // its own: it runs under its caller's wait (the print's), which names the job and offers the
    // way out.
    static QCoro::Task<bool> printReceipt(Row printData, Row setting, QString taskName = QStringLiteral("打印任务"),
                                          PrintTeller teller = {});
    static QString sentToPrinterText();
    static QString sentToPrintServerText();
    static QString sentToCloudText();
    // TSC when the print data's cmd is "tsc", else ESC/POS. Raises PrintDataError.
    static QByteArray getPrintBytes(const Row &printData);
    static QCoro::Task<bool> printReceiptByBluetooth(PrinterDeviceEx device, Row printData, PrintTeller teller = {});
    // Connects the Bluetooth printer; sets the record's status to 1 or 0 (memory only).
    static QCoro::Task<bool> bluetoothDeviceConnect(PrinterDeviceEx &device);
    // Opens the receipt preview page with the map and returns at once.
    static void printPreview(Row args);
    // Releases the Bluetooth connection (the main pages call it when they close).
    static void dispose();

    // ---- print settings ----
    // The account code of the selected binding, ":print_setting:" and the app id.
    static QString printSettingStorageKey(const QString &appId);
    // The local copy; an empty object when there is none. Raises when it is not a JSON object.
    static Row loadStorageSetting(const QString &appId);
    static QCoro::Task<void> saveStorageSetting(QString appId, Row setting);
    // The data of "print_setting.get" {id}; raises when it is not an object. `token`, the
    // page's, cuts the read as the page goes.
    static QCoro::Task<Row> loadGlobalPrintSetting(QString appId, std::optional<CancelToken> token = std::nullopt);
    // The local copy, or (when empty) the global one, then kept as the local copy.
    static QCoro::Task<Row> loadPrintSetting(QString appId, std::optional<CancelToken> token = std::nullopt);
    // The 14 fields that "print_setting.set" saves for the whole account set, in order.
    static const QStringList &globalSettingFields();

    // ---- network printers and the print server ----
    // An IPv4 or IPv6 address or a host name (letters, digits, hyphens, dots): nothing that
    // could change the URL or the socket's target beyond the host.
    static bool isValidPrinterHost(const QString &host);
    // The setting's printer_server_port: 9100 when absent or not a whole number; a whole number
    // outside 1..65535 raises.
    static quint16 printerPort(const Row &setting);
    // The shared secret of the print server's signature: set at build time
    // (CORVANE_PRINT_SERVER_SALT), overridden by the environment variable of the same name or by
    // setPrintServerSalt. Never written to a log or shown.
    static QString printServerSalt();
    static void setPrintServerSalt(std::optional<QString> salt);
    // The clock (milliseconds since 1970 UTC) and nonce of the signature; tests fix them.
    static inline std::function<qint64()> clock;
    static inline std::function<QString()> nonce;
    static QString signature(const QString &appId, const QString &nonce, qint64 timestamp, const QString &salt);

private:
    static QCoro::Task<bool> printToNetwork(Row printData, QString host, quint16 port);
    // `write`: the print's place on the ledger of writes, which the request takes.
    static QCoro::Task<bool> printToServer(Row printData, Row setting, QString host, quint16 port, QString taskName,
                                           std::shared_ptr<PendingWrites::Scope> write);
    static QCoro::Task<bool> printToCloud(Row printData, Row setting, QString taskName, std::shared_ptr<PendingWrites::Scope> write);
    static inline std::optional<QString> s_salt;
};
