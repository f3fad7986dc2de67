#pragma once
// The tenant company as "saas_customer.get" sends it. A plain value.
#include "utils/row.h"

#include <QDateTime>
#include <QString>
#include <optional>

struct SaasCustomer {
    QString id;
    QString code;
    QString name;
    QString avatarUrl;
    QString tel;
    QString mobile;
    QString contact;
    QString province;
    QString city;
    QString district;
    QString locationCode;       // area code of the district
    QString address;
    std::optional<QDateTime> createdAt;
    QString serviceEmail;
    QString serviceTel;
    QString remark;

    // Absent or null keys take their defaults. created_at is read as ISO 8601: a time with a zone
    // offset becomes UTC, one without stays local. A value of another JSON type or an unreadable
    // date raises AppError.
    static SaasCustomer fromJson(const Row &json);
    // The 16 keys in their wire order, created_at as "yyyy-MM-dd HH:mm:ss" ("" when absent).
    Row toJson() const;
    QString toString() const;
};
