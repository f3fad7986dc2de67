// Reports of the orders, distributions, receipts and bill lines, computed from the stored bills.
#include "sandbox/sandbox_reports_common.h"

namespace sandbox::report {

const std::vector<ComputedReport> &orderReports()
{
    static const std::vector<ComputedReport> reports = {};
    return reports;
}

} // namespace sandbox::report
