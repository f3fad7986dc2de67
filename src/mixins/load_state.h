#pragma once
// What a page that shows what the server holds (a record, a request, a goods' figures) knows of
// its load: whether it has come, and why not. A page whose load never succeeded has nothing to act
// on: it shows the failure in place with its retry (LoadFailureView, F5) and offers no action of
// the record; once anything has loaded, a later failure is a toast over what is shown, never an
// empty page.
#include <QString>
#include <exception>

class LoadState
{
public:
    bool loaded() const { return m_loaded; }
    // Why the load failed while nothing has loaded; empty otherwise.
    const QString &failure() const { return m_failure; }
    // Nothing loaded and the reason known: the failure is shown in place with its retry.
    bool failed() const { return !m_loaded && !m_failure.isEmpty(); }

    // What the page shows is the server's (a load, or a save whose reply named the record).
    void succeeded()
    {
        m_loaded = true;
        m_failure.clear();
    }
    // A failed load: kept (and true) only while nothing has loaded.
    bool fail(const std::exception_ptr &failure);
    bool fail(const QString &text);
    // The page starts again from nothing (a new record begun, another record opened).
    void reset()
    {
        m_loaded = false;
        m_failure.clear();
    }

    // A save the server took (its reply named the record) whose read-back failed: the form stays
    // as it was saved, and the user is told so with the cause.
    static QString savedButNotReadText(const QString &cause);

private:
    bool m_loaded = false;
    QString m_failure;
};
