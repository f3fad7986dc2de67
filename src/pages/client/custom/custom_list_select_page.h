#pragma once
// "/client_custom_list_select": picks one or several of the records handed over in the route
// arguments (`records`, a list of maps, shown under `title`), one title line per record, by the
// picking rules of the list pages. `itemIdField` ("id") and `itemTitleField` ("name") name the
// record keys; `openType`, `selectType` and `selectedItems` choose the kind of choice.
#include "mixins/pick_rules.h"
#include "widgets/page.h"

class ListCard;
class PullRefreshList;
class QLabel;
class QToolButton;

class CustomListSelectPageState : public QObject
{
    Q_OBJECT
public:
    explicit CustomListSelectPageState(Page *page);
    // Reads the route arguments once.
    void init();

    const Rows &records() const { return m_records; }
    const PickRules &rules() const { return m_rules; }
    QString itemTitleBuilder(const Row &record) const;
    QString itemId(const Row &record) const;
    bool isChosen(const Row &record) const { return m_rules.isSelected(itemId(record)); }
    void tap(int index);
    Row selectedItems(bool single) const;
    // Closes the page with `result`, else with selectedItems(openType == 1).
    void goBack(std::optional<Row> result = std::nullopt);

Q_SIGNALS:
    void changed();

private:
    Page *m_page;
    Rows m_records;
    PickRules m_rules;
    std::string m_idField = "id";
    std::string m_titleField = "name";
    bool m_closing = false;
};

class CustomListSelectPage : public Page
{
    Q_OBJECT
public:
    explicit CustomListSelectPage(QWidget *parent = nullptr);
    void onReady() override;

    CustomListSelectPageState *state() const { return m_state; }
    QList<ListCard *> cards() const;
    QToolButton *confirmButton() const { return m_confirm; }
    QLabel *countLabel() const { return m_count; }

private:
    void rebuild();

    CustomListSelectPageState *m_state;
    PullRefreshList *m_list;
    QToolButton *m_confirm = nullptr;
    QLabel *m_count;
};
