/*
 * Keeps the choices made in a filter panel and turns them into the maps and the summary text that
 * result() returns. Items arrive through the constructor or, with a refresh URL, through open();
 * either way initContentItems() derives the offered sub items and resetFilterText() the summary.
 * Choices live in m_selectedDatas under the item's id, and the methods that change them rebuild
 * the text before they emit changed(), so a listener reads both in step. Keyword searches replace
 * what is offered in m_content and leave the choices alone. Custom forms stay apart: they report
 * finished values and text through setCustomValues().
 */
#include "mixins/filter_panel_state.h"

#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/list/row_template.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/session/store.h"

#include <QPointer>
#include <QUrl>

namespace {

// Null, arrays and plain values become an empty object, so the loops and key writes that follow
// need no type check of their own.
Row objectOr(const Row &v) { return v.is_object() ? v : Row::object(); }

// A plain text sub item is the map {value field: text}.
Row asSubItem(const Row &sub, const QString &valueField)
{
    // A map passes unchanged, whether or not it holds the value field.
    if (sub.is_object())
        return sub;
    // With the value field "id" the text "A1" becomes {"id": "A1"}; a value of another type is
    // stored as its text.
    Row m = Row::object();
    m[toStd(valueField)] = sub.is_string() ? sub : Row(toStd(jsonText(sub)));
    return m;
}

} // namespace

FilterPanelState::FilterPanelState(Args args, QObject *parent)
    : QObject(parent)
    , m_items(args.items.is_array() ? args.items : Row::array())
    , m_keywordsMap(objectOr(args.keywordsMap))
    , m_routeFilter(objectOr(args.routeFilter))
    , m_isOr(args.isOr)
    , m_refreshApiUrl(args.refreshApiUrl)
    , m_reorderable(args.reorderable)
    , m_title(args.title)
{
    // The panel works on copies: closing it without "确定" leaves the opener's choice as it was.
    const Row selected = objectOr(args.selectedDatas);
    // An entry that is no list becomes an empty one, so what is copied in here is an array under
    // each key.
    for (auto it = selected.begin(); it != selected.end(); ++it)
        m_selectedDatas[it.key()] = it.value().is_array() ? it.value() : Row::array();
    const Row custom = objectOr(args.customSelectedDatas);
    for (auto it = custom.begin(); it != custom.end(); ++it)
        m_customSelectedDatas[it.key()] = objectOr(it.value());
    // With a refresh URL the items are still to come: refreshDatas() runs the same two steps on
    // the reply, and until then content and text stay empty.
    if (m_refreshApiUrl.isEmpty()) {
        initContentItems();
        // Choices passed by the opener show in the text at once; a custom form adds its part when
        // it reports through setCustomValues().
        resetFilterText();
    }
}

FilterPanelState::~FilterPanelState()
{
    // This body runs before any member is destroyed, so whatever ending the life sets off still
    // meets a complete object.
    life.end();
}

QString FilterPanelState::refreshUrl() const
{
    // An empty URL stays empty, which refreshDatas() takes as nothing to fetch.
    if (m_refreshApiUrl.isEmpty() || m_routeFilter.empty())
        return m_refreshApiUrl;
    // Percent-encoding keeps the quotes, braces and any & or = of the JSON inside one query value.
    // Its result is pure ASCII, so fromLatin1 loses nothing.
    return httpUrlAddQuery(m_refreshApiUrl, QString::fromLatin1(QUrl::toPercentEncoding(toQ(m_routeFilter.dump()))));
}

QCoro::Task<void> FilterPanelState::open()
{
    // Without a refresh URL the constructor has prepared everything already.
    if (!m_refreshApiUrl.isEmpty())
        co_await life(refreshDatas());
}

QCoro::Task<void> FilterPanelState::refreshDatas()
{
    const QString url = refreshUrl();
    if (url.isEmpty())
        co_return;
    QPointer<FilterPanelState> self(this);
    // The parameter is the life execRead hands in, so this fetch waits through the read's life and
    // not directly through the panel's.
    auto fetch = [self, url](PageLife life) -> QCoro::Task<void> {
        const Row items = co_await life(getStoredFilterItems(url));
        // Reached when the fetch has returned: a failure throws in the line above and leaves
        // items, content and text as they were.
        self->m_items = items.is_array() ? items : Row::array();
        self->initContentItems();
        self->resetFilterText();
        Q_EMIT self->changed();
    };
    const WaitText words("正在读取筛选条件…");
    co_await life(Util::execRead(life, words, std::move(fetch)));
}

// Works in three passes whose order matters: offer the items' own sub items, render their labels,
// start the searches. Rendering works on m_content while a local search reads the item's "items",
// so the rendered copies must be written back before the last pass.
void FilterPanelState::initContentItems()
{
    m_content.clear();
    for (const Row &item : m_items) {
        const QString id = rowText(item, "id");
        // A refresh switches the display of a keyword item on again even if the user had hidden
        // it; other items keep their flag.
        if (rowIsTrue(item, "keywords_filter"))
            m_showSelected.insert(id, true);
        // An item with a query method gets no entry here, which is how hasContent() tells that its
        // first reply is still out.
        if (rowText(item, "query_api").isEmpty()) {
            const Row &subs = rowValue(item, "items");
            m_content.insert(id, subs.is_array() ? subs : Row::array());
        }
    }
    // Rendered once into the item's own sub items, so local searching reuses the labels.
    fillContentItemsUiStr();
    for (Row &item : m_items) {
        const QString id = rowText(item, "id");
        if (m_content.contains(id) && item.contains("items"))
            item["items"] = m_content.value(id);
    }
    // Loops over a copy because submitKeyword() runs at once up to its first wait, and its local
    // branch emits changed() from inside this loop; a listener that replaced m_items would
    // otherwise break the iteration.
    for (const Row &item : Row(m_items)) {
        const QString id = rowText(item, "id");
        const QString keyword = rowText(m_keywordsMap, toStd(id));
        // With auto_query an empty keyword searches too, so the item opens with its unfiltered
        // offers; without it, a keyword handed in is what starts a search.
        if (rowIsTrue(item, "auto_query") || !keyword.isEmpty()) {
            // The task is started and let go: a QCoro task runs on after its handle is destroyed.
            // Nobody awaits it, so submitKeyword() shows a failed query itself.
            QCoro::Task<void> task = submitKeyword(id, keyword);
            Q_UNUSED(task);
        }
    }
}

void FilterPanelState::fillContentItemsUiStr()
{
    for (const Row &item : m_items) {
        const QString templ = rowText(item, "item_ui");
        const QString id = rowText(item, "id");
        if (templ.isEmpty() || !m_content.contains(id))
            continue;
        Row &list = m_content[id];
        if (!list.is_array())
            continue;
        for (Row &sub : list) {
            // Sub items that have their label are passed over, so the call after each reply
            // renders just the new ones. A plain text has no place to keep a label.
            if (!sub.is_object() || !rowText(sub, "-uistr-").isEmpty())
                continue;
            try {
                // Rendered as the list's row templates are: every value JSON-escaped into the
                // template's strings, so a value cannot end its string and add views.
                const Row tree = RowTemplate::renderRow(templ, sub);
                if (tree.is_null())
                    continue;
                // Kept as text inside the sub item, so the label goes along when contentItems()
                // copies it. The replace handler substitutes invalid UTF-8, where the default of
                // dump() would throw.
                sub["-uistr-"] = tree.dump(-1, ' ', false, Row::error_handler_t::replace);
            } catch (...) {
                // Leaves the loop over this item's sub items; the outer loop goes on with the next
                // item's template.
                break; // the pass ends without a message; the rest keep their default labels
            }
        }
    }
}

Row FilterPanelState::uiLabelTree(const Row &sub)
{
    const QString text = rowText(sub, "-uistr-");
    if (text.isEmpty())
        return Row();
    // Parsing with exceptions off gives a discarded value for bad text, which is no object and so
    // ends as null.
    const Row tree = Row::parse(toStd(text), nullptr, false);
    return tree.is_object() ? tree : Row();
}

void FilterPanelState::toggleShowSelected(const QString &itemId)
{
    // An id without a flag counts as hidden, so its first toggle shows the values.
    m_showSelected.insert(itemId, !showsSelected(itemId));
    Q_EMIT changed();
}

void FilterPanelState::takeTypedKeyword(const QString &itemId, const QString &text)
{
    // Text equal to the stored keyword starts no second search, and an unknown item is ignored.
    if (!itemById(itemId) || rowText(m_keywordsMap, toStd(itemId)) == text)
        return;
    // submitKeyword() stores the keyword before its first wait, so a result() taken right after
    // this call carries it even while the query still runs.
    QCoro::Task<void> task = submitKeyword(itemId, text);
    Q_UNUSED(task);
}

// The pointer leads into m_items and holds until the items are replaced; code that waits must copy
// the item first. Of several items with the same id the first is found.
const Row *FilterPanelState::itemById(const QString &id) const
{
    for (const Row &item : m_items)
        if (rowText(item, "id") == id)
            return &item;
    return nullptr;
}

// The field that identifies a sub item: isSelected() and setItemSelected() compare records by it.
QString FilterPanelState::valueField(const Row &item)
{
    const QString f = rowText(item, "value_field");
    return f.isEmpty() ? QStringLiteral("id") : f;
}

QStringList FilterPanelState::displayFields(const Row &item)
{
    const Row &fields = rowValue(item, "display_fields");
    QStringList out;
    // A list of more than three fields is ignored as a whole and not cut: four configured fields
    // give just "name".
    if (fields.is_array() && fields.size() >= 1 && fields.size() <= 3)
        for (const Row &f : fields)
            out.append(jsonText(f));
    // Guarantees at least one field, so resetFilterText() may call first() without a check.
    if (out.isEmpty())
        out.append(QStringLiteral("name"));
    return out;
}

QString FilterPanelState::defaultLabel(const Row &sub, const Row &item)
{
    const Row m = asSubItem(sub, valueField(item));
    const QStringList fields = displayFields(item);
    QStringList parts;
    for (int i = 0; i < fields.size(); ++i) {
        QString part = rowText(m, toStd(fields[i]));
        // Just the first field falls back to the value, and that when its key is absent. With the
        // fields name and code, {"id": "7", "code": "B2"} is labelled "7 B2".
        if (i == 0 && !m.contains(toStd(fields[i])))
            part = rowText(m, toStd(valueField(item)));
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QLatin1Char(' '));
}

QString FilterPanelState::chosenName(const Row &entry) { return rowNameOrId(entry); }

Row FilterPanelState::contentItems(const QString &itemId) const
{
    const Row *item = itemById(itemId);
    Row out = Row::array();
    if (!item)
        return out;
    // Hands out normalised copies, so a caller cannot alter m_content through them. A query item
    // without a reply yet gives an empty array.
    for (const Row &sub : m_content.value(itemId))
        out.push_back(asSubItem(sub, valueField(*item)));
    return out;
}

bool FilterPanelState::isSelected(const QString &itemId, const Row &sub) const
{
    const Row *item = itemById(itemId);
    const Row &list = rowValue(m_selectedDatas, toStd(itemId));
    if (!item || !list.is_array())
        return false;
    const std::string field = toStd(valueField(*item));
    // The value field alone decides: two records with the same value are one choice even if their
    // names differ.
    const QString value = rowText(asSubItem(sub, valueField(*item)), field);
    for (const Row &chosen : list)
        if (rowText(chosen, field) == value)
            return true;
    return false;
}

// Rebuilds the item's list in its old order. Choosing a value that is present keeps the old entry;
// unchoosing drops each entry with that value. From A, B, unchoosing A leaves B, and choosing A
// again gives B, A.
void FilterPanelState::setItemSelected(const QString &itemId, const Row &sub, bool chosen)
{
    const Row *item = itemById(itemId);
    if (!item)
        return;
    const std::string field = toStd(valueField(*item));
    const Row data = asSubItem(sub, valueField(*item));
    const QString value = rowText(data, field);
    Row list = rowValue(m_selectedDatas, toStd(itemId));
    if (!list.is_array())
        list = Row::array();
    Row kept = Row::array();
    bool present = false;
    for (const Row &entry : list) {
        const bool same = rowText(entry, field) == value;
        present = present || same;
        if (chosen || !same)
            kept.push_back(entry);
    }
    if (chosen && !present)
        kept.push_back(data);
    // An emptied list stays under its key, so requestEntries() still sends an empty id list for
    // this item.
    m_selectedDatas[toStd(itemId)] = std::move(kept);
    resetFilterText();
    Q_EMIT changed();
}

void FilterPanelState::clearItemSelectedDatas(const QString &itemId)
{
    m_selectedDatas[toStd(itemId)] = Row::array();
    resetFilterText();
    Q_EMIT changed();
}

void FilterPanelState::clearSelectedDatas()
{
    // The forms' values and texts are not cleared here: they change when a form answers the
    // callback through setCustomValues(). Without a callback they stay.
    if (resetCustomForm)
        for (const Row &item : m_items)
            if (rowText(item, "widget_name") == QLatin1String("FilterCustomWidget"))
                resetCustomForm(rowText(item, "id"));
    // Drops the keys as well, unlike clearItemSelectedDatas(), which leaves an empty list.
    m_selectedDatas = Row::object();
    resetFilterText();
    Q_EMIT changed();
}

void FilterPanelState::moveSelected(const QString &itemId, int from, int to)
{
    Row &list = m_selectedDatas[toStd(itemId)];
    if (!list.is_array() || from < 0 || to < 0 || from >= int(list.size()) || to >= int(list.size()) || from == to)
        return;
    Row moved = list[size_t(from)];
    list.erase(list.begin() + from);
    // The entry is already taken out, so "to" is its place in the finished list: moving 0 to 2 in
    // A, B, C leaves B, C and ends as B, C, A.
    list.insert(list.begin() + to, std::move(moved));
    // The text lists the values in their new order at once.
    resetFilterText();
    Q_EMIT changed();
}

void FilterPanelState::setCustomValues(const QString &itemId, const Row &values, const QString &formText)
{
    m_customSelectedDatas[toStd(itemId)] = objectOr(values);
    m_formTexts.insert(itemId, formText);
    resetFilterText();
    Q_EMIT changed();
}

// Takes its strings by value because they are used after a wait, when the caller's may be gone. An
// item without query_api is filtered here and finishes without waiting.
QCoro::Task<void> FilterPanelState::submitKeyword(QString itemId, QString keyword)
{
    const Row *found = itemById(itemId);
    if (!found)
        co_return;
    // Copied, since a refresh during the wait may replace m_items and with it the record found
    // points to.
    const Row item = *found;
    m_keywordsMap[toStd(itemId)] = toStd(keyword);
    const QString api = rowText(item, "query_api");
    if (api.isEmpty()) {
        // Filters the item's full list, not m_content, so a shorter keyword brings back what a
        // longer one removed.
        const Row &subs = rowValue(item, "items");
        const QString needle = keyword.toLower();
        Row list = Row::array();
        if (subs.is_array()) {
            Row fields = rowValue(item, "keywords_filter_fields");
            if (!fields.is_array() || fields.empty())
                fields = Row::array({"name"});
            for (const Row &sub : subs) {
                // An empty keyword, or an item not marked for keyword filtering, lets each sub
                // item through.
                bool match = needle.isEmpty() || !rowIsTrue(item, "keywords_filter");
                if (!match && sub.is_object()) {
                    for (const Row &f : fields) {
                        const Row &v = rowValue(sub, toStd(jsonText(f)));
                        // One matching string field is enough, and case is ignored: "AB" finds the
                        // name "Cable". Fields of other types do not match.
                        match = match || (v.is_string() && toQ(v.get<std::string>()).toLower().contains(needle));
                    }
                } else if (!match) {
                    match = jsonText(sub).toLower().contains(needle);
                }
                if (match)
                    list.push_back(sub);
            }
        }
        m_content.insert(itemId, list);
        Q_EMIT changed();
        co_return;
    }
    // Counted per item: two quick queries of one item get 1 and 2, and reply 1 is dropped because
    // the hash holds 2 by then. Other items are not disturbed.
    const quint64 serial = ++m_querySerial[itemId];
    QPointer<FilterPanelState> self(this);
    Row body = Row::object();
    Row filter = Row::object();
    filter["keywords"] = toStd(keyword);
    body["filter"] = std::move(filter);
    const Row &fields = rowValue(item, "keywords_filter_fields");
    body["keywords_filter_fields"] = fields.is_array() ? fields : Row::array();
    body["query_fields"] = rowValue(item, "query_fields");
    body["value_field"] = rowValue(item, "value_field");
    body["query_count"] = rowValue(item, "query_count");
    try {
        ApiPostArgs args;
        args.data = std::move(body);
        args.cancelToken = life.token();
        Row reply = co_await life(HttpUtil::apiClientPost(api, std::move(args)));
        if (serial != self->m_querySerial.value(itemId))
            co_return; // a newer query of this item asked since: its reply counts
        // Thrown into the handler below, so a reply of the wrong shape is reported like a failed
        // request.
        if (!reply.is_array())
            throw AppError::text(HttpUtil::badReplyText());
        if (keyword.isEmpty() && rowIsTrue(item, "add_ev_when_ek") && item.contains("ev"))
            reply.insert(reply.begin(), item["ev"]);
        // Replaces the offers as a whole; a chosen record missing from the reply stays chosen.
        self->m_content.insert(itemId, reply);
        self->fillContentItemsUiStr();
        Q_EMIT self->changed();
    } catch (...) {
        life.rethrowIfGone();
        // The failure of an outdated query is as irrelevant as its reply and shows no message.
        if (!self || serial != self->m_querySerial.value(itemId))
            co_return;
        const QString name = rowText(item, "name");
        const QString text = MessageUtil::errorString(std::current_exception());
        MessageUtil::showErrorMessage(name.isEmpty() ? text : name + QStringLiteral(":") + text);
    }
}

// Builds the text anew in the order of m_items, so choices under an id that no item has stay out
// of it though result() carries them. An item "Color" with Red and Blue chosen, then a form
// reporting "Size:4", give "Color:Red,Blue;Size:4".
void FilterPanelState::resetFilterText()
{
    QStringList parts;
    for (const Row &item : m_items) {
        const QString id = rowText(item, "id");
        if (rowText(item, "widget_name") == QLatin1String("FilterCustomWidget")) {
            const QString text = m_formTexts.value(id);
            if (!text.isEmpty())
                parts.append(text);
            continue;
        }
        const Row &list = rowValue(m_selectedDatas, toStd(id));
        if (!list.is_array() || list.empty())
            continue;
        const QString first = displayFields(item).first();
        QStringList values;
        for (const Row &sub : list) {
            // A value without the display field (a plain text) shows by its value.
            const Row m = asSubItem(sub, valueField(item));
            values.append(m.contains(toStd(first)) ? rowText(m, toStd(first)) : rowText(m, toStd(valueField(item))));
        }
        const QString name = rowText(item, "name");
        parts.append((name.isEmpty() ? id : name) + QStringLiteral(":") + values.join(QLatin1Char(',')));
    }
    m_filterText = parts.join(QLatin1Char(';'));
}

QString FilterPanelState::hiddenFilterText(const Row &routeFilter)
{
    QStringList parts;
    if (!routeFilter.is_object())
        return {};
    for (auto it = routeFilter.begin(); it != routeFilter.end(); ++it)
        parts.append(toQ(it.key()) + QStringLiteral(":") + jsonText(it.value()));
    return parts.join(QLatin1Char(','));
}

FilterPanelResult FilterPanelState::result() const
{
    FilterPanelResult r;
    r.selectedDatas = m_selectedDatas;
    r.customSelectedDatas = m_customSelectedDatas;
    r.isOr = m_isOr;
    r.filterText = m_filterText;
    r.keywordsMap = m_keywordsMap;
    return r;
}

Row FilterPanelState::requestEntries(const Row &selectedDatas, const Row &customSelectedDatas)
{
    Row f = Row::object();
    if (selectedDatas.is_object())
        for (auto it = selectedDatas.begin(); it != selectedDatas.end(); ++it) {
            Row ids = Row::array();
            // Keeps the JSON type of the id, as the value is not turned into text.
            if (it.value().is_array())
                for (const Row &sub : it.value())
                    ids.push_back(rowValue(sub, "id"));
            f[it.key()] = std::move(ids);
        }
    // Form values go in flat under their own keys, without the form's id. A key already written by
    // a choice or an earlier form is overwritten: {"c": [{"id": 1}]} and {"f": {"min": 5}} give
    // {"c": [1], "min": 5}.
    if (customSelectedDatas.is_object())
        for (auto form = customSelectedDatas.begin(); form != customSelectedDatas.end(); ++form)
            if (form.value().is_object())
                for (auto it = form.value().begin(); it != form.value().end(); ++it)
                    f[it.key()] = it.value();
    return f;
}
