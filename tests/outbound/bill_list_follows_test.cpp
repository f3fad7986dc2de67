// A bill list and its editors in the root window, as a clerk walks them: a saved draft opened
// from the list, 新增 on it, the new bill entered by its codes and saved, then back to the list,
// which shows the new bill among its rows.
#include "common/list_body.h"
#include "common/root_window.h"
#include "mixins/list_page_state_mixin.h"
#include "utils/debounce.h"
#include "utils/messages/dialogs.h"
#include "utils/messages/overlay.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

struct FollowKind {
    const char *name;
    const char *list;   // its list's route
    const char *editor; // its editor's route
    const char *draft;  // the demo's draft the clerk opens from the list
    // The option a new bill's set-up reads without being waited for that decides the price a code
    // is read at (none: the kind has none).
    const char *priceOption;
    // The party the new bill has no default for, picked on its header from its picker's list by
    // the row's id (none: the user's defaults give every party).
    const char *pickKey = nullptr;
    const char *pickRoute = nullptr;
    const char *pickId = nullptr;
};

const FollowKind kFollowKinds[] = {
    {"sale_outbound", "/client_sale_outbound_list", "/client_sale_outbound_detail", "XS0001", "sale_outbound_price_integer"},
    {"purchase", "/client_purchase_list", "/client_purchase_detail", "CG0001", nullptr, "supplier_id", "/client_supplier_list", "1"},
};

class BillListFollowsTest : public RootWindowTest, public ::testing::WithParamInterface<FollowKind>
{
protected:
    void SetUp() override
    {
        // The demo user with her defaults: a new bill starts with its parties chosen.
        signInWithPages(R"({"id": "1", "name": "林晓岚", "default_warehouse_id": "1",
            "default_warehouse_name": "总仓", "default_customer_id": "1", "default_customer_name": "杭州衣尚服饰店",
            "default_supplier_id": "1", "default_supplier_name": "广州华纺制衣厂", "bind_pf_salesman_id": "1",
            "bind_pf_salesman_name": "郑海峰"})");
        // The demo's option: a list asks again when the editor it opened is left.
        sandbox().setOption("list_requery_when_detailback", "true");
        // The window's questions are answered by the script, its toasts recorded.
        open(1280, 800, true);
    }
    static bool settled(ListPage *page) { return !page->state()->isLoading() && !page->state()->isLoadingMore(); }
    static QStringList codes(ListPage *page)
    {
        QStringList out;
        for (const Row &row : page->state()->datas())
            out << rowText(row, "code");
        return out;
    }
    BillGoodsEditorPage *editorOnTop(const char *route)
    {
        BillGoodsEditorPage *page = nullptr;
        waitFor([&] {
            page = app->currentRoute() == QLatin1String(route) ? qobject_cast<BillGoodsEditorPage *>(app->currentPage()) : nullptr;
            return page && !page->state()->loading;
        });
        return page;
    }

};

} // namespace

TEST_P(BillListFollowsTest, ABillSavedFromNewOnASavedOneIsInTheListOnReturn)
{
    const FollowKind &k = GetParam();
    app->replaceAll(QString::fromLatin1(k.list));
    ASSERT_TRUE(waitFor([&] { return app->currentRoute() == QLatin1String(k.list); }));
    auto *list = qobject_cast<ListPage *>(app->currentPage());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([&] { return settled(list) && codes(list).contains(QLatin1String(k.draft)); })) << codes(list).join(',').toStdString();
    const QStringList before = codes(list);

    // The cards, and the draft's card opens it.
    ASSERT_TRUE(uitest::showCards(list));
    const int at = int(before.indexOf(QLatin1String(k.draft)));
    ASSERT_TRUE(waitFor([&] { return list->card(at) && list->card(at)->isVisible(); }));
    QTest::mouseClick(list->card(at), Qt::LeftButton);
    BillGoodsEditorPage *saved = editorOnTop(k.editor);
    ASSERT_NE(saved, nullptr);
    ASSERT_TRUE(waitFor([&] { return rowText(saved->state()->dataItem, "code") == QLatin1String(k.draft); }));

    // 新增: a new bill takes the saved one's place.
    QAbstractButton *add = nullptr;
    ASSERT_TRUE(waitFor([&] { return (add = saved->actionButton(QStringLiteral("add"))) && add->isVisible(); }));
    const size_t mark = callsEnded();
    QTest::mouseClick(add, Qt::LeftButton);
    BillGoodsEditorPage *page = nullptr;
    ASSERT_TRUE(waitFor([&] {
        page = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
        return page && page != saved && page->state()->editable && !page->state()->loading;
    }));
    ASSERT_EQ(app->depth(), 2) << "the new bill stands in the saved one's place";
    // Its set-up has ended: the user's rights and the option that decides the price a code is read
    // at have come back (a code scanned before would be read at another price).
    ASSERT_TRUE(waitUntilAnswered(QStringLiteral("app_user_perm.get"), mark));
    if (k.priceOption) {
        ASSERT_TRUE(waitForOptionAnswered(k.priceOption));
    }
    if (k.pickKey) {
        page->rebuildNow();
        QWidget *field = page->headerControl(QString::fromLatin1(k.pickKey));
        ASSERT_TRUE(field && field->isVisible()) << k.pickKey;
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return app->currentRoute() == QLatin1String(k.pickRoute); }));
        auto *picker = qobject_cast<ListPage *>(app->currentPage());
        ASSERT_NE(picker, nullptr);
        int row = -1;
        ASSERT_TRUE(waitFor([&] {
            for (int i = 0; settled(picker) && i < picker->state()->rowCount(); ++i)
                if (rowText(picker->state()->datas()[size_t(i)], "id") == QLatin1String(k.pickId))
                    row = i;
            return row >= 0;
        }));
        ASSERT_TRUE(uitest::showCards(picker));
        ASSERT_TRUE(waitFor([&] { return picker->card(row) && picker->card(row)->isVisible(); }));
        QTest::mouseClick(picker->card(row), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] {
            return app->currentPage() == page && rowText(page->state()->dataItem, k.pickKey) == QLatin1String(k.pickId)
                && !page->state()->loading;
        }));
    }

    // Its goods by their codes: two black M round-neck T-shirts.
    page->setFocus();
    QTest::keyClick(page, Qt::Key_F2);
    ASSERT_TRUE(waitFor([&] { return page->barcodeBar()->isVisible(); }));
    for (int i = 1; i <= 2; ++i) {
        QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900000000011"));
        QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return page->state()->goods.lines().totals().quantity == Decimal(i) && !page->state()->goods.barcodeBusy(); }))
            << overlay.toasts().join(',').toStdString();
    }

    // 保存 (F9), every question answered 确定.
    for (int i = 0; i < 4; ++i)
        dialogs.script(DialogAnswer::okay());
    Util::debounceReset();
    QTest::keyClick(page, Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return !page->state()->id.isEmpty() && !page->state()->editable && !page->state()->loading; }))
        << overlay.toasts().join(',').toStdString();
    const QString code = rowText(page->state()->dataItem, "code");
    ASSERT_FALSE(code.isEmpty());
    ASSERT_FALSE(before.contains(code));

    // Back: the list asks again and shows the new bill beside the draft.
    const size_t asked = sandbox().requests(std::string(k.name) + ".list").size();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return app->currentRoute() == QLatin1String(k.list); }));
    EXPECT_TRUE(waitFor([&] { return sandbox().requests(std::string(k.name) + ".list").size() > asked && settled(list); }))
        << "the list did not ask again on return";
    EXPECT_TRUE(waitFor([&] { return settled(list) && codes(list).contains(code); }))
        << code.toStdString() << " not in " << codes(list).join(',').toStdString();
    EXPECT_TRUE(codes(list).contains(QLatin1String(k.draft)));
}

INSTANTIATE_TEST_SUITE_P(Kinds, BillListFollowsTest, ::testing::ValuesIn(kFollowKinds),
                         [](const ::testing::TestParamInfo<FollowKind> &info) { return std::string(info.param.name); });
