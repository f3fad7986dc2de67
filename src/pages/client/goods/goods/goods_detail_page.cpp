/*
 * Shows, edits, copies and saves one goods record. GoodsDetailPageState keeps the record in data
 * and the typed texts in field controllers: afterReload fills the controllers, the editor methods
 * change data and call rebuild, and getSavePostData gathers both into the body to send. The tables
 * of keys near the top drive labels, layout, loading and saving together, so a field added to one
 * usually needs its place in the others. GoodsDetailPage turns the state into widgets and redraws
 * its bottom bar when the state reports a change. After a co_await the page may be gone or its
 * lists changed, so the code checks again before it goes on.
 */
#include "pages/client/goods/goods/goods_detail_page.h"

#include "mixins/simple_detail_page_state_mixin.h"
#include "pages/client/goods/goods/goods_list_page.h"
#include "pages/routes/route_table.h"
#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/image/image_util.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "utils/session/option_util.h"
#include "utils/tasks.h"
#include "utils/text/pinyin_util.h"
#include "utils/text/validator_util.h"

#include "widgets/detail/chip_list_editor.h"
#include "widgets/detail/detail_page.h"
#include "widgets/form/form_util.h"
#include "widgets/views/picture_views.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using Tasks::detach;

namespace {

// These names serve as form field names and as keys of the widgets built in extraWidgets; those of
// the lists and the creation time are also keys of the record, so changing one changes what is
// read and sent.
const QString kHead = QStringLiteral("avatar_url_code_name");
const QString kColors = QStringLiteral("colors");
const QString kSizes = QStringLiteral("sizes");
const QString kSuppliers = QStringLiteral("suppliers");
const QString kBarcodes = QStringLiteral("barcodes");
const QString kCreatedAt = QStringLiteral("created_at");
// In bytes, 1024 x 1024. Both checks use ">", so a file of exactly 1048576 bytes still passes.
constexpr qint64 kPictureLimit = 1048576;

// Prices shown without a right of their own. fieldConfigList pairs them with priceLabels by index,
// so both lists must keep the same order and length.
const QStringList &tagPrices()
{
    static const QStringList keys{QStringLiteral("unit_price"), QStringLiteral("unit_price2"), QStringLiteral("unit_price3"),
                                  QStringLiteral("unit_price4"), QStringLiteral("unit_price5")};
    return keys;
}

// The restricted prices in the order the save appends them.
const QStringList &rightPrices()
{
    // Also paired by index with rightLabels in fieldConfigList. Being in this list is what makes a
    // price restricted: priceRight derives the right's name from the key.
    static const QStringList keys{QStringLiteral("purchase_price"), QStringLiteral("whole_price"), QStringLiteral("puprice"),
                                  QStringLiteral("buprice"), QStringLiteral("qiprice")};
    return keys;
}

// Plain text fields, paired by index with freeLabels in fieldConfigList; a key added here without
// a label there would read past the end of the labels.
const QStringList &freeTexts()
{
    static const QStringList keys{QStringLiteral("material1"),   QStringLiteral("material2"),   QStringLiteral("material3"),
                                  QStringLiteral("definition1"), QStringLiteral("definition2"), QStringLiteral("definition3"),
                                  QStringLiteral("definition4"), QStringLiteral("definition5"), QStringLiteral("definition6")};
    return keys;
}

// The label of a field: the account set's price name for the key when it has one.
QString shownLabel(const QString &key, const QString &own)
{
    const QString named = ClientConfig::priceNames.value(key);
    return named.isEmpty() ? own : named;
}

// Collects the ids in list order. Anything but an array, such as a field the record lacks, gives
// an empty list rather than an error.
QStringList idTexts(const Row &list)
{
    QStringList ids;
    if (list.is_array())
        for (const Row &e : list)
            ids << rowText(e, "id");
    return ids;
}

} // namespace

GoodsDetailPageState::GoodsDetailPageState(QObject *parent) : DetailPageStateMixin(parent) {}

QString GoodsDetailPageState::addTitle() const { return m_copy ? QStringLiteral("复制新增货品") : QStringLiteral("新增货品"); }

// One line per attribute picked from a list page: the key of the shown name, the key of the id,
// the label and the route of the picker. The name is what the form shows and the id is what the
// save sends. A new attribute also needs its id key in the order list of getSavePostData, or it is
// never sent, and its name key in layoutRows or formFields to be loaded.
const QList<GoodsDetailPageState::Attribute> &GoodsDetailPageState::attributes()
{
    static const QList<Attribute> list{
        {"unit_name", "unit_id", "货品单位", "/client_goods_base_unit_list"},
        {"category_name", "category_id", "货品分类", "/client_goods_base_category_list"},
        {"brand_name", "brand_id", "货品品牌", "/client_brand_list"},
        {"sex_name", "sex_id", "货品性别", "/client_goods_base_sex_list"},
        {"year_name", "year_id", "货品年份", "/client_goods_base_year_list"},
        {"season_name", "season_id", "货品季节", "/client_goods_base_season_list"},
        {"series_name", "series_id", "货品系列", "/client_goods_base_series_list"},
        {"style_name", "style_id", "货品款式", "/client_goods_base_style_list"},
        {"item_name", "item_id", "货品项目", "/client_goods_base_item_list"},
        {"made_in_name", "made_in_id", "货品产地", "/client_goods_base_made_in_list"},
        {"execute_standard_name", "execute_standard_id", "执行标准", "/client_goods_base_execute_standard_list"},
        {"safe_category_name", "safe_category_id", "安全类别", "/client_goods_base_safe_category_list"},
        {"material_name", "material_id", "货品面料", "/client_goods_base_material_list"},
        {"inside_material_name", "inside_material_id", "里料成分", "/client_goods_base_inside_material_list"},
        {"fill_material_name", "fill_material_id", "填充成分", "/client_goods_base_fill_material_list"},
        {"reserve1_name", "reserve1_id", "折扣类别", "/goods_base_reserve1_list"},
        {"authorisation_name", "authorisation_id", "货品授权", "/goods_base_authorisation_list"},
        {"property_name", "property_id", "货品属性", "/goods_base_property_list"},
        {"xingzhi_name", "xingzhi_id", "货品性质", "/goods_base_xingzhi_list"},
    };
    return list;
}

// Each entry is a row key, which formFields lists as if it were one field, and the fields that
// share that row. afterReload fills those fields from this table, because formFields names only
// the row and not what is in it.
const QList<std::pair<QString, QStringList>> &GoodsDetailPageState::layoutRows()
{
    static const QList<std::pair<QString, QStringList>> rows{
        {"brand_unit_purprice_row", {"brand_name", "unit_name", "purchase_price"}},
        {"dp_dp_dp2_dp3_price_row", {"unit_price", "unit_price2", "unit_price3"}},
        {"dp4_dp5_bu_price_row", {"unit_price4", "unit_price5", "buprice"}},
        {"pu_qi_pf_price_row", {"puprice", "qiprice", "whole_price"}},
        {"sex_year_season_row", {"sex_name", "year_name", "season_name"}},
        {"category_style_row", {"category_name", "series_name", "style_name"}},
        {"item_made_in_row", {"item_name", "made_in_name"}},
        {"execute_standard_safe_category_row", {"execute_standard_name", "safe_category_name"}},
        {"reserve1_authorisation_row", {"reserve1_name", "authorisation_name"}},
        {"property_xingzhi_row", {"property_name", "xingzhi_name"}},
        {"definition1and2_row", {"definition1", "definition2"}},
        {"definition3and4_row", {"definition3", "definition4"}},
        {"definition5and6_row", {"definition5", "definition6"}},
    };
    return rows;
}

// Top to bottom order of the form, mixing single fields, row keys from layoutRows and the list
// editors. afterReload walks it too, so a single field left out here would not get its loaded
// text.
QStringList GoodsDetailPageState::formFields() const
{
    return {kHead,
            QStringLiteral("mnemonic_code"),
            QStringLiteral("brand_unit_purprice_row"),
            QStringLiteral("dp_dp_dp2_dp3_price_row"),
            QStringLiteral("dp4_dp5_bu_price_row"),
            QStringLiteral("pu_qi_pf_price_row"),
            kColors,
            kSizes,
            kSuppliers,
            kBarcodes,
            QStringLiteral("sex_year_season_row"),
            QStringLiteral("category_style_row"),
            QStringLiteral("item_made_in_row"),
            QStringLiteral("execute_standard_safe_category_row"),
            QStringLiteral("reserve1_authorisation_row"),
            QStringLiteral("property_xingzhi_row"),
            QStringLiteral("material_name"),
            QStringLiteral("material1"),
            QStringLiteral("material2"),
            QStringLiteral("material3"),
            QStringLiteral("inside_material_name"),
            QStringLiteral("fill_material_name"),
            QStringLiteral("definition1and2_row"),
            QStringLiteral("definition3and4_row"),
            QStringLiteral("definition5and6_row"),
            QStringLiteral("remark"),
            kCreatedAt};
}

// Describes the fields one by one, including those that formFields reaches only through a row. The
// keys of the colour, size, supplier and barcode lists have no entry, as formFieldModelByField
// answers for them before it looks here.
QList<NamedFieldConfig> GoodsDetailPageState::fieldConfigList() const
{
    QList<NamedFieldConfig> list;
    DetailFieldConfig code;
    code.labelText = QStringLiteral("货号");
    code.maxLength = 20;
    code.readOnlyBySet = true;
    code.textCapitalization = TextCapitalization::Characters;
    // The code and the name are required, as their message says: empty is refused too.
    code.validatorFunc = [](const QString &text) { return ValidatorUtil::lengthMaxRequired(text, 20, QStringLiteral("货号")); };
    list.append({QStringLiteral("code"), code});
    DetailFieldConfig name;
    name.labelText = QStringLiteral("品名");
    name.maxLength = 50;
    name.validatorFunc = [](const QString &text) { return ValidatorUtil::lengthMaxRequired(text, 50, QStringLiteral("品名")); };
    list.append({QStringLiteral("name"), name});
    DetailFieldConfig mnemonic;
    mnemonic.labelText = QStringLiteral("助记码");
    mnemonic.maxLength = 50;
    mnemonic.textCapitalization = TextCapitalization::Characters;
    list.append({QStringLiteral("mnemonic_code"), mnemonic});

    const QStringList priceLabels{QStringLiteral("吊牌价"), QStringLiteral("吊牌价2"), QStringLiteral("吊牌价3"),
                                  QStringLiteral("吊牌价4"), QStringLiteral("吊牌价5")};
    const QStringList rightLabels{QStringLiteral("采购价"), QStringLiteral("批发价"), QStringLiteral("铺货价"),
                                  QStringLiteral("补货价"), QStringLiteral("期货价")};
    // Captures by reference, which is fine because it is called only within this function. The
    // label given here is the default; formFieldModelByField renames the number rule when the
    // account set has its own price name.
    auto price = [&](const QString &key, const QString &label) {
        DetailFieldConfig p;
        p.labelText = label;
        p.maxLength = 50;
        p.typedNumber = TypedNumberRule::price().named(label);
        list.append({key, p});
    };
    for (int i = 0; i < tagPrices().size(); ++i)
        price(tagPrices().at(i), priceLabels.at(i));
    for (int i = 0; i < rightPrices().size(); ++i)
        price(rightPrices().at(i), rightLabels.at(i));
    const QStringList freeLabels{QStringLiteral("货品面料1"), QStringLiteral("货品面料2"), QStringLiteral("货品面料3"),
                                 QStringLiteral("自定义1"),   QStringLiteral("自定义2"),   QStringLiteral("自定义3"),
                                 QStringLiteral("自定义4"),   QStringLiteral("自定义5"),   QStringLiteral("自定义6")};
    for (int i = 0; i < freeTexts().size(); ++i) {
        DetailFieldConfig t;
        t.labelText = freeLabels.at(i);
        t.maxLength = 50;
        list.append({freeTexts().at(i), t});
    }
    DetailFieldConfig remark;
    remark.labelText = QStringLiteral("备注信息");
    remark.maxLength = 300;
    list.append({QStringLiteral("remark"), remark});
    DetailFieldConfig created;
    created.labelText = QStringLiteral("创建时间");
    created.readOnly = true;
    list.append({kCreatedAt, created});
    // The text is read-only because it can only come from a picker: typing would change the name
    // and leave the id behind. tapParams carries the two keys and the route to
    // formFieldModelByField, which builds the tap and the clear icon from them.
    for (const Attribute &a : attributes()) {
        DetailFieldConfig p;
        p.labelText = a.label;
        p.maxLength = 50;
        p.readOnly = true;
        p.extra["clearable"] = true;
        Row tap = Row::object();
        tap["idField"] = toStd(a.idKey);
        tap["nameField"] = toStd(a.nameKey);
        tap["pageName"] = toStd(a.route);
        p.tapParams = tap;
        list.append({a.nameKey, p});
    }
    return list;
}

// The cast gives null both when no sink is found and when the sink belongs to another kind of
// page, so only a goods list is accepted.
bool GoodsDetailPageState::acceptsFromState(const Row &fromState) const
{
    return dynamic_cast<GoodsListPageState *>(DetailChangeSink::find(fromState)) != nullptr;
}

QCoro::Task<void> GoodsDetailPageState::extraInitState()
{
    // Reads the rule that decides whether a new goods gets its code from its name. A null setting
    // becomes an empty rule, which nameEdited treats as no filling. The life token is copied
    // before the wait so that the member is written only if the page still exists.
    const PageLife self = life;
    const Row content = co_await life(OptionSetting::getOptionSettingContent(QStringLiteral("goods_code_rule")));
    if (self)
        m_codeRule = content.is_null() ? QString() : jsonText(content);
}

// "purchase_price" gives "show_purchase_price"; an unrestricted key such as "unit_price" gives an
// empty text, which callers must read as "no right needed" and not pass to canShow.
QString GoodsDetailPageState::priceRight(const QString &key)
{
    if (rightPrices().contains(key))
        return QStringLiteral("show_") + key;
    return {};
}

// An administrator passes whatever the single right says. The stored value must be the boolean
// true to count.
bool GoodsDetailPageState::canShow(const QString &right) const
{
    return rowValue(perms, "isadmin") == Row(true) || rowValue(perms, toStd(right)) == Row(true);
}

// Gives the model of one form field, or nullopt when the user may not see it or no config exists.
// The rights tested here are the ones getSavePostData tests, so what is hidden is also not sent;
// keep the two in step.
std::optional<FormFieldModel> GoodsDetailPageState::formFieldModelByField(const QString &field)
{
    const QString right = priceRight(field);
    if (!right.isEmpty() && !canShow(right))
        return std::nullopt;
    if (field == kSuppliers && !canShowSupplier())
        return std::nullopt;
    // A placeholder has no controller or label of its own. Its model carries just the field's key
    // as fieldType, under which extraWidgets registers the widgets it builds.
    bool placeholder = field == kHead || field == kColors || field == kSizes || field == kSuppliers || field == kBarcodes;
    for (const auto &row : layoutRows())
        placeholder = placeholder || row.first == field;
    if (placeholder) {
        FormFieldModel m;
        m.fieldType = field;
        return m;
    }
    // Scanning is offered only while adding, which includes a copy since its id is cleared. The
    // callback holds a QPointer because a scan may end after the state is destroyed.
    if (field == QLatin1String("code")) {
        QPointer<GoodsDetailPageState> self(this);
        FormSuffix scan;
        if (id.isEmpty() && editable)
            scan = scannerIcon([self](const QString &text) {
                if (self)
                    self->setFieldValue(QStringLiteral("code"), text);
            });
        return getFormFieldModel(field, {}, scan);
    }
    // Each edit of the name is passed on to nameEdited, which may derive the code from it.
    if (field == QLatin1String("name")) {
        QPointer<GoodsDetailPageState> self(this);
        return getFormFieldModel(field, [self](const Row &value) {
            if (self)
                self->nameEdited(jsonText(value));
        });
    }
    auto &configs = fieldConfigs();
    auto it = configs.find(field);
    if (it == configs.end())
        return std::nullopt;
    const DetailFieldConfig &c = *it;
    FormFieldModel m;
    m.controller = c.controller;
    m.labelText = shownLabel(field, c.labelText);
    // Returns early so that the creation time stays read-only even while editing, and gets no
    // length limit, tap or suffix.
    if (field == kCreatedAt) {
        m.readOnly = true;
        m.maxLines = std::nullopt;
        return m;
    }
    m.maxLength = c.maxLength;
    m.maxLines = field == QLatin1String("remark") ? std::optional<int>(2) : std::nullopt;
    // The attributes are read-only in their config, so they refuse typing even while editing and
    // change only through onTap or the clear icon.
    m.readOnly = !editable || c.readOnly;
    m.inputFormatters = c.inputFormatters;
    m.keyboardType = c.keyboardType;
    m.textCapitalization = c.textCapitalization;
    if (c.tapParams.is_object()) {
        const QString idKey = rowText(c.tapParams, "idField");
        const QString nameKey = rowText(c.tapParams, "nameField");
        const QString route = rowText(c.tapParams, "pageName");
        QPointer<GoodsDetailPageState> self(this);
        // Whether the page is editable is asked when the tap comes, not when the model is built,
        // so a model left over from editing opens no picker.
        m.onTap = [self, idKey, nameKey, route] {
            if (self && self->editable)
                RecordPageState::start(self->selectSimpleItem(idKey, nameKey, route));
        };
        // The icon appears only when there is a text to clear. The rebuild after clearing makes
        // the model anew, and with the controller now empty the icon goes away.
        if (editable && c.controller && !c.controller->text().isEmpty()) {
            FormSuffix clear;
            clear.icon = QStringLiteral("clear");
            clear.onTap = [self, idKey, nameKey] {
                if (!self)
                    return;
                // The id and the name are emptied together. The save reads the id from data, so
                // clearing only the shown text would still send the old attribute.
                self->data[toStd(idKey)] = "";
                self->data[toStd(nameKey)] = "";
                self->setFieldValue(nameKey, QString());
                self->rebuild();
            };
            m.suffixWidget = clear;
        }
    }
    // A price reads its text as every price field does, named as the field shows it.
    if (c.typedNumber)
        takeTypedNumbers(m, c.typedNumber->named(m.labelText), textAsLoaded(field));
    return m;
}

// Fills the code only while adding, copies included, and only under the "pinyin" rule. The code of
// an existing goods is left alone when its name changes.
void GoodsDetailPageState::nameEdited(const QString &text)
{
    if (!id.isEmpty() || !editable || m_codeRule != QLatin1String("pinyin"))
        return;
    fillFromName(QStringLiteral("code"), PinyinUtil::codeFromName(text));
}

// Looks up which bills the user may add, for the bottom bar. The serial settles overlapping
// lookups: if the first takes 1 and a reload starts a second with 2, the first reply finds 1 != 2
// and is dropped, even if it arrives last.
QCoro::Task<void> GoodsDetailPageState::resetAppAddPerms()
{
    const quint64 serial = ++m_appAddSerial;
    const std::optional<Row> reply = co_await life(GoodsListPageState::fetchBillAddRights(pageToken()));
    // Only the newest lookup's reply counts; a failure keeps what was known.
    if (serial != m_appAddSerial || !reply)
        co_return;
    m_appAddPerms = *reply;
    rebuild();
}

// Brings the page in line with a freshly loaded record: controllers, picker ids, avatar and state.
// It also ends a copy, since what is shown is a stored record again.
QCoro::Task<void> GoodsDetailPageState::afterReload(Row record)
{
    // Started without waiting, so that the record's fields are filled at once and the bill buttons
    // follow when the rights arrive.
    RecordPageState::start(resetAppAddPerms());
    m_copy = false;
    // This is the working value that a newly picked picture replaces, while data keeps the loaded
    // address; the save compares the two.
    avatarUrl = rowText(record, "avatar_url");
    setFieldValue(QStringLiteral("code"), rowText(record, "code"));
    setFieldValue(QStringLiteral("name"), rowText(record, "name"));
    // Remembers the loaded ids for the pickers; selectSizes hands the size ids to its page as the
    // ones already selected.
    for (const QString &key : {kColors, kSizes, kSuppliers})
        multiSelectedIds.insert(key, idTexts(rowValue(record, toStd(key))));
    // The fields inside rows are filled here because the loop over formFields below meets only the
    // row keys.
    for (const auto &row : layoutRows())
        for (const QString &f : row.second)
            setFieldValue(f, jsonText(rowValue(record, toStd(f))));
    // Names without a controller, such as the row keys and list editors, are skipped here; their
    // widgets read data or the controllers filled above.
    for (const QString &f : formFields()) {
        if (f == kCreatedAt)
            // A text that reads as no date is shown as it came rather than failing the load.
            setFieldValue(f, SimpleDetailPageStateMixin::loadedText(rowValue(record, "created_at"), QStringLiteral("datetime")));
        else if (fieldController(f))
            setFieldValue(f, jsonText(rowValue(record, toStd(f))));
    }
    state = int(rowInt(record, "state"));
    rebuild();
    co_return;
}

// Returns a copy, with an empty array for a missing or odd value, so callers can take its size and
// loop without checks. Changes to the copy do not reach data: whoever edits it must write it back.
Row GoodsDetailPageState::list(const QString &key) const
{
    const Row &v = rowValue(data, toStd(key));
    return v.is_array() ? v : Row::array();
}

// The group is not stored apart but read from the first size, so it follows the size list as it is
// edited. With no sizes it is empty.
QString GoodsDetailPageState::sizeGroupId() const
{
    const Row sizes = list(kSizes);
    return sizes.empty() ? QString() : rowText(sizes[0], "group_id");
}

// With the group "女装" this gives "货品尺码(女装)", without a group just "货品尺码".
QString GoodsDetailPageState::sizesTitle() const
{
    const QString group = rowText(data, "size_group_name");
    return group.isEmpty() ? QStringLiteral("货品尺码") : QStringLiteral("货品尺码(") + group + QLatin1Char(')');
}

// Uploads the newly picked colour pictures and puts their server addresses into data. False means
// a picture was too large and the user has been told; a failed upload or a closed page ends in a
// cancelled error instead. Either way the save stops.
QCoro::Task<bool> GoodsDetailPageState::uploadColourPictures()
{
    // A body for a comparison compares the picked files as they are, and uploads nothing.
    if (buildingForComparison())
        co_return true;
    const PageLife self = life;
    const size_t count = list(kColors).size();
    for (size_t i = 0; i < count; ++i) {
        const Row colour = list(kColors)[i];
        const QString path = rowText(colour, "avatar_url");
        // Only a picture the user picked on this page is read from disk; a server address that
        // happens to begin with "/" stays as it is.
        if (path.isEmpty() || !ImageUtil::isPickedFile(path))
            continue;
        // The size is checked picture by picture, just before each upload. If the second of three
        // is too large, the first has been uploaded and keeps its server address, and the goods
        // itself is not saved.
        if (QFileInfo(path).size() > kPictureLimit) {
            MessageUtil::showToast(rowText(colour, "name") + QStringLiteral("图片文件大小不能超过1M"));
            co_return false;
        }
        UploadResult up;
        bool uploaded = false;
        try {
            // Each colour's picture is named with its colour's id.
            const QString name = QStringLiteral("货品颜色图片(") + rowText(colour, "id") + QStringLiteral(")");
            up = co_await life(ImageUtil::uploadPickedAs(path, name));
            uploaded = true;
        } catch (...) {
            // While the page lives the error is swallowed here and reported through the uploaded
            // flag; if the page is gone the exception goes on upwards.
            life.rethrowIfGone();
        }
        if (!self)
            throw AppError::cancelled();
        // The upload's failure was shown by its loading step.
        if (!uploaded)
            throw AppError::cancelled();
        // In place: a later save after a failed one does not send it again.
        Row &target = data[toStd(kColors)][i];
        target["avatar_url"] = toStd(up.webUrl);
        target["static_file_id"] = toStd(up.fileId);
    }
    co_return true;
}

// Builds the save body, or gives nullopt when the save must stop. The uploads come first because
// the colour list copied into values has to hold server addresses and not local paths. The names
// in fields and the entries in values are filled side by side, so a key added to one needs the
// other.
QCoro::Task<std::optional<Row>> GoodsDetailPageState::getSavePostData()
{
    static const QStringList order{
        "code",        "name",          "mnemonic_code",       "unit_price",       "unit_price2",      "unit_price3",
        "unit_price4", "unit_price5",   "size_group_id",       "colors",           "sizes",            "barcodes",
        "category_id", "material_id",   "sex_id",              "unit_id",          "brand_id",         "year_id",
        "season_id",   "series_id",     "style_id",            "item_id",          "remark",           "state",
        "material1",   "material2",     "material3",           "inside_material_id", "fill_material_id", "made_in_id",
        "execute_standard_id", "safe_category_id", "reserve1_id", "authorisation_id", "property_id", "xingzhi_id",
        "definition1", "definition2",   "definition3",         "definition4",      "definition5",      "definition6"};
    // Colour pictures go up before the goods picture.
    if (!(co_await life(uploadColourPictures())))
        co_return std::nullopt;
    // These keys are read straight from data, because the controllers hold the attributes' names
    // and not their ids.
    QStringList attributeIds;
    for (const Attribute &a : attributes())
        attributeIds << a.idKey;
    QStringList fields = order;
    Row values = Row::object();
    // Three sources meet here: members and lists for the special keys, data for the attribute ids,
    // and the field controllers' save values for the rest. The barcodes key is sent as null
    // whatever the record holds.
    for (const QString &f : order) {
        const std::string k = toStd(f);
        if (f == QLatin1String("state"))
            values[k] = state;
        else if (f == QLatin1String("size_group_id"))
            values[k] = toStd(sizeGroupId());
        else if (f == kColors || f == kSizes)
            values[k] = list(f);
        else if (f == kBarcodes)
            values[k] = nullptr;
        else if (attributeIds.contains(f))
            values[k] = rowValue(data, k);
        else
            values[k] = fieldSaveValue(f);
    }
    // Suppliers, like the restricted prices below, are added only for a user who may see them.
    // Without the right the key is absent from the body, so no blank is sent for a value the user
    // was never shown.
    if (canShowSupplier()) {
        fields << kSuppliers;
        values[toStd(kSuppliers)] = rowValue(data, "suppliers");
    }
    for (const QString &p : rightPrices()) {
        if (!canShow(priceRight(p)))
            continue;
        fields << p;
        values[toStd(p)] = fieldSaveValue(p);
    }
    // A newly picked file is uploaded and added by appendAvatar. A copy without a new picture
    // sends the source's address and file id again, since the new record has none yet. An existing
    // goods whose picture is untouched sends neither key.
    if (ImageUtil::isPickedFile(avatarUrl)) {
        if (QFileInfo(avatarUrl).size() > kPictureLimit) {
            MessageUtil::showToast(QStringLiteral("头像文件大小不能超过1M"));
            co_return std::nullopt;
        }
        const QString uploadName = QStringLiteral("货品头像");
        if (!(co_await life(appendAvatar(fields, values, uploadName))))
            co_return std::nullopt;
    } else if (m_copy || avatarUrl != rowText(data, "avatar_url")) {
        fields << QStringLiteral("avatar_url") << QStringLiteral("static_file_id");
        values["avatar_url"] = toStd(rowText(data, "avatar_url"));
        values["static_file_id"] = toStd(rowText(data, "static_file_id"));
    }
    // A copy has no id (doCopy cleared it): it is added.
    co_return saveBody(fields, values);
}

// Once stored, the copy is an ordinary goods: the title for adding loses its "复制" and later saves
// no longer resend the avatar on account of the copy.
QCoro::Task<void> GoodsDetailPageState::afterSave()
{
    m_copy = false;
    co_return;
}

// Keeps data and the controllers as they are, so the form opens with the source's values. Clearing
// the id is what makes it a new goods: scanning and filling the code from the name become
// available, and the bottom bar is empty.
QCoro::Task<void> GoodsDetailPageState::doCopy()
{
    m_copy = true;
    id.clear();
    setEditable(true);
    rebuild();
    co_return;
}

// ---------------------------------------------------------------- editors

QCoro::Task<void> GoodsDetailPageState::pickColours()
{
    co_await life(multiSelectSimpleItem(kColors, kColors, QStringLiteral("/client_goods_base_color_list")));
}

QCoro::Task<void> GoodsDetailPageState::pickSuppliers()
{
    co_await life(multiSelectSimpleItem(kSuppliers, kSuppliers, QStringLiteral("/client_supplier_list")));
}

// Opens the size picker with the current sizes and group marked, then takes over its answer. A
// picker closed without a result, or one that returns no array, leaves the sizes unchanged.
QCoro::Task<void> GoodsDetailPageState::selectSizes()
{
    if (!editable || !Navigator::instance())
        co_return;
    Row args = Row::object();
    args["openType"] = 2;
    Row selected = Row::array();
    for (const QString &s : multiSelectedIds.value(kSizes))
        selected.push_back(toStd(s));
    args["selectedItems"] = selected;
    args["selectedGroupId"] = toStd(sizeGroupId());
    args["filter"] = Row::object();
    args["filter"]["state"] = 1;
    const std::optional<Row> result = co_await life(Navigator::instance()->push(QStringLiteral("/client_goods_base_size"), args));
    if (!result || !result->is_array())
        co_return;
    // Must be read before data["sizes"] is replaced, because sizeGroupId looks at the list itself.
    // Going from group 3 to group 5 blanks the group name; choosing other sizes within group 3
    // keeps it.
    const QString before = sizeGroupId();
    multiSelectedIds.insert(kSizes, idTexts(*result));
    data["sizes"] = *result;
    data["size_group_id"] = toStd(sizeGroupId());
    // The picker names no group: the title drops its bracket until the record is loaded again.
    if (sizeGroupId() != before)
        data["size_group_name"] = "";
    rebuild();
}

// Removes one entry of a list by its position. An index outside the list, or a call while viewing,
// is ignored, so a late callback from an older chip cannot erase past the end.
void GoodsDetailPageState::removeEntry(const QString &key, int index)
{
    Row l = list(key);
    if (!editable || index < 0 || index >= int(l.size()))
        return;
    l.erase(size_t(index));
    data[toStd(key)] = l;
    rebuild();
}

// The target is the entry's final position, counted after it was taken out. In [A, B, C, D],
// moving 0 to 2 gives [B, C, A, D] and moving 3 to 1 gives [A, D, B, C]. The last position n - 1
// is valid, as inserting at the end of the shortened list is allowed.
void GoodsDetailPageState::moveEntry(const QString &key, int from, int to)
{
    Row l = list(key);
    const int n = int(l.size());
    if (!editable || from == to || from < 0 || to < 0 || from >= n || to >= n)
        return;
    // Copied first, since erasing destroys the element that is to be inserted again.
    Row moved = l[size_t(from)];
    l.erase(size_t(from));
    l.insert(l.begin() + to, moved);
    data[toStd(key)] = l;
    rebuild();
}

// While viewing, a tap shows the picture large; while editing, it lets the user choose another
// one.
QCoro::Task<void> GoodsDetailPageState::tapColourImage(int index)
{
    const Row colours = list(kColors);
    if (index < 0 || index >= int(colours.size()))
        co_return;
    // A picked file is shown from its local path, a server picture through the client's full
    // address, and a colour without a picture by the empty image.
    const QString url = rowText(colours[size_t(index)], "avatar_url");
    const QString preview = url.isEmpty() ? QStringLiteral("assets/empty.png")
                                          : (ImageUtil::isPickedFile(url) ? url : AppUtil::currentClientHttpUrl(url));
    if (!editable) {
        ImageUtil::previewImage(preview);
        co_return;
    }
    // A chooser set on the state takes the place of the gallery and is given the current picture
    // to show.
    std::optional<QString> chosen;
    if (colourChooser)
        chosen = co_await life(colourChooser(preview));
    else
        chosen = co_await life(ImageUtil::pickImage(ImageSourceType::gallery));
    // The list is measured again because colours may have been removed while the chooser was open;
    // the index checked at the start may no longer exist.
    if (!chosen || index >= int(list(kColors).size()))
        co_return;
    // Only the local path is stored here. The upload waits for uploadColourPictures, so leaving
    // without saving sends nothing.
    data[toStd(kColors)][size_t(index)]["avatar_url"] = toStd(*chosen);
    rebuild();
}

// ---------------------------------------------------------------- bottom bar

QList<GoodsDetailPageState::BarButton> GoodsDetailPageState::bottomButtons() const
{
    // Stays empty while adding or editing too: the pages behind the buttons need the id of a
    // stored goods.
    QList<BarButton> out;
    // A goods that did not load has no figures or stock to open.
    if (id.isEmpty() || editable || recordMissing())
        return out;
    Row idArg = Row::object();
    idArg["id"] = toStd(id);
    out.append({QStringLiteral("概况"), QStringLiteral("/client_goods_overview_page"), idArg});
    if (AppUtil::currentUiType() != 1) {
        Row billArgs = Row::object();
        billArgs["goods_id"] = toStd(id);
        billArgs["doSelectGoods"] = true;
        const std::pair<const char *, const char *> bills[] = {
            {"采购收货", "app_purchase_inbound_detail"},
            {"销售出库", "app_sale_outbound_detail"},
            {"销售退货", "app_sale_inbound_return_detail"},
        };
        // A bill button needs its add right from m_appAddPerms, so it can turn up after the
        // others, once the lookup has replied. The route comes from the key with "app_" cut off:
        // "app_sale_outbound_detail" opens "/client_sale_outbound_detail".
        for (const auto &[label, app] : bills)
            if (rowValue(m_appAddPerms, app) == Row(true))
                out.append({QString::fromUtf8(label), QStringLiteral("/client_") + QString::fromUtf8(app).mid(4), billArgs});
    }
    Row stockArgs = Row::object();
    stockArgs["goods_id"] = toStd(id);
    out.append({QStringLiteral("库存"), QStringLiteral("/client_rpt_one_goods_stock_v2"), stockArgs});
    return out;
}

// Opens the page without waiting for its result; nothing here depends on how the opened page ends.
void GoodsDetailPageState::pressBottomButton(const BarButton &button)
{
    if (Navigator *nav = Navigator::instance())
        detach(nav->push(button.route, button.args));
}

// ---------------------------------------------------------------- view

namespace {

// The 64 x 64 picture of a colour with its name (and id) on a dark strip along the bottom.
QWidget *colourChip(GoodsDetailPageState *state, int index, const Row &colour)
{
    // A colour named "红" with id "12" is captioned "红(12)"; without an id the name stands alone.
    const QString id = rowText(colour, "id");
    QString caption = rowText(colour, "name");
    if (!id.isEmpty())
        caption += QLatin1Char('(') + id + QLatin1Char(')');
    auto *strip = new QLabel(caption);
    strip->setObjectName(QStringLiteral("colourCaption"));
    strip->setAlignment(Qt::AlignCenter);
    strip->setStyleSheet(QStringLiteral("background:rgba(0,0,0,178);color:white;font-size:11px;"));
    WidgetUtil::PictureBoxOptions o;
    o.topWidget = strip;
    o.topAlignment = Qt::AlignBottom | Qt::AlignHCenter;
    o.topFillWidth = true;
    // The tap holds the index at build time, which matches the list because the chips are built
    // again from it; tapColourImage checks the range anyway.
    QPointer<GoodsDetailPageState> s(state);
    o.onTap = [s, index] {
        if (s)
            RecordPageState::start(s->tapColourImage(index));
    };
    const QString url = rowText(colour, "avatar_url");
    PictureBox *box = WidgetUtil::clipRRectAvatarImageWidget(ImageUtil::imageByUrl(url), 64, 64, o);
    box->setObjectName(QStringLiteral("colourChip"));
    return box;
}

// The view of the goods record. It adds the bottom bar below the inherited body and supplies the
// widgets for the head, the rows and the list editors, reading everything from the state it
// created.
class GoodsDetailPage : public DetailPage
{
public:
    GoodsDetailPage() : DetailPage(new GoodsDetailPageState())
    {
        m_bar = new QWidget(this);
        m_bar->setObjectName(QStringLiteral("goodsDetailBottomButtons"));
        m_barLayout = new QHBoxLayout(m_bar);
        m_barLayout->setContentsMargins(8, 2, 8, 2);
        bodyLayout()->addWidget(m_bar);
        // The bar follows the state's signal, so switching to editing or receiving the bill rights
        // redraws it. The direct call after this covers the time before the first signal.
        connect(state(), &RecordPageState::changed, this, [this] { refreshBar(); });
        refreshBar();
    }

protected:
    // Builds widgets keyed by the same names that formFieldModelByField puts into fieldType; a key
    // that differs between the two would leave the placeholder without its widget.
    WidgetsByType extraWidgets() override
    {
        auto *s = goods();
        WidgetsByType map;
        // Gives null for a field the state hides, so the widget helpers must be handed fields that
        // may be absent.
        auto field = [s](const QString &key) -> QWidget * {
            std::optional<FormFieldModel> m = s->formFieldModelByField(key);
            return m ? FormUtil::formWidget(*m) : nullptr;
        };
        map.insert(kHead, DetailWidgets::leftAvatarRightTwoWidget(s, field(QStringLiteral("name")), field(QStringLiteral("code"))));
        for (const auto &row : GoodsDetailPageState::layoutRows())
            DetailWidgets::addRowWidgets(s, map, row.first, row.second);
        QPointer<GoodsDetailPageState> self(s);
        // The lambda itself runs only during this call and may capture by reference. The remove
        // and move callbacks run much later, so they hold the key by value and the state through a
        // QPointer.
        auto editor = [&](const QString &key, const QString &title, const QString &hint, std::function<void()> pick,
                          const QList<QWidget *> &chips) {
            ChipListOptions o;
            o.title = title;
            o.hint = hint;
            o.editing = s->editable;
            o.onTitleTap = std::move(pick);
            o.onRemove = [self, key](int i) {
                if (self)
                    self->removeEntry(key, i);
            };
            o.onMove = [self, key](int from, int to) {
                if (self)
                    self->moveEntry(key, from, to);
            };
            auto *w = new ChipListEditor(o, chips);
            w->setObjectName(key + QStringLiteral("Editor"));
            map.insert(key, w);
        };
        QList<QWidget *> colours;
        const Row colourList = s->list(kColors);
        for (size_t i = 0; i < colourList.size(); ++i)
            colours << colourChip(s, int(i), colourList[i]);
        editor(kColors, QStringLiteral("货品颜色"), QStringLiteral("点击选择颜色，长按可以拖动排序"),
               [self] { if (self) RecordPageState::start(self->pickColours()); }, colours);
        auto texts = [s](const QString &key) {
            QList<QWidget *> chips;
            for (const Row &e : s->list(key))
                chips << ChipListEditor::textChip(rowText(e, "name"));
            return chips;
        };
        editor(kSizes, s->sizesTitle(), QStringLiteral("点击选择尺码，长按可以拖动排序"),
               [self] { if (self) RecordPageState::start(self->selectSizes()); }, texts(kSizes));
        // The same test as in formFieldModelByField, so the editor exists exactly when its
        // placeholder does.
        if (s->canShowSupplier())
            editor(kSuppliers, QStringLiteral("所属供应商"), QStringLiteral("点击选择供应商，长按可以拖动排序"),
                   [self] { if (self) RecordPageState::start(self->pickSuppliers()); }, texts(kSuppliers));
        return map;
    }

private:
    // The cast holds because the constructor creates the state as a GoodsDetailPageState.
    GoodsDetailPageState *goods() const { return static_cast<GoodsDetailPageState *>(state()); }

    // Rebuilds the bar from scratch. takeAt only detaches an item from the layout, so the button
    // and its item are deleted separately; for the stretch, widget() is null and deleting it does
    // nothing.
    void refreshBar()
    {
        while (QLayoutItem *item = m_barLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const QList<GoodsDetailPageState::BarButton> buttons = goods()->bottomButtons();
        m_bar->setVisible(!buttons.isEmpty());
        // The stretch comes first and takes the free width, which pushes the buttons to the end of
        // the bar.
        m_barLayout->addStretch(1);
        for (const auto &b : buttons) {
            auto *button = new QPushButton(b.label, m_bar);
            button->setObjectName(QStringLiteral("goodsBarButton"));
            button->setFlat(true);
            QPointer<GoodsDetailPageState> s(goods());
            // The button's data is captured by value, as the list it comes from ends with this
            // function.
            connect(button, &QPushButton::clicked, this, [s, b] {
                if (s)
                    s->pressBottomButton(b);
            });
            m_barLayout->addWidget(button);
        }
    }

    QWidget *m_bar = nullptr;
    QHBoxLayout *m_barLayout = nullptr;
};

} // namespace

// Has to run before anything opens "/client_goods_detail". The factory makes a new page, with a
// state of its own, each time it is called.
void registerGoodsDetailPage()
{
    routes::registerPage(QStringLiteral("/client_goods_detail"), [] { return static_cast<Page *>(new GoodsDetailPage()); });
}
