#pragma once
// The goods lines of a bill editor, a component either family's page owns: the store
// (goods_lines.h) plus what reaches the server for it (one goods, new prices) and the one-at-a-time
// opening of a line for entry.
#include "mixins/goods_lines.h"
#include "utils/http/cancel_token.h"
#include "utils/messages/stoppable_wait.h"

#include <QCoroTask>
#include <QString>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class BillCommonCore;
struct SourceBillLink;

struct BillTotals {
    qint64 quantity = 0;
    double amount = 0;
    double unitAmount = 0;
};

// The optional keys of a price refresh besides the customer (null when absent).
struct PriceContext {
    std::optional<QString> shopId;
    std::optional<QString> vipId;
    std::optional<QString> billDate;
};

class BillCommonGoodsMixin
{
public:
    explicit BillCommonGoodsMixin(BillCommonCore &host);
    BillCommonGoodsMixin(const BillCommonGoodsMixin &) = delete;
    BillCommonGoodsMixin &operator=(const BillCommonGoodsMixin &) = delete;

    GoodsLines &lines() { return m_lines; }
    const GoodsLines &lines() const { return m_lines; }

    bool detailChanging = false;

    // The record's lines as they are now (copies).
    Row detailDatas() const { return m_lines.detail(); }
    // "goods.get" of one goods into the map; an entry already there keeps its rows, price,
    // remark and delivery date. A failure reaches the caller and leaves the map as it was. Read
    // through `life`: a stop of the wait it is read under leaves the map as it was too.
    QCoro::Task<Row> getGoodsDataByGoodsId(QString goodsId, Row lookupContext, PageLife life);
    // The picker's map replaces the goods; the bill has changed.
    void setSelectedDatasMapData(const Row &orderedMap);
    // A loaded record's lines replace the goods (no change of the bill).
    void loadRecord(const Row &record);
    // Opens one line for entry through the page's hook; a second call while one runs does nothing.
    QCoro::Task<void> changeDetailData(QString goodsId);
    BillTotals totalDatas() const;
    Row getDetailForSave() const { return m_lines.detailForSave(); }
    // New prices for every line ("goods.prices"). Without force asks first (false when declined).
    // A failure is shown and raised. Its wait ("正在刷新价格…") holds the keys and offers 停止等待:
    // stopped, no price changes, the user is told so and a cancellation is raised. Given `within`,
    // it is a step of that wait (a customer's pick), whose holder says what a stop left undone.
    QCoro::Task<bool> refreshAllPrice(std::optional<QString> customerId, bool force, QString priceMode,
                                      PriceContext context = {}, std::optional<WaitSteps> within = {});
    // refreshAllPrice, unasked, as a step of a choice's wait (`steps`): a failure is shown by the
    // price request and ends the step, the lines keeping their prices; the wait's stop is raised.
    QCoro::Task<void> refreshAllPriceStep(std::optional<QString> customerId, QString priceMode, WaitSteps steps);
    // New prices for every line from the goods' own records, for a bill whose prices come with the
    // goods record of its party (the purchase bills: "goods.get" with the supplier in the lookup
    // context, all goods asked at once behind one overlay): the record's priceField value becomes
    // the line's price; a record without one keeps the line's. All or nothing: a failure is told
    // in a dialog (pricesNotRefreshedText), no price changes and false comes back; so does a
    // refresh overtaken by a later one, and one whose wait the user stopped (停止等待; told so).
    QCoro::Task<bool> refreshPricesFromGoods(Row lookupContext, QString priceField);
    static QString pricesNotRefreshedText(const QString &cause);

    // ---- price refreshes on their way ----
private:
    struct PriceRefreshes;

public:
    // What a price refresh was asked for: the bill on the page (its id, its lines as loaded or
    // started) and whether it was being edited then.
    struct PriceAsk {
        QString bill;
        quint64 lines = 0;
        bool editing = false;
    };
    PriceAsk priceAsk() const;
    // Whether the page still holds what a refresh asked for: the same bill, its lines not read
    // again, and, where it was asked while the bill was edited, the bill still edited. A bill
    // shown read-only again (saved, its edit given up) keeps the figures it was read with.
    bool stillAsked(const PriceAsk &ask) const;
    // A price refresh on its way for as long as this lives; a step after "goods.prices" (the last
    // outbound prices) holds one over the whole refresh. It may outlive the page.
    class RefreshOnItsWay
    {
    public:
        explicit RefreshOnItsWay(BillCommonGoodsMixin &goods);
        ~RefreshOnItsWay();
        RefreshOnItsWay(const RefreshOnItsWay &) = delete;
        RefreshOnItsWay &operator=(const RefreshOnItsWay &) = delete;
        // The refresh failed, the bill keeping its prices: a save that waited for it stops.
        void failed(std::exception_ptr failure);

    private:
        std::shared_ptr<PriceRefreshes> m_refreshes;
    };
    // The first check of a save (from the kind's beforeSave, with the checks' token): a save
    // pressed while new prices are on their way waits for them, so the bill goes with the
    // prices the page was asked for, never with the old ones. True once none is on its way;
    // false once the token ended (停止等待, the page closed). Where a refresh the save waited for
    // failed, the prices are not what the user asked for: that is raised and the save stops (the
    // next one goes with the prices as they stand).
    QCoro::Task<bool> pricesSettled(CancelToken saveChecks);
    static QString saveStoppedForPricesText(const QString &cause);
    // A "goods.prices" reply [{goods_id, price}] into the lines: the first item of a line's goods
    // gives its price; a line the reply does not price (no item, or one without a price) keeps
    // its own, never 0.
    static void applyPrices(GoodsLines &lines, const Row &prices);
    // Whether some row has a quantity (the sizes-as-columns grid needs one).
    bool detailHasQuantities() const { return m_lines.hasQuantities(); }
    // The old name of detailHasQuantities: it answers whether some row HAS a quantity.
    bool detailDatasIsEmpty() const { return detailHasQuantities(); }
    void setBillGoodsRemarkContent(const QString &goodsId, const QString &text) { m_lines.setRemark(goodsId, text); }
    QString billGoodsRemark(const QString &goodsId) const { return m_lines.remark(goodsId); }

    // ---- barcodes ----
    bool scanInputMode = true; // 扫码输入 (a scanner gun) or 手工输入
    // One lookup of a code: true when a piece was added, false when nothing was tried (empty code,
    // the page refused), none when the lookup failed (shown with the error sound).
    QCoro::Task<std::optional<bool>> inputByBarcode(QString code, std::optional<Row> extraFilter = std::nullopt);
    // A submission of the barcode line. Lookups run one after another in the order the codes came:
    // a code read while one is looked up waits its turn, so two reads of a new goods make one line
    // of two pieces, never two lines.
    QCoro::Task<void> submitBarcode(QString code);
    bool barcodeBusy() const { return m_barcodeRunning; }
    // The option "input_continue_scan", read once per page.
    QCoro::Task<bool> isInputContinueScan();
    // The camera read: "/scanner" (this platform reads no code there).
    QCoro::Task<bool> scanGoodsBarcode(Row filter);

    // ---- batch edit ----
    // "批量修改价格" / "批量修改折扣" over every goods line; a value that is no number is refused
    // and the dialog stays open. The page's whole-price rule is read first; lines a discount
    // could not change are counted in a toast.
    QCoro::Task<void> showBatchEditDialog();
    // The edit itself: the price, or the tag price times the discount (two decimals), made whole
    // with wholePrices (halves away from zero). A discount leaves a line without a tag price as it
    // is. The number of lines so left alone; none (and nothing changed) when the value is no number.
    static std::optional<int> applyBatchEdit(GoodsLines &lines, const QString &choice, const QString &value,
                                             bool wholePrices = false);
    static QString batchLeftAloneText(int lines);

    // ---- copy into another kind ----
    // The kinds a bill copies into, read through `life` (a read of the page's wait).
    QCoro::Task<Rows> initCopyBillItems(PageLife life);
    QCoro::Task<void> doCopy();
    // How a copy target is chosen; the view installs the dialog (tests script it).
    std::function<QCoro::Task<std::optional<Row>>(Rows targets)> copyTargetChooser;

    // ---- stock ----
    // Fetches the stock of every row; every row's earlier stock is dropped first. A failure is
    // shown and yields false. For a check of a save, `saveChecks` is the checks' token
    // (BillCommonCore::checkToken): the request then goes with it under the save's wait and its
    // failure reaches the save.
    QCoro::Task<bool> fillGoodsStock(int stockType, Row extra, QString stockApiUrl = QStringLiteral("goods_warehouse_stock.get"),
                                     std::optional<CancelToken> saveChecks = std::nullopt);
    Rows getCheckGoodsStockGridRows() const;
    QCoro::Task<bool> showCheckGoodsStockDialog(QString stockTitle, int forAudit, bool mustExistStock);
    // Whether the save (or audit) may go on: false when the stock could not be fetched (for a check
    // of a save, `saveChecks`, its failure reaches the save), and once the checks' token ended.
    QCoro::Task<bool> checkGoodsStockBeforeSave(int stockType, Row extra, bool mustExistStock = false, int forAudit = 0,
                                                std::optional<CancelToken> saveChecks = std::nullopt);
    static QString stockTitle(int stockType);
    // The kind's Stock input type (option "<kind>_input_stock_type"), read at the first need and
    // kept for the page's life: 1 usable stock, 0 physical stock ("stock" or empty), -1 otherwise.
    // A failed read reaches the caller and is tried again at the next need.
    QCoro::Task<int> getInputStockType();
    int cachedInputStockType() const { return m_inputStockType; } // -999 until read
    static int stockTypeOf(const Row &content);
    // The stock a goods lookup asks the server for with its goods: "show_usable_stock" (type 1)
    // or "show_stock" (type 0) true; nothing for -1.
    static void askStock(Row &lookupExtra, int stockType);
    // Whether over-stock lines block: the save's (forAudit 0) or the audit's must-exist option,
    // unless a super-checker may pass it ("<kind>_supercheck_can_overstock").
    static bool stockBlocks(bool mustExistOption, bool superCheck, bool superCheckCanOverstock);
    // The stock check of a save or an audit by the kind's options, with the request's extra keys.
    // A failed option read reaches the caller; a failed stock request refuses (for a check of a
    // save, `saveChecks`, as checkGoodsStockBeforeSave).
    QCoro::Task<bool> checkKindStock(int forAudit, bool superCheck, Row extra, std::optional<CancelToken> saveChecks = std::nullopt);
    // The grid of over-stock rows inside the dialog; the view installs it (without it: a text).
    std::function<QObject *(BillCommonGoodsMixin &goods, QString stockTitle, int forAudit)> stockGridView;

    // ---- a bill taken from a source bill (SourceBillLink) ----
    // The picker's map checked with the page's checkRelateGoods, every row with a quantity; the
    // first refusal is shown with the error sound and false comes back: the whole pick is dropped.
    // A page without a source bill passes everything.
    bool checkRelatePicked(const Row &pickedMap);
    // The entry the panel confirmed for one goods, checked as a pick of it: false (shown) when the
    // source refuses a row; the line then stays as it was.
    bool checkRelateEntry(const QString &goodsId, const Row &entry);
    // The rows (colour id, size id) with a quantity of an entry of one goods that the source
    // refuses; the first refusal is shown with the error sound. Empty: the source takes it all.
    QList<QPair<QString, QString>> refusedEntryRows(const QString &goodsId, const Row &entry);
    // The entry panel's check before it closes (GoodsEntryPanelArgs::checkEntry) for one goods.
    std::function<QList<QPair<QString, QString>>(const Row &entry)> entryCheck(const QString &goodsId);
    // The grid inside the difference dialog; the view installs it (without it: a text).
    std::function<QObject *(const SourceBillLink &link, Rows differences)> differenceGridView;

private:
    // The goods of a code onto the lines, read through `life` (a read of the page's wait).
    QCoro::Task<bool> lookupBarcode(Row filter, PageLife life);
    // The server's order of a size group whose columns are in doubt ("goods_base_size_group.get"),
    // given to the lines; without an answer the lines keep their guess.
    QCoro::Task<void> readGroupOrder(QString groupId);

    BillCommonCore &m_host;
    std::deque<QString> m_barcodeQueue;
    bool m_barcodeRunning = false;
    std::optional<bool> m_continueScan;
    int m_inputStockType = -999;
    GoodsLines m_lines;
    bool m_quiet = false;
    std::shared_ptr<PriceRefreshes> m_refreshes;
};
