/*
 * Builds the list request from the route's filter plus the search text, and marks a role as a
 * draft when its state is zero or not a number.
 */
#include "pages/client/system/perm_role_list_page.h"

Row PermRoleListPageState::getRequestFilter() const
{
    Row f = filter().is_object() ? filter() : Row::object();
    f["keywords"] = toStd(searchText().value_or(QString()));
    return f;
}

bool PermRoleListPageState::itemIsDraft(const Row &row) const
{
    // A role without a state counts as not enabled.
    const Row &state = rowValue(row, "state");
    return !state.is_number() || state.get<double>() == 0;
}

PermRoleListPage::PermRoleListPage(QWidget *parent) : ListPage(new PermRoleListPageState, parent) {}
