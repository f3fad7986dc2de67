#pragma once
// The distribution editor (仓库配货, and 公司配货 as its company variant). It is the sale
// outbound's twin on the wholesale road: the same Outbound mode prices, pay ways, customer credit,
// stock checks and notice, read under the kind's own names (bill_kind.cpp). What is its own: the
// sales order it may be taken from, its save checks in their order, 完成 and 作废, and the price
// change of a saved bill.
#include "pages/client/bill/sale_outbound/sale_outbound_detail_page.h"

class SaleDistributeDetailPageState : public SaleOutboundDetailPageState
{
    Q_OBJECT
public:
    explicit SaleDistributeDetailPageState(bool isCompany = false, QObject *parent = nullptr);

    const BillKind &kind() const override;
    // ---- page state ----
    QString importMode;                // "sale_distribute_import_mode": the order's relate mode

    // ---- hooks ----
    QCoro::Task<void> extraInitState() override;
    QCoro::Task<void> afterReload(Row record) override;
    void beforeDoAdd() override;
    QCoro::Task<void> initAfterDoAdd() override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    std::optional<Row> pageSaveValue(const QString &field) const override;
    QList<BillHeaderField> headerFields() const override;
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    std::optional<QString> sourceRelateMode() const override;
    QString printTaskName() const override;
    QString shareTitle() const override;

    // ---- money ----
    // A stored 快递费 the hidden express entry cannot show: still owed, and saved as it came.
    std::optional<Decimal> hiddenExpress() const;

    // ---- price change of a saved bill ----
    // Who may change it: the row icon of a narrow window asks super_check, the grid's "修改价格"
    // edit_price_when_checked (isadmin grants both).
    bool permChangePriceNarrow() const;
    bool permEditPriceWhenChecked() const;
    // "sale_distribute.change_price" {id, goods_id, price}; an empty or unreadable price is refused
    // ("请输入价格"), never sent as 0. Reloads the bill after a change.
    QCoro::Task<bool> changePrice(QString goodsId, QString priceText);
    // The bill holds `price` for the goods: a lost answer's change that was done.
    static bool hasPrice(const Row &bill, const QString &goodsId, const Decimal &price);
    QCoro::Task<void> priceChanged();
    // The dialog "输入[<code>]的新价格" over the current price; 确定 runs changePrice.
    QCoro::Task<void> showChangePrice(QString goodsId, QString goodsCode, double price);
    // A saved bill's grid row offers "修改价格" to those with edit_price_when_checked.
    QList<BillMenuItem> goodsRowMenuItems(const Row &gridRow) override;
};

class Page;
// "/client_sale_distribute_detail" and "/client_company_sale_distribute_detail"
Page *createSaleDistributeDetailPage(bool isCompany);
