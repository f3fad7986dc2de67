#pragma once
// Server-configured list pages declared the way the later pages will be (company, shop fee, module
// reports, dictionaries ...) over the sandbox's demo configurations, and the fixture that selects
// an account set so the configurations can be fetched.
#include "list/list_fixture.h"
#include "mixins/simple_list_page_state_mixin.h"
#include "pages/client/fapp_basic/basic_list_pages.h"
#include "pages/client/fapp_basic/pf_salesman_pages.h"
#include "utils/session/app_util.h"
#include "utils/session/store.h"

#include <functional>
#include <memory>

namespace simplelisttest {

// The page declarations, as the later pages will write them.
// The basic-data module's company list, given a filter panel and "操作" buttons, which the real
// page has not, so that one declaration carries every server-configured piece.
class CompanyListPageState : public basic::CompanyListPageState
{
public:
    QString getFilterRefreshApiUrl() const override { return v2FilterApiUrl(); }
    RowOperation columnActionFn(const QString &id) override
    {
        if (id == QLatin1String("detail"))
            return [this](Row row) { return gotoDetail(rowText(row, "id"), row); };
        if (id == QLatin1String("delete"))
            return [this](Row row) { return doDelete(std::move(row)); };
        return {};
    }
};

class ShopFeeListPageState : public SimpleListPageStateMixin
{
public:
    QString appId() const override { return QStringLiteral("shop_fee"); }
    QString title() const override { return QStringLiteral("店铺费用"); }
    QString getUiApiUrl() const override { return uiApiUrlWithOutputs(false); }
    QString getFilterRefreshApiUrl() const override
    {
        return QStringLiteral("shop_fee_filter.get?open_type=%1&select_type=%2").arg(openType()).arg(selectType());
    }
    QString shownField() const override { return QStringLiteral("code"); }
    QCoro::Task<void> extraInitState() override
    {
        commonInitBillDate();
        co_return;
    }
    RowOperation columnActionFn(const QString &id) override
    {
        if (id == QLatin1String("delete"))
            return [this](Row row) { return doDelete(std::move(row)); };
        if (id == QLatin1String("audit"))
            return [this](Row row) { return doAudit(std::move(row)); };
        return {};
    }
    // The page's own "delete" swipe operation must not be replaced by the default one.
    QHash<QString, RowOperation> slidableActionOnPressedMap() override
    {
        QHash<QString, RowOperation> own;
        own.insert(QStringLiteral("delete"), [this](Row row) -> QCoro::Task<void> {
            ownDeletes.push_back(rowText(row, "id"));
            co_return;
        });
        return own;
    }
    QStringList ownDeletes;
};

// A module report: UI and output items by the report rules, a date range by default.
class ReportPageState : public SimpleListPageStateMixin
{
public:
    explicit ReportPageState(QString appId) : m_appId(std::move(appId)) {}
    QString appId() const override { return m_appId; }
    QString title() const override { return QStringLiteral("批发客户销售分析"); }
    QString getUiApiUrl() const override { return uiApiUrlWithOutputs(false); }
    QString getOutputApiUrl() const override { return appId() + QStringLiteral(".output"); }
    QString getFilterRefreshApiUrl() const override { return appId() + QStringLiteral("_filter.get"); }
    bool offersAdd() const override { return false; }
    QCoro::Task<void> extraInitState() override
    {
        commonInitBillDateRange();
        co_return;
    }
    QString m_appId;
};

class RetailDailyReportPageState : public SimpleListPageStateMixin
{
public:
    QString appId() const override { return QStringLiteral("fxrpt_sales_gross"); }
    QString title() const override { return QStringLiteral("零售毛利日报"); }
    QString getFilterRefreshApiUrl() const override { return appId() + QStringLiteral("_filter.get"); }
    bool offersAdd() const override { return false; }
};

class GoodsBaseXingzhiListPageState : public SimpleListPageStateMixin
{
public:
    QString appId() const override { return QStringLiteral("goods_base_xingzhi"); }
    QString title() const override { return QStringLiteral("货品性质"); }
};

class DayBalanceReportPageState : public SimpleListPageStateMixin
{
public:
    QString appId() const override { return QStringLiteral("rpt_pfdaybalance"); }
    QString title() const override { return QStringLiteral("批发日结"); }
    QString getUiApiUrl() const override { return {}; }
    QString getFilterRefreshApiUrl() const override { return QStringLiteral("rpt_pfdaybalance_filter.get"); }
    bool offersAdd() const override { return false; }
};

// Two reports without an entity name, told apart by their routes.
class NamelessReportPageState : public SimpleListPageStateMixin
{
public:
    explicit NamelessReportPageState(QString route) : m_route(std::move(route)) {}
    QString routeName() const override { return m_route; }
    QString title() const override { return QStringLiteral("报表"); }
    QString m_route;
};

inline const char *const kReport = "rpt_pf_sales_analyse_by_customer";


class SimpleListFixture : public listtest::ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        // The configurations belong to the selected account set.
        AppUtil::accountBindInfo = Row::parse(R"({"account_bind_id":"1","account_id":"101"})");
        // The goods nature list stands for a page the server gives no list configuration; the
        // demo's own configuration of it is not these cases'.
        sandbox().setConfig("goods_base_xingzhi_ui.get", sandbox::json());
        // The same for the retail report these cases declare, whose demo configuration is the
        // real page's.
        sandbox().setConfig("fxrpt_sales_gross_ui.get", sandbox::json());
        // The fee list opens on the day's fees (2026-12-17): the demo's eight fees, 24960 in all,
        // are that day's here.
        sandbox::json fees = sandbox().rows("shop_fee");
        for (auto &fee : fees)
            fee["bill_date"] = "2026-12-17";
        sandbox().setRows("shop_fee", std::move(fees));
        clearCacheStoredData();
    }
    void TearDown() override
    {
        AppUtil::accountBindInfo.reset();
        clearCacheStoredData();
        ListTest::TearDown();
    }
};

} // namespace simplelisttest
