#pragma once

#include <QApplication>

class QSocketNotifier;

// The program's application object: the real dialogs, the last-resort error net, and a clean end
// on SIGTERM and SIGINT.
class Aplicacion : public QApplication {
    Q_OBJECT
public:
    // Call first thing in main, before any thread exists (the Firebird client starts its own):
    // blocks SIGTERM and SIGINT in every thread, so the client library's handlers never see them.
    static void bloquee_senales_de_terminacion();

    Aplicacion(int &argc, char **argv);
    // Slots and key handlers guard themselves (platform/guard.h); an error that still reaches
    // the dispatcher goes to the central handler rather than ending the program.
    bool notify(QObject *receiver, QEvent *event) override;

private:
    // Reads the blocked signals from a descriptor and ends the event loops: the program then
    // returns from main, rolling back and detaching on the way out.
    void atienda_senales();

    int m_senales = -1;
    QSocketNotifier *m_notificador = nullptr;
};
