/*
 * Sets a customer's credit figures against one bill's money and words the outcome. Both cell lists
 * take their over-limit answer from isOver, so card and strip cannot disagree. State 0 chooses the
 * save wording and option, any other state those of the audit.
 */
#include "mixins/customer_credit.h"

namespace CustomerCredit {

bool isOver(const Row &credit, const BillMoney &money)
{
    // Using up the balance exactly is still allowed: balance 100 and owed 100 give 0, not over;
    // owed 100.01 gives -0.01, over.
    return (rowDecimal(credit, "balance") - money.owed()).isNegative();
}

QString actionWord(int state) { return state == 0 ? QStringLiteral("保存") : QStringLiteral("审核"); }

QString confirmText(int state) { return QStringLiteral("超信用额了，是否继续") + actionWord(state) + QStringLiteral("？"); }

QString refusalText(int state) { return QStringLiteral("超信用额了，不能") + actionWord(state) + QStringLiteral("。"); }

QString option(const QString &optionKind, int state)
{
    // Kind "order" gives "order_save_check_credit" for state 0 and "order_audit_check_credit"
    // otherwise.
    return optionKind + (state == 0 ? QStringLiteral("_save_check_credit") : QStringLiteral("_audit_check_credit"));
}

namespace {

QString figure(const Row &credit, const char *key) { return PayWays::numberText(rowDecimal(credit, key)); }

QString overText(const Row &credit, const BillMoney &money)
{
    return isOver(credit, money) ? QStringLiteral("是") : QStringLiteral("否");
}

} // namespace

QList<Cell> cardCells(const Row &credit, const BillMoney &money)
{
    return {
        {QStringLiteral("信用额度"), figure(credit, "credit_total")},
        {QStringLiteral("信用余额"), figure(credit, "balance")},
        {QStringLiteral("上单结余"), figure(credit, "amount")},
        {QStringLiteral("本单应收"), PayWays::numberText(money.receivable())},
        {QStringLiteral("本单实收"), PayWays::numberText(money.received)},
        {QStringLiteral("是否超信用额"), overText(credit, money)},
    };
}

QList<Cell> stripCells(const Row &credit, const BillMoney &money)
{
    // What the customer owes once this bill counts: 500 from before, 200 receivable and 50
    // received give 650.
    const Decimal current = rowDecimal(credit, "amount") + money.receivable() - money.received;
    return {
        {QStringLiteral("信用额度"), figure(credit, "credit_total")},
        {QStringLiteral("上单结余"), figure(credit, "amount")},
        {QStringLiteral("本单应收"), PayWays::numberText(money.receivable())},
        {QStringLiteral("本单实收"), PayWays::numberText(money.received)},
        {QStringLiteral("当前应收"), PayWays::numberText(current)},
        {QStringLiteral("是否超信用额"), overText(credit, money)},
    };
}

} // namespace CustomerCredit
