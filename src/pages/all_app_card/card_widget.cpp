#include "pages/all_app_card/card_widget.h"

#include <QHash>

namespace CardWidgets {

namespace {
QHash<QString, Builder> &builders()
{
    static QHash<QString, Builder> b;
    return b;
}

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

void registerCard(const QString &id, Builder builder) { builders().insert(id, std::move(builder)); }

QWidget *cardWidget(const QString &id, bool disabled, std::optional<int> height)
{
    if (const Builder b = builders().value(id))
        if (QWidget *w = b(disabled, height))
            return w;
    return emptyBox(id, height);
}

QWidget *analysisCard1(const QString &method)
{
    if (const Builder b = builders().value(QStringLiteral("AnalysisCard1:") + method))
        if (QWidget *w = b(false, std::nullopt))
            return w;
    return emptyBox(method, 120);
}

} // namespace CardWidgets
