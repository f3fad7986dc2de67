#pragma once
// A day on which a demo report opened on 今天 has rows: the reports the sandbox adds up from the
// stored bills have audited ones on 2026-12-12 (XS0003, the return XT0002), the receipt reports on
// 2026-12-15 (SK0001), the distribution reports on 2026-12-14 (PH0002), the purchase reports on
// 2026-12-12 (the receipt CS0002, the order CG0002) and their return reports on 2026-12-10 (CT0002);
// the other reports list rows of the data set's day, 2026-12-17.
#include <QString>
#include <QStringList>

namespace testsupport {

inline const char *dayOfRows(const QString &route)
{
    static const QStringList fromBills{"/rpt_pfsalessum_customer", "/rpt_pfsalessum_goods", "/rpt_pfsalesdetail_goods",
                                       "/rpt_sale_outbound", "/rpt_sale_inbound_return"};
    if (route == QLatin1String("/rpt_sale_distribute") || route == QLatin1String("/rpt_sale_distribute_track"))
        return "2026-12-14";
    if (route == QLatin1String("/rpt_purchase_outbound_return") || route == QLatin1String("/client_rpt_purchase_return_bill_list_page"))
        return "2026-12-10";
    if (route.startsWith(QLatin1String("/rpt_purchase_")) || route.startsWith(QLatin1String("/client_rpt_purchase_")))
        return "2026-12-12";
    if (route.startsWith(QLatin1String("/client_rpt_pf_receipt_")))
        return "2026-12-15";
    if (fromBills.contains(route) || route.startsWith(QLatin1String("/client_rpt_pf_sales_"))
        || route.startsWith(QLatin1String("/client_rpt_pf_profit_")))
        return "2026-12-12";
    return "2026-12-17";
}

} // namespace testsupport
