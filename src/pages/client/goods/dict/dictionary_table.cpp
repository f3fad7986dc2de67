#include "pages/client/goods/dict/dictionary_table.h"

#include "utils/text/validator_util.h"

namespace {

DictionaryDef classic(const char *entity, const char *listTitle, const char *noun, const char *goodsField)
{
    DictionaryDef d;
    d.kind = DictionaryDef::Kind::Classic;
    d.entity = QString::fromUtf8(entity);
    d.listTitle = QString::fromUtf8(listTitle);
    d.noun = QString::fromUtf8(noun);
    d.goodsIdField = QString::fromUtf8(goodsField) + QStringLiteral("_id");
    d.goodsNameField = QString::fromUtf8(goodsField) + QStringLiteral("_name");
    return d;
}

DictionaryDef server(const char *entity, const char *title, const char *goodsField)
{
    DictionaryDef d;
    d.kind = DictionaryDef::Kind::Server;
    d.entity = QString::fromUtf8(entity);
    d.listTitle = QString::fromUtf8(title);
    d.noun = d.listTitle;
    d.hint = d.listTitle;
    d.goodsIdField = QString::fromUtf8(goodsField) + QStringLiteral("_id");
    d.goodsNameField = QString::fromUtf8(goodsField) + QStringLiteral("_name");
    return d;
}

QList<DictionaryDef> buildDefs()
{
    QList<DictionaryDef> defs;
    defs << classic("goods_base_category", "货品分类", "分类", "category");

    DictionaryDef color = classic("goods_base_color", "货品颜色", "颜色", "color");
    color.hint = QStringLiteral("颜色编号、颜色名称");
    color.nameMax = 20;
    color.nameMaxLines = 1;
    color.nameRule = DictionaryDef::NameRule::AtMost;
    color.codeLabel = QStringLiteral("颜色");
    color.codeMax = 20;
    color.codeRuleOption = QStringLiteral("goods_base_color_code_rule");
    color.cardShowsCode = true;
    // A goods record keeps its colours as a list ("colors"), not as one id.
    color.goodsIdField.clear();
    color.goodsNameField.clear();
    defs << color;

    defs << classic("goods_base_execute_standard", "货品执行标准", "执行标准", "execute_standard");
    defs << classic("goods_base_fill_material", "货品填充成分", "填充成分", "fill_material");
    defs << classic("goods_base_inside_material", "货品里料成分", "里料成分", "inside_material");
    defs << classic("goods_base_item", "货品项目", "项目", "item");
    defs << classic("goods_base_made_in", "货品产地", "产地", "made_in");

    DictionaryDef material = classic("goods_base_material", "货品面料", "面料", "material");
    material.nameMax = 300;
    material.nameMaxLines = 2;
    defs << material;

    defs << classic("goods_base_safe_category", "货品安全类别", "安全类别", "safe_category");
    defs << classic("goods_base_season", "货品季节", "季节", "season");
    defs << classic("goods_base_series", "货品系列", "系列", "series");
    defs << classic("goods_base_sex", "货品性别", "性别", "sex");
    defs << classic("goods_base_unit", "货品单位", "单位", "unit");
    defs << classic("goods_base_year", "货品年份", "年份", "year");
    defs << classic("goods_base_style", "货品款式", "款式", "style");

    DictionaryDef sizeGroup = classic("goods_base_size_group", "货品尺码组", "尺码组", "size_group");
    sizeGroup.hint = QStringLiteral("尺码组名称、尺码名称");
    sizeGroup.nameMax = 20;
    sizeGroup.nameMaxLines = 1;
    sizeGroup.nameLockedOnceSaved = true;
    sizeGroup.sizesField = QStringLiteral("sizes");
    defs << sizeGroup;

    defs << server("goods_base_authorisation", "货品授权", "authorisation");
    defs << server("goods_base_property", "货品属性", "property");
    defs << server("goods_base_reserve1", "折扣类别", "reserve1");
    defs << server("goods_base_xingzhi", "货品性质", "xingzhi");
    return defs;
}

} // namespace

QString DictionaryDef::listRoute() const
{
    return (kind == Kind::Classic ? QStringLiteral("/client_") : QStringLiteral("/")) + entity + QStringLiteral("_list");
}

QString DictionaryDef::detailRoute() const
{
    return (kind == Kind::Classic ? QStringLiteral("/client_") : QStringLiteral("/")) + entity + QStringLiteral("_detail");
}

QString DictionaryDef::nameMessage() const
{
    return nameLabel() + QStringLiteral("长度不能为空且不能大于") + QString::number(nameMax);
}

std::optional<QString> DictionaryDef::checkName(const QString &text) const
{
    if (nameRule == NameRule::AtMost)
        return ValidatorUtil::lengthMax(text, nameMax, nameLabel());
    return ValidatorUtil::lengthBetween(text, nameMax, nameMessage(), 1, nameLabel());
}

const QList<DictionaryDef> &dictionaryDefs()
{
    static const QList<DictionaryDef> defs = buildDefs();
    return defs;
}

const DictionaryDef *dictionaryDef(const QString &entity)
{
    for (const DictionaryDef &d : dictionaryDefs())
        if (d.entity == entity)
            return &d;
    return nullptr;
}
