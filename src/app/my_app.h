#pragma once
// The root window: one stack of pages with named-route navigation. It is the program's
// navigator; pages await the result of a page they open.
#include "utils/navigator.h"
#include "widgets/page.h"

#include <QMainWindow>
#include <QPointer>
#include <vector>

class QStackedWidget;

// Completes the push of one route when the route leaves the stack.
class RouteHandle : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void done(std::optional<Row> result);
};

class MyApp : public QMainWindow, public Navigator
{
    Q_OBJECT
public:
    explicit MyApp(QWidget *parent = nullptr);
    ~MyApp() override;

    // Opens the initial route; the program calls it once after showing the window.
    void start(const QString &initialRoute = QStringLiteral("/start"));

    QCoro::Task<std::optional<Row>> push(QString route, Row args) override;
    void pushReplacement(QString route, Row args) override;
    void pushAndRemoveUntil(QString route, Row args, QString untilRoute) override;
    void pop(std::optional<Row> result) override;
    void popUntil(QString route) override;
    QString currentRoute() const override;

    Page *currentPage() const;
    int depth() const { return static_cast<int>(m_stack.size()); }
    Page::SizeClass sizeClass() const { return Page::sizeClassFor(width()); }

    // The user's back (Esc, Alt+Left, the app bar's arrow): asks the page, then pops it; on a
    // page that back never pops, a yes closes the program.
    QCoro::Task<void> handleBack();

Q_SIGNALS:
    void sizeClassChanged(Page::SizeClass sizeClass);
    void routeChanged(const QString &route);
    // Emitted when the last page leaves or a root page agrees to close the program.
    void exitRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Entry {
        QPointer<Page> page;
        QString route;
        QPointer<RouteHandle> handle;
    };
    Entry makeEntry(const QString &route, const Row &args);
    void showEntry(Entry entry);
    void removeTop(std::optional<Row> result);
    void refreshTop();

    QStackedWidget *m_pages;
    std::vector<Entry> m_stack;
    Page::SizeClass m_sizeClass;
    bool m_backInFlight = false;
};
