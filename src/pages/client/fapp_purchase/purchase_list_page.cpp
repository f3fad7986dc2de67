/*
 * Turns the action ids of the purchase order list into operations on a row. Delete and finish are
 * awaited through the page's life, whereas receive and return start a new bill page and let the
 * list carry on. Each operation holds a guarded pointer and does nothing once the list state is
 * gone.
 */
#include "pages/client/fapp_purchase/purchase_list_page.h"

#include "mixins/record_page_state.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_perm.h"

#include <QPointer>

namespace fapp_purchase {

bool PurchaseListPageState::autoReload() const { return permAutoReload(perms()); }

QCoro::Task<void> PurchaseListPageState::extraInitState()
{
    commonInitBillDate();
    co_return;
}

void PurchaseListPageState::startBillFor(const QString &route, const Row &row)
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        return;
    // The editor gets the order's id and code as text, whatever type the row holds them in.
    Row args = Row::object();
    args["purchase_id"] = toStd(rowText(row, "id"));
    args["purchase_code"] = toStd(rowText(row, "code"));
    // The lambda captures nothing and takes everything as by-value parameters, because a coroutine
    // keeps its parameters but not the captures of a temporary lambda, which would be gone after
    // the first suspension.
    RecordPageState::start([](PageLife life, Navigator *n, QString r, Row a) -> QCoro::Task<void> {
        co_await life(n->push(r, std::move(a)));
    }(life, nav, route, std::move(args)));
}

SimpleListPageStateMixin::RowOperation PurchaseListPageState::columnActionFn(const QString &id)
{
    QPointer<PurchaseListPageState> self(this);
    if (id == QLatin1String("delete"))
        return [self](Row row) -> QCoro::Task<void> {
            if (!self)
                co_return;
            // The life token is copied into the coroutine, so the await does not depend on reading
            // it from the state.
            const PageLife life = self->life;
            co_await life(self->doDelete(std::move(row)));
        };
    if (id == QLatin1String("finish"))
        return [self](Row row) -> QCoro::Task<void> {
            if (!self)
                co_return;
            const PageLife life = self->life;
            co_await life(self->doFinish(std::move(row)));
        };
    if (id == QLatin1String("receive") || id == QLatin1String("return")) {
        // For example, "receive" opens the inbound editor and "return" the outbound return editor,
        // both with the same arguments.
        const QString route = id == QLatin1String("receive") ? QStringLiteral("/client_purchase_inbound_detail")
                                                              : QStringLiteral("/client_purchase_outbound_return_detail");
        return [self, route](Row row) -> QCoro::Task<void> {
            if (self)
                self->startBillFor(route, row);
            co_return;
        };
    }
    return {};
}

QHash<QString, SimpleListPageStateMixin::RowOperation> PurchaseListPageState::slidableActionOnPressedMap()
{
    // Swipes reuse the column operations for receive and return; delete and finish are not in this
    // map.
    return {{QStringLiteral("receive"), columnActionFn(QStringLiteral("receive"))},
            {QStringLiteral("return"), columnActionFn(QStringLiteral("return"))}};
}

} // namespace fapp_purchase
