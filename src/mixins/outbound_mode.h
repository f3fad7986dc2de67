#pragma once
// The Outbound mode of a wholesale bill (期货, 补货, 铺货, 买断): the text the bill keeps and sends
// to the server with every goods lookup and price request, and the goods price field it selects.
// Every wholesale bill that carries a mode uses these; only the fallback for another text differs
// by kind.
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace OutboundMode {

// The four modes, in the order the choice offers them.
const QStringList &modes();
// The mode of a new bill when no option names another.
QString defaultMode();
// The price field of a mode (blanks around ignored); any other text, the empty one included,
// selects `fallback`.
QString priceField(const QString &mode, const QString &fallback);
// The sale outbound fallback: the configuration's default outbound price field, "buprice" when empty.
QString saleOutboundFallback();
// The returns' fallback: the configuration's default sales-return price field, "buprice" when empty.
QString saleInboundReturnFallback();
// The choice sheet with `current` ticked; none when dismissed.
QCoro::Task<std::optional<QString>> choose(QString current);

} // namespace OutboundMode
