/*
 * Gives the company list its swipe actions and the company record its form, then registers both
 * pages under their routes. afterReload copies a loaded record into the form fields, and
 * getSavePostData gathers code, name, tel and address back into the save body. Between the two,
 * formFieldModelByField decides what may be typed, which differs for a new company and an existing
 * one.
 */
#include "pages/client/company/company_pages.h"

#include "mixins/detail_change_sink.h"
#include "pages/routes/route_table.h"
#include "utils/text/pinyin_util.h"
#include "widgets/detail/detail_page.h"
#include "widgets/list/list_page.h"

#include <QPointer>

namespace classic {

namespace {

// Trims before measuring, so a text of blanks counts as empty; 50 characters pass, 51 fail.
// nullopt means the text is accepted.
std::optional<QString> requiredUpTo50(const QString &label, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 50)
        return label + QStringLiteral("长度不能为空且不能大于50");
    return std::nullopt;
}

} // namespace

QList<SlidableActionDesc> CompanyListPageState::slidableActions(const Row &row)
{
    SlidableActionDesc detail = detailSlidableAction(row);
    detail.label = QStringLiteral("详情");
    detail.icon = QStringLiteral("book");
    detail.backgroundColor = QColor(0x009688);
    SlidableActionDesc tel;
    tel.type = QStringLiteral("tel");
    tel.label = QStringLiteral("电话");
    tel.icon = QStringLiteral("phone");
    tel.backgroundColor = QColor(0x43A047);
    tel.params = rowText(row, "tel");
    return {detail, tel};
}

QList<NamedFieldConfig> CompanyDetailPageState::fieldConfigList() const
{
    DetailFieldConfig code;
    code.labelText = QStringLiteral("公司编号");
    code.textCapitalization = TextCapitalization::Characters;
    DetailFieldConfig name;
    name.labelText = QStringLiteral("公司名称");
    DetailFieldConfig tel;
    tel.labelText = QStringLiteral("联系电话");
    tel.keyboardType = KeyboardType::Phone;
    DetailFieldConfig address;
    address.labelText = QStringLiteral("详细地址");
    return {{"code", code}, {"name", name}, {"tel", tel}, {"address", address}};
}

std::optional<FormFieldModel> CompanyDetailPageState::formFieldModelByField(const QString &field)
{
    // The name callback may be called after this state is gone, so it holds a QPointer instead of
    // a bare this.
    QPointer<CompanyDetailPageState> self(this);
    const bool adding = id.isEmpty();
    std::optional<FormFieldModel> m;
    if (field == QLatin1String("name")) {
        std::function<void(const Row &)> onChanged;
        if (adding)
            onChanged = [self](const Row &value) {
                // Asked again at each call: once the company has an id or editing has ended, the
                // code no longer follows the name.
                if (self && self->editable && self->id.isEmpty())
                    self->fillFromName(QStringLiteral("code"), PinyinUtil::codeFromName(jsonText(value)));
            };
        m = getFormFieldModel(field, onChanged, {}, true);
        if (m) {
            m->maxLength = 50;
            m->validatorFunc = [](const QString &text) { return requiredUpTo50(QStringLiteral("公司名称"), text); };
        }
        return m;
    }
    m = getFormFieldModel(field);
    if (!m)
        return m;
    if (field == QLatin1String("code")) {
        if (adding) {
            m->maxLength = 50;
            m->validatorFunc = [](const QString &text) { return requiredUpTo50(QStringLiteral("公司编号"), text); };
        } else {
            // The code of an existing company is locked, so its limit and check go too: a text the
            // user cannot change must not fail validation.
            m->readOnly = true;
            m->maxLength.reset();
            m->validatorFunc = nullptr;
        }
    } else {
        // Only tel and address of the configured fields get here, with limits of 50 and 300.
        m->maxLength = field == QLatin1String("address") ? 300 : 50;
    }
    return m;
}

QCoro::Task<void> CompanyDetailPageState::afterReload(Row record)
{
    for (const QString &f : formFields())
        setFieldValue(f, rowText(record, toStd(f)));
    co_return;
}

QCoro::Task<std::optional<Row>> CompanyDetailPageState::getSavePostData()
{
    const QStringList fields = {"code", "name", "tel", "address"};
    Row body = saveBody(fields, fieldTexts(fields));
    co_return body;
}

bool CompanyDetailPageState::acceptsFromState(const Row &fromState) const
{
    // The cast of a null pointer is null too, so a sink that is not found is refused just like
    // another kind of list.
    return dynamic_cast<CompanyListPageState *>(DetailChangeSink::find(fromState)) != nullptr;
}

} // namespace classic

void registerClassicCompanyPages()
{
    routes::registerPage(QStringLiteral("/client_company_list"), [] { return static_cast<Page *>(new ListPage(new classic::CompanyListPageState)); });
    routes::registerPage(QStringLiteral("/client_company_detail"), [] { return static_cast<Page *>(new DetailPage(new classic::CompanyDetailPageState)); });
}
