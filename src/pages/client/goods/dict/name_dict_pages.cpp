/*
 * Runs the list and record pages of all dictionaries, each driven by its row of the table. Classic
 * records build their form here: the row's switches for code, sizes and colours decide what is
 * configured, shown, loaded and saved, so these places must agree. Server pages add little to
 * their shared states beyond the row. Sizes live in a model and colours in the record data with a
 * text beside it; both change through methods that do nothing unless the page is editable.
 * Registration binds a copy of each row to its two routes.
 */
#include "pages/client/goods/dict/name_dict_pages.h"

#include "mixins/detail_change_sink.h"
#include "pages/client/goods/dict/colour_field.h"
#include "pages/client/goods/dict/size_models.h"
#include "pages/client/goods/dict/size_picker_page.h"
#include "pages/client/goods/dict/sizes_editor.h"
#include "pages/routes/route_table.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/message_util.h"
#include "utils/session/option_util.h"
#include "utils/text/pinyin_util.h"
#include "utils/text/validator_util.h"
#include "utils/theme/color_util.h"
#include "widgets/detail/detail_page.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/list/list_page.h"
#include "widgets/list/simple_list_page.h"

namespace {

const QString kName = QStringLiteral("name");
const QString kCode = QStringLiteral("code");
const QString kCreatedAt = QStringLiteral("created_at");
// The form's place of the sizes editor.
const QString kSizes = QStringLiteral("sizes");
const QString kBackground = QStringLiteral("background_color");
const QString kForeground = QStringLiteral("foreground_color");

} // namespace

// ---------------------------------------------------------------- classic list

NameDictListPageState::NameDictListPageState(DictionaryDef def, QObject *parent)
    : ListPageStateMixin(parent), m_def(std::move(def))
{
}

QString NameDictListPageState::itemTitle(const Row &row) const
{
    const QString name = rowText(row, "name");
    if (!m_def.cardShowsCode)
        return name;
    // Without a code the brackets go too, so a card never reads "name()".
    const QString code = rowText(row, "code");
    return code.isEmpty() ? name : name + QLatin1Char('(') + code + QLatin1Char(')');
}

QString NameDictListPageState::itemSubTitle(const Row &row) const
{
    if (!m_def.hasSizes())
        return {};
    // The sizes sit under the key the row names, and are joined in the order the model gives them.
    return SizeListModel::fromValue(rowValue(row, toStd(m_def.sizesField))).join(QStringLiteral(", "));
}

// ---------------------------------------------------------------- classic record

NameDictRecordPageState::NameDictRecordPageState(DictionaryDef def, QObject *parent)
    : DetailPageStateMixin(parent), m_def(std::move(def))
{
    // Until the option has been read the rule is the one a new page starts with.
    if (m_def.hasCode() && !m_def.codeRuleOption.isEmpty())
        m_codeRule = QStringLiteral("pinyin");
}

QList<NamedFieldConfig> NameDictRecordPageState::fieldConfigList() const
{
    QList<NamedFieldConfig> list;
    DetailFieldConfig name;
    name.labelText = m_def.nameLabel();
    name.maxLength = m_def.nameMax;
    name.readOnlyBySet = m_def.nameLockedOnceSaved;
    // The check holds its own copy of the row instead of this, so it stays valid however long the
    // form keeps it. The code's check below copies its limit and label for the same reason.
    const DictionaryDef def = m_def;
    name.validatorFunc = [def](const QString &text) { return def.checkName(text); };
    list.append({kName, name});
    if (m_def.hasCode()) {
        DetailFieldConfig code;
        code.labelText = m_def.codeLabel;
        code.maxLength = m_def.codeMax;
        // Fixed once the record has an id, in step with nameEdited, which leaves the code of a
        // saved record alone.
        code.readOnlyBySet = true;
        code.textCapitalization = TextCapitalization::Characters;
        const int max = m_def.codeMax;
        const QString label = m_def.codeLabel;
        code.validatorFunc = [max, label](const QString &text) { return ValidatorUtil::lengthMax(text, max, label); };
        list.append({kCode, code});
    }
    if (m_def.colourFields) {
        for (const auto &[key, label] : {std::pair{kBackground, QStringLiteral("背景色")}, std::pair{kForeground, QStringLiteral("前景色")}}) {
            DetailFieldConfig colour;
            colour.labelText = label;
            // Closed to typing: the text changes when a record is loaded or through pickColour, so
            // it keeps the format written there.
            colour.readOnly = true;
            list.append({key, colour});
        }
    }
    DetailFieldConfig created;
    created.labelText = QStringLiteral("创建时间");
    created.readOnly = true;
    list.append({kCreatedAt, created});
    return list;
}

QStringList NameDictRecordPageState::formFields() const
{
    // The order on the page. afterReload walks the same list, so a key added here is also read
    // from the record.
    QStringList fields{kName};
    if (m_def.hasCode())
        fields << kCode;
    if (m_def.hasSizes())
        fields << kSizes;
    if (m_def.colourFields)
        fields << colourKeys();
    fields << kCreatedAt;
    return fields;
}

bool NameDictRecordPageState::acceptsFromState(const Row &fromState) const
{
    auto *list = dynamic_cast<NameDictListPageState *>(DetailChangeSink::find(fromState));
    // All classic lists share one class, so the cast alone would let a region list take the
    // changes of a customer group. The entity tells them apart.
    return list && list->def().entity == m_def.entity;
}

QCoro::Task<void> NameDictRecordPageState::extraInitState()
{
    // Without a code field or an option for it there is nothing to read, and the page opens
    // without a request.
    if (!m_def.hasCode() || m_def.codeRuleOption.isEmpty())
        co_return;
    // A copy kept in the coroutine, so that it can still be asked after the wait whether the page
    // is there.
    const PageLife self = life;
    try {
        QCoro::Task<Row> read = OptionSetting::getOptionSettingContent(m_def.codeRuleOption);
        const Row content = co_await life(std::move(read));
        // An option without a value gives an empty rule, and codes are then not made from the
        // name.
        if (self)
            m_codeRule = content.is_null() ? QString() : jsonText(content);
    } catch (...) {
        life.rethrowIfGone();
        // The page still opens: codes are then typed by hand.
        if (self) {
            m_codeRule.clear();
            MessageUtil::showErrorMessage(std::current_exception());
        }
    }
}

std::optional<FormFieldModel> NameDictRecordPageState::formFieldModelByField(const QString &field)
{
    if (field == kSizes) {
        // The view puts the sizes editor in its place.
        FormFieldModel m;
        m.fieldType = kSizes;
        return m;
    }
    if (m_def.colourFields && colourKeys().contains(field)) {
        // The view puts a colour field in its place, built from this model.
        std::optional<FormFieldModel> m = getFormFieldModel(field);
        if (m) {
            m->fieldType = field;
            m->readOnly = true;
        }
        return m;
    }
    std::function<void(const Row &)> onChanged;
    // Typing drives another field in one case only: the name of a new, editable record whose
    // dictionary has codes. For the other fields the callback stays empty.
    if (field == kName && m_def.hasCode() && id.isEmpty() && editable) {
        QPointer<NameDictRecordPageState> self(this);
        onChanged = [self](const Row &value) {
            if (self)
                self->nameEdited(jsonText(value));
        };
    }
    // The result may be none, hence the test before it is changed.
    std::optional<FormFieldModel> m = getFormFieldModel(field, std::move(onChanged));
    if (m && field == kName)
        m->maxLines = m_def.nameMaxLines;
    return m;
}

void NameDictRecordPageState::nameEdited(const QString &text)
{
    // Asked again at each edit, because the record may have got its id, and the option may have
    // been read, since the callback was made. Until the option is read the rule is "pinyin", so a
    // name typed early fills the code too.
    if (!id.isEmpty() || !editable || m_codeRule != QLatin1String("pinyin"))
        return;
    fillFromName(kCode, PinyinUtil::codeFromName(text));
}

QCoro::Task<void> NameDictRecordPageState::afterReload(Row record)
{
    for (const QString &f : formFields()) {
        // The sizes have no text field; they are loaded into their model below, from the key the
        // row names.
        if (f == kSizes)
            continue;
        const Row &value = rowValue(record, toStd(f));
        setFieldValue(f, f == kCreatedAt ? SimpleDetailPageStateMixin::loadedText(value, QStringLiteral("datetime"))
                                         : jsonText(value));
    }
    if (m_def.hasSizes())
        m_sizes = SizeListModel(SizeListModel::fromValue(rowValue(record, toStd(m_def.sizesField))));
    // An absent state is a disabled record; "1" in text counts as 1.
    state = rowInt(record, "state") == 1 ? 1 : 0;
    // Comes after the texts, the sizes and the state, so the form is redrawn from one complete
    // record.
    rebuild();
    co_return;
}

QCoro::Task<std::optional<Row>> NameDictRecordPageState::getSavePostData()
{
    // Keys and values grow side by side: a key is added to the list for whatever is put into
    // values. A customer tag sends name, background_color, foreground_color and state; a colour
    // sends code, name and state. The creation time is not sent.
    QStringList fields;
    if (m_def.hasCode())
        fields << kCode;
    fields << kName;
    Row values = fieldTexts(fields);
    if (m_def.colourFields) {
        for (const QString &key : colourKeys()) {
            fields << key;
            // Taken from the text field, not from the record data; pickColour writes both so that
            // they agree.
            values[toStd(key)] = toStd(colourText(key));
        }
    }
    if (m_def.hasSizes()) {
        fields << m_def.sizesField;
        // Goes under the key of the row, which need not equal kSizes, the name of the editor's
        // place in the form.
        values[toStd(m_def.sizesField)] = m_sizes.toRow();
    }
    fields << QStringLiteral("state");
    values["state"] = state;
    co_return saveBody(fields, values);
}

const QStringList &NameDictRecordPageState::colourKeys()
{
    // One list for the form, the save and the view, so that all of them handle the same colours in
    // the same order.
    static const QStringList keys{kBackground, kForeground};
    return keys;
}

QString NameDictRecordPageState::colourText(const QString &key)
{
    auto *c = fieldController(key);
    // A field without a controller counts as empty text.
    return c ? c->text() : QString();
}

std::optional<QColor> NameDictRecordPageState::storedColour(const QString &key) const
{
    // Read from the record data, where pickColour puts a new colour before the rebuild, so a fresh
    // swatch already shows it. An empty text gives none, which the field paints transparent.
    const QString text = rowText(data, toStd(key));
    if (text.isEmpty())
        return std::nullopt;
    return ColorUtil::hexStringColor(text);
}

void NameDictRecordPageState::pickColour(const QString &key, const QColor &colour)
{
    // The dialog may close after editing has ended; the pick is then dropped without a word. Keys
    // other than the two colours are refused as well.
    if (!editable || !m_def.colourFields || !colourKeys().contains(key))
        return;
    const QString text = ColorUtil::colorHexStr(colour);
    // Both copies must change: the data feeds the swatch through storedColour, the text feeds the
    // save through colourText. With one of them missing the page would show one colour and send
    // another.
    data[toStd(key)] = toStd(text);
    setFieldValue(key, text);
    rebuild();
}

QCoro::Task<bool> NameDictRecordPageState::beforeSave()
{
    // Concerns dictionaries with sizes alone; for the others the empty model is normal and the
    // save goes on.
    if (m_def.hasSizes() && m_sizes.isEmpty()) {
        MessageUtil::showToast(QStringLiteral("尺码明细不能为空"));
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> NameDictRecordPageState::beforeDoAdd()
{
    // Emptied before the base prepares the new record, which would otherwise start with the sizes
    // of the last one.
    m_sizes = SizeListModel();
    co_await life(DetailPageStateMixin::beforeDoAdd());
}

SizeListModel::Added NameDictRecordPageState::addSize(const QString &text)
{
    // A page that is not editable answers as if the text were blank: nothing was added.
    if (!editable)
        return SizeListModel::Added::Blank;
    const SizeListModel::Added added = m_sizes.add(text);
    // The form is redrawn only when the list has really grown; any other answer leaves it alone
    // and goes back to the caller.
    if (added == SizeListModel::Added::Added)
        rebuild();
    return added;
}

void NameDictRecordPageState::removeSize(const QString &text)
{
    // Editability is tested first, so a locked record's sizes are not touched, and a removal that
    // finds nothing causes no redraw.
    if (editable && m_sizes.remove(text))
        rebuild();
}

void NameDictRecordPageState::moveSize(int from, int to)
{
    // A size dropped on its own place, say from 2 to 2, neither reaches the model nor redraws the
    // form.
    if (editable && from != to && m_sizes.move(from, to))
        rebuild();
}

QCoro::Task<void> NameDictRecordPageState::openAddSizeDialog()
{
    if (!editable)
        co_return;
    // The dialog's OK action may run after the page has closed, so it holds a guarded pointer
    // instead of this.
    QPointer<NameDictRecordPageState> self(this);
    InputDialogOptions options;
    options.barrierDismissible = true;
    options.cancelText = QStringLiteral("退出");
    options.okText = QStringLiteral("确定并新增");
    // Each OK adds the text and keeps the dialog open for the next size. The arguments are named
    // locals: a temporary handed straight to an awaited call may be destroyed twice.
    TextOkAction onOk = [self](QString text, WaitSteps) -> QCoro::Task<bool> {
        if (self)
            self->addSize(text);
        co_return false;
    };
    const QString title = QStringLiteral("新增尺码");
    QCoro::Task<bool> dialog = DialogUtil::showInputDialog(QString(), onOk, title, options);
    co_await life(std::move(dialog));
}

// ---------------------------------------------------------------- server pages

NameDictServerListPageState::NameDictServerListPageState(DictionaryDef def, QObject *parent)
    : SimpleListPageStateMixin(parent), m_def(std::move(def))
{
}

NameDictServerRecordPageState::NameDictServerRecordPageState(DictionaryDef def, QObject *parent)
    : SimpleDetailPageStateMixin(parent), m_def(std::move(def))
{
    // Copied into the base's member of the same name, because the base's checks do not know the
    // dictionary row.
    lengthMaxNeedsText = m_def.lengthMaxNeedsText;
}

QCoro::Task<void> NameDictServerRecordPageState::open(Row args)
{
    // Arguments that are no object, or that name no origin, pass through untouched.
    if (args.is_object() && args.contains(DetailChangeSink::routeArgKey)) {
        auto *list = dynamic_cast<NameDictServerListPageState *>(DetailChangeSink::find(args[DetailChangeSink::routeArgKey]));
        // A list of another dictionary is dropped from the arguments, and the record still opens,
        // without a list to report to. This has to happen before the arguments are moved into the
        // base.
        if (!list || list->def().entity != m_def.entity)
            args.erase(DetailChangeSink::routeArgKey);
    }
    QCoro::Task<void> opening = SimpleDetailPageStateMixin::open(std::move(args));
    co_await life(std::move(opening));
}

// ---------------------------------------------------------------- routes

namespace {

Page *classicListPage(const DictionaryDef &def) { return new ListPage(new NameDictListPageState(def)); }
// The record view; a dictionary with sizes shows its sizes editor in the form.
class NameDictRecordPage : public DetailPage
{
public:
    // The two switches are copied from the row, so the view can choose its widgets without keeping
    // the row itself.
    explicit NameDictRecordPage(const DictionaryDef &def)
        : DetailPage(new NameDictRecordPageState(def)), m_hasSizes(def.hasSizes()), m_hasColours(def.colourFields)
    {
    }

protected:
    WidgetsByType extraWidgets() override
    {
        WidgetsByType map;
        // The cast holds because the constructor created exactly this state.
        auto *s = static_cast<NameDictRecordPageState *>(state());
        // The map keys have to equal the field types set in formFieldModelByField; that is how an
        // editor gets to its place in the form.
        if (m_hasSizes)
            map.insert(kSizes, new SizesEditor(s));
        if (m_hasColours)
            for (const QString &key : NameDictRecordPageState::colourKeys())
                map.insert(key, new ColourField(s, key));
        return map;
    }

private:
    bool m_hasSizes;
    bool m_hasColours;
};

Page *classicRecordPage(const DictionaryDef &def) { return new NameDictRecordPage(def); }
Page *serverListPage(const DictionaryDef &def) { return new SimpleListPage(new NameDictServerListPageState(def)); }
// Uses the plain record view: the sizes editor and the colour fields belong to classic records.
Page *serverRecordPage(const DictionaryDef &def) { return new DetailPage(new NameDictServerRecordPageState(def)); }

} // namespace

void registerDictionaryPages()
{
    // Stands outside the loop because the size picker is no row of the table and is registered
    // once.
    registerSizePickerPage();
    for (const DictionaryDef &def : dictionaryDefs()) {
        if (def.kind == DictionaryDef::Kind::Classic) {
            // The factories hold the row by value, so they do not depend on the loop variable. For
            // "region" the two routes are "/client_region_list" and "/client_region_detail".
            routes::registerPage(def.listRoute(), [def] { return classicListPage(def); });
            routes::registerPage(def.detailRoute(), [def] { return classicRecordPage(def); });
        } else {
            routes::registerPage(def.listRoute(), [def] { return serverListPage(def); });
            routes::registerPage(def.detailRoute(), [def] { return serverRecordPage(def); });
        }
    }
}
