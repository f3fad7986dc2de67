#include "pages/client/bill/customer_return_notice/customer_return_notice_detail_page.h"

#include "pages/client/bill/sale_inbound_return/return_save_checks.h"
#include "utils/messages/message_util.h"
#include "pages/client/bill/sale_inbound_return/return_detail_view.h"

const BillKind &CustomerReturnNoticeDetailPageState::kind() const
{
    return BillKinds::get(QStringLiteral("customer_return_notice"));
}

QCoro::Task<bool> CustomerReturnNoticeDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    const CancelToken token = pageToken();
    try {
        co_return co_await ReturnSaveChecks::goodsAndOptions(*this);
    } catch (...) {
        // Without the option the rule it holds is unknown: the notice is not sent.
        if (!token.isCancelled())
            MessageUtil::showErrorMessage(std::current_exception());
    }
    co_return false;
}

Page *createCustomerReturnNoticeDetailPage()
{
    return new ReturnDetailPage(new CustomerReturnNoticeDetailPageState(), nullptr);
}
