/*
 * Runs a record page from a table of declared fields, built at first use, in which form models,
 * text reads and save values look fields up by name. The record lives in data as JSON while the
 * typed text lives in the controllers, so a step that changes a value has to decide which of the
 * two it writes. A load notifies the opening list, lets the page fill its fields and then
 * remembers their texts. Waits go through life, so that a step can end when its page has gone.
 */
#include "mixins/detail_page_state_mixin.h"

#include "mixins/detail_change_sink.h"

#include "utils/http/app_error.h"
#include "utils/session/app_perm.h"
#include "utils/session/app_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/http/http_util.h"
#include "utils/image/image_util.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/clock.h"

#include <QFileInfo>
#include <QPointer>

namespace {

// The picker arguments of a list page opened to choose enabled records.
Row pickerArgs(int openType, int selectType, const QStringList &selected, const std::optional<QString> &appTitle)
{
    Row args = Row::object();
    args["openType"] = openType;
    args["selectType"] = selectType;
    Row ids = Row::array();
    for (const QString &s : selected)
        ids.push_back(toStd(s));
    args["selectedItems"] = ids;
    Row filter = Row::object();
    filter["state"] = 1;
    args["filter"] = filter;
    // The key is there even without a title; its value is then JSON null.
    args["appTitle"] = appTitle ? Row(toStd(*appTitle)) : Row();
    return args;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DetailPageStateMixin

DetailPageStateMixin::DetailPageStateMixin(QObject *parent) : RecordPageState(parent) {}

// The controllers are children of this object and go with it.
DetailPageStateMixin::~DetailPageStateMixin() = default;

QHash<QString, DetailFieldConfig> &DetailPageStateMixin::fieldConfigs()
{
    // A flag decides, not the map being empty, so a page that declares no fields is not asked for
    // them again at each call.
    if (!m_fieldsBuilt) {
        m_fieldsBuilt = true;
        for (auto [name, config] : fieldConfigList()) {
            // A controller the page supplied is kept; otherwise one is made as a child of this
            // object. The loop works on copies, so the controller has to be set before the insert.
            // A name listed twice ends with the later config.
            if (config.hasController && !config.controller)
                config.controller = new TextEditingController(this);
            m_fieldConfigs.insert(name, config);
        }
    }
    return m_fieldConfigs;
}

QCoro::Task<void> DetailPageStateMixin::openSteps()
{
    QCoro::Task<void> init = extraInitState();
    co_await life(std::move(init));
    // A record's load reads the rights itself; a new record needs them to offer its actions.
    if (id.isEmpty()) {
        QCoro::Task<void> rights = initPerms();
        co_await life(std::move(rights));
    }
}

QCoro::Task<void> DetailPageStateMixin::applyLoaded(Row record)
{
    // The notice is built from data, not from the record passed in, so data must hold the loaded
    // record by now. It goes out before the page's hook, so a failure there does not cost the list
    // its update.
    notifyList(reloadNotice());
    co_await life(afterReload(std::move(record)));
    // Has to follow afterReload, so that the texts the page sets there are the ones remembered as
    // loaded.
    rememberLoadedTexts(fieldConfigs());
    rebuild();
}

Row DetailPageStateMixin::reloadNotice() const
{
    Row change = Row::object();
    // A page opened for a new record goes on reporting type 0 when it reloads that record after
    // the save, since the opening list may not have it yet.
    change["type"] = openedForAdd ? 0 : 1;
    // The id goes as the record holds it, while the add and delete notices send it as text.
    change["id"] = rowValue(data, "id");
    change["data"] = data;
    return change;
}

void DetailPageStateMixin::reportAdded(const QString &newId)
{
    notifyList(DetailChangeSink::change(0, newId));
}

void DetailPageStateMixin::notifyList(const Row &change)
{
    if (acceptsFromState(fromState))
        reportChange(change);
}

QCoro::Task<void> DetailPageStateMixin::beforeDoAdd()
{
    // An override that skips this base step must empty the id itself: the title and the actions
    // tell a new record from an existing one by it.
    data = Row::object();
    id.clear();
    avatarUrl.clear();
    state = 1;
    multiSelectedIds.clear();
    rebuild();
    co_return;
}

QCoro::Task<void> DetailPageStateMixin::doAdd()
{
    // The fields are emptied before the hook runs, so presets that beforeDoAdd puts into them
    // survive. The other way round they would be wiped.
    for (auto &config : fieldConfigs())
        if (config.controller)
            config.controller->clear();
    loadedTexts.clear();
    // A copy on the frame, which can be asked after the wait without touching this object; editing
    // is switched on only when the page is still there.
    const PageLife self = life;
    co_await life(beforeDoAdd());
    if (self)
        setEditable(true);
}

QCoro::Task<std::optional<Row>> DetailPageStateMixin::savePostBody()
{
    std::optional<Row> body;
    try {
        // No body can mean two things to the caller: the page refused and told the user itself, or
        // building failed and the message was shown here. Neither needs a further message.
        body = co_await life(getSavePostData());
    } catch (...) {
        life.rethrowIfGone();
        // A failed upload comes as a cancellation (shown by its own step): nothing more is shown.
        MessageUtil::showErrorMessage(std::current_exception());
        co_return std::nullopt;
    }
    co_return body;
}

QString DetailPageStateMixin::deleteConfirmText() const
{
    return QStringLiteral("确定要删除[") + rowText(data, "name") + QStringLiteral("]吗？");
}

QCoro::Task<void> DetailPageStateMixin::onDeleted(Row recordId)
{
    Row change = Row::object();
    change["type"] = 0;
    change["id"] = toStd(jsonText(recordId));
    // The list hears of the deletion before the page's own hook, so a failure in afterDelete
    // cannot keep the deleted record in the list unannounced.
    notifyList(change);
    co_await life(afterDelete());
}

QString DetailPageStateMixin::pageTitle() const
{
    // The id is asked before the editing flag, so an unsaved record has the add title whether or
    // not it is being edited.
    if (id.isEmpty())
        return addTitle();
    return editable ? setTitle() : viewTitle();
}

QList<RecordPageState::Action> DetailPageStateMixin::actions() const
{
    QList<Action> list;
    // Editing offers these two actions alone; copy, add and delete come back when it ends.
    if (editable) {
        list << Action{QStringLiteral("cancel"), QStringLiteral("取消"), QStringLiteral("undo")}
             << Action{QStringLiteral("save"), QStringLiteral("保存"), QStringLiteral("save")};
        return list;
    }
    // A record that did not load offers nothing of its own: only a new one may be started. Nor is
    // there anything to copy while the opening still reads.
    if (offersCopy() && formOffered())
        list << Action{QStringLiteral("copy"), QStringLiteral("复制"), QStringLiteral("content_copy")};
    if (canAdd())
        list << Action{QStringLiteral("add"), QStringLiteral("新增"), QStringLiteral("add_circle_outline")};
    if (recordMissing())
        return list;
    if (canEdit() && !id.isEmpty())
        list << Action{QStringLiteral("edit"), QStringLiteral("编辑"), QStringLiteral("edit")};
    if (canDel() && !id.isEmpty())
        list << Action{QStringLiteral("delete"), QStringLiteral("删除"), QStringLiteral("delete_forever")};
    return list;
}

FormFieldModels DetailPageStateMixin::formFieldModels()
{
    FormFieldModels models;
    // The order of formFields is the order on the form. A name for which there is no model is
    // skipped without a message.
    for (const QString &f : formFields())
        if (auto m = formFieldModelByField(f))
            models << *m;
    return models;
}

QList<FormFieldModels> DetailPageStateMixin::formGroupFieldModels()
{
    QList<FormFieldModels> groups;
    for (const QStringList &group : fromGroupFieldsList()) {
        FormFieldModels models;
        for (const QString &f : group)
            if (auto m = formFieldModelByField(f))
                models << *m;
        // A group is added even when none of its fields gave a model, so the result keeps the
        // positions of fromGroupFieldsList.
        groups << models;
    }
    return groups;
}

QCoro::Task<void> DetailPageStateMixin::selectFieldDate(QString field)
{
    if (!editable || !dateChooser)
        co_return;
    // Ten characters are the day part, so a text with a time behind its date still parses.
    QDate initial = QDate::fromString(rowText(data, toStd(field)).left(10), QStringLiteral("yyyy-MM-dd"));
    if (!initial.isValid())
        initial = Clock::today();
    std::optional<QDate> chosen = co_await life(dateChooser(initial, QDate(1900, 1, 1), QDate(9999, 12, 31)));
    if (!chosen || !chosen->isValid())
        co_return;
    setFieldValue(field, chosen->toString(QStringLiteral("yyyy-MM-dd")));
    rebuild();
}

std::optional<FormFieldModel> DetailPageStateMixin::getFormFieldModel(const QString &field,
                                                                      std::function<void(const Row &)> onChanged,
                                                                      FormSuffix suffixWidget, bool required)
{
    auto &configs = fieldConfigs();
    auto it = configs.find(field);
    if (it == configs.end())
        return std::nullopt;
    // A reference into the table, good because nothing is inserted after the table was built.
    const DetailFieldConfig &c = *it;
    FormFieldModel m;
    m.controller = c.controller;
    m.labelText = c.labelText;
    m.maxLines = 1;
    m.required = required;
    // Leaving early skips the length limit, the formatters, the validator, the change callback and
    // the suffix, so an existing value is not measured against rules for typing it. The required
    // mark is already set and stays.
    if (c.readOnlyBySet && !id.isEmpty()) {
        m.readOnly = true;
        return m;
    }
    m.maxLength = c.maxLength;
    m.inputFormatters = c.inputFormatters;
    m.keyboardType = c.keyboardType;
    m.textCapitalization = c.textCapitalization;
    m.validatorFunc = c.validatorFunc;
    m.onChanged = std::move(onChanged);
    m.suffixWidget = std::move(suffixWidget);
    m.readOnly = !editable || c.readOnly;
    if (c.typedNumber)
        takeTypedNumbers(m, *c.typedNumber, textAsLoaded(field));
    return m;
}

QStringList DetailPageStateMixin::fromGroupFields() const
{
    QStringList all;
    for (const QStringList &g : fromGroupFieldsList())
        all << g;
    return all;
}

TextEditingController *DetailPageStateMixin::fieldController(const QString &field)
{
    auto &configs = fieldConfigs();
    auto it = configs.find(field);
    // An unknown name and a field declared without a controller look the same to callers:
    // setFieldValue then does nothing and getFieldValue gives empty text.
    return it == configs.end() ? nullptr : it->controller;
}

void DetailPageStateMixin::setFieldValue(const QString &field, const QString &text)
{
    if (auto *c = fieldController(field))
        c->setText(text);
}

QString DetailPageStateMixin::getFieldValue(const QString &field)
{
    auto *c = fieldController(field);
    return c ? c->text().trimmed() : QString();
}

void DetailPageStateMixin::setRowWidgetValue(const Row &record, const QStringList &fields)
{
    for (const QString &f : fields)
        setFieldValue(f, rowText(record, toStd(f)));
}

Row DetailPageStateMixin::fieldSaveValue(const QString &field)
{
    auto &configs = fieldConfigs();
    auto it = configs.find(field);
    // A figure field hands over its raw text, and typedNumberText decides what is sent. Every
    // other field goes through the trimmed read, which gives "" for an unknown name.
    if (it != configs.end() && it->typedNumber && it->controller)
        return toStd(typedNumberText(it->controller->text(), *it->typedNumber));
    return toStd(getFieldValue(field));
}

Row DetailPageStateMixin::fieldTexts(const QStringList &fields)
{
    Row values = Row::object();
    // Each name asked for gets a key, also when its text is empty, so a field the user cleared is
    // sent as "" and not left out.
    for (const QString &f : fields)
        values[toStd(f)] = fieldSaveValue(f);
    return values;
}

QCoro::Task<void> DetailPageStateMixin::selectSimpleItem(QString idKey, QString nameKey, QString route, int selectType,
                                                         std::optional<QString> appTitle)
{
    if (!editable || !Navigator::instance())
        co_return;
    const QString current = rowText(data, toStd(idKey));
    QStringList selected;
    // Without this test a record with no choice yet would hand the picker one blank id as its
    // selection.
    if (!current.isEmpty())
        selected << current;
    Row args = pickerArgs(1, selectType, selected, appTitle);
    std::optional<Row> picked = co_await life(Navigator::instance()->push(route, std::move(args)));
    // Going back changes nothing; a confirmed empty choice (an empty map) empties the field and
    // its id, so a picked value can be taken away again.
    if (!picked || !picked->is_object())
        co_return;
    // The id and the name are replaced together, so data never pairs the id of one record with the
    // name of another. The text field is set separately, because it does not follow data by
    // itself.
    data[toStd(idKey)] = toStd(rowText(*picked, "id"));
    data[toStd(nameKey)] = toStd(rowText(*picked, "name"));
    rebuild();
    setFieldValue(nameKey, rowText(*picked, "name"));
}

QCoro::Task<void> DetailPageStateMixin::multiSelectSimpleItem(QString idListKey, QString listKey, QString route,
                                                              QString namesField)
{
    if (!editable || !Navigator::instance())
        co_return;
    Row args = pickerArgs(2, 0, multiSelectedIds.value(idListKey), std::nullopt);
    std::optional<Row> result = co_await life(Navigator::instance()->push(route, std::move(args)));
    if (!result || !result->is_object())
        co_return;
    const Row selected = rowValue(*result, "selected");
    const Row removed = rowValue(*result, "removed");
    const std::string key = toStd(listKey);
    // The merge works on a copy and starts from an empty array when data has no list under the
    // key; data changes only once the merge is complete.
    Row list = data.is_object() && data.contains(key) && data[key].is_array() ? data[key] : Row::array();
    // Removals come first, so an id found in both maps ends up in the list with its new row. From
    // 1 and 2, with 2 removed and 2 and 3 selected, the result is 1, 2, 3.
    if (removed.is_object()) {
        for (const auto &[rid, row] : removed.items()) {
            Q_UNUSED(row);
            for (size_t i = 0; i < list.size(); ++i) {
                if (rowText(list[i], "id") == toQ(rid)) {
                    list.erase(i);
                    // Erasing shifts the later entries, so the loop stops here; one removal takes
                    // out one entry.
                    break;
                }
            }
        }
    }
    if (selected.is_object()) {
        for (const auto &[sid, row] : selected.items()) {
            // The row's own id counts; the map key stands in only when the row has none.
            const QString rowId = row.is_object() && row.contains("id") ? rowText(row, "id") : toQ(sid);
            bool present = false;
            for (const Row &entry : list)
                present = present || rowText(entry, "id") == rowId;
            // An entry already listed keeps its old row, so choosing it again neither doubles nor
            // overwrites it.
            if (!present)
                list.push_back(row);
        }
    }
    data[key] = list;
    rebuild();
    QStringList ids, names;
    // Ids and names are taken from the merged list, not from the picker's answer, so the next
    // opening preselects just what the record now holds.
    for (const Row &entry : list) {
        ids << rowText(entry, "id");
        names << rowText(entry, "name");
    }
    multiSelectedIds.insert(idListKey, ids);
    if (!namesField.isEmpty())
        setFieldValue(namesField, names.join(QStringLiteral(", ")));
}

FormSuffix DetailPageStateMixin::clearSuffixIcon(const QString &field)
{
    auto *c = fieldController(field);
    // Judged at this call, not at the tap: the icon comes or goes when the suffix is built again.
    if (!c || c->text().isEmpty())
        return {};
    // The tap can come after the page has gone, so the callback holds a guarded pointer.
    QPointer<DetailPageStateMixin> self(this);
    FormSuffix s;
    s.icon = QStringLiteral("clear");
    s.onTap = [self, field] {
        if (!self)
            return;
        if (auto *ctl = self->fieldController(field))
            ctl->clear();
        self->data[toStd(field)] = "";
        const Row tap = self->fieldConfigs().value(field).tapParams;
        // A picker field also empties its id and name keys. With only the text cleared, data would
        // keep the id of a value that is no longer shown.
        if (tap.is_object()) {
            for (const char *k : {"idField", "nameField"}) {
                const QString name = rowText(tap, k);
                if (!name.isEmpty())
                    self->data[toStd(name)] = "";
            }
        }
        self->rebuild();
    };
    return s;
}

FormSuffix DetailPageStateMixin::scannerIcon(std::function<void(const QString &)> action)
{
    FormSuffix s;
    s.icon = QStringLiteral("scan");
    // The scan is the page's: what it read reaches the page only while the page is there.
    s.onTap = [action, pageLife = life] {
        // The coroutine takes both values as parameters, which live in its frame; this lambda
        // object is gone as soon as the tap handler returns.
        auto run = [](PageLife life, std::function<void(const QString &)> act) -> QCoro::Task<void> {
            if (!Navigator::instance())
                co_return;
            std::optional<Row> r = co_await life(Navigator::instance()->push(QStringLiteral("/scanner"), Row::object()));
            // Going back without a scan gives no value, and the action is then not called.
            if (r && !r->is_null() && act)
                act(jsonText(*r));
        };
        RecordPageState::start(run(pageLife, action));
    };
    return s;
}

QString DetailPageStateMixin::avatarPreviewUrl() const
{
    if (avatarUrl.isEmpty())
        return QStringLiteral("assets/empty.png");
    // A picked file's own path is returned as it is; only a server address is completed with the
    // server's base.
    if (ImageUtil::isPickedFile(avatarUrl))
        return avatarUrl;
    return AppUtil::currentClientHttpUrl(avatarUrl);
}

QCoro::Task<void> DetailPageStateMixin::tapAvatarImage()
{
    const QString preview = avatarPreviewUrl();
    if (!editable) {
        ImageUtil::previewImage(preview);
        co_return;
    }
    std::optional<QString> chosen;
    if (avatarChooser)
        chosen = co_await life(avatarChooser(preview));
    else
        chosen = co_await life(ImageUtil::pickImage(ImageSourceType::gallery));
    // No choice keeps the present picture, while an empty text is a choice and takes the picture
    // away.
    if (!chosen)
        co_return;
    avatarUrl = *chosen;
    rebuild();
}

Row DetailPageStateMixin::pickedUploads() const
{
    Row picked = Row::object();
    if (!avatarUrl.isEmpty() && ImageUtil::isPickedFile(avatarUrl))
        picked["avatar_url"] = toStd(avatarUrl);
    return picked;
}

QCoro::Task<bool> DetailPageStateMixin::appendAvatar(QStringList &fields, Row &values, QString uploadName)
{
    // True here means that the save may go on with nothing appended. A body built only for
    // comparison must not upload anything.
    if (avatarUrl.isEmpty() || !ImageUtil::isPickedFile(avatarUrl) || buildingForComparison())
        co_return true;
    // A file of exactly 1048576 bytes still passes; one byte more stops the save before any
    // upload.
    if (QFileInfo(avatarUrl).size() > 1048576) {
        MessageUtil::showToast(QStringLiteral("头像文件大小不能超过1M"));
        co_return false;
    }
    UploadResult up;
    bool uploaded = false;
    const PageLife self = life;
    try {
        up = co_await life(ImageUtil::uploadPickedAs(avatarUrl, uploadName));
        uploaded = true;
    } catch (...) {
        life.rethrowIfGone();
    }
    // The upload's failure was shown by its loading step: end the save without a second message.
    // A page that went during the upload ends its save the same way: its caller touches nothing.
    if (!uploaded || !self)
        throw AppError::cancelled();
    // Both lists are touched only after the upload succeeded, so a failed one leaves the caller's
    // fields and values as they were.
    fields << QStringLiteral("avatar_url") << QStringLiteral("static_file_id");
    values["avatar_url"] = toStd(up.webUrl);
    values["static_file_id"] = toStd(up.fileId);
    co_return true;
}
