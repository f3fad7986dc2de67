/*
 * Keeps the amount texts of the payment lines in step with the bill and turns them into payment
 * rows. setPaymentMethods has to run before fillAmounts, which matches stored entries to the lines
 * by id. Typing only marks a line; leaving it normalises the text and may move a shortfall into
 * another line. Total, change and results are worked out from the texts on each call, and a text
 * that is no amount counts 0 there.
 */
#include "mixins/retail_pay_state.h"

#include "mixins/bill_goods_grid.h"

#include <utility>

void RetailPayWidgetState::setPaymentMethods(const Row &rows)
{
    m_lines.clear();
    if (rows.is_array()) {
        for (const Row &r : rows) {
            Line l;
            l.id = rowText(r, "id");
            l.name = rowText(r, "name");
            l.isDefault = rowIsTrue(r, "is_default");
            l.returnChange = rowIsTrue(r, "return_change");
            m_lines.push_back(std::move(l));
        }
    }
    // One flag per line, at the same index: fillAmounts writes by line index and relies on the
    // equal size.
    m_storedNonZero.assign(m_lines.size(), false);
}

void RetailPayWidgetState::fillAmounts(const Row &payDatas)
{
    bool anyPaid = false;
    Decimal settled; // what the stored payments came to: paid less the change given
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (!payDatas.is_array())
            break;
        for (const Row &entry : payDatas) {
            if (rowText(entry, "id") != m_lines[i].id)
                continue;
            const Decimal amount = rowDecimal(entry, "amount");
            m_lines[i].text = amount.isZero() ? QString() : numberText(amount);
            m_storedNonZero[i] = !amount.isZero();
            anyPaid = anyPaid || !amount.isZero();
            // Paid 100 with a balance of 20 settles 80, which still fits a bill of 80 but not one
            // edited to 90.
            settled = settled + amount - rowDecimal(entry, "balance");
            break;
        }
    }
    // A read-only dialog keeps the stored amounts even where they no longer match the bill.
    if (!m_editable)
        return;
    // A bill edited since it was paid: the old payment settles another amount, so confirming it
    // would record a payment the customer never made. The bill amount is offered anew.
    if (anyPaid && settled != m_billAmount) {
        for (Line &l : m_lines)
            l.text.clear();
        // Lets the cleared lines fall through to the default method below, as if nothing had been
        // paid.
        anyPaid = false;
    }
    if (anyPaid)
        return;
    for (Line &l : m_lines) {
        if (l.isDefault) {
            l.text = numberText(m_billAmount);
            return;
        }
    }
}

Decimal RetailPayWidgetState::amountOf(const QString &text, const TypedNumberRule &rule)
{
    return readTypedNumber(text, rule).value.value_or(Decimal());
}

int RetailPayWidgetState::refusedLine() const
{
    const TypedNumberRule rule = amountRule();
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (!readTypedNumber(m_lines[i].text, rule).taken())
            return int(i);
    return -1;
}

QString RetailPayWidgetState::refusal() const
{
    const int at = refusedLine();
    if (at < 0)
        return {};
    const Line &l = m_lines[size_t(at)];
    return l.name + QStringLiteral("：") + readTypedNumber(l.text, amountRule()).refusal;
}

QString RetailPayWidgetState::numberText(const Decimal &value)
{
    return value.toString();
}

Decimal RetailPayWidgetState::totalPayAmount() const
{
    Decimal total;
    const TypedNumberRule rule = amountRule();
    for (const Line &l : m_lines)
        total += amountOf(l.text, rule);
    return total;
}

Decimal RetailPayWidgetState::returnChangeAmount() const
{
    return totalPayAmount() - m_billAmount;
}

QString RetailPayWidgetState::summary() const
{
    // Negative when underpaid: 60 on a bill of 100 gives -40, shown negated as 40 missing.
    const Decimal change = returnChangeAmount();
    // Less than the bill is no change: what is missing is said as such.
    if (change.isNegative())
        return QStringLiteral("支付") + numberText(totalPayAmount()) + QStringLiteral("元，还差") + numberText(-change)
               + QStringLiteral("元");
    return QStringLiteral("支付") + numberText(totalPayAmount()) + QStringLiteral("元，找零") + numberText(change)
           + QStringLiteral("元");
}

void RetailPayWidgetState::typeInto(int index, const QString &text)
{
    if (index < 0 || size_t(index) >= m_lines.size())
        return;
    m_lines[size_t(index)].text = text;
    m_lines[size_t(index)].typed = true;
}

void RetailPayWidgetState::leaveField(int index)
{
    if (index < 0 || size_t(index) >= m_lines.size())
        return;
    Line &left = m_lines[size_t(index)];
    // Reads and clears the mark in one step, so leaving the field again without typing balances
    // nothing, even if this text is refused below.
    const bool paidWith = std::exchange(left.typed, false);
    const TypedNumberRule rule = amountRule();
    const TypedNumber typed = readTypedNumber(left.text, rule);
    // What is no amount stays as typed, and nothing is balanced while a line holds one.
    if (!typed.taken())
        return;
    left.text = typed.value->isZero() ? QString() : numberText(*typed.value);
    // An unreadable line would count 0 and make the shortfall look larger than it is.
    if (!paidWith || refusedLine() >= 0)
        return;

    int changeLine = -1;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].returnChange) {
            changeLine = int(i);
            break;
        }
    const Decimal change = returnChangeAmount();
    // Only a shortfall is moved; an overpayment stays as change.
    if (index == changeLine || !change.isNegative())
        return;
    const int balancing = index == 0 ? 1 : 0;
    if (size_t(balancing) >= m_lines.size())
        return;
    Line &target = m_lines[size_t(balancing)];
    const Decimal balanced = amountOf(target.text, rule) - change;
    target.text = balanced.isZero() ? QString() : numberText(balanced);
}

void RetailPayWidgetState::standAsTyped()
{
    for (Line &l : m_lines)
        l.typed = false;
}

QString RetailPayWidgetState::getPayResultsStr() const
{
    QStringList parts;
    const TypedNumberRule rule = amountRule();
    for (const Line &l : m_lines) {
        const Decimal amount = amountOf(l.text, rule);
        if (!amount.isZero())
            parts << l.name + numberText(amount) + QStringLiteral("元");
    }
    const Decimal change = returnChangeAmount();
    if (!change.isZero())
        parts << QStringLiteral("找零") + numberText(change) + QStringLiteral("元");
    return parts.join(QLatin1Char(','));
}

Row RetailPayWidgetState::getPayResults() const
{
    const Decimal change = returnChangeAmount();
    int defaultLine = -1;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].isDefault) {
            defaultLine = int(i);
            break;
        }
    Row out = Row::array();
    const TypedNumberRule rule = amountRule();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Decimal amount = amountOf(m_lines[i].text, rule);
        // With change due, zero lines are kept too, because the default line has to carry the
        // balance even when it took no money: bill 80, 100 paid by another method, gives the
        // default line amount 0 and balance 20.
        if (amount.isZero() && change.isZero())
            continue;
        Row r = Row::object();
        r["id"] = toStd(m_lines[i].id);
        r["amount"] = numberRow(amount);
        // Only the first default line carries the change, so amounts less balances come to the
        // bill, the sum fillAmounts checks when the bill is opened again.
        r["balance"] = int(i) == defaultLine ? numberRow(change) : Row(0);
        out.push_back(std::move(r));
    }
    return out;
}

bool RetailPayWidgetState::shownReadOnly(int index) const
{
    // Goes by the flags fillAmounts set from the stored payments, not by the present texts; an
    // index out of range is not shown.
    return index >= 0 && size_t(index) < m_storedNonZero.size() && m_storedNonZero[size_t(index)];
}
