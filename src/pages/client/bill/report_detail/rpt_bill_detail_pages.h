#pragma once
// The read-only bill details that the report lists open (BillGoodsDetailMixin): purchase
// inbound and return, shop retail sale, wholesale sale and return.
#include "mixins/bill_goods_detail_mixin.h"
#include "widgets/page.h"

#include <QPointer>
#include <functional>
#include <memory>

#include "pages/account_bind_list/pull_refresh_list.h"

// The generic page of a bill detail: the busy row, the first load's error, then the body list.
class BillGoodsDetailPage : public Page
{
    Q_OBJECT
public:
    using InfoCard = std::function<QWidget *(const Row &dataItem)>;
    BillGoodsDetailPage(std::unique_ptr<BillGoodsDetailMixin> state, InfoCard infoCard, QWidget *parent = nullptr);
    void onReady() override;

    // Cards of the page's own between the goods card and the remark card.
    using MiddleCards = std::function<QList<QWidget *>(const Row &dataItem)>;
    void setMiddleCards(MiddleCards cards) { m_middleCards = std::move(cards); }

    BillGoodsDetailMixin &state() const { return *m_state; }
    PullRefreshList *list() const { return m_list; }
    // Pull-to-refresh: reload, rebuild; a failure ends the pull in its failed state and is shown
    // (or raised with throwError), and the last record stays.
    QCoro::Task<void> reload(bool throwError = false);

private:
    QCoro::Task<void> firstLoad();
    void showBody();
    QList<QWidget *> billBodyContentWidget();
    QWidget *billGoodsDetailCard();
    QWidget *billGoodsDetailWidget(int index, const Row &entry);
    QWidget *billExtraInfoCard();

    std::unique_ptr<BillGoodsDetailMixin> m_state;
    InfoCard m_infoCard;
    MiddleCards m_middleCards;
    QWidget *m_placeholder = nullptr;
    QPointer<PullRefreshList> m_list;
};

Page *createRptPurchaseInboundBillDetailPage();
Page *createRptPurchaseReturnBillDetailPage();
Page *createRptShopBillSalesDetailPage();
// 实收金额 of a retail bill: the exact sum of its payments' pay_money, or its amount when it has
// no payments.
QString shopBillReceivedText(const Row &bill);
Page *createRptWholesalesBillDetailPage();
Page *createRptWholesalesReturnBillDetailPage();

void registerRptBillDetailPages();
