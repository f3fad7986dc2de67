#include "pages/client/bill/sale_inbound_return/return_detail_view.h"

#include "widgets/bill/pay_way_grid.h"
#include "widgets/controls/label_focus.h"
#include "mixins/record_page_state.h"
#include "mixins/source_bill_relation.h"
#include "pages/client/bill/sale_inbound_return/sale_inbound_return_detail_page.h"
#include "utils/text/number_input_limit.h"
#include "utils/theme/theme_util.h"
#include "widgets/bill/bill_footer_bar.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/bill/last_outbound_block.h"
#include "widgets/bill/bill_header_form.h"
#include "widgets/views/view_style.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The tool block's rows. A key that names no field keeps its cells free: the pay-way inputs
// take the right half of the first two rows, 应付/实付 the right end of the third.
const QString kPayCells = QStringLiteral("-payways-");
const QString kDueCells = QStringLiteral("-due-");

QList<QStringList> blockRows()
{
    return {{QStringLiteral("warehouse_id"), QStringLiteral("customer_id"), kPayCells},
            {QStringLiteral("salesman_id"), QStringLiteral("return_mode_id"), kPayCells},
            {QStringLiteral("bill_date"), QStringLiteral("outbound_mode"), QStringLiteral("manual_code"), kDueCells},
            {QStringLiteral("remark")}};
}

QLineEdit *figureField(QWidget *parent, const QString &name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFixedWidth(68);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return field;
}

} // namespace

ReturnDetailPage::ReturnDetailPage(ReturnBillState *state, SaleInboundReturnDetailPageState *money, QWidget *parent)
    : BillGoodsEditorPage(state, parent), m_bill(state), m_return(money)
{
    // A phone's goods tiles mark goods new to the customer (上新) or shipped before (补货).
    LastOutboundBlock::markCards(goodsCards(), state, state->lastOutbound, false);
    if (QLineEdit *remark = remarkInput())
        remark->setMaxLength(200);
    // A phone's footer under the goods, above the print footer.
    m_footer = new BillFooterBar(this);
    m_footer->setObjectName(QStringLiteral("returnFooter"));
    const int at = bodyLayout()->indexOf(printFooter());
    bodyLayout()->insertWidget(at < 0 ? bodyLayout()->count() : at, m_footer);
    m_footer->hide();
    if (!m_return) {
        scrollWithCardsWhenNarrow(headerForm());
        connect(state, &BillCommonCore::changed, this, [this] { refreshFooter(); });
        refreshFooter();
        return;
    }
    if (auto *form = qobject_cast<BillHeaderForm *>(headerForm()))
        form->setBlockRows(blockRows());
    buildMoney();
    // The shop return at the right end of the strip, apart from the buttons that come and go.
    if (QWidget *strip = findChild<QWidget *>(QStringLiteral("billTools")); strip && strip->layout()) {
        m_returnButton = new QPushButton(strip);
        m_returnButton->setObjectName(QStringLiteral("tool_returnRef"));
        m_returnButton->setFlat(true);
        strip->layout()->addWidget(m_returnButton);
        connect(m_returnButton, &QPushButton::clicked, this, [this] { RecordPageState::start(m_return->sourceBill()->select()); });
    }
    scrollWithCardsWhenNarrow(headerForm());
    scrollWithCardsWhenNarrow(m_money);
    connect(state, &BillCommonCore::changed, this, [this] {
        refreshMoney();
        refreshFooter();
        refreshReturnButton();
        // After the page's own (queued) rebuild, which may have moved the body's parts.
        QTimer::singleShot(0, this, [this] { placeMoney(); });
    });
    refreshMoney();
    refreshFooter();
    refreshReturnButton();
    QTimer::singleShot(0, this, [this] { placeMoney(); });
}

void ReturnDetailPage::buildMoney()
{
    m_money = new QWidget(this);
    m_money->setObjectName(QStringLiteral("returnMoney"));
    auto *column = new QVBoxLayout(m_money);
    column->setContentsMargins(12, 2, 12, 2);
    m_payable = new QLabel(m_money);
    m_payable->setObjectName(QStringLiteral("payable"));
    m_paid = new QLabel(m_money);
    m_paid->setObjectName(QStringLiteral("paid"));
    column->addWidget(m_payable);
    column->addWidget(m_paid);
    m_payBox = new QWidget(m_money);
    m_payBox->setObjectName(QStringLiteral("payWays"));
    auto *payGrid = new QGridLayout(m_payBox);
    payGrid->setContentsMargins(0, 0, 0, 0);
    payGrid->setHorizontalSpacing(5);
    payGrid->setVerticalSpacing(5);
    m_payWays = new PayWayGrid(m_payBox, payGrid, {[this](int i, const QString &text) { m_return->setPayWayText(i, text); }});
    column->addWidget(m_payBox);
    // Under the header, above the barcode line and the goods.
    bodyLayout()->insertWidget(bodyLayout()->indexOf(headerForm()) + 1, m_money);

    m_dueBox = new QWidget(this);
    m_dueBox->setObjectName(QStringLiteral("dueFigures"));
    auto *figures = new QHBoxLayout(m_dueBox);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->addStretch(1);
    figures->addWidget(new QLabel(QStringLiteral("应付"), m_dueBox));
    m_dueField = figureField(m_dueBox, QStringLiteral("dueField"));
    figures->addWidget(m_dueField);
    figures->addSpacing(6);
    figures->addWidget(new QLabel(QStringLiteral("实付"), m_dueBox));
    m_paidField = figureField(m_dueBox, QStringLiteral("paidField"));
    figures->addWidget(m_paidField);
    m_dueBox->hide();
}

void ReturnDetailPage::resizeEvent(QResizeEvent *event)
{
    BillGoodsEditorPage::resizeEvent(event);
    refreshFooter();
    if (m_return) {
        refreshMoney();
        refreshReturnButton();
        QTimer::singleShot(0, this, [this] { placeMoney(); });
    }
}

QAbstractButton *ReturnDetailPage::footerActionButton(const QString &key) const
{
    return m_footer ? m_footer->button(key) : nullptr;
}

QWidget *ReturnDetailPage::footer() const
{
    return m_footer;
}

QLabel *ReturnDetailPage::footerQuantity() const
{
    return m_footer->quantityLabel();
}

QLabel *ReturnDetailPage::footerAmount() const
{
    return m_footer->amountLabel();
}

QPushButton *ReturnDetailPage::returnButton() const
{
    return m_returnButton && !m_returnButton->isHidden() ? m_returnButton.data() : nullptr;
}

void ReturnDetailPage::placeMoney()
{
    auto *form = qobject_cast<BillHeaderForm *>(headerForm());
    if (!form)
        return;
    // The pay ways and 应付/实付 live in the block's rows while the form is the block.
    const bool inBlock = form->fieldsInRow();
    if (inBlock != m_moneyInBlock) {
        m_moneyInBlock = inBlock;
        auto *grid = static_cast<QGridLayout *>(form->layout());
        auto *column = static_cast<QVBoxLayout *>(m_money->layout());
        if (inBlock) {
            column->removeWidget(m_payBox);
            m_payBox->setParent(form);
            m_dueBox->setParent(form);
            grid->addWidget(m_payBox, 0, 4, 2, 4, Qt::AlignTop);
            grid->addWidget(m_dueBox, 2, 6, 1, 2);
        } else {
            grid->removeWidget(m_payBox);
            grid->removeWidget(m_dueBox);
            m_dueBox->setParent(this);
            m_payBox->setParent(m_money);
            column->addWidget(m_payBox);
        }
        refreshMoney();
    }
    QVBoxLayout *body = bodyLayout();
    // On a phone the header and the money scroll with the goods cards, in their own order.
    if (body->indexOf(form) < 0)
        return;
    // The tool block's strip comes first, then the fields: a header back from a phone's cards
    // lands at its old place above the strip.
    if (showsToolBlock()) {
        QWidget *strip = findChild<QWidget *>(QStringLiteral("billTools"));
        if (strip && body->indexOf(strip) > body->indexOf(form)) {
            body->removeWidget(form);
            body->insertWidget(body->indexOf(strip) + 1, form);
        }
    }
    if (body->indexOf(m_money) >= 0 && body->indexOf(m_money) != body->indexOf(form) + 1) {
        body->removeWidget(m_money);
        body->insertWidget(body->indexOf(form) + 1, m_money);
    }
}

QLineEdit *ReturnDetailPage::payWayInput(int index) const { return m_payWays->input(index); }

void ReturnDetailPage::refreshMoney()
{
    SaleInboundReturnDetailPageState &s = *m_return;
    const auto &entries = s.payWays.entries();
    const bool block = m_moneyInBlock;
    const int columns = block || width() >= 720 ? 4 : 2;
    // A bill looked at on a phone lists only what was paid.
    m_payWays->show(entries, columns, s.editable,
                    [&](int i) { return columns == 4 || s.editable || !s.payWays.amount(i).isZero(); });
    m_payBox->setVisible(!entries.empty());
    m_payable->setText(QStringLiteral("本单应退：") + s.money().receivable().toStringAsFixed(2));
    m_paid->setText(QStringLiteral("本单实退：") + s.money().received.toStringAsFixed(2));
    // A phone shows the money card once the bill has goods; the block shows 应付/实付 with pay ways.
    const bool hasLines = s.goods.lines().size() > 0;
    m_money->setVisible(!block && hasLines && !s.loading);
    m_dueBox->setVisible(block && !entries.empty());
    m_dueField->setText(s.payableText());
    m_paidField->setText(s.paidText());
}

void ReturnDetailPage::refreshFooter()
{
    if (!m_footer)
        return;
    ReturnBillState &s = *m_bill;
    // The wholesale return saves from this footer alone: it stands while the bill is edited, lines
    // or none, so that a new bill shows its 取消 and 保存 before its first line.
    const bool shown = !showsToolBlock() && !s.loading && (s.goods.lines().size() > 0 || (m_return && s.editable));
    m_footer->setVisible(shown);
    if (!shown) {
        m_footer->clearButtons();
        return;
    }
    m_footer->setTotals(shownTotals());
    m_footer->setButtons(s.footerButtons());
}

void ReturnDetailPage::refreshReturnButton()
{
    if (!m_returnButton)
        return;
    const SaleInboundReturnDetailPageState &s = *m_return;
    m_returnButton->setVisible(showsToolBlock() && s.showsReturnReference());
    m_returnButton->setText(s.returnReferenceText());
    // Picked only while editing.
    m_returnButton->setEnabled(s.editable);
    const QColor colour = s.editable ? ThemeUtil::currentThemeData().primaryColor() : views::scheme().onSurface;
    m_returnButton->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}
