/*
 * Keeps one JSON object in memory and mirrors it to a file. Each change edits the object, takes
 * the next generation number and queues a flush, which writes the whole object. The flush records
 * the generation it tried and, on success, the one it wrote. A waiting caller compares its own
 * number with both to learn that the write is over and whether it worked.
 */
#include "utils/session/local_store.h"

#include "utils/http/app_error.h"
#include "utils/text/file_error_text.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

LocalStore &LocalStore::instance()
{
    // Never destroyed: pending changes are written when the application is about to quit.
    static LocalStore *store = new LocalStore(defaultFilePath());
    return *store;
}

QString LocalStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/local_store.json");
}

LocalStore::LocalStore(QString filePath, QObject *parent) : QObject(parent), m_filePath(std::move(filePath))
{
    load();
    if (auto *app = QCoreApplication::instance()) {
        // At quitting, the queued flush may get no further turn of the event loop, so a change not
        // yet tried is written directly.
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (m_attemptedGeneration < m_generation)
                flush();
        });
    }
}

void LocalStore::load()
{
    m_data = Row::object();
    QFile f(m_filePath);
    if (!f.open(QIODevice::ReadOnly))
        return;
    auto parsed = parseJson(f.readAll());
    if (parsed && parsed->is_object())
        m_data = std::move(*parsed);
}

void LocalStore::reopen()
{
    if (m_attemptedGeneration < m_generation)
        flush();
    load();
}

Row LocalStore::value(const QString &key) const
{
    return rowValue(m_data, key.toStdString());
}

bool LocalStore::contains(const QString &key) const
{
    return rowHas(m_data, key.toStdString());
}

QStringList LocalStore::keys() const
{
    QStringList out;
    for (auto it = m_data.begin(); it != m_data.end(); ++it)
        out.append(toQ(it.key()));
    return out;
}

QCoro::Task<void> LocalStore::setValue(QString key, Row value)
{
    m_data[key.toStdString()] = std::move(value);
    co_await waitWritten();
}

QCoro::Task<void> LocalStore::remove(QString key)
{
    m_data.erase(key.toStdString());
    co_await waitWritten();
}

QCoro::Task<void> LocalStore::clear()
{
    m_data = Row::object();
    co_await waitWritten();
}

void LocalStore::scheduleFlush()
{
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    QMetaObject::invokeMethod(this, [this] { flush(); }, Qt::QueuedConnection);
}

void LocalStore::flush()
{
    m_flushScheduled = false;
    const quint64 generation = m_generation;
    // reopen() can flush while a queued call is still pending; that call then finds nothing left
    // to write.
    if (generation <= m_attemptedGeneration)
        return;
    // Set before the write, so that waiters stop waiting after a failure too; m_writtenGeneration
    // tells them the result.
    m_attemptedGeneration = generation;
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile f(m_filePath);
    bool ok = f.open(QIODevice::WriteOnly);
    if (ok) {
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray text = dumpJson(m_data);
        // After a short write or a failed commit the old file stays, since QSaveFile replaces it
        // only in commit().
        ok = f.write(text) == text.size() && f.commit();
    }
    if (ok) {
        QFile::setPermissions(m_filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_writtenGeneration = generation;
    } else {
        m_lastError = FileErrorText::of(f.error());
    }
    Q_EMIT flushed();
}

QCoro::Task<void> LocalStore::waitWritten()
{
    // Three changes in one turn take generations 1, 2 and 3 and queue one flush, which writes 3;
    // all three waiters then find both counters at 3 and return.
    const quint64 generation = ++m_generation;
    scheduleFlush();
    while (m_attemptedGeneration < generation)
        co_await qCoro(this, &LocalStore::flushed);
    if (m_writtenGeneration < generation)
        throw AppError::text(QStringLiteral("保存本地数据失败：%1").arg(m_lastError));
}
