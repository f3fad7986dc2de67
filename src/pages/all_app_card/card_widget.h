#pragma once
// Dashboard cards by catalogue id, as the card centre, the home cards editor and the home tab
// draw them. The cards themselves come with the dashboards; an id nobody registered draws an
// empty box of the asked height.
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace CardWidgets {

// `disabled`: the card's first view only, for editors. `height`: none for the card's own height.
using Builder = std::function<QWidget *(bool disabled, std::optional<int> height)>;
// The default height of a card without its own.
constexpr int defaultHeight = 250;

void registerCard(const QString &id, Builder builder);
QWidget *cardWidget(const QString &id, bool disabled, std::optional<int> height);
// The analysis card of a query method ("sales_total_data.card"): registered under "AnalysisCard1".
QWidget *analysisCard1(const QString &method);

} // namespace CardWidgets
