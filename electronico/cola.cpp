/*
 * Keeps the queue of electronic documents in documentos_electronicos, whose rows are keyed by
 * invoice and class: "DE" for the invoice's own document and "NA" for its annulment note. Each
 * Cola works on the rows of one class. At the sale, encole builds, signs and stores the CUDE, QR
 * and XML, and complete retries rows left pending without a CUDE. anule annuls an invoice and
 * numbers its note. Rows that are due are listed by vencidos, claimed by tome and updated with the
 * answer by registre, and reenvie rebuilds a document for sending again. Most updates carry state
 * conditions, so a row another workstation has already moved is left as it is.
 */
#include "electronico/cola.h"

#include "data/lugares.h"

#include "data/dm.h"
#include "data/sqltext.h"
#include "electronico/documento.h"
#include "electronico/firma.h"
#include "electronico/lectura.h"

namespace electronico {

namespace {

// The order of these columns is the order of the indices fila_de reads. fila appends doel_xml as
// column 19 when asked for it.
const QString kColumnas = QStringLiteral(
    "fact_id, doel_numero, doel_emision, doel_mediopago, doel_cude, doel_qr, doel_estado, doel_intentos, doel_respuesta, "
    "doel_creado, doel_ultimo, doel_proximo, doel_aceptado, doel_setpruebas, doel_zipkey, doel_archivo, doel_clase, "
    "doel_motivo, doel_nota");

// Any class other than "NA" reads as Documento. The XML is read only from rows that have the extra
// twentieth column.
Fila fila_de(const db::Row &r)
{
    Fila f;
    f.factura = r.at(0).toInt();
    f.numero = r.at(1).toString();
    f.emision = r.at(2).toDateTime();
    f.medio_pago = r.at(3).toString().trimmed();
    f.cude = r.at(4).toString();
    f.qr = r.at(5).toString();
    f.estado = r.at(6).toString().trimmed();
    f.intentos = int(r.at(7).toInt());
    f.respuesta = r.at(8).toString();
    f.creado = r.at(9).toDateTime();
    f.ultimo = r.at(10).toDateTime();
    f.proximo = r.at(11).toDateTime();
    f.aceptado = r.at(12).toDateTime();
    f.set_pruebas = r.at(13).toString();
    f.clave_zip = r.at(14).toString();
    f.archivo = r.at(15).toString().trimmed();
    f.clase = r.at(16).toString().trimmed() == QLatin1String("NA") ? Clase::Nota : Clase::Documento;
    f.motivo = r.at(17).toString();
    f.nota = r.at(18).toInt();
    if (r.size() > 19)
        f.xml = r.at(19).toBytes();
    return f;
}

// The timestamps the queue stores are the workstation's local time, as a plain value.
db::Value momento(const QDateTime &t) { return db::Value(t.toLocalTime()); }

} // namespace

// The issuer is read from the database on first use and kept for the life of this Cola.
const Parte &Cola::emisor()
{
    if (!m_emisor)
        m_emisor = lea_emisor(m_dm);
    return *m_emisor;
}

// The certificate is loaded again only when the configured path or password differs from the one
// it was loaded with. The returned reference stays valid until that reload.
const Certificado &Cola::certificado(const Configuracion &config)
{
    const QString ruta = config.ruta_certificado();
    if (!m_certificado || m_rutaCertificado != ruta || m_claveCertificado != config.clave) {
        m_certificado = Certificado::cargue(ruta, config.clave);
        m_rutaCertificado = ruta;
        m_claveCertificado = config.clave;
    }
    return *m_certificado;
}

std::optional<Documento> Cola::lea(const Configuracion &config, qint64 factId, const QDateTime &emision,
                                   const QString &medio_pago)
{
    if (m_clase == Clase::Documento)
        return lea_documento(m_dm, config, emisor(), factId, emision, medio_pago);
    // The note: the invoice's document as it was issued, under the note's number and moment.
    const std::optional<Fila> original = Cola(m_dm).fila(factId, false);
    // The note's number and motive come from the row anule inserted before building it.
    const db::Row nota = m_dm.Quorbit().queryFirst(
        QStringLiteral("select doel_nota, doel_motivo from documentos_electronicos where doel_clase = 'NA' and fact_id = ") +
        sqltext::number(factId));
    if (!original || original->cude.isEmpty() || nota.isEmpty())
        throw ErrorDocumento(QStringLiteral("La factura no tiene documento electrónico que anular."));
    // The rebuilt invoice's id and date go into the reference before the prefix, number and date
    // are replaced below. That order is what makes the note point at the invoice it annuls.
    std::optional<Documento> d = lea_documento(m_dm, config, emisor(), factId, original->emision, original->medio_pago);
    if (!d)
        return d;
    d->anula = Referencia{d->id(), original->cude, d->fecha, nota.at(1).toString()};
    d->prefijo = config.prefijo_notas;
    d->numero = QString::number(nota.at(0).toInt());
    // The note's date and time come from `emision`, turned into Colombian time and cut to whole
    // seconds.
    const QDateTime momento = momento_colombia(emision);
    d->fecha = momento.date();
    d->hora = QTime(momento.time().hour(), momento.time().minute(), momento.time().second());
    return d;
}

// The checks run in this order: the invoice exists, the issuer has a NIT, and the issuer has an
// address with a known department and a city. Each failure throws ErrorDocumento with the text the
// cashier reads.
Cola::Construido Cola::construya(const Configuracion &config, qint64 factId, const QDateTime &emision,
                                 const QString &medio_pago, bool firmado)
{
    const std::optional<Documento> d = lea(config, factId, emision, medio_pago);
    if (!d)
        throw ErrorDocumento(QStringLiteral("No existe la factura ") + QString::number(factId) + u'.');
    if (d->emisor.identificacion.isEmpty())
        throw ErrorDocumento(QStringLiteral("La compañía no tiene NIT."));
    // The annex requires the issuer's address with its city and department.
    if (d->emisor.direccion.isEmpty() || lugares::departamento(d->emisor.ciudad_codigo).isEmpty() || d->emisor.ciudad.isEmpty())
        throw ErrorDocumento(QStringLiteral("Falta la dirección de la compañía para el documento electrónico: llene la "
                                            "dirección de la compañía y, en la configuración %1, %2, \"%3\" con el "
                                            "código DANE de su ciudad.")
                                 .arg(llaves::CiudadSugerida.texto_modulo(), llaves::CiudadSugerida.texto_grupo(),
                                      llaves::CiudadSugerida.texto_nombre()));
    // Unsigned too, the certificate must be usable: a sale learns at once that its document
    // could not be signed.
    const Certificado &firma = certificado(config);
    Construido c;
    c.numero = d->id();
    c.cude = cude(*d);
    c.qr = contenido_qr(*d, c.cude);
    // The signing time comes from the injected clock when there is one, and from the current UTC
    // time otherwise.
    if (firmado)
        c.xml = firme_documento(ubl(*d), firma, m_reloj ? m_reloj() : QDateTime::currentDateTimeUtc());
    return c;
}

Cola::Cola(Tfdm &dm, std::function<QDateTime()> reloj, Clase clase) : m_dm(dm), m_reloj(std::move(reloj)), m_clase(clase)
{
}

QString Cola::codigo() const { return m_clase == Clase::Nota ? QStringLiteral("NA") : QStringLiteral("DE"); }

qint64 Cola::espera_segundos(int intentos)
{
    // The wait is 60 seconds doubled for each attempt after the first, capped at an hour. One
    // attempt gives 60, three give 240, six give 1920, and seven or more give 3600. Zero or fewer
    // attempts count as one.
    const int n = std::clamp(intentos, 1, 7);
    return std::min<qint64>(qint64(60) << (n - 1), 3600);
}

bool Cola::encole(qint64 factId, const Configuracion &config, const QDateTime &emision, const QString &medio_pago)
{
    Construido c;
    QString error;
    // Returns true only when the document was built and stored. A database error while building
    // leaves the row untouched for complete. Any other std::runtime_error is kept as the row's
    // error.
    try {
        // Signed at once: the tax authority refuses a signature of another day than the issue's.
        c = construya(config, factId, emision, medio_pago, true);
    } catch (const db::DbError &e) {
        // A moment without the database: the row waits, unfilled, for the next round.
        m_dm.EFondo(QStringLiteral("El documento electrónico de la factura %1 se generará más tarde: %2")
                        .arg(factId)
                        .arg(e.message()));
        return false;
    } catch (const std::runtime_error &e) {
        error = QString::fromUtf8(e.what());
    }
    try {
        // A build that failed yields no id, so the number is read from the invoice as prefix plus
        // number. It falls back to the invoice id when the invoice is missing.
        if (c.numero.isEmpty()) {
            const db::Row f = m_dm.Quorbit().queryFirst(QStringLiteral("select pref_pre, fact_numero from facturas where fact_id = ") +
                                                      sqltext::number(factId));
            c.numero = f.isEmpty() ? QString::number(factId) : f.at(0).toString().trimmed() + f.at(1).toString().trimmed();
        }
        // Empty CUDE, QR and XML are stored as null. The "doel_cude is null" conditions of this
        // update and of complete then find the row again.
        const QList<db::Value> valores{c.numero,
                                       momento(emision),
                                       medio_pago,
                                       c.cude.isEmpty() ? db::Value() : db::Value(c.cude),
                                       c.qr.isEmpty() ? db::Value() : db::Value(c.qr),
                                       c.xml.isEmpty() ? db::Value() : db::Value(c.xml),
                                       error.isEmpty() ? kPendiente : kError,
                                       error.isEmpty() ? db::Value() : db::Value(error)};
        // The row the invoice brought, unless another workstation filled it in already.
        QList<db::Value> donde = valores;
        donde << factId << codigo() << kPendiente;
        const int filas = m_dm.Quorbit().execute(
            QStringLiteral("update documentos_electronicos set doel_numero = ?, doel_emision = ?, doel_mediopago = ?, "
                           "doel_cude = ?, doel_qr = ?, doel_xml = ?, doel_estado = ?, doel_respuesta = ? "
                           "where fact_id = ? and doel_clase = ? and doel_estado = ? and doel_cude is null"),
            donde);
        // The row is inserted only when no update matched and the invoice has no row of this class
        // at all. It starts at zero attempts, with its creation and next moment at the issue. A
        // row another workstation already filled is left alone.
        if (filas == 0 && !fila(factId, false)) {
            QList<db::Value> nueva{factId};
            nueva << valores << momento(emision) << momento(emision);
            m_dm.Quorbit().execute(
                QStringLiteral("insert into documentos_electronicos (fact_id, doel_numero, doel_emision, doel_mediopago, "
                               "doel_cude, doel_qr, doel_xml, doel_estado, doel_respuesta, doel_intentos, doel_creado, "
                               "doel_proximo) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"),
                nueva);
        }
    } catch (const db::DbError &e) {
        m_dm.EFondo(QStringLiteral("El documento electrónico de la factura %1 se generará más tarde: %2")
                        .arg(factId)
                        .arg(e.message()));
        return false;
    }
    // A stored build error still returns false and is reported in the background.
    if (!error.isEmpty()) {
        m_dm.EFondo(QStringLiteral("No se pudo generar el documento electrónico de la factura ") + c.numero +
                         QStringLiteral(": ") + error);
        return false;
    }
    return true;
}

// Returns an empty string on success and a message for the cashier otherwise. The original is read
// through a Cola of the constructor's default class, and a row of this Cola's class for the
// invoice counts as its note.
QString Cola::anule(qint64 factId, const QString &motivo, const Configuracion &config, const QDateTime &cuando)
{
    const std::optional<Fila> original = Cola(m_dm).fila(factId, false);
    if (!original || original->cude.isEmpty() || original->estado == kError)
        return QStringLiteral("La factura no tiene un documento electrónico que anular.");
    if (fila(factId, false))
        return QStringLiteral("La factura ") + original->numero + QStringLiteral(" ya tiene nota de ajuste.");
    if (motivo.trimmed().isEmpty())
        return QStringLiteral("Escriba el motivo de la anulación.");
    {
        // The invoice annulled and its note numbered in one transaction: the closing counts the
        // invoice as annulled exactly when its note exists.
        db::Transaction tr(m_dm.Quorbit());
        // The lock holds the invoice row while it is checked and marked. Two workstations
        // therefore cannot both annul it.
        db::Statement factura(tr, QStringLiteral("select coalesce(fact_anulado, 'N') from facturas where fact_id = ") +
                                      sqltext::number(factId) + QStringLiteral(" with lock"));
        factura.execute();
        db::Row r;
        if (!factura.next(r) || r.at(0).isYes())
            return QStringLiteral("La factura ") + original->numero + QStringLiteral(" ya está anulada.");
        db::Statement(tr, QStringLiteral("update facturas set fact_anulado = 'S' where fact_id = ") + sqltext::number(factId))
            .execute();
        // Two notes numbered at once: the unique number refuses the second, nothing is left half done.
        db::Statement ultima(tr, QStringLiteral("select coalesce(max(doel_nota), 0) + 1 from documentos_electronicos"));
        ultima.execute();
        ultima.next(r);
        const qint64 numero = r.at(0).toInt();
        // The note's number text is the notes prefix followed by the consecutive, for example "NC"
        // and 7 give "NC7". The motive is cut to 200 characters.
        db::Statement(tr, QStringLiteral("insert into documentos_electronicos (fact_id, doel_clase, doel_nota, doel_numero, "
                                         "doel_emision, doel_mediopago, doel_estado, doel_motivo, doel_creado, doel_proximo) "
                                         "values (?, 'NA', ?, ?, ?, ?, ?, ?, ?, ?)"))
            .execute({factId, numero, config.prefijo_notas + QString::number(numero), momento(cuando),
                      original->medio_pago, kPendiente, motivo.trimmed().left(200), momento(cuando), momento(cuando)});
        tr.commit();
    }
    // The note is built only after the commit. A database error here propagates and leaves the
    // note row pending without a CUDE, the state complete looks for.
    Construido c;
    QString error;
    try {
        c = construya(config, factId, cuando, original->medio_pago, true);
    } catch (const db::DbError &) {
        throw;
    } catch (const std::runtime_error &e) {
        error = QString::fromUtf8(e.what());
    }
    // The build's result is written to the note row even when it failed. An empty value goes as
    // null and a failure as the error state with its text.
    m_dm.Quorbit().execute(QStringLiteral("update documentos_electronicos set doel_cude = ?, doel_qr = ?, doel_xml = ?, "
                                        "doel_estado = ?, doel_respuesta = ? where fact_id = ? and doel_clase = 'NA'"),
                         {c.cude.isEmpty() ? db::Value() : db::Value(c.cude), c.qr.isEmpty() ? db::Value() : db::Value(c.qr),
                          c.xml.isEmpty() ? db::Value() : db::Value(c.xml), error.isEmpty() ? kPendiente : kError,
                          error.isEmpty() ? db::Value() : db::Value(error), factId});
    if (!error.isEmpty())
        return QStringLiteral("La factura quedó anulada, pero su nota de ajuste no se pudo generar: ") + error;
    return QString();
}

// Returns how many rows of this class were built in this pass, taken in invoice order.
int Cola::complete(const Configuracion &config)
{
    int n = 0;
    for (const db::Row &r : m_dm.Quorbit().query(
             QStringLiteral("select fact_id, doel_emision, doel_mediopago from documentos_electronicos "
                            "where doel_cude is null and doel_estado = ? and doel_clase = ? order by fact_id"),
             {kPendiente, codigo()}))
        if (encole(r.at(0).toInt(), config, r.at(1).toDateTime(), r.at(2).toString().trimmed()))
            ++n;
    return n;
}

// A name the row already has is returned as it is. Otherwise the year is taken from the Colombian
// moment of `ahora`, and the year's counter is raised or created at 1. The invoice's row must
// exist, because the name is reread from it at the end.
QString Cola::archivo(qint64 factId, const Configuracion &config, const QDateTime &ahora)
{
    const std::optional<Fila> f = fila(factId, false);
    if (f && !f->archivo.isEmpty())
        return f->archivo;
    const int anio = momento_colombia(ahora).date().year();
    qint64 consecutivo = 0;
    {
        // The update locks the year's row until the commit: two workstations never share a number.
        db::Transaction tr(m_dm.Quorbit());
        const QString anioSql = sqltext::number(anio);
        db::Statement(tr, QStringLiteral("update archivos_electronicos set arel_ultimo = arel_ultimo + 1 where arel_anio = ") +
                              anioSql)
            .execute();
        db::Statement lea(tr, QStringLiteral("select arel_ultimo from archivos_electronicos where arel_anio = ") + anioSql);
        lea.execute();
        db::Row r;
        if (lea.next(r)) {
            consecutivo = r.at(0).toInt();
        } else {
            db::Statement(tr, QStringLiteral("insert into archivos_electronicos (arel_anio, arel_ultimo) values (") + anioSql +
                                  QStringLiteral(", 1)"))
                .execute();
            consecutivo = 1;
        }
        tr.commit();
    }
    // The name is written only while the row has none, and then reread. A name another workstation
    // set first is the one returned.
    const QString base = nombre_base(emisor().identificacion, config.proveedor, anio, consecutivo);
    m_dm.Quorbit().execute(QStringLiteral("update documentos_electronicos set doel_archivo = ? where fact_id = ? and "
                                        "doel_clase = ? and doel_archivo is null"),
                         {base, factId, codigo()});
    return fila(factId, false)->archivo;
}

bool Cola::firme(Fila &fila, const Configuracion &config)
{
    // Returns true when the row has its XML, either already or now. Rows in error or without a
    // CUDE are never signed.
    if (!fila.xml.isEmpty())
        return true;
    if (fila.estado == kError || fila.cude.isEmpty())
        return false;
    Construido c;
    try {
        c = construya(config, fila.factura, fila.emision, fila.medio_pago, true);
        // The printed invoice carries the CUDE stored at the sale: a document that would say
        // another (the invoice's customer, or the PIN or environment changed since) is not sent.
        if (c.cude != fila.cude)
            throw ErrorFirma(QStringLiteral("Sus datos ya no dan el CUDE impreso en la factura."));
    } catch (const db::DbError &) {
        throw;  // not the document's fault: it waits as it is
    } catch (const std::runtime_error &e) {
        // The error is stored only while the row still has no XML and is not accepted, so an
        // answer already recorded is kept.
        const QString error = QString::fromStdString(e.what());
        m_dm.Quorbit().execute(QStringLiteral("update documentos_electronicos set doel_estado = ?, doel_respuesta = ? "
                                            "where fact_id = ? and doel_clase = ? and doel_xml is null and doel_estado <> ?"),
                             {kError, error, fila.factura, codigo(), kAceptado});
        fila.estado = kError;
        fila.respuesta = error;
        m_dm.EFondo(QStringLiteral("No se pudo generar el documento electrónico de la factura ") + fila.numero +
                         QStringLiteral(": ") + error);
        return false;
    }
    // The XML is written only if no other workstation stored one first. The row passed in is
    // updated to match.
    m_dm.Quorbit().execute(QStringLiteral("update documentos_electronicos set doel_xml = ? where fact_id = ? and "
                                        "doel_clase = ? and doel_xml is null"),
                         {c.xml, fila.factura, codigo()});
    fila.xml = c.xml;
    return true;
}

// Returns the single row of this Cola's class for the invoice, or nothing when there is none.
std::optional<Fila> Cola::fila(qint64 factId, bool conXml)
{
    const db::Row r = m_dm.Quorbit().queryFirst(QStringLiteral("select ") + kColumnas +
                                              (conXml ? QStringLiteral(", doel_xml") : QString()) +
                                              QStringLiteral(" from documentos_electronicos where fact_id = ") +
                                              sqltext::number(factId) + QStringLiteral(" and doel_clase = ") +
                                              sqltext::text(codigo()));
    if (r.isEmpty())
        return std::nullopt;
    return fila_de(r);
}

// Rows of both classes, newest invoice first. Within an invoice "NA" sorts before "DE", so a note
// comes before its invoice's document.
std::vector<Fila> Cola::filas()
{
    std::vector<Fila> r;
    for (const db::Row &row : m_dm.Quorbit().query(QStringLiteral("select ") + kColumnas +
                                                 QStringLiteral(" from documentos_electronicos order by fact_id desc, doel_clase desc")))
        r.push_back(fila_de(row));
    return r;
}

// A row is due when it is waiting to be sent or checked and has no next moment or one already
// past.
std::vector<qint64> Cola::vencidos(const QDateTime &ahora)
{
    std::vector<qint64> r;
    for (const db::Row &row : m_dm.Quorbit().query(
             QStringLiteral("select fact_id from documentos_electronicos where doel_clase = ? and doel_estado in (?, ?, ?) and "
                            "(doel_proximo is null or doel_proximo <= ?) order by fact_id"),
             {codigo(), kPendiente, kNoEntregado, kEnValidacion, momento(ahora)}))
        r.push_back(row.at(0).toInt());
    return r;
}

// Claims a due row by moving its next moment to `hasta`. The second of two workstations that claim
// the same row finds the moment in the future and gets false.
bool Cola::tome(qint64 factId, const QDateTime &ahora, const QDateTime &hasta)
{
    return m_dm.Quorbit().execute(QStringLiteral("update documentos_electronicos set doel_proximo = ? where fact_id = ? "
                                               "and doel_clase = ? and doel_estado in (?, ?, ?) and (doel_proximo is null or "
                                               "doel_proximo <= ?)"),
                                {momento(hasta), factId, codigo(), kPendiente, kNoEntregado, kEnValidacion, momento(ahora)}) == 1;
}

// Each answer adds one attempt. A "not delivered" answer keeps a row that was in validation in
// validation. Example: a third attempt left waiting is due again 240 seconds after `ahora`.
void Cola::registre(qint64 factId, const Respuesta &respuesta, const QDateTime &ahora)
{
    const std::optional<Fila> f = fila(factId, false);
    if (!f || f->estado == kAceptado)
        return;
    const int intentos = f->intentos + 1;
    QString estado;
    switch (respuesta.tipo) {
    case Respuesta::Tipo::Aceptado: estado = kAceptado; break;
    case Respuesta::Tipo::Rechazado: estado = kRechazado; break;
    case Respuesta::Tipo::EnValidacion: estado = kEnValidacion; break;
    case Respuesta::Tipo::NoEntregado: estado = f->estado == kEnValidacion ? kEnValidacion : kNoEntregado; break;
    }
    const bool espera = estado == kNoEntregado || estado == kEnValidacion;
    const db::Value proximo = espera ? momento(ahora.addSecs(espera_segundos(intentos))) : db::Value();
    // An answer without a zip key keeps the stored one. The update never touches a row already
    // accepted.
    const QString clave = respuesta.clave_zip.isEmpty() ? f->clave_zip : respuesta.clave_zip;
    m_dm.Quorbit().execute(QStringLiteral("update documentos_electronicos set doel_estado = ?, doel_intentos = ?, "
                                        "doel_respuesta = ?, doel_ultimo = ?, doel_proximo = ?, doel_aceptado = ?, "
                                        "doel_zipkey = ? where fact_id = ? and doel_clase = ? and doel_estado <> ?"),
                         {estado, intentos, respuesta.mensaje, momento(ahora), proximo,
                          estado == kAceptado ? momento(ahora) : db::Value(), clave.isEmpty() ? db::Value() : db::Value(clave),
                          factId, codigo(), kAceptado});
}

// Accepted rows and rows in validation are never rebuilt. A resend to the test set needs the
// invoice's prefix to be the test set's.
bool Cola::reenvie(qint64 factId, const Configuracion &config, const QDateTime &ahora, bool alSetPruebas)
{
    const std::optional<Fila> f = fila(factId, false);
    if (!f || f->estado == kAceptado || f->estado == kEnValidacion || (alSetPruebas && !del_set(factId, config)))
        return false;
    Construido c;
    try {
        c = construya(config, factId, f->emision, f->medio_pago, true);
    } catch (const db::DbError &) {
        throw;
    } catch (const std::runtime_error &e) {
        m_dm.ENoManejada(QStringLiteral("No se pudo generar el documento electrónico de la factura ") + f->numero +
                         QStringLiteral(": ") + QString::fromStdString(e.what()));
        return false;
    }
    // The row goes back to pending, due at once, with its old zip key cleared. The test set is
    // stored only for a test-set resend, and null otherwise. The result is true only when exactly
    // one row changed.
    return m_dm.Quorbit().execute(
               QStringLiteral("update documentos_electronicos set doel_numero = ?, doel_cude = ?, doel_qr = ?, "
                              "doel_xml = ?, doel_estado = ?, doel_proximo = ?, doel_setpruebas = ?, doel_zipkey = null "
                              "where fact_id = ? and doel_clase = ? and doel_estado not in (?, ?)"),
               {c.numero, c.cude, c.qr, c.xml, kPendiente, momento(ahora),
                alSetPruebas ? db::Value(config.set_pruebas) : db::Value(), factId, codigo(), kAceptado, kEnValidacion}) == 1;
}

bool Cola::del_set(qint64 factId, const Configuracion &config)
{
    const db::Row r = m_dm.Quorbit().queryFirst(QStringLiteral("select pref_pre from facturas where fact_id = ") +
                                              sqltext::number(factId));
    // An empty test-set prefix matches no invoice.
    return !config.prefijo_set.isEmpty() && !r.isEmpty() && r.at(0).toString().trimmed() == config.prefijo_set;
}

// Counts rows of either class that are neither accepted nor rejected and were created before
// `limite`.
int Cola::atrasados(const QDateTime &limite)
{
    const db::Row r = m_dm.Quorbit().queryFirst(
        QStringLiteral("select count(*) from documentos_electronicos where doel_estado not in (?, ?) and doel_creado < ?"),
        {kAceptado, kRechazado, momento(limite)});
    return int(r.at(0).toInt());
}

// An accepted document prints no legend. Every other state prints the contingency text.
QString leyenda_contingencia(const QString &estado)
{
    if (estado == kAceptado)
        return QString();
    return QStringLiteral("Documento expedido sin validación previa de la DIAN por inconveniente tecnológico; se "
                          "transmitirá dentro de las 48 horas siguientes a su solución.");
}

} // namespace electronico
