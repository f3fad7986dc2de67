#pragma once
// The form of a money bill without goods (the receipts, the payment, the payable and receivable
// fees): the party row with its [查看对账单] link, the kind's picker rows, the amount field, the
// read-only rows of the bill it settles (shown only with a key), 业务日期/制单人/单据编号 and the
// remark. A page is a MoneyFormDecl plus its checks:
//
//   MoneyFormDecl d;
//   d.kindId = "payable_fee";
//   d.party = {"供应商", "supplier_id", "supplier_name", "supplier_code", "/client_supplier_list", "/client_payable_check"};
//   d.amountLabel = "费用金额";
//   class PayableFeeDetailPageState : public MoneyBillFormState { ... its own checks, if any ... };
//
// The amount field's text is what is checked and saved (the kind's "amount" is a page value); the bill's
// `amount` follows it only when the field is submitted. A new bill's date stays unset (the server
// dates it) while the form shows today. 新增 on a saved bill needs the right to add and asks before
// unsaved edits are dropped. 删除 is offered only while the bill is edited (a saved bill shows the
// print bar alone), and only a bill that was loaded or saved has anything to print.
#include "mixins/bill_common_mixin.h"
#include "utils/text/typed_number.h"
#include "utils/text/decimal.h"

// The party of the bill and the statement its link opens.
struct MoneyFormParty {
    QString label;     // 供应商, 客户
    QString idKey;     // supplier_id
    QString nameKey;   // supplier_name
    QString codeKey;   // supplier_code: sent to the statement, the id when the bill has none
    QString route;     // the party picker
    QString statement; // the statement page of [查看对账单]
};

// A picker row a new bill takes from the route (under its own keys, when the route names it, even
// empty), else from the kept user record's keys; without user keys it stays unset.
struct MoneyFormPreset {
    QString idKey;
    QString nameKey;
    QString userIdKey;
    QString userNameKey;
};

struct MoneyFormDecl {
    // The kind's id in the kinds' table, and whether the page is its company page (公司收款单),
    // which prints with {isCompany}.
    QString kindId;
    bool company = false;
    MoneyFormParty party;
    // Picker rows between the party and the amount (付款方式, 费用项目), then after the amount (公司).
    QList<BillHeaderField> pickersBefore;
    QList<BillHeaderField> pickersAfter;
    // Pickers confirmed with 确认 (selectType 1), whose empty pick clears the field (the company).
    QStringList confirmedPickers;
    // The fields the save refuses the bill without, in the order it asks for them, before the
    // amount (which a form with an amount field always requires: 金额不能为0).
    QList<SaveRequirement> required;
    // The amount field's label; empty: no amount field (a kind that takes its amounts elsewhere).
    QString amountLabel;
    // The bill a payment or fee settles: read-only rows (label, key of its id), each only while its
    // key is set. A row names the bill by its code: the one its opener gives (`..._code` beside
    // `..._id`), else, on a saved bill, the one the source's own record ("<kind>.get") holds; by its
    // id only where neither can be had.
    QList<QPair<QString, QString>> sourceRows;
    // Picker rows a new bill presets (the salesman: the route's, else the user's bound one).
    QList<MoneyFormPreset> pickerPresets;
    // Route arguments a new bill takes under the same key (the empty text when absent).
    QStringList presetKeys;
    // A new bill takes the route's `amount` ("120" for 120; empty for none or 0).
    bool presetsAmount = false;
    // The bill information shows 制单人 (viewing) and 单据编号 (a saved bill) under 业务日期.
    bool showsMakerAndCode = true;
    // 草稿 and 保存 are offered to everyone; false: only to a user who may add or edit.
    bool savesWithoutRight = true;
};

class MoneyBillFormState : public BillCommonMixin
{
    Q_OBJECT
public:
    explicit MoneyBillFormState(MoneyFormDecl decl, QObject *parent = nullptr);

    const MoneyFormDecl &formDecl() const { return m_decl; }
    // The declared kind, or its company page.
    const BillKind &kind() const override;
    bool isCompany() const { return m_decl.company; }
    // A kind with a company page tells the print which page it is ({isCompany}).
    Row getPrintExtra() const override;
    // The declared fields and the amount, each refusal said as an error (refuseMissing); a kind
    // with more checks adds its own.
    QCoro::Task<bool> beforeSave(Row extra) override;

    QList<BillHeaderField> headerFields() const override;
    bool headerFieldShown(const BillHeaderField &field) const override;
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    QString headerText(const QString &idKey) const override;
    void headerTextEdited(const QString &idKey, const QString &text) override;
    void headerTextSubmitted(const QString &idKey) override;
    void headerLinkTapped(const QString &idKey) override;

    QCoro::Task<void> afterReload(Row record) override;
    void beforeDoAdd() override;
    QCoro::Task<void> initAfterDoAdd() override;
    bool showsAddIcon() const override { return !id.isEmpty() && canAdd(); }
    // Where the kind says so, editing is not gated: 草稿 and 保存 are offered to everyone (only
    // 删除, 新增 and the date ask for a right).
    bool canEdit() const override { return m_decl.savesWithoutRight || BillCommonMixin::canEdit(); }
    // A saved draft opens in editing with 草稿 and 保存 offered as on a new bill.
    bool mayChangeSavedDraft() const override { return showsSave(); }
    // 删除 belongs to the edit footer: a bill that is only viewed is not deleted from here.
    bool canDel() const override { return editable && BillCommonMixin::canDel(); }
    // A failed load leaves nothing to print.
    bool offersReceipt() const override { return !rowText(dataItem, "id").isEmpty(); }
    // "amount": the amount field's text as an exact decimal; null when it is no number.
    std::optional<Row> pageSaveValue(const QString &field) const override;

    // The amount field's text, and its number (0 when the text is none or no amount).
    const QString &amountText() const { return m_amountText; }
    Decimal amountValue() const;
    // The amount field's text read as an amount of money (two decimals, a sign); the amount the
    // bill was loaded with, untouched, as it came (another client may have stored more decimals).
    static TypedNumberRule amountRule() { return TypedNumberRule::money(true); }
    TypedNumberRule headerAmountRule(const QString &idKey) const override;
    // The declared fields, then the amount: a text that is no amount is refused with its reason
    // (收款金额：…), an amount of 0 with "金额不能为0". The save's checks run them (refuseMissing).
    QList<SaveRequirement> requiredFields() const override;
    bool holdsField(const QString &idKey) const override;
    QString refusalFor(const SaveRequirement &field) const override;
    // The shown text of an amount, as every figure of the program reads: "120" for 120 (also when
    // it came as the binary 120.0), "-80.5", empty for 0.
    static QString amountFieldText(const Decimal &value);

    // A check's refusal: an error toast without sound; false.
    static bool refuse(const char *text);
    // An option as a switch, read by a check of the save: a failed read reaches the save, which
    // says that the bill was not saved and why.
    static QCoro::Task<bool> readSwitch(QString optionId);
    // A check of the save: 公司不能为空, on a company page always, else while the option
    // `optionId` is on (read as readSwitch reads it). False when refused or stopped (`token`).
    QCoro::Task<bool> companyGiven(QString optionId, CancelToken token);

protected:
    QCoro::Task<void> dispatchAction(QString key) override;

private:
    // The code each source row shows: the one `args` gives, else the one the bill holds, else
    // its id.
    void nameSourceBills(const Row &args);
    QCoro::Task<void> readSourceBillCodes();

    MoneyFormDecl m_decl;
    QString m_amountText;
    // The amount field's text as the bill was loaded (none for a new bill).
    std::optional<QString> m_loadedAmountText;
};
