#include "pages/client/bill/receipt/receipt_detail_page.h"

#include "mixins/bill_pay_ways.h"
#include "pages/client/bill/payment/money_bill_decls.h"
#include "pages/client/bill/receipt/receipt_multipay_view.h"
#include "utils/debounce.h"
#include "utils/messages/message_util.h"
#include "utils/tasks.h"

namespace {

// The read-only rows of the bill a receipt settles.
QList<QPair<QString, QString>> linkRows()
{
    return {{QStringLiteral("仓库配货单"), QStringLiteral("sale_distribute_id")},
            {QStringLiteral("销售出库单"), QStringLiteral("sale_outbound_id")},
            {QStringLiteral("销售退货单"), QStringLiteral("sale_inbound_return_id")}};
}

MoneyFormPreset salesmanPreset(bool boundByDefault)
{
    if (!boundByDefault)
        return {QStringLiteral("salesman_id"), QStringLiteral("salesman_name"), {}, {}};
    return {QStringLiteral("salesman_id"), QStringLiteral("salesman_name"), QStringLiteral("bind_pf_salesman_id"),
            QStringLiteral("bind_pf_salesman_name")};
}

MoneyFormDecl receiptDecl(bool isCompany)
{
    MoneyFormDecl d;
    d.kindId = QStringLiteral("receipt");
    d.company = isCompany;
    d.party = MoneyBillDecls::customerParty();
    d.pickersBefore = {MoneyBillDecls::salesmanPicker(), MoneyBillDecls::accountPicker()};
    d.required = {{QStringLiteral("customer_id"), QStringLiteral("付款客户不能为空")},
                  {QStringLiteral("balance_account_id"), QStringLiteral("付款方式不能为空")}};
    d.amountLabel = QStringLiteral("收款金额");
    d.pickersAfter = {MoneyBillDecls::companyPicker()};
    d.confirmedPickers = {QStringLiteral("company_id")};
    d.sourceRows = linkRows();
    d.pickerPresets = {salesmanPreset(true)};
    d.presetKeys = {QStringLiteral("balance_account_id"), QStringLiteral("balance_account_name"), QStringLiteral("sale_outbound_id"),
                    QStringLiteral("sale_inbound_return_id"), QStringLiteral("sale_distribute_id")};
    d.presetsAmount = true;
    // A user who may neither add nor change receipts only views them.
    d.savesWithoutRight = false;
    return d;
}

// The multi-payment receipt: no account and no single amount (the pay ways carry the amounts), only
// 业务日期 under the header, the salesman only as the opener gives it.
MoneyFormDecl multipayDecl()
{
    MoneyFormDecl d;
    d.kindId = QStringLiteral("receipt_multipay");
    d.party = MoneyBillDecls::customerParty();
    d.pickersBefore = {MoneyBillDecls::salesmanPicker(), MoneyBillDecls::companyPicker()};
    d.required = {{QStringLiteral("customer_id"), QStringLiteral("付款客户不能为空")}};
    d.confirmedPickers = {QStringLiteral("company_id")};
    d.sourceRows = linkRows();
    d.pickerPresets = {salesmanPreset(false)};
    // The sales order a receipt is taken for stays linked to it (order_id), apart from its remark.
    d.presetKeys = {QStringLiteral("sale_outbound_id"), QStringLiteral("sale_inbound_return_id"), QStringLiteral("sale_distribute_id"),
                    QStringLiteral("order_id"), QStringLiteral("remark")};
    d.showsMakerAndCode = false;
    return d;
}

// The options every receipt asks after its own checks: the salesman, then the company (not asked
// on the company receipt, which always requires it).
QCoro::Task<bool> optionChecks(MoneyBillFormState &s, CancelToken token)
{
    const bool mustSalesman = co_await s.life(MoneyBillFormState::readSwitch(QStringLiteral("receipt_must_salesman")));
    if (token.isCancelled())
        co_return false;
    if (mustSalesman && rowText(s.dataItem, "salesman_id").isEmpty()) {
        s.refusedFor(QStringLiteral("salesman_id"));
        co_return MoneyBillFormState::refuse("销售员不能为空");
    }
    const QString companyOption = QStringLiteral("receipt_must_company");
    co_return co_await s.life(s.companyGiven(companyOption, token));
}

} // namespace

// ================================================================= receipt

ReceiptDetailPageState::ReceiptDetailPageState(bool isCompany, QObject *parent)
    : MoneyBillFormState(receiptDecl(isCompany), parent)
{
}

QCoro::Task<bool> ReceiptDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    const CancelToken token = checkToken();
    if (!refuseMissing(Say::Error))
        co_return false;
    co_return co_await life(optionChecks(*this, token));
}

// ================================================================= multi-payment receipt

ReceiptMultipayPageState::ReceiptMultipayPageState(QObject *parent) : MoneyBillFormState(multipayDecl(), parent) {}

// Every pay way is offered, 快递费 and 抹零 included; without them the card stays empty and every
// save says why.
QCoro::Task<void> ReceiptMultipayPageState::extraInitState()
{
    co_await life(BillPayWays::load(*this, m_payWays, QString(), QString()));
}

QCoro::Task<void> ReceiptMultipayPageState::afterReload(Row record)
{
    // The stored lines are shown, so saving again sends what the user sees.
    for (PayWays::Entry &e : m_payWays.entries())
        e.text.clear();
    m_payWays.fillFromPayDatas(rowValue(record, "pay_datas"));
    co_await life(MoneyBillFormState::afterReload(std::move(record)));
}

void ReceiptMultipayPageState::beforeDoAdd()
{
    for (PayWays::Entry &e : m_payWays.entries())
        e.text.clear();
    MoneyBillFormState::beforeDoAdd();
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
    const CancelToken token = checkToken();
    if (!refuseMissing(Say::Error))
        co_return false;
    if (const QString refusal = m_payWays.refusal(); !refusal.isEmpty()) {
        MessageUtil::showErrorMessage(refusal);
        co_return false;
    }
    const Row lines = m_payWays.payDatasForSave();
    if (!lines.is_array() || lines.empty())
        co_return refuse("没有付款金额");
    co_return co_await life(optionChecks(*this, token));
}

std::optional<Row> ReceiptMultipayPageState::pageSaveValue(const QString &field) const
{
    if (field != QLatin1String("pay_datas"))
        return MoneyBillFormState::pageSaveValue(field);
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
        if (!editable || !Util::debounceAllows(QStringLiteral("save"), pageToken()))
            co_return;
        const Util::DebounceScope window(QStringLiteral("save"), pageToken());
        if (!(co_await life(savePressed(Row::object()))))
            co_return;
        // A receipt an earlier save made, found on the server, is what the page now shows, as
        // the user was told: nothing was saved now, and the page stays on it.
        if (lastSaveTookArrivedBill())
            co_return;
        MessageUtil::showMessage(QStringLiteral("保存成功"));
        closePage();
        co_return;
    }
    if (key == QLatin1String("draft") || key == QLatin1String("delete") || key == QLatin1String("add"))
        co_return; // none of these on a multi-payment receipt
    co_await life(MoneyBillFormState::dispatchAction(std::move(key)));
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
