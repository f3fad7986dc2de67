#include "pages/client/bill/customer_return_notice/customer_return_notice_detail_page.h"

#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "widgets/bill/bill_goods_editor_page.h"

#include <QDate>
#include <QPointer>

const BillKind &CustomerReturnNoticeDetailPageState::kind() const
{
    return BillKinds::get(QStringLiteral("customer_return_notice"));
}

QList<BillHeaderField> CustomerReturnNoticeDetailPageState::headerFields() const
{
    using T = BillHeaderField::Type;
    return {
        {QStringLiteral("客户"), T::Picker, QStringLiteral("customer_id"), QStringLiteral("customer_name"), QStringLiteral("/client_customer_list")},
        {QStringLiteral("仓库"), T::Picker, QStringLiteral("warehouse_id"), QStringLiteral("warehouse_name"), QStringLiteral("/client_warehouse_list")},
        {QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), {}, {}},
        {QStringLiteral("备注"), T::Text, QStringLiteral("remark"), {}, {}},
    };
}

QCoro::Task<void> CustomerReturnNoticeDetailPageState::initAfterDoAdd()
{
    // A bill copied from another kind arrives with its record and goods.
    const Row &handed = rowValue(routeArgs, "dataItem");
    if (handed.is_object()) {
        dataItem = handed;
        for (const char *key : {"detail", "sizes", "size_count"})
            dataItem.erase(key);
    }
    dataItem["bill_date"] = toStd(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const Row &goodsMap = rowValue(routeArgs, "selectedDatasMap");
    if (goodsMap.is_object())
        goods.setSelectedDatasMapData(goodsMap);
    repaint();
    co_return;
}

bool CustomerReturnNoticeDetailPageState::checkBeforeInput()
{
    if (rowText(dataItem, "customer_id").isEmpty()) {
        MessageUtil::showToast(QStringLiteral("选择客户后才能录入货品"));
        return false;
    }
    return true;
}

Row CustomerReturnNoticeDetailPageState::inputExtraFilter() const
{
    Row filter = Row::object();
    filter["price_type"] = toStd(appId());
    filter["customer_id"] = rowValue(dataItem, "customer_id");
    filter["mode"] = rowValue(dataItem, "outbound_mode");
    return filter;
}

QCoro::Task<void> CustomerReturnNoticeDetailPageState::selectAddGoods()
{
    if (!checkBeforeInput())
        co_return;
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    Row args = Row::object();
    args["selectedDatasMap"] = goods.lines().toMap();
    args["priceField"] = toStd(kind().priceField);
    args["priceType"] = toStd(appId());
    args["billId"] = toStd(id);
    args["warehouseId"] = rowValue(dataItem, "warehouse_id");
    args["customerId"] = rowValue(dataItem, "customer_id");
    args["openType"] = 1;
    const GoodsEntryPanelArgs panel = panelArgs();
    args["titleActionLabel"] = toStd(panel.titleActionLabel);
    args["titleActionQueryApi"] = toStd(panel.titleActionQueryApi);
    args["titleActionDetailApi"] = toStd(panel.titleActionDetailApi);
    const CancelToken token = pageToken();
    const std::optional<Row> picked = co_await nav->push(QStringLiteral("/client_bill_select_goods"), std::move(args));
    if (picked && picked->is_object() && !token.isCancelled())
        goods.setSelectedDatasMapData(*picked);
}

GoodsEntryPanelArgs CustomerReturnNoticeDetailPageState::panelArgs() const
{
    GoodsEntryPanelArgs a;
    a.priceField = kind().priceField;
    a.priceFields = kind().priceFields;
    a.priceEditable = editable && kind().canEditPrice && canEditPrice();
    a.customerId = rowText(dataItem, "customer_id");
    const Row &discount = rowValue(dataItem, "customer_discount");
    a.discount = discount.is_number() ? discount.get<double>() : 0.0;
    a.titleActionLabel = kind().recordLabel;
    a.titleActionQueryApi = kind().recordQueryApi;
    a.titleActionDetailApi = kind().recordDetailApi;
    a.showDeliveryDate = kind().showDeliveryDate;
    return a;
}

// A tap on a goods line: the goods fetched with its colours and sizes (the line's quantities,
// price and remark stay), then the entry panel; the confirmed entry replaces the line.
QCoro::Task<void> CustomerReturnNoticeDetailPageState::changeDetailDataBase(QString goodsId)
{
    QPointer<CustomerReturnNoticeDetailPageState> self(this);
    const CancelToken token = pageToken();
    const QString id = goodsId.trimmed();
    QCoro::Task<Row> fetch = goods.getGoodsDataByGoodsId(id, inputExtraFilter());
    const Row entry = co_await std::move(fetch);
    if (!self || token.isCancelled())
        co_return;
    GoodsEntryPanelArgs args = panelArgs();
    args.goodsItem = entry;
    args.reloadData = [self, id]() -> QCoro::Task<std::optional<Row>> {
        if (!self)
            co_return std::nullopt;
        QCoro::Task<Row> again = self->goods.getGoodsDataByGoodsId(id, self->inputExtraFilter());
        Row fresh = co_await std::move(again);
        co_return fresh;
    };
    const std::optional<Row> confirmed = co_await GoodsEntryPanel::open(std::move(args));
    if (self && !token.isCancelled() && confirmed && confirmed->is_object()) {
        self->goods.lines().put(id, *confirmed);
        self->dataChanged = true;
    }
}

Page *createCustomerReturnNoticeDetailPage()
{
    return new BillGoodsEditorPage(new CustomerReturnNoticeDetailPageState());
}
