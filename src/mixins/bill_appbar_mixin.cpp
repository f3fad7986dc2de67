/*
 * Decides what a bill editor's title area shows and where it leads: the state tag of a saved bill,
 * the kinds a new bill can switch to, and the ways to another kind's page or to the list. All of
 * it is worked out from the host on each call and nothing is cached, so answers follow the host's
 * id, loading flag and record.
 */
#include "mixins/bill_appbar_mixin.h"

#include "mixins/bill_common_mixin_ex.h"
#include "utils/messages/navigator.h"

QString BillAppBarMixin::appTitleText() const
{
    return m_host.title();
}

BillAppBarMixin::StateTag BillAppBarMixin::stateTag() const
{
    const Row &bill = m_host.dataItem;
    if (m_host.id.isEmpty() || m_host.loading)
        return StateTag::None;
    // A flag counts when it reads as true or as the integer 1.
    const auto flag = [&bill](const char *key) { return rowIsTrue(bill, key) || rowInt(bill, key) == 1; };
    // Order matters: a bill both canceled and finished is tagged Canceled, and the draft state is
    // asked only when neither flag is set.
    if (flag("canceled"))
        return StateTag::Canceled;
    if (flag("finished"))
        return StateTag::Finished;
    return m_host.isDraft() ? StateTag::Draft : StateTag::Audited;
}

QString BillAppBarMixin::stateTagText(StateTag tag, bool moneyBill)
{
    switch (tag) {
    case StateTag::None:
        return {};
    case StateTag::Draft:
        return moneyBill ? QStringLiteral("草稿") : QStringLiteral("未审核");
    case StateTag::Audited:
        return QStringLiteral("已审核");
    case StateTag::Finished:
        return QStringLiteral("已完成");
    case StateTag::Canceled:
        return QStringLiteral("已作废");
    }
    return {};
}

Row BillAppBarMixin::dropDownHeaderItems() const
{
    Row items = Row::array();
    for (const QString &kindId : m_host.kind().dropDownKinds) {
        const BillKind *k = BillKinds::find(kindId);
        // A kind id that the registry does not know is left out of the menu.
        if (!k)
            continue;
        Row item = Row::object();
        item["id"] = toStd(k->appId);
        item["name"] = toStd(k->title);
        // An appId of "abc" gives "/client_abc_detail".
        item["routeName"] = toStd(QStringLiteral("/client_") + k->appId + QStringLiteral("_detail"));
        item["arguments"] = Row::object();
        items.push_back(std::move(item));
    }
    return items;
}

Row BillAppBarMixin::currentDropDownHeaderItem() const
{
    for (const Row &item : dropDownHeaderItems())
        if (rowText(item, "id") == m_host.appId())
            return item;
    return Row();
}

bool BillAppBarMixin::showsDropDown() const
{
    return m_host.id.isEmpty() && !dropDownHeaderItems().empty();
}

QCoro::Task<void> BillAppBarMixin::chooseDropDownItem(Row item)
{
    if (rowText(item, "id") == m_host.appId())
        co_return;
    // Taken before the wait, so that a page closed meanwhile is noticed without touching the host.
    const CancelToken token = m_host.pageToken();
    // Another bill in this page's place is a way off the page: the save road's leave first (an
    // unsure save is looked for), then the question over a changed bill.
    QCoro::Task<bool> leaving = m_host.mayReplacePage();
    if (!(co_await m_host.life(std::move(leaving))) || token.isCancelled())
        co_return;
    if (Navigator *nav = Navigator::instance()) {
        const Row &args = rowValue(item, "arguments");
        nav->pushReplacement(rowText(item, "routeName"), args.is_object() ? args : Row::object());
    }
}

QCoro::Task<void> BillAppBarMixin::toHistory()
{
    if (Navigator *nav = Navigator::instance())
        co_await m_host.life(nav->push(m_host.kind().listRoute(), Row::object()));
}
