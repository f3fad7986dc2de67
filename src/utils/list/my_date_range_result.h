#pragma once
// A chosen date range of the date-range field and the list headers.
#include "utils/row.h"

#include <QDateTime>
#include <QString>

struct MyDateRangeResult {
    // Index into "今日", "昨日", "本周", "上周", "本月", "上月", "今年", "按年", "按年月",
    // "自定义", "全部" (0 to 10); 10, all, is the default.
    int dtype = 10;
    // Read for "自定义" (9); an invalid date-time stands for none.
    QDateTime start;
    QDateTime end;
    // Read for "按年" (7) and "按年月" (8); 0 stands for none.
    int year = 0;
    int month = 0;

    // Reads {"dtype", "start", "end", "year", "month"}: a missing or non-integer dtype gives 10,
    // dates through Util::parseDate, year and month as integers (anything else: none, 0).
    static MyDateRangeResult fromJson(const Row &map);
    // Dates as "yyyy-MM-dd", none as null; with `nonNull` the keys of what is none are left out
    // (the form filter forms store and send).
    Row toJson(bool nonNull = false) const;
    // A chosen period is something whatever it holds ("全部" included).
    bool isNotEmpty() const { return true; }
    bool operator==(const MyDateRangeResult &) const = default;
};
