#pragma once
// The customer area's fixture: an account set selected over the demo data, and the record page
// arguments a list hands its record page.
#include "list/simple_list_fixture.h"

namespace customertest {

class PartyPageTest : public simplelisttest::SimpleListFixture
{
protected:
    // {"id", "_fromState": the list's token when a list opened the page}.
    static Row args(const QString &id, const ListPageStateMixin *list = nullptr)
    {
        Row a = Row::object();
        a["id"] = toStd(id);
        if (list)
            a["_fromState"] = toStd(list->detailChangeToken());
        return a;
    }
    // The parsed body of the last request of `method`.
    Row lastBody(const std::string &method) { return sandbox().requests(method).back().jsonBody(); }
};

inline Row parse(const char *text) { return Row::parse(text); }

} // namespace customertest
