#pragma once
// The customer's last outbound of each goods of a bill on the wholesale road (the sale outbound
// and the order): every line's is read again when the customer changes, one goods' on a tap on
// its block (LastOutboundBlock), and while editing it decides the 上新/补货 mark of a goods line.
#include "utils/messages/stoppable_wait.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class BillCommonMixinEx;

class LastOutboundInfos
{
public:
    // markNeedsBillDate: a loaded reply decides the mark only when it carries a bill_date (the
    // outbound); without it any loaded reply does, one without a date meaning never shipped (the
    // order).
    LastOutboundInfos(BillCommonMixinEx &host, bool markNeedsBillDate);
    LastOutboundInfos(const LastOutboundInfos &) = delete;
    LastOutboundInfos &operator=(const LastOutboundInfos &) = delete;

    // Goods id -> the reply of "goods_last_sale_outbound_info.get" ({} when never shipped).
    Row infos = Row::object();

    // A new bill or another customer: what was read belongs to the one before, and so do the
    // replies still on their way (they are dropped).
    void clear()
    {
        infos = Row::object();
        ++m_generation;
    }
    // What was read before a pick the user stopped waiting for comes back; what is on its way
    // for the customer picked is dropped.
    void restore(const Row &kept)
    {
        infos = kept.is_object() ? kept : Row::object();
        ++m_generation;
    }
    // Every goods line's, one goods after the other, each goods once; what was read before is
    // dropped first. A later clear (or refresh) ends it. A failure is raised (the caller shows it
    // behind its overlay).
    QCoro::Task<void> refreshAll();
    // The step after the lines were priced for the customer: with "<kind>_use_last_outprice" on,
    // every line whose goods was shipped to her takes its last outbound price when above 0 (in
    // whole yuan with `whole`), the replies read anew first with `refresh`; behind the overlay. A
    // failure is shown and the prices already taken stay. False when `current` says the bill moved
    // on meanwhile: the caller stops there. A page that was left ends it as cancelled. Given
    // `within`, a step of that wait (a customer's pick), with no overlay of its own.
    QCoro::Task<bool> takeLastPrices(bool refresh, bool whole, std::function<bool()> current = {},
                                     std::optional<WaitSteps> within = {});
    // Every line priced for the bill's customer and the price type `mode` (without force the user
    // is asked first), then takeLastPrices; the totals follow what was applied. False when
    // declined, failed (the price request shows it) or moved on (another bill, the bill read
    // again or no longer edited); a page that was left ends it as cancelled. A save waits for
    // all of it. Given `within`, both are steps of that wait (a customer's pick).
    QCoro::Task<bool> refreshPrices(bool force, QString mode, bool refreshLast, bool whole, std::optional<WaitSteps> within = {});
    // One goods' behind the page's overlay (a tap on its block), kept and repainted; without a customer
    // the page asks for one and {} comes back. A failure is shown and the earlier reply stays.
    QCoro::Task<Row> load(QString goodsId);
    // The corner mark of a goods line: 上新 (never shipped to this customer) or 补货, by the loaded
    // reply while editing, else by the line's first_outbound; empty when neither tells.
    QString mark(const Row &entry) const;

private:
    Row requestBody(const QString &goodsId) const;

    BillCommonMixinEx &m_host;
    bool m_markNeedsBillDate;
    quint64 m_generation = 0;
};
