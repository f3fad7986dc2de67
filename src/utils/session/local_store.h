#pragma once
// The local key-value store: session, flags, themes, per-page choices. One JSON object in a
// file of the user's data directory, opened once and read synchronously; writes update the
// memory at once and complete when the file has been replaced (atomically, owner-only).
// A missing or corrupt file starts empty.
#include "utils/row.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

class LocalStore : public QObject
{
    Q_OBJECT
public:
    // The store of the process, opened on first use.
    static LocalStore &instance();
    static QString defaultFilePath();

    Row value(const QString &key) const;        // null when absent
    bool contains(const QString &key) const;
    QStringList keys() const;

    // Each completes when the change is on disk; changes made in one turn of the event loop
    // share one write. A failing write raises AppError (the value stays in memory).
    QCoro::Task<void> setValue(QString key, Row value);
    QCoro::Task<void> remove(QString key);
    QCoro::Task<void> clear();

    // Reads the file again, dropping what is in memory (what a restart does).
    void reopen();
    const QString &filePath() const { return m_filePath; }

Q_SIGNALS:
    void flushed();

private:
    explicit LocalStore(QString filePath, QObject *parent = nullptr);
    void load();
    void scheduleFlush();
    void flush();
    QCoro::Task<void> waitWritten();

    QString m_filePath;
    Row m_data = Row::object();
    quint64 m_generation = 0;          // bumped by every change
    quint64 m_attemptedGeneration = 0; // the last generation a flush tried to write
    quint64 m_writtenGeneration = 0;   // the last generation that reached the disk
    bool m_flushScheduled = false;
    QString m_lastError;
};
