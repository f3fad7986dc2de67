#pragma once
// A navigator for tests: records every call and answers pushes from a script.
#include "utils/messages/navigator.h"

#include "widgets/page.h"

#include <deque>
#include <memory>
#include <functional>
#include <vector>

class RecordingNavigator : public Navigator
{
public:
    struct Call {
        QString kind; // "push", "pushReplacement", "pushAndRemoveUntil", "pop", "popUntil"
        QString route;
        Row args;
        QString untilRoute;
        std::optional<Row> result;
    };

    RecordingNavigator() { Navigator::install(this); }
    ~RecordingNavigator() override
    {
        if (Navigator::instance() == this)
            Navigator::install(nullptr);
    }

    // The next push completes with this result (FIFO); without a scripted result it completes
    // with std::nullopt, as if the user went back.
    void scriptResult(std::optional<Row> result) { m_results.push_back(std::move(result)); }
    // Called on every push before answering (lets a test look at the arguments).
    std::function<void(const Call &)> onPush;

    const std::vector<Call> &calls() const { return m_calls; }
    std::vector<QString> routes() const
    {
        std::vector<QString> r;
        for (const auto &c : m_calls)
            r.push_back(c.route);
        return r;
    }
    void clear() { m_calls.clear(); }

    QCoro::Task<std::optional<Row>> push(QString route, Row args) override
    {
        Call c{QStringLiteral("push"), normalizeRouteName(route), args, {}, {}};
        m_calls.push_back(c);
        m_stack.push_back(c.route);
        if (onPush)
            onPush(c);
        std::optional<Row> result;
        if (!m_results.empty()) {
            result = m_results.front();
            m_results.pop_front();
        }
        m_stack.pop_back();
        co_return result;
    }
    void pushReplacement(QString route, Row args) override
    {
        m_calls.push_back({QStringLiteral("pushReplacement"), normalizeRouteName(route), args, {}, {}});
        if (!m_stack.empty())
            m_stack.pop_back();
        m_stack.push_back(normalizeRouteName(route));
    }
    void pushAndRemoveUntil(QString route, Row args, QString untilRoute) override
    {
        m_calls.push_back({QStringLiteral("pushAndRemoveUntil"), normalizeRouteName(route), args, untilRoute, {}});
        if (untilRoute.isEmpty())
            m_stack.clear();
        m_stack.push_back(normalizeRouteName(route));
    }
    void pop(std::optional<Row> result) override
    {
        m_calls.push_back({QStringLiteral("pop"), currentRoute(), Row(), {}, result});
        if (!m_stack.empty())
            m_stack.pop_back();
    }
    void popUntil(QString route) override
    {
        m_calls.push_back({QStringLiteral("popUntil"), normalizeRouteName(route), Row(), {}, {}});
        while (!m_stack.empty() && m_stack.back() != normalizeRouteName(route))
            m_stack.pop_back();
    }
    QString currentRoute() const override { return m_stack.empty() ? QString() : m_stack.back(); }
    // Which routes open a page; unset: every route does. A test of the real route table sets
    // it to the table's answer.
    std::function<bool(const QString &route)> pages;
    bool hasPage(const QString &route) const override { return !pages || pages(normalizeRouteName(route)); }
    // Records the push as "pushPage" and keeps the built page for the test to look at.
    QCoro::Task<std::optional<Row>> pushPage(QString route, std::function<Page *()> build) override
    {
        m_calls.push_back({QStringLiteral("pushPage"), normalizeRouteName(route), Row::object(), {}, {}});
        lastPage.reset(build ? build() : nullptr);
        co_return std::nullopt;
    }
    std::unique_ptr<Page> lastPage;

private:
    std::vector<Call> m_calls;
    std::vector<QString> m_stack;
    std::deque<std::optional<Row>> m_results;
};
