/*
 * Describes the filter form of the customer list and registers the routes that open the list and
 * the form. formFields gives the order of the fields, which the unordered hash from fieldSettings
 * can't carry, and fieldSettings holds their settings under the same keys, so the two must name
 * the same fields. Small builders make the settings: typed text with a length limit, a read-only
 * field filled from a list page, and a read-only date.
 */
#include "pages/client/customer/customer_filter_page.h"

#include "pages/client/customer/customer_list_page.h"
#include "pages/routes/route_table.h"
#include "widgets/list/filter_page.h"

namespace classic {

namespace {

FilterFieldSettings text(const char *label, int maxLength)
{
    FilterFieldSettings f;
    f.labelText = QString::fromUtf8(label);
    f.maxLength = maxLength;
    return f;
}

// What the field shows and what identifies the pick are kept apart: the category picker sits under
// category_name but names category_id for the id. Being read-only, the field can't be emptied by
// typing, hence clearable.
FilterFieldSettings picker(const char *label, const char *idField, const char *nameField, const char *page)
{
    FilterFieldSettings f;
    f.labelText = QString::fromUtf8(label);
    f.readOnly = true;
    f.clearable = true;
    Row tap = Row::object();
    tap["idField"] = idField;
    tap["nameField"] = nameField;
    tap["pageName"] = page;
    f.tapParams = std::move(tap);
    return f;
}

FilterFieldSettings date(const char *label)
{
    FilterFieldSettings f;
    f.labelText = QString::fromUtf8(label);
    f.readOnly = true;
    f.clearable = true;
    f.isDateField = true;
    return f;
}

} // namespace

QStringList CustomerFilterPageState::formFields() const
{
    return {"code", "name", "category_name", "group_name", "contact", "mobile", "salesman_name", "tag_name",
            "created_begin", "created_end"};
}

QHash<QString, FilterFieldSettings> CustomerFilterPageState::fieldSettings() const
{
    FilterFieldSettings code = text("客户编号", 20);
    code.textCapitalization = TextCapitalization::Characters;
    return {
        {"code", code},
        {"name", text("客户名称", 50)},
        {"category_name", picker("客户分类", "category_id", "category_name", "/client_customer_base_category_list")},
        {"group_name", picker("客户组", "group_id", "group_name", "/client_customer_group_list")},
        {"contact", text("联系人", 50)},
        {"mobile", text("手机号码", 50)},
        {"salesman_name", picker("归属业务员", "salesman_id", "salesman_name", "/pf_salesman_list")},
        {"tag_name", picker("客户标签", "tag_id", "tag_name", "/client_customer_base_tag_list")},
        {"created_begin", date("创建开始日期")},
        {"created_end", date("创建截止日期")},
    };
}

} // namespace classic

void registerClassicCustomerListPages()
{
    routes::registerPage(QStringLiteral("/client_customer_list"), [] { return static_cast<Page *>(new classic::CustomerListPage); });
    routes::registerPage(QStringLiteral("/client_customer_filter"),
                         [] { return static_cast<Page *>(new FilterPage(new classic::CustomerFilterPageState)); });
}
