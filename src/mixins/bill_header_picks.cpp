/*
 * Lets the user choose the head fields of a bill page, such as customer or outbound mode, and
 * tells which fields still have to be filled. The choosing functions are coroutines that wait
 * through page.life, then mark the page's data as changed and repaint it. The checks read the
 * page's fields and the requirements of its kind, some of which hold only while an option is on.
 * Option contents are shared through OptionUtil::_options: readRequirementOptions and
 * fieldHeldUnderOption fill it, while optionOn, and through it fieldsToFill, only read it.
 */
#include "mixins/bill_header_picks.h"

#include "mixins/bill_common_mixin_ex.h"
#include "mixins/outbound_mode.h"
#include "utils/http/cancel_token.h"
#include "utils/messages/message_util.h"
#include "utils/page_life.h"
#include "utils/session/option_util.h"

namespace BillHeaderPicks {

namespace {

void tell(const QString &text, Say say)
{
    if (say == Say::Toast)
        MessageUtil::showToast(text);
    else
        MessageUtil::showErrorMessage(text, say == Say::ErrorWithSound);
}

} // namespace

// Gives the picked row, or nullopt if the page is not editable or nothing was picked.
// `beforeWrite` is handed to the picker, which does the first writing; the fields added here
// follow after it.
QCoro::Task<std::optional<Row>> pickCustomer(BillCommonCore &page, OwnShop ownShop, std::function<void()> beforeWrite)
{
    if (!page.editable)
        co_return std::nullopt;
    std::optional<Row> picked;
    // The picker writes her id, her shown name and her discount.
    Row extra = Row::object();
    extra["customer_discount"] = "discount";
    co_await page.life(page.selectSimpleItem(QStringLiteral("customer_id"), QStringLiteral("customer_name"), QStringLiteral("/customer_list"),
                                             [&picked](const Row &r) { picked = r; }, extra, 0, Row(), std::move(beforeWrite)));
    if (!picked || !picked->is_object())
        co_return std::nullopt;
    page.dataChanged = true;
    // A customer without a salesman leaves the one already on the page. Id and name are replaced
    // together so that they keep belonging to the same person.
    if (!rowText(*picked, "salesman_id").isEmpty()) {
        page.dataItem["salesman_id"] = toStd(rowText(*picked, "salesman_id"));
        page.dataItem["salesman_name"] = toStd(rowText(*picked, "salesman_name"));
    }
    if (ownShop == OwnShop::Taken)
        page.dataItem["is_self_shop"] = OptionSetting::toBool(rowValue(*picked, "is_self_shop"));
    page.repaint();
    co_return picked;
}

// The callback is the only sign of a choice: if it never runs, the page is neither marked as
// changed nor repainted.
QCoro::Task<bool> pick(BillCommonCore &page, QString idKey, QString nameKey, QString route, int selectType, Row filter)
{
    bool chosen = false;
    co_await page.life(page.selectSimpleItem(std::move(idKey), std::move(nameKey), std::move(route), [&chosen](const Row &) { chosen = true; },
                                             Row::object(), selectType, std::move(filter)));
    if (!chosen)
        co_return false;
    page.dataChanged = true;
    page.repaint();
    co_return true;
}

// `key` is used again after the wait, so the text it points to has to live until the task ends, as
// a string literal does.
QCoro::Task<bool> chooseOutboundMode(BillCommonCore &page, const char *key, std::function<void()> beforeWrite)
{
    if (!page.editable)
        co_return false;
    const std::optional<QString> mode = co_await page.life(OutboundMode::choose(rowText(page.dataItem, key)));
    if (!mode)
        co_return false;
    // Runs only once a mode is chosen and before it is stored, so `beforeWrite` still finds the
    // old value in `dataItem`.
    if (beforeWrite)
        beforeWrite();
    page.dataItem[key] = toStd(*mode);
    page.dataChanged = true;
    page.repaint();
    co_return true;
}

QString firstMissing(const BillCommonCore &page, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        if (rowText(page.dataItem, key).isEmpty())
            return QString::fromLatin1(key);
    return {};
}

std::optional<PlaceGap> transferGap(const BillCommonCore &page, const char *outKey, const char *inKey, const QString &place)
{
    const QString out = rowText(page.dataItem, outKey).trimmed();
    const QString in = rowText(page.dataItem, inKey).trimmed();
    // The empty checks come first, as two empty places would otherwise be reported as the same.
    // Equal places are blamed on the incoming field.
    if (out.isEmpty())
        return PlaceGap{QString::fromLatin1(outKey), QStringLiteral("调出") + place + QStringLiteral("不能为空")};
    if (in.isEmpty())
        return PlaceGap{QString::fromLatin1(inKey), QStringLiteral("调入") + place + QStringLiteral("不能为空")};
    if (out == in)
        return PlaceGap{QString::fromLatin1(inKey), QStringLiteral("调出") + place + QStringLiteral("和调入") + place + QStringLiteral("不能相同")};
    return std::nullopt;
}

bool partiesChosen(const BillCommonCore &page, Say say)
{
    const QString key = page.inputWaitsFor();
    if (key.isEmpty())
        return true;
    const QString party = key == QLatin1String("warehouse_id")  ? QStringLiteral("仓库")
                          : key == QLatin1String("customer_id") ? QStringLiteral("客户")
                                                                : QStringLiteral("供应商");
    const QString text = QStringLiteral("选择") + party + QStringLiteral("后才能录入货品");
    tell(text, say);
    return false;
}

// The order matters to a caller that goes to the first key: what goods entry waits for, then the
// fixed requirements, then those of options switched on. A key named by several of them is listed
// once.
QStringList fieldsToFill(const BillCommonCore &page)
{
    QStringList keys;
    const auto add = [&keys](const QString &key) {
        if (!key.isEmpty() && !keys.contains(key))
            keys << key;
    };
    add(page.inputWaitsFor());
    for (const SaveRequirement &r : page.requiredFields())
        if (!page.holdsField(r.key))
            add(r.key);
    for (const SaveRequirement &r : page.kind().optionRequires)
        if (optionOn(page, r) && !page.holdsField(r.key))
            add(r.key);
    return keys;
}

// Looks only at the contents already kept and starts no read, so the answer is as fresh as the
// last fill of OptionUtil::_options.
bool optionOn(const BillCommonCore &page, const SaveRequirement &requirement)
{
    return OptionSetting::toBool(OptionUtil::_options.value(page.kind().option(requirement.option.toLatin1().constData())));
}

QStringList requirementOptionIds(const BillCommonCore &page)
{
    QStringList ids;
    for (const SaveRequirement &r : page.kind().optionRequires) {
        const QString id = page.kind().option(r.option.toLatin1().constData());
        if (!ids.contains(id))
            ids << id;
    }
    return ids;
}

QCoro::Task<void> readRequirementOptions(QStringList optionIds)
{
    if (optionIds.isEmpty())
        co_return;
    try {
        // The options are the account set's, kept for every page: no page is touched after the read.
        const QHash<QString, Row> contents = co_await ownerless(OptionSetting::getOptionContents(optionIds));
        // An id missing from the answer is stored with an empty Row, which replaces what was kept
        // for it before.
        for (const QString &id : optionIds)
            OptionUtil::_options.insert(id, contents.value(id));
    } catch (...) {
        // Has to stay first in the handler, so that a cancellation still reaches the caller. After
        // any other failure of the read, the kept options are as they were.
        PageLife::rethrowCancelled();
        // Only where the keyboard goes waits on it; the save reads them again and says a failure.
    }
}

// The result is false in every case, so a check can tell the user, inform the page and return in
// one statement.
bool refuseFor(BillCommonCore &page, const QString &idKey, const QString &refusal, Say say)
{
    tell(refusal, say);
    page.refusedFor(idKey);
    return false;
}

QCoro::Task<bool> fieldHeldUnderOption(BillCommonCore &page, const char *option, Say say, CancelToken token)
{
    std::optional<SaveRequirement> requirement;
    for (const SaveRequirement &r : page.kind().optionRequires)
        if (r.option == QLatin1String(option))
            requirement = r;
    // With no requirement tied to this option there is nothing to hold, so the answer is true
    // unless the token is cancelled.
    if (!requirement || token.isCancelled())
        co_return !token.isCancelled();
    const QString id = page.kind().option(option);
    const Row content = co_await page.life(OptionSetting::getOptionSettingContent(id));
    // Asked again because the token may be cancelled during the wait; a cancelled check must
    // neither store the option nor show a refusal.
    if (token.isCancelled())
        co_return false;
    OptionUtil::_options.insert(id, content);
    if (OptionSetting::toBool(content) && !page.holdsField(requirement->key))
        co_return refuseFor(page, requirement->key, requirement->refusal, say);
    co_return true;
}

} // namespace BillHeaderPicks
