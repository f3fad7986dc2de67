/*
 * Holds the period and filter selection behind a page and turns them into request entries. `start`
 * fills both from the route; `applyFilterPanel` and `setDateRange` replace them later. Those two
 * emit `stateChanged` and then call `onFilterChanged`, whereas `start` only emits the signal, so
 * the page has to make its first load itself.
 */
#include "mixins/simple_filter_page_state_mixin.h"

#include "utils/clock.h"
#include "utils/util.h"

namespace {

// Whatever is not an object, null included, becomes an empty object, so the selection maps keep
// one shape.
Row objectOrEmpty(const Row &v) { return v.is_object() ? v : Row::object(); }

} // namespace

SimpleFilterPageStateMixin::SimpleFilterPageStateMixin(QObject *parent) : QObject(parent) {}

void SimpleFilterPageStateMixin::start(const Row &args)
{
    // Asked here and not in the constructor, where a virtual call would not reach the page's
    // override.
    const Row items = filterItems();
    m_filterItems = items.is_array() ? items : Row::array();
    QDateTime begin;
    QDateTime end;
    if (args.is_object()) {
        begin = Util::parseDate(rowValue(args, "filterBeginDate"));
        end = Util::parseDate(rowValue(args, "filterEndDate"));
        m_filterIsOr = rowIsTrue(args, "filterIsOr");
        m_filterSelectedDatas = objectOrEmpty(rowValue(args, "fillterSelectedDatas"));
        m_filterCustomSelectedDatas = objectOrEmpty(rowValue(args, "filterCustomSelectedDatas"));
        m_filterKeywordsMap = objectOrEmpty(rowValue(args, "filterKeywordsMap"));
        m_filterText = rowText(args, "filterText");
    }
    // Each end falls back to today by itself: a route with only a begin date of 2024-03-01 gives
    // 2024-03-01 up to today.
    m_filterBeginDate = begin.isValid() ? begin.date() : Clock::today();
    m_filterEndDate = end.isValid() ? end.date() : Clock::today();
    Q_EMIT stateChanged();
}

Row SimpleFilterPageStateMixin::getFilters() const
{
    Row f = FilterPanelState::requestEntries(m_filterSelectedDatas, m_filterCustomSelectedDatas);
    f["begin_date"] = toStd(m_filterBeginDate.toString(QStringLiteral("yyyy-MM-dd")));
    f["end_date"] = toStd(m_filterEndDate.toString(QStringLiteral("yyyy-MM-dd")));
    return f;
}

FilterPanelState *SimpleFilterPageStateMixin::createFilterPanel(QObject *parent) const
{
    // Callers have to expect null here; `hasFilterItems` tells beforehand.
    if (m_filterItems.empty())
        return nullptr;
    FilterPanelState::Args a;
    a.items = m_filterItems;
    a.selectedDatas = m_filterSelectedDatas;
    a.customSelectedDatas = m_filterCustomSelectedDatas;
    a.keywordsMap = m_filterKeywordsMap;
    a.isOr = m_filterIsOr;
    a.title = panelTitle();
    return new FilterPanelState(std::move(a), parent);
}

void SimpleFilterPageStateMixin::applyFilterPanel(const FilterPanelResult &result)
{
    m_filterSelectedDatas = objectOrEmpty(result.selectedDatas);
    m_filterCustomSelectedDatas = objectOrEmpty(result.customSelectedDatas);
    m_filterIsOr = result.isOr;
    m_filterText = result.filterText;
    m_filterKeywordsMap = objectOrEmpty(result.keywordsMap);
    // The state is complete before anyone hears of it: listeners and `onFilterChanged` may call
    // `getFilters` at once.
    Q_EMIT stateChanged();
    onFilterChanged();
}

void SimpleFilterPageStateMixin::setDateRange(const QDate &begin, const QDate &end)
{
    m_filterBeginDate = begin;
    m_filterEndDate = end;
    Q_EMIT stateChanged();
    onFilterChanged();
}

QString SimpleFilterPageStateMixin::periodText() const
{
    const QString b = m_filterBeginDate.toString(QStringLiteral("yyyy.MM.dd"));
    const QString e = m_filterEndDate.toString(QStringLiteral("yyyy.MM.dd"));
    return b == e ? b : b + QStringLiteral(" - ") + e;
}
