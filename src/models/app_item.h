#pragma once
// One tile of an app grid or a tile row: an app, a dashboard card or one of the client's own
// tiles. Read from and written back to the servers' JSON unchanged.
#include "utils/row.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct AppItem {
    QString id;
    QString icon_name;
    QString icon_color;
    QString icon_bk_color;
    std::optional<double> icon_size;
    std::optional<double> icon_radius;
    QString name;
    QString value;
    QString text_color;
    QString tooltip;
    QString app_page_name;
    Row route_arguments = Row::object();
    QStringList perms;
    bool ignore_perm = false;
    // Not part of the JSON: when set, a tap runs it instead of opening app_page_name.
    std::function<void()> onTap;

    // Reads the fourteen keys; a missing or null text gives "", a value of another kind (a number
    // where a text belongs, a non-text in perms ...) raises AppError. Other keys are ignored.
    static AppItem fromJson(const Row &json);
    // The fourteen keys in their order; a missing size or radius is written as null.
    Row toJson() const;
    // A JSON array of item objects; null gives an empty list; any bad entry raises AppError.
    static QList<AppItem> listFromJson(const Row &json);

    // The tile after the user's home apps that opens the app centre ("更多应用").
    static AppItem moreAppItem();
};
