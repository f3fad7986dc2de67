#pragma once
// A chosen date range of the date-range field and the list headers.
#include <QDateTime>
#include <QString>

struct MyDateRangeResult {
    // Index into "今日", "昨日", "本周", "上周", "本月", "上月", "今年", "按年", "按年月",
    // "自定义", "全部" (0 to 10); 10, all, is the default.
    int dtype = 10;
    // Read for "自定义" (9); an invalid date-time stands for none.
    QDateTime start;
    QDateTime end;
    // Read for "按年" (7) and "按年月" (8).
    int year = 0;
    int month = 0;
};
