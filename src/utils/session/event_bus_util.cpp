#include "utils/session/event_bus_util.h"

#include <QCoreApplication>

EventBusUtil *EventBusUtil::getInstance()
{
    static EventBusUtil *bus = [] {
        qRegisterMetaType<DataChangedEvent>();
        return new EventBusUtil(QCoreApplication::instance());
    }();
    return bus;
}

void EventBusUtil::fire(const DataChangedEvent &event)
{
    Q_EMIT dataChanged(event);
}

QMetaObject::Connection EventBusUtil::listen(QObject *context, std::function<void(const DataChangedEvent &)> listener)
{
    // Queued: each listener connected now gets its own copy later, after fire() returned.
    return connect(this, &EventBusUtil::dataChanged, context, std::move(listener), Qt::QueuedConnection);
}
