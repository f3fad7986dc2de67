#pragma once
// The header choices the goods bills make alike, each with what comes along with it: the wholesale
// customer with her discount and her salesman, a plain record (a salesman, a warehouse, a freight
// mode), the Outbound mode. The kind's page runs the step and adds only what its choice sets off
// (its prices, the customer's credit, the last outbounds).
#include "utils/row.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>

class BillCommonCore;
class CancelToken;
struct SaveRequirement;

namespace BillHeaderPicks {

// Whether a bill takes the picked customer's own-shop mark as its "is_self_shop" (the bills that
// neither collect money from nor check the credit of the company's own shops).
enum class OwnShop { Left, Taken };

// While the bill is edited, the customer list as a tap picker: the bill takes her id, her name
// (the abbreviation where the client shows abbreviations), her discount as "customer_discount",
// her salesman, keeping its own when she has none, and with OwnShop::Taken whether she is one of
// the company's own shops; the bill is marked changed. The record picked; none when nothing was
// picked. A page that was left meanwhile ends it as cancelled. `beforeWrite` runs once she is
// picked, just before the bill takes her.
QCoro::Task<std::optional<Row>> pickCustomer(BillCommonCore &page, OwnShop ownShop = OwnShop::Left, std::function<void()> beforeWrite = {});

// A record picked into idKey/nameKey from the list at `route` (selectType as the picker takes it,
// the list's filter; null: the enabled records): the bill is marked changed and repainted. True
// when one was picked while the page lives.
QCoro::Task<bool> pick(BillCommonCore &page, QString idKey, QString nameKey, QString route, int selectType = 0,
                       Row filter = Row());

// While the bill is edited, the Outbound mode sheet for the bill's `key`: a choice, the same mode
// again included, is written there and marks the bill changed. True when one was chosen; the
// kind then prices its lines for it. `beforeWrite` runs once it is chosen, just before the bill
// takes it.
QCoro::Task<bool> chooseOutboundMode(BillCommonCore &page, const char *key, std::function<void()> beforeWrite = {});

// The first of the bill's parties ("warehouse_id", "customer_id", "supplier_id") that it does not
// name yet, in the order given; empty when it names them all (a kind's inputWaitsFor).
QString firstMissing(const BillCommonCore &page, std::initializer_list<const char *> keys);

// A transfer's two places (out_warehouse_id and in_warehouse_id, out_shop_id and in_shop_id): the
// key of the one it still has to name (the in place also while both are the same one) with the
// reason (调出仓库不能为空, 调入仓库不能为空, 调出仓库和调入仓库不能相同 for the place 仓库); none when
// both are named and differ.
struct PlaceGap {
    QString key;
    QString refusal;
};
std::optional<PlaceGap> transferGap(const BillCommonCore &page, const char *outKey, const char *inKey, const QString &place);

// Goods are entered once the bill names the party its inputWaitsFor() asks for: else that party
// is said (选择仓库后才能录入货品) as a toast or as an error message, and false comes back.
enum class Say { Toast, Error, ErrorWithSound };
bool partiesChosen(const BillCommonCore &page, Say say);

// ---- the fields the keyboard goes to ----

// The header fields the bill still has to fill, in the order the keyboard takes them: what its
// goods wait for (inputWaitsFor), the fields its save requires (requiredFields), then those the
// kind's options require (BillKind::optionRequires) as the options were last read. Each once.
QStringList fieldsToFill(const BillCommonCore &page);

// Whether the kind's option of a requirement was on when last read (a pick, a save); an option
// never read counts as off.
bool optionOn(const BillCommonCore &page, const SaveRequirement &requirement);

// The server options of the kind's option requirements, and a read of them that keeps their
// contents for optionOn. A failed read leaves what was known; nothing is said.
QStringList requirementOptionIds(const BillCommonCore &page);
QCoro::Task<void> readRequirementOptions(QStringList optionIds);

// A save refused for what a header field lacks: the refusal is said, and the keyboard goes to
// the field (BillCommonCore::refusedFor). False, for the check to return.
bool refuseFor(BillCommonCore &page, const QString &idKey, const QString &refusal, Say say);

// The save's check of the kind's requirement by `option` ("must_salesman", a row of
// BillKind::optionRequires): the option is read (at every save, as the checks read it) and while
// it is on and the bill lacks the field, the row's refusal is said and the keyboard goes there.
// True when the bill may go on; a failed read reaches the save.
QCoro::Task<bool> fieldHeldUnderOption(BillCommonCore &page, const char *option, Say say, CancelToken token);

} // namespace BillHeaderPicks
