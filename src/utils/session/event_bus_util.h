#pragma once
// The process-wide event bus: one page tells others that shared data changed without knowing
// who listens. Listeners subscribed when an event is fired get it after the firing call has
// returned, on the UI thread; events are not replayed to later listeners.
#include "utils/row.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <functional>

struct DataChangedEvent {
    QString name;
    Row data = Row::object();
};
Q_DECLARE_METATYPE(DataChangedEvent)

class EventBusUtil : public QObject
{
    Q_OBJECT
public:
    static EventBusUtil *getInstance();

    void fire(const DataChangedEvent &event);
    void fire(const QString &name, const Row &data = Row::object()) { fire(DataChangedEvent{name, data}); }

    // Subscribes until `context` is destroyed (or the returned connection is disconnected).
    // Each listener filters by name.
    QMetaObject::Connection listen(QObject *context, std::function<void(const DataChangedEvent &)> listener);

Q_SIGNALS:
    void dataChanged(const DataChangedEvent &event);

private:
    using QObject::QObject;
};
