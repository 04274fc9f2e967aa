#pragma once
// Runs posted work in the Qt event loop of the thread that created the dispatcher.

#include <QObject>

#include "platform/ui_dispatcher.h"

class QtUiDispatcher : public platform::IUiDispatcher {
public:
    void Post(std::function<void()> work) override {
        // Queued events to a destroyed receiver are dropped by Qt, as the interface promises.
        QMetaObject::invokeMethod(&receiver_, std::move(work), Qt::QueuedConnection);
    }

private:
    QObject receiver_;
};
