#pragma once
// Runs the event loop until a condition holds, or gives up after a while. The loop sleeps in
// the event dispatcher, so posted events are handled as promptly as in the program itself.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

// `checkEveryMs` is how often the condition is looked at.
template <typename Condition>
bool WaitFor(Condition condition, int timeoutMs = 5000, int checkEveryMs = 2) {
    if (condition()) {
        return true;
    }
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition() || clock.elapsed() > timeoutMs) {
            loop.quit();
        }
    });
    check.start(checkEveryMs);
    loop.exec();
    return condition();
}

inline void Pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
