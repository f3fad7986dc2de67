/*
 * Declares the order list and its filter, and has the user record read before the list is first
 * requested. The constructor hands the declaration to BillListPageState; beforeReload calls
 * readUser until one read has succeeded, and then lets the base class decide whether to go on.
 * m_userRead and m_userError carry the outcome between these steps and loadErrorText.
 */
#include "pages/client/bill/order/order_list_page.h"

#include "mixins/wholesale_bill_lists.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"
#include "utils/text/decimal.h"

#include <QPointer>

namespace {

BillListDecl orderDecl()
{
    BillListDecl d = WholesaleBillLists::customerBillDecl(QStringLiteral("order"), QStringLiteral("订货单"), QStringLiteral("选择订货单"));
    d.coloursByStateCode = true;
    return d;
}

} // namespace

OrderListPageState::OrderListPageState() : BillListPageState(orderDecl()) {}

QStringList OrderListPageState::rowColorStates() const
{
    return {QStringLiteral("draft"), QStringLiteral("canceled"), QStringLiteral("finished")};
}

QCoro::Task<bool> OrderListPageState::readUser()
{
    QPointer<OrderListPageState> self(this);
    std::optional<Row> user;
    try {
        user = co_await life(AppUtil::getClientUserInfo());
    } catch (...) {
        life.rethrowIfGone();
        if (!self || isDisposed())
            co_return false;
        // m_userRead stays false on this path, so loadErrorText returns this text and the next
        // beforeReload tries the read again.
        m_userError = MessageUtil::errorString(std::current_exception());
        MessageUtil::showErrorMessage(std::current_exception());
        emitChanged();
        co_return false;
    }
    // The page may be closed during the wait; leaving here keeps the flag and the header items
    // untouched.
    if (!self || isDisposed())
        co_return false;
    m_userRead = true;
    m_userError.clear();
    // A user bound to a wholesale salesman sees that salesman's orders first.
    WholesaleBillLists::presetBoundSalesman(mutableHeaderItems(), user);
    co_return true;
}

QCoro::Task<void> OrderListPageState::extraInitState()
{
    // A customer's pages open the list already filtered by that customer; a missing name is the id.
    const QString customer = rowText(m_args, "customer_id");
    if (!customer.isEmpty()) {
        Row filter = Row::object();
        const QString name = rowText(m_args, "customer_name");
        filter["customer_id"] = toStd(customer);
        // The test is for the key, not for text: customer_id "7" without a customer_name key shows
        // "7" as the name, while a name that is present but empty stays empty.
        filter["customer_name"] = toStd(m_args.contains("customer_name") ? name : customer);
        setDataItem(std::move(filter));
    }
    // The user record is read before the first load asks for the list (beforeReload).
    co_return;
}

QCoro::Task<bool> OrderListPageState::beforeReload()
{
    // Without the user record the first request would miss the bound salesman.
    if (!m_userRead) {
        const bool read = co_await life(readUser());
        if (!read)
            co_return false;
    }
    // Reached only with the user record read, in this call or an earlier one.
    const bool go = co_await life(BillListPageState::beforeReload());
    co_return go;
}

QString OrderListPageState::loadErrorText() const
{
    return m_userRead ? BillListPageState::loadErrorText() : m_userError;
}

OrderListPage::OrderListPage(QWidget *parent) : ListPage(new OrderListPageState(), parent) {}

BillFilterDecl orderFilterDecl()
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = QStringLiteral("订货过滤条件");
    // Keep the two in step: each name here is also a key in settings.
    d.fields = {"code", "customer_name", "created_begin", "created_end"};
    d.settings = {
        {"code", code()},
        {"customer_name", picker(QStringLiteral("客户"), QStringLiteral("/customer_list"), QStringLiteral("customer_id"),
                                 QStringLiteral("customer_name"))},
        {"created_begin", date(QStringLiteral("创建开始日期"))},
        {"created_end", date(QStringLiteral("创建截止日期"))},
    };
    return d;
}
