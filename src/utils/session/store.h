#pragma once
// Per-account server configurations (UI configurations, output items, filter items), cached
// per selected account set and dropped on every account switch and logout.
#include "utils/row.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

// The account-set server's reply map for a configuration method, or null without a selected
// account set (no request then). Every call asks the server; a reply marked cache true is kept.
QCoro::Task<Row> getStoredUI(QString method);
QCoro::Task<Row> getStoredOutputItems(QString method);
// A list of filter items, or null. A reply {cache: true, datas} is kept and returned; a later
// reply not marked cache (or none) returns the kept list.
QCoro::Task<Row> getStoredFilterItems(QString method);
// The selected account set's id ("" without one): per-account keys of the local store start with it.
QString storedAccountId();
// Empties the three per-account maps.
void clearCacheStoredData();
// What the three per-account maps hold: taken before a switch of account set empties them, and put
// back when the user stops waiting for the switch.
struct CacheStoredData {
    QHash<QString, Row> ui;
    QHash<QString, Row> outputItems;
    QHash<QString, Row> filterItems;
};
CacheStoredData cacheStoredData();
void restoreCacheStoredData(CacheStoredData data);
