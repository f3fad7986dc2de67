#include "pages/client/bill/sale_distribute/sale_distribute_detail_page.h"
#include "utils/text/typed_number.h"

#include "mixins/bill_presets.h"
#include "mixins/bill_titles.h"
#include "mixins/bill_save_checks.h"
#include "mixins/record_page_state.h"
#include "mixins/source_bill_relation.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_view.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "utils/http/app_error.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/option_util.h"
#include "utils/clock.h"

#include <QDate>
#include <QPointer>

SaleDistributeDetailPageState::SaleDistributeDetailPageState(bool company, QObject *parent)
    : SaleOutboundDetailPageState(company, parent)
{
}

const BillKind &SaleDistributeDetailPageState::kind() const
{
    return BillKinds::get(isCompany ? QStringLiteral("company_sale_distribute") : QStringLiteral("sale_distribute"));
}

std::optional<QString> SaleDistributeDetailPageState::sourceRelateMode() const
{
    return importMode;
}

// ---- opening ----

QCoro::Task<void> SaleDistributeDetailPageState::extraInitState()
{
    RecordPageState::start(readOpeningOptions("import_mode", &importMode));
    co_await life(initPaywayList());
    RecordPageState::start(resetMustPriceInteger());
}

QCoro::Task<void> SaleDistributeDetailPageState::afterReload(Row record)
{
    // A reply asked for an earlier bill belongs to that bill; the outbound's part reads the
    // order of this one again while it is edited.
    sourceBill()->forgetBill();
    co_await life(SaleOutboundDetailPageState::afterReload(std::move(record)));
}

void SaleDistributeDetailPageState::beforeDoAdd()
{
    // The previous bill's order goes with it (the outbound's part clears it, the credit and the
    // last prices).
    sourceBill()->forgetBill();
    SaleOutboundDetailPageState::beforeDoAdd();
}

QCoro::Task<void> SaleDistributeDetailPageState::initAfterDoAdd()
{
    co_await life(SaleOutboundDetailPageState::initAfterDoAdd());
    // The outbound's own reference has no place on a distribution.
    dataItem.erase("distribute_id");
    dataItem.erase("distribute_code");
    if (rowValue(routeArgs, "dataItem").is_object()) {
        dataItem["order_id"] = "";
        dataItem["order_code"] = "";
    }
}

// ---- header ----

QList<BillHeaderField> SaleDistributeDetailPageState::headerFields() const
{
    using T = BillHeaderField::Type;
    return {
        {QStringLiteral("订货单号"), T::Picker, QStringLiteral("order_id"), QStringLiteral("order_code"), {}},
        {QStringLiteral("收货客户"), T::Picker, QStringLiteral("customer_id"), QStringLiteral("customer_name"), {}},
        {QStringLiteral("出货仓库"), T::Picker, QStringLiteral("warehouse_id"), QStringLiteral("warehouse_name"), {}},
        {QStringLiteral("出货方式"), T::Picker, QStringLiteral("outbound_mode"), QStringLiteral("outbound_mode"), {}},
        {QStringLiteral("货运方式"), T::Picker, QStringLiteral("freight_mode_id"), QStringLiteral("freight_mode_name"), {}},
        {QStringLiteral("销售员"), T::Picker, QStringLiteral("salesman_id"), QStringLiteral("salesman_name"), {}},
        {QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), {}, {}},
        {QStringLiteral("制单人"), T::Shown, QStringLiteral("cuser_name"), QStringLiteral("cuser_name"), {}},
        {QStringLiteral("单据编号"), T::Shown, QStringLiteral("code"), QStringLiteral("code"), {}},
        BillHeaderField::remark(),
    };
}

// An order fixes the customer it gave the bill and the outbound mode the bill had when it was
// chosen, in every layout; the warehouse stays free.
QCoro::Task<void> SaleDistributeDetailPageState::pickHeaderField(BillHeaderField field)
{
    const QString key = field.idKey;
    if ((key == QLatin1String("customer_id") || key == QLatin1String("outbound_mode")) && sourceBill()->linked())
        co_return;
    else
        co_await life(SaleOutboundDetailPageState::pickHeaderField(std::move(field)));
}

// ---- money ----

std::optional<Decimal> SaleDistributeDetailPageState::hiddenExpress() const
{
    if (payWays.isEmpty() || payWays.indexOf(PayWays::kExpress) >= 0)
        return std::nullopt;
    return payDataAmount(dataItem, PayWays::kExpress);
}

std::optional<Row> SaleDistributeDetailPageState::pageSaveValue(const QString &field) const
{
    if (field == QLatin1String("pay_datas")) {
        std::optional<Row> lines = SaleOutboundDetailPageState::pageSaveValue(field);
        // 快递费 switched off still owes the stored fee: it is saved as it came, not dropped.
        if (const std::optional<Decimal> express = hiddenExpress(); express && !express->isZero() && lines) {
            Row line = Row::object();
            line["id"] = toStd(PayWays::kExpress);
            line["amount"] = express->toDouble();
            lines->push_back(std::move(line));
        }
        return lines;
    }
    return SaleOutboundDetailPageState::pageSaveValue(field);
}

// ---- saving ----

QCoro::Task<bool> SaleDistributeDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    const CancelToken token = checkToken();
    auto error = [](const QString &text) { MessageUtil::showErrorMessage(text); };
    // The import mode read at opening may have failed: the rule is read again rather than
    // let a bill that must name an order through.
    if (importMode.isEmpty()) {
        const Row mode = co_await life(OptionSetting::getOptionSettingContent(kind().option("import_mode")));
        if (token.isCancelled())
            co_return false;
        importMode = jsonText(mode);
    }
    if (!sourceBill()->checkReference())
        co_return false;
    if (!BillSaveChecks::requirements(*this, BillSaveChecks::Say::Toast))
        co_return false;
    if (id.isEmpty() && rowText(dataItem, "bill_date") < BillPresets::today()) {
        const std::optional<bool> gte = co_await life(OptionSetting::getOptionSettingContentBool(kind().option("must_gte_today_when_add")));
        if (token.isCancelled())
            co_return false;
        if (gte.value_or(false)) {
            error(QStringLiteral("新增日期必须大于等于今日"));
            co_return false;
        }
    }
    // A hidden express fee is still owed: the pay ways must match it too.
    const Decimal amount = goods.lines().totals().amount + hiddenExpress().value_or(Decimal());
    co_return co_await life(goodsAndPartyChecks(amount, BillSaveChecks::Say::Error, token));
}

// ---- price change of a saved bill ----

bool SaleDistributeDetailPageState::permChangePriceNarrow() const
{
    return OptionSetting::toBool(rowValue(perms, "isadmin")) || OptionSetting::toBool(rowValue(perms, "super_check"));
}

bool SaleDistributeDetailPageState::permEditPriceWhenChecked() const
{
    return OptionSetting::toBool(rowValue(perms, "isadmin")) || OptionSetting::toBool(rowValue(perms, "edit_price_when_checked"));
}

QCoro::Task<bool> SaleDistributeDetailPageState::changePrice(QString goodsId, QString priceText)
{
    const TypedNumber read = readTypedNumber(priceText, TypedNumberRule::price(mustPriceInteger));
    if (!read.taken() || read.blank) {
        MessageUtil::showToast(read.blank ? QStringLiteral("请输入价格") : read.refusal);
        co_return false;
    }
    const Decimal price = *read.value;
    const CancelToken token = pageToken();
    Row body = Row::object();
    body["id"] = toStd(id);
    body["goods_id"] = toStd(goodsId.trimmed());
    body["price"] = price.toDouble();
    // The price change has one method for both variants. On the road: its wait with 停止等待, and
    // when its answer was lost the bill read back shows whether the goods has the new price.
    const QString goods = goodsId.trimmed();
    QCoro::Task<SaveRoad::Fate> changing = changeState(
        QStringLiteral("sale_distribute.change_price"), QStringLiteral("改价"), std::move(body),
        [goods, price](const Row &bill) { return hasPrice(bill, goods, price); }, [this] { return priceChanged(); });
    const SaveRoad::Fate fate = co_await life(std::move(changing));
    co_return !token.isCancelled() && fate != SaveRoad::Fate::Failed;
}

bool SaleDistributeDetailPageState::hasPrice(const Row &bill, const QString &goodsId, const Decimal &price)
{
    const Row &lines = rowValue(bill, "detail");
    if (!lines.is_array())
        return false;
    for (const Row &line : lines)
        if (rowText(line, "id").trimmed() == goodsId || rowText(line, "goods_id").trimmed() == goodsId)
            return rowDecimal(line, "price") == price;
    return false;
}

QCoro::Task<void> SaleDistributeDetailPageState::priceChanged()
{
    MessageUtil::showMessage(QStringLiteral("修改成功"));
    co_await life(shownAnew(false));
}

QCoro::Task<void> SaleDistributeDetailPageState::showChangePrice(QString goodsId, QString goodsCode, double price)
{
    InputDialogOptions options;
    options.barrierDismissible = true;
    options.keyboardType = KeyboardType::NumberDecimal;
    // A price as every price field reads it: what is no price says why under the field.
    const TypedNumberRule rule = TypedNumberRule::price(mustPriceInteger);
    options.refusal = [rule](const QString &text) { return readTypedNumber(text, rule).refusal; };
    QPointer<SaleDistributeDetailPageState> self(this);
    // A refused entry keeps the dialog open for another try.
    TextOkAction onOk = [self, goodsId, rule](QString text, WaitSteps) -> QCoro::Task<bool> {
        if (!self)
            co_return true;
        const TypedNumber read = readTypedNumber(text, rule);
        if (!read.taken() || read.blank) {
            MessageUtil::showToast(read.blank ? QStringLiteral("请输入价格") : read.refusal);
            co_return false;
        }
        RecordPageState::start([](QPointer<SaleDistributeDetailPageState> page, QString id, QString t) -> QCoro::Task<void> {
            if (!page)
                co_return;
            const PageLife life = page->life;
            co_await life(page->changePrice(id, t));
        }(self, goodsId, text));
        co_return true;
    };
    co_await life(DialogUtil::showInputDialog(Decimal::fromDouble(price).toString(), std::move(onOk),
                                              QStringLiteral("输入[") + goodsCode + QStringLiteral("]的新价格"), options));
}

QList<BillMenuItem> SaleDistributeDetailPageState::goodsRowMenuItems(const Row &gridRow)
{
    if (id.isEmpty() || editable || !permEditPriceWhenChecked())
        return {};
    const QString goodsId = rowText(gridRow, "goods_id");
    const QString code = rowText(gridRow, "goods_code");
    const double price = rowDecimal(gridRow, "price").toDouble();
    return {BillMenuItem{QStringLiteral("-change-price"), QStringLiteral("修改价格"), [this, goodsId, code, price] {
                             RecordPageState::start(showChangePrice(goodsId, code, price));
                         }}};
}

// ---- print ----

QString SaleDistributeDetailPageState::printTaskName() const
{
    // Both variants print and share under the warehouse title.
    return BillTitles::printTaskName(QStringLiteral("仓库配货"), dataItem, "customer_id");
}

QString SaleDistributeDetailPageState::shareTitle() const
{
    return BillTitles::shareTitle(QStringLiteral("仓库配货"), dataItem, "customer_name");
}

Page *createSaleDistributeDetailPage(bool isCompany)
{
    auto *state = new SaleDistributeDetailPageState(isCompany);
    auto *page = new SaleOutboundDetailPage(state);
    // A phone changes the price of a saved bill from the goods tile's icon (the grid's row menu
    // has its own right).
    if (BillGoodsCardList *cards = page->goodsCards()) {
        QPointer<SaleDistributeDetailPageState> self(state);
        cards->savedTileActionShown = [self] { return self && self->permChangePriceNarrow(); };
        cards->savedTileAction = [self](const QString &goodsId, const Row &line) {
            if (self)
                RecordPageState::start(self->showChangePrice(goodsId, rowText(line, "code"), rowDecimal(line, "price").toDouble()));
        };
    }
    return page;
}
