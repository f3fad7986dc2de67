#pragma once
// Test pieces for record pages opened from a list: a sink that records what a record page reports
// to the list below it, and a navigator that opens the pages it is asked for as the root window
// does and completes a push only once that page has been closed.
#include "common/recording_navigator.h"
#include "mixins/detail_change_sink.h"
#include "pages/routes/route_table.h"
#include "widgets/page.h"

#include <QCoroTimer>
#include <QTimer>
#include <memory>
#include <vector>

namespace centretest {

class RecordingSink : public DetailChangeSink
{
public:
    void setDetailChangeData(const Row &change) override { changes.push_back(change); }
    // Route arguments {id (when given), "_fromState": this sink}.
    Row args(const char *id) const
    {
        Row a = Row::object();
        if (id)
            a["id"] = id;
        a[routeArgKey] = toStd(detailChangeToken());
        return a;
    }
    std::vector<Row> changes;
};

class PageNavigator : public RecordingNavigator
{
public:
    // A test that fails while a page is open ends with the navigator gone and the push still
    // waiting; the event loop of the tear-down then resumed it into the freed navigator. The push
    // looks at this flag, which outlives the navigator, before it looks at the navigator.
    ~PageNavigator() override { *m_alive = false; }

    QCoro::Task<std::optional<Row>> push(QString route, Row args) override
    {
        RecordingNavigator::push(route, args);
        const std::shared_ptr<bool> alive = m_alive;
        std::unique_ptr<Page> p(routes::buildPageForRoute(normalizeRouteName(route)));
        top = p.get();
        p->setRoute(normalizeRouteName(route), args);
        p->resize(420, 760);
        p->show();
        p->onReady();
        closed = false;
        while (*alive && !closed) {
            QTimer t;
            t.setSingleShot(true);
            t.start(10);
            co_await qCoro(t).waitForTimeout();
        }
        if (!*alive)
            co_return std::nullopt;
        top = nullptr;
        co_return result;
    }
    void pop(std::optional<Row> r) override
    {
        RecordingNavigator::pop(r);
        result = r;
        closed = true;
    }
    Page *top = nullptr; // the page open on top, while it is open
    bool closed = false;
    std::optional<Row> result;

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace centretest
