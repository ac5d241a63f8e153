#pragma once

#include "electronico/cola.h"
#include "electronico/configuracion.h"
#include "electronico/servicio.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <exception>

class QNetworkAccessManager;
class QNetworkReply;
class Tfdm;

namespace electronico {

// Sends the queue's due documents and adjustment notes to the tax authority, one at a time, in the background of the
// event loop: the point of sale never waits for it. A document goes for its verdict, or to the
// test set it was put in; for a document in validation the verdict is asked for. Each answer is
// written to the queue as it comes; a document that did not get through is tried again later
// (Cola::espera_segundos). Its failures go to the status line; no failure stops its rounds.
class Remitente : public QObject {
    Q_OBJECT
public:
    // `reloj` gives the moment of each signature (the current time when empty).
    Remitente(Tfdm &dm, Configuracion config, QObject *parent = nullptr, std::function<QDateTime()> reloj = {});
    ~Remitente() override;

    // Starts a round over the documents due at `ahora` (now when invalid), unless one is going on.
    void envie_pendientes(const QDateTime &ahora = QDateTime());
    bool enviando() const { return m_enviando; }
    // A round every `segundos` while the program runs.
    void inicie(int segundos);

signals:
    // A round has sent everything that was due (or could not).
    void ronda_terminada();

private:
    void siguiente();
    void termine(Cola &cola, qint64 factura, Operacion operacion, QNetworkReply *reply);
    // A failure of the background work: on the status line and in the error log, never a dialog.
    void avise(std::exception_ptr error);

    Tfdm &m_dm;
    Configuracion m_config;
    Cola m_cola;   // the invoices' documents
    Cola m_notas;  // their adjustment notes
    QNetworkAccessManager *m_red;
    QTimer m_reloj;
    std::deque<std::pair<Cola *, qint64>> m_turno;
    QDateTime m_ahora;
    bool m_enviando = false;
};

} // namespace electronico
