#include "pages/client/fapp_purchase/purchase_detail_page.h"

#include "utils/session/app_perm.h"
#include "widgets/detail/detail_page.h"

namespace fapp_purchase {

PurchaseDetailPageState::PurchaseDetailPageState(QObject *parent) : SimpleDetailPageStateMixin(parent)
{
    // Runs before the view hears of the change: the switch the view then draws already shows the
    // state the save would send.
    connect(this, &RecordPageState::changed, this, &PurchaseDetailPageState::keepStateWithinRight);
}

QCoro::Task<void> PurchaseDetailPageState::beforeDoAdd()
{
    co_await defaultBeforeDoAdd();
    state = 0;
    rebuild();
}

// While an order is edited its state is what the save sends: 1 audits it, which needs the audit
// right.
void PurchaseDetailPageState::keepStateWithinRight()
{
    if (editable && state == 1 && !permCanAudit(perms))
        state = 0;
}

} // namespace fapp_purchase

Page *createFappPurchaseDetailPage()
{
    return new DetailPage(new fapp_purchase::PurchaseDetailPageState());
}
