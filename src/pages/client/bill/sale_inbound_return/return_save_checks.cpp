#include "pages/client/bill/sale_inbound_return/return_save_checks.h"

#include "mixins/bill_common_mixin_ex.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/message_util.h"
#include "utils/session/option_util.h"
#include "utils/text/decimal.h"

namespace ReturnSaveChecks {

QCoro::Task<bool> goodsAndOptions(BillCommonMixinEx &page)
{
    const CancelToken token = page.pageToken();
    const BillKind &kind = page.kind();
    if (page.goods.lines().size() == 0) {
        MessageUtil::showToast(QStringLiteral("没有明细数据，不能保存"));
        co_return false;
    }
    const Row detail = page.goods.getDetailForSave();
    if (!detail.is_array() || detail.empty()) {
        MessageUtil::showErrorMessage(QStringLiteral("货品明细不能为空"));
        co_return false;
    }
    bool zeroPrice = false;
    for (const Row &line : detail) {
        // An absent price is not a zero price.
        const Row &price = rowValue(line, "price");
        zeroPrice = zeroPrice || (!price.is_null() && rowDecimal(line, "price", Decimal(1)).isZero());
    }
    if (zeroPrice) {
        const QString rule = jsonText(co_await OptionSetting::getOptionSettingContent(kind.option("save_check_price"))).toLower();
        if (token.isCancelled())
            co_return false;
        if (rule == QLatin1String("prevent")) {
            MessageUtil::showErrorMessage(QStringLiteral("货品价格不能为0"));
            co_return false;
        }
        if (rule == QLatin1String("tip_pass")
            && (!(co_await DialogUtil::showConfirmDialog(QStringLiteral("存在货品价格为0，是否继续保存？"))) || token.isCancelled()))
            co_return false;
    }
    const std::optional<bool> mustMode = co_await OptionSetting::getOptionSettingContentBool(kind.option("must_return_mode"));
    if (token.isCancelled())
        co_return false;
    if (mustMode.value_or(false) && rowText(page.dataItem, "return_mode_id").isEmpty()) {
        MessageUtil::showErrorMessage(QStringLiteral("退货方式不能为空"));
        co_return false;
    }
    const std::optional<bool> mustSalesman = co_await OptionSetting::getOptionSettingContentBool(kind.option("must_salesman"));
    if (token.isCancelled())
        co_return false;
    if (mustSalesman.value_or(false) && rowText(page.dataItem, "salesman_id").isEmpty()) {
        MessageUtil::showErrorMessage(QStringLiteral("销售员不能为空"));
        co_return false;
    }
    co_return true;
}

} // namespace ReturnSaveChecks
