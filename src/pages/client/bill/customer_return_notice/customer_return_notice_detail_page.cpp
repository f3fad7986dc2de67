#include "pages/client/bill/customer_return_notice/customer_return_notice_detail_page.h"

#include "mixins/bill_menu_items.h"
#include "mixins/record_page_state.h"
#include "pages/client/bill/sale_inbound_return/return_save_checks.h"
#include "utils/messages/message_util.h"
#include "widgets/bill/bill_header_form.h"

#include <QResizeEvent>
#include <QTimer>

const BillKind &CustomerReturnNoticeDetailPageState::kind() const
{
    return BillKinds::get(QStringLiteral("customer_return_notice"));
}

QCoro::Task<bool> CustomerReturnNoticeDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    const CancelToken token = checkToken();
    co_return co_await life(ReturnSaveChecks::goodsAndOptions(*this, token));
}

QList<BillHeaderField> CustomerReturnNoticeDetailPageState::headerFields() const
{
    QList<BillHeaderField> fields = ReturnBillState::headerFields();
    for (BillHeaderField &f : fields)
        if (f.idKey == QLatin1String("remark"))
            f.label = QStringLiteral("备注信息");
    return fields;
}

QList<BillMenuItem> CustomerReturnNoticeDetailPageState::toolStripExtraButtons()
{
    if (editable || loading || id.isEmpty())
        return {};
    // The label names the prices shown now; a tap shows the others.
    return {BillMenuItems::priceSwitch(*this, useUnitPrice)};
}

QList<BillMenuItem> CustomerReturnNoticeDetailPageState::editingToolButtons()
{
    if (narrowLayout)
        return {};
    // The strip's own 批量修改 waits for goods lines; a notice offers it to whoever may edit prices.
    if (goods.lines().size() == 0 && canEditPrice())
        return {BillMenuItem{QStringLiteral("batchEditAll"), QStringLiteral("批量修改"),
                             [this] { RecordPageState::start(runAction(QStringLiteral("batchEdit"))); }}};
    return ReturnBillState::editingToolButtons();
}

// ---- the screen ----

CustomerReturnNoticeDetailPage::CustomerReturnNoticeDetailPage(CustomerReturnNoticeDetailPageState *state, QWidget *parent)
    : ReturnDetailPage(state, nullptr, parent)
{
    // The tool block's fields: the two parties, the salesman and the return mode, then the date,
    // the price type and the remark taking the rest of the row.
    if (auto *form = qobject_cast<BillHeaderForm *>(headerForm()))
        form->setBlockRows({{QStringLiteral("warehouse_id"), QStringLiteral("customer_id")},
                            {QStringLiteral("salesman_id"), QStringLiteral("return_mode_id")},
                            {QStringLiteral("bill_date"), QStringLiteral("outbound_mode"), QStringLiteral("remark")}});

    connect(state, &BillCommonCore::changed, this, [this] {
        // After the page's own (queued) rebuild, which shows its totals row again.
        QTimer::singleShot(0, this, [this] { refreshLayout(); });
    });
    refreshLayout();
}

void CustomerReturnNoticeDetailPage::resizeEvent(QResizeEvent *event)
{
    ReturnDetailPage::resizeEvent(event);
    refreshLayout();
    QTimer::singleShot(0, this, [this] { refreshLayout(); });
}

// A phone shows the fields as tiles on three cards: the parties and the price type, the bill's
// information, the remark.
void CustomerReturnNoticeDetailPage::refreshLayout()
{
    const bool phone = sizeClass() == SizeClass::Mobile;
    if (auto *form = qobject_cast<BillHeaderForm *>(headerForm()))
        form->setTiles(phone, {QStringLiteral("return_mode_id"), QStringLiteral("remark")});
    // The phone's totals are the footer's (and the goods card's); the wide ones stand under the grid.
    if (phone && totalsLabel()->isVisible())
        totalsLabel()->hide();
}

bool CustomerReturnNoticeDetailPage::savesFromFooter() const
{
    return footer() && !footer()->isHidden();
}

Page *createCustomerReturnNoticeDetailPage()
{
    return new CustomerReturnNoticeDetailPage(new CustomerReturnNoticeDetailPageState(), nullptr);
}
