#include "widgets/list/list_date_pickers.h"

#include "widgets/controls/control_support.h"
#include "widgets/messages/dialog_sheet.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QLabel>
#include <QPointer>

namespace {

QPointer<DialogSheet> g_open;
QList<QPointer<QCalendarWidget>> g_calendars;

QCalendarWidget *makeCalendar(QDate selected, QDate first, QDate last, QWidget *parent)
{
    auto *cal = new QCalendarWidget(parent);
    cal->setObjectName(QStringLiteral("listDateCalendar"));
    cal->setDateRange(first, last);
    cal->setFirstDayOfWeek(Qt::Monday);
    cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cal->setGridVisible(false);
    cal->setSelectedDate(selected.isValid() ? selected : QDate::currentDate());
    cal->setMinimumSize(260, 220);
    return cal;
}

QWidget *labelled(const QString &text, QCalendarWidget *cal, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto *label = new QLabel(text, box);
    label->setStyleSheet(QStringLiteral("color:%1;").arg(ctl::css(ctl::primaryColor())));
    col->addWidget(label);
    cal->setParent(box);
    col->addWidget(cal);
    return box;
}

// Waits for OK or cancel; true for OK.
QCoro::Task<bool> answered(QPointer<DialogSheet> sheet)
{
    if (!sheet)
        co_return false;
    const DialogSheet::Answer answer = co_await sheet->nextAnswer();
    if (!sheet)
        co_return false;
    sheet->finish();
    co_return answer.kind == DialogSheet::AnswerKind::Ok;
}

DialogSheet::Spec spec(const QString &title)
{
    DialogSheet::Spec s;
    s.title = title;
    s.okText = QStringLiteral("确定");
    s.cancelText = QStringLiteral("取消");
    s.barrierDismissible = true;
    return s;
}

} // namespace

namespace ListDatePickers {

QCoro::Task<std::optional<QDate>> pickDate(QDate initial, QDate first, QDate last)
{
    QWidget *host = ctl::hostWindow();
    if (!host)
        co_return std::nullopt;
    auto *content = new QWidget();
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    QPointer<QCalendarWidget> cal = makeCalendar(initial, first, last, content);
    col->addWidget(cal);
    QPointer<DialogSheet> sheet = new DialogSheet(host, spec(QStringLiteral("选择日期")), content);
    g_open = sheet;
    g_calendars = {cal};
    const bool ok = co_await answered(sheet);
    if (!ok || !cal)
        co_return std::nullopt;
    co_return cal->selectedDate();
}

QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickDateRange(QDate begin, QDate end, QDate first, QDate last)
{
    QWidget *host = ctl::hostWindow();
    if (!host)
        co_return std::nullopt;
    auto *content = new QWidget();
    // Side by side where there is room, one above the other on a narrow window.
    auto *row = new QBoxLayout(ctl::isMobileSize(host) ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    QPointer<QCalendarWidget> from = makeCalendar(begin, first, last, content);
    QPointer<QCalendarWidget> to = makeCalendar(end, first, last, content);
    row->addWidget(labelled(QStringLiteral("开始日期"), from, content));
    row->addWidget(labelled(QStringLiteral("截止日期"), to, content));
    QPointer<DialogSheet> sheet = new DialogSheet(host, spec(QStringLiteral("选择日期范围")), content);
    g_open = sheet;
    g_calendars = {from, to};
    const bool ok = co_await answered(sheet);
    if (!ok || !from || !to)
        co_return std::nullopt;
    QDate a = from->selectedDate();
    QDate b = to->selectedDate();
    if (b < a)
        std::swap(a, b);
    co_return std::make_pair(a, b);
}

DialogSheet *openSheet() { return g_open.data(); }

QCalendarWidget *calendar(int index)
{
    if (!g_open || index < 0 || index >= g_calendars.size())
        return nullptr;
    return g_calendars.at(index).data();
}

} // namespace ListDatePickers
