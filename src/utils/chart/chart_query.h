#pragma once
// The chart's server side: its query goes to the account-set server, and a failure becomes the
// user's text. Both go through these two functions only.
#include "utils/row.h"

#include <QCoroTask>
#include <QString>
#include <exception>

namespace chart {

// Posts the method to the selected account set's server with no body and gives the whole reply
// {errcode, errmsg, data, extra}; a non-zero errcode, a broken connection or a time-out raises.
QCoro::Task<Row> postChartQuery(QString method);

// The user text of a failed query.
QString chartErrorText(const std::exception_ptr &failure);

// Checks a query reply: "data" a list (absent: empty) and "extra" an object with a "config"
// object. Gives the rows and the configuration; raises AppError with the bad-reply text otherwise.
std::pair<Rows, Row> chartReplyContent(const Row &reply);

} // namespace chart
