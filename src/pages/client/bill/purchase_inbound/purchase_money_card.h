#pragma once
// The money card under the goods of a purchase-side bill that carries its money (the purchase
// return, the shop's purchase receiving and return bills): the amount due; the money input (named
// by the bill's moneyLabel) with its full/none switch and the reason a typed text is refused; the
// settlement account. It is there once the bill has goods, and the money is edited only while
// editing with the money right.
#include "mixins/bill_common_mixin_ex.h"

#include <QFrame>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class PurchaseMoneyBillState;
class TypedNumberValidator;

// What differs between the bills' cards: texts, object names, and whether leaving the input
// commits it as Enter does.
struct PurchaseMoneyCardDecl {
    QString objectName;
    QString dueLabel;   // 本单应收 / 本单应付
    QString dueName;
    QString switchName;
    QString inputName;
    QString fullText;   // 收全款 / 付全款
    QString noneText;   // 未收款 / 未付款
    QString switchStyle;
    QString dividerName;
    bool commitOnLeave = false;
    // 付款方式: the settlement account picker.
    BillHeaderField accountField;
};

class PurchaseMoneyCard : public QFrame
{
    Q_OBJECT
public:
    PurchaseMoneyCard(PurchaseMoneyBillState *state, PurchaseMoneyCardDecl decl, QWidget *parent = nullptr);

    QLabel *dueLabel() const { return m_due; }
    QPushButton *moneySwitch() const { return m_switch; }
    QLineEdit *moneyInput() const { return m_input; }
    // Why the typed money is refused, under the input; hidden while it is taken.
    QLabel *moneyRefusal() const { return m_refusal; }
    QPushButton *accountButton() const { return m_account; }
    // The card's grid (three columns), for rows a page adds under the account.
    QGridLayout *grid() const { return m_grid; }

    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PurchaseMoneyBillState *m_state;
    PurchaseMoneyCardDecl m_decl;
    QGridLayout *m_grid = nullptr;
    QLabel *m_due = nullptr;
    QPushButton *m_switch = nullptr;
    QLineEdit *m_input = nullptr;
    QLabel *m_refusal = nullptr;
    TypedNumberValidator *m_rule = nullptr;
    // The input's figure rule told the bill's rule now (its stored figure untouched, or typed over).
    void followMoneyRule();
    QPushButton *m_account = nullptr;
};
