#include "pages/client/goods/goods/goods_filter_page.h"

#include "pages/routes/route_table.h"
#include "widgets/list/filter_page.h"

namespace {

struct PickerField {
    const char *key;
    const char *label;
    const char *idKey;
    const char *route;
};

const PickerField kPickers[] = {
    {"category_name", "货品分类", "category_id", "/client_goods_base_category_list"},
    {"brand_name", "货品品牌", "brand_id", "/client_brand_list"},
    {"sex_name", "货品性别", "sex_id", "/client_goods_base_sex_list"},
    {"year_name", "货品年份", "year_id", "/client_goods_base_year_list"},
    {"season_name", "货品季节", "season_id", "/client_goods_base_season_list"},
    {"style_name", "货品款式", "style_id", "/client_goods_base_style_list"},
    {"item_name", "货品项目", "item_id", "/client_goods_base_item_list"},
    {"material_name", "货品面料", "material_id", "/client_goods_base_material_list"},
    {"supplier_name", "供应商", "supplier_id", "/client_supplier_list"},
};

} // namespace

QStringList GoodsFilterPageState::formFields() const
{
    QStringList fields{QStringLiteral("code"), QStringLiteral("name")};
    for (const PickerField &p : kPickers)
        fields << QString::fromUtf8(p.key);
    fields << QStringLiteral("created_begin") << QStringLiteral("created_end");
    return fields;
}

QHash<QString, FilterFieldSettings> GoodsFilterPageState::fieldSettings() const
{
    QHash<QString, FilterFieldSettings> f;
    FilterFieldSettings code;
    code.labelText = QStringLiteral("货号");
    code.maxLength = 20;
    code.textCapitalization = TextCapitalization::Characters;
    f.insert(QStringLiteral("code"), code);
    FilterFieldSettings name;
    name.labelText = QStringLiteral("品名");
    name.maxLength = 50;
    f.insert(QStringLiteral("name"), name);
    for (const PickerField &p : kPickers) {
        FilterFieldSettings s;
        s.labelText = QString::fromUtf8(p.label);
        s.readOnly = true;
        s.clearable = true;
        Row tap = Row::object();
        tap["idField"] = p.idKey;
        tap["nameField"] = p.key;
        tap["pageName"] = p.route;
        if (std::string(p.idKey) == "supplier_id") {
            tap["resIdField"] = "id";
            tap["resNameField"] = "name";
            tap["filter"] = Row::object({{"state", 1}});
        }
        s.tapParams = tap;
        f.insert(QString::fromUtf8(p.key), s);
    }
    for (const auto &[key, label] : {std::pair{"created_begin", "创建开始日期"}, std::pair{"created_end", "创建截止日期"}}) {
        FilterFieldSettings s;
        s.labelText = QString::fromUtf8(label);
        s.readOnly = true;
        s.clearable = true;
        s.isDateField = true;
        f.insert(QString::fromUtf8(key), s);
    }
    return f;
}

void registerGoodsFilterPage()
{
    routes::registerPage(QStringLiteral("/client_goods_filter"),
                         [] { return static_cast<Page *>(new FilterPage(new GoodsFilterPageState())); });
}
