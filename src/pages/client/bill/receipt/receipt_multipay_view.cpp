/*
 * Puts a card of pay way amounts into the generic money bill screen. Typed text goes from the grid
 * to the state, which stores it and marks the bill changed; the state's changed signal and each
 * resize bring the state's entries back into the grid. The card keeps no amounts of its own, so
 * the state stays the one source.
 */
#include "pages/client/bill/receipt/receipt_multipay_view.h"

#include "pages/client/bill/receipt/receipt_detail_page.h"
#include "utils/util.h"
#include "widgets/bill/bill_header_form.h"
#include "widgets/bill/pay_way_grid.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

ReceiptMultipayPage::ReceiptMultipayPage(ReceiptMultipayPageState *state, QWidget *parent) : BillMoneyEditorPage(state, parent)
{
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("payWayCard"));
    auto *grid = new QGridLayout(m_card);
    grid->setContentsMargins(12, 5, 12, 5);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(5);
    m_payWays = new PayWayGrid(m_card, grid, {[this](int i, const QString &text) { multipayState()->setPayWayText(i, text); }});
    // Under the header form, above the stretch.
    bodyLayout()->insertWidget(bodyLayout()->indexOf(headerForm()) + 1, m_card);
    connect(state, &BillCommonCore::changed, this, &ReceiptMultipayPage::refreshPayWays);
    // A phone shows the header, the date and the remark as cards of tiles, as the receipt does.
    setHeaderTilesWhenNarrow({QStringLiteral("bill_date"), QStringLiteral("remark")});
    // Fills the card once now, without waiting for the first changed signal or resize.
    refreshPayWays();
}

// The cast holds because the constructor accepts no other kind of state.
ReceiptMultipayPageState *ReceiptMultipayPage::multipayState() const { return static_cast<ReceiptMultipayPageState *>(state()); }

QLineEdit *ReceiptMultipayPage::payWayField(int index) const { return m_payWays->input(index); }

int ReceiptMultipayPage::payWayFieldCount() const { return m_payWays->count(); }

void ReceiptMultipayPage::resizeEvent(QResizeEvent *event)
{
    BillMoneyEditorPage::resizeEvent(event);
    refreshPayWays();
}

void ReceiptMultipayPage::refreshPayWays()
{
    const ReceiptMultipayPageState *s = multipayState();
    // The column count follows the current width, which is why a resize must come through here
    // too.
    m_payWays->show(s->payWays().entries(), Util::isMobileSize(width()) ? 2 : 4, s->editable, [](int) { return true; });
    m_card->setVisible(!s->loading);
}
