/*
 * Maps a wholesale bill's mode text to a goods price field by its place in one fixed list, which
 * also fills the choice sheet; callers pass the fallback field in, two of them read from the
 * client configuration.
 */
#include "mixins/outbound_mode.h"

#include "utils/messages/pick_sheets.h"
#include "utils/page_life.h"
#include "utils/session/client_config.h"

namespace OutboundMode {

const QStringList &modes()
{
    static const QStringList m = {QStringLiteral("期货"), QStringLiteral("补货"), QStringLiteral("铺货"),
                                  QStringLiteral("买断")};
    return m;
}

QString defaultMode() { return QStringLiteral("补货"); }

QString priceField(const QString &mode, const QString &fallback)
{
    // Parallel to modes(): the index found there picks the field here, so both lists must keep the
    // same order and length. " 补货 " trims to index 1 and gives "buprice".
    static const QStringList fields = {QStringLiteral("qiprice"), QStringLiteral("buprice"), QStringLiteral("puprice"),
                                       QStringLiteral("whole_price")};
    const qsizetype at = modes().indexOf(mode.trimmed());
    return at >= 0 ? fields[at] : fallback;
}

QString saleOutboundFallback()
{
    const QString configured = ClientConfig::saleOutboundDefaultPrice;
    return configured.isEmpty() ? QStringLiteral("buprice") : configured;
}

QString saleInboundReturnFallback()
{
    const QString configured = ClientConfig::saleInboundReturnDefaultPrice;
    return configured.isEmpty() ? QStringLiteral("buprice") : configured;
}

QCoro::Task<std::optional<QString>> choose(QString current)
{
    QList<ListTileItem> items;
    for (const QString &m : modes()) {
        ListTileItem item;
        // The mode's text is its own id, so `current` can be matched as it stands and the picked
        // id is the result.
        item.id = toStd(m);
        item.name = m;
        // Does nothing: the choice is taken from the awaited result below.
        item.onTap = [](const ListTileItem &) {};
        items << item;
    }
    const std::optional<ListTileItem> picked = co_await ownerless(PickSheets::show(std::move(items), Row(toStd(current))));
    if (!picked)
        co_return std::nullopt;
    co_return jsonText(picked->id);
}

} // namespace OutboundMode
