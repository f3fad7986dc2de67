#pragma once
// The app-bar action buttons of a record or bill page by key, in the order they were added, so
// tests and keyboard shortcuts reach a button by what it does. A button deleted with its bar
// reads as absent.
#include <QAbstractButton>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>

class KeyedButtons
{
public:
    void add(const QString &key, QAbstractButton *button) { m_items.append({key, button}); }

    QAbstractButton *button(const QString &key) const
    {
        for (const auto &[k, b] : m_items)
            if (k == key)
                return b.data();
        return nullptr;
    }

    QStringList keys() const
    {
        QStringList out;
        for (const auto &[k, b] : m_items)
            out << k;
        return out;
    }

    // Deletes the buttons still alive and forgets them all (the bar is built anew).
    void deleteAll()
    {
        for (auto &[k, b] : m_items)
            delete b.data();
        m_items.clear();
    }

private:
    QList<QPair<QString, QPointer<QAbstractButton>>> m_items;
};
