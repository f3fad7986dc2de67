#pragma once
// The purchase module's order list ("/purchase_list", 采购订单), whose layout the account-set
// server describes (columns, cards, sort bar, row actions, filter items). Rows open the purchase
// order editor; the column and slide actions also audit, finish and delete an order and start a
// purchase receipt ("receive") or a purchase return ("return") for it, without waiting for them.
#include "mixins/simple_list_page_state_mixin.h"
#include "widgets/list/simple_list_page.h"

namespace fapp_purchase {

class PurchaseListPageState : public SimpleListPageStateMixin
{
    Q_OBJECT
public:
    explicit PurchaseListPageState(QObject *parent = nullptr) : SimpleListPageStateMixin(parent) {}

    QString appId() const override { return QStringLiteral("purchase"); }
    QString title() const override { return QStringLiteral("采购订单"); }
    QString searchHint() const override { return QStringLiteral("输入单据编号、手工单号、供应商编号、供应商名称"); }
    QString listApiUrl() const override { return QStringLiteral("purchase_v2.list"); }
    QString getUiApiUrl() const override { return uiApiUrlWithOutputs(true); }
    QString getOutputApiUrl() const override { return QStringLiteral("purchase_v2.output"); }
    QString getFilterRefreshApiUrl() const override { return v2FilterApiUrl(); }
    // The purchase order editor, not the module's own order page.
    QString detailPageName() const override { return QStringLiteral("client_purchase_detail"); }
    QString shownField() const override { return QStringLiteral("code"); }
    bool autoReload() const override;
    RowOperation columnActionFn(const QString &id) override;
    QHash<QString, RowOperation> slidableActionOnPressedMap() override;
    QCoro::Task<void> extraInitState() override;

    // A new receipt or return for the order: {purchase_id, purchase_code}; the list goes on
    // without waiting for the editor.
    void startBillFor(const QString &route, const Row &row);
};

class PurchaseListPage : public SimpleListPage
{
    Q_OBJECT
public:
    explicit PurchaseListPage(QWidget *parent = nullptr) : SimpleListPage(new PurchaseListPageState(), parent) {}
};

} // namespace fapp_purchase
