#pragma once
// The check a goods bill hands its goods picker for the picker's own entry panel. The picker is a
// page of its own, opened with route arguments (JSON), so the bill registers its check under a
// token that rides in those arguments ("_entryCheck"); the picker's panel asks it at 确认, as the
// bill's own panel does, and a refused pick stays in the panel with what was typed. The check is
// registered while the picker is open; a token whose bill has gone names none.
#include "utils/row.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class GoodsPickCheck
{
public:
    // The rows (colour id, size id) of one goods entry that the bill refuses, already told.
    using Check = std::function<QList<QPair<QString, QString>>(const QString &goodsId, const Row &entry)>;
    using EntryCheck = std::function<QList<QPair<QString, QString>>(const Row &entry)>;

    explicit GoodsPickCheck(Check check);
    ~GoodsPickCheck();
    GoodsPickCheck(const GoodsPickCheck &) = delete;
    GoodsPickCheck &operator=(const GoodsPickCheck &) = delete;

    // The value the bill puts under routeArgKey.
    const QString &token() const { return m_token; }
    static constexpr const char *routeArgKey = "_entryCheck";

    // The picker's side: the check its arguments name, for the entry of one goods; none when they
    // name none or its bill has gone.
    static EntryCheck forGoods(const Row &routeArgs, const QString &goodsId);

private:
    QString m_token;
};
