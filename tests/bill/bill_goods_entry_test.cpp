// The framework's goods picker and entry-panel steps (BillGoodsEntryMixin: pickGoods,
// openGoodsEntryPanel) over a test kind whose hooks record what the framework asked of them,
// against the sandbox's "goods.get".
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "mixins/bill_goods_entry.h"

using testsupport::runTask;
using json = sandbox::json;

namespace {

// The customer return notice's row with hooks that record what the framework asked of them.
class EntryState : public BillGoodsEntryMixin
{
public:
    const BillKind &kind() const override { return BillKinds::get(QStringLiteral("customer_return_notice")); }

    // The answer of prepareGoodsEntry. With false, neither road goes further: pickGoods pushes no
    // route and openGoodsEntryPanel opens no panel, though the price fields have already been
    // applied by then.
    bool prepares = true;
    // The answer of checkBeforeInput, which pickGoods asks before anything else. The panel road
    // does not ask it, so "check" never stands among the steps expected of openGoodsEntryPanel.
    bool inputAllowed = true;
    // The parts a kind may give besides its arguments.
    bool pricesRead = true;
    bool pickerStock = false;
    bool entryStock = false;
    bool underLoading = false;
    bool scanAsPanel = true;
    // The hooks append their names here in the order they run and nothing empties the list between
    // calls, so a test clears it before the call whose order it compares.
    QStringList steps;
    // The stock type the picker's arguments and the goods read were given, in order.
    mutable std::vector<int> stockTypes;
    // Whether the loading overlay stood while the goods read was being prepared, per read.
    std::function<bool()> loadingVisible;
    // Gains an entry per goodsEntryLookupContext call, so comparing it with a one-element vector
    // checks both the overlay's state and that the goods were read once.
    std::vector<bool> contextUnderLoading;

    bool readsPriceFields() const override { return pricesRead; }
    bool pickerReadsStockType() const override { return pickerStock; }
    bool entryReadsStockType() const override { return entryStock; }
    bool goodsLookupUnderLoading() const override { return underLoading; }
    bool scannedGoodsReadAsPanel() const override { return scanAsPanel; }
    void applyConfiguredPriceFields() override { steps << QStringLiteral("priceFields"); }
    QCoro::Task<bool> prepareGoodsEntry() override
    {
        steps << QStringLiteral("prepare");
        co_return prepares;
    }
    bool checkBeforeInput() override
    {
        steps << QStringLiteral("check");
        return inputAllowed;
    }
    Row goodsPickerArgs(int stockType) const override
    {
        stockTypes.push_back(stockType);
        // The order of these two keys matters: the picker test compares the route's argument names
        // as a sequence, with selectedDatasMap first and these after it.
        return Row::parse(R"({"priceType": "test", "openType": 1})");
    }
    QCoro::Task<Row> goodsEntryLookupContext(int stockType) override
    {
        steps << QStringLiteral("context");
        stockTypes.push_back(stockType);
        // An empty std::function throws when called, so a page used without the fixture's probe
        // skips the record.
        if (loadingVisible)
            contextUnderLoading.push_back(loadingVisible());
        Row context = Row::object();
        context["warehouse_id"] = "W1";
        // The id is empty on the new bill the fixture starts, which is why the expected bodies
        // carry "bill_id": "".
        context["bill_id"] = toStd(id);
        co_return context;
    }
    GoodsEntryPanelArgs goodsEntryPanelArgs() const override
    {
        // Just the kind's own part is filled in. The tests find goodsItem, inputStockType and
        // reloadData set on the opened panel, so those come from the framework.
        GoodsEntryPanelArgs a;
        a.priceField = QStringLiteral("whole_price");
        a.customerId = QStringLiteral("C1");
        return a;
    }
};

} // namespace

// Stands in for the real panel with a handler that keeps the arguments it was opened with and
// completes at once with a prepared answer, so a test sees both what went into the panel and what
// its answer did to the bill.
class BillGoodsEntryTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingNavigator nav;
    EntryState page;
    // Empty means no panel was opened. A test that opens more than one resets it first, or an
    // earlier opening would satisfy the check.
    std::optional<GoodsEntryPanelArgs> opened;
    std::optional<Row> answer; // what the panel completes with

    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        // This record has colours but no entered rows ("detail"), so a quantity seen in the panel
        // after a read can come from the bill's line alone.
        sandbox().setRows("goods", json::parse(R"([
            {"id": "12", "code": "A12", "name": "风衣", "price": 99, "whole_price": 88, "colors": [{"id": "red", "name": "红"}],
             "sizes": [{"id": "S", "name": "S", "group_id": "G1"}], "size_count": 1}])"));
        // No client configuration to take in: the price names and lists other tests of this
        // program read stay the built-in ones.
        sandbox().setConfig("config.get", json());
        // The handler holds a pointer to this fixture, so it must be taken out again in TearDown
        // before the fixture is destroyed.
        GoodsEntryPanel::install([this](GoodsEntryPanelArgs a) -> QCoro::Task<std::optional<Row>> {
            opened = a;
            co_return answer;
        });
        page.loadingVisible = [this] { return overlay.isLoadingVisible(); };
        // An empty argument object starts a new bill: editable and without an id. The tests lean
        // on both, since the panel does not open while viewing and the lookup context carries the
        // empty id.
        runTask(page.initState(Row::object()));
        ASSERT_TRUE(page.editable);
        // Drops the requests made while signing in and starting the page, so that a test counts
        // its own.
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        GoodsEntryPanel::install({});
        SandboxTest::TearDown();
    }
    // One colour and one size, so the bill's total equals the quantity given here. Without
    // "colors" the line makes openGoodsEntryPanel read the goods first; with them the panel opens
    // from the line as it is.
    static Row line(const char *id, int quantity, bool withColours)
    {
        Row e = json::parse(R"({"price": 10, "sizes": [{"id": "S", "group_id": "G1"}], "size_count": 1,
                                "detail": [{"color_id": "red", "size_id": "S"}]})");
        e["id"] = id;
        e["detail"][0]["quantity"] = quantity;
        if (withColours)
            e["colors"] = json::parse(R"([{"id": "red", "name": "红"}])");
        return e;
    }
    std::vector<json> gets()
    {
        std::vector<json> out;
        for (const auto &r : sandbox().requests("goods.get"))
            out.push_back(r.jsonBody());
        return out;
    }
};

// A line lacking its colours, or a goods not on the bill, is read from the server before the price
// fields and the kind's preparation; a line that has them goes straight to those two.
TEST_F(BillGoodsEntryTest, APanelOpensOverTheLineReadWithTheKindsContextAndItsAnswerReplacesTheLine)
{
    struct Case {
        const char *name;
        bool onBill;
        bool withColours;
        bool reads; // "goods.get" before the panel
    } cases[] = {
        {"a line without its colours is read first", true, false, true},
        {"a line with its colours opens at once", true, true, false},
        {"a goods not on the bill yet is read first", false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        page.goods.lines().clear();
        if (c.onBill)
            page.goods.lines().put(QString(), line("12", 2, c.withColours));
        page.steps.clear();
        // Filling the lines may itself mark the bill as changed, so the flag is lowered here for
        // the later check to speak of the panel's answer.
        page.dataChanged = false;
        sandbox().clearRequests();
        opened.reset();
        // Five against the line's two tells replacing from adding: the total must become 5, where
        // adding would give 7.
        Row confirmed = line("12", 5, true);
        answer = confirmed;
        // The spaces around the id are deliberate: the request body and the opened item must both
        // carry "12".
        runTask(page.openGoodsEntryPanel(QStringLiteral(" 12 ")));
        const QStringList expected = c.reads ? QStringList{"context", "priceFields", "prepare"} : QStringList{"priceFields", "prepare"};
        EXPECT_EQ(page.steps, expected);
        // Fatal on purpose, as the next check indexes the first request.
        ASSERT_EQ(gets().size(), c.reads ? 1u : 0u);
        if (c.reads) {
            EXPECT_EQ(gets()[0], json::parse(R"({"id": "12", "extra": {"warehouse_id": "W1", "bill_id": ""}})"));
        }
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->priceField, "whole_price");
        EXPECT_EQ(opened->customerId, "C1");
        EXPECT_EQ(rowText(opened->goodsItem, "id"), "12");
        EXPECT_TRUE(opened->goodsItem.contains("colors"));
        // The entered rows stay when the goods record comes in.
        if (c.onBill) {
            // The server's record has no "detail", so taking it over whole would lose the 2
            // entered on the line.
            EXPECT_EQ(opened->goodsItem["detail"][0]["quantity"], 2);
        }
        EXPECT_EQ(page.goods.totalDatas().quantity, 5);
        EXPECT_TRUE(page.dataChanged);

        // A tap on the panel's title reads the goods again with the same context.
        ASSERT_TRUE(opened->reloadData);
        sandbox().clearRequests();
        const std::optional<Row> fresh = runTask(opened->reloadData());
        ASSERT_TRUE(fresh);
        // The lines built by line() have no "code", so A12 can come from the server's record
        // alone.
        EXPECT_EQ(rowText(*fresh, "code"), "A12");
        ASSERT_EQ(gets().size(), 1u);
        EXPECT_EQ(gets()[0]["extra"], json::parse(R"({"warehouse_id": "W1", "bill_id": ""})"));
    }
}

// Each refusal stops at a different point, and the recorded steps show which: none while viewing,
// after "prepare" when the kind refuses, and after "context" when the read fails.
TEST_F(BillGoodsEntryTest, NoPanelWhileViewingWhenTheKindRefusesOrTheGoodsCannotBeRead)
{
    page.goods.lines().put(QString(), line("12", 2, true));
    // Has its colours, so opening it needs no read; an answer wrongly taken over would turn the
    // total from 2 into 9.
    answer = line("12", 9, true);

    page.setEditable(false);
    runTask(page.openGoodsEntryPanel(QStringLiteral("12")));
    EXPECT_FALSE(opened);
    EXPECT_TRUE(page.steps.isEmpty());
    page.setEditable(true);

    page.prepares = false;
    runTask(page.openGoodsEntryPanel(QStringLiteral("12")));
    EXPECT_FALSE(opened);
    EXPECT_EQ(page.steps, (QStringList{"priceFields", "prepare"}));
    page.prepares = true;

    // A goods the server cannot give, and not on the bill: shown, nothing opens.
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "货品不存在";
    sandbox().setFault(sandbox::Server::Client, "goods.get", down);
    page.steps.clear();
    // Goods 13 is not on the bill, so there is no line to fall back on and the failed read ends
    // the road before the price fields are touched.
    runTask(page.openGoodsEntryPanel(QStringLiteral("13")));
    EXPECT_FALSE(opened);
    EXPECT_EQ(page.steps, QStringList{"context"});
    EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("货品不存在")));
    EXPECT_EQ(page.goods.lines().entry(QStringLiteral("13")), nullptr);
    // The panel's closing without an answer leaves the line as it was.
    sandbox().clearFaults();
    answer.reset();
    opened.reset();
    runTask(page.openGoodsEntryPanel(QStringLiteral("12")));
    EXPECT_TRUE(opened);
    EXPECT_EQ(page.goods.totalDatas().quantity, 2);
}

TEST_F(BillGoodsEntryTest, ThePickerGetsTheLinesAndTheKindsArgumentsAndItsMapReplacesTheLines)
{
    page.goods.lines().put(QString(), line("12", 2, true));
    // The map is keyed by goods id. Its quantities add up to 1 + 3 = 4, while merging it into the
    // line of 2 would give another total.
    Row picked = Row::object();
    picked["12"] = line("12", 1, true);
    picked["14"] = line("14", 3, true);
    struct Case {
        const char *name;
        bool allowed;
        bool prepares;
        std::optional<Row> result;
        QStringList steps;
        bool pushes;
        int quantityAfter;
    } cases[] = {
        {"the bill lacks what input needs", false, true, picked, {"check"}, false, 2},
        {"the kind refuses", true, false, picked, {"check", "priceFields", "prepare"}, false, 2},
        {"back without a choice", true, true, std::nullopt, {"check", "priceFields", "prepare"}, true, 2},
        {"a choice", true, true, picked, {"check", "priceFields", "prepare"}, true, 4},
    };
    // The cases share one bill and their order counts: the first three leave the quantity at 2,
    // which the next push is expected to send, and the choice that changes the lines comes last.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        page.inputAllowed = c.allowed;
        page.prepares = c.prepares;
        page.steps.clear();
        const size_t before = nav.calls().size();
        if (c.pushes)
            nav.scriptResult(c.result);
        runTask(page.pickGoods());
        EXPECT_EQ(page.steps, c.steps);
        // The navigator's calls pile up over the cases, so the count is compared with the one
        // taken before this pick.
        ASSERT_EQ(nav.calls().size(), before + (c.pushes ? 1 : 0));
        if (c.pushes) {
            const auto &call = nav.calls().back();
            EXPECT_EQ(call.route, "/client_bill_select_goods");
            std::vector<std::string> keys;
            for (const auto &[key, value] : call.args.items())
                keys.push_back(key);
            EXPECT_EQ(keys, (std::vector<std::string>{"selectedDatasMap", "priceType", "openType"}));
            EXPECT_EQ(call.args["selectedDatasMap"]["12"]["detail"][0]["quantity"], 2);
        }
        EXPECT_EQ(page.goods.totalDatas().quantity, c.quantityAfter);
    }
}

// Runs the picker and then the panel for every setting of the kind's parts. A stock type of -1
// means the kind does not read it; 1 is what the option set below gives.
TEST_F(BillGoodsEntryTest, TheKindsPartsDecideThePriceFieldsTheStockTypeAndTheOverlayOfBothRoads)
{
    // The kind's stock option reads "usable_stock": the type 1.
    sandbox().setOption(toStd(page.kind().stockTypeOption()), "usable_stock");
    Row picked = Row::object();
    picked["12"] = line("12", 1, true);
    struct Case {
        const char *name;
        bool pricesRead, pickerStock, entryStock, underLoading;
        QStringList pickSteps;
        int pickerType;         // the picker's arguments were given
        QStringList entrySteps; // the line lacks its colours: read first
        int lookupType;         // the goods read was given
        int panelType;          // the panel opened with
        bool loadingShown;      // while the goods read is being prepared
    } cases[] = {
        {"the defaults", true, false, false, false, {"check", "priceFields", "prepare"}, -1,
         {"context", "priceFields", "prepare"}, -1, -1, false},
        {"no price fields to read", false, false, false, false, {"check", "prepare"}, -1, {"context", "prepare"}, -1, -1, false},
        {"the picker shows the stock type", true, true, false, false, {"check", "priceFields", "prepare"}, 1,
         {"context", "priceFields", "prepare"}, -1, -1, false},
        {"the panel takes the stock type", true, false, true, false, {"check", "priceFields", "prepare"}, -1,
         {"context", "priceFields", "prepare"}, 1, 1, false},
        {"the goods read under the overlay", true, false, false, true, {"check", "priceFields", "prepare"}, -1,
         {"context", "priceFields", "prepare"}, -1, -1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        page.pricesRead = c.pricesRead;
        page.pickerStock = c.pickerStock;
        page.entryStock = c.entryStock;
        page.underLoading = c.underLoading;

        page.goods.lines().clear();
        page.steps.clear();
        page.stockTypes.clear();
        nav.scriptResult(picked);
        runTask(page.pickGoods());
        EXPECT_EQ(page.steps, c.pickSteps);
        // A one-element vector also says that the picker's arguments were asked for once per pick.
        EXPECT_EQ(page.stockTypes, std::vector<int>{c.pickerType});
        ASSERT_FALSE(nav.calls().empty());
        EXPECT_EQ(nav.calls().back().route, "/client_bill_select_goods");
        EXPECT_EQ(page.goods.totalDatas().quantity, 1);

        page.goods.lines().clear();
        // Put without colours so that the goods read happens; otherwise there would be no lookup
        // context whose stock type and overlay could be checked.
        page.goods.lines().put(QString(), line("12", 2, false));
        page.steps.clear();
        page.stockTypes.clear();
        page.contextUnderLoading.clear();
        overlay.clear();
        opened.reset();
        answer = line("12", 4, true);
        runTask(page.openGoodsEntryPanel(QStringLiteral("12")));
        EXPECT_EQ(page.steps, c.entrySteps);
        EXPECT_EQ(page.stockTypes, std::vector<int>{c.lookupType});
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->inputStockType, c.panelType);
        EXPECT_EQ(page.contextUnderLoading, std::vector<bool>{c.loadingShown});
        // The overlay has to be gone once the panel is done, also in the case that raised it for
        // the read.
        EXPECT_FALSE(overlay.isLoadingVisible());
        EXPECT_EQ(page.goods.totalDatas().quantity, 4);
    }
}

// Both flags are on so that each road needs the stock option, whose read fails here.
TEST_F(BillGoodsEntryTest, AStockTypeThatCannotBeReadIsShownAndNeitherRoadOpens)
{
    page.pickerStock = true;
    page.entryStock = true;
    page.goods.lines().put(QString(), line("12", 2, false));
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "选项读取失败";
    sandbox().setFault(sandbox::Server::Client, "option_setting.get", down);
    const size_t before = nav.calls().size();
    runTask(page.pickGoods());
    EXPECT_EQ(nav.calls().size(), before);
    runTask(page.openGoodsEntryPanel(QStringLiteral("12")));
    EXPECT_FALSE(opened);
    // Neither goodsPickerArgs nor goodsEntryLookupContext was reached, so the option is read ahead
    // of both hooks.
    EXPECT_TRUE(page.stockTypes.empty());
    // One message from each road: the failure is shown again on the second try.
    EXPECT_EQ(overlay.toasts().count(QStringLiteral("选项读取失败")), 2);
    EXPECT_EQ(page.goods.totalDatas().quantity, 2);
}

TEST_F(BillGoodsEntryTest, AScannedGoodsIsReadAsThePanelReadsItUnlessTheKindSaysOtherwise)
{
    ASSERT_TRUE(page.barcodeGoodsLookupContext());
    page.scanAsPanel = true;
    const std::optional<Row> asPanel = runTask(page.barcodeGoodsReadContext());
    ASSERT_TRUE(asPanel);
    EXPECT_EQ(*asPanel, json::parse(R"({"warehouse_id": "W1", "bill_id": ""})"));
    page.scanAsPanel = false;
    const std::optional<Row> own = runTask(page.barcodeGoodsReadContext());
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, *page.barcodeGoodsLookupContext());
    // If the two contexts were equal, the checks above could not tell which of them a scan had
    // used.
    EXPECT_NE(*own, *asPanel);
}
