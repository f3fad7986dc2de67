#pragma once
// Helpers shared by every test program.
#include <QCoroTask>
#include <QString>

class QWidget;

namespace testsupport {

// Where screenshots and other test output go (build-test/test-output).
QString outputDir();

// Grabs the widget into <outputDir>/<name>.png and returns the path.
QString saveScreenshot(QWidget *widget, const QString &name);

// Runs a coroutine to completion on the event loop; exceptions propagate.
template<typename T>
T runTask(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}
inline void runTask(QCoro::Task<void> &&task) { QCoro::waitFor(std::move(task)); }

// Spins the event loop for ms milliseconds.
void spin(int ms);

} // namespace testsupport
