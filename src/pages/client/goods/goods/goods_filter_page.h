#pragma once
// The goods filter: number, name, nine attribute pickers, supplier and creation dates. The goods
// list, the picture list, the bill goods picker and the goods report open it (the report with only
// four fields through the route's "formFields").
#include "mixins/filter_page_state_mixin.h"

class GoodsFilterPageState : public FilterPageStateMixin
{
    Q_OBJECT
public:
    using FilterPageStateMixin::FilterPageStateMixin;

    QString title() const override { return QStringLiteral("货品过滤条件"); }
    QStringList formFields() const override;
    QHash<QString, FilterFieldSettings> fieldSettings() const override;
};

void registerGoodsFilterPage();
