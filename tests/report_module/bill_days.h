#pragma once
// The module reports the sandbox adds up from the stored bills, and the day that has audited
// ones: XS0003 and the return XT0002 of 2026-12-12 (the other module reports list rows of the data
// set's day, 2026-12-17).
#include <QString>
#include <QStringList>

namespace module_report_test {

inline const char *dayOfRows(const QString &route)
{
    static const QStringList fromBills{"/rpt_pfsalessum_customer", "/rpt_pfsalessum_goods", "/rpt_pfsalesdetail_goods",
                                       "/rpt_sale_outbound", "/rpt_sale_inbound_return"};
    return fromBills.contains(route) ? "2026-12-12" : "2026-12-17";
}

} // namespace module_report_test
