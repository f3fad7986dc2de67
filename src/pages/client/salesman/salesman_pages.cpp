#include "pages/client/salesman/salesman_pages.h"

#include "mixins/detail_change_sink.h"
#include "mixins/simple_detail_page_state_mixin.h"
#include "pages/routes/route_table.h"
#include "utils/messages/pick_sheets.h"
#include "utils/text/validator_util.h"
#include "widgets/detail/detail_page.h"
#include "widgets/list/filter_page.h"
#include "widgets/list/list_page.h"

namespace {

const QString kCode = QStringLiteral("code");
const QString kName = QStringLiteral("name");
const QString kMobile = QStringLiteral("mobile");
const QString kShopName = QStringLiteral("shop_name");
const QString kSex = QStringLiteral("sex");
const QString kWorkDate = QStringLiteral("work_date");
const QString kBirthdate = QStringLiteral("birthdate");
const QString kRemark = QStringLiteral("remark");
const QString kCreatedAt = QStringLiteral("created_at");

// A text of 1 to 50 characters once trimmed; the message is the label's.
FieldValidator requiredText(const QString &label)
{
    return [label](const QString &text) { return ValidatorUtil::lengthMaxRequired(text.trimmed(), 50, label); };
}

} // namespace

// ---------------------------------------------------------------- list

QString SalesmanListPageState::itemTitle(const Row &row) const
{
    // The name at the left, the code after it.
    const QString code = rowText(row, "code");
    const QString name = rowText(row, "name");
    return code.isEmpty() ? name : name + QStringLiteral("    ") + code;
}

QString SalesmanListPageState::itemSubTitle(const Row &row) const
{
    const QString shop = rowText(row, "shop_name");
    return QStringLiteral("所属店铺: ") + (shop.isEmpty() ? QStringLiteral("未设置") : shop);
}

QList<SlidableActionDesc> SalesmanListPageState::slidableActions(const Row &row)
{
    SlidableActionDesc tel;
    tel.type = QStringLiteral("tel");
    tel.params = rowText(row, "mobile");
    return {detailSlidableAction(row), tel};
}

// ---------------------------------------------------------------- filter

QStringList SalesmanFilterPageState::formFields() const
{
    return {kCode, kName, kMobile, QStringLiteral("created_begin"), QStringLiteral("created_end")};
}

QHash<QString, FilterFieldSettings> SalesmanFilterPageState::fieldSettings() const
{
    QHash<QString, FilterFieldSettings> f;
    FilterFieldSettings code;
    code.labelText = QStringLiteral("导购编号");
    code.maxLength = 20;
    code.textCapitalization = TextCapitalization::Characters;
    f.insert(kCode, code);
    FilterFieldSettings name;
    name.labelText = QStringLiteral("导购姓名");
    name.maxLength = 50;
    f.insert(kName, name);
    FilterFieldSettings mobile;
    mobile.labelText = QStringLiteral("手机号码");
    mobile.maxLength = 50;
    f.insert(kMobile, mobile);
    addCreatedDateFields(f);
    return f;
}

// ---------------------------------------------------------------- record

QList<NamedFieldConfig> SalesmanDetailPageState::fieldConfigList() const
{
    auto field = [](const QString &label) {
        DetailFieldConfig c;
        c.labelText = label;
        return c;
    };
    DetailFieldConfig code = field(QStringLiteral("导购编号"));
    code.textCapitalization = TextCapitalization::Characters;
    code.readOnlyBySet = true;
    code.maxLength = 50;
    code.validatorFunc = requiredText(code.labelText);
    DetailFieldConfig name = field(QStringLiteral("导购姓名"));
    name.maxLength = 50;
    name.validatorFunc = requiredText(name.labelText);
    DetailFieldConfig mobile = field(QStringLiteral("手机号码"));
    mobile.maxLength = 50;
    mobile.keyboardType = KeyboardType::Phone;
    DetailFieldConfig remark = field(QStringLiteral("备注信息"));
    remark.maxLength = 300;
    DetailFieldConfig created = field(QStringLiteral("创建时间"));
    created.readOnly = true;
    QList<NamedFieldConfig> list{{kCode, code}, {kName, name}, {kMobile, mobile}};
    for (const auto &[key, label] : {std::pair{kShopName, QStringLiteral("所属店铺")}, std::pair{kSex, QStringLiteral("性别")},
                                     std::pair{kWorkDate, QStringLiteral("入职日期")},
                                     std::pair{kBirthdate, QStringLiteral("出生日期")}}) {
        DetailFieldConfig c = field(label);
        c.readOnly = true;
        c.maxLength = 50;
        list.append({key, c});
    }
    list.append({kRemark, remark});
    list.append({kCreatedAt, created});
    return list;
}

QList<QStringList> SalesmanDetailPageState::fromGroupFieldsList() const
{
    return {{kName, kCode, kMobile, kShopName}, {kSex, kWorkDate, kBirthdate}, {kRemark, kCreatedAt}};
}

bool SalesmanDetailPageState::acceptsFromState(const Row &fromState) const
{
    return dynamic_cast<SalesmanListPageState *>(DetailChangeSink::find(fromState)) != nullptr;
}

std::optional<FormFieldModel> SalesmanDetailPageState::formFieldModelByField(const QString &field)
{
    FormSuffix suffix;
    const bool isDate = field == kWorkDate || field == kBirthdate;
    if (isDate && editable)
        suffix = clearSuffixIcon(field);
    std::optional<FormFieldModel> m = getFormFieldModel(field, {}, suffix);
    if (!m)
        return m;
    // The texts grow with their content; the remark stops at two lines.
    m->maxLines = field == kRemark ? std::optional<int>(2) : std::nullopt;
    if (!editable)
        return m;
    QPointer<SalesmanDetailPageState> self(this);
    if (field == kShopName)
        m->onTap = [self] {
            if (self)
                start(self->selectSimpleItem(QStringLiteral("shop_id"), kShopName, QStringLiteral("/client_shop_list")));
        };
    else if (field == kSex)
        m->onTap = [self] {
            if (self)
                start(self->selectSex());
        };
    else if (isDate)
        m->onTap = [self, field] {
            if (self)
                start(self->selectFieldDate(field));
        };
    return m;
}

QCoro::Task<void> SalesmanDetailPageState::selectSex()
{
    if (!editable)
        co_return;
    Row items = Row::array();
    for (const char *s : {"男", "女", "未知"}) {
        Row item = Row::object();
        item["id"] = s;
        item["name"] = s;
        items.push_back(item);
    }
    const Row current = rowValue(data, "sex");
    std::optional<ListTileItem> chosen = co_await life(PickSheets::show(ListTileItem::fromRows(items), current));
    if (!chosen)
        co_return;
    const QString sex = jsonText(chosen->id);
    data["sex"] = toStd(sex);
    setFieldValue(kSex, sex);
    rebuild();
}

QCoro::Task<void> SalesmanDetailPageState::afterReload(Row record)
{
    for (const QStringList &group : fromGroupFieldsList())
        for (const QString &f : group)
            setFieldValue(f, f == kCreatedAt
                                 ? SimpleDetailPageStateMixin::loadedText(rowValue(record, toStd(f)), QStringLiteral("datetime"))
                                 : rowText(record, toStd(f)));
    state = rowInt(record, "state") == 1 ? 1 : 0;
    rebuild();
    co_return;
}

QCoro::Task<bool> SalesmanDetailPageState::beforeSave()
{
    setFieldValue(kCode, getFieldValue(kCode).toUpper());
    co_return true;
}

QCoro::Task<std::optional<Row>> SalesmanDetailPageState::getSavePostData()
{
    const QStringList fields{kCode, kName, QStringLiteral("state"), kMobile, QStringLiteral("shop_id"), kSex,
                             kWorkDate, kBirthdate, kRemark};
    Row values = Row::object();
    for (const QString &f : fields) {
        if (f == QLatin1String("state"))
            values["state"] = state;
        else if (f == QLatin1String("shop_id"))
            values["shop_id"] = rowValue(data, "shop_id");
        else
            values[toStd(f)] = toStd(getFieldValue(f));
    }
    co_return saveBody(fields, values);
}

void registerSalesmanPages()
{
    routes::registerPage(QStringLiteral("/client_salesman_list"),
                         [] { return static_cast<Page *>(new ListPage(new SalesmanListPageState)); });
    routes::registerPage(QStringLiteral("/client_salesman_filter"),
                         [] { return static_cast<Page *>(new FilterPage(new SalesmanFilterPageState)); });
    routes::registerPage(QStringLiteral("/client_salesman_detail"),
                         [] { return static_cast<Page *>(new DetailPage(new SalesmanDetailPageState)); });
}
