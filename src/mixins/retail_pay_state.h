#pragma once
// The retail payment dialog's state: one line per retail payment method with its amount text,
// the paid total and the change, the balancing of a field that is left, the summary and the
// result. Every amount is an exact decimal, so 0.1 + 0.7 pays a bill of 0.8.
#include "utils/row.h"
#include "utils/text/decimal.h"
#include "utils/text/typed_number.h"

#include <QString>
#include <vector>

class RetailPayWidgetState
{
public:
    struct Line {
        QString id;
        QString name;
        bool isDefault = false;
        bool returnChange = false;
        QString text; // the field's text; what is no amount counts 0
        // The cashier typed into the field since it was last left: only such a field is one she
        // pays with, and only its leaving balances the others.
        bool typed = false;
    };

    RetailPayWidgetState(Decimal billAmount, bool editable) : m_billAmount(std::move(billAmount)), m_editable(editable) {}

    // The lines of a "retailpayment.list" reply, in its order.
    void setPaymentMethods(const Row &rows);
    // The bill's pay_datas into the fields; with none paid on an editable bill, or with a payment
    // that settled another amount than the bill's now (the bill was edited since), the default
    // method gets the bill amount and nothing else is filled.
    void fillAmounts(const Row &payDatas);

    std::vector<Line> &lines() { return m_lines; }
    const std::vector<Line> &lines() const { return m_lines; }
    const Decimal &billAmount() const { return m_billAmount; }
    bool editable() const { return m_editable; }

    // A line's amount: its text read as money; what is no amount counts 0 (and is refused).
    static Decimal amountOf(const QString &text, const TypedNumberRule &rule = TypedNumberRule::money(true));
    // What the amounts take: money, below 0 only on a bill below 0 (a counter sale that takes back
    // more than it sells pays out).
    TypedNumberRule amountRule() const { return TypedNumberRule::money(m_billAmount.isNegative()); }
    // Why the first line whose text is no amount is refused ("微信：“1e12”不是金额"); empty when every
    // line is taken. Such a line counts 0 and is never changed when it is left.
    QString refusal() const;
    int refusedLine() const;
    // Whole amounts without decimals ("100"), others in their shortest form ("99.5").
    static QString numberText(const Decimal &value);

    Decimal totalPayAmount() const;
    Decimal returnChangeAmount() const;
    // "支付" + paid + "元，找零" + change + "元"; paid less than the bill: "支付" + paid + "元，还差" +
    // what is missing + "元".
    QString summary() const;
    // What the cashier typed into a field (every keystroke): the line's text, and the field
    // counts as one she pays with when she leaves it.
    void typeInto(int index, const QString &text);
    // The cashier left a field (Tab, a click elsewhere): its text normalised; when she typed into
    // it, an underpayment moved into the balancing line unless the field is the change line's. A
    // field only passed through (Tab past an empty 微信) changes no other: its shortfall would
    // become change that nobody is owed. A focus the program takes (its refusal, a question over
    // the dialog) is no leaving and must not come here.
    void leaveField(int index);
    // The cashier asked to confirm: every amount stands as she typed it. The refusal that may
    // follow tells her what is owed; passing through a field afterwards moves nothing into
    // another (it once filled 现金 up, and the sale was stored with change nobody was owed),
    // until she types into it again.
    void standAsTyped();
    QString getPayResultsStr() const;
    Row getPayResults() const;
    // Whether the lines a read-only dialog shows include this one (a stored non-zero amount).
    bool shownReadOnly(int index) const;

private:
    Decimal m_billAmount;
    bool m_editable;
    std::vector<Line> m_lines;
    std::vector<bool> m_storedNonZero;
};
