#pragma once
// The finance module's receipt pages, whose layouts the account-set server describes: the receipt
// list ("/receipt_list", 收款), the receipt record page ("/receipt_detail"), the receipt report
// ("/rpt_receipt", 收款报表) and the daily receipt summary ("/rpt_receipt_day_sum", 收款日报表).
// The list and the report are one declaration each over the server-configured lists; both open
// their rows in the receipt editor. The summary draws its own day cards and footer and drills into
// the report.
#include "mixins/simple_detail_page_state_mixin.h"
#include "mixins/simple_list_page_state_mixin.h"
#include "widgets/list/simple_list_page.h"

namespace finance {

// What sets the finance receipt list and the receipt report apart.
struct ReceiptListDecl {
    QString appId;     // report key: the request's app_id and the store keys' name
    QString permAppId; // "app_user_perm.get"
    QString listApi;
    QString uiApi;     // the UI configuration method before "?outitems="
    QString outputApi;
    QString filterApi; // empty: the v2 filter method with the open and select types
    QString title;
    QString searchHint;
    QString shownField;       // named in the delete and audit questions
    bool billDates = false;   // today as bill_begin/bill_end; else today as a date range
    bool offersAdd = false;   // 新增 (a new receipt)
    bool deleteColumn = false; // the "操作" column's "delete"
    // A row is the report's own (its id is the report's) and names its bill by `bill_type` and
    // `bill_id`: the kinds number their bills apart. Else a row is the receipt itself.
    bool rowsNameTheirBill = false;
};

ReceiptListDecl receiptListDecl();
ReceiptListDecl rptReceiptDecl();

class ReceiptListPageState : public SimpleListPageStateMixin
{
    Q_OBJECT
public:
    explicit ReceiptListPageState(ReceiptListDecl decl, QObject *parent = nullptr);

    const ReceiptListDecl &decl() const { return m_decl; }
    QString appId() const override { return m_decl.appId; }
    QString nodeAppId() const override { return m_decl.permAppId; }
    QString title() const override { return m_decl.title; }
    QString searchHint() const override { return m_decl.searchHint; }
    QString listApiUrl() const override { return m_decl.listApi; }
    QString getUiApiUrl() const override;
    QString getOutputApiUrl() const override { return m_decl.outputApi; }
    QString getFilterRefreshApiUrl() const override;
    // Both open a receipt in the receipt editor; a report's row of another receipt kind (a
    // multi-payment receipt, `bill_type` "receipt_multipay") in that kind's page.
    QString detailPageName() const override { return m_detailRoute; }
    QCoro::Task<void> gotoDetail(QString id = {}, Row row = Row()) override;
    // The rows are receipts, bills of their kinds.
    bool rowsAreBills() const override { return true; }
    // A row's write is read back from the bill it goes to, by that bill's kind.
    RowRead rowReadBack(const Row &row) const override;
    // Back from a receipt, the rows are read again as the page's description says
    // (reloadWhenDetailBack): the receipt editor's word of a deletion is for the bill pages'
    // receipt list.
    QCoro::Task<void> detailBack() override;
    QString shownField() const override { return m_decl.shownField; }
    bool offersAdd() const override { return m_decl.offersAdd; }
    bool autoReload() const override;
    RowOperation columnActionFn(const QString &id) override;
    QCoro::Task<void> extraInitState() override;

private:
    ReceiptListDecl m_decl;
    QString m_detailRoute = QStringLiteral("client_receipt_detail");
};

// The finance list and the report: the server's footer tree, else the record count, the amount
// and one sum per pay way.
class ReceiptListPage : public SimpleListPage
{
    Q_OBJECT
public:
    explicit ReceiptListPage(ReceiptListDecl decl, Row presetArgs = Row::object(), QWidget *parent = nullptr);
    void onReady() override;

protected:
    QWidget *footerWidget() override;

private:
    Row m_presetArgs;
};

// The receipt report opened by another page with its own arguments (not through the route).
ReceiptListPage *createRptReceiptPage(Row args);

class RptReceiptDaySumPageState : public SimpleListPageStateMixin
{
    Q_OBJECT
public:
    explicit RptReceiptDaySumPageState(QObject *parent = nullptr);

    QString appId() const override { return QStringLiteral("rpt_receipt_day_sum"); }
    QString nodeAppId() const override { return QStringLiteral("app_rpt_receipt_day_sum"); }
    QString title() const override { return QStringLiteral("收款日报表"); }
    QString getUiApiUrl() const override { return {}; }
    QString getFilterRefreshApiUrl() const override;
    bool showSearchBar() const override { return false; }
    bool offersAdd() const override { return false; }
    bool canShowTable() const override { return false; }
    bool showsOrderBar() const override { return false; }
    bool autoReload() const override { return true; }
    QCoro::Task<void> extraInitState() override;

    // The receipt report's arguments for a day, and for one pay way of a day.
    Row dayDrillArgs(const Row &row) const;
    Row payWayDrillArgs(const Row &line, const Row &row) const;
    // Pushes the receipt report with those arguments.
    QCoro::Task<void> gotoDetail(QString id = {}, Row row = Row()) override;
    // A day opens the receipt report of that day.
    bool hasRecordPage() const override { return true; }
    void clickTableRow(const Row &line, int column, const Row &row);

private:
    Row drillArgs(const Row &row, const std::optional<QString> &payWay) const;
};

class RptReceiptDaySumPage : public SimpleListPage
{
    Q_OBJECT
public:
    explicit RptReceiptDaySumPage(QWidget *parent = nullptr);
    RptReceiptDaySumPageState *daySumState() const;
    // The day's card as a whole: its own taps, no swipe actions.
    QWidget *cardWidget(int index) override;

protected:
    QWidget *footerWidget() override;
    QWidget *filterBarInfoRight() override;
};

// The finance module's receipt record page: the server's field configuration, with 审核.
class ReceiptDetailPageState : public SimpleDetailPageStateMixin
{
    Q_OBJECT
public:
    using SimpleDetailPageStateMixin::SimpleDetailPageStateMixin;
    QString entityName() const override { return QStringLiteral("receipt"); }
    QString title() const override { return QStringLiteral("收款"); }
    QString getDetailUiApiUrl() const override { return QStringLiteral("receipt_detail_ui_v2.get"); }
    bool auditEnabled() const override { return true; }
    bool holdsBill() const override { return true; }
    // An audited receipt is read-only, as audited bills are everywhere: no 编辑, 删除 or 审核.
    bool draftOnly() const override { return true; }
    // 金额 is money received (below 0 for money paid back).
    std::optional<TypedNumberRule> figureOf(const QString &field) const override { return moneyAt(field, QLatin1String("amount")); }
};

} // namespace finance

// "/receipt_list", "/receipt_detail", "/rpt_receipt", "/rpt_receipt_day_sum".
void registerFinanceReceiptPages();
