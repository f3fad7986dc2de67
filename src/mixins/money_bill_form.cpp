/*
 * Runs the header form of a money bill from its MoneyFormDecl: which rows appear, what a new or
 * loaded bill puts in them, and what stops a save. Bill values live in dataItem, but the amount is
 * held as typed text in m_amountText, and the save's checks read that text again through
 * headerAmountRule(). A new bill needs beforeDoAdd(), which empties the bill, ahead of
 * initAfterDoAdd(), which fills the presets. A saved one goes through afterReload(), which names
 * its source bills and then asks the server for their codes.
 */
#include "mixins/money_bill_form.h"

#include "mixins/bill_goods_grid.h"
#include "mixins/leave_question.h"
#include "utils/http/cancel_token.h"
#include "utils/http/http_util.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"
#include "utils/tasks.h"
#include "utils/clock.h"

#include <QDate>

namespace {

using T = BillHeaderField::Type;

// A route argument counts when it is there and not null (an empty text counts).
bool hasArg(const Row &args, const QString &key)
{
    const std::string k = toStd(key);
    return args.is_object() && args.contains(k) && !args[k].is_null();
}

// Where a source row's bill code is kept: "sale_outbound_code" beside "sale_outbound_id".
std::string codeKeyOf(const QString &idKey)
{
    // Only a trailing "_id" is cut: "sale_outbound_id" gives "sale_outbound_code", while a key
    // without it just gains the suffix, "source" giving "source_code".
    QString key = idKey;
    if (key.endsWith(QLatin1String("_id")))
        key.chop(3);
    return toStd(key + QStringLiteral("_code"));
}

} // namespace

MoneyBillFormState::MoneyBillFormState(MoneyFormDecl decl, QObject *parent) : BillCommonMixin(parent), m_decl(std::move(decl)) {}

const BillKind &MoneyBillFormState::kind() const
{
    return m_decl.company ? BillKinds::companyPage(m_decl.kindId) : BillKinds::get(m_decl.kindId);
}

Row MoneyBillFormState::getPrintExtra() const
{
    // The plain kind is asked, not kind(), since the question is whether the kind has a company
    // page at all; both of its pages then send isCompany, false included.
    if (!BillKinds::get(m_decl.kindId).hasCompanyVariant())
        return BillCommonMixin::getPrintExtra();
    Row extra = Row::object();
    extra["isCompany"] = m_decl.company;
    return extra;
}

QCoro::Task<bool> MoneyBillFormState::companyGiven(QString optionId, CancelToken token)
{
    // True stands for the company page, which needs no option read. Only the other pages wait for
    // the option, so only they have to look at the token afterwards.
    bool mustCompany = true;
    if (!isCompany()) {
        mustCompany = co_await life(readSwitch(std::move(optionId)));
        if (token.isCancelled())
            co_return false;
    }
    if (mustCompany && rowText(dataItem, "company_id").isEmpty()) {
        refusedFor(QStringLiteral("company_id"));
        co_return refuse("公司不能为空");
    }
    co_return true;
}

QCoro::Task<bool> MoneyBillFormState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    co_return refuseMissing(Say::Error);
}

QList<BillHeaderField> MoneyBillFormState::headerFields() const
{
    const MoneyFormParty &p = m_decl.party;
    BillHeaderField party{p.label, T::Picker, p.idKey, p.nameKey, p.route};
    party.linkText = QStringLiteral("[查看对账单]");
    QList<BillHeaderField> fields{party};
    fields << m_decl.pickersBefore;
    // An empty label means a form without an amount: requiredFields(), holdsField() and
    // refusalFor() test the same label, so the row and its checks come and go together.
    if (!m_decl.amountLabel.isEmpty()) {
        BillHeaderField amount{m_decl.amountLabel, T::Text, QStringLiteral("amount"), {}, {}};
        amount.amountInput = true;
        amount.maxLength = 10;
        fields << amount;
    }
    fields << m_decl.pickersAfter;
    // The row carries both keys: the id decides in headerFieldShown() whether it appears, and the
    // code key is where nameSourceBills() keeps the text.
    for (const auto &[label, key] : m_decl.sourceRows)
        fields << BillHeaderField{label, T::Shown, key, toQ(codeKeyOf(key)), {}};
    const BillHeaderField remark = BillHeaderField::remark(QStringLiteral("备注信息"));
    fields << BillHeaderField{QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), {}, {}};
    if (m_decl.showsMakerAndCode)
        fields << BillHeaderField{QStringLiteral("制单人"), T::Shown, QStringLiteral("cuser_name"), QStringLiteral("cuser_name"), {}}
               << BillHeaderField{QStringLiteral("单据编号"), T::Shown, QStringLiteral("code"), QStringLiteral("code"), {}};
    fields << remark;
    return fields;
}

bool MoneyBillFormState::headerFieldShown(const BillHeaderField &field) const
{
    for (const auto &row : m_decl.sourceRows)
        if (row.second == field.idKey)
            return !rowText(dataItem, toStd(field.idKey)).isEmpty();
    if (field.idKey == QLatin1String("cuser_name"))
        return !editable && !rowText(dataItem, "cuser_name").isEmpty();
    if (field.idKey == QLatin1String("code"))
        return !id.isEmpty();
    return true;
}

QCoro::Task<void> MoneyBillFormState::pickHeaderField(BillHeaderField field)
{
    if (!editable)
        co_return;
    const int selectType = m_decl.confirmedPickers.contains(field.idKey) ? 1 : 0;
    // The party picked brings its code, which the statement link names it by.
    Row extraFields = Row::object();
    // The entry maps the bill's key to the picked row's "code". Without it a new pick would leave
    // the former party's code beside the new id.
    if (field.idKey == m_decl.party.idKey && !m_decl.party.codeKey.isEmpty())
        extraFields[toStd(m_decl.party.codeKey)] = "code";
    co_await life(selectSimpleItem(field.idKey, field.nameKey, field.route, [this](const Row &) { dataChanged = true; },
                              std::move(extraFields), selectType));
}

QString MoneyBillFormState::headerText(const QString &idKey) const
{
    if (idKey == QLatin1String("amount"))
        return m_amountText;
    if (idKey == QLatin1String("bill_date")) {
        // Shown, not stored: a new bill goes without a date until one is picked.
        const QString stored = rowText(dataItem, "bill_date");
        return stored.isEmpty() ? Clock::today().toString(QStringLiteral("yyyy-MM-dd")) : stored;
    }
    return BillCommonMixin::headerText(idKey);
}

void MoneyBillFormState::headerTextEdited(const QString &idKey, const QString &text)
{
    if (idKey != QLatin1String("amount")) {
        BillCommonMixin::headerTextEdited(idKey, text);
        return;
    }
    // Until the field is submitted dataItem["amount"] still holds the older figure; code that
    // needs the current one has to call amountValue().
    m_amountText = text;
    dataChanged = true;
}

void MoneyBillFormState::headerTextSubmitted(const QString &idKey)
{
    if (idKey != QLatin1String("amount"))
        return;
    if (m_amountText.isEmpty()) {
        dataItem["amount"] = 0;
        return;
    }
    // A text that is no amount stays as typed, for the save to refuse with its reason.
    const TypedNumber typed = readTypedNumber(m_amountText, headerAmountRule(QStringLiteral("amount")));
    if (!typed.taken())
        return;
    // Rewriting the text gives it the shown form: a typed "0" turns into an empty field, while
    // dataItem gets the number 0.
    m_amountText = amountFieldText(*typed.value);
    dataItem["amount"] = numberRow(*typed.value);
}

void MoneyBillFormState::headerLinkTapped(const QString &idKey)
{
    const MoneyFormParty &p = m_decl.party;
    Navigator *nav = Navigator::instance();
    if (idKey != p.idKey || !nav)
        return;
    const std::string idKeyStd = toStd(p.idKey);
    Row args = Row::object();
    args[idKeyStd] = toStd(rowText(dataItem, idKeyStd));
    const QString code = rowText(dataItem, toStd(p.codeKey));
    // A party taken from the user's defaults has no code in dataItem, since initAfterDoAdd() sets
    // only its id and name, so the id stands in.
    args[toStd(p.codeKey)] = toStd(code.isEmpty() ? rowText(dataItem, idKeyStd) : code);
    args[toStd(p.nameKey)] = toStd(rowText(dataItem, toStd(p.nameKey)));
    Tasks::detach(nav->push(p.statement, std::move(args)));
}

Decimal MoneyBillFormState::amountValue() const
{
    // An unreadable text is folded into 0 here; a caller that must tell "abc" from 0 needs
    // refusalFor().
    return readTypedNumber(m_amountText, headerAmountRule(QStringLiteral("amount"))).value.value_or(Decimal());
}

QList<SaveRequirement> MoneyBillFormState::requiredFields() const
{
    QList<SaveRequirement> fields = m_decl.required;
    // Appended last, so a bill missing both a declared field and the amount is asked for the
    // declared field first.
    if (!m_decl.amountLabel.isEmpty())
        fields << SaveRequirement{QStringLiteral("amount"), QStringLiteral("金额不能为0")};
    return fields;
}

bool MoneyBillFormState::holdsField(const QString &idKey) const
{
    if (idKey != QLatin1String("amount") || m_decl.amountLabel.isEmpty())
        return BillCommonMixin::holdsField(idKey);
    const TypedNumber typed = readTypedNumber(m_amountText, headerAmountRule(QStringLiteral("amount")));
    // Zero does not count as filled in: "0" and "abc" both fail here, and refusalFor() then picks
    // the wording.
    return typed.taken() && !typed.value->isZero();
}

QString MoneyBillFormState::refusalFor(const SaveRequirement &field) const
{
    if (field.key != QLatin1String("amount") || m_decl.amountLabel.isEmpty())
        return BillCommonMixin::refusalFor(field);
    const TypedNumber typed = readTypedNumber(m_amountText, headerAmountRule(QStringLiteral("amount")));
    if (!typed.taken())
        return m_decl.amountLabel + QStringLiteral("：") + typed.refusal;
    // The empty text says there is nothing to refuse. The unreadable case has to be handled above,
    // because the value is dereferenced here.
    return typed.value->isZero() ? field.refusal : QString();
}

std::optional<Row> MoneyBillFormState::pageSaveValue(const QString &field) const
{
    // nullopt says the page has no value of its own for this field. That differs from the null Row
    // below, which says the amount is blank or unreadable.
    if (field != QLatin1String("amount"))
        return std::nullopt;
    const TypedNumber typed = readTypedNumber(m_amountText, headerAmountRule(QStringLiteral("amount")));
    return typed.taken() && !typed.blank ? numberRow(*typed.value) : Row();
}

TypedNumberRule MoneyBillFormState::headerAmountRule(const QString &idKey) const
{
    if (idKey != QLatin1String("amount"))
        return BillCommonMixin::headerAmountRule(idKey);
    // Both texts go in so that an amount still equal to the loaded one is kept: a stored 12.345
    // passes untouched, whereas 12.345 typed on a new bill meets the two-decimal rule.
    return amountRule().forText(m_amountText, m_loadedAmountText);
}

QString MoneyBillFormState::amountFieldText(const Decimal &value)
{
    return value.isZero() ? QString() : value.toString();
}

QCoro::Task<void> MoneyBillFormState::afterReload(Row record)
{
    const Row &amount = rowValue(record, "amount");
    // toString() is used directly and not amountFieldText(), so a stored 0 is not blanked here; a
    // null amount gives an empty field.
    m_amountText = amount.is_null() ? QString() : Decimal::fromRow(amount).toString();
    m_loadedAmountText = m_amountText;
    // Has to come before readSourceBillCodes(), which knows an unnamed source by its code being
    // equal to its id, the state this call leaves behind.
    nameSourceBills(Row::object());
    co_await life(readSourceBillCodes());
    if (isDraft())
        setEditable(true);
    repaint();
    co_return;
}

void MoneyBillFormState::beforeDoAdd()
{
    dataItem = Row::object();
    id.clear();
    m_amountText.clear();
    // With no loaded text, the exemption for the former bill's amount does not reach the new one.
    m_loadedAmountText.reset();
    repaint();
}

QCoro::Task<void> MoneyBillFormState::initAfterDoAdd()
{
    // Read again for every new bill, so 新增 on a page opened from a purchase bill presets the same
    // source bill and amount.
    const Row &args = routeArgs;
    const MoneyFormParty &p = m_decl.party;
    const std::string idKey = toStd(p.idKey), nameKey = toStd(p.nameKey);
    const Row user = AppUtil::clientUserInfo.value_or(Row::object());
    // The route decides the party as a whole: once it names the id, even an empty one, name and
    // code come from the route too and the user's default is left out.
    if (hasArg(args, p.idKey)) {
        dataItem[idKey] = toStd(rowText(args, idKey));
        dataItem[nameKey] = toStd(rowText(args, nameKey));
        if (!p.codeKey.isEmpty())
            dataItem[toStd(p.codeKey)] = toStd(rowText(args, toStd(p.codeKey)));
    } else {
        // The user's keys are built by prefix: customer_id is looked up as default_customer_id.
        dataItem[idKey] = toStd(rowText(user, "default_" + idKey));
        dataItem[nameKey] = toStd(rowText(user, "default_" + nameKey));
    }
    for (const MoneyFormPreset &preset : m_decl.pickerPresets) {
        const std::string id = toStd(preset.idKey), name = toStd(preset.nameKey);
        if (hasArg(args, preset.idKey)) {
            dataItem[id] = toStd(rowText(args, id));
            dataItem[name] = toStd(rowText(args, name));
        } else if (!preset.userIdKey.isEmpty()) {
            dataItem[id] = toStd(rowText(user, toStd(preset.userIdKey)));
            dataItem[name] = toStd(rowText(user, toStd(preset.userNameKey)));
        }
    }
    for (const QString &key : m_decl.presetKeys)
        dataItem[toStd(key)] = toStd(rowText(args, toStd(key)));
    // Runs after the preset keys, since the fallback is the source id in dataItem and a new bill
    // may get that id from them: with purchase_id 15 and no code the row reads 15.
    nameSourceBills(args);
    if (m_decl.presetsAmount) {
        const Decimal amount = rowDecimal(args, "amount");
        dataItem["amount"] = numberRow(amount);
        m_amountText = amountFieldText(amount);
    }
    repaint();
    co_return;
}

void MoneyBillFormState::nameSourceBills(const Row &args)
{
    for (const auto &row : m_decl.sourceRows) {
        const std::string codeKey = codeKeyOf(row.second);
        QString code = rowText(args, codeKey);
        if (code.isEmpty())
            code = rowText(dataItem, codeKey);
        dataItem[codeKey] = toStd(code.isEmpty() ? rowText(dataItem, toStd(row.second)) : code);
    }
}

QCoro::Task<void> MoneyBillFormState::readSourceBillCodes()
{
    // A saved bill names its source by id alone; the source's own record gives the code the user
    // knows it by. One that cannot be read is named by its id.
    const CancelToken token = pageToken();
    for (const auto &row : m_decl.sourceRows) {
        const std::string idKey = toStd(row.second), codeKey = codeKeyOf(row.second);
        const QString sourceId = rowText(dataItem, idKey);
        // A source without an id has nothing to read, and one that already shows a real code costs
        // no request.
        if (sourceId.isEmpty() || rowText(dataItem, codeKey) != sourceId)
            continue;
        QString method = row.second;
        // The ending is not tested, so keys declared in sourceRows must end in "_id":
        // purchase_inbound_id asks purchase_inbound.get.
        method.chop(3); // "_id": the key names the source's kind
        Row body = Row::object();
        body["id"] = toStd(sourceId);
        ApiPostArgs args;
        args.data = std::move(body);
        args.cancelToken = token;
        Row source;
        bool read = true;
        try {
            source = co_await life(HttpUtil::apiClientPost(method + QStringLiteral(".get"), std::move(args)));
        } catch (...) {
            // A page that is gone ends the coroutine here, before dataItem is touched; another
            // failure leaves this row with its id and the loop goes on.
            life.rethrowIfGone();
            read = false;
        }
        // The id is compared again because dataItem may hold another bill after the wait, and a
        // late code must not land on a different source.
        if (read && rowText(dataItem, idKey) == sourceId && !rowText(source, "code").isEmpty())
            dataItem[codeKey] = toStd(rowText(source, "code"));
    }
}

bool MoneyBillFormState::refuse(const char *text)
{
    MessageUtil::showErrorMessage(QString::fromUtf8(text));
    return false;
}

QCoro::Task<bool> MoneyBillFormState::readSwitch(QString optionId)
{
    // Being static, this has no page whose life could guard the wait, so a caller wraps it in its
    // own, as companyGiven() does with life().
    const Row content = co_await ownerless(OptionSetting::getOptionSettingContent(optionId));
    co_return OptionSetting::toBool(content);
}

QCoro::Task<void> MoneyBillFormState::dispatchAction(QString key)
{
    // A saved bill is never taken back to editing here.
    if (key == QLatin1String("edit"))
        co_return;
    if (key == QLatin1String("add")) {
        // A new bill needs the right to add, and unsaved edits are not dropped unasked.
        if (!canAdd())
            co_return;
        // The token is taken before the question is asked, so that a cancel during the wait is
        // seen when the answer comes.
        const CancelToken token = pageToken();
        if (dataChanged && !(co_await life(LeaveQuestion::askLeave(LeaveQuestion::Over::Unsaved))))
            co_return;
        if (token.isCancelled())
            co_return;
    }
    co_await life(BillCommonMixin::dispatchAction(std::move(key)));
}
