#include "pages/client/bill/purchase_inbound/purchase_money_card.h"

#include "mixins/purchase_money_bill.h"
#include "mixins/record_page_state.h"
#include "utils/theme/color_util.h"
#include "widgets/controls/typed_number_field.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The line between two rows of the card, in the border colour.
QWidget *divider(QWidget *parent, const QString &name)
{
    auto *line = new QWidget(parent);
    if (!name.isEmpty())
        line->setObjectName(name);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, ColorUtil::borderColor());
    line->setPalette(palette);
    return line;
}

} // namespace

PurchaseMoneyCard::PurchaseMoneyCard(PurchaseMoneyBillState *state, PurchaseMoneyCardDecl decl, QWidget *parent)
    : QFrame(parent), m_state(state), m_decl(std::move(decl))
{
    setObjectName(m_decl.objectName);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(12, 4, 12, 4);
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(4);
    m_grid->setColumnStretch(2, 1);

    m_grid->addWidget(new QLabel(m_decl.dueLabel, this), 0, 0);
    m_due = new QLabel(this);
    m_due->setObjectName(m_decl.dueName);
    m_due->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addWidget(m_due, 0, 1, 1, 2);
    m_grid->addWidget(divider(this, m_decl.dividerName), 1, 0, 1, 3);

    m_grid->addWidget(new QLabel(m_state->moneyLabel(), this), 2, 0);
    m_switch = new QPushButton(this);
    m_switch->setObjectName(m_decl.switchName);
    m_switch->setFlat(true);
    m_switch->setCursor(Qt::PointingHandCursor);
    if (!m_decl.switchStyle.isEmpty())
        m_switch->setStyleSheet(m_decl.switchStyle);
    connect(m_switch, &QPushButton::clicked, this, [this] { m_state->toggleMoney(); });
    m_grid->addWidget(m_switch, 2, 1);
    m_input = new QLineEdit(this);
    m_input->setObjectName(m_decl.inputName);
    m_input->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_input->setMaxLength(10);
    m_input->setFrame(false);
    m_grid->addWidget(m_input, 2, 2);
    // Why a typed text is refused, right under the input.
    m_refusal = new QLabel(this);
    m_refusal->setObjectName(QStringLiteral("moneyRefusal"));
    m_refusal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_refusal->setMinimumHeight(m_refusal->fontMetrics().height());
    m_grid->addWidget(m_refusal, 3, 0, 1, 3);
    // What is typed is read as every money field reads it: kept as typed, and what is no amount
    // (or more than cents, or below 0) is said under the field instead of being made another figure.
    m_rule = ctl::takeTypedNumbers(m_input, m_state->moneyFieldRule(), m_refusal);
    connect(m_input, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_state->setMoneyText(text);
        followMoneyRule();
    });
    connect(m_input, &QLineEdit::returnPressed, this, [this] { m_state->submitMoneyText(); });
    if (m_decl.commitOnLeave)
        m_input->installEventFilter(this);
    m_grid->addWidget(divider(this, m_decl.dividerName), 4, 0, 1, 3);

    m_grid->addWidget(new QLabel(QStringLiteral("付款方式"), this), 5, 0);
    m_account = new QPushButton(this);
    m_account->setObjectName(QStringLiteral("balanceAccount"));
    m_account->setFlat(true);
    m_account->setStyleSheet(QStringLiteral("text-align: right;"));
    connect(m_account, &QPushButton::clicked, this, [this] {
        if (m_state->editable && m_state->canMoney())
            RecordPageState::start(m_state->pickHeaderField(m_decl.accountField));
    });
    m_grid->addWidget(m_account, 5, 1, 1, 2);

    connect(state, &BillCommonCore::changed, this, [this] { refresh(); });
}

void PurchaseMoneyCard::refresh()
{
    PurchaseMoneyBillState &s = *m_state;
    setVisible(!s.loading && s.goods.lines().lineCount() > 0);
    m_due->setText(s.billAmount().toStringAsFixed(2));
    const bool canEditMoney = s.editable && s.canMoney();
    m_switch->setVisible(canEditMoney);
    m_switch->setText(s.money().isZero() ? m_decl.fullText : m_decl.noneText);
    // "未付款" beside a paid figure reads like a state: the tooltip names what a click does.
    m_switch->setToolTip(m_state->moneyLabel() + QStringLiteral("设为") + (s.money().isZero() ? m_decl.dueLabel : QStringLiteral("0")));
    const QString text = rowText(s.dataItem, toStd(s.moneyKey()));
    // Typing keeps its cursor: the text is set only when the bill's differs.
    if (m_input->text() != text)
        m_input->setText(text);
    m_input->setReadOnly(!canEditMoney);
    followMoneyRule();
    // While the money can be typed its reason keeps a line: a reason coming and going does not
    // move the rows under it or resize the goods above.
    QSizePolicy policy = m_refusal->sizePolicy();
    policy.setRetainSizeWhenHidden(canEditMoney);
    m_refusal->setSizePolicy(policy);
    m_account->setText(rowText(s.dataItem, "balance_account_name"));
    m_account->setEnabled(canEditMoney);
}

void PurchaseMoneyCard::followMoneyRule()
{
    // The figure the bill came with is not refused until it is typed over.
    m_rule->setRule(m_state->moneyFieldRule());
    Q_EMIT m_rule->changed();
}

bool PurchaseMoneyCard::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the field commits it as Enter does.
    if (watched == m_input && event->type() == QEvent::FocusOut && !m_input->isReadOnly())
        m_state->submitMoneyText();
    return QFrame::eventFilter(watched, event);
}
