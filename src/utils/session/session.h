#pragma once
// The tenant server's session as "login", "session.check" and the stored copy carry it.
#include "utils/row.h"

#include <QString>

struct Session {
    QString sessionId;
    QString accountBindId;     // the binding of the selected account set
    QString accountCode;
    QString accountName;
    QString accountAvatarUrl;
    QString customerCode;      // the tenant company
    QString customerName;
    int customerState = 0;
    QString customerAvatarUrl;
    int bindingAccountCount = 0; // bindings not yet completed
    int boundAccountCount = 0;
    bool messageNotify = false;

    // Absent or null fields take their defaults; a value of the wrong JSON type raises AppError.
    static Session fromJson(const Row &json);
    // All twelve keys, in the wire's order.
    Row toJson() const;
    QString toString() const;
    // A session counts only with a session id.
    bool isValid() const { return !sessionId.isEmpty(); }
};
