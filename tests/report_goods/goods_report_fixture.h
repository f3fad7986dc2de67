#pragma once
// The goods reports against the sandbox's demo data (entities rpt_goods*, rpt_one_item_goods_stock,
// rpt_goods_structure_analyse; config rpt_goods_detail.get, rpt_goods_stock.list,
// rpt_goods_sales.list, one_goods_*.get).
#include "report/report_fixture.h"

#include "pages/client/report/goods/goods_report_pages.h"
#include "utils/session/app_util.h"

namespace goodsreporttest {

class GoodsReportTest : public reporttest::ReportTest
{
protected:
    void SetUp() override
    {
        reporttest::ReportTest::SetUp();
        // The sort memory shared by the reports without an entity starts empty.
        testsupport::runTask(LocalStore::instance().remove(QStringLiteral("__list_order_type_")));
    }
    // A reload started by a chip, a header choice or a pick has gone out and come back.
    void settleReload(ListPageStateMixin &state)
    {
        QTest::qWait(60);
        settle(state);
    }
    void TearDown() override
    {
        AppUtil::accountBindInfo.reset();
        AppUtil::saasUserInfo.reset();
        AppUtil::clientUserInfo.reset();
        reporttest::ReportTest::TearDown();
    }

    std::vector<Row> sent(const char *method)
    {
        std::vector<Row> out;
        for (const auto &r : sandbox().requests(method))
            out.push_back(r.jsonBody());
        return out;
    }

    // The report interface: the binding's only interface is "report".
    static void useReportInterface(bool on)
    {
        if (on)
            AppUtil::accountBindInfo = Row::parse(R"({"id":"1","mobile_ui_list":[{"id":"report","name":"报表"}]})");
        else
            AppUtil::accountBindInfo.reset();
        AppUtil::saasUserInfo.reset();
        AppUtil::clientUserInfo.reset();
    }

    template<typename P>
    void openPage(P &page, const QString &route, QSize size, const Row &args = Row::object())
    {
        page.setRoute(route, args);
        page.resize(size);
        page.show();
        page.onReady();
    }
};

// A reply of errcode 1 with the text, for `times` requests (-1: all).
inline sandbox::Fault errorFault(const char *text, int times = -1)
{
    sandbox::Fault f;
    f.errcode = 1;
    f.errmsg = text;
    f.times = times;
    return f;
}

// A reply of errcode 0 with the data, after `delayMs`, for `times` requests.
inline sandbox::Fault dataFault(const Row &data, int delayMs = 0, int times = -1)
{
    sandbox::Fault f;
    f.errcode = 0;
    f.data = data;
    f.delayMs = delayMs;
    f.times = times;
    return f;
}

// The list body as the servers expect it, with the filter given as JSON text.
inline std::string listBody(const std::string &filter, bool nocolumns = true, const std::string &orderby = "[]",
                            const std::string &outfields = "[]")
{
    return R"({"filter":)" + filter + R"(,"limit":20,"offset":0,"reset":true,"rpttag":"","nocolumns":)" + (nocolumns ? "true" : "false") +
           R"(,"from":"corvane","orderby":)" + orderby + R"(,"outfields":)" + outfields + R"(,"app_id":""})";
}

} // namespace goodsreporttest
