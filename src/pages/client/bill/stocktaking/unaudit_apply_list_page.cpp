/*
 * Declares the list of un-audit requests, its filter page and the picker of bill kinds on top of
 * the shared list pieces. unauditDecl is handed to the base class by the constructor, and the
 * overrides then reword what the base made, such as the state item of the drop-down header.
 */
#include "pages/client/bill/stocktaking/unaudit_apply_list_page.h"

#include "mixins/report_page_decl.h"

namespace {

BillListDecl unauditDecl()
{
    BillListDecl d;
    d.appId = QStringLiteral("unaudit_apply");
    d.title = QStringLiteral("反审核申请单");
    d.selectTitle = QStringLiteral("选择反审核申请单");
    d.searchHint = QStringLiteral("申请单号、单据单号");
    // A kind that is switched off cannot be asked for: its picker lists only the kinds that are on.
    d.parties = {{QStringLiteral("bill_type_id"), QStringLiteral("全部类型"), QStringLiteral("/client_unaudit_bill_type_list"),
                  QStringLiteral("选择单据类型"), ReportItems::enabledFilter()}};
    return d;
}

} // namespace

UnauditApplyListPageState::UnauditApplyListPageState(QObject *parent) : BillListPageState(unauditDecl(), parent) {}

Row UnauditApplyListPageState::defaultDropDownHeaderItemsData() const
{
    Row items = BillListPageState::defaultDropDownHeaderItemsData();
    // A request is dealt with or not: the state item speaks of 处理, not of 审核.
    for (Row &item : items) {
        // The item is replaced in place, so it keeps its position among the header items and the
        // others stay as the base made them.
        if (rowText(item, "id") != QLatin1String("state"))
            continue;
        item = ReportItems::choiceItem(QStringLiteral("state"), {{Row(allId), QStringLiteral("全部状态")},
                                                                 {Row("1"), QStringLiteral("已处理")},
                                                                 {Row("0"), QStringLiteral("未处理")}});
        item["all_name"] = "全部状态";
        // The list opens on "0", the requests still to be dealt with. currentId and name must
        // speak of the same choice, or the header would show one state and list another.
        item["currentId"] = "0";
        item["name"] = "未处理";
    }
    return items;
}

// The title names the bill the request is about, by kind and code, and not the request itself.
QString UnauditApplyListPageState::itemTitle(const Row &row) const
{
    return rowText(row, "bill_type_name") + QLatin1Char(' ') + rowText(row, "bill_code");
}

QString UnauditApplyListPageState::itemSubTitle(const Row &row) const
{
    return rowText(row, "code") + QLatin1Char('\n') + rowText(row, "bill_date").left(10);
}

BillFilterDecl unauditApplyFilterDecl()
{
    FilterFieldSettings code = BillFilterFields::code();
    code.labelText = QStringLiteral("申请单号");
    // Both fields start from the same ready-made code field. The request's own gets a new label,
    // so the two can be told apart.
    FilterFieldSettings billCode = BillFilterFields::code();
    BillFilterDecl d;
    d.title = QStringLiteral("反审核申请过滤条件");
    d.fields = {QStringLiteral("code"), QStringLiteral("bill_code")};
    d.settings = {{QStringLiteral("code"), code}, {QStringLiteral("bill_code"), billCode}};
    return d;
}

Page *createUnauditApplyListPage() { return new ListPage(new UnauditApplyListPageState()); }
Page *createUnauditBillTypeListPage() { return new ListPage(new UnauditBillTypeListPageState()); }
