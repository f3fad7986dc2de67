#pragma once
// The title of a bill editor: the plain title text, or while the bill is new a drop-down of the
// bill kinds one may switch to, and the 历史记录 action of a new bill.
#include "utils/row.h"

#include <QCoroTask>
#include <QString>

class BillCommonCore;

class BillAppBarMixin
{
public:
    explicit BillAppBarMixin(BillCommonCore &host) : m_host(host) {}

    // The plain title text (company pages: their company title).
    QString appTitleText() const;
    // {id, name, routeName, arguments} of the kinds in the host kind's drop-down, in order.
    Row dropDownHeaderItems() const;
    // The host's own item; null when the host has no drop-down.
    Row currentDropDownHeaderItem() const;
    // Whether the title is a drop-down now (a new bill of a kind with items).
    bool showsDropDown() const;
    // Switches to another kind's page, asking first when the bill has unsaved changes.
    QCoro::Task<void> chooseDropDownItem(Row item);
    // Opens the kind's list on top of the editor.
    QCoro::Task<void> toHistory();

    // What a saved bill is, shown beside its title: "已作废", "已完成", "已审核" (state 1), else
    // the draft's name ("未审核" for the goods bills, "草稿" for the money bills, as their lists
    // call them); empty for a new bill.
    enum class StateTag { None, Draft, Audited, Finished, Canceled };
    StateTag stateTag() const;
    static QString stateTagText(StateTag tag, bool moneyBill);

private:
    BillCommonCore &m_host;
};
