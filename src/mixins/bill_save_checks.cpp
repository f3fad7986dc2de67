/*
 * Decides, one check at a time, whether a goods bill may go on to its save: true, or the detail
 * rows, lets it continue; false, or nothing, ends it. A check that refuses has already told the
 * user why, so the caller adds no text of its own; a declined question or a cancelled token ends
 * the save silently. The plain functions judge what the page holds now. The coroutines look at the
 * token on entry and again after each wait, before they speak or touch the page.
 */
#include "mixins/bill_save_checks.h"

#include "mixins/bill_common_mixin_ex.h"
#include "mixins/pay_ways.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/message_util.h"
#include "utils/page_life.h"
#include "utils/session/option_util.h"

namespace BillSaveChecks {

namespace {

void say(Say how, const QString &text)
{
    if (how == Say::Toast)
        MessageUtil::showToast(text);
    else
        MessageUtil::showErrorMessage(text);
}

} // namespace

bool hasLines(const BillCommonMixinEx &page, Say how)
{
    if (page.goods.lines().size() > 0)
        return true;
    say(how, QStringLiteral("没有明细数据，不能保存"));
    return false;
}

bool requirements(BillCommonMixinEx &page, Say how)
{
    for (const SaveRequirement &r : page.kind().saveRequires) {
        // An empty key stands for the goods lines instead of a header field, so its place in the
        // list decides when they are checked.
        if (r.key.isEmpty()) {
            if (!hasLines(page, how))
                return false;
        } else if (const QString refusal = page.refusalFor(r); !refusal.isEmpty()) {
            say(how, refusal);
            page.refusedFor(r.key);
            return false;
        }
    }
    return true;
}

QCoro::Task<bool> payWaysMatch(const PayWays &ways, Decimal amount, CancelToken token)
{
    if (token.isCancelled())
        co_return false;
    switch (ways.check(amount)) {
    case PayWays::Check::Refused:
        MessageUtil::showErrorMessage(ways.refusal(), true);
        co_return false;
    case PayWays::Check::ChangeAlone:
        MessageUtil::showErrorMessage(QStringLiteral("不允许单独抹零"), true);
        co_return false;
    case PayWays::Check::SumDiffers:
    {
        const QString question = QStringLiteral("支付金额不等于本单金额，是否继续保存？");
        // Only the answer is read after the question: the page awaits this check through its life.
        if (!(co_await ownerless(DialogUtil::showConfirmDialog(question))) || token.isCancelled())
            co_return false;
        break;
    }
    case PayWays::Check::Ok:
        break;
    }
    // Reached when the sums agree or when the user accepted the difference.
    co_return true;
}

std::optional<Row> saveDetail(const BillCommonMixinEx &page, Say how)
{
    Row detail = page.goods.getDetailForSave();
    // Stricter than hasLines, which only counts the page's lines: this looks at the rows that
    // would be posted, so lines that yield none stop here.
    if (!detail.is_array() || detail.empty()) {
        say(how, QStringLiteral("货品明细不能为空"));
        return std::nullopt;
    }
    return detail;
}

QCoro::Task<bool> zeroPrice(BillCommonMixinEx &page, Row detail, Say how, PriceRead read, CancelToken token)
{
    if (token.isCancelled())
        co_return false;
    bool zero = false;
    for (const Row &line : detail) {
        const Row &price = rowValue(line, "price");
        // A price of number 0 counts under both readings, a null price under neither; a price held
        // as text is looked at only under Present. The fallback of 1 below keeps a price without a
        // usable value from passing for zero.
        const bool counts = read == PriceRead::Number ? price.is_number() : !price.is_null();
        zero = zero || (counts && rowDecimal(line, "price", Decimal(1)).isZero());
    }
    // The option is asked for only once a zero price was found.
    if (!zero)
        co_return true;
    const QString option = page.kind().option("save_check_price");
    const Row content = co_await page.life(OptionSetting::getOptionSettingContent(option));
    // Lower-cased, so "Prevent" also matches; content other than the two rules below, empty
    // included, lets the save go on.
    const QString rule = jsonText(content).toLower();
    if (token.isCancelled())
        co_return false;
    if (rule == QLatin1String("prevent")) {
        say(how, QStringLiteral("货品价格不能为0"));
        co_return false;
    }
    if (rule == QLatin1String("tip_pass")) {
        const QString question = QStringLiteral("存在货品价格为0，是否继续保存？");
        if (!(co_await page.life(DialogUtil::showConfirmDialog(question))) || token.isCancelled())
            co_return false;
    }
    co_return true;
}

// The message is a copy that lasts through the wait, but optionSuffix and field are bare pointers:
// pass literals.
QCoro::Task<bool> requiredByOption(BillCommonMixinEx &page, const char *optionSuffix, const char *field, QString message, Say how,
                                   CancelToken token)
{
    if (token.isCancelled())
        co_return false;
    const QString option = page.kind().option(optionSuffix);
    const std::optional<bool> must = co_await page.life(OptionSetting::getOptionSettingContentBool(option));
    if (token.isCancelled())
        co_return false;
    // An option without a value counts as off. The field is read after the wait, so a value set
    // meanwhile is accepted.
    if (must.value_or(false) && rowText(page.dataItem, field).isEmpty()) {
        say(how, message);
        page.refusedFor(QString::fromLatin1(field));
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> freightAndSalesman(BillCommonMixinEx &page, Say how, CancelToken token)
{
    // Named first: a temporary handed straight into an awaited call is not safe with GCC 12.
    const QString noFreight = QStringLiteral("货运方式不能为空");
    // A refusal here returns before the salesman's option is read, so the user gets one message at
    // a time.
    if (!(co_await page.life(requiredByOption(page, "must_freight_mode", "freight_mode_id", noFreight, how, token))))
        co_return false;
    const QString noSalesman = QStringLiteral("销售员不能为空");
    co_return co_await page.life(requiredByOption(page, "must_salesman", "salesman_id", noSalesman, how, token));
}

} // namespace BillSaveChecks
