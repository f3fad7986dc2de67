/*
 * Shows the records handed over in the route arguments as cards and closes the page with what was
 * picked. A tapped card passes its index to the state, where PickRules decides whether the page
 * returns that record at once, changes the selection or does nothing. A changed selection is
 * signalled, and the page then builds its cards anew from the state. init has to run before the
 * first build, because it fills the records, the key names and the rules.
 */
#include "pages/client/custom/custom_list_select_page.h"

#include "pages/account_bind/tenant_record_view.h"
#include "pages/account_bind_list/pull_refresh_list.h"
#include "utils/messages/navigator.h"
#include "widgets/controls/buttons.h"
#include "widgets/list/list_card.h"
#include "widgets/views/view_style.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

CustomListSelectPageState::CustomListSelectPageState(Page *page) : QObject(page), m_page(page) {}

void CustomListSelectPageState::init()
{
    const Row &args = m_page->routeArgs();
    const QString idField = rowText(args, "itemIdField");
    const QString titleField = rowText(args, "itemTitleField");
    // An empty key name leaves the member's default, "id" or "name", in place.
    if (!idField.isEmpty())
        m_idField = toStd(idField);
    if (!titleField.isEmpty())
        m_titleField = toStd(titleField);
    const Row &openType = rowValue(args, "openType");
    const Row &selectType = rowValue(args, "selectType");
    // Only a JSON integer counts; a missing value or the string "1" gives 0.
    m_rules.openType = openType.is_number_integer() ? openType.get<int>() : 0;
    m_rules.selectType = selectType.is_number_integer() ? selectType.get<int>() : 0;
    const Row &selected = rowValue(args, "selectedItems");
    // Ids are turned into text the same way as in itemId, so a selected 7 matches a record whose
    // id is 7 or "7".
    if (selected.is_array())
        for (const Row &id : selected)
            m_rules.selectedIds << (id.is_string() ? toQ(id.get<std::string>()) : toQ(id.dump()));
    // The records come with the route; entries that are no maps are left out.
    const Row &records = rowValue(args, "records");
    if (records.is_array())
        for (const Row &r : records)
            if (r.is_object())
                m_records.push_back(r);
    m_page->setTitle(rowText(args, "title"));
}

QString CustomListSelectPageState::itemTitleBuilder(const Row &record) const { return rowText(record, m_titleField); }

QString CustomListSelectPageState::itemId(const Row &record) const
{
    const Row &v = rowValue(record, m_idField);
    // dump() would put quotes around a string id, so strings are taken as they are and only other
    // values are dumped. A null id becomes an empty text.
    if (v.is_string())
        return toQ(v.get<std::string>());
    return v.is_null() ? QString() : toQ(v.dump());
}

void CustomListSelectPageState::tap(int index)
{
    // An index outside the records is ignored.
    if (index < 0 || index >= int(m_records.size()))
        return;
    const Row record = m_records[size_t(index)];
    switch (m_rules.tap(itemId(record), record)) {
    case PickRules::TapResult::Return:
        goBack(record);
        return;
    case PickRules::TapResult::Changed:
        Q_EMIT changed();
        return;
    case PickRules::TapResult::Nothing:
        return;
    }
}

Row CustomListSelectPageState::selectedItems(bool single) const
{
    return m_rules.result(m_records, [this](const Row &r) { return itemId(r); }, single);
}

void CustomListSelectPageState::goBack(std::optional<Row> result)
{
    // Only the first call finishes the page; a further tap or confirm while it closes is dropped.
    if (m_closing)
        return;
    m_closing = true;
    // Without a record, as from the confirm action, the current selection is the result.
    m_page->finish(result ? std::move(result) : PickRules::closingResult(selectedItems(m_rules.openType == 1)));
}

CustomListSelectPage::CustomListSelectPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("customListSelectPage"));
    m_state = new CustomListSelectPageState(this);
    m_list = new PullRefreshList(this);
    m_list->setObjectName(QStringLiteral("customList"));
    bodyLayout()->addWidget(m_list, 1);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("recordCount"));
    bodyLayout()->addWidget(WidgetUtil::listBottomBar(m_count, this));
    connect(m_state, &CustomListSelectPageState::changed, this, &CustomListSelectPage::rebuild);
}

void CustomListSelectPage::onReady()
{
    m_state->init();
    // Whether a confirm action is needed depends on the rules init has just read, so it cannot be
    // decided in the constructor.
    if (m_state->rules().needsConfirm()) {
        m_confirm = TenantRecordView::iconAction(QStringLiteral("check"), QStringLiteral("确定"), QStringLiteral("confirmAction"),
                                                 [this] { m_state->goBack(); }, this);
        appBar()->addActionWidget(m_confirm);
    }
    rebuild();
}

QList<ListCard *> CustomListSelectPage::cards() const { return m_list->findChildren<ListCard *>(); }

void CustomListSelectPage::rebuild()
{
    QList<QWidget *> rows;
    const Rows &records = m_state->records();
    for (int i = 0; i < int(records.size()); ++i) {
        auto *title = new QLabel(m_state->itemTitleBuilder(records[size_t(i)]));
        title->setFont(views::font(16));
        title->setContentsMargins(16, 14, 16, 14);
        // The card is built with the record's index, and tap uses it to find the record again, so
        // cards and records must keep the same order.
        auto *card = new ListCard(i, title, m_state->isChosen(records[size_t(i)]));
        // The list's column does not ask for heights by width: the card keeps its title's height.
        card->setMinimumHeight(title->sizeHint().height() + 10);
        connect(card, &ListCard::tapped, m_state, &CustomListSelectPageState::tap);
        rows << card;
    }
    m_list->setRows(rows);
    m_count->setText(QStringLiteral("共") + QString::number(records.size()) + QStringLiteral("条记录"));
}
