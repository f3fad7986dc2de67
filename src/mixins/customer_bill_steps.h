#pragma once
// Steps the customer bills of the wholesale road (the order, the outbound, the distribution, the
// customer returns) take alike: a new bill's presets, the price refresh after a copy, the entry
// panel's customer part. The kind's page runs them and adds what only it does after them.
#include "mixins/goods_entry_panel_args.h"
#include "mixins/goods_picker_args.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>

class BillCommonCore;
class BillCommonMixinEx;

namespace CustomerBillSteps {

// A new bill's warehouse, customer (with her discount) and salesman from the route arguments, else
// from the user's defaults (BillPresets), today as its date, and its Outbound mode in `modeKey`
// from the option "<kind>_<modeOption>" lower-cased when it is set (else the mode it has stays).
// A failed option read reaches the caller: the new bill is then not made editable. A page that was
// left meanwhile ends it as cancelled.
QCoro::Task<bool> presetNewBill(BillCommonCore &page, Row args, const char *modeKey, const char *modeOption);

// After a copy was taken over: whether "refresh_price_after_copy" asks every line priced again
// (forced, without the question). A failed read reaches the caller; a page that was left ends it
// as cancelled.
QCoro::Task<bool> pricesAfterCopy(BillCommonCore &page);

// On 编辑 of a saved bill, without holding it up: when "<kind>_refresh_price_when_edit" is on,
// every line priced again by the kind's `refresh` (forced, unasked). A failed read is shown. A
// save waits for the option and the prices it brings.
void refreshPricesOnEdit(BillCommonMixinEx &page, std::function<QCoro::Task<bool>()> refresh);

// The bill's part of a goods entry panel: the price fields, the price right while editing, the
// customer and her discount, and the kind's record link (none when the kind has none).
GoodsEntryPanelArgs customerPanelArgs(const BillCommonCore &page, const QString &priceField, const QStringList &priceFields);

// 收款: the multi-payment receipt opened for the bill's customer and salesman, linked to the bill
// by `linkKey` ("order_id", "sale_outbound_id" ...: its id, empty for a new bill); once it closes,
// whatever it returns, a saved bill is read again behind the loading overlay (a failure shown).
// With `codeKey`, the receipt is given the bill's code there, to name the bill by.
QCoro::Task<void> receiveForBill(BillCommonCore &page, QString linkKey, QString codeKey = {});

// The stock input type the picker and the panel show by: the kind's as read, none (-1) before it
// was read.
int shownStockType(const BillCommonMixinEx &page);

// The picker shows the stock of the bill's warehouse by that type.
void setWarehouseStockArgs(GoodsPickerArgs &args, const BillCommonMixinEx &page);

} // namespace CustomerBillSteps
