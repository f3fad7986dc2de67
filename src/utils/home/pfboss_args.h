#pragma once
// The wholesale owner's dashboard: its request filter and the route arguments of a figure's
// target, built from the header filters and the date range shown.
#include "utils/row.h"

#include <QDate>
#include <QList>
#include <QString>

struct PfBossFilterItem {
    QString id;        // the filter key sent ("customer_id")
    QString nameField; // the key its name is sent under ("customer_name")
    QString allName;   // "全部客户"
    QString pageName;  // the picker route
    QString listKey;   // the key of filterSelectedDatas ("customers")
    QString currentId = QStringLiteral("^#_all_#^");
    QString name;      // shown; allName at first
};

// The five header filters: region, customer, goods, supplier, warehouse.
QList<PfBossFilterItem> pfbossFilterItems();

// {filter ids and names of the chosen filters, begin_date, end_date, date_type "custom",
// date_type_name "自定义" (dates left out with ignoreDate), state "1"}.
Row pfbossFilter(const QList<PfBossFilterItem> &items, const QDate &begin, const QDate &end, bool ignoreDate);

// The arguments a home item's urlIcon or a figure opens its url with: the filter (no dates when
// the object's ignore_date_filter is true), auto_reload, and for a figure's v2params the
// preselections and their text.
Row pfbossUrlArguments(const QList<PfBossFilterItem> &items, const QDate &begin, const QDate &end, const Row &target);

// http:// or https:// (opened by the URL launcher; anything else is a route name).
bool pfbossIsWebUrl(const QString &url);

// The refresh interval from its stored or typed text: 10 when empty or not whole, at least 5.
int pfbossInterval(const Row &stored);
