#pragma once
// The record pages whose form the server describes: the detail UI configuration (the reply of
// `getDetailUiApiUrl`) names the fields, their labels, checks and groups, and what a save sends.
// A page names its entity and title and overrides only what differs:
//
//   class ShopFeeDetailPageState : public SimpleDetailPageStateMixin {
//       QString entityName() const override { return "shop_fee"; }
//       QString title() const override { return "门店费用"; }
//       QString displayKey() const override { return "code"; }
//       bool auditEnabled() const override { return true; }
//       bool draftOnly() const override { return true; }
//   };
#include "mixins/detail_page_state_mixin.h"
#include "utils/text/typed_number.h"

#include <QDate>

// One field of the configuration, as the form and the save read it.
struct SimpleFieldConfig {
    QString labelText;
    QString helperText;
    bool readOnly = false;
    bool readOnlyBySet = false;
    std::optional<bool> enabled;
    std::optional<bool> obscureText;
    std::optional<int> maxLength;
    bool required = false;
    QString keyboardType;
    QString type; // "date" / "datetime" format loaded values
    InputFormatters inputFormatters;
    bool hideWhenAdd = false;
    int maxLines = 1;
    int minLines = 1;
    std::optional<double> width;
    std::optional<double> height;
    TextEditingController *controller = nullptr; // none for isTextInput false
    Row validatorFuncMap;
    FieldValidator validatorFunc;
    // A field filled by a picker: {"pageName" (the picker's route), "idField" and "nameField" (the
    // record keys that take the picked row's id and name; the name shows in the field, which is
    // the name key when none is given), "filter" (the picker's filter, {"state": 1} when none),
    // "resIdField" and "resNameField" (the picked row's keys, "id" and "name" when none)}. Null:
    // a field typed into.
    Row tapParams;
    // A field whose text must be a figure: its NumberInputLimit read as a rule of the whole text,
    // the page's figure for it, or, for a bare "number" keyboard, any plain figure. The check
    // only: a save sends the field's text.
    std::optional<TypedNumberRule> number;
};

class SimpleDetailPageStateMixin : public RecordPageState
{
    Q_OBJECT
public:
    explicit SimpleDetailPageStateMixin(QObject *parent = nullptr);
    ~SimpleDetailPageStateMixin() override;

    // ---- settings ----
    virtual QString title() const = 0;
    virtual QString getDetailUiApiUrl() const { return entityName() + QStringLiteral("_detail_ui.get"); }
    virtual QString addTitle() const { return QStringLiteral("新增") + title(); }
    virtual QString setTitle() const { return QStringLiteral("编辑") + title(); }
    virtual bool auditEnabled() const { return false; }
    virtual bool draftOnly() const { return false; }

    // ---- hooks ----
    virtual QCoro::Task<void> beforeDoAdd() { co_await life(defaultBeforeDoAdd()); }
    QCoro::Task<void> defaultBeforeDoAdd();
    virtual QCoro::Task<void> afterReloadCustomExtra(Row record) { Q_UNUSED(record); co_return; }
    virtual QCoro::Task<bool> afterSave() { co_return true; }
    virtual std::optional<FormFieldModel> formFieldModelByField(const QString &field) { return getFormFieldModel(field); }
    // The figure a field of the page's takes where the page names it money, a price, a quantity or
    // a discount; none: the field's own NumberInputLimit, or any figure where its keyboard is
    // "number", or any text.
    virtual std::optional<TypedNumberRule> figureOf(const QString &field) const { Q_UNUSED(field); return std::nullopt; }
    // figureOf of a page whose money is its field `moneyField`: money, below 0 allowed.
    static std::optional<TypedNumberRule> moneyAt(const QString &field, QLatin1String moneyField)
    {
        return field == moneyField ? std::optional(TypedNumberRule::money(true)) : std::nullopt;
    }
    // The value of a type 4 save entry (default none: sent as null).
    virtual Row getSaveFieldNewValue(const QString &field) { Q_UNUSED(field); return Row(); }

    // Whether a "lengthMax" check also refuses an empty text (its message says it cannot be empty);
    // by default an empty text passes it. A page sets it in its constructor.
    bool lengthMaxNeedsText = false;

    // ---- state ----
    Row uiDatas = Row::object();

    // ---- operations ----
    QCoro::Task<void> refreshUiDatas();
    QCoro::Task<void> afterReload(Row record);
    QCoro::Task<void> afterReloadExtra(Row record);
    QCoro::Task<void> doAdd() override;
    QCoro::Task<void> afterDelete();

    bool canEdit() const override;
    // A found record (of a lost save) is edited under the same rule, by its own state.
    bool canEditRecord(const Row &record) const override;
    bool canDel() const override;
    bool canAudit() const override;
    bool canChangeBillDate() const;
    bool isDraft() const;

    QString pageTitle() const override;
    QList<Action> actions() const override;
    bool showStateWidget() const override;
    bool formIsGrouped() const override { return rowIsTrue(uiDatas, "formFieldsGrouped"); }
    FormFieldModels formFieldModels() override;
    QList<FormFieldModels> formGroupFieldModels() override;

    // ---- fields ----
    QHash<QString, SimpleFieldConfig> &defaultFieldsConfig();
    QSet<QString> figureFields() const override { return figureFieldsOf(m_fields, &SimpleFieldConfig::number); }
    // `figure`: what the page names the field (figureOf).
    static SimpleFieldConfig fieldConfigByMap(const Row &entry, QObject *controllerParent,
                                              bool lengthMaxNeedsText = false,
                                              std::optional<TypedNumberRule> figure = std::nullopt);
    // Null when the text passes, else the message. A check of another type passes.
    static std::optional<QString> execValidatorFunc(const Row &check, const QString &text, const QString &label,
                                                    bool lengthMaxNeedsText = false);
    TextEditingController *fieldController(const QString &field) override;
    void setFieldValue(const QString &field, const QString &text);
    void fieldsConfigClear();
    void fieldsConfigDispose();
    QList<QStringList> fromGroupFieldsList();
    QStringList fromGroupFields();
    QStringList formFieldList();
    std::optional<FormFieldModel> getFormFieldModel(const QString &field, bool forceReadOnly = false,
                                                    std::function<void(const Row &)> onChanged = {},
                                                    std::function<void()> onTap = {}, FormSuffix suffixWidget = {});
    QList<Row> getSaveFieldMaps();
    QCoro::Task<Row> getSavePostData();
    Row buildSavePostData();
    QCoro::Task<void> selectSimpleItem(QString idKey, QString nameKey, QString route);
    // The picker a field's configuration names (its tapParams), opened while editing: the picked
    // row's id and name go into the record and its name into the field.
    QCoro::Task<void> selectConfiguredItem(QString field);
    // A date picker from 1900-01-01 to 9999-01-01 starting at the record's date (today when it
    // has none); the chosen date goes into the record as "yyyy-MM-dd". The field's text is the
    // caller's to set.
    QCoro::Task<void> selectFieldDate(QString field);

    // The text a loaded value shows in a field of `type` ("date", "datetime" or other). A value
    // that is no date shows as it came.
    static QString loadedText(const Row &value, const QString &type);

protected:
    // The detail configuration and the permissions, fetched side by side; the first failure is
    // raised.
    QCoro::Task<void> openSteps() override;
    QCoro::Task<void> applyLoaded(Row record) override;
    QCoro::Task<std::optional<Row>> savePostBody() override;
    QString invalidFormText() const override { return QStringLiteral("有未填写或不符合规则的数据，请检查!"); }
    QCoro::Task<void> onSaved() override { co_await life(afterSave()); }
    void reportAdded(const QString &newId) override;
    QCoro::Task<void> onDeleted(Row recordId) override;

private:
    void dropDerived();
    QCoro::Task<void> pickInto(QString idKey, QString nameKey, QString route, Row filter, QString resId, QString resName);
    // The clear icon of a picked field holding a value: the record's id and name go, and the text.
    FormSuffix pickedClearSuffix(const QString &field, const Row &tapParams);


    QHash<QString, SimpleFieldConfig> m_fields;
    std::optional<QList<QStringList>> m_groups;
    std::optional<QList<Row>> m_saveMaps;
    bool m_fieldsBuilt = false;
};
