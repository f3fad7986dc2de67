#pragma once
// The classic customer list's filter page ("/client_customer_filter"): code, name, contact and
// mobile texts, category, group, salesman and tag pickers, and the creation date range.
#include "mixins/filter_page_state_mixin.h"

namespace classic {

class CustomerFilterPageState : public FilterPageStateMixin
{
    Q_OBJECT
public:
    QString title() const override { return QStringLiteral("客户过滤条件"); }
    QStringList formFields() const override;
    QHash<QString, FilterFieldSettings> fieldSettings() const override;
};

} // namespace classic

// The classic customer pages' routes: list, filter page and record page.
void registerClassicCustomerListPages();
