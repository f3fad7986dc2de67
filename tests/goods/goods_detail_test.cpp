// The goods record page against the sandbox: exact save bodies (add, edit, copy, rights,
// attributes, sizes, pictures), the code rule, the editors and the bottom bar.
#include "goods_fixture.h"

#include "pages/client/goods/goods/goods_detail_page.h"
#include "pages/client/goods/goods/goods_list_page.h"

using namespace goodstest;
using testsupport::runTask;

namespace {

// Checks the goods record page by running its actions against two stored goods and comparing the
// save bodies with exact texts. The first record has all kinds of content: prices, a brand,
// colours, sizes, a supplier and pictures; the second has a creation date that cannot be read. A
// test opens a page, enters edit or copy mode, changes fields or scripts the answer of a picker,
// clears the request log and saves. Answers for pickers, dialogs and faults are queued before the
// action that uses them.
Row recordRows()
{
    return Row::parse(R"([
        {"id": "1", "code": "LY001", "name": "圆领T恤", "mnemonic_code": "YLTX", "unit_price": 129, "unit_price2": "",
         "purchase_price": 32, "whole_price": 59, "puprice": 60, "buprice": 61, "qiprice": 62,
         "brand_id": "1", "brand_name": "岚曜", "avatar_url": "/upload/goods1.png", "static_file_id": "F1",
         "state": 1, "created_at": "2024-03-05T08:09:10+08:00", "size_group_id": "G1", "size_group_name": "上衣码",
         "colors": [{"id": "1", "name": "黑色", "avatar_url": "/etc/hostname", "extra": 7},
                    {"id": "2", "name": "白色", "avatar_url": ""}],
         "sizes": [{"id": "S", "name": "S", "group_id": "G1"}, {"id": "M", "name": "M", "group_id": "G1"}],
         "suppliers": [{"id": "9", "name": "华纺"}], "barcodes": ["6901"]},
        {"id": "2", "code": "X", "name": "坏日期", "state": 0, "created_at": "昨天"}
    ])");
}

// The text is left open on purpose: it lacks the closing bracket, and the tests append the fields
// that depend on rights, or just "]". The comparison is by text, so the order here is the order in
// which the page must send them.
const char *kAllFields =
    R"(["code","name","mnemonic_code","unit_price","unit_price2","unit_price3","unit_price4","unit_price5","size_group_id",)"
    R"("colors","sizes","barcodes","category_id","material_id","sex_id","unit_id","brand_id","year_id","season_id","series_id",)"
    R"("style_id","item_id","remark","state","material1","material2","material3","inside_material_id","fill_material_id",)"
    R"("made_in_id","execute_standard_id","safe_category_id","reserve1_id","authorisation_id","property_id","xingzhi_id",)"
    R"("definition1","definition2","definition3","definition4","definition5","definition6")";

// Adds the goods rows and the pinyin code rule to the common fixture, with two helpers that read
// the request log.
class GoodsDetailTest : public GoodsTest
{
protected:
    void SetUp() override
    {
        // Runs first, so that the rows and the rule set below are the ones in force when the test
        // body starts.
        GoodsTest::SetUp();
        sandbox().setRows("goods", recordRows());
        sandbox().setOption("goods_code_rule", "pinyin");
    }

    // The requests of the save, without the bill rights lookup that runs beside every load.
    std::vector<std::string> saveMethods()
    {
        std::vector<std::string> out;
        for (const std::string &m : methods())
            // (A refused call makes the program ask whether the session still holds.)
            if (m != "apps_user_perm_rule.get" && m != "session.check")
                out.push_back(m);
        return out;
    }

    // Gives the body of the latest call to the method. Without such a call the result is an empty
    // Row and no object, which is why tests check is_object() before reading fields.
    Row lastSave(const char *method)
    {
        const auto b = bodies(method);
        return b.empty() ? Row() : b.back();
    }
};

} // namespace

TEST_F(GoodsDetailTest, AddBodyWithCodeRuleAndNeverSetAttributes)
{
    GoodsListPageState list;
    startAndWait(list);
    GoodsDetailPageState page;
    runTask(page.open(recordArgs(QString(), &list)));
    EXPECT_EQ(page.pageTitle(), "新增货品");
    EXPECT_EQ(page.codeRule(), "pinyin");
    EXPECT_EQ(page.state, 1);
    page.setFieldValue(QStringLiteral("name"), QStringLiteral("男装A1"));
    // Setting the field does not stand for typing, so the test reports the edit itself; this call
    // derives the code.
    page.nameEdited(QStringLiteral("男装A1"));
    // The two characters give their pinyin initials N and Z, and "A1" is taken over as it is.
    EXPECT_EQ(page.getFieldValue(QStringLiteral("code")), "NZA1");
    // The blanks are cut on saving, but the price stays text: "99", not 99.
    page.setFieldValue(QStringLiteral("unit_price"), QStringLiteral(" 99 "));
    sandbox().clearRequests();
    runTask(page.runAction("save"));
    const Row add = lastSave("goods.add");
    ASSERT_TRUE(add.is_object());
    EXPECT_EQ(add["fields"].dump(), std::string(kAllFields) + R"(,"suppliers","purchase_price","whole_price","puprice","buprice","qiprice"])");
    EXPECT_FALSE(add.contains("id"));
    const Row &d = add["data"];
    EXPECT_EQ(d["code"], "NZA1");
    EXPECT_EQ(d["unit_price"], "99");
    // Values that were not touched leave in three forms: sizes and colours as empty lists, the
    // size group as an empty text, and barcodes, suppliers and attributes as null. An attribute
    // that was cleared by hand is sent as "" instead, so null and "" must not be mixed up.
    EXPECT_EQ(d["sizes"].dump(), "[]");
    EXPECT_EQ(d["colors"].dump(), "[]");
    EXPECT_EQ(d["size_group_id"], "");
    EXPECT_TRUE(d["barcodes"].is_null());
    EXPECT_TRUE(d["brand_id"].is_null());
    EXPECT_TRUE(d["suppliers"].is_null());
    EXPECT_EQ(d["state"], 1);
    // Type 0 makes the list query again, which is needed because it has no row for the new goods
    // yet.
    EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 0);
    EXPECT_EQ(page.pageTitle(), "货品详情");
}

TEST_F(GoodsDetailTest, CodeRuleOnlyForNewGoodsWithPinyin)
{
    // A code the user typed is the user's: the name fills only an empty code (or its own).
    struct Case {
        // In order: a new goods with an empty code gets NZA1; a typed code stays; without the rule
        // the typed code stays as well; and an existing goods keeps LY001 even while it is being
        // edited.
        const char *rule;
        const char *id;
        bool typed;
        const char *code;
    } cases[] = {{"pinyin", "", false, "NZA1"}, {"pinyin", "", true, "TYPED"}, {"", "", true, "TYPED"}, {"pinyin", "1", false, "LY001"}};
    for (const Case &c : cases) {
        sandbox().setOption("goods_code_rule", c.rule);
        GoodsDetailPageState page;
        runTask(page.open(recordArgs(QString::fromUtf8(c.id), nullptr)));
        // A new goods can be edited at once, while an existing one has to enter edit mode first.
        if (std::string(c.id).empty())
            page.setFieldValue(QStringLiteral("code"), c.typed ? QStringLiteral("TYPED") : QString());
        else
            runTask(page.runAction("edit"));
        page.nameEdited(QStringLiteral("男装A1"));
        EXPECT_EQ(page.getFieldValue(QStringLiteral("code")), c.code) << c.rule << c.id << c.typed;
        const auto code = page.formFieldModelByField(QStringLiteral("code"));
        ASSERT_TRUE(code);
        // For an existing goods the code is read-only and has no suffix widget; for a new one both
        // are the other way round.
        EXPECT_EQ(code->readOnly.value_or(false), !std::string(c.id).empty()) << c.id;
        EXPECT_EQ(code->suffixWidget.isEmpty(), !std::string(c.id).empty()) << c.id;
    }
    // A generated code over 20 characters is refused by the validator.
    GoodsDetailPageState page;
    runTask(page.open(recordArgs(QString(), nullptr)));
    // Each of the 21 characters gives one letter, so the code is one over the limit of 20. It is
    // not cut on generation; the validator is what stops it.
    page.nameEdited(QString(21, QChar(u'男')));
    EXPECT_EQ(page.getFieldValue(QStringLiteral("code")).size(), 21);
    EXPECT_EQ(page.fieldConfigs()[QStringLiteral("code")].validatorFunc(page.getFieldValue(QStringLiteral("code"))),
              std::optional<QString>("货号长度不能为空且不能大于20"));
}

TEST_F(GoodsDetailTest, RightsDecideFieldsAndBody)
{
    // A right counts when it is the boolean true: neither show_buprice as 1 nor
    // show_purchase_price as "true" opens its field. An admin gets the suppliers and all five
    // prices. The tail keeps the fixed order, so suppliers comes before whole_price although the
    // rights name them the other way round.
    struct Case {
        const char *name;
        const char *perm;
        const char *tail;
        bool buprice;
    } cases[] = {
        {"admin", R"({"isadmin": true})", R"(,"suppliers","purchase_price","whole_price","puprice","buprice","qiprice"])", true},
        {"wholesale and supplier", R"({"isadmin": false, "set": true, "show_whole_price": true, "show_supplier": true, "show_buprice": 1})",
         R"(,"suppliers","whole_price"])", false},
        {"none", R"({"isadmin": false, "set": true, "show_purchase_price": "true"})", "]", false},
    };
    for (const Case &c : cases) {
        // Set before the page opens, so that the rights it loads are those of the case.
        sandbox().setPerm("app_goods", Row::parse(c.perm));
        GoodsDetailPageState page;
        runTask(page.open(recordArgs(QStringLiteral("1"), nullptr)));
        // Without the right the field is gone from the form, but the loaded value stays in the
        // page. What keeps it from being changed on the server is its absence from "fields" in the
        // save body.
        EXPECT_EQ(page.formFieldModelByField(QStringLiteral("buprice")).has_value(), c.buprice) << c.name;
        // The field still holds its loaded value.
        EXPECT_EQ(page.getFieldValue(QStringLiteral("buprice")), "61") << c.name;
        runTask(page.runAction("edit"));
        sandbox().clearRequests();
        runTask(page.runAction("save"));
        const Row set = lastSave("goods.set");
        ASSERT_TRUE(set.is_object()) << c.name;
        EXPECT_EQ(set["fields"].dump(), std::string(kAllFields) + c.tail) << c.name;
        EXPECT_EQ(rowText(set, "id"), "1");
        // An unchanged picture is not sent.
        EXPECT_FALSE(set["data"].contains("avatar_url")) << c.name;
    }
}

TEST_F(GoodsDetailTest, LoadShowsFieldsAndDatesAsTheyCome)
{
    GoodsDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), nullptr)));
    // The "T" becomes a blank and the offset "+08:00" is dropped; the hour stays 08.
    EXPECT_EQ(page.getFieldValue(QStringLiteral("created_at")), "2024-03-05 08:09:10");
    EXPECT_EQ(page.getFieldValue(QStringLiteral("brand_name")), "岚曜");
    EXPECT_EQ(page.getFieldValue(QStringLiteral("unit_price")), "129");
    // The selected ids are filled from the loaded lists. They are what the pickers receive later
    // as their current selection.
    EXPECT_EQ(page.multiSelectedIds.value("colors"), (QStringList{"1", "2"}));
    EXPECT_EQ(page.multiSelectedIds.value("sizes"), (QStringList{"S", "M"}));
    // The bracket holds the name of the size group and is there as long as that name is known.
    EXPECT_EQ(page.sizesTitle(), "货品尺码(上衣码)");
    GoodsDetailPageState bad;
    runTask(bad.open(recordArgs(QStringLiteral("2"), nullptr)));
    EXPECT_EQ(bad.getFieldValue(QStringLiteral("name")), "坏日期");
    // A text that is no date is shown as the server sent it, and the rest of the record still
    // loads.
    EXPECT_EQ(bad.getFieldValue(QStringLiteral("created_at")), "昨天");
    EXPECT_EQ(bad.state, 0);
}

TEST_F(GoodsDetailTest, AttributesPickedClearedAndSentAsIds)
{
    GoodsDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), nullptr)));
    // Outside edit mode a tap opens nothing and there is no clear icon.
    auto brand = page.formFieldModelByField(QStringLiteral("brand_name"));
    ASSERT_TRUE(brand && brand->onTap);
    EXPECT_TRUE(brand->suffixWidget.isEmpty());
    // The handler exists outside edit mode too, so the check is that calling it opens no page.
    brand->onTap();
    EXPECT_TRUE(nav.calls().empty());

    runTask(page.runAction("edit"));
    Row season = Row::object();
    season["id"] = "5";
    season["name"] = "秋季";
    // Queued before the picker opens, because selectSimpleItem waits for the result of that page.
    nav.scriptResult(season);
    runTask(page.selectSimpleItem(QStringLiteral("season_id"), QStringLiteral("season_name"),
                                  QStringLiteral("/client_goods_base_season_list")));
    // No season was set, so the picker starts with an empty selection, and it is limited to
    // entries with state 1.
    EXPECT_EQ(nav.calls().back().args.dump(),
              R"({"openType":1,"selectType":0,"selectedItems":[],"filter":{"state":1},"appTitle":null})");
    EXPECT_EQ(page.getFieldValue(QStringLiteral("season_name")), "秋季");
    // Fetched again, since the model read above was made outside edit mode and has no clear icon.
    brand = page.formFieldModelByField(QStringLiteral("brand_name"));
    ASSERT_FALSE(brand->suffixWidget.isEmpty());
    brand->suffixWidget.onTap();
    sandbox().clearRequests();
    runTask(page.runAction("save"));
    const Row d = lastSave("goods.set")["data"];
    // Three cases side by side: the picked season is sent as its id, the cleared brand as "", and
    // the untouched year as null. The names are for display and stay out of the body.
    EXPECT_EQ(d["season_id"], "5");
    EXPECT_EQ(d["brand_id"], "");
    EXPECT_TRUE(d["year_id"].is_null());
    EXPECT_FALSE(d.contains("season_name"));
    EXPECT_FALSE(d.contains("brand_name"));
    // The server keeps its barcodes when they come back as null.
    EXPECT_EQ(sandbox().rows("goods")[0]["barcodes"].dump(), R"(["6901"])");
}

TEST_F(GoodsDetailTest, CopyKeepsEverythingAndAddsWithTheSourcePicture)
{
    GoodsListPageState list;
    startAndWait(list);
    GoodsDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), &list)));
    // Keeps the loaded content in the form but turns the page into an add, so the save below uses
    // goods.add and sends no id.
    runTask(page.runAction("copy"));
    EXPECT_EQ(page.pageTitle(), "复制新增货品");
    EXPECT_TRUE(page.editable);
    EXPECT_TRUE(page.bottomButtons().isEmpty());
    page.setFieldValue(QStringLiteral("code"), QStringLiteral("LY009"));
    sandbox().clearRequests();
    runTask(page.runAction("save"));
    const Row add = lastSave("goods.add");
    ASSERT_TRUE(add.is_object());
    EXPECT_FALSE(add.contains("id"));
    const Row &fields = add["fields"];
    // The two picture fields are appended behind all others, avatar_url before static_file_id.
    EXPECT_EQ(fields[fields.size() - 2], "avatar_url");
    EXPECT_EQ(fields.back(), "static_file_id");
    // The copy refers to the picture of its source by address and file id.
    EXPECT_EQ(add["data"]["avatar_url"], "/upload/goods1.png");
    EXPECT_EQ(add["data"]["static_file_id"], "F1");
    EXPECT_EQ(add["data"]["colors"].size(), 2u);
    // A key the page has no use for, such as "extra", must survive the way from the loaded colour
    // to the saved one.
    EXPECT_EQ(add["data"]["colors"][0]["extra"], 7);
    EXPECT_EQ(add["data"]["size_group_id"], "G1");
    // The copy is a new goods: the list, opened on an existing one, hears type 0 and requeries to
    // show it (a type 1 would only replace a row of the new id, which it does not have).
    EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 0);
    EXPECT_EQ(page.pageTitle(), "货品详情");
    // The page takes over the id of the new record: the sandbox held "1" and "2", so this is "3".
    EXPECT_EQ(page.id, "3");
}

TEST_F(GoodsDetailTest, PicturesUploadOnlyWhatWasPickedHereOnce)
{
    GoodsDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), nullptr)));
    runTask(page.runAction("edit"));
    // The first colour's server address begins with "/": never read from disk.
    const QString white = pickedFile(QStringLiteral("white.png"), 1048576);
    // Answers the choice of a file without a dialog. The lambda is a coroutine and reads its
    // captured path from the lambda object, which lives on as a member of the page.
    page.colourChooser = [white](QString) -> QCoro::Task<std::optional<QString>> { co_return white; };
    runTask(page.tapColourImage(1));
    EXPECT_EQ(rowText(page.list("colors")[1], "avatar_url"), white);
    page.avatarUrl = pickedFile(QStringLiteral("goods.png"), 100);

    // The save fails after the uploads: the colour keeps its server address, the goods picture
    // goes up again next time.
    sandbox::Fault fail;
    fail.errcode = 1;
    fail.errmsg = "保存失败";
    // One failure only, so that the second save below goes through.
    fail.times = 1;
    sandbox().setFault(sandbox::Server::Client, "goods.set", fail);
    sandbox().clearRequests();
    runTask(page.runAction("save"));
    // Both pictures go up before goods.set, because its body carries their file ids. There is no
    // goods.get, since nothing was saved that could be loaded again.
    EXPECT_EQ(saveMethods(), (std::vector<std::string>{"file.upload", "file.upload", "goods.set"}));
    EXPECT_TRUE(page.editable);
    // The local path has been replaced by the address from the upload, which is why the second
    // save does not upload this colour again.
    EXPECT_NE(rowText(page.list("colors")[1], "avatar_url"), white);
    sandbox().clearRequests();
    runTask(page.runAction("save"));
    // One upload is left, the goods picture. The save now succeeds, so the record is loaded again.
    EXPECT_EQ(saveMethods(), (std::vector<std::string>{"file.upload", "goods.set", "goods.get"}));
    const Row set = lastSave("goods.set");
    // The untouched colour goes back with the address it was loaded with, although that looks like
    // a local path. Picking a file here, not the form of the address, is what leads to an upload.
    EXPECT_EQ(set["data"]["colors"][0]["avatar_url"], "/etc/hostname");
    EXPECT_FALSE(rowText(set["data"]["colors"][1], "static_file_id").isEmpty());
    EXPECT_EQ(set["fields"].back(), "static_file_id");
}

// A colour picture picked after the add of a copied goods lost its answer: leaving compares the
// page with what was sent by the picked file, uploading nothing for it (a new file id for a
// comparison that may keep the page as it is), and asks; 留在本页 keeps the picture picked.
TEST_F(GoodsDetailTest, AColourPicturePickedAfterALostAddIsComparedWithoutBeingUploaded)
{
    GoodsListPageState list;
    startAndWait(list);
    GoodsDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), &list)));
    runTask(page.runAction("copy"));
    ASSERT_TRUE(page.editable);
    page.setFieldValue(QStringLiteral("code"), QStringLiteral("LY009"));
    const size_t before = sandbox().rows("goods").size();
    sandbox::Fault lost;
    // The sandbox carries out the add and then drops the connection: the goods is stored, but the
    // page gets no answer.
    lost.afterHandling = true;
    lost.dropConnection = true;
    lost.times = 1;
    sandbox().setFault(sandbox::Server::Client, "goods.add", lost);
    runTask(page.runAction("save"));
    // One row more on the server while the page still has no id: this is the state the rest of the
    // test starts from.
    ASSERT_EQ(sandbox().rows("goods").size(), before + 1);
    ASSERT_TRUE(page.id.isEmpty());
    ASSERT_FALSE(ui.dialogs.calls().empty());
    // The page cannot tell whether the add went through, so it says that the data may have been
    // saved instead of reporting a plain failure.
    ASSERT_TRUE(ui.dialogs.calls().back().text.startsWith(QStringLiteral("数据可能已保存："))) << ui.dialogs.calls().back().text.toStdString();

    const QString white = pickedFile(QStringLiteral("white.png"), 100);
    page.colourChooser = [white](QString) -> QCoro::Task<std::optional<QString>> { co_return white; };
    runTask(page.tapColourImage(1));
    ASSERT_EQ(rowText(page.list("colors")[1], "avatar_url"), white);
    // Cleared after the picture is chosen, so that any upload found below must come from the
    // comparison.
    sandbox().clearRequests();
    // Cleared before the answer is queued, so that the first recorded dialog below is the question
    // asked on leaving.
    ui.dialogs.clear();
    ui.dialogs.script(DialogAnswer::cancel()); // Enter: 留在本页
    // False means the page stays open, as the scripted answer was to stay.
    EXPECT_FALSE(runTask(page.onWillPop()));
    EXPECT_TRUE(sandbox().requests("file.upload").empty()) << "the comparison uploaded the colour picture";
    ASSERT_FALSE(ui.dialogs.calls().empty());
    EXPECT_TRUE(ui.dialogs.calls()[0].text.contains(QStringLiteral("本页的内容在那以后改过"))) << ui.dialogs.calls()[0].text.toStdString();
    EXPECT_EQ(ui.dialogs.calls()[0].okText, "保存到这条数据");
    EXPECT_EQ(rowText(page.list("colors")[1], "avatar_url"), white);
    // Staying decides nothing about the lost add: the page keeps its empty id and its picked file,
    // and nothing is added or set on the server.
    EXPECT_TRUE(page.id.isEmpty());
    EXPECT_TRUE(sandbox().requests("goods.add").empty());
    EXPECT_TRUE(sandbox().requests("goods.set").empty());
    EXPECT_EQ(sandbox().rows("goods").size(), before + 1);
}

TEST_F(GoodsDetailTest, PictureSizeLimits)
{
    // The limit is 1 MiB, 1024 × 1024 = 1048576 bytes, and that size itself is still accepted.
    // Goods and colour pictures share the limit but have their own messages.
    struct Case {
        const char *name;
        bool colour;
        qint64 bytes;
        const char *toast; // nullptr: saved
    } cases[] = {
        {"goods picture at the limit", false, 1048576, nullptr},
        {"goods picture one byte over", false, 1048577, "头像文件大小不能超过1M"},
        {"colour picture one byte over", true, 1048577, "白色图片文件大小不能超过1M"},
    };
    for (const Case &c : cases) {
        GoodsDetailPageState page;
        runTask(page.open(recordArgs(QStringLiteral("1"), nullptr)));
        runTask(page.runAction("edit"));
        const QString file = pickedFile(QStringLiteral("p%1.png").arg(c.bytes), c.bytes);
        if (c.colour) {
            page.colourChooser = [file](QString) -> QCoro::Task<std::optional<QString>> { co_return file; };
            // Entry 1 is the colour 白色, whose name opens the expected message.
            runTask(page.tapColourImage(1));
        } else {
            page.avatarUrl = file;
        }
        sandbox().clearRequests();
        ui.overlay.clear();
        runTask(page.runAction("save"));
        // A message expected means no save request; none expected means exactly one.
        EXPECT_EQ(sandbox().requests("goods.set").size(), c.toast ? 0u : 1u) << c.name;
        if (c.toast) {
            EXPECT_TRUE(ui.overlay.toasts().contains(c.toast)) << c.name;
            // Sizes are checked before the first upload, so a refused save leaves no file behind
            // on the server.
            EXPECT_TRUE(sandbox().requests("file.upload").empty()) << c.name;
        }
    }
}

TEST_F(GoodsDetailTest, ColourSupplierAndSizeEditors)
{
    GoodsDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), nullptr)));
    // Viewing: pickers do nothing.
    runTask(page.pickColours());
    // Like the colour picker above, this returns without opening a page, as the page is not in
    // edit mode.
    runTask(page.selectSizes());
    EXPECT_TRUE(nav.calls().empty());
    runTask(page.runAction("edit"));

    // Colours: an already present one is not added twice, unticked ones go, new ones are appended.
    Row result = Row::parse(R"({"selected": {"2": {"id": "2", "name": "白色"}, "7": {"id": "7", "name": "红色"}},
                                "removed": {"1": true}})");
    // Traced: the goods has colours 1 and 2; "removed" takes out 1, the selected 2 is already
    // there, and 7 is added behind it, which leaves 2, 7.
    nav.scriptResult(result);
    runTask(page.pickColours());
    EXPECT_EQ(nav.calls().back().route, "/client_goods_base_color_list");
    EXPECT_EQ(rowText(nav.calls().back().args, "openType"), "2");
    // The picker gets the current ids, so that it can show them ticked and report the unticked
    // ones as removed.
    EXPECT_EQ(nav.calls().back().args["selectedItems"].dump(), R"(["1","2"])");
    QStringList ids;
    for (const Row &c : page.list("colors"))
        ids << rowText(c, "id");
    EXPECT_EQ(ids, (QStringList{"2", "7"}));

    // Badge and drag.
    nav.scriptResult(Row::parse(R"({"selected": {"8": {"id": "8", "name": "锦纶"}}})"));
    runTask(page.pickSuppliers());
    // The answer has no "removed" part, so supplier 9 stays and 8 is appended.
    EXPECT_EQ(page.list("suppliers").size(), 2u);
    // Moves the entry at position 1 to position 0: 9, 8 becomes 8, 9. The removal at position 1
    // below therefore takes out 9.
    page.moveEntry(QStringLiteral("suppliers"), 1, 0);
    EXPECT_EQ(rowText(page.list("suppliers")[0], "id"), "8");
    page.removeEntry(QStringLiteral("suppliers"), 1);
    EXPECT_EQ(page.list("suppliers").size(), 1u);
    // The selected ids are kept apart from the entries: neither the move nor the removal changes
    // them. The save further down sends the entries, so supplier 9 is not in it.
    EXPECT_EQ(page.multiSelectedIds.value("suppliers"), (QStringList{"9", "8"}));

    // Sizes of another group replace the list; the title loses its bracket.
    nav.scriptResult(Row::parse(R"([{"id": "28", "name": "28", "group_id": "G2"}, {"id": "29", "name": "29", "group_id": "G2"}])"));
    runTask(page.selectSizes());
    EXPECT_EQ(nav.calls().back().route, "/client_goods_base_size");
    EXPECT_EQ(nav.calls().back().args.dump(),
              R"({"openType":2,"selectedItems":["S","M"],"selectedGroupId":"G1","filter":{"state":1}})");
    // The group is taken over from the group_id of the chosen sizes. They bring no group name with
    // them, so the title has none to show.
    EXPECT_EQ(page.sizeGroupId(), "G2");
    EXPECT_EQ(page.sizesTitle(), "货品尺码");
    // An empty list is a valid answer and differs from no answer: it clears the sizes, and the
    // size group is then sent as "".
    nav.scriptResult(Row::array());
    runTask(page.selectSizes());
    sandbox().clearRequests();
    runTask(page.runAction("save"));
    const Row d = lastSave("goods.set")["data"];
    EXPECT_EQ(d["sizes"].dump(), "[]");
    EXPECT_EQ(d["size_group_id"], "");
    // Just the entry left after the move and the removal is sent, as the picker returned it.
    EXPECT_EQ(d["suppliers"].dump(), R"([{"id":"8","name":"锦纶"}])");
    // Loaded again, as the server keeps it now: a goods without a size group has no group name.
    EXPECT_FALSE(sandbox().requests("goods.get").empty());
    EXPECT_EQ(page.sizesTitle(), "货品尺码");
}

TEST_F(GoodsDetailTest, BottomBarByBillRightsAndInterface)
{
    // One right is granted, one is denied and one more is granted; the denied one must leave no
    // button behind.
    sandbox().setConfig("apps_user_perm_rule.get",
                        Row::parse(R"({"app_purchase_inbound_detail": true, "app_sale_outbound_detail": false,
                                       "app_sale_inbound_return_detail": true})"));
    GoodsDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), nullptr)));
    // The bill rights come from their own request, which may still be running when open() has
    // finished, so the buttons are read after they have arrived.
    ASSERT_TRUE(waitFor([&] { return !page.appAddPerms().empty(); }));
    QStringList labels;
    for (const auto &b : page.bottomButtons())
        labels << b.label;
    // The overview and stock buttons frame the bill buttons. 采购收货 and 销售退货 follow from the two
    // granted rights.
    EXPECT_EQ(labels, (QStringList{"概况", "采购收货", "销售退货", "库存"}));
    // Position 1 is 采购收货, the first button that opens a bill; the new bill receives the goods id
    // and the wish to select it.
    page.pressBottomButton(page.bottomButtons().at(1));
    EXPECT_EQ(nav.calls().back().route, "/client_purchase_inbound_detail");
    EXPECT_EQ(nav.calls().back().args.dump(), R"({"goods_id":"1","doSelectGoods":true})");
    runTask(page.runAction("edit"));
    // In edit mode the bar is empty, so no bill can be started from values that are not saved yet.
    EXPECT_TRUE(page.bottomButtons().isEmpty());
}

TEST_F(GoodsDetailTest, DeleteTellsTheGoodsListTypeZero)
{
    GoodsListPageState list;
    startAndWait(list);
    GoodsDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), &list)));
    DialogAnswer yes;
    yes.ok = true;
    // Queued before the delete, which asks for confirmation and goes on only with a yes.
    ui.dialogs.script(yes);
    runTask(page.runAction("delete"));
    EXPECT_EQ(ui.dialogs.calls().back().text, "确定要删除[圆领T恤]吗？");
    // The list was handed over when the page opened. Type 0 makes it query again, and the id names
    // the goods that is gone.
    EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 0);
    EXPECT_EQ(rowText(list.detailChangeData(), "id"), "1");
}
