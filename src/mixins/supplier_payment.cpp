#include "mixins/supplier_payment.h"

#include "mixins/bill_common_mixin_ex.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/navigator.h"

QCoro::Task<void> paySupplier(BillCommonCore &page, Row moreArgs)
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    Row args = Row::object();
    args["supplier_id"] = toStd(rowText(page.dataItem, "supplier_id"));
    args["supplier_name"] = toStd(rowText(page.dataItem, "supplier_name"));
    // The payment names the supplier and the bill as the user knows them (G002, CS1004): its
    // statement link and its source row show these codes, and it links the bill by its id.
    args["supplier_code"] = toStd(rowText(page.dataItem, "supplier_code"));
    args[toStd(page.appId() + QStringLiteral("_id"))] = toStd(page.id);
    args[toStd(page.appId() + QStringLiteral("_code"))] = toStd(rowText(page.dataItem, "code"));
    args.update(moreArgs);
    co_await page.life(nav->push(QStringLiteral("/client_payment_detail"), std::move(args)));
    if (!page.id.isEmpty()) {
        co_await page.life(page.readBillAnew());
    }
}
