#include "pages/client/bill/receipt/receipt_detail_page.h"

#include "mixins/bill_goods_grid.h"
#include "pages/client/bill/receipt/receipt_multipay_view.h"
#include "utils/debounce.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"
#include "utils/tasks.h"

#include <QDate>

namespace {

using T = BillHeaderField::Type;

// A route argument counts when it is there and not null (an empty text counts).
bool hasArg(const Row &args, const char *key) { return args.is_object() && args.contains(key) && !args[key].is_null(); }

QString argText(const Row &args, const char *key) { return rowText(args, key); }

const char *const kLinkKeys[] = {"sale_distribute_id", "sale_outbound_id", "sale_inbound_return_id"};

bool isLinkKey(const QString &key)
{
    for (const char *k : kLinkKeys)
        if (key == QLatin1String(k))
            return true;
    return false;
}

BillHeaderField customerField()
{
    BillHeaderField f{QStringLiteral("客户"), T::Picker, QStringLiteral("customer_id"), QStringLiteral("customer_name"),
                      QStringLiteral("/customer_list")};
    f.linkText = QStringLiteral("[查看对账单]");
    return f;
}

// The read-only rows of the bill a receipt settles.
QList<BillHeaderField> linkFields()
{
    return {{QStringLiteral("仓库配货单"), T::Shown, QStringLiteral("sale_distribute_id"), QStringLiteral("sale_distribute_id"), {}},
            {QStringLiteral("销售出库单"), T::Shown, QStringLiteral("sale_outbound_id"), QStringLiteral("sale_outbound_id"), {}},
            {QStringLiteral("销售退货单"), T::Shown, QStringLiteral("sale_inbound_return_id"), QStringLiteral("sale_inbound_return_id"), {}}};
}

BillHeaderField remarkField()
{
    BillHeaderField f{QStringLiteral("备注信息"), T::Text, QStringLiteral("remark"), {}, {}};
    f.maxLength = 200;
    return f;
}

// The customer's statement, from either receipt editor.
void openReceivableCheck(const Row &record)
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        return;
    Row args = Row::object();
    args["customer_id"] = toStd(rowText(record, "customer_id"));
    const QString code = rowText(record, "customer_code");
    args["customer_code"] = toStd(code.isEmpty() ? rowText(record, "customer_id") : code);
    args["customer_name"] = toStd(rowText(record, "customer_name"));
    Tasks::detach(nav->push(QStringLiteral("/client_receivable_check"), std::move(args)));
}

// The customer of a new receipt: the arguments' when they name one (even an empty one), else the
// user's default customer.
void prefillCustomer(Row &record, const Row &args, const Row &user)
{
    if (hasArg(args, "customer_id")) {
        record["customer_id"] = toStd(argText(args, "customer_id"));
        record["customer_name"] = toStd(argText(args, "customer_name"));
    } else if (rowText(record, "customer_id").isEmpty()) {
        record["customer_id"] = toStd(rowText(user, "default_customer_id"));
        record["customer_name"] = toStd(rowText(user, "default_customer_name"));
    }
}

// The option as a switch; a failed read is shown and stops the save.
QCoro::Task<std::optional<bool>> readSwitch(const char *id)
{
    try {
        const Row content = co_await OptionSetting::getOptionSettingContent(QString::fromLatin1(id));
        co_return OptionSetting::toBool(content);
    } catch (...) {
        MessageUtil::showErrorMessage(std::current_exception());
    }
    co_return std::nullopt;
}

QDate today() { return QDate::currentDate(); }

} // namespace

// ================================================================= receipt

ReceiptDetailPageState::ReceiptDetailPageState(bool isCompany, QObject *parent) : BillCommonMixin(parent), m_isCompany(isCompany) {}

const BillKind &ReceiptDetailPageState::kind() const
{
    static const BillKind company = [] {
        BillKind c = BillKinds::get(QStringLiteral("receipt")).companyVariant();
        // The company receipt starts no other kind from its title.
        c.dropDownKinds.clear();
        return c;
    }();
    return m_isCompany ? company : BillKinds::get(QStringLiteral("receipt"));
}

QList<BillHeaderField> ReceiptDetailPageState::headerFields() const
{
    BillHeaderField amount{QStringLiteral("收款金额"), T::Text, QStringLiteral("amount"), {}, {}};
    amount.amountInput = true;
    amount.maxLength = 10;
    QList<BillHeaderField> fields{
        customerField(),
        {QStringLiteral("销售员"), T::Picker, QStringLiteral("salesman_id"), QStringLiteral("salesman_name"), QStringLiteral("/pf_salesman_list")},
        {QStringLiteral("付款方式"), T::Picker, QStringLiteral("balance_account_id"), QStringLiteral("balance_account_name"),
         QStringLiteral("/client_balance_account_list")},
        amount,
        {QStringLiteral("公司"), T::Picker, QStringLiteral("company_id"), QStringLiteral("company_name"), QStringLiteral("/company_list")},
    };
    fields << linkFields();
    fields << BillHeaderField{QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), {}, {}}
           << BillHeaderField{QStringLiteral("制单人"), T::Shown, QStringLiteral("cuser_name"), QStringLiteral("cuser_name"), {}}
           << BillHeaderField{QStringLiteral("单据编号"), T::Shown, QStringLiteral("code"), QStringLiteral("code"), {}}
           << remarkField();
    return fields;
}

bool ReceiptDetailPageState::headerFieldShown(const BillHeaderField &field) const
{
    if (isLinkKey(field.idKey))
        return !rowText(dataItem, toStd(field.idKey)).isEmpty();
    if (field.idKey == QLatin1String("cuser_name"))
        return !editable && !rowText(dataItem, "cuser_name").isEmpty();
    if (field.idKey == QLatin1String("code"))
        return !id.isEmpty();
    return true;
}

QCoro::Task<void> ReceiptDetailPageState::pickHeaderField(BillHeaderField field)
{
    // The company is picked and confirmed; the others are taken with a tap.
    const int selectType = field.idKey == QLatin1String("company_id") ? 1 : 0;
    co_await selectSimpleItem(field.idKey, field.nameKey, field.route, [this](const Row &) { dataChanged = true; }, Row::object(),
                              selectType);
}

QString ReceiptDetailPageState::headerText(const QString &idKey) const
{
    if (idKey == QLatin1String("amount"))
        return m_amountText;
    if (idKey == QLatin1String("bill_date")) {
        const QString stored = rowText(dataItem, "bill_date");
        return stored.isEmpty() ? today().toString(QStringLiteral("yyyy-MM-dd")) : stored;
    }
    return BillCommonMixin::headerText(idKey);
}

void ReceiptDetailPageState::headerTextEdited(const QString &idKey, const QString &text)
{
    if (idKey != QLatin1String("amount")) {
        BillCommonMixin::headerTextEdited(idKey, text);
        return;
    }
    m_amountText = text;
    dataChanged = true;
}

Decimal ReceiptDetailPageState::amountValue() const
{
    return Decimal::parse(QStringView(m_amountText.trimmed())).value_or(Decimal());
}

void ReceiptDetailPageState::headerTextSubmitted(const QString &idKey)
{
    if (idKey != QLatin1String("amount"))
        return;
    if (m_amountText.isEmpty()) {
        dataItem["amount"] = 0.0;
        return;
    }
    const Decimal value = amountValue();
    m_amountText = value.isZero() ? QString() : value.toString();
    dataItem["amount"] = BillGoodsGrid::numberValue(value);
}

void ReceiptDetailPageState::headerLinkTapped(const QString &idKey)
{
    if (idKey == QLatin1String("customer_id"))
        openReceivableCheck(dataItem);
}

QCoro::Task<void> ReceiptDetailPageState::afterReload(Row record)
{
    const Row &amount = rowValue(record, "amount");
    m_amountText = amount.is_null() ? QString() : Decimal::fromRow(amount).toString();
    if (isDraft())
        setEditable(true);
    repaint();
    co_return;
}

void ReceiptDetailPageState::beforeDoAdd()
{
    dataItem = Row::object();
    id.clear();
    m_amountText.clear();
    repaint();
}

QCoro::Task<void> ReceiptDetailPageState::initAfterDoAdd()
{
    const Row &args = routeArgs;
    const Row user = AppUtil::clientUserInfo.value_or(Row::object());
    prefillCustomer(dataItem, args, user);
    if (hasArg(args, "salesman_id")) {
        dataItem["salesman_id"] = toStd(argText(args, "salesman_id"));
        dataItem["salesman_name"] = toStd(argText(args, "salesman_name"));
    } else if (rowText(dataItem, "salesman_id").isEmpty()) {
        dataItem["salesman_id"] = toStd(rowText(user, "bind_pf_salesman_id"));
        dataItem["salesman_name"] = toStd(rowText(user, "bind_pf_salesman_name"));
    }
    for (const char *key : {"balance_account_id", "balance_account_name", "sale_outbound_id", "sale_inbound_return_id",
                            "sale_distribute_id"})
        dataItem[key] = toStd(argText(args, key));
    // The amount a bill still owes, exactly as the opener worked it out.
    const Decimal amount = rowDecimal(args, "amount");
    dataItem["amount"] = BillGoodsGrid::numberValue(amount);
    if (amount.isZero()) {
        m_amountText.clear();
    } else {
        m_amountText = amount.toString();
        if (!m_amountText.contains(QLatin1Char('.')))
            m_amountText += QStringLiteral(".0");
    }
    repaint();
    co_return;
}

QCoro::Task<bool> ReceiptDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    const CancelToken token = pageToken();
    auto refuse = [](const char *text) {
        MessageUtil::showErrorMessage(QString::fromUtf8(text));
        return false;
    };
    if (rowText(dataItem, "customer_id").isEmpty())
        co_return refuse("付款客户不能为空");
    if (rowText(dataItem, "balance_account_id").isEmpty())
        co_return refuse("付款方式不能为空");
    if (amountValue().isZero())
        co_return refuse("金额不能为0");
    const std::optional<bool> mustSalesman = co_await readSwitch("receipt_must_salesman");
    if (!mustSalesman || token.isCancelled())
        co_return false;
    if (*mustSalesman && rowText(dataItem, "salesman_id").isEmpty())
        co_return refuse("销售员不能为空");
    bool mustCompany = true;
    if (!m_isCompany) {
        const std::optional<bool> option = co_await readSwitch("receipt_must_company");
        if (!option || token.isCancelled())
            co_return false;
        mustCompany = *option;
    }
    if (mustCompany && rowText(dataItem, "company_id").isEmpty())
        co_return refuse("公司不能为空");
    co_return true;
}

std::optional<Row> ReceiptDetailPageState::pageSaveValue(const QString &field) const
{
    if (field != QLatin1String("amount"))
        return std::nullopt;
    return BillGoodsGrid::numberValue(amountValue());
}

Row ReceiptDetailPageState::getPrintExtra() const
{
    Row extra = Row::object();
    extra["isCompany"] = m_isCompany;
    return extra;
}

QCoro::Task<void> ReceiptDetailPageState::dispatchAction(QString key)
{
    if (key == QLatin1String("add")) {
        // A new receipt needs the right to add, and unsaved edits are not dropped unasked.
        if (!canAdd())
            co_return;
        const CancelToken token = pageToken();
        if (editable && dataChanged && !(co_await DialogUtil::showConfirmDialog(QString::fromUtf8(kLeaveQuestion))))
            co_return;
        if (token.isCancelled())
            co_return;
    }
    co_await BillCommonMixin::dispatchAction(std::move(key));
}

// ================================================================= multi-payment receipt

ReceiptMultipayPageState::ReceiptMultipayPageState(QObject *parent) : BillCommonMixin(parent) {}

const BillKind &ReceiptMultipayPageState::kind() const { return BillKinds::get(QStringLiteral("receipt_multipay")); }

QList<BillHeaderField> ReceiptMultipayPageState::headerFields() const
{
    QList<BillHeaderField> fields{
        customerField(),
        {QStringLiteral("销售员"), T::Picker, QStringLiteral("salesman_id"), QStringLiteral("salesman_name"), QStringLiteral("/pf_salesman_list")},
        {QStringLiteral("公司"), T::Picker, QStringLiteral("company_id"), QStringLiteral("company_name"), QStringLiteral("/company_list")},
    };
    fields << linkFields();
    fields << BillHeaderField{QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), {}, {}} << remarkField();
    return fields;
}

bool ReceiptMultipayPageState::headerFieldShown(const BillHeaderField &field) const
{
    if (isLinkKey(field.idKey))
        return !rowText(dataItem, toStd(field.idKey)).isEmpty();
    return true;
}

QCoro::Task<void> ReceiptMultipayPageState::pickHeaderField(BillHeaderField field)
{
    const int selectType = field.idKey == QLatin1String("company_id") ? 1 : 0;
    co_await selectSimpleItem(field.idKey, field.nameKey, field.route, [this](const Row &) { dataChanged = true; }, Row::object(),
                              selectType);
}

QString ReceiptMultipayPageState::headerText(const QString &idKey) const
{
    if (idKey == QLatin1String("bill_date")) {
        const QString stored = rowText(dataItem, "bill_date");
        return stored.isEmpty() ? today().toString(QStringLiteral("yyyy-MM-dd")) : stored;
    }
    return BillCommonMixin::headerText(idKey);
}

void ReceiptMultipayPageState::headerLinkTapped(const QString &idKey)
{
    if (idKey == QLatin1String("customer_id"))
        openReceivableCheck(dataItem);
}

QCoro::Task<void> ReceiptMultipayPageState::extraInitState()
{
    m_payWays.clear();
    Row body = Row::object();
    body["limit"] = -1;
    body["reset"] = true;
    body["from"] = "corvane";
    body["filter"] = Row::object();
    body["filter"]["_type_"] = "select";
    const CancelToken token = pageToken();
    try {
        QCoro::Task<Row> request = post(QStringLiteral("payway.list"), std::move(body));
        const Row rows = co_await std::move(request);
        if (token.isCancelled())
            co_return;
        m_payWays.build(rows.is_array() ? rows : Row::array(), false);
    } catch (...) {
        // Without pay ways the card stays empty and every save says why.
        if (!token.isCancelled())
            MessageUtil::showErrorMessage(std::current_exception());
    }
    repaint();
}

QCoro::Task<void> ReceiptMultipayPageState::afterReload(Row record)
{
    // The stored lines are shown, so saving again sends what the user sees.
    for (PayWays::Entry &e : m_payWays.entries())
        e.text.clear();
    m_payWays.fillFromPayDatas(rowValue(record, "pay_datas"));
    if (isDraft())
        setEditable(true);
    repaint();
    co_return;
}

void ReceiptMultipayPageState::beforeDoAdd()
{
    dataItem = Row::object();
    id.clear();
    for (PayWays::Entry &e : m_payWays.entries())
        e.text.clear();
    repaint();
}

QCoro::Task<void> ReceiptMultipayPageState::initAfterDoAdd()
{
    const Row &args = routeArgs;
    prefillCustomer(dataItem, args, AppUtil::clientUserInfo.value_or(Row::object()));
    // The salesman only as the opener gives it: the user's bound salesman is not assumed here.
    if (hasArg(args, "salesman_id")) {
        dataItem["salesman_id"] = toStd(argText(args, "salesman_id"));
        dataItem["salesman_name"] = toStd(argText(args, "salesman_name"));
    }
    for (const char *key : {"sale_outbound_id", "sale_inbound_return_id", "sale_distribute_id", "remark"})
        dataItem[key] = toStd(argText(args, key));
    repaint();
    co_return;
}

void ReceiptMultipayPageState::setPayWayText(int index, const QString &text)
{
    if (index < 0 || size_t(index) >= m_payWays.entries().size())
        return;
    m_payWays.entries()[size_t(index)].text = text;
    dataChanged = true;
}

QCoro::Task<bool> ReceiptMultipayPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    const CancelToken token = pageToken();
    auto refuse = [](const char *text) {
        MessageUtil::showErrorMessage(QString::fromUtf8(text));
        return false;
    };
    if (rowText(dataItem, "customer_id").isEmpty())
        co_return refuse("付款客户不能为空");
    const Row lines = m_payWays.payDatasForSave();
    if (!lines.is_array() || lines.empty())
        co_return refuse("没有付款金额");
    const std::optional<bool> mustSalesman = co_await readSwitch("receipt_must_salesman");
    if (!mustSalesman || token.isCancelled())
        co_return false;
    if (*mustSalesman && rowText(dataItem, "salesman_id").isEmpty())
        co_return refuse("销售员不能为空");
    const std::optional<bool> mustCompany = co_await readSwitch("receipt_must_company");
    if (!mustCompany || token.isCancelled())
        co_return false;
    if (*mustCompany && rowText(dataItem, "company_id").isEmpty())
        co_return refuse("公司不能为空");
    co_return true;
}

std::optional<Row> ReceiptMultipayPageState::pageSaveValue(const QString &field) const
{
    if (field != QLatin1String("pay_datas"))
        return std::nullopt;
    Row lines = m_payWays.payDatasForSave();
    return lines.is_array() ? lines : Row::array();
}

QList<BillMenuItem> ReceiptMultipayPageState::appBarExtraActions()
{
    // Only a new receipt or a draft is saved again; a finished one is only printed.
    if (!editable)
        return {};
    return {{QStringLiteral("save"), QStringLiteral("保存"), [this] { Tasks::detach(runAction(QStringLiteral("save"))); }}};
}

QCoro::Task<void> ReceiptMultipayPageState::dispatchAction(QString key)
{
    if (key == QLatin1String("save")) {
        if (!editable || !Util::debounceAllows())
            co_return;
        const Util::DebounceScope window;
        const CancelToken token = pageToken();
        std::optional<Row> reply;
        try {
            reply = co_await save(Row::object());
        } catch (...) {
            co_return; // save has shown it
        }
        if (!reply || token.isCancelled())
            co_return;
        dataChanged = false;
        MessageUtil::showMessage(QStringLiteral("保存成功"));
        closePage();
        co_return;
    }
    if (key == QLatin1String("draft") || key == QLatin1String("delete") || key == QLatin1String("add"))
        co_return; // none of these on a multi-payment receipt
    co_await BillCommonMixin::dispatchAction(std::move(key));
}

Page *createReceiptDetailPage(bool isCompany)
{
    auto *page = new BillMoneyEditorPage(new ReceiptDetailPageState(isCompany));
    // A phone shows the header, the bill's information and the remark as three cards of tiles.
    page->setHeaderTilesWhenNarrow({QStringLiteral("bill_date"), QStringLiteral("remark")});
    return page;
}

Page *createReceiptMultipayPage()
{
    return new ReceiptMultipayPage(new ReceiptMultipayPageState());
}
