#pragma once
// Checks the wholesale goods bills (outbound, distribution, warehouse moves) run before saving,
// each stopping the save with its own text. A kind says how it tells the user (a toast or an
// error) and runs them in its own order among its own checks. The options are read at every
// save; a failed option read reaches the caller. Each takes the checks' token
// (BillCommonCore::checkToken): once it is cancelled a check asks and tells nothing more and
// stops the save.
#include "utils/row.h"
#include "utils/text/decimal.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class BillCommonMixinEx;
class CancelToken;
class PayWays;

namespace BillSaveChecks {

enum class Say { Toast, Error };

// At least one goods line, else the save stops with 没有明细数据，不能保存: every goods bill's one
// check of it, also on the pages that run it among their own checks.
bool hasLines(const BillCommonMixinEx &page, Say how);

// What the kind's row says the bill must hold (BillKind::saveRequires), in order: the first one
// missing stops the save with its refusal, and a header field refused takes the keyboard.
bool requirements(BillCommonMixinEx &page, Say how);

// The pay-ways lines against the bill's amount: an input that is no amount is refused with its
// reason, change alone (不允许单独抹零), both with their sound; a sum that differs asks
// 支付金额不等于本单金额，是否继续保存？.
QCoro::Task<bool> payWaysMatch(const PayWays &ways, Decimal amount, CancelToken token);

// The goods detail the save would post; nothing (after 货品明细不能为空) when no line has a
// quantity.
std::optional<Row> saveDetail(const BillCommonMixinEx &page, Say how);

// Which prices count as zero: any price present, or only a price the line holds as a number.
enum class PriceRead { Present, Number };

// A zero price by "<kind>_save_check_price": prevent stops with 货品价格不能为0, tip_pass asks
// 存在货品价格为0，是否继续保存？.
QCoro::Task<bool> zeroPrice(BillCommonMixinEx &page, Row detail, Say how, PriceRead read, CancelToken token);

// `field` of the bill must be set while the kind's "<kind>_<optionSuffix>" option is on; else the
// save stops with `message`.
QCoro::Task<bool> requiredByOption(BillCommonMixinEx &page, const char *optionSuffix, const char *field, QString message, Say how,
                                   CancelToken token);

// 货运方式不能为空 by "<kind>_must_freight_mode", then 销售员不能为空 by "<kind>_must_salesman".
QCoro::Task<bool> freightAndSalesman(BillCommonMixinEx &page, Say how, CancelToken token);

} // namespace BillSaveChecks
