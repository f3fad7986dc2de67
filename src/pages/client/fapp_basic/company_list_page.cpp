/*
 * Gives the company list's column buttons their operations, opening a row's record for "detail"
 * and deleting the row for "delete", and registers the list's route; any other id gets an empty
 * operation.
 */
#include "pages/client/fapp_basic/company_list_page.h"

#include "pages/routes/route_table.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/list/simple_list_page.h"

SimpleListPageStateMixin::RowOperation CompanyListPageState::columnActionFn(const QString &id)
{
    if (id == QLatin1String("detail"))
        return [this](Row row) { return gotoDetail(rowText(row, "id"), row); };
    if (id == QLatin1String("delete"))
        return [this](Row row) { return doDelete(std::move(row)); };
    return {};
}

void registerBasicDataListPages()
{
    routes::registerPage(QStringLiteral("/company_list"), [] { return static_cast<Page *>(new SimpleListPage(new CompanyListPageState)); });
}
