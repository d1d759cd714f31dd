#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>

namespace tarvel::ui {

// The answer of work done on another thread, for the interface thread. Made on the interface
// thread for a context (a window waiting for the answer); the callable it gives may be called
// from any thread: done then runs on the interface thread, unless the context has gone by then.
template <typename... Args>
std::function<void(Args...)> answerOn(QObject* context, std::function<void(Args...)> done) {
    return [guard = QPointer<QObject>(context), done = std::move(done)](Args... args) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, args...]() mutable {
                if (guard && done) {
                    done(std::move(args)...);
                }
            },
            Qt::QueuedConnection);
    };
}

}  // namespace tarvel::ui
