#include "pages/client/bill/sale_inbound_return/sale_inbound_return_detail_page.h"

#include "mixins/record_page_state.h"
#include "pages/client/bill/sale_inbound_return/return_detail_view.h"
#include "pages/client/bill/sale_inbound_return/return_save_checks.h"
#include "utils/http/app_error.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/option_util.h"

#include <QPointer>

namespace {

bool truthy(const Row &v) { return OptionSetting::toBool(v); }

Row payWayListBody()
{
    Row body = Row::object();
    body["limit"] = -1;
    body["reset"] = true;
    body["from"] = "corvane";
    body["filter"] = Row::object();
    body["filter"]["_type_"] = "select";
    return body;
}

} // namespace

SaleInboundReturnDetailPageState::SaleInboundReturnDetailPageState(bool company, QObject *parent)
    : ReturnBillState(parent), isCompany(company)
{
}

const BillKind &SaleInboundReturnDetailPageState::kind() const
{
    return BillKinds::get(isCompany ? QStringLiteral("company_sale_inbound_return") : QStringLiteral("sale_inbound_return"));
}

const SourceBillLink &SaleInboundReturnDetailPageState::returnLink()
{
    static const SourceBillLink link{QStringLiteral("退货单"), QStringLiteral("收退货"), QStringLiteral("退货"),
                                     QStringLiteral("销售退货明细和店铺退货明细不一致")};
    return link;
}

// ---- opening ----

QCoro::Task<void> SaleInboundReturnDetailPageState::extraInitState()
{
    co_await initOptionSetting();
    co_await initPaywayList();
}

QCoro::Task<void> SaleInboundReturnDetailPageState::initOptionSetting()
{
    const CancelToken token = pageToken();
    try {
        const Row mode = co_await OptionSetting::getOptionSettingContent(kind().option("relate_mode"));
        if (token.isCancelled())
            co_return;
        relateMode = jsonText(mode).trimmed();
    } catch (...) {
        // Without it the bill offers no shop-return reference; the failure is shown.
        if (!token.isCancelled())
            MessageUtil::showErrorMessage(std::current_exception());
    }
    if (!token.isCancelled())
        repaint();
}

QCoro::Task<void> SaleInboundReturnDetailPageState::initPaywayList()
{
    const CancelToken token = pageToken();
    try {
        const std::optional<bool> show = co_await OptionSetting::getOptionSettingContentBool(kind().option("show_payway"));
        if (!show.value_or(false)) {
            payWays.clear();
            co_return;
        }
        QCoro::Task<Row> request = post(QStringLiteral("payway.list"), payWayListBody());
        const Row rows = co_await std::move(request);
        if (token.isCancelled())
            co_return;
        // A return has no option hiding the express fee.
        payWays.build(rows, false);
    } catch (...) {
        if (token.isCancelled())
            co_return;
        // The bill still opens; its loaded money stays as it is (PayWays).
        payWays.clear();
        MessageUtil::showErrorMessage(std::current_exception());
    }
    repaint();
}

QCoro::Task<void> SaleInboundReturnDetailPageState::afterReload(Row record)
{
    co_await ReturnBillState::afterReload(record);
    refreshPaywayFields();
    // A linked bill being edited sees the shop return as it is now.
    if (editable && linked())
        co_await loadReturnData(rowText(dataItem, "return_id"), false);
}

void SaleInboundReturnDetailPageState::beforeDoAdd()
{
    ReturnBillState::beforeDoAdd();
    for (PayWays::Entry &e : payWays.entries())
        e.text.clear();
    returnData = Row::object();
}

void SaleInboundReturnDetailPageState::afterCopyTaken()
{
    dataItem["pay_datas"] = Row::array();
    returnData = Row::object();
    refreshPaywayFields();
}

void SaleInboundReturnDetailPageState::afterEditEntered()
{
    const CancelToken token = pageToken();
    if (linked()) {
        RecordPageState::start(loadReturnData(rowText(dataItem, "return_id"), false));
        return;
    }
    QPointer<SaleInboundReturnDetailPageState> self(this);
    RecordPageState::start([](QPointer<SaleInboundReturnDetailPageState> self, CancelToken token) -> QCoro::Task<void> {
        const std::optional<std::optional<bool>> refresh = co_await Util::execFuture(
            OptionSetting::getOptionSettingContentBool(self->kind().option("refresh_price_when_edit")));
        if (!self || token.isCancelled() || !refresh || !refresh->value_or(false))
            co_return;
        co_await self->refreshAllPrice(true);
    }(self, token));
}

// ---- header ----

QList<BillHeaderField> SaleInboundReturnDetailPageState::headerFields() const
{
    using T = BillHeaderField::Type;
    QList<BillHeaderField> fields = ReturnBillState::headerFields();
    fields.insert(0, {QStringLiteral("退货单号"), T::Picker, QStringLiteral("return_id"), QStringLiteral("return_code"), {}});
    // Before the remark: the hand-written number.
    fields.insert(fields.size() - 1, {QStringLiteral("手工单号"), T::Text, QStringLiteral("manual_code"), {}, {}});
    // A linked bill's customer and warehouse are the shop return's: shown, not picked.
    if (linked())
        for (BillHeaderField &f : fields)
            if (f.idKey == QLatin1String("customer_id") || f.idKey == QLatin1String("warehouse_id"))
                f.type = T::Shown;
    return fields;
}

bool SaleInboundReturnDetailPageState::headerFieldShown(const BillHeaderField &field) const
{
    if (field.idKey == QLatin1String("return_id"))
        return showsReturnReference();
    return ReturnBillState::headerFieldShown(field);
}

bool SaleInboundReturnDetailPageState::showsReturnReference() const
{
    return !rowText(dataItem, "return_code").isEmpty() || (editable && relateReturn());
}

QString SaleInboundReturnDetailPageState::returnReferenceText() const
{
    const QString code = rowText(dataItem, "return_code");
    return code.isEmpty() ? QStringLiteral("选择退货单") : QStringLiteral("退货单号:") + code;
}

QCoro::Task<void> SaleInboundReturnDetailPageState::pickHeaderField(BillHeaderField field)
{
    const QString key = field.idKey;
    if (key == QLatin1String("return_id")) {
        co_await selectReturn();
        co_return;
    }
    // A linked bill's customer and warehouse are the shop return's.
    if (linked() && (key == QLatin1String("customer_id") || key == QLatin1String("warehouse_id")))
        co_return;
    co_await ReturnBillState::pickHeaderField(std::move(field));
}

// ---- money ----

BillMoney SaleInboundReturnDetailPageState::money() const
{
    return BillMoney::of(goods.lines().totals().amount, dataItem, "paid_money");
}

void SaleInboundReturnDetailPageState::refreshPaywayFields()
{
    refreshingPayways = true;
    payWays.fillFromPayDatas(rowValue(dataItem, "pay_datas"));
    refreshingPayways = false;
    payWays.writeInto(dataItem, "paid_money");
    repaint();
}

void SaleInboundReturnDetailPageState::setPayWayText(int index, const QString &text)
{
    if (index < 0 || size_t(index) >= payWays.entries().size())
        return;
    if (payWays.entries()[size_t(index)].text == text)
        return;
    payWays.entries()[size_t(index)].text = text;
    if (refreshingPayways)
        return;
    dataChanged = true;
    payWays.writeInto(dataItem, "paid_money");
    repaint();
}

void SaleInboundReturnDetailPageState::goodsChanged()
{
    // 应付 follows the goods; the figures are taken from the lines at every paint.
    repaint();
}

bool SaleInboundReturnDetailPageState::canPayMoney() const
{
    if (truthy(rowValue(perms, "isadmin")))
        return true;
    return truthy(rowValue(perms, "pay_money")) && !truthy(rowValue(dataItem, "is_self_shop"));
}

bool SaleInboundReturnDetailPageState::offersRestPayment() const
{
    if (goods.lines().size() == 0 || editable || id.isEmpty() || isDraft() || !canPayMoney()
        || truthy(rowValue(dataItem, "finished")))
        return false;
    const BillMoney m = money();
    return m.goodsAmount > m.received + m.change;
}

Row SaleInboundReturnDetailPageState::restPaymentArgs() const
{
    const BillMoney m = money();
    Row args = Row::object();
    args["customer_id"] = rowValue(dataItem, "customer_id");
    args["customer_name"] = rowValue(dataItem, "customer_name");
    args["sale_inbound_return_id"] = toStd(id);
    // Money paid out: a receipt of a negative amount.
    args["amount"] = (m.received + m.change - m.goodsAmount).toDouble();
    for (const char *key : {"balance_account_id", "balance_account_name", "salesman_id", "salesman_name"})
        args[key] = rowValue(dataItem, key);
    return args;
}

QCoro::Task<void> SaleInboundReturnDetailPageState::doPayMoney()
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    const CancelToken token = pageToken();
    co_await nav->push(QStringLiteral("/client_receipt_detail"), restPaymentArgs());
    if (!token.isCancelled())
        co_await Util::execFuture(reload(true));
}

QList<BillMenuItem> SaleInboundReturnDetailPageState::printRowExtraButtons()
{
    if (!offersRestPayment())
        return {};
    return {BillMenuItem{QStringLiteral("payRest"), QStringLiteral("付尾款"), [this] { RecordPageState::start(doPayMoney()); }}};
}

QList<BillMenuItem> SaleInboundReturnDetailPageState::toolStripExtraButtons()
{
    return printRowExtraButtons() + ReturnBillState::toolStripExtraButtons();
}

QList<BillMenuItem> SaleInboundReturnDetailPageState::editingToolButtons()
{
    if (narrowLayout)
        return {};
    return ReturnBillState::editingToolButtons();
}

std::optional<Row> SaleInboundReturnDetailPageState::pageSaveValue(const QString &field) const
{
    if (field == QLatin1String("manual_code"))
        return Row(toStd(rowText(dataItem, "manual_code").trimmed()));
    // Without pay ways the page shows no money: what the bill holds is saved as it came.
    if (field == QLatin1String("paid_money")) {
        if (!payWays.isEmpty())
            return Row(payWays.received().toDouble());
        const Row &loaded = rowValue(dataItem, "paid_money");
        return loaded.is_number() ? loaded : Row();
    }
    if (field == QLatin1String("pay_datas")) {
        if (!payWays.isEmpty())
            return payWays.payDatasForSave();
        const Row &loaded = rowValue(dataItem, "pay_datas");
        return loaded.is_array() ? loaded : Row::array();
    }
    return std::nullopt;
}

// ---- saving ----

QCoro::Task<bool> SaleInboundReturnDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    const CancelToken token = pageToken();
    if (mustRelateReturn() && !linked()) {
        MessageUtil::showToast(QStringLiteral("必须引用退货单"));
        co_return false;
    }
    if (rowText(dataItem, "warehouse_id").isEmpty()) {
        MessageUtil::showToast(QStringLiteral("仓库不能为空"));
        co_return false;
    }
    if (rowText(dataItem, "customer_id").isEmpty()) {
        MessageUtil::showToast(QStringLiteral("客户不能为空"));
        co_return false;
    }
    if (!(co_await ReturnSaveChecks::goodsAndOptions(*this)) || token.isCancelled())
        co_return false;
    switch (payWays.check(goods.lines().totals().amount)) {
    case PayWays::Check::ChangeAlone:
        MessageUtil::showErrorMessage(QStringLiteral("不允许单独抹零"), true);
        co_return false;
    case PayWays::Check::SumDiffers:
        if (!(co_await DialogUtil::showConfirmDialog(QStringLiteral("支付金额不等于本单金额，是否继续保存？"))) || token.isCancelled())
            co_return false;
        break;
    case PayWays::Check::Ok:
        break;
    }
    co_return co_await checkEqualReturnData();
}

// ---- shop return ----

QCoro::Task<void> SaleInboundReturnDetailPageState::selectReturn()
{
    if (!editable)
        co_return;
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    const CancelToken token = pageToken();
    Row args = Row::object();
    args["openType"] = 1;
    Row selected = Row::array();
    if (linked())
        selected.push_back(toStd(rowText(dataItem, "return_id")));
    args["selectedItems"] = std::move(selected);
    Row filter = Row::object();
    filter["state"] = 1;
    filter["for"] = "sale_inbound_return";
    if (!rowText(dataItem, "warehouse_id").isEmpty())
        filter["warehouse_id"] = rowValue(dataItem, "warehouse_id");
    filter["customer_id"] = rowValue(dataItem, "customer_id");
    // The customer of a wholesale return is the shop that returned the goods.
    filter["shop_id"] = rowValue(dataItem, "customer_id");
    filter["exclude_sale_inbound_return_id"] = toStd(id);
    args["filter"] = std::move(filter);
    const std::optional<Row> picked = co_await nav->push(QStringLiteral("/client_shop_return_list"), std::move(args));
    if (!picked || !picked->is_object() || token.isCancelled() || rowText(*picked, "id").isEmpty())
        co_return;
    co_await loadReturnData(rowText(*picked, "id"), true);
}

namespace {

struct ReturnRead {
    Row bill;
    bool importDetail = false;
    bool refreshPrice = false;
};

// The shop return and, for a take-over, its options: all read before the bill changes.
QCoro::Task<ReturnRead> readReturn(SaleInboundReturnDetailPageState *page, QString returnId, bool fill)
{
    ReturnRead r;
    Row body = Row::object();
    body["id"] = toStd(returnId);
    QCoro::Task<Row> request = page->post(QStringLiteral("shop_return.get"), std::move(body));
    r.bill = co_await std::move(request);
    if (!r.bill.is_object())
        r.bill = Row::object();
    if (fill) {
        r.importDetail = (co_await OptionSetting::getOptionSettingContentBool(page->kind().option("relate_import_detail"))).value_or(false);
        r.refreshPrice = (co_await OptionSetting::getOptionSettingContentBool(page->kind().option("import_refreshprice"))).value_or(false);
    }
    co_return r;
}

} // namespace

QCoro::Task<void> SaleInboundReturnDetailPageState::loadReturnData(QString returnId, bool fill)
{
    const CancelToken token = pageToken();
    const quint64 generation = billGeneration;
    const quint64 request = ++returnRequests;
    const std::optional<ReturnRead> read = co_await Util::execFuture(readReturn(this, returnId, fill));
    // A reply for a bill the page no longer holds, or overtaken by a later pick, is dropped.
    if (!read || token.isCancelled() || generation != billGeneration || request != returnRequests)
        co_return;
    returnData = read->bill;
    if (!fill) {
        repaint();
        co_return;
    }
    dataItem["return_id"] = toStd(rowText(returnData, "id"));
    dataItem["return_code"] = toStd(rowText(returnData, "code"));
    dataItem["customer_id"] = toStd(rowText(returnData, "shop_id"));
    dataItem["customer_code"] = toStd(rowText(returnData, "shop_code"));
    dataItem["customer_name"] = toStd(rowText(returnData, "shop_name"));
    for (const char *key : {"warehouse_id", "warehouse_code", "warehouse_name", "remark"})
        dataItem[key] = toStd(rowText(returnData, key));
    Row goodsMap = Row::object();
    if (read->importDetail) {
        dataItem["sizes"] = rowValue(returnData, "sizes");
        dataItem["size_count"] = rowValue(returnData, "size_count");
        for (const Row &e : rowValue(returnData, "detail"))
            if (e.is_object())
                goodsMap[toStd(GoodsLines::trimmedId(rowValue(e, "id")))] = e;
    } else {
        dataItem["sizes"] = Row::array();
    }
    goods.setSelectedDatasMapData(goodsMap);
    dataChanged = true;
    refreshPaywayFields();
    repaint();
    if (read->refreshPrice)
        co_await refreshAllPrice(true);
}

void SaleInboundReturnDetailPageState::checkRelateGoods(const QString &goodsId, const QString &colorId, const QString &sizeId,
                                                        const QString &goodsCode)
{
    if (!linked())
        return;
    returnLink().checkRelateGoods(rowValue(returnData, "detail"), goodsId, colorId, sizeId, goodsCode);
}

Rows SaleInboundReturnDetailPageState::returnDifferences() const
{
    return SourceBillLink::differences(goods.lines(), rowValue(returnData, "detail"));
}

QCoro::Task<bool> SaleInboundReturnDetailPageState::checkEqualReturnData()
{
    if (!linked())
        co_return true;
    QCoro::Task<bool> check = returnLink().checkEqual(returnDifferences(), kind().option("relate_check_equal"), goods.differenceGridView);
    co_return co_await std::move(check);
}

Page *createSaleInboundReturnDetailPage(bool isCompany)
{
    auto *state = new SaleInboundReturnDetailPageState(isCompany);
    return new ReturnDetailPage(state, state);
}
