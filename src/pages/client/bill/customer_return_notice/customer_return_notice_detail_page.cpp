#include "pages/client/bill/customer_return_notice/customer_return_notice_detail_page.h"

#include "mixins/record_page_state.h"
#include "pages/client/bill/sale_inbound_return/return_save_checks.h"
#include "utils/messages/message_util.h"
#include "widgets/bill/bill_header_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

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
    return {BillMenuItem{QStringLiteral("priceSwitch"), useUnitPrice ? QStringLiteral("吊牌价") : QStringLiteral("结算价"), [this] {
                             useUnitPrice = !useUnitPrice;
                             repaint();
                         }}};
}

QList<BillMenuItem> CustomerReturnNoticeDetailPageState::editingToolButtons()
{
    if (narrowLayout)
        return {};
    // The strip's own 批量修改 waits for goods lines; a notice offers it to whoever may edit prices.
    if (goods.lines().size() == 0 && canEditPrice())
        return {BillMenuItem{QStringLiteral("batchEditAll"), QStringLiteral("批量修改"),
                             [this] { RecordPageState::start(goods.showBatchEditDialog()); }}};
    return ReturnBillState::editingToolButtons();
}

// ---- the screen ----

CustomerReturnNoticeDetailPage::CustomerReturnNoticeDetailPage(CustomerReturnNoticeDetailPageState *state, QWidget *parent)
    : ReturnDetailPage(state, nullptr, parent), m_notice(state)
{
    // The tool block's fields: the two parties, the salesman and the return mode, then the date,
    // the price type and the remark taking the rest of the row.
    if (auto *form = qobject_cast<BillHeaderForm *>(headerForm()))
        form->setBlockRows({{QStringLiteral("warehouse_id"), QStringLiteral("customer_id")},
                            {QStringLiteral("salesman_id"), QStringLiteral("return_mode_id")},
                            {QStringLiteral("bill_date"), QStringLiteral("outbound_mode"), QStringLiteral("remark")}});

    m_footer = new QFrame(this);
    m_footer->setObjectName(QStringLiteral("noticeFooter"));
    m_footer->setFixedHeight(60);
    m_footer->setFrameShape(QFrame::NoFrame);
    m_footer->setStyleSheet(QStringLiteral("#noticeFooter { border-top: 1px solid palette(mid); }"));
    auto *row = new QHBoxLayout(m_footer);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(8);
    auto *figures = new QVBoxLayout();
    figures->setSpacing(2);
    m_quantity = new QLabel(m_footer);
    m_quantity->setObjectName(QStringLiteral("footerQuantity"));
    m_amount = new QLabel(m_footer);
    m_amount->setObjectName(QStringLiteral("footerAmount"));
    figures->addWidget(m_quantity);
    figures->addWidget(m_amount);
    row->addLayout(figures);
    row->addStretch(1);
    m_footer->hide();
    // Above the receipt row of a viewed notice.
    bodyLayout()->insertWidget(bodyLayout()->indexOf(printFooter()), m_footer);

    connect(state, &BillCommonCore::changed, this, [this] {
        refreshFooter();
        // After the page's own (queued) rebuild, which shows its totals row again.
        QTimer::singleShot(0, this, [this] { refreshLayout(); });
    });
    refreshLayout();
    refreshFooter();
}

void CustomerReturnNoticeDetailPage::resizeEvent(QResizeEvent *event)
{
    ReturnDetailPage::resizeEvent(event);
    refreshLayout();
    refreshFooter();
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
    return m_footer && !m_footer->isHidden();
}

QAbstractButton *CustomerReturnNoticeDetailPage::footerActionButton(const QString &key) const
{
    QAbstractButton *b = m_footerButtons.button(key);
    return b && !m_footer->isHidden() ? b : nullptr;
}

void CustomerReturnNoticeDetailPage::refreshFooter()
{
    CustomerReturnNoticeDetailPageState &s = *m_notice;
    // Only a phone, and only with goods lines: a notice without them has nothing to save.
    const bool shown = sizeClass() == SizeClass::Mobile && !s.loading && s.goods.lines().size() > 0;
    m_footer->setVisible(shown);
    if (!shown) {
        m_footerButtons.deleteAll();
        return;
    }
    const BillTotals t = s.goods.totalDatas();
    m_quantity->setText(QStringLiteral("数量: %1").arg(t.quantity));
    m_amount->setText(QStringLiteral("金额: ¥%1").arg(QString::number(t.amount, 'f', 2)));
    auto run = [this](const QString &key) { return [this, key] { RecordPageState::start(m_notice->runAction(key)); }; };
    QList<BillMenuItem> items;
    if (s.editable) {
        items << BillMenuItem{QStringLiteral("refreshPrice"), QStringLiteral("刷新价格"),
                              [this] { RecordPageState::start(m_notice->refreshAllPrice(false)); }}
              << BillMenuItem{QStringLiteral("cancel"), QStringLiteral("取消"), run(QStringLiteral("cancel"))}
              << BillMenuItem{QStringLiteral("save"), QStringLiteral("保存"), run(QStringLiteral("save"))};
    } else {
        if (s.canEdit())
            items << BillMenuItem{QStringLiteral("edit"), QStringLiteral("编辑"), run(QStringLiteral("edit"))};
        if (s.canDel())
            items << BillMenuItem{QStringLiteral("delete"), QStringLiteral("删除"), run(QStringLiteral("delete"))};
        if (s.canAudit())
            items << BillMenuItem{QStringLiteral("audit"), QStringLiteral("审核"), run(QStringLiteral("audit"))};
    }
    QStringList keys;
    for (const BillMenuItem &item : items)
        keys << item.id;
    if (keys == m_footerButtons.keys())
        return;
    m_footerButtons.deleteAll();
    for (const BillMenuItem &item : items) {
        auto *b = new QPushButton(item.name, m_footer);
        b->setObjectName(QStringLiteral("footer_") + item.id);
        if (item.id == QLatin1String("save"))
            b->setDefault(true);
        connect(b, &QPushButton::clicked, this, [tap = item.onTap] {
            if (tap)
                tap();
        });
        static_cast<QHBoxLayout *>(m_footer->layout())->addWidget(b);
        b->show(); // at once, also in a footer already shown
        m_footerButtons.add(item.id, b);
    }
}

Page *createCustomerReturnNoticeDetailPage()
{
    return new CustomerReturnNoticeDetailPage(new CustomerReturnNoticeDetailPageState(), nullptr);
}
