/*
 * Installs the program's dialogs and turns SIGTERM and SIGINT, once bloquee_senales_de_terminacion
 * has blocked them, into a descriptor the event loop watches; reading it ends every event loop.
 * notify runs each event dispatch inside guarded.
 */
#include "app/aplicacion.h"

#include "core/guard.h"
#include "platform/qtdialogs.h"

#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t senalesDeTerminacion()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

void Aplicacion::bloquee_senales_de_terminacion()
{
    const sigset_t set = senalesDeTerminacion();
    // The mask is inherited by threads created afterwards, which is why this must run before any
    // thread starts.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

Aplicacion::Aplicacion(int &argc, char **argv) : QApplication(argc, argv)
{
    static QtDialogs dialogs;
    Dialogs::setCurrent(&dialogs);

    const sigset_t set = senalesDeTerminacion();
    // signalfd only reports signals that are blocked; if it fails (m_senales < 0) no notifier is
    // made.
    m_senales = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_senales >= 0) {
        m_notificador = new QSocketNotifier(m_senales, QSocketNotifier::Read, this);
        connect(m_notificador, &QSocketNotifier::activated, this, &Aplicacion::atienda_senales);
    }
}

void Aplicacion::atienda_senales()
{
    signalfd_siginfo info;
    // The descriptor is non-blocking, so the loop reads until no complete record is left and the
    // notifier does not fire again for the same signals.
    while (read(m_senales, &info, sizeof info) == ssize_t(sizeof info)) {
    }
    // Modal windows run event loops of their own; exit() ends every one of them.
    QCoreApplication::exit(0);
}

bool Aplicacion::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
