#pragma once
// Record pages: one record of one entity, shown, added, edited, saved and deleted, with the
// permissions of the entity's app and a change notice to the list page that opened the page.
//
// DetailPageStateMixin is the record kind whose fields the page declares itself; what every record
// kind shares lives in RecordPageState (record_page_state.h).
//
// A page is a declaration:
//
//   class BrandDetailPageState : public DetailPageStateMixin {
//       QString entityName() const override { return "brand"; }
//       QString addTitle() const override { return "新增品牌"; }
//       ...
//       QList<NamedFieldConfig> fieldConfigList() const override {
//           return {{"code", {.labelText = "编码", .maxLength = 20}}, {"name", {.labelText = "名称"}}};
//       }
//       QStringList formFields() const override { return {"code", "name"}; }
//       QCoro::Task<std::optional<Row>> getSavePostData() override { ... }
//   };
#include "mixins/record_page_state.h"
#include "utils/text/typed_number.h"

// One field of a page-declared record form.
struct DetailFieldConfig {
    QString labelText;
    std::optional<int> maxLength;
    bool readOnly = false;
    // Editable only while the record has no id; then read-only and unchecked.
    bool readOnlyBySet = false;
    FieldValidator validatorFunc;
    InputFormatters inputFormatters;
    std::optional<KeyboardType> keyboardType;
    std::optional<TextCapitalization> textCapitalization;
    // A money, price or discount field: its text is read as a figure by the one reader (no input
    // rule filters its keys); fieldSaveValue sends the text the figure was read from.
    std::optional<TypedNumberRule> typedNumber;
    // A field filled by a picker: {"idField", "nameField", "pageName"}.
    Row tapParams;
    // The page's own keys ("clearable", ...).
    Row extra = Row::object();
    bool hasController = true;
    // Created by the framework with the table; owned by the page state.
    TextEditingController *controller = nullptr;
};
using NamedFieldConfig = std::pair<QString, DetailFieldConfig>;

class DetailPageStateMixin : public RecordPageState
{
    Q_OBJECT
public:
    explicit DetailPageStateMixin(QObject *parent = nullptr);
    ~DetailPageStateMixin() override;

    // ---- settings ----
    virtual QString addTitle() const = 0;
    virtual QString setTitle() const = 0;
    virtual QString viewTitle() const = 0;
    virtual bool offersCopy() const { return false; }
    // The page's fields, built once (the framework adds the controllers).
    virtual QList<NamedFieldConfig> fieldConfigList() const = 0;
    // Whether `fromState` is this page's own list (notices go only there).
    virtual bool acceptsFromState(const Row &fromState) const { return !fromState.is_null(); }

    // ---- hooks ----
    virtual QCoro::Task<void> extraInitState() { co_return; }
    virtual QStringList formFields() const { return {}; }
    virtual std::optional<FormFieldModel> formFieldModelByField(const QString &field) { return getFormFieldModel(field); }
    virtual QList<QStringList> fromGroupFieldsList() const { return {}; }
    virtual QCoro::Task<void> afterReload(Row record) { Q_UNUSED(record); co_return; }
    virtual QCoro::Task<void> beforeDoAdd();
    // The body to post; none when the hook has told the user why not; a raised failure is shown.
    virtual QCoro::Task<std::optional<Row>> getSavePostData() = 0;
    virtual QCoro::Task<void> afterSave() { co_return; }
    virtual QCoro::Task<void> afterDelete() { co_return; }
    virtual void extraDispose() {}
    void dispose() override { extraDispose(); }

    // ---- operations ----
    QCoro::Task<void> doAdd() override;

    QString pageTitle() const override;
    bool captionsWhenWide() const override { return false; }
    QList<Action> actions() const override;
    FormFieldModels formFieldModels() override;
    // A page that names groups gets one card per group, each built by formFieldModelByField.
    bool formIsGrouped() const override { return !fromGroupFieldsList().isEmpty(); }
    QList<FormFieldModels> formGroupFieldModels() override;

    // ---- fields ----
    QHash<QString, DetailFieldConfig> &fieldConfigs();
    QSet<QString> figureFields() const override { return figureFieldsOf(m_fieldConfigs, &DetailFieldConfig::typedNumber); }
    std::optional<FormFieldModel> getFormFieldModel(const QString &field, std::function<void(const Row &)> onChanged = {},
                                                    FormSuffix suffixWidget = {}, bool required = false);
    QStringList fromGroupFields() const;
    QStringList formFieldList() const { return fromGroupFields(); }
    TextEditingController *fieldController(const QString &field) override;
    void setFieldValue(const QString &field, const QString &text);
    QString getFieldValue(const QString &field);
    void setRowWidgetValue(const Row &record, const QStringList &fields);
    // What a save sends for a field: its trimmed text; a figure field's as typedNumberText gives
    // it ("" when nothing is typed). The figure read serves the check only.
    Row fieldSaveValue(const QString &field);
    // The fields' save values (fieldSaveValue) as a "data" map.
    Row fieldTexts(const QStringList &fields);

    // ---- pickers ----
    QCoro::Task<void> selectSimpleItem(QString idKey, QString nameKey, QString route, int selectType = 0,
                                       std::optional<QString> appTitle = std::nullopt);
    QCoro::Task<void> multiSelectSimpleItem(QString idListKey, QString listKey, QString route, QString namesField = {});
    // The clear icon of a field with text; empty without text.
    FormSuffix clearSuffixIcon(const QString &field);
    // A date picker from 1900-01-01 to 9999-12-31 starting at the loaded record's date of `field`
    // (today when it has none or it is no date); the chosen date goes into the field's text only,
    // as "yyyy-MM-dd". Only while editing.
    QCoro::Task<void> selectFieldDate(QString field);
    // The scan icon: "/scanner" and the action with what it read.
    FormSuffix scannerIcon(std::function<void(const QString &)> action);

    // ---- picture ----
    QString avatarUrl;
    // The preview address: the server address made absolute, or "assets/empty.png".
    QString avatarPreviewUrl() const;
    // While editing: a new picture from the picker becomes avatarUrl; while viewing: the preview.
    QCoro::Task<void> tapAvatarImage();
    // How a picture is chosen; the view installs its choice sheet (a text result replaces the
    // address). Default: the gallery through ImageUtil::pickImage.
    std::function<QCoro::Task<std::optional<QString>>(QString previewUrl)> avatarChooser;
    // For getSavePostData: when avatarUrl is a picture the user picked, checks its size
    // ("头像文件大小不能超过1M", false), uploads it and appends "avatar_url" and "static_file_id".
    // A server address is never read; then nothing is appended.
    // The upload goes by exactly `uploadName` (each record names its own: "货品头像", "客户头像" ...).
    QCoro::Task<bool> appendAvatar(QStringList &fields, Row &values, QString uploadName);
    // The picture picked on this page (not yet any server's), which appendAvatar uploads.
    Row pickedUploads() const override;

protected:
    // The page's extraInitState (and, for a new record, the rights).
    QCoro::Task<void> openSteps() override;
    QCoro::Task<void> applyLoaded(Row record) override;
    QCoro::Task<std::optional<Row>> savePostBody() override;
    QCoro::Task<void> onSaved() override { co_await life(afterSave()); }
    void reportAdded(const QString &newId) override;
    QCoro::Task<void> onDeleted(Row recordId) override;
    // Always names the record's "name", in brackets even when it is empty.
    QString deleteConfirmText() const override;
    void notifyList(const Row &change);
    Row reloadNotice() const;

private:
    QHash<QString, DetailFieldConfig> m_fieldConfigs;
    bool m_fieldsBuilt = false;
};
