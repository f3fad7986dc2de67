#pragma once
// The steps of a bill that takes its money through the pay ways while it is made (the outbound
// and the distribution receive, the wholesale return pays out, the multi-payment receipt): the
// account set's pay-way list, an amount typed into one of them, and the money the save sends.
// The kind's page holds its PayWays and names its money key.
#include "mixins/pay_ways.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class BillCommonCore;

namespace BillPayWays {

// The account set's pay ways ("payway.list") into `ways`, then 快递费 unless the option
// `hideExpressOption` is on (an empty name: never hidden), then 抹零; none while the option
// `showOption` is off (an empty name: always shown). A failed read is shown and leaves no pay
// ways, so the bill's loaded money stays as it came (PayWays). The page is repainted.
QCoro::Task<void> load(BillCommonCore &page, PayWays &ways, QString showOption, QString hideExpressOption);

// A person typed `text` into entry `index`: the bill is changed, every entry's amount goes into
// its pay_datas and the regular ones' sum into `moneyKey`, and the page is repainted. False when
// the entry is not there or already held that text.
bool type(BillCommonCore &page, PayWays &ways, int index, const QString &text, const char *moneyKey);

// The bill's pay ways after a load: the inputs from its pay_datas, what the server holds settled
// beyond them kept (PayWays::keepHeld; none on a bill the server does not hold, a copy or a new
// one), then the amounts back into it (received_money or paid_money: PayWays::settledMoney).
void fill(BillCommonCore &page, PayWays &ways, const char *moneyKey);

// What the save sends for `field` when it is the bill's money (`moneyKey`) or its pay_datas: the
// inputs' lines, and as the money what the server holds changed by what the user changed on them
// (PayWays::settledMoney); without pay ways what the bill was loaded with (a money that came as a
// numeric text, "500.00", goes as its number; one that is no number as null; pay_datas that are no
// list as an empty one). None for any other field.
std::optional<Row> saveValue(const PayWays &ways, const Row &record, const QString &field, const char *moneyKey);

} // namespace BillPayWays
