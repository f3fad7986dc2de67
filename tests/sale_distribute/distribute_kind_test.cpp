// The distribution's row of the bill kinds and the 完成/作废 rule it asks of the framework.
#include "mixins/source_bill_relation.h"
#include "common/sandbox_fixture.h"
#include "pages/client/bill/sale_distribute/sale_distribute_detail_page.h"
#include "utils/http/app_error.h"

#include <optional>

TEST(DistributeKindTest, BothVariantsSaveThirteenFieldsAndReadThePlainOptions)
{
    for (const char *id : {"sale_distribute", "company_sale_distribute"}) {
        SCOPED_TRACE(id);
        const BillKind &k = BillKinds::get(QString::fromLatin1(id));
        EXPECT_EQ(k.saveFieldNames(),
                  (QStringList{"order_id", "warehouse_id", "customer_id", "bill_date", "salesman_id", "freight_mode_id",
                               "outbound_mode", "detail", "received_money", "balance_account_id", "state", "remark", "pay_datas"}));
        EXPECT_EQ(k.optionKind(), "sale_distribute");
        EXPECT_EQ(k.option("import_mode"), "sale_distribute_import_mode");
        EXPECT_EQ(k.method(QStringLiteral("cancel")), QString::fromLatin1(id) + QStringLiteral(".cancel"));
        EXPECT_EQ(k.noticeMsgType, "distribute_bill");
        EXPECT_TRUE(k.copyDropKeys.contains(QStringLiteral("order_id")));
    }
    EXPECT_EQ(BillKinds::get(QStringLiteral("company_sale_distribute")).permAppId(), "app_company_sale_distribute_detail");
    EXPECT_EQ(BillKinds::get(QStringLiteral("sale_outbound")).noticeMsgType, "outbound_bill");
    // Only the kinds with a notice name one.
    EXPECT_TRUE(BillKinds::get(QStringLiteral("order")).noticeMsgType.isEmpty());
}

// 完成 and 作废 each need an audited bill and their own right, and neither is offered once the
// bill is finished or cancelled (a cancelled bill offering 完成 was a fault).
TEST(DistributeKindTest, FinishAndCancelNeedAnAuditedOpenBillAndTheirRights)
{
    struct Case {
        const char *name;
        const char *id;
        const char *record;
        const char *perms;
        bool finish, cancel;
    } cases[] = {
        {"new bill", "", R"({"state": 1})", R"({"isadmin": true})", false, false},
        {"draft", "1", R"({"state": 0})", R"({"isadmin": true})", false, false},
        {"audited, admin", "1", R"({"state": 1})", R"({"isadmin": true})", true, true},
        {"audited, finish right only", "1", R"({"state": 1})", R"({"finish1": true})", true, false},
        {"audited, cancel right only", "1", R"({"state": 1})", R"({"cancel": true})", false, true},
        {"audited, no rights", "1", R"({"state": 1})", R"({"set": true, "state1": true})", false, false},
        {"finished", "1", R"({"state": 1, "finished": true})", R"({"isadmin": true})", false, false},
        {"finished as 1", "1", R"({"state": 1, "finished": 1})", R"({"isadmin": true})", false, false},
        {"cancelled", "1", R"({"state": 1, "canceled": true})", R"({"isadmin": true})", false, false},
        {"cancelled as 1", "1", R"({"state": 1, "canceled": 1, "finished": 0})", R"({"isadmin": true})", false, false},
    };
    for (const bool company : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (company ? " company" : ""));
            SaleDistributeDetailPageState page(company);
            page.id = QString::fromLatin1(c.id);
            page.dataItem = Row::parse(c.record);
            page.perms = Row::parse(c.perms);
            EXPECT_EQ(page.canFinish(), c.finish);
            EXPECT_EQ(page.canCancelBill(), c.cancel);
        }
}

// The other kinds keep what they offered: the purchase order finishes any saved bill that is not
// a draft, the order only by its right.
TEST(DistributeKindTest, OtherKindsKeepTheirFinishRule)
{
    EXPECT_FALSE(BillKinds::get(QStringLiteral("purchase")).closedOffersNoFinishOrCancel);
    EXPECT_FALSE(BillKinds::get(QStringLiteral("order")).closedOffersNoFinishOrCancel);
    for (const BillKind &k : BillKinds::all())
        if (k.appId != QLatin1String("sale_distribute")) {
            EXPECT_TRUE(k.cancelRight.isEmpty()) << k.appId.toStdString();
        }
}

// The picked-goods check looks the order's lines up in an index while a check scope lives; it
// answers as the scan does: every line of a goods counts (as the comparison sums them), and a colour
// and a size given together must be one row of them.
TEST(DistributeKindTest, TheIndexedPickedCheckAnswersAsTheScan)
{
    const Row order = Row::parse(R"([
        {"id": " 7", "code": "A7", "detail": [{"color_id": "red", "size_id": "M", "quantity": 2}]},
        {"id": "7", "code": "A7", "detail": [{"color_id": "blue", "size_id": "L", "quantity": 1}]},
        {"id": "8", "code": "A8", "detail": [{"color_id": "red", "size_id": "S", "quantity": 1}]}
    ])");
    struct Case {
        const char *goodsId;
        const char *colorId;
        const char *sizeId;
        const char *refusal; // empty: taken
    } cases[] = {
        {"7", "red", "M", ""},
        {"7 ", "", "", ""},
        {"8", "red", "S", ""},
        // The second line of goods 7 counts too.
        {"7", "blue", "", ""},
        {"7", "blue", "L", ""},
        // Red of the first line and L of the second are no row of the order.
        {"7", "red", "L", "货品A的颜色red尺码L在引用的订货单明细中不存在"},
        {"7", "green", "", "货品A的颜色green在引用的订货单明细中不存在"},
        {"7", "red", "XL", "货品A的尺码XL在引用的订货单明细中不存在"},
        {"9", "red", "M", "货号A在引用的订货单明细中不存在"},
    };
    const SourceBillLink &link = SourceBills::of(QStringLiteral("sale_distribute"))->link;
    const auto refusal = [&](const Case &c) -> QString {
        try {
            link.checkRelateGoods(order, QString::fromLatin1(c.goodsId), QString::fromLatin1(c.colorId), QString::fromLatin1(c.sizeId),
                                  QStringLiteral("A"));
        } catch (const AppError &e) {
            return e.message();
        }
        return {};
    };
    for (const bool scoped : {false, true}) {
        std::optional<SourceBillLink::CheckScope> scope;
        if (scoped)
            scope.emplace();
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.goodsId) + "/" + c.colorId + "/" + c.sizeId + (scoped ? " scoped" : ""));
            EXPECT_EQ(refusal(c), QString::fromUtf8(c.refusal));
        }
    }
}
