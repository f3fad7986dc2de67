#include "pages/client/bill/purchase_inbound/purchase_inbound_list_page.h"

#include "mixins/report_page_decl.h"
#include "utils/session/option_util.h"
#include "utils/text/decimal.h"

namespace {

BillListDecl declOf()
{
    BillListDecl d;
    d.appId = QStringLiteral("purchase_inbound");
    d.title = QStringLiteral("采购收货单");
    d.selectTitle = QStringLiteral("选择采购收货单");
    d.searchHint = QStringLiteral("单据单号、供应商编号、仓库编号");
    d.parties = {{QStringLiteral("supplier_id"), QStringLiteral("全部供应商"), QStringLiteral("/client_supplier_list"),
                  QStringLiteral("选择供应商")}};
    d.titleKey = QStringLiteral("supplier_name");
    d.cardLines = {{QStringLiteral("warehouse_name")}};
    d.coloursByStateCode = true;
    return d;
}

} // namespace

PurchaseInboundListPageState::PurchaseInboundListPageState() : BillListPageState(declOf()) {}

bool PurchaseInboundListPageState::owesMoney(const Row &row, const char *paidKey)
{
    if (rowInt(row, "state") != 1 || OptionSetting::toBool(rowValue(row, "finished")))
        return false;
    return rowDecimal(row, "amount") > rowDecimal(row, paidKey);
}


namespace {

// The supplier pages open the purchase lists already filtered by their supplier; a missing name
// is the id.
Row supplierPreset(const Row &args)
{
    Row filter = Row::object();
    const QString supplier = rowText(args, "supplier_id");
    if (!supplier.isEmpty()) {
        const QString name = rowText(args, "supplier_name");
        filter["supplier_id"] = toStd(supplier);
        filter["supplier_name"] = toStd(name.isEmpty() ? supplier : name);
    }
    return filter;
}

QList<ListCardTag> owedTag(bool owed, const char *text)
{
    if (!owed)
        return {};
    ListCardTag tag;
    tag.text = QString::fromUtf8(text);
    tag.color = QColor(0xFF, 0x57, 0x22);
    return {tag};
}

} // namespace

QCoro::Task<void> PurchaseInboundListPageState::extraInitState()
{
    setDataItem(supplierPreset(m_args));
    co_return;
}

PurchaseInboundListPage::PurchaseInboundListPage(QWidget *parent) : ListPage(new PurchaseInboundListPageState(), parent) {}

BillFilterDecl purchaseInboundFilterDecl()
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = QStringLiteral("采购收货过滤条件");
    d.fields = {"code", "purchase_code", "warehouse_name", "supplier_name", "created_begin", "created_end"};
    FilterFieldSettings purchaseCode = code();
    purchaseCode.labelText = QStringLiteral("采购编号");
    d.settings = {
        {"code", code()},
        {"purchase_code", purchaseCode},
        {"warehouse_name", picker(QStringLiteral("仓库"), QStringLiteral("/warehouse_list"), QStringLiteral("warehouse_id"),
                                  QStringLiteral("warehouse_name"))},
        {"supplier_name", picker(QStringLiteral("供应商"), QStringLiteral("/client_supplier_list"), QStringLiteral("supplier_id"),
                                 QStringLiteral("supplier_name"))},
        {"created_begin", date(QStringLiteral("创建开始日期"))},
        {"created_end", date(QStringLiteral("创建截止日期"))},
    };
    return d;
}

QList<ListCardTag> PurchaseInboundListPageState::itemLeadingTags(const Row &row) const
{
    return owedTag(owesMoney(row, "paid_money"), "还有未付款");
}

// ---- purchase returns ----

namespace {

BillListDecl returnDeclOf()
{
    BillListDecl d;
    d.appId = QStringLiteral("purchase_outbound_return");
    d.title = QStringLiteral("采购退货单");
    d.selectTitle = QStringLiteral("选择采购退货单");
    d.searchHint = QStringLiteral("单据单号、供应商编号、仓库编号");
    d.parties = {};
    d.titleKey = QStringLiteral("supplier_name");
    d.cardLines = {{QStringLiteral("warehouse_name")}};
    return d;
}

} // namespace

PurchaseOutboundReturnListPageState::PurchaseOutboundReturnListPageState() : BillListPageState(returnDeclOf()) {}

Row PurchaseOutboundReturnListPageState::defaultDropDownHeaderItemsData() const
{
    // The state first, in every mode (a picker of returns offers drafts at start), then the date.
    Row state = ReportItems::choiceItem(QStringLiteral("state"), {{Row(ListPageStateMixin::allId), QStringLiteral("全部状态")},
                                                                  {Row("1"), QStringLiteral("已退货")},
                                                                  {Row("0"), QStringLiteral("草稿")}});
    state["all_name"] = "全部状态";
    state["currentId"] = "0";
    state["name"] = "草稿";
    Row items = Row::array();
    items.push_back(std::move(state));
    items.push_back(BillListItems::dateItem());
    return items;
}

QList<ListCardTag> PurchaseOutboundReturnListPageState::itemLeadingTags(const Row &row) const
{
    return owedTag(PurchaseInboundListPageState::owesMoney(row, "received_money"), "还有未退款");
}

QCoro::Task<void> PurchaseOutboundReturnListPageState::extraInitState()
{
    setDataItem(supplierPreset(m_args));
    co_return;
}

PurchaseOutboundReturnListPage::PurchaseOutboundReturnListPage(QWidget *parent)
    : ListPage(new PurchaseOutboundReturnListPageState(), parent)
{
}

BillFilterDecl purchaseOutboundReturnFilterDecl()
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = QStringLiteral("采购退货过滤条件");
    d.fields = {"code", "warehouse_name", "supplier_name"};
    d.settings = {
        {"code", code()},
        {"warehouse_name", picker(QStringLiteral("仓库"), QStringLiteral("/warehouse_list"), QStringLiteral("warehouse_id"),
                                  QStringLiteral("warehouse_name"))},
        {"supplier_name", picker(QStringLiteral("供应商"), QStringLiteral("/client_supplier_list"), QStringLiteral("supplier_id"),
                                 QStringLiteral("supplier_name"))},
    };
    addDates(d);
    return d;
}
