#pragma once
// A fixture for the shop bills that may be taken from a source bill (the shop receipt from an
// outbound bill, the move-in from a move-out): the recording UI, the sandbox's barcoded goods,
// and the link's behaviours checked once, over a description of the kind. A test file keeps what
// differs between the kinds (its case tables, its texts, the fields its source decides) and calls
// the shared checks with them.
#include "common/recording_entry_panel.h"
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "common/window_mask.h"
#include "mixins/save_outcome.h"
#include "mixins/source_bill_relation.h"
#include "utils/debounce.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"
#include "widgets/bill/bill_goods_editor_page.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One kind of linked shop bill as its link tests see it.
struct SourceLinkKind {
    std::string bill;         // its methods "<bill>.add/.set" and options "<bill>_relate_*"
    std::string source;       // the bill's keys "<source>_id", "<source>_code"
    std::string sourceMethod; // the source's methods ("<sourceMethod>.get")
    std::string sourceId;     // the audited source of the fixture
    std::string sourceCode;
    std::string relateMode;     // the option values that offer and demand the link
    std::string mustRelateMode;
    const char *sourceName;     // in the goods checks' texts: "…在引用的<sourceName>明细中不存在"
    const char *mustRelateText; // the save's refusal without a source
    const char *differTitle;    // the title of the comparison dialog
    // Opens the kind's editor with the route arguments.
    std::function<std::unique_ptr<BillGoodsEditorPage>(Row)> open;
    // The page's relation to its source.
    std::function<SourceBillRelation *(BillGoodsEditorPage *)> relation;

    std::string idKey() const { return source + "_id"; }
    std::string codeKey() const { return source + "_code"; }
    std::string option(const char *name) const { return bill + "_relate_" + name; }
};

class ShopSourceLinkTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;
    RecordingSounds sounds;

    // A goods line of goods 7 (three sizes of one group) with the given rows.
    static std::string line7(const std::string &rows)
    {
        return R"({"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 94, "unit_price": 129, "size_count": 3, "size_group_id": "G1",
            "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
            "detail": )" + rows + "}";
    }

    // Barcodes of goods 9 (black M) and of goods 7 in black M and navy M.
    void loadBarcodeGoods()
    {
        sandbox().setConfig("goods.get_by_barcode", sandbox::json::parse(R"({"__cases__": [
            {"when": {"barcode": "6900001"}, "data": {"id": "9", "code": "LY25009", "name": "连帽卫衣", "price": 120,
                "unit_price": 239, "color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M"}},
            {"when": {"barcode": "6900007"}, "data": {"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 94,
                "unit_price": 129, "color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M"}},
            {"when": {"barcode": "6900008"}, "data": {"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 94,
                "unit_price": 129, "color_id": "3", "color_name": "藏青", "size_id": "M", "size_name": "M"}}]})"));
    }

    template<typename Pred>
    static bool waitFor(Pred pred, int ms = 20000)
    {
        return testsupport::waitUntil(pred, ms);
    }

    static bool ready(BillGoodsEditorPage *page)
    {
        return !page->state()->loading && (page->state()->editable || !page->state()->id.isEmpty());
    }
    std::vector<sandbox::json> bodies(const std::string &method)
    {
        std::vector<sandbox::json> out;
        for (const auto &r : sandbox().requests(method))
            out.push_back(r.jsonBody());
        return out;
    }
    static std::vector<std::string> keysOf(const sandbox::json &j)
    {
        std::vector<std::string> keys;
        for (auto it = j.begin(); it != j.end(); ++it)
            keys.push_back(it.key());
        return keys;
    }
    static std::string today() { return "2026-12-17"; }

    struct AuditedOrDeleted {
        std::function<std::unique_ptr<BillGoodsEditorPage>()> open; // the draft's editor
        std::string bill;                                          // its methods "<bill>.state", "<bill>.del"
        const char *id;
        const char *code;
    };
    // A draft audited from its app bar (asked with its number, posted, then neither 编辑 nor 删除 is
    // offered); after between(), another draft deleted (asked, posted, the page closes).
    void checkAuditThenDelete(const AuditedOrDeleted &audited, const std::function<void()> &between, const AuditedOrDeleted &deleted)
    {
        auto page = audited.open();
        ASSERT_TRUE(waitFor([&] { return ready(page.get()) && page->actionButton("audit") != nullptr; }));
        EXPECT_NE(page->actionButton("edit"), nullptr);
        EXPECT_NE(page->actionButton("delete"), nullptr);
        dialogs.script(DialogAnswer::okay());
        Util::debounceReset();
        QTest::mouseClick(page->actionButton("audit"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !bodies(audited.bill + ".state").empty() && rowInt(page->state()->dataItem, "state") == 1; }));
        EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("确定要审核[%1]吗？").arg(QString::fromUtf8(audited.code)));
        EXPECT_EQ(bodies(audited.bill + ".state")[0], sandbox::json({{"id", audited.id}, {"state", 1}}));
        ASSERT_TRUE(waitFor([&] { return page->actionButton("audit") == nullptr; }));
        EXPECT_EQ(page->actionButton("edit"), nullptr);
        EXPECT_EQ(page->actionButton("delete"), nullptr);

        between();
        sandbox().clearRequests();
        auto other = deleted.open();
        ASSERT_TRUE(waitFor([&] { return ready(other.get()) && other->actionButton("delete") != nullptr; }));
        dialogs.clear();
        nav.clear();
        dialogs.script(DialogAnswer::okay());
        Util::debounceReset();
        QTest::mouseClick(other->actionButton("delete"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !bodies(deleted.bill + ".del").empty(); }));
        EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("确定要删除[%1]吗？").arg(QString::fromUtf8(deleted.code)));
        EXPECT_EQ(bodies(deleted.bill + ".del")[0], sandbox::json({{"id", deleted.id}}));
        EXPECT_TRUE(waitFor([&] { return !nav.calls().empty() && nav.calls().back().kind == "pop"; }));
    }

    // ---- The link's checks ----

    // The source's header field as the state decides it.
    static bool sourceFieldShown(const SourceLinkKind &k, BillGoodsEditorPage *page)
    {
        for (const BillHeaderField &f : page->state()->headerFields())
            if (f.idKey == QString::fromStdString(k.idKey()))
                return page->state()->headerFieldShown(f);
        return false;
    }

    struct RelateModeCase {
        const char *name;
        const char *mode;
        Row args;
        bool editing;
        bool offered;
    };
    // The choice of a source is offered by the relate mode (or a bill holding one), and the mode is
    // read once a page.
    void checkTheChoiceIsOfferedByTheRelateMode(const SourceLinkKind &k, const std::vector<RelateModeCase> &cases)
    {
        for (const RelateModeCase &c : cases) {
            SCOPED_TRACE(c.name);
            sandbox().setOption(k.option("mode"), c.mode);
            auto page = k.open(c.args);
            ASSERT_TRUE(waitFor([&] { return ready(page.get()) && k.relation(page.get())->relateModeRead; }));
            ASSERT_TRUE(waitFor([&] { return k.relation(page.get())->relateMode == QString::fromUtf8(c.mode); }));
            EXPECT_EQ(page->state()->editable, c.editing);
            EXPECT_EQ(sourceFieldShown(k, page.get()), c.offered);
            // The header follows the state when it is repainted, a turn of the loop later.
            EXPECT_TRUE(waitFor([&] {
                QWidget *field = page->headerControl(QString::fromStdString(k.idKey()));
                return (field != nullptr && field->isVisible()) == c.offered;
            }));
        }
        // Read once per page: one request for the option among the page's.
        sandbox().clearRequests();
        auto page = k.open(Row::object());
        ASSERT_TRUE(waitFor([&] { return ready(page.get()) && k.relation(page.get())->relateModeRead; }));
        int reads = 0;
        for (const sandbox::json &b : bodies("option_setting.get"))
            reads += b.dump().find(k.option("mode")) != std::string::npos;
        EXPECT_EQ(reads, 1);
    }

    struct TakeOver {
        Row args;                  // the new bill's route arguments
        const char *pickerRoute;   // the source list opened as picker
        Row pickerArgs;            // and its arguments
        Row taken;                 // the bill's values after the choice
        QStringList lockedPickers; // the header pickers the linked source keeps shut
    };
    // Choosing a source in its list takes it over, its lines only by the import option; a line of
    // the bill's own is dropped; the source decides the locked parties, the clerk stays free.
    void checkChoosingTakesTheSourceOver(const SourceLinkKind &k, const TakeOver &t)
    {
        struct Case {
            const char *name;
            const char *import;
            const char *quantity; // of the bill afterwards
            int lines;
        };
        const Case cases[] = {
            {"import on", "TRUE", "5", 1},
            {"import off", "0", "0", 0},
            {"import without content", "", "0", 0},
        };
        const QString idKey = QString::fromStdString(k.idKey());
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            sandbox().setOption(k.option("mode"), k.relateMode);
            sandbox().setOption(k.option("import_detail"), c.import);
            auto page = k.open(t.args);
            ASSERT_TRUE(waitFor([&] { return page->state()->editable && k.relation(page.get())->relate(); }));
            testsupport::runTask(page->state()->goods.submitBarcode(QStringLiteral("6900001")));
            ASSERT_EQ(page->state()->goods.lines().size(), 1);
            page->state()->dataChanged = false;
            nav.clear();
            sandbox().clearRequests();
            nav.scriptResult(Row::parse(R"({"id": ")" + k.sourceId + R"(", "code": ")" + k.sourceCode + R"("})"));
            // A disabled control (the view not yet caught up with editing) drops the click.
            ASSERT_TRUE(waitFor([&] {
                QWidget *control = page->headerControl(idKey);
                return control != nullptr && control->isVisible() && control->isEnabled();
            }));
            QTest::mouseClick(page->headerControl(idKey), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return rowText(page->state()->dataItem, k.codeKey()) == QString::fromStdString(k.sourceCode); }));
            // The source is read for the reference and again for the take-over.
            ASSERT_TRUE(waitFor([&] { return bodies(k.sourceMethod + ".get").size() == 2; }));
            for (const sandbox::json &b : bodies(k.sourceMethod + ".get"))
                EXPECT_EQ(b, sandbox::json({{"id", k.sourceId}}));
            ASSERT_EQ(nav.calls().size(), 1u);
            EXPECT_EQ(nav.calls()[0].route, t.pickerRoute);
            EXPECT_EQ(nav.calls()[0].args, t.pickerArgs) << nav.calls()[0].args.dump();
            const Row &bill = page->state()->dataItem;
            for (auto it = t.taken.begin(); it != t.taken.end(); ++it)
                EXPECT_EQ(rowValue(bill, it.key()), it.value()) << it.key();
            EXPECT_EQ(rowText(bill, "bill_date").toStdString(), today());
            EXPECT_EQ(page->state()->goods.lines().size(), c.lines);
            EXPECT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), c.quantity);
            EXPECT_TRUE(page->state()->dataChanged);
            EXPECT_EQ(rowText(k.relation(page.get())->sourceData, "code").toStdString(), k.sourceCode);
            // While linked the source's parties stay: their pickers do not open; the clerk's does.
            nav.clear();
            for (const BillHeaderField &f : page->state()->headerFields())
                if (t.lockedPickers.contains(f.idKey))
                    testsupport::runTask(page->state()->pickHeaderField(f));
            EXPECT_TRUE(nav.calls().empty());
            for (const BillHeaderField &f : page->state()->headerFields())
                if (f.idKey == QLatin1String("salesman_id"))
                    testsupport::runTask(page->state()->pickHeaderField(f));
            ASSERT_EQ(nav.calls().size(), 1u);
            EXPECT_EQ(nav.calls()[0].route, "/client_salesman_list");
        }
    }

    // Under the must-relate mode a source taken over whole and saved unchanged asks nothing; the
    // body carries the link and the values given (saved), and the source's two lines.
    void checkAnImportedSourceSavedUnchangedAsksNothing(const SourceLinkKind &k, const Row &args, const Row &saved)
    {
        sandbox().setOption(k.option("mode"), k.mustRelateMode);
        sandbox().setOption(k.option("import_detail"), "1");
        auto page = k.open(args);
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && k.relation(page.get())->mustRelate(); }));
        nav.scriptResult(Row::parse(R"({"id": ")" + k.sourceId + R"("})"));
        testsupport::runTask(k.relation(page.get())->select());
        ASSERT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), "5");
        EXPECT_TRUE(k.relation(page.get())->differingRows().empty());
        Util::debounceReset();
        QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !page->state()->id.isEmpty() && !page->state()->editable && !page->state()->loading; }));
        EXPECT_TRUE(dialogs.calls().empty());
        const auto adds = bodies(k.bill + ".add");
        ASSERT_EQ(adds.size(), 1u);
        EXPECT_EQ(adds[0]["data"][k.idKey()], k.sourceId);
        for (auto it = saved.begin(); it != saved.end(); ++it)
            EXPECT_EQ(adds[0]["data"][it.key()], it.value()) << it.key();
        EXPECT_EQ(adds[0]["data"]["detail"][0]["detail"].size(), 2u);
    }

    struct DifferCase {
        const char *name;
        const char *checkEqual;
        bool answer;
        bool saved;
        const char *okText;
        const char *cancelText;
    };
    // The saved draft (id 1, 4 black M of the source) edited to 5 black M against the source's 3
    // black M and 2 white L: the differing rows, the dialog by the check-equal option, its answer
    // deciding the save; reload is the fixture's reset of the draft. Saved bodies carry savedKeys.
    void checkDifferingQuantitiesDecideTheSave(const SourceLinkKind &k, const std::vector<DifferCase> &cases,
                                               const std::function<void()> &reload, const Row &savedKeys)
    {
        for (const DifferCase &c : cases) {
            SCOPED_TRACE(c.name);
            sandbox().setOption(k.option("check_equal"), c.checkEqual);
            reload();
            auto page = k.open(Row::parse(R"({"id": "1"})"));
            ASSERT_TRUE(waitFor([&] { return ready(page.get()) && page->actionButton("edit") != nullptr; }));
            sandbox().clearRequests();
            Util::debounceReset();
            QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
            // Editing a bill with a source loads it again.
            ASSERT_TRUE(waitFor([&] { return !rowValue(k.relation(page.get())->sourceData, "detail").is_null(); }));
            EXPECT_EQ(bodies(k.sourceMethod + ".get")[0], sandbox::json({{"id", k.sourceId}}));
            page->state()->goods.lines().setQuantity(QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("M"), 5);
            const std::vector<Row> rows = k.relation(page.get())->differingRows();
            ASSERT_EQ(rows.size(), 2u);
            EXPECT_EQ(rows[0], Row::parse(R"({"goods_id": "7", "goods_code": "LY25001", "color_id": "1", "color_name": "黑色",
                "size_id": "M", "quantity": 5, "d_quantity": 3})"));
            EXPECT_EQ(rows[1], Row::parse(R"({"goods_id": "7", "goods_code": "LY25001", "color_id": "2", "color_name": "白色",
                "size_id": "L", "quantity": 0, "d_quantity": 2})"));
            dialogs.clear();
            dialogs.script(c.answer ? DialogAnswer::okay() : DialogAnswer::cancel());
            Util::debounceReset();
            QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty(); }));
            const auto &call = dialogs.calls()[0];
            EXPECT_EQ(call.kind, "base");
            EXPECT_EQ(call.title, QString::fromUtf8(k.differTitle));
            EXPECT_EQ(call.okText, QString::fromUtf8(c.okText));
            EXPECT_EQ(call.cancelText, QString::fromUtf8(c.cancelText));
            EXPECT_FALSE(call.barrierDismissible);
            if (c.saved) {
                ASSERT_TRUE(waitFor([&] { return !bodies(k.bill + ".set").empty(); }));
                const sandbox::json data = bodies(k.bill + ".set")[0]["data"];
                EXPECT_EQ(data["detail"][0]["detail"][0]["quantity"], 5);
                EXPECT_EQ(data[k.idKey()], k.sourceId);
                for (auto it = savedKeys.begin(); it != savedKeys.end(); ++it)
                    EXPECT_EQ(data[it.key()], it.value()) << it.key();
                EXPECT_TRUE(waitFor([&] { return !page->state()->editable; }));
            } else {
                // The save ends at the dialog: nothing is posted.
                EXPECT_TRUE(waitFor([&] { return page->state()->editable && !page->state()->isBusy(); }));
                EXPECT_TRUE(bodies(k.bill + ".set").empty());
                EXPECT_TRUE(page->state()->editable);
            }
        }
    }

    // The comparison with the source is a check of the save, under its wait: while the must-equal
    // option read is silent the save's own text and its way out stay in sight (no mask of the
    // comparison's own over them); 停止等待 ends the comparison with the save, so its dialog never
    // comes after the late answer; a read that times out says that the bill was not saved, as the
    // save says it. Nothing is posted either way. reload resets the fixture's draft (id 1).
    void checkTheComparisonRunsUnderTheSavesWait(const SourceLinkKind &k, const std::function<void()> &reload)
    {
        struct Case {
            const char *name;
            bool stop;        // 停止等待 while the option is read; else the read times out
            const char *said; // the dialog's text begins so
        };
        const Case cases[] = {
            {"stopped while the option is read", true, "单据未保存：已停止等待保存前的检查。"},
            {"the option read times out", false, "单据未保存：无法连接到服务器。\n原因："},
        };
        testsupport::setWriteSilence(300);
        sandbox().setOption(k.option("check_equal"), "");
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            reload();
            auto page = k.open(Row::parse(R"({"id": "1"})"));
            const testsupport::WindowMask mask(overlay, page.get());
            ASSERT_TRUE(waitFor([&] { return ready(page.get()) && page->actionButton("edit") != nullptr; }));
            Util::debounceReset();
            QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return !rowValue(k.relation(page.get())->sourceData, "detail").is_null(); }));
            page->state()->goods.lines().setQuantity(QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("M"), 5);
            ASSERT_EQ(k.relation(page.get())->differingRows().size(), 2u);
            // The opening's read of the relate mode has come back: the faults below meet only
            // the checks' reads.
            ASSERT_TRUE(waitForOptionAnswered(k.option("mode")));
            // The option reads of the checks: the first is held until the second's fault is set,
            // the comparison's (the second) is silent: held past the client's time-out, or until
            // the wait is stopped.
            sandbox::Fault held;
            held.hold = true;
            held.times = 1;
            sandbox().setFault(sandbox::Server::Client, "option_setting.get", held);
            if (!c.stop) {
                HttpTimeouts t = HttpUtil::timeouts();
                t.receiveMs = 2500;
                HttpUtil::setTimeouts(t);
            }
            sandbox().clearRequests();
            dialogs.clear();
            overlay.clear();
            Util::debounceReset();
            QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return sandbox().requests("option_setting.get").size() == 1u; }));
            sandbox().setFault(sandbox::Server::Client, "option_setting.get", held);
            sandbox().release(sandbox::Server::Client, "option_setting.get");
            ASSERT_TRUE(waitFor([&] { return sandbox().requests("option_setting.get").size() == 2u; }));
            EXPECT_EQ(bodies("option_setting.get")[1].value("id", std::string()), k.option("check_equal"));
            if (c.stop) {
                ASSERT_TRUE(waitFor([&] {
                    return overlay.loadingCancelText() == "停止等待" && overlay.loadingText() == "正在检查单据…\n服务器还没有回应，仍在等待";
                })) << overlay.loadingText().toStdString();
                ASSERT_NO_FATAL_FAILURE(mask.clickStop());
            }
            ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); }, 8000))
                << overlay.toasts().join(QLatin1Char('|')).toStdString();
            HttpUtil::resetTimeouts();
            EXPECT_EQ(dialogs.calls()[0].kind, "text");
            EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QString::fromUtf8(c.said))) << dialogs.calls()[0].text.toStdString();
            EXPECT_TRUE(overlay.toasts().isEmpty()) << overlay.toasts().join(QLatin1Char('|')).toStdString();
            // The server lets the read go: the comparison it belonged to has ended and asks
            // nothing.
            sandbox().release(sandbox::Server::Client, "option_setting.get");
            ASSERT_TRUE(waitUntilEnded(QStringLiteral("option_setting.get")));
            EXPECT_EQ(dialogs.calls().size(), 1u);
            EXPECT_TRUE(bodies(k.bill + ".set").empty());
            EXPECT_TRUE(page->state()->editable);
        }
        HttpUtil::resetTimeouts();
    }

    struct Pick {
        const char *name;
        std::string picked;
        const char *error; // nullptr: taken
        const char *quantity;
    };
    struct Refusals {
        const char *mode;              // the relate mode the draft is edited under
        std::vector<Pick> picks;       // picker results tried in turn
        const char *afterPicks;        // the bill's quantity after them
        std::size_t differingAtLast;   // the rows differing from the source after one more black M
    };
    // The saved draft (id 1, 4 black M) edited: goods, colours, sizes and colour-size rows outside
    // the source are refused one by one, from the picker (the pick dropped whole, with the error
    // sound), from the barcode bar and from the entry panel (the line kept as it was).
    void checkGoodsOutsideTheSourceAreRefused(const SourceLinkKind &k, const Refusals &r)
    {
        sandbox().setOption(k.option("mode"), r.mode);
        auto page = k.open(Row::parse(R"({"id": "1"})"));
        ASSERT_TRUE(waitFor([&] { return ready(page.get()) && page->actionButton("edit") != nullptr; }));
        Util::debounceReset();
        QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !rowValue(k.relation(page.get())->sourceData, "detail").is_null(); }));
        BillCommonMixinEx *s = page->state();
        const QString name = QString::fromUtf8(k.sourceName);
        struct Case {
            const char *name;
            const char *goods, *color, *size;
            QString error; // empty: passes
        };
        const Case cases[] = {
            {"in the source", "7", "1", "M", {}},
            // A colour of one row and a size of another are no row of the source.
            {"colour and size of different rows", "7", "1", "L", QStringLiteral("货品LY25001的颜色1尺码L在引用的%1明细中不存在").arg(name)},
            {"another row of the source", "7", "2", "L", {}},
            {"another goods", "9", "1", "M", QStringLiteral("货号LY25001在引用的%1明细中不存在").arg(name)},
            {"another colour", "7", "3", "M", QStringLiteral("货品LY25001的颜色3在引用的%1明细中不存在").arg(name)},
            {"another size", "7", "1", "S", QStringLiteral("货品LY25001的尺码S在引用的%1明细中不存在").arg(name)},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            QString error;
            try {
                s->checkRelateGoods(QString::fromLatin1(c.goods), QString::fromLatin1(c.color), QString::fromLatin1(c.size),
                                    QStringLiteral("LY25001"));
            } catch (const std::exception &e) {
                error = MessageUtil::errorString(e);
            }
            EXPECT_EQ(error, c.error);
        }

        ASSERT_EQ(s->goods.lines().totals().quantity.toStdString(), "4");
        int errorSounds = sounds.count(Sounds::Sound::Error);
        EXPECT_EQ(errorSounds, 0);
        for (const Pick &p : r.picks) {
            SCOPED_TRACE(p.name);
            overlay.clear();
            nav.scriptResult(Row::parse(p.picked));
            testsupport::runTask(s->selectAddGoods());
            if (p.error) {
                ++errorSounds;
                EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(p.error)});
            } else {
                EXPECT_TRUE(overlay.toasts().isEmpty()) << overlay.toasts().join(",").toStdString();
            }
            EXPECT_EQ(sounds.count(Sounds::Sound::Error), errorSounds);
            EXPECT_EQ(s->goods.lines().totals().quantity.toStdString(), p.quantity);
        }
        // From the barcode bar: the goods read is refused the same way, a goods of the source taken.
        const std::string afterPicks = r.afterPicks;
        ASSERT_EQ(s->goods.lines().totals().quantity.toStdString(), afterPicks);
        overlay.clear();
        testsupport::runTask(s->goods.submitBarcode(QStringLiteral("6900008")));
        EXPECT_EQ(s->goods.lines().totals().quantity.toStdString(), afterPicks);
        EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("货品LY25001的颜色3在引用的%1明细中不存在").arg(name)))
            << overlay.toasts().join(",").toStdString();
        testsupport::runTask(s->goods.submitBarcode(QStringLiteral("6900007")));
        EXPECT_EQ(s->goods.lines().totals().quantity.toStdString(), std::to_string(std::stoi(afterPicks) + 1));
        // Raised by a code, the quantity now differs from the kept source.
        EXPECT_EQ(k.relation(page.get())->differingRows().size(), r.differingAtLast);

        // The entry panel is checked as a pick: a row the source lacks leaves the line as it was.
        Row record = Row::parse(line7("[]"));
        record["colors"] = Row::parse(R"([{"id": "1", "name": "黑色"}, {"id": "2", "name": "白色"}])");
        sandbox().setConfig("goods.get", record);
        const std::string before = s->goods.lines().totals().quantity.toStdString();
        {
            testsupport::RecordingEntryPanel panel(Row::parse(R"([{"color_id": "1", "size_id": "M", "quantity": 1},
                {"color_id": "1", "size_id": "L", "quantity": 1}])"), 94);
            overlay.clear();
            testsupport::runTask(s->goods.changeDetailData(QStringLiteral("7")));
            EXPECT_EQ(panel.opened, 1);
            EXPECT_EQ(overlay.toasts(), QStringList{QStringLiteral("货品LY25001的颜色1尺码L在引用的%1明细中不存在").arg(name)});
            EXPECT_EQ(s->goods.lines().totals().quantity.toStdString(), before);
        }
        testsupport::RecordingEntryPanel panel(Row::parse(R"([{"color_id": "1", "size_id": "M", "quantity": 3},
            {"color_id": "2", "size_id": "L", "quantity": 2}])"), 94);
        testsupport::runTask(s->goods.changeDetailData(QStringLiteral("7")));
        EXPECT_EQ(s->goods.lines().totals().quantity.toStdString(), "5");
        EXPECT_TRUE(k.relation(page.get())->differingRows().empty());
    }

    // The relate mode unread at opening (its failure shown) is read again by the save, which stops
    // with the read's error until it is readable, then with the must-relate refusal; once known it
    // is not read again.
    void checkAnUnreadRelateModeIsReadAgainBeforeTheSaveChecks(const SourceLinkKind &k, const Row &args)
    {
        sandbox().setOption(k.option("mode"), k.mustRelateMode);
        sandbox::Fault down;
        down.errcode = 1;
        down.errmsg = "选项读取失败";
        sandbox().setFault(sandbox::Server::Client, "option_setting.get", down);
        auto page = k.open(args);
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
        // The failed read at opening is told, not swallowed.
        ASSERT_TRUE(waitFor([&] { return overlay.toasts().contains(QStringLiteral("选项读取失败")); }));
        SourceBillRelation *relation = k.relation(page.get());
        EXPECT_FALSE(relation->relateModeRead);
        page->state()->goods.setSelectedDatasMapData(
            Row::parse("{\"7\": " + line7(R"([{"color_id": "1", "color_name": "黑色", "size_id": "M", "quantity": 1}])") + "}"));
        struct Case {
            const char *name;
            bool readFails;
            const char *toast;
        };
        const Case cases[] = {
            {"still unreadable: the save stops with the read's error", true, "选项读取失败"},
            {"readable now: the must-relate mode holds", false, k.mustRelateText},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            if (!c.readFails)
                sandbox().clearFaults();
            sandbox().clearRequests();
            overlay.clear();
            Util::debounceReset();
            // The app bar follows the state a turn later.
            ASSERT_TRUE(waitFor([&] { return page->actionButton("save") != nullptr; }));
            QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
            // The save stops with one message.
            ASSERT_TRUE(waitFor([&] { return !overlay.toasts().isEmpty() && !page->state()->isBusy(); }));
            EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.toast)});
            EXPECT_FALSE(sandbox().requests("option_setting.get").empty());
            EXPECT_TRUE(sandbox().requests(k.bill + ".add").empty());
            EXPECT_TRUE(page->state()->editable);
        }
        EXPECT_TRUE(relation->relateModeRead);
        EXPECT_TRUE(relation->mustRelate());
        // Once known it is not read again.
        sandbox().clearRequests();
        Util::debounceReset();
        QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return overlay.toasts().size() == 2; }));
        for (const sandbox::json &b : bodies("option_setting.get"))
            EXPECT_EQ(b.dump().find(k.option("mode")), std::string::npos) << b.dump();
    }

    // A failed read of the source or of the import option leaves the bill (a line of 6 navy S) as
    // it was; read again, the source is taken over whole (taken: the bill's values then).
    void checkAFailedSourceReadLeavesTheBillAsItWas(const SourceLinkKind &k, const Row &args, const Row &taken)
    {
        const std::string methods[] = {k.sourceMethod + ".get", "option_setting.get"};
        for (const std::string &method : methods) {
            SCOPED_TRACE(method);
            sandbox().setOption(k.option("mode"), k.relateMode);
            sandbox().setOption(k.option("import_detail"), "1");
            auto page = k.open(args);
            ASSERT_TRUE(waitFor([&] { return page->state()->editable && k.relation(page.get())->relateModeRead; }));
            page->state()->goods.setSelectedDatasMapData(
                Row::parse("{\"7\": " + line7(R"([{"color_id": "3", "color_name": "藏青", "size_id": "S", "quantity": 6}])") + "}"));
            page->state()->dataChanged = false;
            const Row before = page->state()->dataItem;
            sandbox::Fault down;
            down.errcode = 1;
            down.errmsg = "读取失败";
            sandbox().setFault(sandbox::Server::Client, method, down);
            overlay.clear();
            const Row chosen = Row::parse(R"({"id": ")" + k.sourceId + R"(", "code": ")" + k.sourceCode + R"("})");
            nav.scriptResult(chosen);
            testsupport::runTask(k.relation(page.get())->select());
            EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("读取失败"))) << overlay.toasts().join(",").toStdString();
            EXPECT_EQ(page->state()->dataItem, before);
            EXPECT_EQ(page->state()->goods.lines().size(), 1);
            EXPECT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), "6");
            EXPECT_FALSE(page->state()->dataChanged);
            EXPECT_TRUE(rowText(k.relation(page.get())->sourceData, "id").isEmpty());
            sandbox().clearFaults();
            // Read again, it is taken over whole.
            nav.scriptResult(chosen);
            Util::debounceReset();
            testsupport::runTask(k.relation(page.get())->select());
            EXPECT_EQ(rowText(page->state()->dataItem, k.codeKey()).toStdString(), k.sourceCode);
            for (auto it = taken.begin(); it != taken.end(); ++it)
                EXPECT_EQ(rowValue(page->state()->dataItem, it.key()), it.value()) << it.key();
            EXPECT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), "5");
            Util::debounceReset();
        }
    }
};
