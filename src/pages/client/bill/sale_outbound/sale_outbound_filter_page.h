#pragma once
// The sale outbound filter page ("/client_sale_outbound_filter"), shared by the plain and the
// company list: bill code, warehouse, customer, customer region, freight mode, goods and the
// creation date range.
#include "mixins/filter_page_state_mixin.h"

class SaleOutboundFilterPageState : public FilterPageStateMixin
{
    Q_OBJECT
public:
    QString title() const override { return QStringLiteral("销售出库过滤条件"); }
    QStringList formFields() const override;
    QHash<QString, FilterFieldSettings> fieldSettings() const override;
};
