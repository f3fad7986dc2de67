// The size picker: the choice by mode (the tap table), "切换全选", the result, and the page as a
// person uses it against the sandbox.
#include "dict_fixture.h"

#include "app/routes/register_pages.h"
#include "pages/client/goods/dict/size_picker_page.h"
#include "pages/routes/route_table.h"
#include "widgets/controls/buttons.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"

#include <QLineEdit>
#include <QToolButton>

using namespace dicttest;
using testsupport::runTask;
using testsupport::saveScreenshot;

// Builds a fresh model for each case, applies its taps in order and compares what is left. Each
// check prints the case name, the one clue in a failure to which row of the table broke.
TEST(SizePickModel, EveryRowOfTheTapTable)
{
    struct Tap {
        const char *group;
        const char *size;
    };
    // The rows below fill these fields by position, so a field added or moved here shifts the
    // values of the whole table.
    struct Case {
        const char *name;
        // 0 browses and ignores taps, 1 picks a single size, 2 picks several sizes of one group.
        int openType;
        // Matters when openType is 1: 0 closes with the tapped size, 1 toggles it, 2 keeps it
        // chosen on a second tap. The unknown value 7 leaves the choice as it was.
        int selectType;
        QStringList sizes; // preselected
        // An empty id means no group is chosen. A preselected "S" without a group is therefore
        // dropped when "M" of group 1 is tapped, leaving just "M".
        const char *groupId;
        std::vector<Tap> taps;
        const char *closedWith; // the picked size a tap closed with, else nullptr
        QStringList after;
        const char *groupAfter;
    } cases[] = {
        {"browse does nothing", 0, 0, {"S"}, "1", {{"1", "M"}, {"1", "S"}}, nullptr, {"S"}, "1"},
        {"single returns at once", 1, 0, {}, "", {{"2", "29"}}, R"({"id":"29","name":"29","group_id":"2"})", {}, ""},
        {"single toggle picks", 1, 1, {"S"}, "1", {{"1", "M"}}, nullptr, {"M"}, "1"},
        {"single toggle drops", 1, 1, {"S"}, "1", {{"1", "S"}}, nullptr, {}, ""},
        {"single toggle other group", 1, 1, {"S"}, "1", {{"2", "29"}}, nullptr, {"29"}, "2"},
        {"single stays", 1, 2, {"S"}, "1", {{"1", "M"}, {"1", "M"}}, nullptr, {"M"}, "1"},
        {"unknown select type", 1, 7, {"S"}, "1", {{"1", "M"}}, nullptr, {"S"}, "1"},
        {"several in order", 2, 0, {}, "", {{"1", "L"}, {"1", "S"}}, nullptr, {"L", "S"}, "1"},
        {"several drop one", 2, 0, {"S", "M"}, "1", {{"1", "S"}}, nullptr, {"M"}, "1"},
        {"several drop last keeps group", 2, 0, {"S"}, "1", {{"1", "S"}}, nullptr, {}, "1"},
        {"several other group starts anew", 2, 0, {"S", "M"}, "1", {{"2", "29"}}, nullptr, {"29"}, "2"},
        {"same name other group", 2, 0, {"S"}, "1", {{"3", "S"}}, nullptr, {"S"}, "3"},
        {"preselected without group", 2, 0, {"S"}, "", {{"1", "M"}}, nullptr, {"M"}, "1"},
    };
    for (const Case &c : cases) {
        SizePickModel m(c.openType, c.selectType, c.sizes, QString::fromUtf8(c.groupId));
        // Keeps the last row a tap returned. It stays empty when no tap asked to close the picker.
        std::optional<Row> closed;
        for (const Tap &t : c.taps)
            if (auto r = m.tapChip(QString::fromUtf8(t.group), QString::fromUtf8(t.size)))
                closed = r;
        if (c.closedWith) {
            ASSERT_TRUE(closed.has_value()) << c.name;
            // Compared as text, so the order of the keys in the row counts as well as their
            // values.
            EXPECT_EQ(closed->dump(), c.closedWith) << c.name;
        } else {
            EXPECT_FALSE(closed.has_value()) << c.name;
        }
        // The order counts too: tapping "L" and then "S" must give L, S, the order of the taps and
        // not that of the size list.
        EXPECT_EQ(m.sizes(), c.after) << c.name;
        // Dropping the last size clears the group in single toggle mode, but in several mode the
        // group stays "1".
        EXPECT_EQ(m.groupId(), c.groupAfter) << c.name;
    }
}

TEST(SizePickModel, ToggleTheWholeGroupAndTheResult)
{
    SizePickModel m(2, 0, {"S"}, "9");
    // A size counts as chosen together with its group, so "S" of group 9 must not mark the "S" of
    // group 1.
    EXPECT_TRUE(m.isChosen("9", "S"));
    EXPECT_FALSE(m.isChosen("1", "S"));
    // Preselected sizes of an unlisted group still come back with that group.
    EXPECT_EQ(m.result(false).dump(), R"([{"id":"S","name":"S","group_id":"9"}])");
    // Nothing of group 1 is chosen yet, so the toggle takes the whole group and replaces the "S"
    // of group 9.
    m.toggleGroup("1", {"S", "M", "L"});
    EXPECT_EQ(m.sizes(), (QStringList{"S", "M", "L"}));
    EXPECT_EQ(m.groupId(), "1");
    // With true the result is one row, the first chosen size; with false it is an array of all
    // chosen sizes.
    EXPECT_EQ(m.result(true).dump(), R"({"id":"S","name":"S","group_id":"1"})");
    // A group without sizes changes nothing.
    m.toggleGroup("2", {});
    // Had the empty group taken over the choice, the next toggle of group 1 would select its sizes
    // instead of clearing them.
    EXPECT_EQ(m.groupId(), "1");
    // A second tap on a group with a chosen size clears the choice.
    m.toggleGroup("1", {"S", "M", "L"});
    EXPECT_TRUE(m.sizes().isEmpty());
    EXPECT_EQ(m.groupId(), "");
    // An empty choice still gives a value of the right shape: an empty object for one row, an
    // empty array for several.
    EXPECT_EQ(m.result(true).dump(), "{}");
    EXPECT_EQ(m.result(false).dump(), "[]");
    // In single mode too, the whole group; the result is its first size.
    SizePickModel single(1, 1, {}, "");
    single.toggleGroup("2", {"28", "29"});
    EXPECT_EQ(single.result(true).dump(), R"({"id":"28","name":"28","group_id":"2"})");
}

// Seeds three size groups in the sandbox and opens the picker through its route, as the program
// does. The helpers read the chips from the cards, so the tests check what is shown and not the
// model.
class SizePickerTest : public DictTest
{
protected:
    void SetUp() override
    {
        DictTest::SetUp();
        registerAllPages();
        // The three rows differ in how they hold sizes: a JSON array, the same kind of array kept
        // as text, and no sizes field. They should give 4, 3 and 0 chips.
        sandbox().setRows("goods_base_size_group", sandbox::json::parse(R"([
            {"id": "1", "name": "上衣码", "state": 1, "sizes": ["S", "M", "L", "XL"]},
            {"id": "2", "name": "裤码", "state": 1, "sizes": "[\"28\",\"29\",\"30\"]"},
            {"id": "3", "name": "均码", "state": 1}])"));
        sandbox().clearRequests();
    }
    // Returns a loaded page owned by the caller, or null when the route does not build a ListPage.
    std::unique_ptr<ListPage> open(QSize size, const Row &args)
    {
        Page *raw = routes::buildPageForRoute(QStringLiteral("/client_goods_base_size"));
        auto *page = qobject_cast<ListPage *>(raw);
        // A fatal ASSERT cannot be used in a function that returns a value, so the null case is
        // handled by hand below.
        EXPECT_TRUE(page);
        std::unique_ptr<ListPage> owned(page);
        if (!page) {
            // The failed cast left owned empty, so the page that was built has to be deleted
            // through raw.
            delete raw;
            return owned;
        }
        owned->setRoute(QStringLiteral("/client_goods_base_size"), args);
        owned->resize(size);
        owned->show();
        owned->onReady();
        EXPECT_TRUE(waitFor([&] { return !owned->state()->isLoading() && !owned->state()->isLoadingMore(); }));
        testsupport::spin(150);
        return owned;
    }
    // The index is the position of the group in the seeded rows. A missing card gives an empty
    // list, so check the size before using at().
    static QList<TagWidget *> chips(ListPage *page, int index)
    {
        return page->card(index) ? page->card(index)->findChildren<TagWidget *>() : QList<TagWidget *>{};
    }
    // Recognises a chosen chip by its object name; renaming it in the widget would make each
    // choice look empty here.
    static QStringList chosen(ListPage *page, int index)
    {
        QStringList out;
        for (TagWidget *t : chips(page, index))
            if (t->objectName() == QLatin1String("sizeChipChosen"))
                out << t->text();
        return out;
    }
};

TEST_F(SizePickerTest, TheGoodsPageChoosesSizesOfOneGroup)
{
    Row args = Row::object();
    args["openType"] = 2;
    // The preselection is plain size names with the group id passed apart, while the result comes
    // back as rows that carry both.
    args["selectedItems"] = Row::array({"M"});
    args["selectedGroupId"] = "1";
    args["filter"] = Row::object({{"state", 1}});
    for (int width : {480, 900, 1300}) {
        // Without clearing, the second width would count the list request of the first and could
        // take its old "pop" for a new one.
        nav.clear();
        sandbox().clearRequests();
        auto page = open(QSize(width, 640), args);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->title(), "选择尺码");
        EXPECT_TRUE(page->headerItemButtons().isEmpty());
        EXPECT_TRUE(page->confirmButton()->isVisible());
        EXPECT_EQ(page->searchEdit()->placeholderText(), "尺码组名称、尺码名称");
        const auto lists = sandbox().requests("goods_base_size_group.list");
        ASSERT_EQ(lists.size(), 1u);
        // The caller's filter, state 1, must reach the server first, with the page's own keywords
        // and type added after it.
        EXPECT_EQ(lists[0].jsonBody()["filter"].dump(), R"({"state":1,"keywords":"","_type_":"select"})");
        EXPECT_EQ(rowText(sandbox().requests("app_user_perm.get")[0].jsonBody(), "app_id"), "app_goods_base_size_group");
        // Fatal, because the checks below reach for cards 0 to 2.
        ASSERT_EQ(page->cardCount(), 3);
        EXPECT_EQ(chips(page.get(), 0).size(), 4);
        EXPECT_EQ(chips(page.get(), 1).size(), 3); // sizes kept as JSON text
        EXPECT_TRUE(chips(page.get(), 2).isEmpty());
        // A group without sizes still shows its header.
        ASSERT_TRUE(page->card(2));
        EXPECT_GE(page->card(2)->height(), page->card(2)->findChild<QToolButton *>("sizeGroupName")->height());
        EXPECT_EQ(chosen(page.get(), 0), QStringList{"M"});
        saveScreenshot(page.get(), QStringLiteral("dict_size_picker_%1").arg(width));

        // A size of another group starts the choice anew; "切换全选" takes a whole group.
        QTest::mouseClick(chips(page.get(), 1).at(1), Qt::LeftButton);
        // chosen() looks the chips up afresh on each poll, so the check holds even if the card has
        // rebuilt them.
        ASSERT_TRUE(waitFor([&] { return chosen(page.get(), 1) == QStringList{"29"}; }));
        EXPECT_TRUE(chosen(page.get(), 0).isEmpty());
        // The choice is now in group 2, so no chip of group 1 is chosen and the toggle takes all
        // four of its sizes.
        QTest::mouseClick(page->card(0)->findChild<QToolButton *>("sizeGroupToggle"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return chosen(page.get(), 0).size() == 4; }));
        QTest::mouseClick(chips(page.get(), 0).at(0), Qt::LeftButton); // drops S
        ASSERT_TRUE(waitFor([&] { return chosen(page.get(), 0).size() == 3; }));
        // The choice survives a reload.
        runTask(page->state()->reloadWithOverlay());
        testsupport::spin(150);
        EXPECT_EQ(chosen(page.get(), 0), (QStringList{"M", "L", "XL"}));
        QTest::mouseClick(page->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty() && nav.calls().back().kind == "pop"; }));
        // S was dropped from S, M, L, XL, so three rows come back as an array, each with its group
        // id.
        EXPECT_EQ(nav.calls().back().result->dump(),
                  R"([{"id":"M","name":"M","group_id":"1"},{"id":"L","name":"L","group_id":"1"},)"
                  R"({"id":"XL","name":"XL","group_id":"1"}])");
        page->onClose();
    }
}

TEST_F(SizePickerTest, ASingleTapReturnsAndTheGroupNameOpensItsRecord)
{
    Row args = Row::object();
    args["openType"] = 1;
    args["selectType"] = 0;
    auto page = open(QSize(480, 640), args);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->confirmButton()->isVisible());
    QTest::mouseClick(page->card(0)->findChild<QToolButton *>("sizeGroupName"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/client_goods_base_size_group_detail");
    EXPECT_EQ(rowText(nav.calls()[0].args, "id"), "1");
    testsupport::spin(100);
    // Forgets the opened detail page, so that the calls checked next come from the chip tap.
    nav.clear();
    QTest::mouseClick(chips(page.get(), 1).at(2), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty() && nav.calls().back().kind == "pop"; }));
    // Single mode hands back a bare object where several mode gives an array.
    EXPECT_EQ(nav.calls().back().result->dump(), R"({"id":"30","name":"30","group_id":"2"})");

    // Browsing: chips do nothing, no check action; the title is the browse title.
    nav.clear();
    // Without an openType the page browses, just as the model does with 0.
    auto browse = open(QSize(900, 640), Row::object());
    ASSERT_TRUE(browse);
    EXPECT_EQ(browse->title(), "货品尺码");
    EXPECT_FALSE(browse->confirmButton()->isVisible());
    QTest::mouseClick(chips(browse.get(), 0).at(0), Qt::LeftButton);
    // There is no change to wait for, so the page gets some time to react wrongly before the
    // checks.
    testsupport::spin(50);
    EXPECT_TRUE(chosen(browse.get(), 0).isEmpty());
    // Other navigation is allowed here; what must not happen is a chip closing the page.
    for (const auto &c : nav.calls())
        EXPECT_NE(c.kind, "pop");
}
