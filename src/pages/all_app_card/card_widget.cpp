/*
 * Builds a dashboard card for a catalogue id: the id's family is looked up first, and an id
 * without one gets a fixed-height placeholder instead of a card.
 */
#include "pages/all_app_card/card_widget.h"

#include "utils/cards/card_registry.h"
#include "widgets/cards/card_widget.h"
#include "widgets/cards/dashboard_cards.h"

namespace CardWidgets {

namespace {
QWidget *emptyBox(const QString &id, std::optional<int> height)
{
    auto *box = new QWidget();
    box->setObjectName(QStringLiteral("emptyCard"));
    box->setProperty("cardId", id);
    box->setFixedHeight(height.value_or(defaultHeight));
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}
} // namespace

QWidget *cardWidget(const QString &id, bool disabled, std::optional<int> height)
{
    if (describeCard(id).family == CardFamily::None)
        return emptyBox(id, height);
    // The leading :: is needed: an unqualified call would find this namespace's own function and
    // recurse. A missing height stays missing, so the card keeps its own.
    return ::cardWidget(id, disabled, height ? std::optional<double>(*height) : std::nullopt);
}

QWidget *analysisCard1(const QString &method)
{
    Row settings = Row::object();
    settings["queryApi"] = method.toStdString();
    return AnalysisCard1::fromJson(settings);
}

} // namespace CardWidgets
