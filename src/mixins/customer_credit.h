#pragma once
// A wholesale customer's credit against one bill: the figures the server keeps (credit_total,
// balance, amount owed after the previous bills), whether this bill takes the customer over the
// limit, the check's texts and the cells of the phone card and the wide strip. Exact decimals.
#include "mixins/pay_ways.h"

#include <QList>
#include <QString>

namespace CustomerCredit {

// balance − owed < 0; an empty credit map has balance 0.
bool isOver(const Row &credit, const BillMoney &money);

// The check's texts for a save (state 0) or an audit.
QString actionWord(int state);
QString confirmText(int state);  // 超信用额了，是否继续保存？
QString refusalText(int state);  // 超信用额了，不能审核。
// The option that turns the check on for a save or an audit (the plain kind's name).
QString option(const QString &optionKind, int state);

struct Cell {
    QString title;
    QString value;
};
// 信用额度, 信用余额, 上单结余, 本单应收, 本单实收, 是否超信用额.
QList<Cell> cardCells(const Row &credit, const BillMoney &money);
// 信用额度, 上单结余, 本单应收, 本单实收, 当前应收, 是否超信用额.
QList<Cell> stripCells(const Row &credit, const BillMoney &money);

} // namespace CustomerCredit
