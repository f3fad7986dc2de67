/*
 * Builds menu entries as values: each handler captures what it needs and runs on a later tap.
 */
#include "mixins/bill_menu_items.h"

#include "mixins/record_page_state.h"

namespace BillMenuItems {

BillMenuItem priceSwitch(BillCommonCore &page, bool &useUnitPrice, const QString &unitLabel)
{
    // The handler keeps these raw pointers, so the page and its switch must outlive the item. The
    // label is chosen once, here; after a tap only a newly built item shows the other one.
    BillCommonCore *self = &page;
    bool *on = &useUnitPrice;
    return BillMenuItem{QStringLiteral("priceSwitch"), useUnitPrice ? unitLabel : QStringLiteral("结算价"), [self, on] {
                            *on = !*on;
                            self->repaint();
                        }};
}

BillMenuItem refreshPrice(std::function<QCoro::Task<bool>()> refresh)
{
    return BillMenuItem{QStringLiteral("refreshPrice"), QStringLiteral("刷新价格"), [refresh] { RecordPageState::start(refresh()); }};
}

QList<BillMenuItem> refreshPriceWithLines(const BillCommonMixinEx &page, std::function<QCoro::Task<bool>()> refresh)
{
    if (page.goods.lines().size() == 0)
        return {};
    return {refreshPrice(std::move(refresh))};
}

} // namespace BillMenuItems
