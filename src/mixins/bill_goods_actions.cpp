// Barcode entry, batch edit, copy into another kind and the stock check of BillCommonGoodsMixin.
#include "mixins/bill_common_goods_mixin.h"

#include "mixins/bill_common_mixin_ex.h"
#include "mixins/page_post.h"
#include "mixins/source_bill_link.h"
#include "mixins/stock_fill.h"
#include "utils/http/app_error.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/dialogs.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/option_util.h"

#include <QHash>
#include <QPointer>
#include <memory>

// ---- barcodes ----

QCoro::Task<bool> BillCommonGoodsMixin::lookupBarcode(Row filter, PageLife life)
{
    // Puts one piece of the scanned goods on the bill, either onto its existing line or as a new
    // line. Failure is reported by AppError and success by true. Every wait goes through the life
    // passed in, and the requests carry that life's token.
    QCoro::Task<Row> request = postWithPageToken(life.token(), QStringLiteral("goods.get_by_barcode"), std::move(filter));
    const Row reply = co_await life(std::move(request));
    // A reply that is no object and an empty object both count as an unknown code. The throw comes
    // before m_lines is touched, so the bill is unchanged.
    if (!reply.is_object() || reply.empty())
        throw AppError::text(QStringLiteral("无效的条形码"));
    const QString goodsId = GoodsLines::trimmedId(rowValue(reply, "id"));
    // Refuses by throwing. It has to run before both addPiece and put, otherwise a goods the
    // source bill does not allow would already be on the bill when the error is shown.
    m_host.checkRelateGoods(goodsId, rowText(reply, "color_id"), rowText(reply, "size_id"), rowText(reply, "code"));
    Row colorSize = Row::object();
    for (const char *key : {"color_id", "color_name", "size_id", "size_name"})
        colorSize[key] = rowValue(reply, key);
    // A goods already on the bill needs no record of its own, so a repeated scan ends here after a
    // single request.
    if (m_lines.contains(goodsId)) {
        m_lines.addPiece(goodsId, colorSize);
        co_return true;
    }
    // A new goods: with the page's context its record (colours, sizes, the stock the panel would
    // show) comes first, so the line enters the bill with its size positions and its stock;
    // without it, or when that fails, the line is what the code gave.
    Row entry = Row::object();
    const std::optional<Row> context = co_await life(m_host.barcodeGoodsReadContext());
    if (context) {
        try {
            Row body = Row::object();
            body["id"] = toStd(goodsId);
            // A context that is present but no object still asks for the record, with an empty
            // extra. Only an absent context skips the read.
            body["extra"] = context->is_object() ? *context : Row::object();
            QCoro::Task<Row> request = postWithPageToken(life.token(), QStringLiteral("goods.get"), std::move(body));
            const Row record = co_await life(std::move(request));
            if (record.is_object()) {
                entry = record;
                // The goods' own remark is not the line's.
                entry["remark"] = "";
                entry["delivery_date"] = "";
            }
        } catch (const AppError &e) {
            // A failed record read is otherwise swallowed and the line is built from the code's
            // reply alone. A page that has gone or a cancelled request must leave the function
            // instead, because the code below writes to the bill's lines.
            life.rethrowIfGone();
            if (e.isCancelled())
                throw;
        }
        // Picked or read meanwhile: the piece goes onto that line.
        if (m_lines.contains(goodsId)) {
            // The first contains test ran before two waits, during which other code could add the
            // same goods, so its answer may be out of date here.
            m_lines.addPiece(goodsId, colorSize);
            co_return true;
        }
    }
    // Written after the record was copied into entry, so for these fields the code's reply wins
    // over the record. A price in the reply replaces the one goods.get returned.
    entry["id"] = toStd(goodsId);
    for (const char *key : {"name", "code", "avatar_url", "static_file_id", "unit_price", "purchase_price", "whole_price", "price"})
        entry[key] = rowValue(reply, key);
    // Only a new line's first piece gets its quantity here; the pieces handed to addPiece above
    // carry colour and size alone.
    colorSize["quantity"] = 1;
    // The code's reply carries no stock: the row shows the goods' stock of its colour and size.
    if (const std::optional<qint64> stock = GoodsLines::stockIn(entry, rowText(colorSize, "color_id"), rowText(colorSize, "size_id")))
        colorSize["stock"] = *stock;
    // Replaces whatever detail the record brought with the one scanned piece. It must follow the
    // stockIn call, which is given entry as the record left it.
    entry["detail"] = Row::array({colorSize});
    m_lines.put(goodsId, std::move(entry));
    co_return true;
}

// Runs the source-bill check over a map of goods entries, as the picker returns it. The first
// refusal stops the walk, is shown as an error and gives false. A value that is no object holds
// nothing to check and passes.
bool BillCommonGoodsMixin::checkRelatePicked(const Row &pickedMap)
{
    if (!pickedMap.is_object())
        return true;
    // The picked rows are checked against an index of the source, not a scan of it per row.
    const SourceBillLink::CheckScope scope;
    try {
        for (const auto &[key, entry] : pickedMap.items()) {
            Q_UNUSED(key);
            const QString goodsId = rowText(entry, "id");
            if (goodsId.isEmpty())
                continue;
            const QString code = rowText(entry, "code");
            // Rows with quantity 0 are passed over, so a colour and size that is listed but not
            // ordered cannot refuse the whole pick.
            for (const Row &r : rowValue(entry, "detail"))
                if (rowInt(r, "quantity") != 0)
                    m_host.checkRelateGoods(goodsId, rowText(r, "color_id"), rowText(r, "size_id"), code);
        }
    } catch (const AppError &e) {
        MessageUtil::showErrorMessage(e, true);
        return false;
    }
    return true;
}

// Checks a single entry by wrapping it as a map of one, so it follows the same rules and shows the
// same error as a pick.
bool BillCommonGoodsMixin::checkRelateEntry(const QString &goodsId, const Row &entry)
{
    Row picked = Row::object();
    picked[toStd(goodsId)] = entry;
    // checkRelatePicked skips entries without an id, so an entry lacking one would pass unchecked
    // if the id were not filled in here.
    if (!rowHas(entry, "id"))
        picked[toStd(goodsId)]["id"] = toStd(goodsId);
    return checkRelatePicked(picked);
}

// Unlike checkRelatePicked this goes on after a refusal and returns the colour and size ids of
// each refused row. With quantities 3, 0 and 2 where the first and last are refused, the result
// holds two pairs and one message is shown, that of the first.
QList<QPair<QString, QString>> BillCommonGoodsMixin::refusedEntryRows(const QString &goodsId, const Row &entry)
{
    QList<QPair<QString, QString>> refused;
    QString first;
    const SourceBillLink::CheckScope scope;
    const QString code = rowText(entry, "code");
    for (const Row &r : rowValue(entry, "detail")) {
        if (rowInt(r, "quantity") == 0)
            continue;
        try {
            m_host.checkRelateGoods(goodsId, rowText(r, "color_id"), rowText(r, "size_id"), code);
        } catch (const AppError &e) {
            if (first.isEmpty())
                first = e.message();
            refused << qMakePair(rowText(r, "color_id"), rowText(r, "size_id"));
        }
    }
    if (!refused.isEmpty())
        MessageUtil::showErrorMessage(first, true);
    return refused;
}

// Hands refusedEntryRows out as a callback that may outlive the page. The captured this is used
// only while the QPointer still finds the host; after that the callback reports no refused rows.
std::function<QList<QPair<QString, QString>>(const Row &)> BillCommonGoodsMixin::entryCheck(const QString &goodsId)
{
    QPointer<QObject> host(&m_host);
    return [this, host, goodsId](const Row &entry) {
        return host ? refusedEntryRows(goodsId, entry) : QList<QPair<QString, QString>>();
    };
}

// False means the input was not accepted: an empty code, or checkBeforeInput said no. Otherwise
// the optional from execRead is passed on, and an empty one means the lookup brought no result.
QCoro::Task<std::optional<bool>> BillCommonGoodsMixin::inputByBarcode(QString code, std::optional<Row> extraFilter)
{
    if (code.isEmpty() || !m_host.checkBeforeInput())
        co_return false;
    // A filter given as an object replaces the host's own filter instead of being merged with it.
    // The barcode is written last and so overrides a barcode key in either.
    Row filter = extraFilter && extraFilter->is_object() ? *extraFilter : m_host.inputExtraFilter();
    if (!filter.is_object())
        filter = Row::object();
    filter["barcode"] = toStd(code);
    Util::ExecOptions options;
    options.sound = true;
    const WaitText words("正在查找条码…");
    // The lambda keeps its own filter and gives lookupBarcode a copy on each run, so nothing
    // refers back to this call's locals.
    auto lookUp = [this, filter = std::move(filter)](const PageLife &through) { return lookupBarcode(filter, through); };
    const std::optional<bool> added = co_await m_host.life(Util::execRead(m_host.life, words, std::move(lookUp), {}, options));
    co_return added;
}

// Works off scanned codes one at a time in the order they came, so that each lookup sees the lines
// left by the one before.
QCoro::Task<void> BillCommonGoodsMixin::submitBarcode(QString code)
{
    m_barcodeQueue.push_back(code);
    // The code is queued before this test, so the loop already running picks it up. If B and C
    // arrive while A is looked up, both calls return at once and A's call handles B, then C. A
    // finished call therefore does not mean its code has been looked up.
    if (m_barcodeRunning)
        co_return;
    m_barcodeRunning = true;
    while (!m_barcodeQueue.empty()) {
        // Taken off the queue before the wait, since submissions during the lookup append to the
        // same queue and the loop test must see them.
        const QString next = m_barcodeQueue.front();
        m_barcodeQueue.pop_front();
        // The result is ignored on purpose of the loop: a code that was not added does not hold up
        // the codes behind it.
        co_await m_host.life(inputByBarcode(next));
    }
    m_barcodeRunning = false;
    // An empty submission still marks the bill as changed, as a rebuild of its lines does.
    m_host.dataChanged = true;
    m_host.repaint();
}

// Reads the option once and keeps it in m_continueScan, so later scans skip the request.
QCoro::Task<bool> BillCommonGoodsMixin::isInputContinueScan()
{
    if (!m_continueScan) {
        const CancelToken token = m_host.pageToken();
        const Row content = co_await m_host.life(OptionSetting::getOptionSettingContent(QStringLiteral("input_continue_scan")));
        const bool on = OptionSetting::toBool(content);
        // The answer is still returned when the page was closed during the read, but the member is
        // left alone. The token was taken before the wait so that this test does not need the
        // host.
        if (token.isCancelled())
            co_return on;
        m_continueScan = on;
    }
    co_return *m_continueScan;
}

// True only when a single scanned code was put on the bill. Closing the scanner without a code, an
// empty code and continuous mode all give false.
QCoro::Task<bool> BillCommonGoodsMixin::scanGoodsBarcode(Row filter)
{
    const CancelToken token = m_host.pageToken();
    const bool continuous = co_await m_host.life(isInputContinueScan());
    Navigator *nav = Navigator::instance();
    if (token.isCancelled() || !nav)
        co_return false;
    Row args = Row::object();
    if (continuous)
        args["continuous"] = true;
    const std::optional<Row> read = co_await m_host.life(nav->push(QStringLiteral("/scanner"), std::move(args)));
    // In continuous mode the value the scanner page returns is not treated as a code, so nothing
    // is looked up here.
    if (continuous || !read)
        co_return false;
    // The scanner may return the bare code as a string or an object holding it under code.
    const QString code = read->is_string() ? toQ(read->get<std::string>()) : rowText(*read, "code");
    if (code.isEmpty())
        co_return false;
    co_return (co_await m_host.life(inputByBarcode(code, filter))).value_or(false);
}

// ---- batch edit ----

namespace {

// The type decides which input rule applies. applyBatchEdit builds the same kind of item to find
// the rule it parses with, so changing the type here changes both the dialog's field and the
// parsing.
Row batchItem(const char *id, const char *name)
{
    Row item = Row::object();
    item["id"] = id;
    item["name"] = name;
    item["type"] = "numeric2";
    return item;
}

} // namespace

// Sets the price of every goods line from one typed number. No value means the text was refused
// and nothing changed; otherwise the result counts the lines a discount could not be applied to.
std::optional<int> BillCommonGoodsMixin::applyBatchEdit(GoodsLines &lines, const QString &choice, const QString &value,
                                                         bool wholePrices)
{
    // Read as the dialog's field reads it: "1e12" or "0.855" is no price or discount.
    const TypedNumber typed = readTypedNumber(value, *DialogUtil::batchInputRule(batchItem("price", "")).figure);
    if (!typed.taken())
        return std::nullopt;
    // Nothing typed changes nothing.
    if (typed.blank)
        return 0;
    const Decimal number = *typed.value;
    const bool discount = choice == QLatin1String("discount");
    int leftAlone = 0;
    lines.forEachEntry([&](const QString &, Row &e) {
        if (!GoodsLines::isLine(e))
            return;
        Decimal price = number;
        if (discount) {
            // A discount needs a tag price to work from: without one the line keeps its price
            // rather than becoming free.
            const Decimal tag = rowDecimal(e, "unit_price");
            if (tag.sign() <= 0) {
                ++leftAlone;
                return;
            }
            // The discount is a factor on the tag price, not a percentage: 59.90 with 0.88 gives
            // 52.712, stored as 52.71.
            price = (tag * number).rounded(2);
        }
        // Applies to typed prices and to discounted ones, and works on the figure already rounded
        // to cents: 52.71 becomes 53.
        if (wholePrices)
            price = price.rounded(0);
        e["price"] = price.toDouble();
    });
    return leftAlone;
}

QString BillCommonGoodsMixin::batchLeftAloneText(int lines)
{
    return QStringLiteral("%1个货品没有吊牌价，价格未修改").arg(lines);
}

QCoro::Task<void> BillCommonGoodsMixin::showBatchEditDialog()
{
    // Whole-number prices are read again first: the option may have changed since the page opened.
    const bool whole = co_await m_host.life(m_host.batchPricesWhole());
    Rows items{batchItem("price", "批量修改价格"), batchItem("discount", "批量修改折扣")};
    // The dialog may stay open after the page went, and this wait with it: what its 确定 touches
    // is shared with it and the page is looked at first.
    const PageLife life = m_host.life;
    // Carries the count out of the callback. It stays empty until a number is accepted, which
    // keeps a dismissed dialog apart from an edit that skipped no line.
    const auto leftAlone = std::make_shared<std::optional<int>>();
    RowOkAction onOk = [this, life, whole, leftAlone](Row value, WaitSteps) -> QCoro::Task<bool> {
        const QString text = rowText(value, "value").trimmed();
        // The page is tested before m_lines is used. Blank text and a gone page both end as
        // accepted with nothing changed; only an unreadable number answers false.
        if (text.isEmpty() || !life)
            co_return true;
        *leftAlone = applyBatchEdit(m_lines, rowText(value, "id"), text, whole);
        if (!*leftAlone) {
            MessageUtil::showToast(QStringLiteral("请输入正确的数字"));
            co_return false;
        }
        co_return true;
    };
    co_await life(DialogUtil::showDropdownDialog(std::move(items), std::move(onOk)));
    if (leftAlone->value_or(0) > 0)
        MessageUtil::showToast(batchLeftAloneText(**leftAlone));
}

// ---- copy ----

QCoro::Task<Rows> BillCommonGoodsMixin::initCopyBillItems(PageLife life)
{
    // Turns the server's list into chooser items. A reply that is no array gives an empty list,
    // not an error.
    QCoro::Task<Row> request = postWithPageToken(life.token(), QStringLiteral("copy_bill.list"), Row());
    const Row reply = co_await life(std::move(request));
    Rows targets;
    if (reply.is_array())
        for (const Row &e : reply) {
            Row t = Row::object();
            t["id"] = rowValue(e, "id");
            t["name"] = rowValue(e, "name");
            // The key changes its spelling here: the reply has routename, while doCopy reads
            // routeName from the chosen item.
            t["routeName"] = rowValue(e, "routename");
            t["arguments"] = Row::object();
            targets.push_back(std::move(t));
        }
    co_return targets;
}

// Leaves this bill for a new one of another kind, filled with its record and lines. Each early
// return comes before the bill is altered, so a dismissed chooser keeps it as it was.
QCoro::Task<void> BillCommonGoodsMixin::doCopy()
{
    const WaitText words("正在获取复制到的模块信息");
    auto read = [this](const PageLife &through) { return initCopyBillItems(through); };
    const std::optional<Rows> targets = co_await m_host.life(Util::execRead(m_host.life, words, std::move(read)));
    if (!targets || !copyTargetChooser)
        co_return;
    const std::optional<Row> chosen = co_await m_host.life(copyTargetChooser(*targets));
    if (!chosen)
        co_return;
    // The target is the server's word: one this program has not opens nothing, and the bill
    // stays as it was rather than giving way to a blank page.
    const QString target = rowText(*chosen, "routeName");
    if (target.isEmpty() || !serverNamedRouteOpens(target))
        co_return;
    // Blanked before recordForLeaving is called and after the last test of the target. Done
    // earlier, a refused target would leave the open bill without its id and code.
    m_host.dataItem["id"] = "";
    m_host.dataItem["code"] = "";
    Row args = Row::object();
    // The kind's copyDropKeys are erased from this local record only; the page's own dataItem
    // keeps them.
    Row record = m_host.recordForLeaving();
    for (const QString &key : m_host.kind().copyDropKeys)
        record.erase(toStd(key));
    args["dataItem"] = std::move(record);
    args["selectedDatasMap"] = m_lines.toMap();
    if (Navigator *nav = Navigator::instance())
        nav->pushReplacement(target, std::move(args));
}

// ---- stock ----

QString BillCommonGoodsMixin::stockTitle(int stockType)
{
    return stockType == 1 ? QStringLiteral("可用库存") : QStringLiteral("库存");
}

QCoro::Task<bool> BillCommonGoodsMixin::fillGoodsStock(int stockType, Row extra, QString stockApiUrl,
                                                       std::optional<CancelToken> saveChecks)
{
    // Reads the stock of all goods lines into their rows. With saveChecks the request runs under
    // the save's token and its errors go to the caller; otherwise it runs under its own wait text.
    // True means the stocks were written.
    const CancelToken token = saveChecks.value_or(m_host.pageToken());
    Row body = Row::object();
    body["stock_type"] = stockType;
    Row ids = Row::array();
    QSet<QString> asked;
    for (int i = 0; i < m_lines.size(); ++i)
        if (GoodsLines::isLine(m_lines.entryAt(i))) {
            // The request carries the id as the line has it, while asked holds the trimmed form
            // that clearStocks is given below.
            ids.push_back(rowValue(m_lines.entryAt(i), "id"));
            asked.insert(GoodsLines::trimmedId(rowValue(m_lines.entryAt(i), "id")));
        }
    body["goods_ids"] = std::move(ids);
    // Copied last, so an extra key named stock_type or goods_ids replaces the value set above.
    if (extra.is_object())
        for (const auto &[k, v] : extra.items())
            body[k] = v;
    std::optional<Row> reply;
    if (saveChecks) {
        // A check of a save: under the save's wait and its way out, its failure the save's.
        QCoro::Task<Row> request = postWithPageToken(token, stockApiUrl, std::move(body));
        reply = co_await m_host.life(std::move(request));
    } else {
        const WaitText words("正在获取%1", stockTitle(stockType));
        auto read = [stockApiUrl, body](const PageLife &through) { return postWithPageToken(through.token(), stockApiUrl, body); };
        reply = co_await m_host.life(Util::execRead(m_host.life, words, std::move(read)));
    }
    if (!reply || token.isCancelled())
        co_return false;
    // No row asked for may be judged on the stock of an earlier check; a failed read leaves the
    // stocks the rows showed (cleared before the request, every card said 库存: 0 / 库存不足 after a
    // failure). A line scanned onto the bill while the read was on its way was not asked for: it
    // keeps the stock it came with (cleared, a phone's card said 库存: 0 / 库存不足 for it).
    m_lines.clearStocks(asked);
    // Filling has to follow the clearing, or the new stocks would be wiped. A goods that was asked
    // for but is missing from the reply ends up without a stock.
    fillStocks(m_lines, *reply);
    co_return true;
}

// Lists the colour and size rows whose stock is below their quantity. Quantity 5 with stock 3 is
// listed, 5 with 5 is not, and quantity 0 is skipped whatever the stock.
Rows BillCommonGoodsMixin::getCheckGoodsStockGridRows() const
{
    Rows rows;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Row &line = m_lines.entryAt(i);
        for (const Row &cs : rowValue(line, "detail")) {
            const qint64 quantity = rowInt(cs, "quantity");
            const qint64 stock = rowInt(cs, "stock");
            if (quantity == 0 || stock >= quantity)
                continue;
            Row r = Row::object();
            r["goods_id"] = rowValue(line, "id");
            r["goods_code"] = rowValue(line, "code");
            r["color_id"] = rowValue(cs, "color_id");
            r["color_name"] = rowValue(cs, "color_name");
            r["size_id"] = rowValue(cs, "size_id");
            r["quantity"] = quantity;
            r["stock"] = stock;
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

// Tells whether the save may go on as far as stock is concerned. It judges the stocks now in the
// lines, so fillGoodsStock must have run before.
QCoro::Task<bool> BillCommonGoodsMixin::showCheckGoodsStockDialog(QString title, int forAudit, bool mustExistStock)
{
    const Rows rows = getCheckGoodsStockGridRows();
    if (rows.empty())
        co_return true;
    DialogContent content;
    if (stockGridView) {
        content = DialogContent::fromView([this, title, forAudit] { return stockGridView(*this, title, forAudit); });
    } else {
        // Without a grid view each shortage becomes one text line, for example "A01 红 M 数量5 库存3"
        // for quantity 5 and stock 3.
        QStringList lines;
        for (const Row &r : rows)
            lines << QStringLiteral("%1 %2 %3 数量%4 %5%6")
                         .arg(rowText(r, "goods_code"), rowText(r, "color_name"), rowText(r, "size_id"))
                         .arg(rowInt(r, "quantity"))
                         .arg(title)
                         .arg(rowInt(r, "stock"));
        content = DialogContent::fromText(lines.join(QLatin1Char('\n')));
    }
    BaseDialogOptions options;
    // When stock must exist there is nothing to decide, so the dialog has no cancel and its button
    // merely acknowledges.
    options.canCancel = !mustExistStock;
    const bool confirmed = co_await m_host.life(DialogUtil::showBaseDialog(std::move(content),
                                                               mustExistStock ? QStringLiteral("确定") : QStringLiteral("继续保存"),
                                                               QStringLiteral("超出") + title, options));
    // With mustExistStock even a confirmed dialog gives false, so the save stops; without it,
    // confirming means saving despite the shortage.
    co_return confirmed && !mustExistStock;
}

QCoro::Task<bool> BillCommonGoodsMixin::checkGoodsStockBeforeSave(int stockType, Row extra, bool mustExistStock, int forAudit,
                                                                  std::optional<CancelToken> saveChecks)
{
    const CancelToken token = saveChecks.value_or(m_host.pageToken());
    if (token.isCancelled())
        co_return false;
    QCoro::Task<bool> filled = fillGoodsStock(stockType, std::move(extra), QStringLiteral("goods_warehouse_stock.get"), saveChecks);
    // A failed read stops here with false rather than comparing against stocks of an earlier read.
    if (!(co_await m_host.life(std::move(filled))) || token.isCancelled())
        co_return false;
    co_return co_await m_host.life(showCheckGoodsStockDialog(stockTitle(stockType), forAudit, mustExistStock));
}

// Maps the option to the stock type used in requests: usable_stock is 1, stock or an empty text is
// 0, and a null or any other text is -1, for which askStock adds no key.
int BillCommonGoodsMixin::stockTypeOf(const Row &content)
{
    if (content.is_null())
        return -1;
    const QString text = jsonText(content);
    if (text == QLatin1String("usable_stock"))
        return 1;
    if (text.isEmpty() || text == QLatin1String("stock"))
        return 0;
    return -1;
}

void BillCommonGoodsMixin::askStock(Row &lookupExtra, int stockType)
{
    if (stockType == 1)
        lookupExtra["show_usable_stock"] = true;
    else if (stockType == 0)
        lookupExtra["show_stock"] = true;
}

QCoro::Task<int> BillCommonGoodsMixin::getInputStockType()
{
    // -999 marks the option as not read yet. It cannot be -1, since that is a real answer of
    // stockTypeOf and would be read again each time.
    if (m_inputStockType != -999)
        co_return m_inputStockType;
    const CancelToken token = m_host.pageToken();
    const Row content = co_await m_host.life(OptionSetting::getOptionSettingContent(m_host.kind().stockTypeOption()));
    const int type = stockTypeOf(content);
    // The page may have been closed while the option was read: nothing of it is touched then.
    if (!token.isCancelled())
        m_inputStockType = type;
    co_return type;
}

// A shortage blocks unless both super-check values are true. With the must-exist option on, a
// super check without the overstock right still blocks, and one with it only warns.
bool BillCommonGoodsMixin::stockBlocks(bool mustExistOption, bool superCheck, bool superCheckCanOverstock)
{
    return mustExistOption && !(superCheck && superCheckCanOverstock);
}

QCoro::Task<bool> BillCommonGoodsMixin::checkKindStock(int forAudit, bool superCheck, Row extra, std::optional<CancelToken> saveChecks)
{
    const CancelToken token = saveChecks.value_or(m_host.pageToken());
    if (token.isCancelled())
        co_return false;
    const BillKind &kind = m_host.kind();
    const int stockType = co_await m_host.life(getInputStockType());
    // Any forAudit other than 0 chooses the audit's option, so saving and auditing can differ in
    // strictness.
    const QString mustOption = kind.option(forAudit != 0 ? "audit_must_exist_stock" : "save_must_exist_stock");
    const std::optional<bool> must = co_await m_host.life(OptionSetting::getOptionSettingContentBool(mustOption));
    bool canOverstock = false;
    // The overstock option can change the outcome of stockBlocks only in this case, so otherwise
    // its read is spared. An option without a value counts as off.
    if (must.value_or(false) && superCheck) {
        const std::optional<bool> over =
            co_await m_host.life(OptionSetting::getOptionSettingContentBool(kind.option("supercheck_can_overstock")));
        canOverstock = over.value_or(false);
    }
    // Tested again because the option reads above may have outlasted the page or the save; the
    // stock request is not started then.
    if (token.isCancelled())
        co_return false;
    co_return co_await m_host.life(checkGoodsStockBeforeSave(stockType, std::move(extra),
                                                 stockBlocks(must.value_or(false), superCheck, canOverstock), forAudit, saveChecks));
}
