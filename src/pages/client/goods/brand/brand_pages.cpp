/*
 * Builds the brand record page: its fields and their checks, the loading of a record into them,
 * and the body that a save sends. Loading spreads the record over the text fields, the logo
 * address and the state; saving gathers them again, and the logo goes through a step of its own
 * that can stop the save. The logo is no text field: the state only marks its place in the form,
 * and the page view supplies the widget for it.
 */
#include "pages/client/goods/brand/brand_pages.h"

#include "mixins/simple_detail_page_state_mixin.h"
#include "pages/routes/route_table.h"
#include "utils/form/input_formatters.h"
#include "utils/text/validator_util.h"
#include "widgets/detail/detail_page.h"
#include "widgets/list/list_page.h"

namespace {

// One key in several roles: the logo's form field, its field type and its entry in the view's
// widget map. They have to stay equal for the widget to find its place.
const QString kAvatar = QStringLiteral("avatar_url");
const QString kOrderIndex = QStringLiteral("order_index");
const QString kCreatedAt = QStringLiteral("created_at");

DetailFieldConfig textField(const QString &label, int maxLength)
{
    DetailFieldConfig c;
    c.labelText = label;
    c.maxLength = maxLength;
    return c;
}

} // namespace

QList<NamedFieldConfig> BrandDetailPageState::fieldConfigList() const
{
    DetailFieldConfig name = textField(QStringLiteral("品牌名称"), 50);
    name.validatorFunc = [](const QString &text) -> std::optional<QString> {
        // Spaces around the name do not count: a name of blanks has length 0 and is refused, and "
        // A " has length 1 and passes.
        const int n = int(text.trimmed().size());
        if (n < 1 || n > 50)
            return QStringLiteral("品牌名称长度不能为空且不能大于50");
        return std::nullopt;
    };
    DetailFieldConfig order = textField(QStringLiteral("显示序号"), 6);
    // With six digits at most the largest value is 999999, which fits the int conversion in
    // getSavePostData.
    NumberInputRule digits;
    digits.inputScope = QStringLiteral("0123456789");
    digits.digit = 0;
    order.inputFormatters = {numberInputFormatter(digits)};
    order.keyboardType = KeyboardType::Number;
    DetailFieldConfig created;
    created.labelText = QStringLiteral("创建时间");
    created.readOnly = true;
    return {{QStringLiteral("name"), name},
            {QStringLiteral("website"), textField(QStringLiteral("品牌网址"), 300)},
            {QStringLiteral("remark"), textField(QStringLiteral("备注信息"), 300)},
            {kOrderIndex, order},
            {kCreatedAt, created}};
}

QStringList BrandDetailPageState::formFields() const
{
    return {kAvatar, QStringLiteral("name"), QStringLiteral("website"), QStringLiteral("remark"), kOrderIndex, kCreatedAt};
}

bool BrandDetailPageState::acceptsFromState(const Row &fromState) const
{
    // A cast of a null pointer gives null, so a missing sink is refused just like a list of
    // another kind.
    return dynamic_cast<BrandListPageState *>(DetailChangeSink::find(fromState)) != nullptr;
}

std::optional<FormFieldModel> BrandDetailPageState::formFieldModelByField(const QString &field)
{
    if (field == kAvatar) {
        FormFieldModel m;
        m.fieldType = kAvatar;
        return m;
    }
    std::optional<FormFieldModel> m = getFormFieldModel(field);
    if (m && field == QLatin1String("remark"))
        m->maxLines = 2;
    return m;
}

QCoro::Task<void> BrandDetailPageState::afterReload(Row record)
{
    avatarUrl = rowText(record, "avatar_url");
    for (const QString &f : formFields()) {
        // The logo's address went into avatarUrl above; it has no text to set.
        if (f == kAvatar)
            continue;
        const Row &value = rowValue(record, toStd(f));
        setFieldValue(f, f == kCreatedAt ? SimpleDetailPageStateMixin::loadedText(value, QStringLiteral("datetime"))
                                         : jsonText(value));
    }
    state = int(rowInt(record, "state"));
    // Called once, after all values are in place, so the form is not redrawn half filled.
    rebuild();
    co_return;
}

QCoro::Task<void> BrandDetailPageState::beforeDoAdd()
{
    // Without this a new brand would start with the logo of the record shown before.
    avatarUrl.clear();
    co_await life(DetailPageStateMixin::beforeDoAdd());
}

QCoro::Task<std::optional<Row>> BrandDetailPageState::getSavePostData()
{
    // The creation time is shown in the form but left out here, so it is not sent.
    QStringList fields{QStringLiteral("name"), QStringLiteral("website"), QStringLiteral("remark"), kOrderIndex};
    Row values = fieldTexts(fields);
    bool isNumber = false;
    const int order = getFieldValue(kOrderIndex).trimmed().toInt(&isNumber);
    // Sent as a number, not as the field's text: " 12 " becomes 12, and an empty field becomes 0.
    values[toStd(kOrderIndex)] = isNumber ? order : 0;
    fields << QStringLiteral("state");
    values["state"] = state;
    // Only a logo picked on this page is uploaded; a server address is never read as a file.
    const QString uploadName = QStringLiteral("品牌头像");
    // The step works on both locals, which live in the coroutine across the wait. On a false
    // answer no body is built.
    if (!(co_await life(appendAvatar(fields, values, uploadName))))
        co_return std::nullopt;
    co_return saveBody(fields, values);
}

namespace {

class BrandDetailPage : public DetailPage
{
public:
    BrandDetailPage() : DetailPage(new BrandDetailPageState()) {}

protected:
    WidgetsByType extraWidgets() override
    {
        WidgetsByType map;
        // The cast holds because the constructor handed over a BrandDetailPageState, which derives
        // from that mixin.
        map.insert(kAvatar, DetailWidgets::avatarWidget(static_cast<DetailPageStateMixin *>(state()), 50, 50,
                                                        QStringLiteral("展示头像")));
        return map;
    }
};

} // namespace

void registerBrandPages()
{
    routes::registerPage(QStringLiteral("/client_brand_list"), [] { return static_cast<Page *>(new ListPage(new BrandListPageState())); });
    routes::registerPage(QStringLiteral("/client_brand_detail"), [] { return static_cast<Page *>(new BrandDetailPage()); });
}
