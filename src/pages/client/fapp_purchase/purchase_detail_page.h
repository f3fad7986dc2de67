#pragma once
// The purchase module's order page ("/purchase_detail", 采购订单): one purchase order in the form
// the account-set server describes ("purchase_detail_ui_v2.get"), added, edited, audited and
// deleted there. Reached by its route name (an app tile or a server-described action); the
// module's order list opens the bill editor for its rows.
//
// An audited order is no longer edited, deleted or audited here; a new order starts as a draft and
// its "启用" switch (the order's audit state) turns on only for a user who may audit, so a save
// never audits an order without that right.
#include "mixins/simple_detail_page_state_mixin.h"

namespace fapp_purchase {

class PurchaseDetailPageState : public SimpleDetailPageStateMixin
{
    Q_OBJECT
public:
    explicit PurchaseDetailPageState(QObject *parent = nullptr);

    QString entityName() const override { return QStringLiteral("purchase"); }
    QString title() const override { return QStringLiteral("采购订单"); }
    QString getDetailUiApiUrl() const override { return QStringLiteral("purchase_detail_ui_v2.get"); }
    // The audit and delete questions name the order by this key.
    QString displayKey() const override { return QStringLiteral("name"); }
    bool auditEnabled() const override { return true; }
    bool holdsBill() const override { return true; }
    bool draftOnly() const override { return true; }

    QCoro::Task<void> beforeDoAdd() override;
    bool mayTurnStateOn() const override;
};

} // namespace fapp_purchase

class Page;
// "/purchase_detail"
Page *createFappPurchaseDetailPage();
