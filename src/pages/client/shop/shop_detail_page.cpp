#include "pages/client/shop/shop_detail_page.h"

#include "mixins/detail_change_sink.h"
#include "mixins/simple_detail_page_state_mixin.h"
#include "pages/client/party/address_block.h"
#include "pages/client/party/party_common.h"
#include "pages/client/party/record_jump_bar.h"
#include "pages/client/shop/shop_pages.h"
#include "pages/routes/route_table.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/messages/pick_sheets.h"
#include "utils/session/app_util.h"
#include "utils/tasks.h"
#include "utils/text/pinyin_util.h"
#include "utils/text/validator_util.h"
#include "widgets/detail/detail_page.h"


namespace {

const QString kName = QStringLiteral("name");
const QString kCode = QStringLiteral("code");
const QString kAbbrev = QStringLiteral("abbrev");
const QString kOpnMode = QStringLiteral("opn_mode");
const QString kRegion = QStringLiteral("region_name");
const QString kArea = PartyRecordState::areaKey;
const QString kCreatedAt = QStringLiteral("created_at");
const QString kAvatarRow = PartyRecordState::avatarRowKey;
const QString kRegionRow = QStringLiteral("region_contact_row");
const QString kMobileRow = QStringLiteral("mobile_tel_row");

QStringList idsOf(const Row &list)
{
    QStringList ids;
    for (const Row &r : PartyCommon::jsonTextList(list))
        ids << rowText(r, "id");
    return ids;
}

} // namespace

ShopDetailPageState::ShopDetailPageState(QObject *parent) : PartyRecordState(parent) {}

QList<NamedFieldConfig> ShopDetailPageState::fieldConfigList() const
{
    auto field = [](const QString &label, int max) {
        DetailFieldConfig c;
        c.labelText = label;
        c.maxLength = max;
        return c;
    };
    DetailFieldConfig code = field(QStringLiteral("店铺编号"), 20);
    code.textCapitalization = TextCapitalization::Characters;
    code.readOnlyBySet = true;
    code.validatorFunc = [](const QString &t) { return ValidatorUtil::lengthMax(t, 20, QStringLiteral("店铺编号")); };
    DetailFieldConfig name = field(QStringLiteral("店铺名称"), 30);
    name.validatorFunc = [](const QString &t) { return ValidatorUtil::lengthMax(t, 30, QStringLiteral("店铺名称")); };
    DetailFieldConfig opn = field(QStringLiteral("经营方式"), 50);
    opn.readOnly = true;
    DetailFieldConfig region = field(QStringLiteral("所属区域"), 50);
    region.readOnly = true;
    DetailFieldConfig mobile = field(QStringLiteral("手机号码"), 50);
    mobile.keyboardType = KeyboardType::Phone;
    DetailFieldConfig tel = field(QStringLiteral("联系电话"), 50);
    tel.keyboardType = KeyboardType::Phone;
    DetailFieldConfig area = field(QStringLiteral("所在地区"), 50);
    area.readOnly = true;
    DetailFieldConfig created;
    created.labelText = QStringLiteral("创建时间");
    created.readOnly = true;
    return {{kCode, code},
            {kName, name},
            {kAbbrev, field(QStringLiteral("店铺简称"), 50)},
            {QStringLiteral("contact"), field(QStringLiteral("联系人"), 50)},
            {QStringLiteral("mobile"), mobile},
            {QStringLiteral("tel"), tel},
            {kOpnMode, opn},
            {kRegion, region},
            {kArea, area},
            {QStringLiteral("address"), field(QStringLiteral("详细地址"), 300)},
            {QStringLiteral("remark"), field(QStringLiteral("备注信息"), 300)},
            {kCreatedAt, created}};
}

QStringList ShopDetailPageState::formFields() const
{
    return {kAvatarRow, kAbbrev, kRegionRow, kMobileRow, kArea, QStringLiteral("address"), QStringLiteral("remark"), kCreatedAt};
}

bool ShopDetailPageState::acceptsFromState(const Row &fromState) const
{
    return dynamic_cast<ShopListPageState *>(DetailChangeSink::find(fromState)) != nullptr;
}

std::optional<FormFieldModel> ShopDetailPageState::formFieldModelByField(const QString &field)
{
    std::optional<FormFieldModel> m = partyFieldModel(field, {kRegionRow, kMobileRow});
    if (!m || !editable || m->fieldType == field)
        return m;
    QPointer<ShopDetailPageState> self(this);
    if (field == kOpnMode)
        m->onTap = [self] {
            if (self)
                start(self->selectOpnMode());
        };
    else if (field == kRegion)
        m->onTap = [self] {
            if (self)
                start(self->selectSimpleItem(QStringLiteral("region_id"), kRegion, QStringLiteral("/client_region_list"), 1));
        };
    return m;
}

void ShopDetailPageState::nameEdited(const QString &text)
{
    if (!id.isEmpty() || !editable)
        return;
    fillFromName(kCode, PinyinUtil::codeFromName(text));
    fillFromName(kAbbrev, text);
}

QCoro::Task<void> ShopDetailPageState::selectOpnMode()
{
    if (!editable)
        co_return;
    Row items = Row::array();
    for (const char *mode : {"自营", "专柜", "加盟", "代理"}) {
        Row item = Row::object();
        item["id"] = mode;
        item["name"] = mode;
        items.push_back(item);
    }
    std::optional<ListTileItem> chosen = co_await life(PickSheets::show(ListTileItem::fromRows(items), rowValue(data, "opn_mode")));
    if (!chosen)
        co_return;
    data["opn_mode"] = chosen->id;
    setFieldValue(kOpnMode, jsonText(chosen->id));
    rebuild();
}

QCoro::Task<void> ShopDetailPageState::resetAppAddPerms()
{
    QStringList addIds;
    addIds << QStringLiteral("app_shop_retailsale");
    QCoro::Task<void> lookup = fetchAppAddPerms(std::move(addIds), QStringList());
    co_await life(std::move(lookup));
}

bool ShopDetailPageState::offersRetail() const
{
    return AppUtil::currentUiType() != 1 && PartyCommon::ruleHeld(appAddPerms(), QStringLiteral("app_shop_retailsale"));
}

QCoro::Task<void> ShopDetailPageState::afterReload(Row record)
{
    Tasks::detach(resetAppAddPerms());
    loadParty(record);
    for (const QString &f : {kCode, kName, kAbbrev, kOpnMode, kRegion, QStringLiteral("contact"), QStringLiteral("mobile"),
                             QStringLiteral("tel"), QStringLiteral("address"), QStringLiteral("remark")})
        setFieldValue(f, rowText(record, toStd(f)));
    setFieldValue(kCreatedAt, SimpleDetailPageStateMixin::loadedText(rowValue(record, "created_at"), QStringLiteral("datetime")));
    state = rowInt(record, "state") == 1 ? 1 : 0;
    multiSelectedIds.insert(QStringLiteral("managers"), idsOf(rowValue(record, "managers")));
    multiSelectedIds.insert(QStringLiteral("clerks"), idsOf(rowValue(record, "clerks")));
    rebuild();
    co_return;
}

QCoro::Task<void> ShopDetailPageState::beforeDoAdd()
{
    address()->clear();
    co_await life(DetailPageStateMixin::beforeDoAdd());
}

bool ShopDetailPageState::managersMeetClerks(const QStringList &managers, const QStringList &clerks)
{
    for (const QString &m : managers)
        if (clerks.contains(m))
            return true;
    return false;
}

QCoro::Task<bool> ShopDetailPageState::beforeSave()
{
    if (managersMeetClerks(multiSelectedIds.value(QStringLiteral("managers")), multiSelectedIds.value(QStringLiteral("clerks")))) {
        MessageUtil::showErrorMessage(QStringLiteral("同一个员工不能既是店长又是店员"));
        co_return false;
    }
    co_return true;
}

QCoro::Task<std::optional<Row>> ShopDetailPageState::getSavePostData()
{
    QStringList fields{kCode, kName, kAbbrev, QStringLiteral("contact"), QStringLiteral("tel"), QStringLiteral("mobile"),
                       QStringLiteral("province"), QStringLiteral("city"), QStringLiteral("district"),
                       QStringLiteral("location_code"), QStringLiteral("address"), QStringLiteral("manager_ids"),
                       QStringLiteral("clerk_ids"), QStringLiteral("state"), QStringLiteral("remark"),
                       QStringLiteral("region_id"), QStringLiteral("opn_mode")};
    Row values = Row::object();
    for (const QString &f : fields) {
        const std::string key = toStd(f);
        if (AddressBlock::isAddressKey(f)) {
            values[key] = *address()->saveValue(f);
        } else if (f == QLatin1String("manager_ids") || f == QLatin1String("clerk_ids")) {
            const QString list = f == QLatin1String("manager_ids") ? QStringLiteral("managers") : QStringLiteral("clerks");
            if (!multiSelectedIds.contains(list)) {
                values[key] = nullptr;
                continue;
            }
            Row ids = Row::array();
            for (const QString &i : multiSelectedIds.value(list))
                ids.push_back(toStd(i));
            values[key] = ids;
        } else if (f == QLatin1String("state")) {
            values[key] = state;
        } else if (f == QLatin1String("region_id") || f == QLatin1String("opn_mode")) {
            values[key] = rowValue(data, key);
        } else {
            values[key] = toStd(getFieldValue(f));
        }
    }
    QCoro::Task<std::optional<Row>> body = partySaveBody(std::move(fields), std::move(values));
    co_return co_await life(std::move(body));
}

QString ShopDetailPageState::qrText() const { return PartyCommon::bindQrText(QStringLiteral("shopid"), id); }

Row ShopDetailPageState::jumpArgs() const
{
    Row a = Row::object();
    a["shop_id"] = toStd(id);
    a["shop_code"] = toStd(rowText(data, "code"));
    a["shop_name"] = toStd(ShopListPageState::itemName(data));
    return a;
}

namespace {

class ShopDetailPage : public DetailPage
{
public:
    ShopDetailPage() : DetailPage(new ShopDetailPageState) {}

protected:
    WidgetsByType extraWidgets() override
    {
        auto *s = static_cast<ShopDetailPageState *>(state());
        WidgetsByType map;
        auto text = [s](const QString &field) -> QWidget * {
            auto m = s->formFieldModelByField(field);
            return m ? FormUtil::formWidget(*m) : nullptr;
        };
        map.insert(kAvatarRow, DetailWidgets::leftAvatarRightTwoWidget(s, text(kName), text(kCode)));
        DetailWidgets::addRowWidgets(s, map, kRegionRow, {kOpnMode, kRegion, QStringLiteral("contact")});
        DetailWidgets::addRowWidgets(s, map, kMobileRow, {QStringLiteral("mobile"), QStringLiteral("tel")});
        refreshBottomBar(s);
        return map;
    }

private:
    // The stock and retail jumps and the QR code of a shown shop, in the bar under the form.
    void refreshBottomBar(ShopDetailPageState *s)
    {
        QList<RecordJumpBar::Jump> jumps{{QStringLiteral("shopStock"), QStringLiteral("库存"),
                                          QStringLiteral("/client_rpt_shop_goods_stock_page"), s->jumpArgs()}};
        if (s->offersRetail())
            jumps.append({QStringLiteral("shopRetail"), QStringLiteral("零售"), QStringLiteral("/client_shop_retailsale_detail"),
                          s->jumpArgs()});
        const RecordJumpBar::QrCode qr{QStringLiteral("岚曜栖票店铺二维码"), s->qrText(), rowText(s->data, "name"),
                                       rowText(s->data, "code")};
        RecordJumpBar::fill(bottomBar(), m_buttons, !s->id.isEmpty() && !s->recordMissing() && !s->editable, qr, jumps);
    }

    QPointer<QWidget> m_buttons;
};

} // namespace

void registerShopDetailPage()
{
    routes::registerPage(QStringLiteral("/client_shop_detail"), [] { return static_cast<Page *>(new ShopDetailPage); });
}
