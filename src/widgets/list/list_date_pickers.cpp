#include "widgets/list/list_date_pickers.h"

#include "widgets/controls/control_support.h"
#include "widgets/messages/dialog_sheet.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QLabel>
#include <QPointer>
#include <QTextCharFormat>
#include <memory>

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
    cal->setMinimumSize(300, 230);
    return cal;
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
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *caption = new QLabel(content);
    caption->setObjectName(QStringLiteral("listDateRangeCaption"));
    caption->setStyleSheet(QStringLiteral("color:%1;").arg(ctl::css(ctl::primaryColor())));
    col->addWidget(caption);
    QPointer<QCalendarWidget> cal = makeCalendar(begin, first, last, content);
    col->addWidget(cal);

    // One calendar for the range: the first click starts it, the second ends it (an earlier day
    // starts it anew); the days of the range are tinted.
    auto range = std::make_shared<std::pair<QDate, QDate>>(begin.isValid() ? begin : QDate::currentDate(),
                                                          end.isValid() ? end : QDate::currentDate());
    if (range->second < range->first)
        std::swap(range->first, range->second);
    auto pickingEnd = std::make_shared<bool>(false);
    auto show = [cal, caption, range] {
        if (!cal)
            return;
        cal->setDateTextFormat(QDate(), QTextCharFormat());
        QTextCharFormat tint;
        tint.setBackground(ctl::withOpacity(ctl::primaryColor(), 0.2));
        for (QDate d = range->first; d.isValid() && d <= range->second; d = d.addDays(1))
            cal->setDateTextFormat(d, tint);
        caption->setText(QStringLiteral("%1 - %2").arg(range->first.toString(QStringLiteral("yyyy.MM.dd")),
                                                       range->second.toString(QStringLiteral("yyyy.MM.dd"))));
    };
    QObject::connect(cal, &QCalendarWidget::clicked, content, [range, pickingEnd, show](const QDate &date) {
        if (*pickingEnd && date >= range->first) {
            range->second = date;
            *pickingEnd = false;
        } else {
            range->first = date;
            range->second = date;
            *pickingEnd = true;
        }
        show();
    });
    show();
    QPointer<DialogSheet> sheet = new DialogSheet(host, spec(QStringLiteral("选择日期范围")), content);
    g_open = sheet;
    g_calendars = {cal};
    const bool ok = co_await answered(sheet);
    if (!ok)
        co_return std::nullopt;
    co_return *range;
}

DialogSheet *openSheet() { return g_open.data(); }

QCalendarWidget *calendar(int index)
{
    if (!g_open || index < 0 || index >= g_calendars.size())
        return nullptr;
    return g_calendars.at(index).data();
}

} // namespace ListDatePickers
