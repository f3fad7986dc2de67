/*
 * Backs the tests' waits, fixed day and output files. A wait polls its condition between short
 * turns of the event loop, so timers and replies keep running meanwhile; the day and the time-outs
 * are set through static calls and outlast the call that set them.
 */
#include "common/test_support.h"

#include "utils/http/http_util.h"

#include "utils/clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace testsupport {

QDate testDay() { return QDate::fromString(QString::fromLatin1(kTestDay), Qt::ISODate); }

ScopedToday::ScopedToday(const QDate &day) { Clock::setToday(day); }

// Goes back to the test day, not to the day before this scope: after a nested scope ends, the
// outer one's day is gone too.
ScopedToday::~ScopedToday() { Clock::setToday(testDay()); }

QString outputDir()
{
    const QString dir = QStringLiteral(CORVANE_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    return dir;
}

QString fixturesDir()
{
    return QStringLiteral(CORVANE_FIXTURES_DIR);
}

QString saveScreenshot(QWidget *widget, const QString &name)
{
    const QString path = outputDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int waitLimit(int ms)
{
    // Read once, at the first wait; unset, non-numeric, 0 or negative gives 3, so 20000 ms becomes
    // 60000.
    static const int scale = [] {
        bool ok = false;
        const int s = qEnvironmentVariableIntValue("CORVANE_TEST_WAIT_SCALE", &ok);
        return ok && s > 0 ? s : 3;
    }();
    return ms * scale;
}

bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    const int limit = waitLimit(ms);
    while (!done() && t.elapsed() < limit)
        spin(10);
    // Asked once more, since the last spin may have met the condition just as the time ran out.
    return done();
}

} // namespace testsupport

void testsupport::setWriteSilence(int ms)
{
    // Starts from the current time-outs, so the others keep their values.
    HttpTimeouts t = HttpUtil::timeouts();
    t.silentAfterMs = ms;
    HttpUtil::setTimeouts(t);
}
