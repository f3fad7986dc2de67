#pragma once
// SimpleFilterPageStateMixin: the behaviour of a page whose content (cards, sections) follows one
// period and one filter panel selection instead of a list, such as the retail overview. The page
// supplies its filter items, titles and what happens when the filter changes; the behaviour keeps
// the period and the selection, starts them from the route and hands out the filter.
//
//   class RetailOverviewPageState : public SimpleFilterPageStateMixin {
//       QString title() const override { return "零售概况"; }
//       Row filterItems() const override { return ...; }
//       void onFilterChanged() override { reloadCards(getFilters()); }
//   };
//
// Route arguments: "filterBeginDate", "filterEndDate" (date texts), "filterIsOr",
// "fillterSelectedDatas" (this page's spelling), "filterCustomSelectedDatas", "filterKeywordsMap",
// "filterText".
#include "mixins/filter_panel_state.h"
#include "utils/row.h"

#include <QDate>
#include <QObject>
#include <QString>

class SimpleFilterPageStateMixin : public QObject
{
    Q_OBJECT
public:
    explicit SimpleFilterPageStateMixin(QObject *parent = nullptr);

    // ---- what a page supplies ----
    virtual QString title() const { return {}; }
    virtual QString panelTitle() const { return {}; }
    // The page's filter items (read once, at the start).
    virtual Row filterItems() const { return Row::array(); }
    // After the period or the selection changed.
    virtual void onFilterChanged() {}

    // ---- life ----
    void start(const Row &routeArgs);

    // ---- operations ----
    // The selection's request entries, the custom forms' values, then "begin_date" and
    // "end_date" ("yyyy-MM-dd").
    Row getFilters() const;
    bool hasFilterItems() const { return !m_filterItems.empty(); }
    // The panel over the page's items (none without items); its "确定" comes to applyFilterPanel.
    FilterPanelState *createFilterPanel(QObject *parent) const;
    void applyFilterPanel(const FilterPanelResult &result);
    // A period chosen in the date range picker.
    void setDateRange(const QDate &begin, const QDate &end);
    // "yyyy.MM.dd", or begin " - " end when they differ.
    QString periodText() const;

    const QDate &filterBeginDate() const { return m_filterBeginDate; }
    const QDate &filterEndDate() const { return m_filterEndDate; }
    bool filterIsOr() const { return m_filterIsOr; }
    const QString &filterText() const { return m_filterText; }
    const Row &filterSelectedDatas() const { return m_filterSelectedDatas; }
    const Row &filterCustomSelectedDatas() const { return m_filterCustomSelectedDatas; }
    const Row &filterKeywordsMap() const { return m_filterKeywordsMap; }

Q_SIGNALS:
    void stateChanged();

private:
    Row m_filterItems = Row::array();
    QDate m_filterBeginDate;
    QDate m_filterEndDate;
    bool m_filterIsOr = false;
    QString m_filterText;
    Row m_filterSelectedDatas = Row::object();
    Row m_filterCustomSelectedDatas = Row::object();
    Row m_filterKeywordsMap = Row::object();
};
