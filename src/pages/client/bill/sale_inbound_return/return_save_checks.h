#pragma once
// The goods and option checks both customer-return editors (the return notice and the wholesale
// return) run before saving, in this order, each stopping the save with its own text:
//   没有明细数据，不能保存 (no goods lines), 货品明细不能为空 (no line with a quantity), a zero price by
//   "<kind>_save_check_price" (prevent / tip_pass), 退货方式不能为空 by "<kind>_must_return_mode",
//   销售员不能为空 by "<kind>_must_salesman".
// The options are read at every save. A kind's own checks go before or after these.
#include <QCoroTask>

class BillCommonMixinEx;
class CancelToken;

namespace ReturnSaveChecks {

// True: the save may go on. A failed option read reaches the caller; once the checks' `token`
// ended nothing more is asked or told.
QCoro::Task<bool> goodsAndOptions(BillCommonMixinEx &page, CancelToken token);

} // namespace ReturnSaveChecks
