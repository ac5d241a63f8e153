/*
 * Runs print jobs in submission order on a dedicated thread by queuing each one to a worker object
 * that lives there. When a job fails, its reason is posted back to this object's thread as the
 * fallo signal.
 */
#include "print/ventanas/colaimpresion.h"

#include <exception>

ColaImpresion::ColaImpresion(QObject *parent) : QObject(parent)
{
    m_hilo.setObjectName(QStringLiteral("impresion"));
    m_obrero.moveToThread(&m_hilo);
    m_hilo.start();
}

ColaImpresion::~ColaImpresion()
{
    // Lets pending jobs finish before the thread's event loop stops.
    espere();
    m_hilo.quit();
    m_hilo.wait();
}

void ColaImpresion::encole(Trabajo trabajo)
{
    QMetaObject::invokeMethod(
        &m_obrero,
        [this, trabajo = std::move(trabajo)] {
            QString error;
            bool hecho = false;
            // Nothing may unwind out of the print thread's event loop.
            try {
                hecho = trabajo(&error);
            } catch (const std::exception &e) {
                error = QString::fromLocal8Bit(e.what());
            } catch (...) {
                error = QStringLiteral("Error desconocido al imprimir.");
            }
            if (!hecho)
                QMetaObject::invokeMethod(this, [this, error] { emit fallo(error); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void ColaImpresion::espere()
{
    // A blocking empty call returns only once every earlier job has run. Made from the print
    // thread itself, it would deadlock.
    if (QThread::currentThread() != &m_hilo && m_hilo.isRunning())
        QMetaObject::invokeMethod(&m_obrero, [] {}, Qt::BlockingQueuedConnection);
}
