/*
 * Runs the goods and option checks one after another and stops at the first that fails, so the
 * user gets one reason at a time and the options of later checks are not read for a bill already
 * refused.
 */
#include "pages/client/bill/sale_inbound_return/return_save_checks.h"

#include "mixins/bill_common_mixin_ex.h"
#include "mixins/bill_save_checks.h"

namespace ReturnSaveChecks {

QCoro::Task<bool> goodsAndOptions(BillCommonMixinEx &page, CancelToken token)
{
    using BillSaveChecks::Say;
    if (!BillSaveChecks::hasLines(page, Say::Toast))
        co_return false;
    // The price check works on this record, so an empty result has to end the chain before it is
    // dereferenced.
    const std::optional<Row> detail = BillSaveChecks::saveDetail(page, Say::Error);
    if (!detail)
        co_return false;
    // An absent price is not a zero price.
    if (!(co_await page.life(BillSaveChecks::zeroPrice(page, *detail, Say::Error, BillSaveChecks::PriceRead::Present, token))))
        co_return false;
    const QString noMode = QStringLiteral("退货方式不能为空");
    if (!(co_await page.life(BillSaveChecks::requiredByOption(page, "must_return_mode", "return_mode_id", noMode, Say::Error, token))))
        co_return false;
    const QString noSalesman = QStringLiteral("销售员不能为空");
    co_return co_await page.life(BillSaveChecks::requiredByOption(page, "must_salesman", "salesman_id", noSalesman, Say::Error, token));
}

} // namespace ReturnSaveChecks
