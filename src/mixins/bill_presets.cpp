/*
 * Fills a new bill's record from the route's arguments, falling back on the user record.
 * cachedUser does not wait for a read, so readUserOnce has to finish first if the defaults are to
 * be there. Supplier and customer share one helper, which leaves id and name to takeParty and sets
 * the discount itself.
 */
#include "mixins/bill_presets.h"

#include "mixins/bill_common_mixin_ex.h"
#include "mixins/record_page_state.h"
#include "utils/http/app_error.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"
#include "utils/text/decimal.h"
#include "utils/clock.h"

#include <QDate>
#include <QPointer>
#include <QTimer>

namespace BillPresets {

// A key that holds null counts as not given.
bool hasArg(const Row &args, const char *key) { return args.is_object() && args.contains(key) && !args[key].is_null(); }

QString today() { return Clock::today().toString(QStringLiteral("yyyy-MM-dd")); }

Row cachedUser()
{
    const std::optional<Row> &user = AppUtil::clientUserInfo;
    return user && user->is_object() ? *user : Row::object();
}

QCoro::Task<void> readUserOnce()
{
    if (AppUtil::clientUserInfo)
        co_return;
    try {
        co_await ownerless(AppUtil::getClientUserInfo());
    } catch (const AppError &e) {
        PageLife::rethrowCancelled();
        Q_UNUSED(e); // a bill without the user's presets is still a bill
    }
}

void takeParty(Row &record, const Row &args, const Row &user, const char *idKey, const char *nameKey,
               const char *userIdKey, const char *userNameKey, Fallback fallback, Missing missing)
{
    if (hasArg(args, idKey)) {
        record[idKey] = args[idKey];
        // Replaced together with the id, so a route that gives only an id leaves no earlier
        // party's name beside it.
        record[nameKey] = toStd(rowText(args, nameKey));
    } else if (fallback == Fallback::Always || rowText(record, idKey).isEmpty()) {
        // A default the user record does not have is no party.
        if (rowValue(user, userIdKey).is_null()) {
            // Under Fallback::Always this also clears a party the bill already had.
            const Row none = missing == Missing::Null ? Row() : Row("");
            record[idKey] = none;
            record[nameKey] = none;
            return;
        }
        record[idKey] = toStd(rowText(user, userIdKey));
        record[nameKey] = toStd(rowText(user, userNameKey));
    }
}

namespace {

// The party "<party>_id", "<party>_name" with its "<party>_discount": the route's (1 when it gives
// none), else the user's default one (only when the user record has it).
void takePartyWithDiscount(Row &record, const Row &args, const Row &user, const std::string &party, Missing missing)
{
    // For "supplier", supplier_id falls back on default_supplier_id, and supplier_discount on
    // default_supplier_discount.
    const std::string id = party + "_id", name = party + "_name", discount = party + "_discount";
    const std::string userId = "default_" + id, userName = "default_" + name, userDiscount = "default_" + discount;
    if (hasArg(args, id.c_str())) {
        takeParty(record, args, user, id.c_str(), name.c_str(), userId.c_str(), userName.c_str());
        record[discount] = rowDecimal(args, discount, Decimal(1)).toDouble();
    } else if (rowText(record, id).isEmpty()) {
        // A bill that already has its own party skips this branch too, so its discount stays as it
        // was.
        takeParty(record, args, user, id.c_str(), name.c_str(), userId.c_str(), userName.c_str(), Fallback::WhenUnset, missing);
        if (user.contains(userDiscount))
            record[discount] = user[userDiscount];
    }
}

} // namespace

void takeSupplier(Row &record, const Row &args, const Row &user, Missing missing)
{
    takePartyWithDiscount(record, args, user, "supplier", missing);
}

void takeCustomer(Row &record, const Row &args, const Row &user) { takePartyWithDiscount(record, args, user, "customer", Missing::EmptyText); }

void openRouteGoods(BillCommonMixinEx &page, const Row &args)
{
    const QString goodsId = rowText(args, "goods_id");
    if (!OptionSetting::toBool(rowValue(args, "doSelectGoods")) || goodsId.isEmpty())
        return;
    QPointer<BillCommonMixinEx> self(&page);
    // The zero delay lets the caller finish first; editable is read only when the timer fires. The
    // page may be destroyed before then, hence the QPointer, and goodsId is captured by value
    // because args is only a reference.
    QTimer::singleShot(0, &page, [self, goodsId] {
        if (self && self->editable)
            RecordPageState::start(self->goods.changeDetailData(goodsId));
    });
}

} // namespace BillPresets
