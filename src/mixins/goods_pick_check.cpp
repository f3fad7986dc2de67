/*
 * Lets a check be reached through route arguments by a text token: the constructor registers it in
 * a map shared by the program, the destructor removes it, and forGoods turns the token back into a
 * call for one goods.
 */
#include "mixins/goods_pick_check.h"

#include <QHash>

namespace {

QHash<QString, GoodsPickCheck::Check> &checks()
{
    static QHash<QString, GoodsPickCheck::Check> map;
    return map;
}

// Only counts up, so a token left over from a destroyed object does not match a later one.
quint64 nextSerial = 0;

} // namespace

GoodsPickCheck::GoodsPickCheck(Check check) : m_token(QStringLiteral("pick-check:%1").arg(++nextSerial))
{
    checks().insert(m_token, std::move(check));
}

GoodsPickCheck::~GoodsPickCheck() { checks().remove(m_token); }

GoodsPickCheck::EntryCheck GoodsPickCheck::forGoods(const Row &routeArgs, const QString &goodsId)
{
    const Row &token = rowValue(routeArgs, routeArgKey);
    // Without a known token the caller gets an empty function, to be tested before calling.
    if (!token.is_string() || !checks().contains(toQ(token.get<std::string>())))
        return {};
    const QString key = toQ(token.get<std::string>());
    // Looked up at each 确认: a bill that went meanwhile refuses nothing.
    return [key, goodsId](const Row &entry) -> QList<QPair<QString, QString>> {
        const auto it = checks().constFind(key);
        return it == checks().constEnd() ? QList<QPair<QString, QString>>() : it.value()(goodsId, entry);
    };
}
