#pragma once

#include <QObject>
#include <QThread>
#include <functional>

// The printer's own thread: print jobs are handed over and the window goes on at once, while the
// jobs print one after the other in the order they came (a ticket never overtakes the invoice
// before it). A job that fails is reported afterwards, in the thread that owns the queue.
class ColaImpresion : public QObject {
    Q_OBJECT
public:
    // Builds and sends one printout in the print thread; false with the reason when it could not.
    using Trabajo = std::function<bool(QString *error)>;

    explicit ColaImpresion(QObject *parent = nullptr);
    // Prints what is still pending, then stops the thread.
    ~ColaImpresion() override;

    void encole(Trabajo trabajo);
    // Returns once every job handed over before has been printed (or has failed).
    void espere();

signals:
    // A job that failed, with its reason; emitted after the job, in this object's thread.
    void fallo(const QString &texto);

private:
    QThread m_hilo;
    QObject m_obrero;  // lives in the print thread; the jobs run in its event queue, in order
};
