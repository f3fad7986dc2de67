/*
 * Describes a filter form as data: an ordered list of field keys, and a map from each key to its
 * settings. Two helpers build the read-only, clearable fields, one that names a page to pick from
 * and one marked as a date; the bill code is the single field with input limits. The same eight
 * keys stand in both methods, so a field added to one needs its entry in the other.
 */
#include "pages/client/bill/sale_outbound/sale_outbound_filter_page.h"

namespace {

FilterFieldSettings picker(const char *label, const char *idField, const char *nameField, const char *page,
                           const char *resName = nullptr)
{
    FilterFieldSettings f;
    f.labelText = QString::fromUtf8(label);
    f.readOnly = true;
    f.clearable = true;
    Row tap = Row::object();
    tap["idField"] = idField;
    tap["nameField"] = nameField;
    tap["pageName"] = page;
    // The key stays absent, not null, when no name is passed. Here the goods field alone passes
    // one, "code", beside its own name field goods_code.
    if (resName)
        tap["resNameField"] = resName;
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

QStringList SaleOutboundFilterPageState::formFields() const
{
    return {"code", "warehouse_name", "customer_name", "region_name", "freight_mode_name", "goods_code",
            "created_begin", "created_end"};
}

QHash<QString, FilterFieldSettings> SaleOutboundFilterPageState::fieldSettings() const
{
    FilterFieldSettings code;
    code.labelText = QStringLiteral("单据编号");
    code.maxLength = 20;
    code.textCapitalization = TextCapitalization::Characters;
    return {
        {"code", code},
        {"warehouse_name", picker("仓库", "warehouse_id", "warehouse_name", "/warehouse_list")},
        {"customer_name", picker("客户", "customer_id", "customer_name", "/customer_list")},
        {"region_name", picker("客户区域", "region_id", "region_name", "/client_region_list")},
        {"freight_mode_name", picker("货运方式", "freight_mode_id", "freight_mode_name", "/client_freight_mode_list")},
        {"goods_code", picker("货号", "goods_id", "goods_code", "/client_goods_list", "code")},
        {"created_begin", date("创建开始日期")},
        {"created_end", date("创建截止日期")},
    };
}
