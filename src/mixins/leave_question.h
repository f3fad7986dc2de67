#pragma once
// The question a page asks before it closes, or starts anew, over input not saved. Every page asks
// it here, so each such question is risky alike (it defaults to 取消 and stays above a wait) and
// says one of the two texts.
#include <QCoroTask>
#include <QString>

namespace LeaveQuestion {

enum class Over {
    Editing, // a goods bill open for editing, changed or not: "当前处于编辑状态，确定要退出吗？"
    Unsaved, // a record or bill with changes not saved: "数据还没有保存，确定要退出吗？"
};

QString text(Over over);

// Asks the question; true only when the user confirms leaving.
QCoro::Task<bool> askLeave(Over over);
// Asks it only while `ask` holds (the page is edited, or holds typed work); true at once otherwise.
QCoro::Task<bool> askWhile(bool ask, Over over = Over::Unsaved);

// Held by the window's close while it asks one page (Page::onWillClose): a page's leave reads at
// its start whether the user asked to close the window, and not only to leave the page (a look
// that finds the page's lost save on the server then lets the window close).
class ForTheWindow
{
public:
    ForTheWindow();
    ~ForTheWindow();
    ForTheWindow(const ForTheWindow &) = delete;
    ForTheWindow &operator=(const ForTheWindow &) = delete;
};
bool forTheWindow();

// Held by the window's close while it asks the pages after its user stopped waiting for the
// writes on their way (停止等待): a page whose own save is on its way lets the window go without
// waiting for its answer, as the close's last words say that it is not known.
class WithoutWaiting
{
public:
    WithoutWaiting();
    ~WithoutWaiting();
    WithoutWaiting(const WithoutWaiting &) = delete;
    WithoutWaiting &operator=(const WithoutWaiting &) = delete;
};
bool withoutWaiting();

} // namespace LeaveQuestion
