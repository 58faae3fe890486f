#pragma once
// Acting on a modal dialog from inside its exec(): `act` runs on the first
// modal widget of type T once it shows; whatever `act` leaves open is then
// rejected, so a test never hangs on a dialog. `ran` tells afterwards
// whether it showed at all.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

template<typename T>
void WhenModal(std::function<void(T *)> act, bool *ran)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act, ran] {
        T *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!modal)
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
        *ran = true;
        if (modal->isVisible())
            modal->reject();
    });
    timer->start();
}
