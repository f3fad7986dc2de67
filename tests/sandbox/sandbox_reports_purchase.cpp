// Reports of the purchases from suppliers, computed from the stored bills.
#include "sandbox/sandbox_reports_common.h"

namespace sandbox::report {

const std::vector<ComputedReport> &purchaseReports()
{
    static const std::vector<ComputedReport> reports = {};
    return reports;
}

} // namespace sandbox::report
