/*
 * Moves pay-way money between the server's list, the page's PayWays and the bill's dataItem. load
 * builds the entries and writes nothing into dataItem; fill and type change the inputs and then
 * write the amounts back through writeInto. saveValue changes nothing: it takes its answer from
 * the entries, or from the record when there are none.
 */
#include "mixins/bill_pay_ways.h"

#include "mixins/bill_common_mixin_ex.h"
#include "utils/messages/message_util.h"
#include "utils/session/option_util.h"

namespace BillPayWays {

namespace {

Row listBody()
{
    Row body = Row::object();
    body["limit"] = -1;
    body["reset"] = true;
    body["from"] = "corvane";
    body["filter"] = Row::object();
    body["filter"]["_type_"] = "select";
    return body;
}

} // namespace

QCoro::Task<void> load(BillCommonCore &page, PayWays &ways, QString showOption, QString hideExpressOption)
{
    const CancelToken token = page.pageToken();
    const PageLife life = page.life;
    try {
        if (!showOption.isEmpty()) {
            const std::optional<bool> show = co_await life(OptionSetting::getOptionSettingContentBool(showOption));
            // An option that comes back without a value counts as off.
            if (!show.value_or(false)) {
                ways.clear();
                co_return;
            }
        }
        QCoro::Task<Row> request = page.post(QStringLiteral("payway.list"), listBody());
        const Row rows = co_await life(std::move(request));
        bool hideExpress = false;
        if (!hideExpressOption.isEmpty())
            hideExpress = OptionSetting::toBool(co_await life(OptionUtil::getOption(hideExpressOption)));
        if (token.isCancelled())
            co_return;
        ways.build(rows, hideExpress);
    } catch (...) {
        // Comes before ways or page is touched: both are references, and the page may have gone
        // during a wait.
        life.rethrowIfGone();
        if (token.isCancelled())
            co_return;
        ways.clear();
        MessageUtil::showErrorMessage(std::current_exception());
    }
    page.repaint();
}

bool type(BillCommonCore &page, PayWays &ways, int index, const QString &text, const char *moneyKey)
{
    // With three entries, -1 and 3 are refused and 2 passes.
    if (index < 0 || size_t(index) >= ways.entries().size())
        return false;
    // Entering the same text again must not mark the bill as changed.
    if (ways.entries()[size_t(index)].text == text)
        return false;
    ways.entries()[size_t(index)].text = text;
    page.dataChanged = true;
    ways.writeInto(page.dataItem, moneyKey);
    page.repaint();
    return true;
}

void fill(BillCommonCore &page, PayWays &ways, const char *moneyKey)
{
    ways.fillFromPayDatas(rowValue(page.dataItem, "pay_datas"));
    // The held money has to be read before writeInto replaces it under the same key.
    ways.keepHeld(page.id.isEmpty() ? Decimal() : rowDecimal(page.dataItem, moneyKey));
    ways.writeInto(page.dataItem, moneyKey);
    page.repaint();
}

std::optional<Row> saveValue(const PayWays &ways, const Row &record, const QString &field, const char *moneyKey)
{
    if (field == QLatin1String(moneyKey)) {
        if (!ways.isEmpty())
            return Row(ways.settledMoney().toDouble());
        return numberOrNull(rowValue(record, moneyKey));
    }
    if (field == QLatin1String("pay_datas")) {
        if (!ways.isEmpty())
            return ways.payDatasForSave();
        const Row &loaded = rowValue(record, "pay_datas");
        return loaded.is_array() ? loaded : Row::array();
    }
    // Distinct from a null Row, which is a value to send.
    return std::nullopt;
}

} // namespace BillPayWays
