#pragma once
// What the program's root pages (the main page and the custom and report main pages) share: back
// pressed twice to leave, the new-bill route of the user, and the clean-up when the root goes.
#include "utils/page_life.h"
#include "utils/row.h"

#include <QCoroTask>

#include <QPointer>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <functional>
#include <optional>

// A back press leaves only when it comes within `windowUs` of the press before it; any other
// shows "再按一次退出" and starts the window anew.
class ExitPress
{
public:
    // The longest pause between the two back presses that leave the program.
    static constexpr qint64 windowUs = 1000000;

    ExitPress(); // on the monotonic clock
    // The clock in microseconds (tests set their own).
    void setClock(std::function<qint64()> nowUs) { m_clock = std::move(nowUs); }
    // True: this press leaves.
    bool press();

private:
    std::function<qint64()> m_clock;
    std::optional<qint64> m_last;
};

namespace RootPage {

// The new-bill route of the user: dest_add_bill_page_id, else add_bill_page_id; empty without a user.
QString addBillTarget(const std::optional<Row> &user);
// The user's new-bill route from the cached user record, else from the record read again; empty
// when neither names one. A failed read reaches the caller.
QCoro::Task<QString> readAddBillTarget();
// Opens the new-bill page (开单) the user's record names: a page this program has not is told
// rather than opened as the unknown page; without a route, says that none is configured. True
// when a page opened.
bool openAddBillTarget(const QString &target);
// 开单 on the root page `page`, whose life is `life`: the new-bill page the cached user record
// names opens at once. Else the record is read first under a wait that says so and offers its way
// out (停止等待, Esc); stopped or failed, that is said and nothing opens, then or when the answer
// comes. What is typed meanwhile (a scan) waits, and goes on into the new bill as it does after
// 新增; where no page opened it goes with the wait.
QCoro::Task<void> openAddBill(PageLife life, QPointer<QWidget> page);

// The root page goes: the printers are let go and, when the local option says so, the image cache
// is cleared.
void disposeAtExit();

} // namespace RootPage
