#pragma once
// Dashboard cards by catalogue id, as the card centre, the home cards editor and the home tab
// draw them: the dashboard registry's cards, and an empty box of the asked height for an id it
// does not know (a catalogue may name cards this version does not have).
#include <QString>
#include <QWidget>
#include <optional>

namespace CardWidgets {

// The default height of a card without its own.
constexpr int defaultHeight = 250;

// `disabled`: the card's first view only, for editors. `height`: none for the card's own height.
QWidget *cardWidget(const QString &id, bool disabled, std::optional<int> height);
// The analysis card of a query method ("sales_total_data.card") with no help text and no tap.
QWidget *analysisCard1(const QString &method);

} // namespace CardWidgets
