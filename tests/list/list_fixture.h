/*
 * Builds the bills, the page states and the fixture that the list framework's tests run on.
 * ListTest signs in and loads the entity from billEntity() into the sandbox. A test then creates a
 * TestBillListPageState, hands it to startAndWait(), and reads back what the server was asked
 * through listBodies() or firstReading(). The ids and states in the header items have to agree
 * with the values billRows() writes, or a filter would match nothing.
 */
#pragma once
// The list framework's test page: a bill list ("test_bill") declared the way real pages are, with a
// state header item, a date item with a custom range, a filter page, a sort bar, row colours and a
// delete action on draft rows; its filter page; and a fixture that loads 47 bills with grid columns
// and totals into the sandbox.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "mixins/filter_page_state_mixin.h"
#include "mixins/list_page_state_mixin.h"
#include "utils/session/local_store.h"

#include <QApplication>
#include <QTest>

namespace listtest {

inline Row option(const char *id, const char *name)
{
    Row o = Row::object();
    o["id"] = id;
    o["name"] = name;
    return o;
}

// The overrides depend on one another: the header items, the date item's index, the coloured
// states and the row actions all describe the same bills. Change one and check the others.
class TestBillListPageState : public ListPageStateMixin
{
public:
    QString appId() const override { return QStringLiteral("test_bill"); }
    QString title() const override { return QStringLiteral("测试单据"); }
    QString selectTitle() const override { return QStringLiteral("选择测试单据"); }
    bool noColumns() const override { return false; }
    QString searchHint() const override { return QStringLiteral("单据编号、客户名称"); }
    // The position of "date_type" in defaultDropDownHeaderItemsData(). The customer item is
    // appended after it, so the index holds with and without that item. Anything inserted before
    // the date item would shift it.
    std::optional<int> dateTypeItemIndex() const override { return 1; }
    QString filterPageName() const override { return QStringLiteral("/client_test_bill_filter"); }
    QStringList rowColorStates() const override { return {QStringLiteral("draft")}; }
    QList<OrderItem> defaultOrderItems() const override { return m_orderItems; }

    Row defaultDropDownHeaderItemsData() const override
    {
        Row items = Row::array();
        Row state = Row::object();
        state["id"] = "state";
        state["name"] = "全部状态";
        state["all_name"] = "全部状态";
        // Starts on allId, which is also the first entry of "datas", so the item opens on 全部状态.
        state["currentId"] = allId;
        state["datas"] = Row::array({option(allId, "全部状态"), option("1", "已审核"), option("0", "未审核")});
        items.push_back(state);
        Row date = Row::object();
        date["id"] = "date_type";
        date["name"] = "全部";
        // Empty is a real choice here: it is the id of the last option, 全部.
        date["currentId"] = "";
        date["datas"] = Row::array({option("today", "今天"), option("month", "本月"), option("custom", "自定义"), option("", "全部")});
        items.push_back(date);
        if (m_withCustomer) {
            Row customer = Row::object();
            customer["id"] = "customer_id";
            customer["name"] = "全部客户";
            customer["all_name"] = "全部客户";
            customer["currentId"] = allId;
            // The customer item has no "datas" of its own. It names a page to choose from and the
            // title that page is given.
            Row tap = Row::object();
            tap["pageName"] = "/customer_list";
            Row arguments = Row::object();
            arguments["appTitle"] = "选择客户";
            tap["arguments"] = arguments;
            customer["tapParams"] = tap;
            items.push_back(customer);
        }
        return items;
    }

    // For bill 1 the parts are TB0001, 2024-01-01 and the amount 100. The amount goes through
    // jsonText() because it is a number in the row, while the other two are strings.
    QString itemSubTitle(const Row &row) const override
    {
        return rowText(row, "code") + QStringLiteral("  ") + rowText(row, "bill_date") + QStringLiteral("  金额 ") +
               jsonText(rowValue(row, "amount"));
    }

    QList<SlidableActionDesc> slidableActions(const Row &row) override
    {
        // The detail action is there for every row. Delete needs both a draft row and the right to
        // delete, so a test can rule it out by either.
        QList<SlidableActionDesc> actions{detailSlidableAction(row)};
        if (itemIsDraft(row) && canDel())
            actions.append(deleteSlidableAction(row));
        return actions;
    }

    // Off by default, so the header has two items. Both fields are read by the overrides above, so
    // set them before the state is started.
    bool m_withCustomer = false;
    QList<OrderItem> m_orderItems;
};

class TestBillFilterPageState : public FilterPageStateMixin
{
public:
    QString title() const override { return QStringLiteral("测试单据过滤条件"); }
    QStringList formFields() const override
    {
        // The order is the order of the form's fields. Each name must also be a key in
        // fieldSettings(), where its label and kind are set.
        return {QStringLiteral("code"), QStringLiteral("warehouse_name"), QStringLiteral("customer_name"),
                QStringLiteral("created_begin"), QStringLiteral("created_end")};
    }
    QHash<QString, FilterFieldSettings> fieldSettings() const override
    {
        QHash<QString, FilterFieldSettings> f;
        FilterFieldSettings code;
        code.labelText = QStringLiteral("单据编号");
        code.maxLength = 20;
        code.textCapitalization = TextCapitalization::Characters;
        f.insert(QStringLiteral("code"), code);
        // A field filled from another page: it cannot be typed in, only picked or cleared. The id
        // and the name go into separate fields, and only the name is among the form's fields.
        auto picker = [](const char *label, const char *page, const char *idField, const char *nameField) {
            FilterFieldSettings s;
            s.labelText = QString::fromUtf8(label);
            s.readOnly = true;
            s.clearable = true;
            Row tap = Row::object();
            tap["idField"] = idField;
            tap["nameField"] = nameField;
            tap["pageName"] = page;
            s.tapParams = tap;
            return s;
        };
        f.insert(QStringLiteral("warehouse_name"), picker("仓库", "/warehouse_list", "warehouse_id", "warehouse_name"));
        f.insert(QStringLiteral("customer_name"), picker("客户", "/customer_list", "customer_id", "customer_name"));
        // Read only and clearable like the pickers, but marked as a date and without a page to
        // open.
        auto date = [](const char *label) {
            FilterFieldSettings s;
            s.labelText = QString::fromUtf8(label);
            s.readOnly = true;
            s.clearable = true;
            s.isDateField = true;
            return s;
        };
        f.insert(QStringLiteral("created_begin"), date("创建开始日期"));
        f.insert(QStringLiteral("created_end"), date("创建截止日期"));
        return f;
    }
};

// 47 bills: ids "1".."47", codes TB0001.., every third a draft (state 0), January 2024 dates.
inline Row billRows(int n = 47)
{
    Row rows = Row::array();
    for (int i = 1; i <= n; ++i) {
        Row r = Row::object();
        r["id"] = std::to_string(i);
        // Padded to four digits: bill 7 is TB0007 and bill 47 is TB0047.
        r["code"] = QStringLiteral("TB%1").arg(i, 4, 10, QLatin1Char('0')).toStdString();
        r["name"] = QStringLiteral("批发出货单 %1").arg(i).toStdString();
        // Odd bills belong to customer 1 and even ones to customer 2, so a customer filter on the
        // 47 bills leaves 24 or 23. The name and the warehouse below follow the same rule.
        r["customer_id"] = i % 2 ? "1" : "2";
        r["customer_name"] = i % 2 ? "杭州衣尚服饰店" : "宁波潮流前线";
        // Days run from 01 to 31 and then start again, so the date stays valid for any n: bill 31
        // is on the 31st, bill 32 on the 1st, bill 47 on the 16th.
        r["bill_date"] = QStringLiteral("2024-01-%1").arg((i - 1) % 31 + 1, 2, 10, QLatin1Char('0')).toStdString();
        // Drafts are bills 2, 5, 8 and so on up to 47, which makes 16 of the 47.
        r["state"] = i % 3 == 2 ? 0 : 1;
        r["quantity"] = i;
        r["amount"] = i * 100;
        r["warehouse_id"] = i % 2 ? "1" : "2";
        rows.push_back(r);
    }
    return rows;
}

inline Row column(const char *field, const char *title, bool numeric = false)
{
    Row c = Row::object();
    c["field"] = field;
    c["title"] = title;
    // The key is left out, not set to false, for a text column.
    if (numeric)
        c["numeric"] = true;
    return c;
}

inline Row billEntity(int n = 47)
{
    Row e = Row::object();
    Row extra = Row::object();
    extra["columns"] = Row::array({column("code", "单据编号"), column("name", "名称"), column("customer_name", "客户"),
                                   column("bill_date", "日期"), column("quantity", "数量", true),
                                   column("amount", "金额", true)});
    extra["fixedLeftColumns"] = 2;
    extra["fixedLeftColumnsSm"] = 1;
    extra["showSn"] = true;
    extra["sortByRemote"] = false;
    e["extra"] = extra;
    // These name the two numeric columns. With quantity i and amount i * 100, the totals over 47
    // bills are 1128 and 112800, which changes with n.
    e["sum_fields"] = Row::array({"quantity", "amount"});
    e["rows"] = billRows(n);
    return e;
}

class ListTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        // Comes after the base SetUp(), which has to bring the sandbox up, and before any state is
        // started, since the lists are read as the signed-in user.
        signInAndSelect();
        ASSERT_TRUE(sandbox().loadEntity("test_bill", billEntity()));
    }

    // The list requests received so far, as parsed bodies.
    std::vector<Row> listBodies(const std::string &method = "test_bill.list")
    {
        std::vector<Row> out;
        for (const auto &r : sandbox().requests(method))
            out.push_back(r.jsonBody());
        return out;
    }

    // The first request received so far that reads the list from its start (null: none yet): a
    // next page the previous reading asked for may come after the records were cleared.
    Row firstReading(const std::string &method = "test_bill.list")
    {
        // A next page is told from a first one by "reset", which must be true. A body without it
        // is skipped, whatever its place in the record.
        for (const Row &b : listBodies(method))
            if (rowValue(b, "reset") == true)
                return b;
        return Row();
    }

    // Spins until `done` holds or the time is up.
    template<typename F>
    bool waitFor(F done, int ms = 20000)
    {
        return testsupport::waitUntil(done, ms);
    }

    // Starts a state as a page would and waits for its first load to end.
    void startAndWait(ListPageStateMixin &state, const Row &args = Row::object(), double width = 1024)
    {
        state.start(args, width);
        // The two waits come in this order because a further page may be asked for once the first
        // load ends. A failed ASSERT leaves only this helper, so a caller that must stop too has
        // to check for the failure.
        ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
        ASSERT_TRUE(waitFor([&] { return !state.isLoadingMore(); }));
    }

    // Record the dialogs, toasts and page changes the code under test asks for, so tests can look
    // them up afterwards.
    RecordingUi ui;
    RecordingNavigator nav;
};

} // namespace listtest
