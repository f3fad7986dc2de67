#pragma once
// What asks a list view for its next page, the same for every list of the program (the list
// pages, the statements): a scroll to within `nearEnd` of the rows' end, and, once a page has come
// or the view has changed, rows that end within the mark by themselves, as rows that do not even
// fill the view do. Such a view cannot be scrolled, so without this its later pages could never be
// asked for. A next page that failed is asked again only by the user (a scroll, a click on the
// load-more line), never over and over by itself.
#include <QObject>
#include <QPointer>
#include <functional>

class QScrollBar;

class NextPageTrigger : public QObject
{
    Q_OBJECT
public:
    struct Source {
        // The view is up and its rows are there to be added to.
        std::function<bool()> ready;
        // Fewer rows are held than the row count.
        std::function<bool()> hasMore;
        // A reload (its first page) is on its way.
        std::function<bool()> loading;
        // A next page is on its way.
        std::function<bool()> loadingMore;
        // The last next page failed.
        std::function<bool()> failed;
        // The vertical scroll bar of the view that shows the rows now; none while none does.
        std::function<QScrollBar *()> shownBar;
        std::function<void()> loadNext;
    };

    static constexpr int nearEnd = 200;

    explicit NextPageTrigger(Source source, QObject *parent = nullptr);

    // Scrolling this bar (a view that can show the rows) asks when it comes near the end.
    void watch(QScrollBar *bar);
    // After a page came or the view changed: checked once the view has laid its rows out.
    void checkSoon();

private:
    void check(bool fromScroll);

    Source m_source;
};
