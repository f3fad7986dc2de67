/*
 * Seeds the sandbox with three clerks and three staff members before each test and offers helpers
 * to read the recorded requests and to open a record page. SetUp clears the request log last, so
 * the counts in a test cover its own traffic.
 */
#pragma once
// Shop clerks, staff and wholesale salesmen against the sandbox: a few rows of each, with the
// staff's shops and roles once as lists and once as JSON texts.
#include "list/list_fixture.h"
#include "utils/session/app_util.h"

namespace partytest {

// Row 2 has no shop and an empty mobile, and row 3 has state 0, so a list filtered on state "1"
// shows two rows.
inline sandbox::json clerkRows()
{
    return sandbox::json::parse(R"([
        {"id": "1", "code": "Y01", "name": "周一鸣", "mobile": "13800000003", "shop_id": "1", "shop_name": "解放路店",
         "sex": "男", "work_date": "2023-04-01", "birthdate": "1995-06-12", "state": 1,
         "created_at": "2024-05-01T08:30:00+08:00", "remark": ""},
        {"id": "2", "code": "Y02", "name": "吴佳", "mobile": "", "state": 1, "created_at": "2024-05-02 09:00:00"},
        {"id": "3", "code": "Y03", "name": "离职导购", "state": 0, "created_at": "2024-05-03 10:00:00"}
    ])");
}

inline sandbox::json staffRows()
{
    return sandbox::json::parse(R"([
        {"id": "1", "code": "0001", "name": "林晓岚", "mobile": "13800000001", "email": "lin@corvane.test",
         "isadmin": true, "state": 1, "shops": [{"id": "1", "name": "解放路店"}, {"id": "2", "name": "湖滨银泰店"}],
         "roles": [{"id": "1", "name": "店长"}]},
        {"id": "2", "code": "0002", "name": "方可", "state": 1,
         "shops": "[{\"id\": \"1\", \"name\": \"解放路店\"}]", "roles": "[{\"id\": \"2\", \"name\": \"收银\"}]"},
        {"id": "3", "code": "0003", "name": "停用员工", "state": 0, "roles": ""}
    ])");
}

class PartyTest : public listtest::ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        Row bind = Row::object();
        bind["account_id"] = "LY000001";
        // Shared by the whole process, so it is assigned again for each test and outlives it.
        AppUtil::accountBindInfo = bind;
        sandbox().setRows("salesman", clerkRows());
        sandbox().setRows("user", staffRows());
        sandbox().clearRequests();
    }

    // Returns a snapshot in request order, empty when the method was not called.
    std::vector<Row> bodies(const std::string &method)
    {
        std::vector<Row> out;
        for (const auto &r : sandbox().requests(method))
            out.push_back(r.jsonBody());
        return out;
    }

    // An empty id opens a new record; without a list, "_fromState" is left out.
    static Row recordArgs(const QString &id, const ListPageStateMixin *list)
    {
        Row a = Row::object();
        a["id"] = toStd(id);
        if (list)
            a["_fromState"] = toStd(list->detailChangeToken());
        return a;
    }
};

} // namespace partytest
