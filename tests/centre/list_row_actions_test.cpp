// A list's row actions at a phone's width, in the demo window: a list that opens under a pointer
// at rest (where the tap that opened it left it) shows no row's actions, so the first card is not
// met with its red 删除 open; the pointer moved onto a card shows them at its right end beside the
// card's text, and moved off, hides them again.
#include "centre/app_centre_demo.h"

#include "widgets/controls/slidable_action.h"

using accounttest::waitUntil;

namespace {

// The card row's action labelled `label`, null where it has none.
SlidableActionButton *actionOf(SlidableRow *row, const QString &label)
{
    for (SlidableActionButton *b : row->actions())
        if (b->action().label == label)
            return b;
    return nullptr;
}

QRect placeIn(const QWidget *w, const QWidget *in) { return QRect(w->mapTo(in, QPoint(0, 0)), w->size()); }

} // namespace

TEST_F(AppCentreDemoTest, ANarrowListOpensUnderAPointerAtRestWithNoRowActionShown)
{
    const QString route = QStringLiteral("/client_shop_moveout_list");
    constexpr int kPhoneWidth = 420;
    // The first card of the list (the draft MC0002, this month's only one not yet audited), built.
    const auto firstRow = [&](ListPage *list) -> SlidableRow * {
        if (!waitUntil([&] { return !list->state()->isLoading() && list->builtCardCount() > 0 && list->cardRow(0); }, 30000))
            return nullptr;
        return qobject_cast<SlidableRow *>(list->cardRow(0));
    };
    auto *list = qobject_cast<ListPage *>(openOnDemoRoad(route, kPhoneWidth));
    ASSERT_NE(list, nullptr);
    SlidableRow *row = firstRow(list);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(rowText(list->state()->datas()[0], "code"), "MC0002");
    ASSERT_NE(actionOf(row, QStringLiteral("删除")), nullptr);
    // Where the first card stands in the window: the pointer comes to rest there over the main
    // page, and the list opens again under it.
    const QPoint spot = row->mapTo(app.get(), row->rect().center());
    app->replaceAll(QStringLiteral("/main"));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
    QTest::mouseMove(app.get(), spot);
    list = qobject_cast<ListPage *>(openOnDemoRoad(route, kPhoneWidth));
    ASSERT_NE(list, nullptr);
    row = firstRow(list);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(placeIn(row, app.get()).contains(spot)) << "the first card stands elsewhere: the pointer is not over it";
    SlidableActionButton *del = actionOf(row, QStringLiteral("删除"));
    ASSERT_NE(del, nullptr);
    testsupport::spin(100);
    EXPECT_FALSE(del->isVisible()) << "the first card opened with its 删除 shown";
    EXPECT_EQ(row->content()->geometry(), row->rect()) << "the card's text gives room to a strip not shown";
    testsupport::saveScreenshot(app.get(), QStringLiteral("list_row_actions_opened_under_the_pointer"));

    // The pointer moved on the card: 删除 at its right end, as tall as the card, the text beside it.
    QTest::mouseMove(app.get(), spot + QPoint(6, 0));
    ASSERT_TRUE(waitUntil([&] { return del->isVisible(); }, 5000)) << "the pointer moved on the card shows no 删除";
    const QRect at = placeIn(del, row);
    EXPECT_EQ(at.right(), row->rect().right());
    EXPECT_EQ(at.height(), row->height());
    EXPECT_EQ(row->content()->geometry().right(), at.left() - 1);
    testsupport::saveScreenshot(app.get(), QStringLiteral("list_row_actions_pointer_on_the_card"));

    // The pointer off the card, on the header: no action shown.
    QTest::mouseMove(app.get(), list->headerRow()->mapTo(app.get(), list->headerRow()->rect().center()));
    EXPECT_TRUE(waitUntil([&] { return !del->isVisible(); }, 5000)) << "删除 stayed after the pointer left the card";
}
