#pragma once

#include "electronico/configuracion.h"
#include "electronico/documento.h"
#include "electronico/firma.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class Tfdm;

namespace electronico {

// The states of a queued document (DOEL_ESTADO).
inline const QString kPendiente = QStringLiteral("PENDIENTE");
inline const QString kNoEntregado = QStringLiteral("NO ENTREGADO");
inline const QString kEnValidacion = QStringLiteral("EN VALIDACION");
inline const QString kAceptado = QStringLiteral("ACEPTADO");
inline const QString kRechazado = QStringLiteral("RECHAZADO");
inline const QString kError = QStringLiteral("ERROR");

// What a row of the queue is: the invoice's document, or the adjustment note that annuls it.
enum class Clase { Documento, Nota };

// One row of DOCUMENTOS_ELECTRONICOS.
struct Fila {
    qint64 factura = 0;
    Clase clase = Clase::Documento;
    QString motivo;       // a note's reason
    qint64 nota = 0;      // a note's own number, after the notes' prefix in `numero`
    QString numero;
    QDateTime emision;
    QString medio_pago;
    QString cude;
    QString qr;
    QByteArray xml;
    QString estado;
    int intentos = 0;
    QString respuesta;
    QDateTime creado, ultimo, proximo, aceptado;
    QString set_pruebas;  // the test set it goes to; empty: it is sent for its verdict
    QString clave_zip;    // the key of its test-set send, to ask for the verdict with
    QString archivo;      // the common part of its file names (nombre_base), once it was sent
};

// What one send brought back.
struct Respuesta {
    enum class Tipo { Aceptado, Rechazado, NoEntregado, EnValidacion } tipo = Tipo::NoEntregado;
    QString mensaje;  // the tax authority's message, its rule codes, or why it was not reached
    QString clave_zip;  // in validation: the key to ask for the verdict with
};

// The queue of electronic documents in the company database. Each invoice of an issuing company
// is born with its row (the database adds it in the invoice's own transaction); the point of sale
// fills it in at once, and what a stopped program left unfilled is filled in at the next start
// and before each send round (complete). The sender takes the documents that are due and writes
// back what the tax authority answered. Every write is a short transaction of its own, so a
// program that ends at any moment leaves the queue as its last commit said.
class Cola {
public:
    // The queue of the invoices' documents, or with `clase` Nota of their adjustment notes; a
    // row of either is named by its invoice. `reloj` gives the moment of a signature (the
    // current time when empty).
    explicit Cola(Tfdm &dm, std::function<QDateTime()> reloj = {}, Clase clase = Clase::Documento);

    // Builds and signs the document of stored invoice `factId`, sold at `emision`, into its row:
    // its number, CUDE and QR, what the printed invoice needs, and its XML signed at once (the
    // tax authority refuses a signature of another day than the issue's). A document that
    // cannot be built, or whose certificate cannot be read, is stored in state ERROR with the
    // reason, which also goes to the status line and the error log: the sale is never stopped by
    // it. A database that fails for a moment leaves the row to be filled in later (complete).
    // False in both cases.
    bool encole(qint64 factId, const Configuracion &config, const QDateTime &emision,
                const QString &medio_pago = QStringLiteral("10"));
    // The owner's annulment of invoice `factId` in full, at `cuando`, for `motivo` (a queue of
    // notes): the invoice is marked annulled and its adjustment note numbered in one transaction,
    // then the note is built and signed, referencing the invoice's document by number, CUDE and
    // date, and queued for the same sender. Empty when done; else why not (nothing changed), or,
    // with the invoice annulled, why the note waits in ERROR for the owner's resend.
    QString anule(qint64 factId, const QString &motivo, const Configuracion &config, const QDateTime &cuando);
    // Fills in every row a stopped program (or a database gone for a moment) left without its
    // document or note, with the moment stored for it; answers how many it filled in.
    int complete(const Configuracion &config);
    // The common part of the names of the files document `factId` travels in: given once, from
    // the counter of the year of `ahora` in Colombia.
    QString archivo(qint64 factId, const Configuracion &config, const QDateTime &ahora);
    // Signs the document of `fila` (a row read with its XML) when it has none yet (a row queued
    // unsigned by an earlier version of the program), at the signature's real moment: built again
    // from the stored invoice with its issue time, so its CUDE is the one stored and printed. A
    // database failure is thrown, the document unchanged.
    // `fila` then holds what was stored. False, with the document in ERROR and the reason, when
    // it cannot be signed or would no longer give that CUDE (the owner's resend builds it anew);
    // false as well for a document in ERROR; true, doing nothing, for one signed already.
    bool firme(Fila &fila, const Configuracion &config);
    // Read once for the queue's life (the point of sale and the sender each keep one): the
    // issuer, and the configuration's signing certificate (again when the configuration names
    // another), whose key takes thousands of derivation rounds to unwrap.
    const Parte &emisor();
    const Certificado &certificado(const Configuracion &config);

    // The row of invoice `factId`; its XML only when `conXml` (the printed invoice needs none).
    std::optional<Fila> fila(qint64 factId, bool conXml = true);
    // Every row of documents and notes, newest first, without the XML.
    std::vector<Fila> filas();
    // The documents whose turn has come: pending, or not delivered or in validation and due at
    // `ahora`.
    std::vector<qint64> vencidos(const QDateTime &ahora);
    // Takes document `factId` for one send until `hasta`: false when another sender has it or
    // it is no longer due. Keeps two workstations from sending the same document at once.
    bool tome(qint64 factId, const QDateTime &ahora, const QDateTime &hasta);
    // Writes the answer of a send made at `ahora`; a document not delivered, or in validation,
    // is due again after a wait that doubles with each attempt. A document in validation that
    // could not be asked about stays in validation: its ZIP is with the tax authority already.
    void registre(qint64 factId, const Respuesta &respuesta, const QDateTime &ahora);
    // The owner's resend: a document neither accepted nor in validation is built and signed
    // again (same issue time, so the same CUDE for the same data) and is due at once; to the
    // configuration's test set when `alSetPruebas` (an invoice of the test set's prefix only),
    // else for its verdict.
    bool reenvie(qint64 factId, const Configuracion &config, const QDateTime &ahora, bool alSetPruebas = false);
    // Whether invoice `factId` is of the test set's prefix: only those go to the test set.
    bool del_set(qint64 factId, const Configuracion &config);
    // How many documents created before `limite` are still not accepted nor rejected.
    int atrasados(const QDateTime &limite);

    // The wait before attempt number `intentos` + 1: 1, 2, 4, ... minutes, at most an hour.
    static qint64 espera_segundos(int intentos);

private:
    struct Construido {
        QString numero, cude, qr;
        QByteArray xml;
    };
    std::optional<Documento> lea(const Configuracion &config, qint64 factId, const QDateTime &emision,
                                 const QString &medio_pago);
    Construido construya(const Configuracion &config, qint64 factId, const QDateTime &emision,
                         const QString &medio_pago, bool firmado);
    QString codigo() const;  // DOEL_CLASE

    Tfdm &m_dm;
    std::function<QDateTime()> m_reloj;
    Clase m_clase;
    std::optional<Parte> m_emisor;
    std::optional<Certificado> m_certificado;
    QString m_rutaCertificado, m_claveCertificado;
};

// What the printed document says while the tax authority has not accepted it (any state but
// ACEPTADO): that it was delivered without the authority's prior validation and is sent within
// the 48 hours the authority allows after the failure is over. Empty once accepted.
QString leyenda_contingencia(const QString &estado);

} // namespace electronico
