/*
 * Holds the table of all dictionaries and answers lookups in it. Compact rows are first expanded
 * by one common rule, then the few that differ are changed in place, found by their entity. The
 * finished list is built once and stays constant, so rows handed out by reference or pointer
 * remain valid while the program runs. Routes, messages and the name check are worked out from a
 * row when asked for.
 */
#include "pages/client/goods/dict/dictionary_table.h"

#include "utils/text/validator_util.h"

namespace {

// Every dictionary in app-grid order; the rows that differ from the rule of their kind are
// mended below.
struct Plain {
    bool server;
    const char *entity;
    const char *title;
    const char *noun; // classic rows only; a server row's noun is its title
    const char *goodsField; // nullptr: no goods field takes this dictionary
};
// The order here is the order dictionaryDefs() returns. An entity may stand here once only,
// because lookups stop at the first match.
const Plain kPlain[] = {
    {false, "goods_base_category", "货品分类", "分类", "category"},
    {false, "goods_base_color", "货品颜色", "颜色", "color"},
    {false, "goods_base_execute_standard", "货品执行标准", "执行标准", "execute_standard"},
    {false, "goods_base_fill_material", "货品填充成分", "填充成分", "fill_material"},
    {false, "goods_base_inside_material", "货品里料成分", "里料成分", "inside_material"},
    {false, "goods_base_item", "货品项目", "项目", "item"},
    {false, "goods_base_made_in", "货品产地", "产地", "made_in"},
    {false, "goods_base_material", "货品面料", "面料", "material"},
    {false, "goods_base_safe_category", "货品安全类别", "安全类别", "safe_category"},
    {false, "goods_base_season", "货品季节", "季节", "season"},
    {false, "goods_base_series", "货品系列", "系列", "series"},
    {false, "goods_base_sex", "货品性别", "性别", "sex"},
    {false, "goods_base_unit", "货品单位", "单位", "unit"},
    {false, "goods_base_year", "货品年份", "年份", "year"},
    {false, "goods_base_style", "货品款式", "款式", "style"},
    {false, "goods_base_size_group", "货品尺码组", "尺码组", "size_group"},
    {true, "goods_base_authorisation", "货品授权", nullptr, "authorisation"},
    {true, "goods_base_property", "货品属性", nullptr, "property"},
    {true, "goods_base_reserve1", "折扣类别", nullptr, "reserve1"},
    {true, "goods_base_xingzhi", "货品性质", nullptr, "xingzhi"},
    {false, "customer_base_category", "客户分类", "分类", nullptr},
    {false, "customer_base_tag", "客户标签", "标签", nullptr},
    {false, "customer_group", "客户组", "客户组", nullptr},
    {false, "customer_sort", "客户类别", "客户类别", nullptr},
    {false, "balance_account", "付款方式", "付款方式", nullptr},
    {false, "fee_item", "费用项目", "费用项目", nullptr},
    {false, "freight_mode", "货运方式", "货运方式", nullptr},
    {false, "region", "区域", "区域", nullptr},
    {false, "return_mode", "退货方式", "退货方式", nullptr},
    {false, "supplier_group", "供应商组", "供应商组", nullptr},
};

DictionaryDef fromPlain(const Plain &p)
{
    DictionaryDef d;
    d.kind = p.server ? DictionaryDef::Kind::Server : DictionaryDef::Kind::Classic;
    d.entity = QString::fromUtf8(p.entity);
    // The titles are Chinese text in UTF-8, so they must be decoded as such; the Latin-1
    // comparison further down is for entities, which are plain ASCII.
    d.listTitle = QString::fromUtf8(p.title);
    // The server rows have no noun of their own: "goods_base_reserve1" takes its title "折扣类别" as
    // noun and as hint.
    d.noun = p.noun ? QString::fromUtf8(p.noun) : d.listTitle;
    if (p.server)
        d.hint = d.listTitle;
    if (p.goodsField) {
        // From "season" come "season_id" and "season_name". Without a goods field both stay empty.
        d.goodsIdField = QString::fromUtf8(p.goodsField) + QStringLiteral("_id");
        d.goodsNameField = QString::fromUtf8(p.goodsField) + QStringLiteral("_name");
    }
    return d;
}

QList<DictionaryDef> buildDefs()
{
    QList<DictionaryDef> defs;
    for (const Plain &p : kPlain)
        defs << fromPlain(p);
    // Gives a reference into the list, so nothing may be appended to defs once a row has been
    // taken: the list could move its elements.
    auto row = [&defs](const char *entity) -> DictionaryDef & {
        for (DictionaryDef &d : defs)
            if (d.entity == QLatin1String(entity))
                return d;
        // Tells the compiler that the search cannot fail, so an entity passed to row() has to
        // stand in kPlain, spelled the same.
        Q_UNREACHABLE();
    };

    DictionaryDef &color = row("goods_base_color");
    color.hint = QStringLiteral("颜色编号、颜色名称");
    color.nameMax = 20;
    color.nameMaxLines = 1;
    // Sets no lower limit, unlike the other rows, where a name needs at least one character.
    color.nameRule = DictionaryDef::NameRule::AtMost;
    color.codeLabel = QStringLiteral("颜色");
    color.codeMax = 20;
    color.codeRuleOption = QStringLiteral("goods_base_color_code_rule");
    color.cardShowsCode = true;
    // A goods record keeps its colours as a list ("colors"), not as one id.
    color.goodsIdField.clear();
    color.goodsNameField.clear();

    DictionaryDef &material = row("goods_base_material");
    material.nameMax = 300;
    material.nameMaxLines = 2;

    DictionaryDef &sizeGroup = row("goods_base_size_group");
    sizeGroup.hint = QStringLiteral("尺码组名称、尺码名称");
    sizeGroup.nameMax = 20;
    sizeGroup.nameMaxLines = 1;
    sizeGroup.nameLockedOnceSaved = true;
    // A key here is what makes hasSizes() true, and with it come the sizes editor, the card's
    // subtitle and the check for at least one size.
    sizeGroup.sizesField = QStringLiteral("sizes");

    row("goods_base_xingzhi").lengthMaxNeedsText = true;
    row("customer_base_category").colourFields = true;
    row("customer_base_tag").colourFields = true;
    return defs;
}

} // namespace

QString DictionaryDef::listRoute() const
{
    // "region" is a classic row and gives "/client_region_list"; "goods_base_property" is a server
    // row and gives "/goods_base_property_list".
    return (kind == Kind::Classic ? QStringLiteral("/client_") : QStringLiteral("/")) + entity + QStringLiteral("_list");
}

QString DictionaryDef::detailRoute() const
{
    return (kind == Kind::Classic ? QStringLiteral("/client_") : QStringLiteral("/")) + entity + QStringLiteral("_detail");
}

QString DictionaryDef::nameMessage() const
{
    // For "goods_base_material", with the noun "面料" and a limit of 300, this reads
    // "面料名称长度不能为空且不能大于300".
    return nameLabel() + QStringLiteral("长度不能为空且不能大于") + QString::number(nameMax);
}

std::optional<QString> DictionaryDef::checkName(const QString &text) const
{
    if (nameRule == NameRule::AtMost)
        return ValidatorUtil::lengthMax(text, nameMax, nameLabel());
    // The 1 is the shortest length allowed. The message is passed in ready made because it names
    // both limits.
    return ValidatorUtil::lengthBetween(text, nameMax, nameMessage(), 1, nameLabel());
}

const QList<DictionaryDef> &dictionaryDefs()
{
    // Built at the first call, so no other static object can meet it before it is filled.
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
