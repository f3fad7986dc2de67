#pragma once
// Dictionary pages against the sandbox: every dictionary of the table starts with the same three
// rows (two enabled, one disabled), so one table of cases runs over all of them.
#include "list/list_fixture.h"
#include "utils/session/app_util.h"
#include "pages/client/goods/dict/dictionary_table.h"
#include "pages/client/goods/dict/name_dict_pages.h"

namespace dicttest {

inline sandbox::json dictRows()
{
    return sandbox::json::parse(R"([
        {"id": "1", "code": "DH", "name": "大红", "state": 1, "created_at": "2024-05-01T08:30:00+08:00",
         "sizes": ["S", "M", "L"]},
        {"id": "2", "code": "", "name": "藏青", "state": 1, "created_at": "2024-05-02 09:00:00"},
        {"id": "3", "name": "停用项", "state": 0, "created_at": "2024-05-03 10:00:00"}
    ])");
}

inline std::vector<DictionaryDef> classicDefs()
{
    std::vector<DictionaryDef> out;
    for (const DictionaryDef &d : dictionaryDefs())
        if (d.kind == DictionaryDef::Kind::Classic)
            out.push_back(d);
    return out;
}

class DictTest : public listtest::ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        // The server configurations are read for the selected account set.
        Row bind = Row::object();
        bind["account_id"] = "LY000001";
        AppUtil::accountBindInfo = bind;
        for (const DictionaryDef &d : dictionaryDefs())
            sandbox().setRows(d.entity.toStdString(), dictRows());
        sandbox().clearRequests();
    }

    // The record page's route arguments: the id and the list that opened it.
    static Row recordArgs(const QString &id, const ListPageStateMixin *list)
    {
        Row a = Row::object();
        a["id"] = toStd(id);
        if (list)
            a["_fromState"] = toStd(list->detailChangeToken());
        return a;
    }
};

} // namespace dicttest
