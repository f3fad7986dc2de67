/*
 * Runs the record page of one supplier, from the field settings through loading and saving to the
 * bar of follow-up actions. On a load, afterReload copies the record into the fields and starts a
 * rights lookup beside it; jumps() later reads those rights to decide which buttons the bar gets.
 * While a supplier is being added, the code follows the typed name unless the account's option
 * turns that off. On a save, getSavePostData gathers values from the form fields, the address
 * block, the state and the loaded data. The page class draws the avatar row and refills the bar on
 * each build.
 */
#include "pages/client/supplier/supplier_detail_page.h"

#include "mixins/detail_change_sink.h"
#include "mixins/simple_detail_page_state_mixin.h"
#include "pages/client/party/address_block.h"
#include "pages/client/party/party_common.h"
#include "pages/client/party/record_jump_bar.h"
#include "pages/client/supplier/supplier_pages.h"
#include "pages/routes/route_table.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"
#include "utils/tasks.h"
#include "utils/text/pinyin_util.h"
#include "utils/text/validator_util.h"
#include "widgets/detail/detail_page.h"

namespace {

const QString kName = QStringLiteral("name");
const QString kCode = QStringLiteral("code");
const QString kDiscount = QStringLiteral("discount");
const QString kPayable = QStringLiteral("payable_money");
const QString kGroup = QStringLiteral("group_name");
const QString kArea = PartyRecordState::areaKey;
const QString kCreatedAt = QStringLiteral("created_at");
const QString kAvatarRow = PartyRecordState::avatarRowKey;

} // namespace

SupplierDetailPageState::SupplierDetailPageState(QObject *parent) : PartyRecordState(parent) {}

// Settings for each field by name. Name and code are included although formFields does not list
// them, because the avatar row draws them from these same settings. A length of nullopt, used for
// the read-only fields, sets no limit.
QList<NamedFieldConfig> SupplierDetailPageState::fieldConfigList() const
{
    auto field = [](const QString &label, std::optional<int> max) {
        DetailFieldConfig c;
        c.labelText = label;
        c.maxLength = max;
        return c;
    };
    DetailFieldConfig name = field(QStringLiteral("供应商名称"), 20);
    name.validatorFunc = [](const QString &t) { return ValidatorUtil::lengthMax(t, 20, QStringLiteral("供应商名称")); };
    DetailFieldConfig code = field(QStringLiteral("供应商编号"), 20);
    code.textCapitalization = TextCapitalization::Characters;
    code.readOnlyBySet = true;
    code.validatorFunc = [](const QString &t) { return ValidatorUtil::lengthMax(t, 20, QStringLiteral("供应商编号")); };
    DetailFieldConfig discount = field(QStringLiteral("采购折扣(保留2位小数，默认为1表示无折扣)"), 50);
    discount.typedNumber = TypedNumberRule::discount().named(QStringLiteral("采购折扣"));
    DetailFieldConfig payable = field(QStringLiteral("应付欠款"), std::nullopt);
    payable.readOnly = true;
    DetailFieldConfig group = field(QStringLiteral("供应商组"), std::nullopt);
    group.readOnly = true;
    DetailFieldConfig area = field(QStringLiteral("所在地区"), std::nullopt);
    area.readOnly = true;
    // Captures the helper above by reference, which is sound only while both lambdas stay inside
    // this call.
    auto keyed = [&field](const QString &label, int max, KeyboardType k) {
        DetailFieldConfig c = field(label, max);
        c.keyboardType = k;
        return c;
    };
    DetailFieldConfig created = field(QStringLiteral("创建时间"), std::nullopt);
    created.readOnly = true;
    return {{kName, name},
            {kCode, code},
            {kDiscount, discount},
            {kPayable, payable},
            {kGroup, group},
            {QStringLiteral("contact"), field(QStringLiteral("联系人"), 50)},
            {QStringLiteral("mobile"), keyed(QStringLiteral("手机号码"), 50, KeyboardType::Phone)},
            {QStringLiteral("tel"), keyed(QStringLiteral("联系电话"), 50, KeyboardType::Phone)},
            {QStringLiteral("email"), keyed(QStringLiteral("电子邮箱"), 300, KeyboardType::Email)},
            {kArea, area},
            {QStringLiteral("address"), field(QStringLiteral("详细地址"), 300)},
            {QStringLiteral("website"), keyed(QStringLiteral("公司网址"), 300, KeyboardType::Url)},
            {QStringLiteral("bank_name"), field(QStringLiteral("开户银行"), 50)},
            {QStringLiteral("bank_account"), field(QStringLiteral("银行账户"), 50)},
            {QStringLiteral("bank_account_no"), keyed(QStringLiteral("银行账号"), 50, KeyboardType::Number)},
            {QStringLiteral("remark"), field(QStringLiteral("备注信息"), 300)},
            {kCreatedAt, created}};
}

bool SupplierDetailPageState::canShowPayableMoney() const
{
    // Either the administrator flag or the right itself is enough. Each must equal the boolean
    // true; a missing entry falls back to an empty Row and so counts as not granted.
    return perms.value("isadmin", Row()) == Row(true) || perms.value("show_payable_money", Row()) == Row(true);
}

// The order of the fields on the page. The avatar row key stands for name and code together.
// Without the right the payable debt is left out here, and since afterReload walks this same list,
// its value is not put into the field either.
QStringList SupplierDetailPageState::formFields() const
{
    QStringList fields{kAvatarRow, kDiscount};
    if (canShowPayableMoney())
        fields << kPayable;
    fields << kGroup << QStringLiteral("contact") << QStringLiteral("mobile") << QStringLiteral("tel") << QStringLiteral("email")
           << kArea << QStringLiteral("address") << QStringLiteral("website") << QStringLiteral("bank_name")
           << QStringLiteral("bank_account") << QStringLiteral("bank_account_no") << QStringLiteral("remark") << kCreatedAt;
    return fields;
}

bool SupplierDetailPageState::acceptsFromState(const Row &fromState) const
{
    // Accepts only a caller whose sink is a supplier list. The dynamic_cast gives null both for no
    // sink and for another kind of page, and both mean false.
    return dynamic_cast<SupplierListPageState *>(DetailChangeSink::find(fromState)) != nullptr;
}

// Reads whether the account makes supplier codes itself. An option without a value counts as off,
// and a failed read leaves m_autoCode as it was, false at the start. The life token is copied
// before the wait and tested after it, so a page closed meanwhile is not written to.
QCoro::Task<void> SupplierDetailPageState::extraInitState()
{
    const PageLife self = life;
    try {
        QCoro::Task<std::optional<bool>> read = OptionSetting::getOptionSettingContentBool(QStringLiteral("supplier_auto_create_code"));
        const std::optional<bool> on = co_await life(std::move(read));
        if (self)
            m_autoCode = on.value_or(false);
    } catch (...) {
        life.rethrowIfGone();
        if (self)
            MessageUtil::showErrorMessage(std::current_exception());
    }
}

std::optional<FormFieldModel> SupplierDetailPageState::formFieldModelByField(const QString &field)
{
    std::optional<FormFieldModel> m = partyFieldModel(field);
    // A model whose type is the field's own name stands for a custom widget, as the avatar row
    // does in extraWidgets, so the text settings below do not apply to it.
    if (!m || m->fieldType == field)
        return m;
    // Past the name and code, the texts grow with their content.
    if (field != kName && field != kCode && field != QLatin1String("remark"))
        m->maxLines.reset();
    // The group is read-only as text and changes through the picker, which is given both
    // "group_id" and the shown name. Without editing no tap handler is set by this method.
    if (field == kGroup && editable) {
        QPointer<SupplierDetailPageState> self(this);
        m->onTap = [self] {
            if (self)
                start(self->selectSimpleItem(QStringLiteral("group_id"), kGroup, QStringLiteral("/client_supplier_group_list")));
        };
    }
    return m;
}

void SupplierDetailPageState::nameEdited(const QString &text)
{
    // Keeps existing codes from being overwritten: a saved supplier has an id, so renaming it
    // leaves its code alone. Until extraInitState has read the option, m_autoCode is still false
    // and a typed name does fill the code.
    if (!id.isEmpty() || !editable || m_autoCode)
        return;
    fillFromName(kCode, PinyinUtil::codeFromName(text));
}

QCoro::Task<void> SupplierDetailPageState::resetAppAddPerms()
{
    // The ids jumps() tests with ruleHeld. A new jump needs its id here as well, or its right is
    // never asked for. The payable statement stands in both lists.
    QStringList addIds;
    addIds << QStringLiteral("app_purchase_inbound_detail") << QStringLiteral("app_purchase_outbound_return_detail")
           << QStringLiteral("app_payment_detail") << QStringLiteral("app_payable_check");
    QStringList getIds;
    getIds << QStringLiteral("app_payable_check");
    QCoro::Task<void> lookup = fetchAppAddPerms(std::move(addIds), std::move(getIds));
    co_await life(std::move(lookup));
}

QCoro::Task<void> SupplierDetailPageState::afterReload(Row record)
{
    // Detached, so the fields are filled without waiting for the rights. The bar's jumps depend on
    // an answer that may come after this method has ended.
    Tasks::detach(resetAppAddPerms());
    loadParty(record);
    // The avatar row and the area are no plain keys of the record, so they are handled apart: the
    // first is split into code and name. The remaining names double as record keys and are copied
    // as text, apart from the creation time, which is formatted.
    for (const QString &f : formFields()) {
        if (f == kAvatarRow) {
            setFieldValue(kCode, rowText(record, "code"));
            setFieldValue(kName, rowText(record, "name"));
        } else if (f == kArea) {
            continue; // shown by loadParty
        } else if (f == kCreatedAt) {
            setFieldValue(f, SimpleDetailPageStateMixin::loadedText(rowValue(record, "created_at"), QStringLiteral("datetime")));
        } else {
            setFieldValue(f, rowText(record, toStd(f)));
        }
    }
    // Folds every value but 1 to 0: a record with state 2 is held as 0, and a later save sends 0.
    state = rowInt(record, "state") == 1 ? 1 : 0;
    rebuild();
    co_return;
}

QCoro::Task<void> SupplierDetailPageState::beforeDoAdd()
{
    // Empties the address block by itself, as it is kept apart from the form fields and would
    // otherwise carry the last address into the new record.
    address()->clear();
    co_await life(DetailPageStateMixin::beforeDoAdd());
    // Set after the base step, so that nothing done there can replace the default. 1 means no
    // discount.
    setFieldValue(kDiscount, QStringLiteral("1"));
}

QCoro::Task<std::optional<Row>> SupplierDetailPageState::getSavePostData()
{
    // The keys to be sent. Payable debt, creation time and group name are shown on the page but
    // are not part of the save; the group goes by its id.
    QStringList fields{kCode, kName, QStringLiteral("contact"), QStringLiteral("tel"), QStringLiteral("mobile"),
                       QStringLiteral("email"), QStringLiteral("website"), QStringLiteral("province"), QStringLiteral("city"),
                       QStringLiteral("district"), QStringLiteral("location_code"), QStringLiteral("address"),
                       QStringLiteral("bank_name"), QStringLiteral("bank_account"), QStringLiteral("bank_account_no"), kDiscount,
                       QStringLiteral("state"), QStringLiteral("remark"), QStringLiteral("group_id")};
    Row values = Row::object();
    for (const QString &f : fields) {
        const std::string key = toStd(f);
        // This test has to come first: the dereference counts on saveValue having a value for each
        // key that isAddressKey accepts.
        if (AddressBlock::isAddressKey(f))
            values[key] = *address()->saveValue(f);
        else if (f == QLatin1String("state"))
            values[key] = state;
        else if (f == QLatin1String("group_id"))
            values[key] = rowValue(data, key);
        else
            values[key] = fieldSaveValue(f);
    }
    // Both containers are moved from here, so neither may be used after this line.
    QCoro::Task<std::optional<Row>> body = partySaveBody(std::move(fields), std::move(values));
    co_return co_await life(std::move(body));
}

QString SupplierDetailPageState::qrText() const { return PartyCommon::bindQrText(QStringLiteral("supplierid"), id); }

QList<std::tuple<QString, QString, QString, Row>> SupplierDetailPageState::jumps() const
{
    QList<std::tuple<QString, QString, QString, Row>> out;
    // The statement comes first and is offered for every interface kind. Its arguments carry the
    // supplier's code, while those of the bills below carry the discount instead.
    if (PartyCommon::ruleHeld(appAddPerms(), QStringLiteral("app_payable_check"))) {
        Row a = Row::object();
        a["supplier_id"] = toStd(id);
        a["supplier_code"] = toStd(rowText(data, "code"));
        a["supplier_name"] = toStd(rowText(data, "name"));
        out.append({QStringLiteral("supplierCheck"), QStringLiteral("对账"), QStringLiteral("/client_payable_check"), a});
    }
    // Interface kind 1 gets no bills. With all four rights held, kind 1 yields one jump and any
    // other kind yields four.
    if (AppUtil::currentUiType() == 1)
        return out;
    Row bill = Row::object();
    bill["supplier_id"] = toStd(id);
    bill["supplier_name"] = toStd(rowText(data, "name"));
    bill["supplier_discount"] = rowValue(data, "discount");
    const std::tuple<const char *, const char *, const char *, const char *> bills[] = {
        {"app_purchase_inbound_detail", "supplierInbound", "采购收货", "/client_purchase_inbound_detail"},
        {"app_purchase_outbound_return_detail", "supplierReturn", "采购退货", "/client_purchase_outbound_return_detail"},
        {"app_payment_detail", "supplierPayment", "付款", "/client_payment_detail"}};
    // Captions are Chinese literals and need fromUtf8; the ids, names and routes are plain ASCII,
    // for which fromLatin1 will do. The three bills share one set of arguments.
    for (const auto &[app, name, caption, route] : bills)
        if (PartyCommon::ruleHeld(appAddPerms(), QString::fromLatin1(app)))
            out.append({QString::fromLatin1(name), QString::fromUtf8(caption), QString::fromLatin1(route), bill});
    return out;
}

namespace {

class SupplierDetailPage : public DetailPage
{
public:
    SupplierDetailPage() : DetailPage(new SupplierDetailPageState) {}

protected:
    WidgetsByType extraWidgets() override
    {
        auto *s = static_cast<SupplierDetailPageState *>(state());
        // Builds name and code through the same model as an ordinary field, so their validators,
        // limits and edit state stay in one place. A field without a model gives a null widget.
        auto text = [s](const QString &field) -> QWidget * {
            auto m = s->formFieldModelByField(field);
            return m ? FormUtil::formWidget(*m) : nullptr;
        };
        WidgetsByType map;
        map.insert(kAvatarRow, DetailWidgets::leftAvatarRightTwoWidget(s, text(kName), text(kCode)));
        QList<RecordJumpBar::Jump> jumps;
        for (const auto &[name, caption, route, args] : s->jumps())
            jumps.append({name, caption, route, args});
        const RecordJumpBar::QrCode qr{QStringLiteral("岚曜栖票供应商二维码"), s->qrText(), rowText(s->data, "name"),
                                       rowText(s->data, "code")};
        // Called on every build, also when the bar is not wanted. The flag is true only for a
        // supplier that has an id, was found and is not being edited, so adding and editing show
        // no QR code or jumps.
        RecordJumpBar::fill(bottomBar(), m_bar, !s->id.isEmpty() && !s->recordMissing() && !s->editable, qr, jumps);
        return map;
    }

private:
    // Handed to RecordJumpBar::fill on each build. As a QPointer it turns null by itself if the
    // bar is deleted elsewhere.
    QPointer<QWidget> m_bar;
};

} // namespace

void registerSupplierDetailPage()
{
    routes::registerPage(QStringLiteral("/client_supplier_detail"), [] { return static_cast<Page *>(new SupplierDetailPage); });
}
