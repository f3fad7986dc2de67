#pragma once
// The filter panel's logic (the panel the server-configured lists open from their filter button,
// and their output chooser): the items, the chosen sub items per item, keyword search (local or
// through the item's query method), the filter text and the result handed to the opener. The
// panel's view renders it and calls these operations; custom forms report their values and texts.
#include "utils/page_life.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

// What "确定" hands to the opener, in this order.
struct FilterPanelResult {
    Row selectedDatas = Row::object();
    Row customSelectedDatas = Row::object();
    bool isOr = false;
    QString filterText;
    Row keywordsMap = Row::object();
};

class FilterPanelState : public QObject
{
    Q_OBJECT
public:
    struct Args {
        Row items = Row::array();
        Row selectedDatas = Row::object();
        Row customSelectedDatas = Row::object();
        Row keywordsMap = Row::object();
        Row routeFilter = Row::object();
        bool isOr = false;
        QString refreshApiUrl; // empty: the items are final
        bool reorderable = false;
        QString title; // shown above the filter text; empty: none
    };
    explicit FilterPanelState(Args args, QObject *parent = nullptr);
    ~FilterPanelState() override;

    // The panel's life (docs/pages.md): its reads wait through it and its queries carry its
    // token; it ends as the panel's state is destroyed, while it is whole.
    const PageLife life{this};

    // Fetches the items when there is a refresh method (behind the loading overlay; a failure is
    // shown and the items stay), then prepares the items' offered sub items.
    QCoro::Task<void> open();
    QCoro::Task<void> refreshDatas();
    // The refresh method with the route filter as "extra" (only when there is a route filter).
    QString refreshUrl() const;

    const Row &items() const { return m_items; }
    const Row &selectedDatas() const { return m_selectedDatas; }
    const Row &customSelectedDatas() const { return m_customSelectedDatas; }
    const Row &keywordsMap() const { return m_keywordsMap; }
    const QString &filterText() const { return m_filterText; }
    bool isOr() const { return m_isOr; }
    bool reorderable() const { return m_reorderable; }
    const QString &title() const { return m_title; }
    // The offered sub items of an item (maps; plain texts become {value field: text}).
    Row contentItems(const QString &itemId) const;
    // Whether the item's sub items are in: a query item has none before its first reply.
    bool hasContent(const QString &itemId) const { return m_content.contains(itemId); }
    static QString valueField(const Row &item);
    static QStringList displayFields(const Row &item);
    // The chip's text: the display fields' values joined with a space (the value when the first
    // is absent).
    static QString defaultLabel(const Row &sub, const Row &item);
    // What a filter text names a chosen record by: its "name", its "id" where it has none.
    static QString chosenName(const Row &entry);
    // The view tree an item's template ("item_ui") made of a sub item ("-uistr-", JSON text):
    // null when the item has no template or the text is no JSON object (the chip then shows
    // its default label).
    static Row uiLabelTree(const Row &sub);
    bool isSelected(const QString &itemId, const Row &sub) const;

    // Choosing and unchoosing; the filter text follows.
    void setItemSelected(const QString &itemId, const Row &sub, bool chosen);
    void clearItemSelectedDatas(const QString &itemId);
    // "清空": every item's choice goes, and custom forms are reset through the callback.
    void clearSelectedDatas();
    // Moves a chosen sub item (the output chooser's drag); the filter text follows the new order.
    void moveSelected(const QString &itemId, int from, int to);
    // A custom form reported its values and its part of the filter text.
    void setCustomValues(const QString &itemId, const Row &values, const QString &formText);
    // A submitted keyword: local filtering, or the item's query. Overlapping queries of one item:
    // the reply of the newest query wins, older replies are dropped.
    QCoro::Task<void> submitKeyword(QString itemId, QString keyword);

    // Whether an item's chosen values are shown below its chips (keyword items start shown);
    // "切换显示选择结果" flips it.
    bool showsSelected(const QString &itemId) const { return m_showSelected.value(itemId, false); }
    void toggleShowSelected(const QString &itemId);

    // A keyword typed into an item's input and not yet submitted: it counts as the item's
    // keyword when the panel is confirmed (kept in the keywords map, searched for).
    void takeTypedKeyword(const QString &itemId, const QString &text);

    // "其他隐藏条件": the route filter as key:value joined with ",".
    QString hiddenFilterText() const { return hiddenFilterText(m_routeFilter); }
    static QString hiddenFilterText(const Row &routeFilter);
    FilterPanelResult result() const;
    // What a selection puts into a request filter: every item's chosen sub items' "id" values
    // (whatever the item's value field), then every custom form's values key by key.
    static Row requestEntries(const Row &selectedDatas, const Row &customSelectedDatas);

    // Called by "清空" for every custom form, which resets and reports again.
    std::function<void(const QString &itemId)> resetCustomForm;
    // The check of "确定": the text of a refusal (the panel stays open with the user's choices and
    // says it), or empty when the result may go. None: every result goes.
    std::function<QString(const FilterPanelResult &)> checkResult;

Q_SIGNALS:
    void changed();

private:
    void initContentItems();
    // Renders the items' templates into the sub items offered ("-uistr-"), each sub item once;
    // a template that fails ends the pass, the sub items left keep their default labels.
    void fillContentItemsUiStr();
    void resetFilterText();
    const Row *itemById(const QString &id) const;

    Row m_items = Row::array();
    Row m_selectedDatas = Row::object();
    Row m_customSelectedDatas = Row::object();
    Row m_keywordsMap = Row::object();
    Row m_routeFilter = Row::object();
    bool m_isOr = false;
    QString m_refreshApiUrl;
    bool m_reorderable = false;
    QString m_title;
    QString m_filterText;
    QHash<QString, Row> m_content;        // offered sub items per item id
    QHash<QString, QString> m_formTexts;  // custom forms' parts of the filter text
    QHash<QString, quint64> m_querySerial; // newest query per item
    QHash<QString, bool> m_showSelected;   // chosen values shown, per item
};
Q_DECLARE_METATYPE(FilterPanelResult)
