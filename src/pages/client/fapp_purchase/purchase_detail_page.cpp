#include "pages/client/fapp_purchase/purchase_detail_page.h"

#include "utils/session/app_perm.h"
#include "widgets/detail/detail_page.h"

namespace fapp_purchase {

PurchaseDetailPageState::PurchaseDetailPageState(QObject *parent) : SimpleDetailPageStateMixin(parent) {}

QCoro::Task<void> PurchaseDetailPageState::beforeDoAdd()
{
    co_await life(defaultBeforeDoAdd());
    state = 0;
    rebuild();
}

// While an order is edited its state is what the save sends: 1 audits it, which needs the audit
// right.
bool PurchaseDetailPageState::mayTurnStateOn() const { return permCanAudit(perms); }

} // namespace fapp_purchase

Page *createFappPurchaseDetailPage()
{
    return new DetailPage(new fapp_purchase::PurchaseDetailPageState());
}
