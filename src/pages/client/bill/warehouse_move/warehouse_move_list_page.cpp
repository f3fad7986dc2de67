#include "pages/client/bill/warehouse_move/warehouse_move_list_page.h"

#include "mixins/wholesale_bill_lists.h"
#include "mixins/report_page_decl.h"
#include "utils/session/app_util.h"

namespace {

BillListDecl declOf(bool moveIn)
{
    BillListDecl d;
    d.appId = moveIn ? QStringLiteral("warehouse_movein") : QStringLiteral("warehouse_moveout");
    // The lists' rights are the kinds' plain app ids, not the editors'.
    d.permAppId = QStringLiteral("app_") + d.appId;
    d.title = moveIn ? QStringLiteral("仓库调入单") : QStringLiteral("仓库调出单");
    d.selectTitle = moveIn ? QStringLiteral("选择仓库调入单") : QStringLiteral("选择仓库调出单");
    d.searchHint = QStringLiteral("单据单号、客户编号、客户名称、仓库编号");
    d.parties = {{QStringLiteral("salesman_id"), QStringLiteral("全部销售员"), QStringLiteral("/pf_salesman_list"),
                  QStringLiteral("选择销售员")}};
    // The card names the list's own warehouse first and the other one under the number.
    const BillCardLine out{QStringLiteral("out_warehouse_name"), QStringLiteral("调出仓:")};
    const BillCardLine in{QStringLiteral("in_warehouse_name"), QStringLiteral("调入仓:")};
    d.titleKey = moveIn ? in.key : out.key;
    d.titlePrefix = moveIn ? in.prefix : out.prefix;
    d.cardLines = {moveIn ? out : in};
    d.draftText = moveIn ? QStringLiteral("草稿") : QStringLiteral("未审核");
    // Rows take the colours of their "state_code" (a draft without one takes none).
    d.coloursByStateCode = true;
    return d;
}

} // namespace

WarehouseMoveListPageState::WarehouseMoveListPageState(bool moveIn) : BillListPageState(declOf(moveIn)), m_moveIn(moveIn) {}

QStringList WarehouseMoveListPageState::rowColorStates() const
{
    return {QStringLiteral("draft"), QStringLiteral("canceled"), QStringLiteral("finished"), QStringLiteral("unprinted"),
            QStringLiteral("distributing"), QStringLiteral("debt_printed"), QStringLiteral("debt_unprinted")};
}

Row WarehouseMoveListPageState::defaultDropDownHeaderItemsData() const
{
    Row items = BillListPageState::defaultDropDownHeaderItemsData();
    if (!m_moveIn)
        return items;
    // The move-in list filters by state also as a picker, in the words of a saved bill.
    Row state = ReportItems::choiceItem(QStringLiteral("state"), {{Row(allId), QStringLiteral("全部状态")},
                                                                  {Row("1"), QStringLiteral("已保存")},
                                                                  {Row("0"), QStringLiteral("草稿")}});
    state["all_name"] = "全部状态";
    state["currentId"] = "0";
    state["name"] = "草稿";
    if (items.size() > 2)
        items[2] = std::move(state);
    else
        items.push_back(std::move(state));
    return items;
}

QString WarehouseMoveListPageState::emptyText() const
{
    const Row &filter = rowValue(startArgs(), "filter");
    if (m_moveIn || rowText(filter, "for") != QLatin1String("warehouse_movein"))
        return BillListPageState::emptyText();
    return QStringLiteral("暂无数据\n只列出调出仓库、调入仓库与调入单相同的已审核调出单");
}

QCoro::Task<void> WarehouseMoveListPageState::extraInitState()
{
    // A user bound to a wholesale salesman sees that salesman's bills first.
    const std::optional<Row> user = co_await life(AppUtil::getClientUserInfo());
    WholesaleBillLists::presetBoundSalesman(mutableHeaderItems(), user);
}

WarehouseMoveListPage::WarehouseMoveListPage(bool moveIn, QWidget *parent) : ListPage(new WarehouseMoveListPageState(moveIn), parent) {}

BillFilterDecl warehouseMoveFilterDecl(bool moveIn)
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = moveIn ? QStringLiteral("仓库调入过滤条件") : QStringLiteral("仓库调出过滤条件");
    d.fields = {"code", "out_warehouse_name", "in_warehouse_name", "freight_mode_name", "created_begin", "created_end"};
    d.settings = {
        {"code", code()},
        // The out warehouse's id travels as "warehouse_id", as the server reads it.
        {"out_warehouse_name", picker(QStringLiteral("调出仓库"), QStringLiteral("/warehouse_list"), QStringLiteral("warehouse_id"),
                                      QStringLiteral("out_warehouse_name"))},
        {"in_warehouse_name", picker(QStringLiteral("调入仓库"), QStringLiteral("/warehouse_list"), QStringLiteral("in_warehouse_id"),
                                     QStringLiteral("in_warehouse_name"))},
        {"freight_mode_name", picker(QStringLiteral("货运方式"), QStringLiteral("/client_freight_mode_list"),
                                     QStringLiteral("freight_mode_id"), QStringLiteral("freight_mode_name"))},
        {"created_begin", date(QStringLiteral("创建开始日期"))},
        {"created_end", date(QStringLiteral("创建截止日期"))},
    };
    return d;
}
