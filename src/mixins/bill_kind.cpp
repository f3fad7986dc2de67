#include "mixins/bill_kind.h"

#include "mixins/outbound_mode.h"
#include "utils/http/app_error.h"
#include "utils/http/pending_writes.h"

#include <map>

namespace {

using S = SaveSource;

// The classic bill folders look their rights up under "app_<id>_detail"; the retail module's
// pages leave the setting empty and so use "app_<id>".
BillKind goodsKind(const char *id, const char *title, bool detailPerm)
{
    BillKind k;
    k.appId = QString::fromLatin1(id);
    k.title = QString::fromUtf8(title);
    if (detailPerm)
        k.nodeAppId = QStringLiteral("app_") + k.appId + QStringLiteral("_detail");
    k.family = BillFamily::Goods;
    k.carriesGoods = true;
    k.printTaskName = k.title;
    k.shareTitle = k.title;
    return k;
}

// A header key the save refuses to go without, and the goods lines.
SaveRequirement required(const char *key, const char *refusal) { return {QString::fromLatin1(key), QString::fromUtf8(refusal)}; }
SaveRequirement requiredLines() { return {QString(), QString()}; }
// A header key the save refuses to go without while the kind's option `option` is on.
SaveRequirement requiredWhile(const char *option, const char *key, const char *refusal)
{
    return {QString::fromLatin1(key), QString::fromUtf8(refusal), QString::fromLatin1(option)};
}
// The wholesale kinds' 货运方式 and 销售员, each by its option, in this order.
QList<SaveRequirement> freightAndSalesmanByOption()
{
    return {requiredWhile("must_freight_mode", "freight_mode_id", "货运方式不能为空"),
            requiredWhile("must_salesman", "salesman_id", "销售员不能为空")};
}
// The returns' 退货方式 and 销售员, each by its option, in this order.
QList<SaveRequirement> returnModeAndSalesmanByOption()
{
    return {requiredWhile("must_return_mode", "return_mode_id", "退货方式不能为空"),
            requiredWhile("must_salesman", "salesman_id", "销售员不能为空")};
}
// The shop bills' clerk, by "<kind>_must_salesman".
QList<SaveRequirement> clerkByOption() { return {requiredWhile("must_salesman", "salesman_id", "营业员不能为空")}; }

BillKind moneyKind(const char *id, const char *title, const char *permId, bool goods)
{
    BillKind k = goodsKind(id, title, false);
    k.nodeAppId = QString::fromLatin1(permId);
    k.family = BillFamily::Money;
    k.carriesGoods = goods;
    return k;
}

void stock(BillKind &k, bool mustExist)
{
    k.checksStock = true;
    k.warehouseKey = QStringLiteral("warehouse_id");
    k.mustExistOption = mustExist;
}

// The wholesale editors' entry panel links to the goods' shipping records to the customer.
void shippingRecords(BillKind &k)
{
    k.recordLabel = QStringLiteral("出货记录");
    k.recordQueryApi = QStringLiteral("rpt_wholesales_bill_goods_track.list");
    k.recordDetailApi = QStringLiteral("rpt_wholesales_bill_goods_track.detail");
}

// Stocktaking counts at the goods' own price: no other prices, none edited; the one-row-per-size
// grid shows tag prices. The counted place (shop_id or warehouse_id) is the only party, saved
// first; the count is always saved as a draft. A count is typed at the desk: the barcode bar on
// request (F2) and 扫码添加. Both counts share one list page, searched by the counted place.
BillKind stocktaking(BillKind k, const char *placeKey, const char *listSearchHint)
{
    k.listSearchHint = QString::fromUtf8(listSearchHint);
    k.priceField = QStringLiteral("unitprice");
    k.canEditPrice = false;
    k.batchEditNeedsPriceRight = false;
    k.useUnitPrice = UnitPricePolicy::Always;
    k.printPriceMode = PrintPriceMode::WhenWide;
    k.barcodeBarOnRequest = true;
    k.barcodeBarAlwaysWhenNarrow = true;
    k.offersCameraScan = true;
    k.goodsCardsWhenNarrow = true;
    k.saveFields = {{placeKey}, {"pdtype"}, {"pdtimes"}, {"bill_date"}, {"detail", S::GoodsDetail},
                    {"state", S::StateInt}, {"remark", S::TrimmedRemark}};
    k.sizesAcrossOnOpen = SizesAcrossOnOpen::Always;
    k.newBillInPlace = true;
    return k;
}

QList<BillKind> buildTable()
{
    QList<BillKind> t;

    BillKind notice = goodsKind("customer_return_notice", "退货通知", true);
    notice.saveFields = {{"warehouse_id"}, {"customer_id"}, {"bill_date"}, {"salesman_id"}, {"return_mode_id"},
                         {"outbound_mode"}, {"detail", S::GoodsDetail}, {"state", S::StateInt},
                         {"remark", S::TrimmedRemark}};
    notice.priceField = QStringLiteral("whole_price");
    notice.priceFields = {QStringLiteral("whole_price"), QStringLiteral("retail_price"), QStringLiteral("unit_price"),
                          QStringLiteral("discount_price"), QStringLiteral("last_outbound_price")};
    stock(notice, false);
    shippingRecords(notice);
    // Priced by its price type (the Outbound mode) with the sales-return price list's default.
    notice.outboundModeFallsBackToReturnConfig = true;
    notice.optionRequires = returnModeAndSalesmanByOption();
    notice.offersCameraScan = true;
    notice.goodsCardsWhenNarrow = true;
    // A tablet or desktop keeps the bill's actions, fields and remark in the tool block and turns
    // to sizes across once open; the barcode bar shows there on 条码输入, on a phone whenever the
    // bill is edited.
    notice.wideToolBlock = true;
    notice.barcodeBarOnRequest = true;
    notice.barcodeBarAlwaysWhenNarrow = true;
    notice.sizesAcrossOnOpen = SizesAcrossOnOpen::Always;
    // Its price switch (结算价/吊牌价) is on every window, so every print names it.
    notice.printPriceMode = PrintPriceMode::Always;
    t << notice;

    // The wholesale order: no stock, no payment; priced by its order type (the Outbound mode, kept
    // as "order_type"); saved without a state (a draft until audited apart); finished by its own
    // right once audited. Its goods show as cards on a phone, with 扫码添加.
    BillKind order = goodsKind("order", "订货", true);
    order.offersFinish = true;
    order.finishRight = QStringLiteral("finish1");
    order.showDeliveryDate = true;
    order.saveFields = {{"customer_id"}, {"bill_date"}, {"salesman_id"}, {"order_type"}, {"detail", S::GoodsDetail},
                        {"remark", S::TrimmedRemark}};
    order.outboundModeFallsBackToConfig = true;
    order.saveRequires = {requiredLines()};
    order.optionRequires = {requiredWhile("must_salesman", "salesman_id", "销售员不能为空")};
    // A copy is a new order: not audited, not finished, made by whoever saves it.
    order.copyDropKeys = {QStringLiteral("id"), QStringLiteral("code"), QStringLiteral("state"), QStringLiteral("finished"),
                          QStringLiteral("cuser_name")};
    order.offersCameraScan = true;
    order.goodsCardsWhenNarrow = true;
    order.sizesAcrossOnOpen = SizesAcrossOnOpen::Always;
    // A phone's print row has no price switch: only a wide window's print names it.
    order.printPriceMode = PrintPriceMode::WhenWide;
    t << order;

    // The purchase order: a supplier's goods with a delivery date per line, saved without a state
    // (a draft until audited apart), finished once audited; no stock, no payment.
    BillKind purchase = goodsKind("purchase", "采购单", true);
    purchase.offersFinish = true;
    purchase.showDeliveryDate = true;
    purchase.priceField = QStringLiteral("purchase_price");
    // Typed at the desk: the barcode bar once asked for on a wide window (always on a phone while
    // editing), 扫码添加, and a bill turning to sizes across on a wide window.
    purchase.barcodeBarOnRequest = true;
    purchase.barcodeBarAlwaysWhenNarrow = true;
    purchase.offersCameraScan = true;
    // A phone lists the ordered goods as cards.
    purchase.goodsCardsWhenNarrow = true;
    purchase.sizesAcrossOnOpen = SizesAcrossOnOpen::Always;
    purchase.saveFields = {{"supplier_id"}, {"bill_date"}, {"manual_code", S::TrimmedText}, {"detail", S::GoodsDetail},
                           {"remark", S::TrimmedRemark}};
    purchase.saveRequires = {requiredLines()};
    purchase.printPriceMode = PrintPriceMode::WhenWide;
    t << purchase;

    BillKind inbound = goodsKind("purchase_inbound", "采购收货", true);
    inbound.priceField = QStringLiteral("purchase_price");
    inbound.dropDownKinds = {QStringLiteral("purchase_inbound"), QStringLiteral("purchase_outbound_return")};
    inbound.sizesAcrossOnOpen = SizesAcrossOnOpen::Always;
    // Its price switch (结算价/吊牌价) is on every window, so every print names it.
    inbound.printPriceMode = PrintPriceMode::Always;
    // Saved as a draft (state false); the audit is its own request. paid_money is sent back as
    // the receipt was loaded with it (the editor shows no field for it).
    inbound.saveFields = {{"purchase_id"}, {"warehouse_id"}, {"supplier_id"}, {"bill_date"}, {"detail", S::GoodsDetail},
                          {"paid_money", S::DecimalText}, {"balance_account_id"}, {"state", S::StateBool},
                          {"remark", S::TrimmedRemark}};
    inbound.saveRequires = {required("warehouse_id", "仓库不能为空"), requiredLines()};
    // A copy is a new receipt: no money paid, no settlement account, no order of the other bill.
    inbound.copyDropKeys = {QStringLiteral("paid_money"), QStringLiteral("received_money"), QStringLiteral("balance_account_id"),
                            QStringLiteral("balance_account_name"), QStringLiteral("pay_datas")};
    t << inbound;

    // The distribution: the outbound's twin on the wholesale road (Outbound mode prices, pay ways,
    // credit, stock on save and audit, the mini-program notice), taken from a sales order instead of
    // a distribution bill, finished or cancelled once audited, each by its own right; a bill that is
    // finished or cancelled offers neither again. The company page keeps the plain kind's options.
    BillKind distribute = goodsKind("sale_distribute", "仓库配货", true);
    distribute.companyTitle = QStringLiteral("公司配货");
    distribute.companyReadsPlainOptions = true;
    distribute.offersFinish = true;
    distribute.finishRight = QStringLiteral("finish1");
    distribute.offersCancel = true;
    distribute.cancelRight = QStringLiteral("cancel");
    distribute.closedOffersNoFinishOrCancel = true;
    distribute.saveFields = {{"order_id"}, {"warehouse_id"}, {"customer_id"}, {"bill_date"}, {"salesman_id"},
                             {"freight_mode_id"}, {"outbound_mode"}, {"detail", S::GoodsDetail},
                             {"received_money", S::Page}, {"balance_account_id"}, {"state", S::StateBool},
                             {"remark", S::TrimmedRemark}, {"pay_datas", S::Page}};
    distribute.saveRequires = {required("warehouse_id", "仓库不能为空"), requiredLines()};
    distribute.optionRequires = freightAndSalesmanByOption();
    // Payments and the order reference belong to the bill they were made on.
    distribute.copyDropKeys = {QStringLiteral("pay_datas"), QStringLiteral("received_money"),
                               QStringLiteral("balance_account_id"), QStringLiteral("order_id"),
                               QStringLiteral("order_code")};
    distribute.priceFields = {QStringLiteral("unit_price"), QStringLiteral("buprice"), QStringLiteral("puprice"),
                              QStringLiteral("qiprice"), QStringLiteral("whole_price"),
                              QStringLiteral("last_outbound_price")};
    distribute.sizesAcrossOnOpen = SizesAcrossOnOpen::Always;
    distribute.offersCameraScan = true;
    distribute.goodsCardsWhenNarrow = true;
    distribute.noticeMsgType = QStringLiteral("distribute_bill");
    stock(distribute, true);
    distribute.auditMustExistOption = true;
    distribute.printPriceMode = PrintPriceMode::Always;
    shippingRecords(distribute);
    t << distribute;

    // The wholesale return: priced by its price type, paid out through the pay ways, possibly taken
    // from a shop's return; saved as a draft (state 0), audited apart, never checked for stock or
    // credit. Its company page reads the plain kind's options.
    BillKind saleReturn = goodsKind("sale_inbound_return", "销售退货", true);
    saleReturn.companyTitle = QStringLiteral("公司退货");
    saleReturn.companyReadsPlainOptions = true;
    saleReturn.dropDownKinds = {QStringLiteral("sale_outbound"), QStringLiteral("sale_inbound_return")};
    saleReturn.saveFields = {{"manual_code", S::Page}, {"warehouse_id"}, {"customer_id"}, {"return_id"}, {"bill_date"},
                             {"salesman_id"}, {"return_mode_id"}, {"outbound_mode"}, {"detail", S::GoodsDetail},
                             {"paid_money", S::Page}, {"balance_account_id"}, {"state", S::StateInt},
                             {"remark", S::TrimmedRemark}, {"pay_datas", S::Page}};
    saleReturn.saveRequires = {required("warehouse_id", "仓库不能为空"), required("customer_id", "客户不能为空")};
    saleReturn.optionRequires = returnModeAndSalesmanByOption();
    // Payments belong to the bill they were made on; a copy refers to no shop return.
    saleReturn.copyDropKeys = {QStringLiteral("pay_datas"), QStringLiteral("paid_money"), QStringLiteral("balance_account_id")};
    saleReturn.copyClearKeys = {QStringLiteral("return_id"), QStringLiteral("return_code")};
    saleReturn.outboundModeFallsBackToReturnConfig = true;
    saleReturn.offersCameraScan = true;
    saleReturn.goodsCardsWhenNarrow = true;
    saleReturn.sizesAcrossOnOpen = SizesAcrossOnOpen::Always;
    // A tablet or desktop keeps the bill's actions, fields and remark in the tool block; the
    // barcode bar shows there on 条码输入, on a phone whenever the bill is edited.
    saleReturn.wideToolBlock = true;
    saleReturn.barcodeBarOnRequest = true;
    saleReturn.barcodeBarAlwaysWhenNarrow = true;
    saleReturn.printPriceMode = PrintPriceMode::Always;
    stock(saleReturn, false);
    shippingRecords(saleReturn);
    t << saleReturn;

    BillKind outbound = goodsKind("sale_outbound", "销售出库", true);
    outbound.companyTitle = QStringLiteral("公司出货");
    outbound.companyReadsPlainOptions = true;
    outbound.sizesAcrossOnOpen = SizesAcrossOnOpen::Always;
    outbound.dropDownKinds = {QStringLiteral("sale_outbound"), QStringLiteral("sale_inbound_return")};
    // Saved as a draft (state false); the audit is its own request.
    outbound.saveFields = {{"distribute_id"}, {"manual_code", S::Page}, {"warehouse_id"}, {"customer_id"},
                           {"bill_date"}, {"salesman_id"}, {"freight_mode_id"}, {"outbound_mode"},
                           {"detail", S::GoodsDetail}, {"received_money", S::Page}, {"balance_account_id"},
                           {"state", S::StateBool}, {"remark", S::TrimmedRemark}, {"pay_datas", S::Page}};
    outbound.saveRequires = {required("warehouse_id", "仓库不能为空"), required("customer_id", "客户不能为空"), requiredLines()};
    outbound.optionRequires = freightAndSalesmanByOption();
    // Its number, state, payments and distribution reference belong to the bill they were made
    // on: a bill copied in is a new, unpaid outbound taken from no distribution bill.
    outbound.copyDropKeys = {QStringLiteral("id"), QStringLiteral("code"), QStringLiteral("state"),
                             QStringLiteral("pay_datas"), QStringLiteral("received_money"),
                             QStringLiteral("balance_account_id"), QStringLiteral("distribute_id"),
                             QStringLiteral("distribute_code")};
    outbound.copyClearKeys = {QStringLiteral("distribute_id"), QStringLiteral("distribute_code")};
    outbound.priceFields = {QStringLiteral("unit_price"), QStringLiteral("buprice"), QStringLiteral("puprice"),
                            QStringLiteral("qiprice"), QStringLiteral("whole_price"),
                            QStringLiteral("last_outbound_price")};
    outbound.auditMustExistOption = true;
    outbound.noticeMsgType = QStringLiteral("outbound_bill");
    outbound.offersCameraScan = true;
    outbound.goodsCardsWhenNarrow = true;
    outbound.printPriceMode = PrintPriceMode::Always;
    shippingRecords(outbound);
    stock(outbound, true);
    t << outbound;

    // The shop transfers: two shops and a clerk, priced by the goods' transfer price, no stock
    // check; the barcode bar on request (always on a phone) and the goods as cards on a narrow
    // window, as the shop bills.
    auto shopMove = [](BillKind k, bool movein) {
        k.saveFields = {{"out_shop_id"}, {"in_shop_id"}};
        if (movein) {
            k.saveFields << SaveField{QStringLiteral("moveout_id")};
            k.copyClearKeys = {QStringLiteral("moveout_id"), QStringLiteral("moveout_code")};
        }
        k.saveFields << SaveField{QStringLiteral("salesman_id")} << SaveField{QStringLiteral("bill_date")}
                     << SaveField{QStringLiteral("detail"), S::GoodsDetail} << SaveField{QStringLiteral("state"), S::StateInt}
                     << SaveField{QStringLiteral("remark"), S::TrimmedRemark};
        k.priceField = QStringLiteral("unit_price");
        k.priceFields = {QStringLiteral("retail_price"), QStringLiteral("unit_price")};
        k.printPriceMode = PrintPriceMode::WhenWide;
        k.barcodeBarOnRequest = true;
        k.barcodeBarAlwaysWhenNarrow = true;
        k.offersCameraScan = true;
        k.goodsCardsWhenNarrow = true;
        k.sizesAcrossOnOpen = SizesAcrossOnOpen::SavedBill;
        k.optionRequires = clerkByOption();
        return k;
    };
    t << shopMove(goodsKind("shop_movein", "店铺调入", false), true);
    t << shopMove(goodsKind("shop_moveout", "店铺调出", false), false);
    t << stocktaking(goodsKind("shop_pdstock", "店铺盘点", true), "shop_id", "单据单号、店铺编号、店铺名称");

    // The shop bills: keyboard-first counters (the barcode bar on request on a wide window and
    // always on a phone, where each new bill starts in it; the camera, 零售价 and 折扣 beside the
    // price on the retail sale, the goods as cards on a narrow window).
    auto shopBill = [](BillKind k) {
        k.priceField = QStringLiteral("retail_price");
        k.priceFields = {QStringLiteral("retail_price"), QStringLiteral("unit_price")};
        k.printPriceMode = PrintPriceMode::WhenWide;
        k.barcodeBarOnRequest = true;
        k.barcodeBarAlwaysWhenNarrow = true;
        k.offersCameraScan = true;
        k.goodsCardsWhenNarrow = true;
        k.wideToolBlock = true;
        k.sizesAcrossOnOpen = SizesAcrossOnOpen::SavedBill;
        return k;
    };
    BillKind retail = shopBill(goodsKind("shop_retailsale", "店铺零售", false));
    retail.retailPriceColumns = true;
    retail.optionRequires = clerkByOption();
    retail.newBillInPlace = true;
    retail.saveFields = {{"shop_id"}, {"bill_date"}, {"salesman_id"}, {"detail", S::GoodsDetail}, {"state", S::StateInt},
                         {"remark", S::TrimmedRemark}, {"pay_datas"}};
    stock(retail, false);
    t << retail;

    // The shop receipt: the goods a shop takes in from the outbound bill the head office sent it
    // (the shop is the outbound's customer); a shop bill with a warehouse and a clerk, no stock
    // check. A copy refers to no outbound bill and no order.
    BillKind receive = shopBill(goodsKind("shop_receive", "店铺收货", false));
    receive.saveFields = {{"warehouse_id"}, {"shop_id"}, {"bill_date"}, {"outbound_id"}, {"salesman_id"}, {"order_id"},
                          {"detail", S::GoodsDetail}, {"state", S::StateInt}, {"remark", S::TrimmedRemark}};
    receive.saveRequires = {required("warehouse_id", "仓库不能为空"), required("shop_id", "店铺不能为空"), requiredLines()};
    receive.optionRequires = clerkByOption();
    receive.copyClearKeys = {QStringLiteral("outbound_id"), QStringLiteral("outbound_code"), QStringLiteral("order_id"),
                             QStringLiteral("order_code")};
    t << receive;

    BillKind returnToWarehouse = shopBill(goodsKind("shop_return", "店铺退货", false));
    returnToWarehouse.saveFields = {{"warehouse_id"}, {"shop_id"}, {"bill_date"}, {"detail", S::GoodsDetail}, {"state", S::StateInt},
                             {"remark", S::TrimmedRemark}};
    returnToWarehouse.saveRequires = {required("warehouse_id", "仓库不能为空"), required("shop_id", "店铺不能为空"), requiredLines()};
    returnToWarehouse.newBillInPlace = true;
    t << returnToWarehouse;

    // The warehouse transfers: priced by the Outbound mode, saved as drafts; only the move-out
    // checks stock (of its out warehouse), on save and on audit.
    const QList<SaveField> transferFields = {{"out_warehouse_id"}, {"in_warehouse_id"}, {"bill_date"}, {"salesman_id"},
                                             {"freight_mode_id"}, {"outbound_mode"}, {"detail", S::GoodsDetail},
                                             {"state", S::StateInt}, {"remark", S::TrimmedRemark}};
    // A wide window keeps the bill's actions and fields in the tool block; the barcode bar shows
    // there on request (条码输入), on a phone whenever the bill is edited.
    auto transfer = [](BillKind k) {
        k.wideToolBlock = true;
        k.printPriceMode = PrintPriceMode::WhenWide;
        k.barcodeBarOnRequest = true;
        k.barcodeBarAlwaysWhenNarrow = true;
        k.optionRequires = freightAndSalesmanByOption();
        return k;
    };
    BillKind movein = transfer(goodsKind("warehouse_movein", "仓库调入", true));
    movein.saveFields = transferFields;
    movein.saveFields << SaveField{QStringLiteral("moveout_id")};
    movein.outboundModeFallback = QStringLiteral("buprice");
    movein.sizesAcrossOnOpen = SizesAcrossOnOpen::Always;
    movein.goodsCardsWhenNarrow = true;
    movein.offersCameraScan = true;
    t << movein;
    BillKind moveout = transfer(goodsKind("warehouse_moveout", "仓库调出", true));
    moveout.saveFields = transferFields;
    moveout.outboundModeFallback = QStringLiteral("buprice");
    moveout.sizesAcrossOnOpen = SizesAcrossOnOpen::Always;
    moveout.goodsCardsWhenNarrow = true;
    moveout.offersCameraScan = true;
    stock(moveout, true);
    moveout.warehouseKey = QStringLiteral("out_warehouse_id");
    moveout.auditMustExistOption = true;
    t << moveout;
    t << stocktaking(goodsKind("warehouse_pdstock", "仓库盘点", true), "warehouse_id", "单据单号、仓库编号、仓库名称");

    // Money bills and the three purchase bills saved and audited in one post.
    const QStringList moneySwitch = {QStringLiteral("receipt"), QStringLiteral("payment"),
                                     QStringLiteral("receivable_fee"), QStringLiteral("payable_fee")};
    BillKind payable = moneyKind("payable_fee", "应付费用单", "app_payable_fee_detail", false);
    payable.saveFields = {{"supplier_id"}, {"bill_date"}, {"amount", S::Page}, {"item_id"}, {"state", S::StateInt},
                          {"remark", S::TrimmedRemark}};
    payable.dropDownKinds = moneySwitch;
    // The supplier money bills share one list page, searched by number and supplier.
    payable.listSearchHint = QStringLiteral("单据单号、供应商编号");
    t << payable;
    BillKind payment = moneyKind("payment", "付款单", "app_payment_detail", false);
    payment.dropDownKinds = moneySwitch;
    payment.saveFields = {{"supplier_id"}, {"bill_date"}, {"amount", S::Page}, {"balance_account_id"},
                          {"purchase_inbound_id"}, {"purchase_outbound_return_id"}, {"shop_purchase_inbound_id"},
                          {"shop_purchase_outbound_return_id"}, {"state", S::StateInt}, {"remark", S::TrimmedRemark}};
    // Its list names a saved payment as paid and opens on a supplier's page with that supplier.
    payment.listSearchHint = payable.listSearchHint;
    payment.listSavedName = QStringLiteral("已付款");
    payment.listTakesRouteSupplier = true;
    t << payment;
    BillKind receipt = moneyKind("receipt", "收款单", "app_receipt_detail", false);
    receipt.companyTitle = QStringLiteral("公司收款单");
    receipt.companyNodeAppId = QStringLiteral("app_company_receipt_detail");
    receipt.keepsAppIdOnCompany = true;
    receipt.dropDownKinds = moneySwitch;
    receipt.saveFields = {{"customer_id"}, {"salesman_id"}, {"bill_date"}, {"amount", S::Page}, {"balance_account_id"},
                          {"sale_outbound_id"}, {"sale_inbound_return_id"}, {"sale_distribute_id"}, {"state", S::StateInt},
                          {"remark", S::TrimmedRemark}, {"company_id"}};
    receipt.reportsToList = BillKind::ListReports::Deletion;
    t << receipt;
    // One receipt paid in several pay ways; it has no state of its own.
    BillKind multipay = moneyKind("receipt_multipay", "多支付收款单", "app_receipt_multipay", false);
    multipay.saveFields = {{"customer_id"}, {"salesman_id"}, {"bill_date"}, {"sale_outbound_id"}, {"sale_inbound_return_id"},
                           {"sale_distribute_id"}, {"order_id"}, {"remark", S::TrimmedRemark}, {"pay_datas", S::Page},
                           {"company_id"}};
    t << multipay;
    BillKind receivable = moneyKind("receivable_fee", "应收费用单", "app_receivable_fee_detail", false);
    receivable.companyTitle = QStringLiteral("公司应收费用单");
    receivable.companyNodeAppId = QStringLiteral("app_company_receivable_fee_detail");
    receivable.keepsAppIdOnCompany = true;
    receivable.dropDownKinds = moneySwitch;
    receivable.saveFields = {{"customer_id"}, {"bill_date"}, {"amount", S::Page}, {"item_id"}, {"sale_outbound_id"},
                             {"state", S::StateInt}, {"remark", S::TrimmedRemark}, {"company_id"}};
    t << receivable;
    // A request names a bill to take back to unaudited; it has no state of its own in the body.
    BillKind unaudit = moneyKind("unaudit_apply", "反审核申请", "app_unaudit_apply_detail", false);
    unaudit.saveFields = {{"bill_type_id"}, {"bill_code"}, {"remark", S::TrimmedRemark}};
    // Its list shows whether a request is still open: a save, a decision or a deletion there is
    // out of date until the list asks again.
    unaudit.reportsToList = BillKind::ListReports::EveryChange;
    t << unaudit;

    BillKind purchaseReturn =
        moneyKind("purchase_outbound_return", "采购退货", "app_purchase_outbound_return_detail", true);
    purchaseReturn.saveFields = {{"warehouse_id"}, {"supplier_id"}, {"bill_date"}, {"detail", S::GoodsDetail},
                                 {"received_money", S::Page}, {"balance_account_id"}, {"state", S::StateBool},
                                 {"remark", S::TrimmedRemark}};
    // A return's goods line is only what the server books.
    purchaseReturn.saveLineKeys = {QStringLiteral("goods_id"), QStringLiteral("price"), QStringLiteral("detail")};
    purchaseReturn.priceField = QStringLiteral("purchase_price");
    // A phone lists the returned goods as cards.
    purchaseReturn.goodsCardsWhenNarrow = true;
    purchaseReturn.dropDownKinds = {QStringLiteral("purchase_inbound"), QStringLiteral("purchase_outbound_return")};
    stock(purchaseReturn, false);
    purchaseReturn.newBillInPlace = true;
    t << purchaseReturn;
    // The shop's own purchasing: money kinds carrying goods, paid (or refunded) on the bill itself.
    const QStringList shopPurchase = {QStringLiteral("shop_purchase_inbound"), QStringLiteral("shop_purchase_outbound_return")};
    auto shopPurchaseKind = [&shopPurchase](BillKind k, const char *moneyKey) {
        k.priceField = QStringLiteral("purchase_price");
        k.saveFields = {{"shop_id"}, {"supplier_id"}, {"bill_date"}, {"detail", S::GoodsDetail}, {moneyKey, S::Page},
                        {"balance_account_id"}, {"state", S::StateInt}, {"remark", S::TrimmedRemark}};
        // The server books a line's goods, price and sizes only.
        k.saveLineKeys = {QStringLiteral("goods_id"), QStringLiteral("price"), QStringLiteral("detail")};
        k.dropDownKinds = shopPurchase;
        // The goods show as cards on a phone, with 扫码添加 under them; the barcode bar stands
        // under the app bar while the bill is edited.
        k.goodsCardsWhenNarrow = true;
        k.offersCameraScan = true;
        k.newBillInPlace = true;
        return k;
    };
    t << shopPurchaseKind(moneyKind("shop_purchase_inbound", "店铺采购收货", "app_shop_purchase_inbound_detail", true),
                          "paid_money");
    BillKind shopReturn = shopPurchaseKind(
        moneyKind("shop_purchase_outbound_return", "店铺采购退货", "app_shop_purchase_outbound_return_detail", true),
        "received_money");
    stock(shopReturn, false);
    t << shopReturn;

    return t;
}

} // namespace

QString BillKind::permAppId() const
{
    return nodeAppId.isEmpty() ? QStringLiteral("app_") + appId : nodeAppId;
}

QString BillKind::method(const QString &verb) const
{
    return appId + QLatin1Char('.') + verb;
}

QString BillKind::listRoute() const
{
    return QStringLiteral("/client_") + appId + QStringLiteral("_list");
}

QString BillKind::stockTypeOption() const
{
    return option("input_stock_type");
}

QString BillKind::mustExistStockOption() const
{
    return option("save_must_exist_stock");
}

BillKind BillKind::companyVariant() const
{
    if (!hasCompanyVariant())
        return *this;
    BillKind c = *this;
    c.title = companyTitle;
    c.printTaskName = companyTitle;
    c.shareTitle = companyTitle;
    c.companyTitle.clear();
    // A company page starts no other kind from its title.
    c.dropDownKinds.clear();
    if (!keepsAppIdOnCompany) {
        if (companyReadsPlainOptions)
            c.optionAppId = appId;
        c.appId = QStringLiteral("company_") + appId;
        c.plainAppId = appId;
        // The company page's rights follow the same rule as its warehouse page's.
        if (!nodeAppId.isEmpty())
            c.nodeAppId = QStringLiteral("app_") + c.appId + QStringLiteral("_detail");
    }
    if (!companyNodeAppId.isEmpty())
        c.nodeAppId = companyNodeAppId;
    c.companyNodeAppId.clear();
    return c;
}

QStringList BillKind::saveFieldNames() const
{
    QStringList names;
    for (const SaveField &f : saveFields)
        names << f.name;
    return names;
}

QString BillKind::outboundModePriceField(const QString &mode) const
{
    if (outboundModeFallsBackToReturnConfig)
        return OutboundMode::priceField(mode, OutboundMode::saleInboundReturnFallback());
    return OutboundMode::priceField(mode, outboundModeFallsBackToConfig ? OutboundMode::saleOutboundFallback() : outboundModeFallback);
}

namespace BillKinds {

const QList<BillKind> &all()
{
    static const QList<BillKind> table = buildTable();
    return table;
}

namespace {

const QList<BillKind> &companyPages()
{
    static const QList<BillKind> pages = [] {
        QList<BillKind> c;
        for (const BillKind &k : all())
            if (k.hasCompanyVariant() && !k.keepsAppIdOnCompany)
                c << k.companyVariant();
        return c;
    }();
    return pages;
}

} // namespace

const BillKind *find(const QString &appId)
{
    for (const QList<BillKind> *list : {&all(), &companyPages()})
        for (const BillKind &k : *list)
            if (k.appId == appId)
                return &k;
    return nullptr;
}

const BillKind &get(const QString &appId)
{
    if (const BillKind *k = find(appId))
        return *k;
    throw AppError::text(QStringLiteral("未知的单据类型[%1]").arg(appId));
}

const BillKind &companyPage(const QString &appId)
{
    static const std::map<QString, BillKind> pages = [] {
        std::map<QString, BillKind> c;
        for (const BillKind &k : all())
            c.emplace(k.appId, k.companyVariant());
        return c;
    }();
    const auto it = pages.find(appId);
    if (it == pages.end())
        throw AppError::text(QStringLiteral("未知的单据类型[%1]").arg(appId));
    return it->second;
}

QString recordKey(const QString &method, const QString &id)
{
    QString entity = PendingWrites::entityOf(method);
    if (const BillKind *kind = find(entity); kind && !kind->plainAppId.isEmpty())
        entity = kind->plainAppId;
    return PendingWrites::recordKey(entity, id);
}

} // namespace BillKinds
