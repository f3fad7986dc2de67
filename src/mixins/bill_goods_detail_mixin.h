#pragma once
// The read-only bill detail that report lists open for one bill: one load from the report
// method with {id}, again on every pull-to-refresh; goods entries fold their colour and size
// lines. A page declares its title, its method and its header card.
#include "utils/page_life.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QString>

class BillGoodsDetailMixin
{
public:
    virtual ~BillGoodsDetailMixin() { life.end(); }

    // The page's life (docs/pages.md): its read waits through it and carries its token. The view
    // ends it as it goes; the state's destruction at the latest.
    const PageLife life;

    virtual QString billDetailTitle() const = 0;
    virtual QString billDetailApiUrl() const = 0;

    // Reads the route's `id` ("" when missing).
    void init(const Row &routeArgs);
    const QString &id() const { return m_id; }
    const Row &dataItem() const { return m_dataItem; }

    // Posts {id} to the method and keeps the reply; failures pass to the caller.
    QCoro::Task<void> reloadData();

    // The bill's goods entries (its `detail`, or none).
    Row detailDatas() const;
    // Whether a goods entry shows its colour and size lines (missing: yes); flipping it keeps
    // the state in the loaded record, so a reload unfolds every entry again.
    bool isExpanded(int index) const;
    void toggleExpanded(int index);

    // The colour and size lines of an entry that are shown: those whose quantity is not 0 (a
    // line without a quantity is shown).
    static Row visibleSizeLines(const Row &goodsEntry);
    // A number as the page writes it: whole values without decimals, else the plain decimal.
    static QString numberText(const Row &value);
    // Two decimals, rounded half away from zero (12 -> 12.00); a missing value counts 0.
    static QString fixed2(const Row &value);
    // quantity x the goods entry's price, exactly, with two decimals.
    static QString lineAmountText(const Row &sizeLine, const Row &goodsEntry);

private:
    QString m_id;
    Row m_dataItem = Row::object();
};
