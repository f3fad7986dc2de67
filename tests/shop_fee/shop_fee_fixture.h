#pragma once
// The shop fee pages against the sandbox: three fees (two of today, one of 2020), a list
// configuration with a card template, column actions and swipes, and the account set selected so
// the server-configured pages fetch their configurations.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "pages/client/fapp_retail/shop_fee_pages.h"
#include "utils/session/app_util.h"
#include "utils/session/store.h"
#include "widgets/detail/detail_page.h"
#include "widgets/form/form_util.h"
#include "widgets/list/list_card.h"
#include "widgets/list/simple_list_page.h"
#include "widgets/viewtree/vt_widgets.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <tuple>

using json = sandbox::json;
using testsupport::runTask;
using testsupport::saveScreenshot;

class ShopFeeTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;

    static std::string today() { return "2026-12-17"; }

    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        // The server-configured pages fetch their configurations for the selected account set.
        AppUtil::accountBindInfo = Row::parse(R"({"account_bind_id": "1", "account_id": "101"})");
        clearCacheStoredData();
        const std::string d = today();
        ASSERT_TRUE(sandbox().loadEntity("shop_fee", json::parse(R"({"extra": {"code_prefix": "FY",
            "columns": [{"field": "code", "title": "单据编号"}, {"field": "shop_name", "title": "店铺"},
                        {"field": "fee_item_name", "title": "费用项目"}, {"field": "amount", "title": "金额", "numeric": true}]},
            "sum_fields": ["amount"], "rows": [
            {"id": "1", "code": "FY0001", "shop_id": "1", "shop_name": "解放路店", "fee_item_id": "2", "fee_item_name": "房租",
             "bill_date": ")" + d + R"(", "amount": 1200, "remark": "<b>十二月</b>", "state": 1},
            {"id": "2", "code": "FY0002", "shop_id": "1", "shop_name": "解放路店", "fee_item_id": "3", "fee_item_name": "水电",
             "bill_date": ")" + d + R"(", "amount": 80.5, "remark": "", "state": 0},
            {"id": "3", "code": "FY0003", "shop_id": "2", "shop_name": "湖滨银泰店", "fee_item_id": "2", "fee_item_name": "房租",
             "bill_date": "2020-01-01", "amount": 900, "remark": "", "state": 0}]})")));
        sandbox().setConfig("shop_fee_ui.get", json::parse(R"({
            "itemWidget": "{\"widget\":\"Text\",\"text\":\"{{code}} {{fee_item_name}} {{remark}}\"}",
            "columnActions": [{"id": "audit", "label": "审核", "condition": {"state": 0}}, {"id": "delete", "label": "删除"},
                              {"id": "finish", "label": "完成"}, {"id": "detail", "label": "详情"}],
            "endSlidables": [{"type": "detail"}, {"type": "audit", "condition": {"state": 0}}, {"type": "finish", "condition": {"state": 1}}]})"));
        sandbox().clearRequests();
    }

    void TearDown() override
    {
        AppUtil::accountBindInfo.reset();
        clearCacheStoredData();
        SandboxTest::TearDown();
    }

    template<typename Pred>
    static bool waitFor(Pred pred, int ms = 20000)
    {
        return testsupport::waitUntil(pred, ms);
    }
    std::vector<json> bodies(const std::string &method)
    {
        std::vector<json> out;
        for (const auto &r : sandbox().requests(method))
            out.push_back(r.jsonBody());
        return out;
    }
    std::unique_ptr<SimpleListPage> openList(const Row &args = Row::object(), int width = 1000)
    {
        auto page = std::make_unique<SimpleListPage>(new ShopFeeListPageState());
        page->setRoute(QStringLiteral("/shop_fee_list"), args);
        page->resize(width, 700);
        page->show();
        page->onReady();
        return page;
    }
    std::unique_ptr<DetailPage> openRecord(const Row &args, int width = 1000)
    {
        auto page = std::make_unique<DetailPage>(new ShopFeeDetailPageState());
        page->setRoute(QStringLiteral("/shop_fee_detail"), args);
        page->resize(width, 700);
        page->show();
        page->onReady();
        return page;
    }
    // The record page has read the bill of that id and no action of it is running.
    static bool loaded(DetailPage *page, const QString &id)
    {
        return !id.isEmpty() && rowText(page->state()->data, "id") == id && !page->state()->isBusy();
    }
    // Presses an app bar action of the record page once it is offered.
    static bool press(DetailPage *page, const char *key)
    {
        if (!testsupport::waitUntil([&] { return page->actionButton(QString::fromLatin1(key)) != nullptr; })) {
            ADD_FAILURE() << "no action " << key << " among " << page->actionKeys().join(u',').toStdString();
            return false;
        }
        QTest::mouseClick(page->actionButton(QString::fromLatin1(key)), Qt::LeftButton);
        return true;
    }
    static ShopFeeDetailPageState *fee(DetailPage *page) { return static_cast<ShopFeeDetailPageState *>(page->state()); }

    // The field of the record's form whose label starts with `label`; null when there is none.
    static FormTextField *labelled(DetailPage *page, const char *label)
    {
        for (FormTextField *f : page->form()->textFields())
            if (f->label() && f->label()->text().startsWith(QString::fromUtf8(label)))
                return f;
        return nullptr;
    }

    // A new fee's editable form (not the read-only one it is about to replace) with 解放路店 and 运费
    // picked by clicks on their fields.
    void pickShopAndFeeItem(DetailPage *page)
    {
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && !page->rebuildPending() && page->form()->textFields().size() >= 4; }));
        for (const auto &[label, row, idKey] : {std::tuple{"店铺", R"({"id": "7", "name": "解放路店"})", "shop_id"},
                                                std::tuple{"费用项目", R"({"id": "1", "name": "运费"})", "fee_item_id"}}) {
            SCOPED_TRACE(label);
            FormTextField *f = labelled(page, label);
            ASSERT_NE(f, nullptr);
            nav.scriptResult(Row::parse(row));
            QTest::mouseClick(f->input(), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return rowText(page->state()->data, idKey) == rowText(Row::parse(row), "id"); }));
        }
    }
};
