/*
 * Fills in, prices and links customer bills for the pages that share these steps. Each step works
 * on the page's own dataItem, and its waits go through the page's life, so it can end when the
 * page is left. Presets and price checks first read an option and then act on the answer; the
 * panel and picker helpers only copy the bill's present values into arguments.
 */
#include "mixins/customer_bill_steps.h"

#include "mixins/bill_common_mixin_ex.h"
#include "mixins/bill_presets.h"
#include "mixins/record_page_state.h"
#include "utils/messages/message_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/navigator.h"
#include "utils/session/option_util.h"

#include <QPointer>

namespace CustomerBillSteps {

QCoro::Task<bool> presetNewBill(BillCommonCore &page, Row args, const char *modeKey, const char *modeOption)
{
    const Row user = BillPresets::cachedUser();
    Row &bill = page.dataItem;
    // These presets and the date are in the bill before the first wait, so a failed option read
    // leaves them set and only the mode untouched.
    BillPresets::takeParty(bill, args, user, "warehouse_id", "warehouse_name", "default_warehouse_id", "default_warehouse_name");
    BillPresets::takeCustomer(bill, args, user);
    BillPresets::takeParty(bill, args, user, "salesman_id", "salesman_name", "bind_pf_salesman_id", "bind_pf_salesman_name");
    bill["bill_date"] = toStd(BillPresets::today());
    const Row mode = co_await page.life(OptionSetting::getOptionSettingContent(page.kind().option(modeOption)));
    if (!jsonText(mode).isEmpty())
        page.dataItem[modeKey] = toStd(jsonText(mode).toLower());
    co_return true;
}

QCoro::Task<bool> pricesAfterCopy(BillCommonCore &page)
{
    // Taken before the wait: a cancel during the option read makes the answer false even when the
    // option is on. An option without a value also counts as false.
    const CancelToken token = page.pageToken();
    const std::optional<bool> refresh = co_await page.life(OptionSetting::getOptionSettingContentBool(QStringLiteral("refresh_price_after_copy")));
    co_return !token.isCancelled() && refresh.value_or(false);
}

void refreshPricesOnEdit(BillCommonMixinEx &page, std::function<QCoro::Task<bool>()> refresh)
{
    // The page pointer and the callback are parameters, not captures: a coroutine's frame keeps
    // its parameters, while the captures of this temporary lambda would be gone after the first
    // suspension.
    RecordPageState::start([](QPointer<BillCommonMixinEx> self, std::function<QCoro::Task<bool>()> refresh) -> QCoro::Task<void> {
        // A copy in the frame, so the catch below can ask it without touching the page.
        const PageLife life = self->life;
        // A save pressed while the option is read waits for the prices it may bring.
        const BillCommonGoodsMixin::RefreshOnItsWay onItsWay(self->goods);
        try {
            const QString option = self->kind().option("refresh_price_when_edit");
            const std::optional<bool> on = co_await life(OptionSetting::getOptionSettingContentBool(option));
            if (on.value_or(false))
                co_await life(refresh());
        } catch (...) {
            // Comes first, so that a page that has gone gets no error message.
            life.rethrowIfGone();
            MessageUtil::showErrorMessage(std::current_exception());
        }
    }(QPointer<BillCommonMixinEx>(&page), std::move(refresh)));
}

GoodsEntryPanelArgs customerPanelArgs(const BillCommonCore &page, const QString &priceField, const QStringList &priceFields)
{
    GoodsEntryPanelArgs a;
    a.priceField = priceField;
    a.priceFields = priceFields;
    a.priceEditable = page.editable && page.canEditPrice();
    a.discount = GoodsEntryPanel::partyDiscount(page.dataItem, "customer_discount");
    a.customerId = rowText(page.dataItem, "customer_id");
    a.titleActionLabel = page.kind().recordLabel;
    a.titleActionQueryApi = page.kind().recordQueryApi;
    a.titleActionDetailApi = page.kind().recordDetailApi;
    return a;
}

QCoro::Task<void> receiveForBill(BillCommonCore &page, QString linkKey, QString codeKey)
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    Row args = Row::object();
    for (const char *key : {"customer_id", "customer_name", "salesman_id", "salesman_name"})
        args[key] = toStd(rowText(page.dataItem, key));
    args[toStd(linkKey)] = toStd(page.id);
    if (!codeKey.isEmpty())
        args[toStd(codeKey)] = toStd(rowText(page.dataItem, "code"));
    co_await page.life(nav->push(QStringLiteral("/client_receipt_multipay"), std::move(args)));
    // Asked after the wait, on the id the page has by then; an unsaved bill has nothing to read
    // again.
    if (!page.id.isEmpty()) {
        co_await page.life(page.readBillAnew());
    }
}

int shownStockType(const BillCommonMixinEx &page)
{
    const int type = page.goods.cachedInputStockType();
    // Only -999 is turned into -1; a type such as 2 passes unchanged.
    return type == -999 ? -1 : type;
}

void setWarehouseStockArgs(GoodsPickerArgs &args, const BillCommonMixinEx &page)
{
    args.place = toStd(rowText(page.dataItem, "warehouse_id"));
    args.showStock = true;
    args.inputStockType = shownStockType(page);
}

} // namespace CustomerBillSteps
