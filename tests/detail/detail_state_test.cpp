// Record page behaviours against the sandbox: the wire bodies and their order, validation, the
// back guard, confirmations, change notices, permissions and the action gate.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/window_mask.h"
#include "detail_test_pages.h"
#include "mixins/detail_change_sink.h"
#include "utils/session/app_util.h"
#include "utils/image/image_util.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using testsupport::runTask;
using json = sandbox::json;

namespace {

// Installs itself as the ImagePicker for as long as it lives and puts null back when destroyed, so
// it has to outlive any tap on the picture. pick() returns file as it stands at that moment,
// whatever source is asked for, and crop() passes the path through unchanged. Neither returns an
// empty optional, so a picture choice that the user calls off can't be played with it.
class ScriptedPicker : public ImagePicker
{
public:
    QString file;
    ScriptedPicker() { ImagePicker::install(this); }
    ~ScriptedPicker() override { ImagePicker::install(nullptr); }
    QCoro::Task<std::optional<QString>> pick(ImageSourceType) override { co_return file; }
    QCoro::Task<std::optional<QString>> crop(QString path) override { co_return path; }
};

} // namespace

// Runs each test against a signed-in sandbox with two shop fees and a field configuration. The
// recorders are members, so they exist before SetUp() and outlast TearDown(), and every test
// starts with new, empty ones. Expectations are mostly exact lists of methods and bodies, so an
// added or reordered request in the page code shows up here as a failure.
class DetailStateTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;
    // Changes accepted by the notifier from SetUp(), in order of arrival. Loading a record already
    // adds one of type 1, so tests that count later notices clear this after open().
    std::vector<Row> notices;

    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        Row bind = Row::object();
        bind["account_id"] = "LY000001";
        AppUtil::accountBindInfo = bind;
        // Stands in for the lists. The first argument carries the list name that args() stores
        // under "_fromState". Only the two known names are recorded and answered with true. Any
        // other name gets false and leaves notices untouched.
        RecordPageState::setChangeNotifier([this](const Row &from, const Row &change) {
            if (rowText(from, "list") != QLatin1String("brand_list") && rowText(from, "list") != QLatin1String("shop_fee_list"))
                return false;
            notices.push_back(change);
            return true;
        });
        // Record 1 is complete, with a zoned time and state 0. Record 2 holds the awkward values:
        // an empty code, a bill_date that is no date, a whole-number amount, state 1, and no
        // audit_note, avatar_url or static_file_id at all.
        sandbox().setRows("shop_fee", json::parse(R"([
            {"id": "1", "code": "SF001", "bill_date": "2024-05-01 08:30:00+08:00", "amount": 120.5, "remark": "房租",
             "audit_note": "", "shop_id": "3", "shop_name": "一店", "state": 0, "avatar_url": "/img/a.png", "static_file_id": "f9"},
            {"id": "2", "code": "", "bill_date": "昨天", "amount": 8, "remark": "", "shop_id": "3", "shop_name": "一店", "state": 1}
        ])"));
        sandbox().setConfig("shop_fee_detail_ui.get", shopFeeUi());
        // Comes last so that the requests made by signing in are dropped and methods() starts with
        // the page's own first call.
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        // The notifier captured this fixture, so it is removed before the fixture goes. Left in
        // place, a later report would write into a destroyed notices vector.
        RecordPageState::setChangeNotifier({});
        SandboxTest::TearDown();
    }

    // Mixes usable entries with ones the page has to pass over: a string and an empty array among
    // the groups, "nowhere" without a configuration, "broken" whose configuration is no map, and
    // two save entries without a field name. Tests count groups, fields and posted names against
    // this text, so a change here moves the expected numbers in several of them.
    static json shopFeeUi()
    {
        return json::parse(R"({
            "formFieldsGrouped": true, "canUpdateListDataWhenReload": true, "canUpdateListDataWhenDel": true,
            "fromGroupFieldsList": [["code", "bill_date"], "not a group", [], ["amount", "remark", "audit_note", "nowhere"]],
            "fieldsConfig": {
                "code": {"labelText": "单号", "readOnlyBySet": true, "validatorFunc": {"type": "isLengthBetween", "min": 1, "max": 20}},
                "bill_date": {"labelText": "日期", "type": "date"},
                "amount": {"labelText": "金额", "inputFormatters": [{"type": "NumberInputLimit", "digit": 2}],
                           "validatorFunc": {"type": "lengthMax", "max": 12}},
                "remark": {"labelText": "备注", "validatorFunc": {"type": "isPhone", "errmsg": "不是电话"}},
                "audit_note": {"labelText": "审核说明", "hideWhenAdd": true},
                "shop_name": {"labelText": "门店", "isTextInput": false},
                "broken": "not a map"
            },
            "saveFieldMaps": [{"field": "code", "type": 1}, {"field": "bill_date", "type": 1}, {"field": "amount", "type": 1},
                              {"field": "remark", "type": 1}, {"field": "shop_name", "type": 1}, {"field": "shop_id"},
                              {"field": "state", "type": 1}, {"field": "avatar_url", "type": 2, "staticFileIdField": "static_file_id"},
                              {}, {"type": 1}]
        })");
    }

    static Row fromList(const char *list)
    {
        Row r = Row::object();
        r["list"] = list;
        return r;
    }
    // Tells a null id from an empty one. QString() leaves "id" out of the arguments, while
    // QString("") sends it as an empty string. The add tests use both forms, and both have to open
    // the page for adding.
    static Row args(const QString &id, const char *list)
    {
        Row a = Row::object();
        if (!id.isNull())
            a["id"] = toStd(id);
        a["_fromState"] = fromList(list);
        return a;
    }

    // The account-set methods posted since the last clear, session checks left out.
    std::vector<std::string> methods()
    {
        std::vector<std::string> m;
        for (const auto &r : sandbox().requests())
            // (A refused call makes the program ask whether the session still holds. The read
            // before a new record's post lets its result set go without the save waiting for it,
            // so the release has no place of its own among the rest; the record save tests check it.)
            if (r.server == sandbox::Server::Client && r.method != "session.check" && r.method != "rpt_table.dispose")
                m.push_back(r.method);
        return m;
    }
    // Returns once the request has reached the sandbox, which says nothing about its reply. With a
    // held or delayed reply this is the moment when the page is known to be waiting.
    bool waitForRequest(const std::string &method, int ms = 20000)
    {
        return testsupport::waitUntil([&] { return !sandbox().requests(method).empty(); }, ms);
    }
    // A missing request gives a null value, so the comparison in the test fails instead of reading
    // past the end of the list.
    json body(const std::string &method, size_t index = 0)
    {
        const auto reqs = sandbox().requests(method);
        return index < reqs.size() ? reqs[index].jsonBody() : json();
    }
};

// ---------------------------------------------------------------------------------------------
// Page-defined fields

TEST_F(DetailStateTest, BrandViewEditSavePostsSetBodyThenReloads)
{
    TestBrandState page;
    runTask(page.open(args("1", "brand_list")));
    // The permissions are read before the record, and the record is read once.
    EXPECT_EQ(methods(), (std::vector<std::string>{"app_user_perm.get", "brand.get"}));
    EXPECT_EQ(body("brand.get"), json::parse(R"({"id": "1"})"));
    EXPECT_EQ(page.pageTitle(), "品牌详情");
    EXPECT_EQ(page.getFieldValue("name"), "岚曜");
    // The load itself reports to the list: type 1 with the record's data.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(rowInt(notices[0], "type"), 1);
    EXPECT_EQ(rowText(notices[0], "id"), "1");
    EXPECT_EQ(rowText(rowValue(notices[0], "data"), "name"), "岚曜");

    sandbox().clearRequests();
    EXPECT_TRUE(runTask(page.runAction("edit")));
    EXPECT_EQ(page.pageTitle(), "编辑品牌");
    // The spaces around the name are there on purpose. The posted body below holds the trimmed
    // "新岚曜", while code and remark go along unchanged although nobody touched them.
    page.setFieldValue("name", "  新岚曜 ");
    // false becomes state 0 in the posted data, and page.state is still 0 after the record has
    // been read back.
    page.setNewState(false);
    EXPECT_TRUE(runTask(page.runAction("save")));
    EXPECT_EQ(methods(), (std::vector<std::string>{"brand.set", "brand.get"}));
    EXPECT_EQ(body("brand.set"), json::parse(R"({"appkey": "corvane", "fields": ["code", "name", "remark", "state"],
        "data": {"code": "LY", "name": "新岚曜", "remark": "", "state": 0}, "id": "1"})"));
    EXPECT_FALSE(page.editable);
    EXPECT_EQ(page.getFieldValue("name"), "新岚曜");
    EXPECT_EQ(page.state, 0);
}

TEST_F(DetailStateTest, BrandAddSavesWithoutIdAndShowsTheNewRecord)
{
    TestBrandState page;
    // The id is empty but not null, so the key is present in the arguments and still means a new
    // record.
    runTask(page.open(args(QString(""), "brand_list")));
    EXPECT_TRUE(page.openedForAdd);
    EXPECT_TRUE(page.editable);
    EXPECT_EQ(page.state, 1);
    EXPECT_EQ(page.pageTitle(), "新增品牌");
    // Only the permissions are read. There is no record to load, so no brand.get goes out.
    EXPECT_EQ(methods(), (std::vector<std::string>{"app_user_perm.get"}));
    ASSERT_TRUE(page.getFormFieldModel("code"));
    EXPECT_FALSE(page.getFormFieldModel("code")->readOnly.value_or(false));

    page.setFieldValue("code", "NEW");
    page.setFieldValue("name", "新品牌");
    runTask(page.runAction("save"));
    // Before the post, one search for the code it goes with: should the answer be lost, a brand
    // that held the code already is never taken for the new one.
    EXPECT_EQ(methods(), (std::vector<std::string>{"app_user_perm.get", "brand.list", "brand.add", "brand.get"}));
    EXPECT_EQ(body("brand.list")["filter"], json::parse(R"({"keywords": "NEW"})"));
    EXPECT_EQ(body("brand.add"), json::parse(R"({"appkey": "corvane", "fields": ["code", "name", "remark", "state"],
        "data": {"code": "NEW", "name": "新品牌", "remark": "", "state": 1}})"));
    // The page takes over the id from the add reply and uses it for the read that follows. Without
    // it the page couldn't show what the server stored.
    EXPECT_EQ(page.id, "4");
    EXPECT_EQ(body("brand.get"), json::parse(R"({"id": "4"})"));
    EXPECT_FALSE(page.editable);
    // Saved: the code is read-only and no longer checked, also while editing.
    page.setEditable(true);
    auto code = page.getFormFieldModel("code");
    EXPECT_TRUE(code->readOnly.value_or(false));
    EXPECT_FALSE(bool(code->validatorFunc));
    ASSERT_FALSE(notices.empty());
    // Type 0 is reported after an add as well as after a delete, whereas a plain load reports type
    // 1. Only the last notice is looked at here.
    EXPECT_EQ(rowInt(notices.back(), "type"), 0);
    EXPECT_EQ(rowText(notices.back(), "id"), "4");
}

TEST_F(DetailStateTest, BrandInvalidFormSendsNothingAndKeepsInput)
{
    TestBrandState page;
    runTask(page.open(args("1", "brand_list")));
    runTask(page.runAction("edit"));
    // Three spaces count as length 0, below the minimum of 1. The validator is handed the raw text
    // further down and still refuses it, so the trimming is part of the check and not only of the
    // post.
    page.setFieldValue("name", "   ");
    sandbox().clearRequests();
    runTask(page.runAction("save"));
    EXPECT_TRUE(methods().empty());
    EXPECT_TRUE(page.editable);
    auto name = page.getFormFieldModel("name");
    EXPECT_EQ(name->validatorFunc(page.fieldController("name")->text()), QString("名称长度不能小于1且不能大于20"));
}

TEST_F(DetailStateTest, BackGuardAsksOnlyWhileEditing)
{
    TestBrandState page;
    runTask(page.open(args("1", "brand_list")));
    // In view mode the page may close at once and no question is asked.
    EXPECT_TRUE(runTask(page.onWillPop()));
    EXPECT_TRUE(dialogs.calls().empty());

    runTask(page.runAction("edit"));
    page.setFieldValue("name", "改过");
    // Answers are queued before the call that asks. Cancel keeps the page open with the typed text
    // intact, and the okay queued later lets the same unsaved page close.
    dialogs.script(DialogAnswer::cancel());
    EXPECT_FALSE(runTask(page.onWillPop()));
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].kind, "confirm");
    EXPECT_EQ(dialogs.calls()[0].text, "数据还没有保存，确定要退出吗？");
    EXPECT_EQ(page.getFieldValue("name"), "改过");
    dialogs.script(DialogAnswer::okay());
    EXPECT_TRUE(runTask(page.onWillPop()));
}

TEST_F(DetailStateTest, BrandUndoWhileEditingRestoresAndWhileAddingCloses)
{
    TestBrandState page;
    runTask(page.open(args("1", "brand_list")));
    runTask(page.runAction("edit"));
    page.setFieldValue("name", "改过");
    // With a loaded record, cancel goes back to view mode and restores the loaded name. Further
    // down the same action starts from add mode, where there is no record to return to, so it
    // closes the page, even though record 1 was shown before "add" was pressed.
    runTask(page.runAction("cancel"));
    EXPECT_FALSE(page.editable);
    EXPECT_EQ(page.getFieldValue("name"), "岚曜");
    runTask(page.runAction("add"));
    EXPECT_TRUE(page.id.isEmpty());
    EXPECT_EQ(page.getFieldValue("name"), "");
    runTask(page.runAction("cancel"));
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().kind, "pop");
}

TEST_F(DetailStateTest, BrandDeleteConfirmsAndNotifiesTheList)
{
    TestBrandState page;
    runTask(page.open(args("1", "brand_list")));
    // Drops the type 1 notice from the load, so that the count below covers the delete alone.
    notices.clear();
    sandbox().clearRequests();
    // The first attempt is declined and must send nothing. Only the second, confirmed one posts
    // brand.del, reports to the list and closes the page.
    dialogs.script(DialogAnswer::cancel());
    runTask(page.runAction("delete"));
    EXPECT_TRUE(methods().empty());
    dialogs.script(DialogAnswer::okay());
    runTask(page.runAction("delete"));
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[1].text, "确定要删除[岚曜]吗？");
    EXPECT_EQ(methods(), (std::vector<std::string>{"brand.del"}));
    EXPECT_EQ(body("brand.del"), json::parse(R"({"id": "1"})"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], json::parse(R"({"type": 0, "id": "1"})"));
    EXPECT_EQ(nav.calls().back().kind, "pop");
    // A record without a name is named by empty brackets.
    TestBrandState other;
    runTask(other.open(args("2", "brand_list")));
    // Removes the key from the loaded data only, so the question has to cope with a missing name,
    // not just a blank one. The delete is then declined, which leaves record 2 on the server.
    other.data.erase("name");
    dialogs.script(DialogAnswer::cancel());
    runTask(other.runAction("delete"));
    EXPECT_EQ(dialogs.calls().back().text, "确定要删除[]吗？");
}

TEST_F(DetailStateTest, NoticeGoesOnlyToAKnownList)
{
    TestBrandState page;
    // Loading would normally report a type 1 change. The notifier turns "goods_list" down, so
    // nothing is recorded.
    runTask(page.open(args("1", "goods_list")));
    EXPECT_TRUE(notices.empty());
}

TEST_F(DetailStateTest, DefaultNoticeReachesTheOpeningListByItsToken)
{
    // Plays the list at the receiving end of the default route and keeps each change that reaches
    // it.
    struct ListSink : DetailChangeSink {
        std::vector<Row> got;
        void setDetailChangeData(const Row &change) override { got.push_back(change); }
    };
    RecordPageState::setChangeNotifier({}); // the program's own route from record page to list
    ListSink list;
    Row a = Row::object();
    a["id"] = "1";
    // The page is given a token and no pointer to the list. That is what allows the list to close
    // first, as the second half of this test does.
    a[DetailChangeSink::routeArgKey] = toStd(list.detailChangeToken());
    TestBrandState page;
    runTask(page.open(a));
    // The load has already reported to the list. Clearing leaves only the delete's notice to be
    // counted.
    list.got.clear();
    dialogs.script(DialogAnswer::okay());
    runTask(page.runAction("delete"));
    ASSERT_EQ(list.got.size(), 1u);
    EXPECT_EQ(list.got[0], json::parse(R"({"type": 0, "id": "1"})"));

    // A list that has closed meanwhile is simply not found.
    Row gone = Row::object();
    {
        // Lives only to the end of this block, so the token kept in gone belongs to no living list
        // by the time the page reports. reportChange() then has to return false.
        ListSink closed;
        gone[DetailChangeSink::routeArgKey] = toStd(closed.detailChangeToken());
    }
    TestBrandState other;
    runTask(other.open(gone));
    Row change = Row::object();
    change["type"] = 1;
    EXPECT_FALSE(other.reportChange(change));
}

TEST_F(DetailStateTest, PermissionsDecideTheActions)
{
    struct Case {
        const char *perms;
        QStringList keys;
    };
    // A permission counts only when it is the JSON value true: the number 1 and the text "true"
    // grant nothing. isadmin grants all three actions even against an explicit "add": false. "set"
    // stands behind edit and "del" behind delete, and the keys come in the fixed order add, edit,
    // delete.
    const std::vector<Case> cases{
        {R"({"isadmin": true, "add": false})", {"add", "edit", "delete"}},
        {R"({"add": true})", {"add"}},
        {R"({"add": 1, "set": "true"})", {}},
        {R"({"set": true, "del": true})", {"edit", "delete"}},
    };
    for (const Case &c : cases) {
        // Set before the page is made, because the page reads its permissions while opening.
        sandbox().setPerm("app_brand", json::parse(c.perms));
        TestBrandState page;
        runTask(page.open(args("1", "brand_list")));
        QStringList keys;
        for (const auto &a : page.actions())
            keys << a.key;
        EXPECT_EQ(keys, c.keys) << c.perms;
    }
}

TEST_F(DetailStateTest, DoubleClickOnSaveSendsOneRequest)
{
    TestBrandState page;
    runTask(page.open(args("1", "brand_list")));
    runTask(page.runAction("edit"));
    sandbox::Fault slow;
    // The delay keeps the first save in flight long enough for the second press to arrive in the
    // middle of it. times = 1 limits it to one reply.
    slow.delayMs = 300;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "brand.set", slow);
    sandbox().clearRequests();
    // A QCoro task starts running when it is called and returns at its first wait. The action is
    // therefore already marked as running on the next line, before the event loop has turned. The
    // second press returns false at once, and the first is then awaited by moving the task, which
    // can't be copied.
    QCoro::Task<bool> first = page.runAction("save");
    EXPECT_TRUE(page.isActionRunning("save"));
    EXPECT_FALSE(runTask(page.runAction("save")));
    EXPECT_TRUE(runTask(std::move(first)));
    EXPECT_EQ(sandbox().requests("brand.set").size(), 1u);
    EXPECT_FALSE(page.isActionRunning("save"));
}

TEST_F(DetailStateTest, PictureUploadsOnlyAPickedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("logo.png");
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(path));
    // Has to be in place before tapAvatarImage() is called, and it stays installed until the test
    // ends.
    ScriptedPicker picker;
    picker.file = path;

    TestBrandState page;
    runTask(page.open(args("1", "brand_list")));
    runTask(page.runAction("edit"));
    // A server path is never read or uploaded.
    page.avatarUrl = "/tmp/../etc/passwd";
    sandbox().clearRequests();
    runTask(page.runAction("save"));
    EXPECT_EQ(methods(), (std::vector<std::string>{"brand.set", "brand.get"}));

    runTask(page.runAction("edit"));
    runTask(page.tapAvatarImage());
    // Going through the picker is what makes the path count as picked, and the save uploads only
    // such a path. The path set directly above never went through it, so that save sent no
    // file.upload.
    EXPECT_TRUE(ImageUtil::isPickedFile(page.avatarUrl));
    sandbox().clearRequests();
    runTask(page.runAction("save"));
    // The upload precedes brand.set, since the set body carries a static_file_id. The two picture
    // fields join the usual four, which are all that a save without a new picture posts.
    EXPECT_EQ(methods(), (std::vector<std::string>{"file.upload", "brand.set", "brand.get"}));
    const json set = body("brand.set");
    EXPECT_EQ(set["fields"], json::parse(R"(["code", "name", "remark", "state", "avatar_url", "static_file_id"])"));
    EXPECT_FALSE(set["data"]["static_file_id"].get<std::string>().empty());

    // Too large: refused with its message, nothing sent.
    QFile big(dir.filePath("big.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 1048577 is 1024 * 1024 + 1, one byte over the limit of 1M. The content needn't be an image,
    // because the save is refused on size.
    big.write(QByteArray(1048577, 'x'));
    big.close();
    // Without this mark the path would be ignored like the server path above, and the size check
    // would never be reached.
    ImageUtil::markPicked(big.fileName());
    runTask(page.runAction("edit"));
    page.avatarUrl = big.fileName();
    sandbox().clearRequests();
    runTask(page.runAction("save"));
    EXPECT_TRUE(methods().empty());
    EXPECT_EQ(overlay.toasts().back(), "头像文件大小不能超过1M");
    EXPECT_TRUE(page.editable);
}

TEST_F(DetailStateTest, PickersMergeTheirResults)
{
    TestBrandState page;
    runTask(page.open(args("1", "brand_list")));
    // Viewing: nothing opens.
    runTask(page.selectSimpleItem("region_id", "name", "/client_region_list"));
    EXPECT_TRUE(nav.calls().empty());
    runTask(page.runAction("edit"));
    // An empty result means that the picker was closed without a choice, so the name stays as it
    // was.
    nav.scriptResult(std::nullopt);
    runTask(page.selectSimpleItem("region_id", "name", "/client_region_list", 1));
    EXPECT_EQ(page.getFieldValue("name"), "岚曜");
    // The last argument of the call, 1, arrives as selectType. selectedItems is empty because
    // region_id has no value yet.
    EXPECT_EQ(nav.calls()[0].args, json::parse(R"({"openType": 1, "selectType": 1, "selectedItems": [], "filter": {"state": 1}, "appTitle": null})"));
    // The result has an id but no name. The id is stored and the shown name is cleared, so the old
    // name can't stay beside a new id.
    nav.scriptResult(json::parse(R"({"id": "7"})"));
    runTask(page.selectSimpleItem("region_id", "name", "/client_region_list"));
    EXPECT_EQ(rowText(page.data, "region_id"), "7");
    EXPECT_EQ(page.getFieldValue("name"), "");

    nav.scriptResult(json::parse(R"({"selected": {"a": {"id": "a", "name": "甲"}, "b": {"id": "b", "name": "乙"}}, "removed": {}})"));
    runTask(page.multiSelectSimpleItem("tags", "tags", "/client_tag_list", "remark"));
    // The second choice is merged into the first. Starting from a and b, it selects b and c and
    // lists b as removed too. b stays, as it is also selected, and c is added at the end, which
    // gives a, b, c. The ids are kept under "tags", and the names are joined with ", " into
    // remark.
    nav.scriptResult(json::parse(R"({"selected": {"b": {"id": "b", "name": "乙"}, "c": {"id": "c", "name": "丙"}}, "removed": {"b": {}}})"));
    runTask(page.multiSelectSimpleItem("tags", "tags", "/client_tag_list", "remark"));
    EXPECT_EQ(nav.calls().back().args["selectedItems"], json::parse(R"(["a", "b"])"));
    EXPECT_EQ(page.multiSelectedIds.value("tags"), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(page.getFieldValue("remark"), "甲, 乙, 丙");
}

// ---------------------------------------------------------------------------------------------
// Server-configured fields

TEST_F(DetailStateTest, ShopFeeLoadsFormatsAndGroupsFields)
{
    TestShopFeeState page;
    runTask(page.open(args("1", "shop_fee_list")));
    // The order of the first reads is left open. What matters is that the configuration is read
    // once and that the record comes last.
    const auto m = methods();
    EXPECT_EQ(std::count(m.begin(), m.end(), "shop_fee_detail_ui.get"), 1);
    EXPECT_EQ(m.back(), "shop_fee.get");
    EXPECT_EQ(page.pageTitle(), "门店费用");
    // The "date" type cuts "2024-05-01 08:30:00+08:00" down to its day for display.
    EXPECT_EQ(page.fieldController("bill_date")->text(), "2024-05-01");
    EXPECT_EQ(page.fieldController("amount")->text(), "120.5");
    // isTextInput is false for this field, so it has no text controller. Code that walks the
    // fields has to expect a null pointer here.
    EXPECT_EQ(page.fieldController("shop_name"), nullptr);
    const auto groups = page.formGroupFieldModels();
    // Four entries are configured. The string and the empty array are dropped, which leaves two
    // groups, and the second loses one of its four names.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].size(), 2);
    EXPECT_EQ(groups[1].size(), 3); // "nowhere" has no entry
    EXPECT_TRUE(page.showStateWidget());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(rowInt(notices[0], "type"), 1);
    // "datetime" keeps the clock time as written and drops only the offset. The hour isn't
    // converted to another zone.
    EXPECT_EQ(SimpleDetailPageStateMixin::loadedText(Row("2024-05-01 08:30:00+08:00"), "datetime"), "2024-05-01 08:30:00");

    // A value that is no date shows as it came instead of failing the load.
    TestShopFeeState other;
    runTask(other.open(args("2", "shop_fee_list")));
    EXPECT_EQ(other.fieldController("bill_date")->text(), "昨天");
    EXPECT_TRUE(overlay.toasts().isEmpty());
}

TEST_F(DetailStateTest, ShopFeeSaveKeepsUntouchedValues)
{
    TestShopFeeState page;
    runTask(page.open(args("1", "shop_fee_list")));
    runTask(page.runAction("edit"));
    page.setFieldValue("remark", "  水电  ");
    sandbox().clearRequests();
    runTask(page.runAction("save"));
    EXPECT_EQ(methods(), (std::vector<std::string>{"shop_fee.set", "shop_fee.get"}));
    // Fields shown as text go out as their text: the amount as "120.5", the date without its time,
    // the remark trimmed. shop_name, shop_id, state and the picture values come from the loaded
    // record. The two save entries without a field name add nothing.
    EXPECT_EQ(body("shop_fee.set"), json::parse(R"({"appkey": "corvane",
        "fields": ["code", "bill_date", "amount", "remark", "shop_name", "shop_id", "state", "avatar_url", "avatar_url", "static_file_id"],
        "data": {"code": "SF001", "bill_date": "2024-05-01", "amount": "120.5", "remark": "水电", "shop_name": "一店",
                 "shop_id": "3", "state": 0, "avatar_url": "/img/a.png", "static_file_id": "f9"},
        "id": "1"})"));

    // Without groups no field is shown: the save sends the record's values, never blanks.
    json ui = shopFeeUi();
    ui.erase("formFieldsGrouped");
    sandbox().setConfig("shop_fee_detail_ui.get", ui);
    TestShopFeeState flat;
    runTask(flat.open(args("2", "shop_fee_list")));
    EXPECT_TRUE(flat.formFieldModels().isEmpty());
    runTask(flat.runAction("edit"));
    sandbox().clearRequests();
    runTask(flat.runAction("save"));
    // With no text fields in between, values keep the form in which they were loaded: 8 stays a
    // number and "昨天" goes back as it came. Record 2 has no picture keys, so avatar_url is sent as
    // null and static_file_id as an empty string.
    EXPECT_EQ(body("shop_fee.set")["data"], json::parse(R"({"code": "", "bill_date": "昨天", "amount": 8, "remark": "",
        "shop_name": "一店", "shop_id": "3", "state": 1, "avatar_url": null, "static_file_id": ""})"));
}

TEST_F(DetailStateTest, ShopFeeAddValidatesAndPostsAdd)
{
    TestShopFeeState page;
    // A null id here, so the arguments contain no "id" key at all.
    runTask(page.open(args(QString(), "shop_fee_list")));
    EXPECT_EQ(page.pageTitle(), "新增门店费用");
    EXPECT_TRUE(page.editable);
    EXPECT_EQ(page.state, 1);
    // Hidden while adding.
    const auto groups = page.formGroupFieldModels();
    ASSERT_EQ(groups.size(), 2);
    // Of the second group's four names, audit_note is hidden while adding and "nowhere" has no
    // configuration, which leaves amount and remark.
    EXPECT_EQ(groups[1].size(), 2);
    sandbox().clearRequests();
    page.setFieldValue("remark", "whatever"); // an unknown check passes
    runTask(page.runAction("save"));
    // The empty code is enough to stop the save before any request, including the search that
    // would precede the post.
    EXPECT_TRUE(methods().empty());
    EXPECT_EQ(overlay.toasts().back(), "有未填写或不符合规则的数据，请检查!");
    auto code = page.getFormFieldModel("code");
    EXPECT_EQ(code->validatorFunc(""), QString("单号长度不能小于1且不能大于20"));
    // The amount is a figure first (its limit: two decimals, no minus, no size of its own), then
    // the server's check.
    auto amount = page.getFormFieldModel("amount");
    // Worked through: "1234567890123" has 13 characters, over 12. "1234567890.12" is a valid
    // figure with two decimals, but the point counts too, so it also comes to 13. "12345678901"
    // has 11 and passes. "-5" is short enough, yet it fails the check for a figure, which gives
    // its own message.
    EXPECT_EQ(amount->validatorFunc("1234567890123"), QString("金额长度不能为空且不能大于12"));
    EXPECT_EQ(amount->validatorFunc("1234567890.12"), QString("金额长度不能为空且不能大于12"));
    EXPECT_EQ(amount->validatorFunc("12345678901"), std::nullopt);
    EXPECT_EQ(amount->validatorFunc("-5"), QString("金额不能小于0"));
    EXPECT_TRUE(amount->inputFormatters.isEmpty()) << "no filter of keys before the check";
    EXPECT_FALSE(page.getFormFieldModel("remark")->validatorFunc("x"));

    page.setFieldValue("code", "SF009");
    page.setFieldValue("amount", "5");
    runTask(page.runAction("save"));
    // Before the post, one search for the code it goes with (a record of this page's kind is found
    // again by its code).
    EXPECT_EQ(methods(), (std::vector<std::string>{"shop_fee.list", "shop_fee.add", "shop_fee.get"}));
    EXPECT_EQ(body("shop_fee.list")["filter"], json::parse(R"({"keywords": "SF009"})"));
    const json add = body("shop_fee.add");
    EXPECT_FALSE(add.contains("id"));
    EXPECT_EQ(add["data"]["code"], "SF009");
    EXPECT_EQ(add["data"]["state"], 1);
    EXPECT_EQ(add["data"]["static_file_id"], "");
    // The fixture holds fees 1 and 2, so the new record gets 3, and the page takes that id over
    // from the reply.
    EXPECT_EQ(page.id, "3");
    EXPECT_EQ(rowInt(notices.back(), "type"), 0);
}

TEST_F(DetailStateTest, ShopFeeDeleteAndAuditConfirm)
{
    TestShopFeeState page;
    runTask(page.open(args("1", "shop_fee_list")));
    QStringList keys;
    for (const auto &a : page.actions())
        keys << a.key;
    // Audit is the fourth action and is offered because fee 1 has state 0. Its confirmation leads
    // to shop_fee.state with state 1, followed by a fresh read of the record.
    EXPECT_EQ(keys, (QStringList{"add", "edit", "delete", "audit"}));
    sandbox().clearRequests();
    dialogs.script(DialogAnswer::okay());
    runTask(page.runAction("audit"));
    EXPECT_EQ(dialogs.calls().back().text, "确定要审核[SF001]吗？");
    EXPECT_EQ(methods(), (std::vector<std::string>{"shop_fee.state", "shop_fee.get"}));
    EXPECT_EQ(body("shop_fee.state"), json::parse(R"({"id": "1", "state": 1})"));
    // Audited: a draft-only page offers no edit, delete or audit.
    keys.clear();
    for (const auto &a : page.actions())
        keys << a.key;
    EXPECT_EQ(keys, (QStringList{"add"}));
    // A second audit tap within a second after the last ended does nothing.
    const size_t asked = dialogs.calls().size();
    // Calls the method directly, so the check doesn't depend on the action list, which no longer
    // contains audit. The unchanged number of dialogs shows that it stopped before asking.
    runTask(page.doAudit());
    EXPECT_EQ(dialogs.calls().size(), asked);

    // A server deletes a draft only: the other fee is made one.
    json fees = sandbox().rows("shop_fee");
    for (json &fee : fees)
        if (fee["id"] == "2")
            fee["state"] = 0;
    sandbox().setRows("shop_fee", fees);
    TestShopFeeState other;
    runTask(other.open(args("2", "shop_fee_list")));
    sandbox().clearRequests();
    notices.clear();
    dialogs.script(DialogAnswer::okay());
    runTask(other.doDelete());
    // Fee 2 has an empty code, and on this page the question then leaves out the brackets. The
    // brand page, by contrast, shows empty ones.
    EXPECT_EQ(dialogs.calls().back().text, "确定要删除吗？");
    EXPECT_EQ(methods(), (std::vector<std::string>{"shop_fee.del"}));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], json::parse(R"({"type": 0, "id": "2"})"));
}

TEST_F(DetailStateTest, ShopFeeDoubleSaveSendsOneRequest)
{
    TestShopFeeState page;
    runTask(page.open(args("1", "shop_fee_list")));
    runTask(page.runAction("edit"));
    sandbox::Fault slow;
    slow.delayMs = 300;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "shop_fee.set", slow);
    sandbox().clearRequests();
    // The same double press as on the brand page, here for the page whose fields come from the
    // server.
    QCoro::Task<bool> first = page.runAction("save");
    EXPECT_FALSE(runTask(page.runAction("save")));
    EXPECT_TRUE(runTask(std::move(first)));
    EXPECT_EQ(sandbox().requests("shop_fee.set").size(), 1u);
}

TEST_F(DetailStateTest, FailuresKeepThePageAsItWas)
{
    TestBrandState page;
    runTask(page.open(args("1", "brand_list")));
    runTask(page.runAction("edit"));
    page.setFieldValue("name", "重名");
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "名称已存在";
    sandbox().setFault(sandbox::Server::Client, "brand.set", refused);
    sandbox().clearRequests();
    // A refused save isn't followed by a read. Reading the old record back would overwrite the
    // name that the user still has to correct.
    runTask(page.runAction("save"));
    EXPECT_EQ(methods(), (std::vector<std::string>{"brand.set"}));
    EXPECT_EQ(overlay.toasts().back(), "名称已存在");
    EXPECT_TRUE(page.editable);
    EXPECT_EQ(page.getFieldValue("name"), "重名");

    // A record that is gone: the toast, and the page keeps what it showed.
    TestBrandState missing;
    runTask(missing.open(args("99", "brand_list")));
    EXPECT_EQ(overlay.toasts().back(), "数据不存在或已被删除");
    EXPECT_TRUE(missing.data.empty());

    // The configuration cannot be read: neither a record nor add mode.
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "配置读取失败";
    sandbox().setFault(sandbox::Server::Client, "shop_fee_detail_ui.get", down);
    TestShopFeeState fee;
    // Asks for a new record, which would normally end in edit mode. The failed configuration read
    // stops the opening before that, so editable stays false.
    runTask(fee.open(args(QString(), "shop_fee_list")));
    EXPECT_EQ(overlay.toasts().back(), "配置读取失败");
    EXPECT_FALSE(fee.editable);
    EXPECT_TRUE(sandbox().requests("shop_fee.get").empty());
}

TEST_F(DetailStateTest, FieldModelsFollowTheMode)
{
    TestBrandState page;
    runTask(page.open(args("1", "brand_list")));
    // readOnly is optional, and an unset value counts as editable. The model is fetched again
    // after "edit" because the answer depends on the mode.
    EXPECT_TRUE(page.getFormFieldModel("name")->readOnly.value_or(false));
    EXPECT_FALSE(page.getFormFieldModel("nothing"));
    runTask(page.runAction("edit"));
    EXPECT_FALSE(page.getFormFieldModel("name")->readOnly.value_or(false));

    // The clear icon shows only on a field with text and empties the picker's keys too.
    page.fieldConfigs()["name"].tapParams = json::parse(R"({"idField": "region_id", "nameField": "region_name"})");
    page.data["region_id"] = "7";
    FormSuffix clear = page.clearSuffixIcon("name");
    ASSERT_EQ(clear.icon, "clear");
    clear.onTap();
    EXPECT_EQ(page.getFieldValue("name"), "");
    EXPECT_EQ(page.data["name"], "");
    EXPECT_EQ(page.data["region_id"], "");
    EXPECT_EQ(page.data["region_name"], "");
    EXPECT_TRUE(page.clearSuffixIcon("name").isEmpty());
}

TEST_F(DetailStateTest, ShopFeeDateAndRecordPickers)
{
    TestShopFeeState page;
    runTask(page.open(args("1", "shop_fee_list")));
    QDate offered;
    // The replacement is itself a coroutine, so its capture lives in the function object stored in
    // page.dateChooser. That object must not be replaced before the task has ended. offered is
    // filled by reference and shows which day the page proposed.
    page.dateChooser = [&offered](QDate initial, QDate first, QDate last) -> QCoro::Task<std::optional<QDate>> {
        offered = initial;
        EXPECT_EQ(first, QDate(1900, 1, 1));
        EXPECT_EQ(last, QDate(9999, 1, 1));
        co_return QDate(2024, 6, 3);
    };
    runTask(page.selectFieldDate("bill_date"));
    // The proposal is the day part of the stored "2024-05-01 08:30:00+08:00". The chosen day is
    // written back to the data as plain "2024-06-03".
    EXPECT_EQ(offered, QDate(2024, 5, 1));
    EXPECT_EQ(page.data["bill_date"], "2024-06-03");
    // The shown text is left to the caller.
    EXPECT_EQ(page.fieldController("bill_date")->text(), "2024-05-01");

    // Pickers open only while editing.
    runTask(page.selectSimpleItem("shop_id", "shop_name", "/client_shop_list"));
    EXPECT_TRUE(nav.calls().empty());
    runTask(page.runAction("edit"));
    nav.scriptResult(json::parse(R"({"id": "5", "name": "五店"})"));
    runTask(page.selectSimpleItem("shop_id", "remark", "/client_shop_list"));
    // The current shop_id "3" is passed along as already selected. The result then replaces the
    // id, and its name goes into the field named by the second argument, here remark.
    EXPECT_EQ(nav.calls()[0].args, json::parse(R"({"openType": 1, "selectType": 0, "selectedItems": ["3"], "filter": {"state": 1}, "appTitle": null})"));
    EXPECT_EQ(page.data["shop_id"], "5");
    EXPECT_EQ(page.fieldController("remark")->text(), "五店");
}

// ---------------------------------------------------------------------------------------------
// Lifetime: a page removed while its requests travel

TEST_F(DetailStateTest, APageRemovedDuringItsPermissionWaitUnwindsWithoutTouchingIt)
{
    // make returns a page that the test owns and deletes itself. kind only labels failures, and
    // getMethod is the record read that must not happen.
    struct Case {
        const char *kind;
        std::function<RecordPageState *()> make;
        const char *getMethod;
    } cases[] = {
        {"brand", [] { return new TestBrandState; }, "brand.get"},
        {"shop fee", [] { return new TestShopFeeState; }, "shop_fee.get"},
    };
    for (const Case &c : cases) {
        // The permissions are held until the page has gone.
        sandbox::Fault held;
        held.hold = true;
        held.times = 1;
        sandbox().setFault(sandbox::Server::Client, "app_user_perm.get", held);
        sandbox().clearRequests();
        overlay.clear();
        RecordPageState *page = c.make();
        // Sets the id and calls reload() directly, without going through open().
        page->id = QStringLiteral("1");
        RecordPageState::start(page->reload());
        // The page must really be waiting when it is deleted. Without this line it could go before
        // the request was sent, and the test would prove nothing.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !sandbox().requests("app_user_perm.get").empty(); }));
        delete page;
        // Let go: the read ends, stopped with the page or answered.
        sandbox().release(sandbox::Server::Client, "app_user_perm.get");
        // The checks below are for things that must not happen, so they count only once the read
        // has ended. Made earlier, they would pass even if the reload went on afterwards.
        ASSERT_TRUE(waitUntilEnded(QStringLiteral("app_user_perm.get"))) << c.kind;
        // The closed page's reload ended at its permission wait: no record was asked for and
        // nothing was shown for the cancellation.
        EXPECT_TRUE(sandbox().requests(c.getMethod).empty()) << c.kind;
        EXPECT_TRUE(overlay.toasts().isEmpty()) << c.kind << overlay.toasts().join("|").toStdString();
    }
}

TEST_F(DetailStateTest, APageRemovedWhileOpeningForAddOrSavingShowsNothing)
{
    // Opening for add waits for the permissions only.
    // The server holds each reply until the page has gone, then lets it go.
    sandbox::Fault held;
    held.hold = true;
    held.times = 1;
    {
        // Each setFault() call holds one reply. The same held value is used again further down for
        // brand.set.
        sandbox().setFault(sandbox::Server::Client, "app_user_perm.get", held);
        sandbox().clearRequests();
        auto *page = new TestBrandState;
        RecordPageState::start(page->open(args(QString(), "brand_list")));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !sandbox().requests("app_user_perm.get").empty(); }));
        delete page;
        sandbox().release(sandbox::Server::Client, "app_user_perm.get");
        ASSERT_TRUE(waitUntilEnded(QStringLiteral("app_user_perm.get")));
    }
    // A save in flight when the page goes: let go afterwards, it ends without touching the page.
    auto *page = new TestBrandState;
    runTask(page->open(args("1", "brand_list")));
    runTask(page->runAction("edit"));
    sandbox().setFault(sandbox::Server::Client, "brand.set", held);
    sandbox().clearRequests();
    // Opening the page left recordings behind: at least its reload notice. They are cleared so
    // that the empty lists below speak for the interrupted save alone.
    overlay.clear();
    notices.clear();
    RecordPageState::start(page->runAction("save"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sandbox().requests("brand.set").empty(); }));
    delete page;
    sandbox().release(sandbox::Server::Client, "brand.set");
    ASSERT_TRUE(waitUntilEnded(QStringLiteral("brand.set")));
    // No read back, no notice and no toast follow the released reply. The loading display has to
    // be gone too, although the page that put it up no longer exists.
    EXPECT_TRUE(sandbox().requests("brand.get").empty());
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(overlay.toasts().isEmpty()) << overlay.toasts().join("|").toStdString();
    EXPECT_FALSE(overlay.isLoadingVisible());
}

// ---------------------------------------------------------------------------------------------
// The shared road: stale loads, one gate per page, save replies

TEST_F(DetailStateTest, ALateLoadNeverOverwritesTypedTextNorASavedRecord)
{
    TestBrandState page;
    runTask(page.open(args("1", "brand_list")));
    const QString before = page.getFieldValue("name");
    sandbox::Fault slow;
    slow.delayMs = 400;
    // Only one brand.get is slowed, and the refresh takes it. In the second half the save's own
    // read is therefore answered at full speed and overtakes the older one.
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "brand.get", slow);
    sandbox().clearRequests();
    // A refresh starts in view mode; the user edits and types while its reply travels.
    QCoro::Task<void> refreshing = page.refresh();
    // Gives the refresh time to send its request and use up the delayed reply, while staying well
    // below the 400 ms that the reply takes.
    testsupport::spin(50);
    runTask(page.runAction("edit"));
    page.setFieldValue("name", QStringLiteral("新名称"));
    runTask(std::move(refreshing));
    EXPECT_EQ(page.getFieldValue("name"), "新名称");
    EXPECT_TRUE(page.editable);

    // The same with a save in between: the save's own load shows the saved record, and the
    // older reply landing after it changes nothing.
    runTask(page.runAction("cancel"));
    ASSERT_EQ(page.getFieldValue("name"), before);
    // The first delay is used up by now, so it is set again for the second refresh.
    sandbox().setFault(sandbox::Server::Client, "brand.get", slow);
    QCoro::Task<void> older = page.refresh();
    testsupport::spin(50);
    runTask(page.runAction("edit"));
    page.setFieldValue("name", QStringLiteral("保存后"));
    runTask(page.runAction("save"));
    ASSERT_EQ(rowText(page.data, "name"), "保存后");
    runTask(std::move(older));
    EXPECT_EQ(rowText(page.data, "name"), "保存后");
    EXPECT_EQ(page.getFieldValue("name"), "保存后");
    EXPECT_FALSE(page.editable);
    // Two refreshes and the save's read make three. The count shows that the older reads really
    // went out and that their replies were discarded.
    EXPECT_GE(sandbox().requests("brand.get").size(), 3u);
}

TEST_F(DetailStateTest, OneGateForEveryActionOfThePage)
{
    TestShopFeeState page;
    runTask(page.open(args("1", "shop_fee_list")));
    sandbox::Fault slow;
    slow.delayMs = 300;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "shop_fee.del", slow);
    sandbox().clearRequests();
    dialogs.clear();
    dialogs.script(DialogAnswer::okay());
    QCoro::Task<bool> deleting = page.runAction("delete");
    // From here until the delayed reply comes, the delete is in flight, with its question already
    // answered.
    ASSERT_TRUE(waitForRequest("shop_fee.del"));
    EXPECT_TRUE(page.isBusy());
    // Audit, edit, another delete and a refresh (F5) of the same record are refused meanwhile.
    for (const char *key : {"audit", "edit", "delete", "add"})
        EXPECT_FALSE(runTask(page.runAction(key))) << key;
    EXPECT_FALSE(page.canRefresh());
    // The refused refresh simply returns. The method list below shows that it sent no request, and
    // the single dialog shows that the refused delete and audit didn't even ask.
    runTask(page.refresh());
    EXPECT_TRUE(runTask(std::move(deleting)));
    EXPECT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(methods(), (std::vector<std::string>{"shop_fee.del"}));
    EXPECT_FALSE(page.isBusy());
}

TEST_F(DetailStateTest, AnAddReplyWithAScalarIdIsASuccessAndNoRecordIsAddedTwice)
{
    // The id may come as a number, as text or as 4.0, and each has to become "4". null, an empty
    // string, true and a missing key all count as no usable id, although the reply itself reports
    // success.
    struct Case {
        const char *reply;
        const char *id; // none: no usable id
    } cases[] = {
        {R"({"id": 4})", "4"}, {R"({"id": "4"})", "4"}, {R"({"id": 4.0})", "4"},
        {R"({"id": null})", nullptr}, {R"({"id": ""})", nullptr}, {R"({"id": true})", nullptr}, {R"({})", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        // Reset for each case, so that record 4 is there to be read back when the reply names it.
        sandbox().setRows("brand", json::parse(R"([{"id": "4", "code": "B4", "name": "四号", "state": 1}])"));
        TestBrandState page;
        runTask(page.open(args(QString(""), "brand_list")));
        page.setFieldValue("code", "NEW");
        page.setFieldValue("name", "新品牌");
        sandbox::Fault reply;
        // errcode 0 with given data makes this a successful reply whose content the test chooses,
        // instead of a refusal.
        reply.errcode = 0;
        reply.data = json::parse(c.reply);
        reply.times = 1;
        sandbox().setFault(sandbox::Server::Client, "brand.add", reply);
        sandbox().clearRequests();
        overlay.clear();
        notices.clear();
        // The navigator's recordings aren't cleared between cases, so a new pop is recognised by
        // the count having grown.
        const size_t navCalls = nav.calls().size();
        runTask(page.runAction("save"));
        runTask(page.runAction("save")); // a second press after the reply
        EXPECT_EQ(sandbox().requests("brand.add").size(), 1u);
        EXPECT_FALSE(page.editable);
        if (c.id) {
            EXPECT_EQ(page.id, c.id);
            EXPECT_EQ(body("brand.get"), json::parse(R"({"id": "4"})"));
            // The page shows "四号" from the server, not the typed "新品牌", which proves that the read
            // back went to the id in the reply.
            EXPECT_EQ(page.getFieldValue("name"), "四号");
            EXPECT_TRUE(overlay.toasts().isEmpty());
        } else {
            // The record exists on the server but cannot be addressed here: the failure is
            // shown, the list requeries and the page closes.
            EXPECT_EQ(overlay.toasts().size(), 1);
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(rowInt(notices[0], "type"), 0);
            ASSERT_GT(nav.calls().size(), navCalls);
            EXPECT_EQ(nav.calls().back().kind, "pop");
        }
        sandbox().clearFaults();
    }
}

// The read back after a save waits with every key held, as the save did: it says what it waits
// for and, after a write's delay from its start, offers 停止等待. Stopped, the saved record stays on
// the page as it was typed, the user is told it was saved but not read again, and what the read
// brings later is not shown.
TEST_F(DetailStateTest, AStoppedReadBackLeavesTheSavedRecordAsTypedAndSaysSo)
{
    testsupport::setWriteSilence(500);
    TestBrandState page;
    runTask(page.open(args("1", "brand_list")));
    const testsupport::WindowMask mask(overlay);
    ASSERT_EQ(page.getFieldValue("name"), "岚曜");
    EXPECT_TRUE(runTask(page.runAction("edit")));
    page.setFieldValue("name", "新岚曜");
    sandbox::Fault hold;
    hold.hold = true;
    hold.times = 1;
    sandbox().setFault(sandbox::Server::Client, "brand.get", hold);
    sandbox().clearRequests();
    overlay.clear();
    QCoro::Task<bool> saving = page.runAction("save");
    // At this point brand.set has been answered and its read back is being held, so whatever the
    // overlay shows belongs to the second phase of the save.
    ASSERT_TRUE(waitForRequest("brand.get"));
    ASSERT_EQ(sandbox().requests("brand.set").size(), 1u);
    EXPECT_TRUE(overlay.isLoadingVisible());
    EXPECT_EQ(overlay.loadingText(), "已保存，正在重新读取品牌…");
    ASSERT_TRUE(testsupport::waitUntil([&] { return overlay.loadingCancelText() == QStringLiteral("停止等待"); }))
        << overlay.loadingsText().toStdString();
    // The text grows by a further line when the stop is offered, so only its beginning is
    // compared.
    EXPECT_TRUE(overlay.loadingText().startsWith(QStringLiteral("已保存，正在重新读取品牌…\n"))) << overlay.loadingText().toStdString();
    // A fatal check inside the helper would return only from the helper. This wrapper ends the
    // test as well, instead of leaving it to wait for a stop that was never pressed.
    ASSERT_NO_FATAL_FAILURE(mask.clickStop());
    // The save task finishes although the server still holds the reply. Stopping ends the wait,
    // not the request.
    ASSERT_TRUE(testsupport::waitUntil([&] { return saving.isReady(); }));
    EXPECT_FALSE(overlay.isLoadingVisible());
    EXPECT_EQ(overlay.toasts().value(overlay.toasts().size() - 1),
              "数据已保存，但没有重新读取：已停止等待服务器的回应。\n页面显示的是保存时填写的内容。");
    EXPECT_EQ(page.getFieldValue("name"), "新岚曜");
    EXPECT_FALSE(page.editable);
    EXPECT_TRUE(dialogs.calls().empty());

    // Another user renames it meanwhile: the late read's record is not put on the page.
    sandbox().setRows("brand", json::parse(R"([{"id": "1", "code": "LY", "name": "别人改的", "remark": "", "state": 1}])"));
    // Taken before the release, so that a higher count afterwards means that this very reply was
    // handled.
    const size_t answered = sandbox().handled("brand.get");
    sandbox().release(sandbox::Server::Client, "brand.get");
    ASSERT_TRUE(testsupport::waitUntil([&] { return sandbox().handled("brand.get") > answered; }));
    // Leaves the late reply time to reach the page if anything were still listening. Checked
    // straight away, the unchanged name would prove little.
    testsupport::spin(200);
    EXPECT_EQ(page.getFieldValue("name"), "新岚曜");
    EXPECT_FALSE(overlay.isLoadingVisible());
    EXPECT_TRUE(dialogs.calls().empty());
}
