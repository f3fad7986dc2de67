#pragma once
// The shop fees (店铺费用): the expenses a shop books under a fee item on a date. The list
// ("/shop_fee_list") and the record page ("/shop_fee_detail") are declarations over the
// server-configured list and record pages: the account-set server describes the columns, cards,
// row actions, filter items and the form; these say which entity, rights, methods and own
// controls they are.
#include "mixins/simple_detail_page_state_mixin.h"
#include "mixins/simple_list_page_state_mixin.h"

class ShopFeeListPageState : public SimpleListPageStateMixin
{
    Q_OBJECT
public:
    using SimpleListPageStateMixin::SimpleListPageStateMixin;

    QString appId() const override { return QStringLiteral("shop_fee"); }
    QString nodeAppId() const override { return QStringLiteral("app_shop_fee"); }
    QString title() const override { return QStringLiteral("店铺费用"); }
    QString searchHint() const override { return QStringLiteral("输入单据编号、手工单号、店铺编号、店铺名称"); }
    QString listApiUrl() const override { return QStringLiteral("shop_fee.list"); }
    // The non-v2 configuration, with no output items ("outitems=" stays empty).
    QString getUiApiUrl() const override { return uiApiUrlWithOutputs(false); }
    QString getFilterRefreshApiUrl() const override;
    QString detailPageName() const override { return QStringLiteral("shop_fee_detail"); }
    QString shownField() const override { return QStringLiteral("code"); }
    bool autoReload() const override;
    // The "操作" column offers 删除 and 审核.
    RowOperation columnActionFn(const QString &id) override;
    // Today's fees: bill_begin and bill_end at today unless the route brings its own dates.
    QCoro::Task<void> extraInitState() override;
    // 金额 and the server's "_m_<fee>_m_" totals.
    bool footerShowsMarkedTotals() const override { return true; }
};

class ShopFeeDetailPageState : public SimpleDetailPageStateMixin
{
    Q_OBJECT
public:
    using SimpleDetailPageStateMixin::SimpleDetailPageStateMixin;

    QString entityName() const override { return QStringLiteral("shop_fee"); }
    QString permAppId() const override { return QStringLiteral("app_shop_fee"); }
    QString title() const override { return QStringLiteral("店铺费用"); }
    QString getDetailUiApiUrl() const override { return QStringLiteral("shop_fee_detail_ui.get"); }
    QString displayKey() const override { return QStringLiteral("code"); }
    bool auditEnabled() const override { return true; }
    bool holdsBill() const override { return true; }
    bool draftOnly() const override { return true; }

    // A new fee holds today's date only and starts as a draft (state 0), also when 新增 is pressed
    // on an audited fee.
    QCoro::Task<void> beforeDoAdd() override;
    // The shop and the fee item are picked, the date chosen (with the date right, on a draft).
    std::optional<FormFieldModel> formFieldModelByField(const QString &field) override;
    // 金额 takes money only.
    std::optional<TypedNumberRule> figureOf(const QString &field) const override { return moneyAt(field, QLatin1String("amount")); }
    // The "启用" switch sets state 1, the audit, only for a user who may audit.
    bool mayTurnStateOn() const override;
};

// "/shop_fee_list", "/shop_fee_detail"
void registerShopFeePages();
