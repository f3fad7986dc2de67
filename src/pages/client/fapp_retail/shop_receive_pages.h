#pragma once
// The shop receipt (店铺收货): the goods a shop takes in from a wholesale outbound bill the head
// office sent it (on the outbound bill the shop is the customer). A shop bill of the framework
// with a warehouse and a clerk, optionally taken from an audited outbound bill and compared with
// it before it is saved. Its list and filter page are declarations over the bill-list pieces.
#include "mixins/bill_list_page_state.h"
#include "mixins/source_bill_relation.h"
#include "pages/client/fapp_retail/shop_bill_detail_pages.h"

class ShopReceiveDetailPageState : public ShopBillDetailPageState
{
    Q_OBJECT
public:
    ShopReceiveDetailPageState();

    const BillKind &kind() const override;
    // The link to the outbound bill: options "shop_receive_relate_*", the outbound list as picker.
    SourceBillRelation *outbound;

    QList<BillHeaderField> headerFields() const override;
    bool headerFieldShown(const BillHeaderField &field) const override;
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    QCoro::Task<void> extraInitState() override;
    QCoro::Task<void> afterReload(Row record) override;
    void afterEditEntered() override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    // This kind shows its own prices only: no price button on the strip.
    QList<BillMenuItem> toolStripExtraButtons() override { return {}; }
    std::optional<Row> barcodeGoodsLookupContext() const override;

protected:
    void newBillDefaults(const Row &user) override;
    QString unitPriceLabel() const override { return QStringLiteral("结算价"); }
};

class Page;
// "/client_shop_receive_detail"
Page *createShopReceiveDetailPage();

BillListDecl shopReceiveListDecl();
BillFilterDecl shopReceiveFilterDecl();

// The three routes of the shop receipt.
void registerShopReceivePages();
