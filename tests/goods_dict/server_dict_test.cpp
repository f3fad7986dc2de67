// The server-configured dictionaries (authorisation, property, discount category, nature) against
// the sandbox. Their pages differ only by the row of the table, so one table of cases runs over the
// four rows: list bodies, the goods page's picker, row actions, the record titles, save and delete
// bodies, what reaches the list, and the one rule that differs by row (an empty "lengthMax" field).
#include "dict_fixture.h"

#include "common/recording_ui.h"

using namespace dicttest;
using testsupport::runTask;

namespace {

// Filters the whole dictionary table by kind and returns copies. The tests loop over this result
// instead of naming entities, so a row added with `Kind::Server` runs through the same checks.
std::vector<DictionaryDef> serverDefs()
{
    std::vector<DictionaryDef> out;
    for (const DictionaryDef &d : dictionaryDefs())
        if (d.kind == DictionaryDef::Kind::Server)
            out.push_back(d);
    return out;
}

// A record form of four fields: a code locked once saved, a required name, an optional remark of at
// most 10 and a creation time hidden while adding.
sandbox::json recordUi()
{
    // The order of `saveFieldMaps` matters: the save tests compare dumped bodies, whose "fields"
    // and "data" follow it. "state" is mapped for saving but has no entry in `fieldsConfig`,
    // because its value comes from the page's own state switch and not from a form field.
    return sandbox::json::parse(R"({
        "canUpdateListDataWhenReload": true, "canUpdateListDataWhenDel": true,
        "formFieldsGrouped": true, "fromGroupFieldsList": [["code", "name", "remark", "created_at"]],
        "fieldsConfig": {
            "code": {"labelText": "编号", "readOnlyBySet": true},
            "name": {"labelText": "名称", "validatorFunc": {"type": "isLengthBetween", "min": 1, "max": 50}},
            "remark": {"labelText": "备注", "validatorFunc": {"type": "lengthMax", "max": 10}},
            "created_at": {"labelText": "创建时间", "readOnly": true, "type": "datetime", "hideWhenAdd": true}},
        "saveFieldMaps": [{"field": "code", "type": 1}, {"field": "name", "type": 1},
                          {"field": "remark", "type": 1}, {"field": "state", "type": 1}]})");
}

// Flattens the groups into one list of labels in display order. A field hidden in the current mode
// must be missing here, which is how the tests see "创建时间" appear once the record is saved.
QStringList shownFields(SimpleDetailPageStateMixin &page)
{
    QStringList out;
    for (const FormFieldModels &group : page.formGroupFieldModels())
        for (const FormFieldModel &m : group)
            out << m.labelText;
    return out;
}

} // namespace

class ServerDictTest : public DictTest
{
protected:
    void SetUp() override
    {
        DictTest::SetUp();
        // Sandbox keys are built from the entity: the bare name holds the rows, "_detail_ui.get"
        // the record form and "_ui.get" the list configuration, which stays an empty object here.
        for (const DictionaryDef &d : serverDefs()) {
            // A fourth row without a name: the confirmations quote an empty name.
            sandbox::json rows = dictRows();
            rows.push_back(sandbox::json::parse(R"({"id": "4", "state": 1})"));
            sandbox().setRows(d.entity.toStdString(), rows);
            sandbox().setConfig(d.entity.toStdString() + "_detail_ui.get", recordUi());
            sandbox().setConfig(d.entity.toStdString() + "_ui.get", sandbox::json::object());
        }
        // The log is emptied last so that the request counts in a test start from zero.
        sandbox().clearRequests();
    }
    // Looks the row up in what the list has loaded, not in the sandbox's store, so a change to the
    // store is seen only after a reload. With no match it returns a default `Row`, which is not an
    // object; callers that need the row must check for that.
    Row rowById(const ListPageStateMixin &list, const char *id)
    {
        for (const Row &r : list.datas())
            if (rowText(r, "id") == QLatin1String(id))
                return r;
        return Row();
    }
};

TEST_F(ServerDictTest, EveryServerListSendsItsEntitysBodiesAndReleasesItsSet)
{
    for (const DictionaryDef &d : serverDefs()) {
        SCOPED_TRACE(d.entity.toStdString());
        const std::string entity = d.entity.toStdString();
        // The log is shared by the entities in the loop, and the exact counts below hold only if
        // each pass starts with an empty one.
        sandbox().clearRequests();
        {
            NameDictServerListPageState list(d);
            startAndWait(list);
            EXPECT_EQ(list.appTitle(), d.listTitle);
            EXPECT_EQ(list.searchHint(), d.listTitle);
            EXPECT_EQ(list.detailPageName(), d.entity + QStringLiteral("_detail"));
            const auto bodies = sandbox().requests(entity + ".list");
            ASSERT_EQ(bodies.size(), 1u);
            // Comparing the dumped text pins key order, nulls and empty arrays as well as values.
            // The list body carries the bare entity as "app_id", while the permission request
            // below prefixes it with "app_".
            EXPECT_EQ(bodies[0].jsonBody().dump(),
                      R"({"filter":{"keywords":""},"limit":20,"offset":0,"reset":true,"rpttag":"","nocolumns":false,"from":"corvane","orderby":[],"outfields":[],"app_id":")" + entity
                          + R"(","extra":null})");
            ASSERT_EQ(sandbox().requests("app_user_perm.get").size(), 1u);
            EXPECT_EQ(sandbox().requests("app_user_perm.get")[0].jsonBody().dump(),
                      R"({"app_id":"app_)" + entity + R"("})");
            // The rows from `dictRows()` plus the nameless one added in `SetUp`.
            ASSERT_EQ(list.rowCount(), 4);
            list.dispose();
        }
        // The page object is already destroyed here, so the release request has to go out without
        // relying on the page staying alive.
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("rpt_table.dispose").empty(); }));
        // The wait above ends at the first release. Spinning a little longer gives a second one
        // time to arrive, so that the count of one also rules out a duplicate.
        testsupport::spin(50);
        const auto released = sandbox().requests("rpt_table.dispose");
        ASSERT_EQ(released.size(), 1u);
        EXPECT_EQ(rowText(released[0].jsonBody(), "app_id").toStdString(), entity);
        // The first list request sends an empty "rpttag", so a filled one here shows that the page
        // kept a tag it gained after that request.
        EXPECT_FALSE(rowText(released[0].jsonBody(), "rpttag").isEmpty());
    }
}

TEST_F(ServerDictTest, TheGoodsPagesPickerAsksForEnabledRowsAndReturnsTheTappedOne)
{
    for (const DictionaryDef &d : serverDefs()) {
        SCOPED_TRACE(d.entity.toStdString());
        const std::string entity = d.entity.toStdString();
        sandbox().clearRequests();
        nav.clear();
        // Opens the list as a picker with row 2 already chosen. The null "appTitle" makes the page
        // fall back to "选择" plus the list title.
        Row args = Row::parse(R"({"openType": 1, "selectType": 0, "selectedItems": ["2"], "filter": {"state": 1},
                                  "appTitle": null})");
        NameDictServerListPageState list(d);
        startAndWait(list, args);
        EXPECT_EQ(list.appTitle(), QStringLiteral("选择") + d.listTitle);
        const auto bodies = sandbox().requests(entity + ".list");
        ASSERT_EQ(bodies.size(), 1u);
        // The caller's filter is merged behind the list's own keys: the empty keywords come first,
        // then the "select" marker, then state 1 from the arguments.
        EXPECT_EQ(bodies[0].jsonBody()["filter"].dump(), R"({"keywords":"","_type_":"select","state":1})");
        EXPECT_TRUE(list.isSelected(rowById(list, "2")));
        ASSERT_GE(list.rowCount(), 2);
        // A single tap both chooses and closes: the pop carries the tapped row as its result, with
        // no separate confirmation step.
        list.tapItem(0);
        ASSERT_FALSE(nav.calls().empty());
        EXPECT_EQ(nav.calls().back().kind, "pop");
        ASSERT_TRUE(nav.calls().back().result.has_value());
        EXPECT_EQ(rowText(*nav.calls().back().result, "id"), rowText(list.datas()[0], "id"));
        list.dispose();
    }
}

TEST_F(ServerDictTest, RowActionsAskWithTheRowsNameAndPostTheEntitysMethods)
{
    // One row action with its expectations. `run` starts the action on a given row, `row` is the
    // id to look up, `method` is the suffix of the posted request, and `confirm` and `body` are
    // the exact dialog text and request body.
    struct Case {
        const char *name;
        std::function<QCoro::Task<void>(SimpleListPageStateMixin &, Row)> run;
        const char *row;
        const char *method; // after the entity
        QString confirm;
        const char *body;
    };
    // Audit and delete quote the row's name, so a nameless row gives "[]", whereas finish asks a
    // fixed question. Audit posts the target state 1 along with the id, finish posts a flag, and
    // delete posts the id alone.
    const std::vector<Case> cases{
        {"audit", [](SimpleListPageStateMixin &s, Row r) { return s.doAudit(r); }, "3", ".state",
         QStringLiteral("确定要审核[停用项]吗？"), R"({"id":"3","state":1})"},
        {"audit without a name", [](SimpleListPageStateMixin &s, Row r) { return s.doAudit(r); }, "4", ".state",
         QStringLiteral("确定要审核[]吗？"), R"({"id":"4","state":1})"},
        {"finish", [](SimpleListPageStateMixin &s, Row r) { return s.doFinish(r); }, "2", ".finish",
         QStringLiteral("确定要把当前单据设置为完成吗？"), R"({"id":"2","finish":true})"},
        {"delete", [](SimpleListPageStateMixin &s, Row r) { return s.doDelete(r); }, "2", ".del",
         QStringLiteral("确定要删除[藏青]吗？"), R"({"id":"2"})"},
        {"delete without a name", [](SimpleListPageStateMixin &s, Row r) { return s.doDelete(r); }, "4", ".del",
         QStringLiteral("确定要删除[]吗？"), R"({"id":"4"})"},
    };
    for (const DictionaryDef &d : serverDefs()) {
        const std::string entity = d.entity.toStdString();
        // One list page serves all the cases of an entity, which is why the rows are restored and
        // reloaded at the end of each case.
        NameDictServerListPageState list(d);
        startAndWait(list);
        for (const Case &c : cases) {
            SCOPED_TRACE(entity + " " + c.name);
            const Row row = rowById(list, c.row);
            // Stops the case here if the row was not loaded, since the lookup would then hand a
            // non-object to the action.
            ASSERT_TRUE(row.is_object());
            // Declined: nothing is posted.
            sandbox().clearRequests();
            ui.dialogs.clear();
            // The answer is queued before the action starts, because the action waits on the
            // dialog while `runTask` is running.
            ui.dialogs.script(DialogAnswer::cancel());
            runTask(c.run(list, row));
            EXPECT_TRUE(sandbox().requests(entity + c.method).empty());
            // Confirmed: one post of the row's id, then the list loads again.
            sandbox().clearRequests();
            ui.dialogs.clear();
            ui.dialogs.script(DialogAnswer::okay());
            runTask(c.run(list, row));
            // The action's reload has to finish before the requests are counted, as the single
            // ".list" request expected below is that reload.
            ASSERT_TRUE(waitFor([&] { return !list.isLoading(); }));
            ASSERT_EQ(ui.dialogs.calls().size(), 1u);
            EXPECT_EQ(ui.dialogs.calls()[0].text, c.confirm);
            ASSERT_EQ(sandbox().requests(entity + c.method).size(), 1u);
            EXPECT_EQ(sandbox().requests(entity + c.method)[0].jsonBody().dump(), c.body);
            EXPECT_EQ(sandbox().requests(entity + ".list").size(), 1u);
            // Put the rows back for the next case.
            sandbox::json rows = dictRows();
            rows.push_back(sandbox::json::parse(R"({"id": "4", "state": 1})"));
            sandbox().setRows(entity, rows);
            // `setRows` changes only the sandbox's store. The reload brings the page's own rows
            // back in line, and the next case looks its row up there.
            runTask(list.reload());
        }
        list.dispose();
    }
}

TEST_F(ServerDictTest, EveryServerRecordAddsEditsAndDeletesWithItsTitlesAndTellsItsList)
{
    for (const DictionaryDef &d : serverDefs()) {
        SCOPED_TRACE(d.entity.toStdString());
        const std::string entity = d.entity.toStdString();
        NameDictServerListPageState list(d);
        startAndWait(list);
        sandbox().clearRequests();
        ui.dialogs.clear();
        ui.overlay.clear();
        nav.clear();

        NameDictServerRecordPageState page(d);
        // An empty id opens the page for a new record. The second argument is the list that is
        // told about changes, read back below through `detailChangeData()`.
        runTask(page.open(recordArgs(QString(), &list)));
        EXPECT_EQ(sandbox().requests("app_user_perm.get")[0].jsonBody().dump(), R"({"app_id":"app_)" + entity + R"("})");
        ASSERT_TRUE(page.editable);
        EXPECT_EQ(page.pageTitle(), QStringLiteral("新增") + d.listTitle);
        EXPECT_EQ(page.state, 1);
        // "创建时间" is missing because its field is marked `hideWhenAdd`.
        EXPECT_EQ(shownFields(page), QStringList({"编号", "名称", "备注"}));

        // A blank name is refused with the form's message; nothing is sent.
        page.setFieldValue(QStringLiteral("code"), QStringLiteral("N9"));
        // Two spaces have length 2, which is inside the configured 1 to 50. The refusal therefore
        // shows that blanks do not count as text. The code is filled in first so that the name is
        // the field at fault.
        page.setFieldValue(QStringLiteral("name"), QStringLiteral("  "));
        runTask(page.runAction(QStringLiteral("save")));
        EXPECT_TRUE(sandbox().requests(entity + ".add").empty());
        EXPECT_TRUE(ui.overlay.toasts().contains(QStringLiteral("有未填写或不符合规则的数据，请检查!")));

        // The surrounding spaces must be gone from the body below: " 新项 " is sent as "新项".
        page.setFieldValue(QStringLiteral("name"), QStringLiteral(" 新项 "));
        // The remark needs some text, because goods nature refuses an empty one and the same steps
        // run for all the entities.
        page.setFieldValue(QStringLiteral("remark"), QStringLiteral("备"));
        runTask(page.runAction(QStringLiteral("save")));
        ASSERT_EQ(sandbox().requests(entity + ".add").size(), 1u) << ui.overlay.toasts().join('|').toStdString();
        EXPECT_EQ(sandbox().requests(entity + ".add")[0].jsonBody().dump(),
                  R"({"appkey":"corvane","fields":["code","name","remark","state"],"data":{"code":"N9","name":"新项","remark":"备","state":1}})");
        // A finished save shows in two ways: the page leaves edit mode and takes over the id of
        // the stored record. The id is read only after both, since the later bodies are built from
        // it.
        ASSERT_TRUE(waitFor([&] { return !page.editable && !page.id.isEmpty(); }));
        const QString newId = page.id;
        EXPECT_EQ(page.pageTitle(), d.listTitle);
        EXPECT_EQ(shownFields(page), QStringList({"编号", "名称", "备注", "创建时间"}));
        // Opened for a new record: the list hears type 0, with the stored record.
        EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 0);
        EXPECT_EQ(rowText(list.detailChangeData(), "id"), newId);
        EXPECT_EQ(rowText(rowValue(list.detailChangeData(), "data"), "name"), "新项");

        // Editing: the code is locked now the record has an id, and the body carries the id.
        runTask(page.runAction(QStringLiteral("edit")));
        EXPECT_EQ(page.pageTitle(), QStringLiteral("编辑") + d.listTitle);
        const auto code = page.getFormFieldModel(QStringLiteral("code"));
        ASSERT_TRUE(code.has_value());
        // `readOnlyBySet` takes effect once the record has an id. The locked field must carry no
        // validator either, so it can't block a save the user has no way to correct.
        EXPECT_TRUE(code->readOnly.value_or(false));
        EXPECT_FALSE(static_cast<bool>(code->validatorFunc));
        // Turns the switch off, so the state goes from 1 to 0 in the body below.
        page.setNewState(false);
        page.setFieldValue(QStringLiteral("name"), QStringLiteral("新项二"));
        runTask(page.runAction(QStringLiteral("save")));
        ASSERT_EQ(sandbox().requests(entity + ".set").size(), 1u);
        // An edit sends the mapped fields in full, including the unchanged code and remark. The id
        // follows at the top level, beside "data" and not inside it.
        EXPECT_EQ(sandbox().requests(entity + ".set")[0].jsonBody().dump(),
                  R"({"appkey":"corvane","fields":["code","name","remark","state"],"data":{"code":"N9","name":"新项二","remark":"备","state":0},"id":")"
                      + newId.toStdString() + R"("})");

        // Delete asks with the name, posts the id, tells the list and closes.
        ASSERT_TRUE(waitFor([&] { return !page.editable; }));
        ui.dialogs.clear();
        ui.dialogs.script(DialogAnswer::okay());
        runTask(page.runAction(QStringLiteral("delete")));
        ASSERT_EQ(ui.dialogs.calls().size(), 1u);
        EXPECT_EQ(ui.dialogs.calls()[0].text, QStringLiteral("确定要删除[新项二]吗？"));
        ASSERT_EQ(sandbox().requests(entity + ".del").size(), 1u);
        EXPECT_EQ(sandbox().requests(entity + ".del")[0].jsonBody().dump(), R"({"id":")" + newId.toStdString() + R"("})");
        // The type is still 0 after the edit and the delete, because this page was opened for a
        // new record. The notice for a delete has only the id and no "data".
        EXPECT_EQ(list.detailChangeData().dump(), R"({"type":0,"id":")" + newId.toStdString() + R"("})");
        ASSERT_FALSE(nav.calls().empty());
        EXPECT_EQ(nav.calls().back().kind, "pop");

        // A record without a name is asked about without brackets.
        NameDictServerRecordPageState nameless(d);
        runTask(nameless.open(recordArgs(QStringLiteral("4"), &list)));
        EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 1);
        ui.dialogs.clear();
        ui.dialogs.script(DialogAnswer::cancel());
        runTask(nameless.runAction(QStringLiteral("delete")));
        ASSERT_EQ(ui.dialogs.calls().size(), 1u);
        EXPECT_EQ(ui.dialogs.calls()[0].text, QStringLiteral("确定要删除吗？"));
        // The log was not cleared after the first delete, so a count that stays at 1 means the
        // cancelled one sent nothing.
        EXPECT_EQ(sandbox().requests(entity + ".del").size(), 1u);
        list.dispose();
    }
}

// Goods nature reads "lengthMax" as its message says, "cannot be empty"; the other three let an
// empty text through.
TEST_F(ServerDictTest, OnlyGoodsNatureRefusesAnEmptyLengthMaxField)
{
    // `natureRefuses` applies to goods nature and `othersRefuse` to the remaining entities. They
    // differ for empty and blank text, and agree once the text has a visible character.
    struct Case {
        const char *text;
        bool natureRefuses;
        bool othersRefuse;
    } cases[] = {
        {"", true, false},
        {"   ", true, false},
        {"十个字十个字十个字十", false, false},
        {"十一个字十一个字十一个", true, true},
    };
    for (const DictionaryDef &d : serverDefs()) {
        const bool nature = d.entity == QLatin1String("goods_base_xingzhi");
        EXPECT_EQ(d.lengthMaxNeedsText, nature) << d.entity.toStdString();
        NameDictServerRecordPageState page(d);
        // No list is passed, so the page also has to open and save without one to notify.
        runTask(page.open(recordArgs(QString(), nullptr)));
        const auto remark = page.getFormFieldModel(QStringLiteral("remark"));
        ASSERT_TRUE(remark.has_value());
        ASSERT_TRUE(static_cast<bool>(remark->validatorFunc));
        for (const Case &c : cases) {
            SCOPED_TRACE(d.entity.toStdString() + " [" + c.text + "]");
            // The validator returns a message when it refuses the text and no value when it
            // accepts it.
            const auto message = remark->validatorFunc(QString::fromUtf8(c.text));
            const bool refused = message.has_value();
            EXPECT_EQ(refused, nature ? c.natureRefuses : c.othersRefuse);
            if (refused) {
                // The message is put together from the field's label "备注" and its configured
                // maximum 10. It is the same for a text that is empty and for one that is too
                // long.
                EXPECT_EQ(*message, QStringLiteral("备注长度不能为空且不能大于10"));
            }
        }
        // And so a new nature without a remark is not sent.
        page.setFieldValue(QStringLiteral("code"), QStringLiteral("E1"));
        page.setFieldValue(QStringLiteral("name"), QStringLiteral("空备注"));
        sandbox().clearRequests();
        runTask(page.runAction(QStringLiteral("save")));
        // Goes through the save action instead of calling the validator directly: the remark was
        // left empty, so nature sends 0 requests and the others 1.
        EXPECT_EQ(sandbox().requests(d.entity.toStdString() + ".add").size(), nature ? 0u : 1u) << d.entity.toStdString();
    }
}

// "新增" on a record being viewed: "取消" closes the page (the new record has no id), and a record
// saved from there is reported as new, so the list requeries instead of missing it.
TEST_F(ServerDictTest, ARecordAddedFromAViewedOneIsNewToTheList)
{
    for (const DictionaryDef &d : serverDefs()) {
        SCOPED_TRACE(d.entity.toStdString());
        const std::string entity = d.entity.toStdString();
        NameDictServerListPageState list(d);
        startAndWait(list);
        // Cancel is tried before save, with a fresh page each time on the same list. Row 2 is only
        // viewed, so both passes start from the same record.
        for (bool saves : {false, true}) {
            nav.clear();
            NameDictServerRecordPageState page(d);
            runTask(page.open(recordArgs(QStringLiteral("2"), &list)));
            EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 1);
            EXPECT_EQ(page.pageTitle(), d.listTitle);
            // Turns the page from viewing record 2 into a new record: edit mode on, state back to
            // 1 and the fields emptied, so nothing of the viewed record leaks into the new one.
            runTask(page.runAction(QStringLiteral("add")));
            ASSERT_TRUE(page.editable);
            EXPECT_EQ(page.pageTitle(), QStringLiteral("新增") + d.listTitle);
            EXPECT_EQ(page.state, 1);
            EXPECT_TRUE(page.fieldController(QStringLiteral("name"))->text().isEmpty());
            if (!saves) {
                runTask(page.runAction(QStringLiteral("cancel")));
                ASSERT_FALSE(nav.calls().empty());
                // `nav` was cleared at the start of this pass, so the pop belongs to this cancel.
                EXPECT_EQ(nav.calls().back().kind, "pop");
                continue;
            }
            page.setFieldValue(QStringLiteral("code"), QStringLiteral("A7"));
            page.setFieldValue(QStringLiteral("name"), QStringLiteral("另一项"));
            page.setFieldValue(QStringLiteral("remark"), QStringLiteral("备"));
            sandbox().clearRequests();
            runTask(page.runAction(QStringLiteral("save")));
            ASSERT_EQ(sandbox().requests(entity + ".add").size(), 1u);
            // An id in the body would mean that the new record still carried the identity of the
            // viewed one.
            EXPECT_FALSE(sandbox().requests(entity + ".add")[0].jsonBody().contains("id"));
            ASSERT_TRUE(waitFor([&] { return !page.editable; }));
            // The type was 1 when the page opened on record 2 and must change to 0 with this save.
            // The id reported is the new one, not "2".
            EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 0);
            EXPECT_EQ(rowText(list.detailChangeData(), "id"), page.id);
            EXPECT_NE(page.id, "2");
        }
        list.dispose();
    }
}

// What a record holds reaches the switch and the date fields as the server sent it: an absent state
// is off, a textual "0"/"1" counts, dates are written in the field's format, and a date that is no
// date still opens the record and shows as sent.
TEST_F(ServerDictTest, TheSwitchAndDatesShowWhatTheRecordHolds)
{
    // `row` is the stored record as JSON text; `state`, `day` and `at` are what the page must show
    // for it. An absent date is expected as an empty string.
    struct Case {
        const char *row;
        int state;
        const char *day;
        const char *at;
    } cases[] = {
        {R"({"id": "10", "name": "无状态", "day": "2024-05-01T10:00:00+08:00", "at": "2024-05-01T10:00:00+08:00"})", 0,
         "2024-05-01", "2024-05-01 10:00:00"},
        {R"({"id": "11", "name": "文字启用", "state": "1", "at": "2024-05-02 08:30:00"})", 1, "", "2024-05-02 08:30:00"},
        {R"({"id": "12", "name": "文字停用", "state": "0"})", 0, "", ""},
        {R"({"id": "13", "name": "坏日期", "state": 1, "day": "不是日期", "at": "2024-13-45"})", 1, "不是日期", "2024-13-45"},
    };
    for (const DictionaryDef &d : serverDefs()) {
        const std::string entity = d.entity.toStdString();
        sandbox::json rows = sandbox::json::array();
        for (const Case &c : cases)
            rows.push_back(sandbox::json::parse(c.row));
        sandbox().setRows(entity, rows);
        // Replaces the form from `SetUp` with one that has both date types. It needs no
        // `saveFieldMaps` because these pages are opened but not saved. "state" is not in the
        // form, yet the page still reads it from the record.
        sandbox().setConfig(entity + "_detail_ui.get", sandbox::json::parse(R"({
            "formFieldsGrouped": true, "fromGroupFieldsList": [["name", "day", "at"]],
            "fieldsConfig": {"name": {"labelText": "名称"}, "day": {"labelText": "日期", "type": "date"},
                             "at": {"labelText": "时间", "type": "datetime"}}})"));
        for (const Case &c : cases) {
            const Row row = Row::parse(c.row);
            SCOPED_TRACE(entity + " " + rowText(row, "id").toStdString());
            ui.overlay.clear();
            NameDictServerRecordPageState page(d);
            runTask(page.open(recordArgs(rowText(row, "id"), nullptr)));
            EXPECT_EQ(page.fieldController(QStringLiteral("name"))->text(), rowText(row, "name"));
            EXPECT_EQ(page.state, c.state);
            EXPECT_EQ(page.fieldController(QStringLiteral("day"))->text(), QString::fromUtf8(c.day));
            EXPECT_EQ(page.fieldController(QStringLiteral("at"))->text(), QString::fromUtf8(c.at));
            // Unparsable dates must not raise a message either. The overlay is cleared for each
            // case, so a toast found here comes from opening this record.
            EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join('|').toStdString();
        }
    }
}
