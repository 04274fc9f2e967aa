#pragma once
// Runs the event loop until a condition holds, or gives up after a while. The loop sleeps in
// the event dispatcher, so posted events are handled as promptly as in the program itself.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

template <typename Condition>
bool WaitFor(Condition condition, int timeoutMs = 5000) {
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
    check.start(2);
    loop.exec();
    return condition();
}

inline void Pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
