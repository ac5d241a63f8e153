/*
 * Runs the sign-in's steps without a window and gathers what they establish in a Sesion value. The
 * steps are: the password check, with a count of consecutive failures and a growing wait; a schema
 * check of each database; the user's name and role; the company and its configuration; the branch;
 * and the lists from which a point of sale, cashier and invoice prefix are chosen. valide_usuario
 * clears the session and comes first. conecte_compania and usuario_en_compania add the company and
 * the branch, the lists filter by that branch, and registre copies the session, adds the choices
 * and writes the audit row. Failure counts are kept in an INI file when one can be written, and in
 * memory in any case.
 */
#include "data/iniciosesion.h"

#include "data/numbering.h"

#include "data/configuration.h"
#include "data/dm.h"
#include "data/firma.h"
#include "data/esquema.h"
#include "data/passwordhash.h"
#include "data/sqltext.h"
#include "data/tiposdocumento.h"
#include "core/appdir.h"

#include <QSettings>
#include <QThread>

using namespace std::chrono_literals;

namespace {

// A user of an embedded installation whose password was never set: refused before any check.
struct SinClave {};
// A user the owner deactivated: refused after the password, before anything is granted.
struct Inactivo {};

// Holds one group per upper-cased user name, each with a "fallas" count. It is resolved through
// ApplicationDirectory::fileToWrite, so counts outlast a restart on this machine.
const QString kArchivoFallas = QStringLiteral("INTENTOS.ini");

// The embedded engine let anyone in under any name: only a user of the program with the right
// password passes, as a server would let them.
void admita_embebido(db::Connection &general, const QString &usuario, const QString &clave)
{
    // A name with no row and a wrong password throw the same credential error. A user who has a
    // row but no stored hash throws SinClave instead, which valide_usuario reports in the first
    // field of its result.
    if (general.queryFirst(QStringLiteral("select 1 from usuario where usua_cod = ?"), {usuario}).isEmpty())
        throw db::DbError::wrongCredentials();
    const QString hash = firma::hash_guardado(general, usuario);
    if (hash.isEmpty())
        throw SinClave{};
    if (!passwordhash::matches(clave, hash))
        throw db::DbError::wrongCredentials();
}

} // namespace

InicioSesion::InicioSesion(Tfdm &dm, QObject *parent)
    : QObject(parent),
      m_dm(dm),
      PPtosventa(QStringLiteral("PPtosventa"), QStringLiteral("TPtosventa"),
                 [&dm]() -> db::Connection & { return dm.Quorbit(); }, this),
      CPtosventa(QStringLiteral("CPtosventa"), this),
      PVendedores(QStringLiteral("PVendedores"), QStringLiteral("TVendedores"),
                  [&dm]() -> db::Connection & { return dm.Quorbit(); }, this),
      CVendedores(QStringLiteral("CVendedores"), this),
      PPrefijos(QStringLiteral("PPrefijos"), QStringLiteral("QPrefijos"),
                [&dm]() -> db::Connection & { return dm.Quorbit(); }, this),
      CPrefijos(QStringLiteral("CPrefijos"), this),
      PListas(QStringLiteral("PListas"), QStringLiteral("TListas"),
              [&dm]() -> db::Connection & { return dm.Quorbit(); }, this),
      CListas(QStringLiteral("CListas"), this),
      PBorrar(QStringLiteral("PBorrar"), QStringLiteral("QBorrar"),
              [&dm]() -> db::Connection & { return dm.Quorbit(); }, this),
      CBorrar(QStringLiteral("CBorrar"), this)
{
    // Blocks the calling thread for the whole wait, which is at most 30 seconds. Held as a member
    // function object, it can be reassigned.
    m_espera = [](std::chrono::milliseconds espera) { QThread::msleep(ulong(espera.count())); };
    CPtosventa.setProvider(&PPtosventa);
    CVendedores.setProvider(&PVendedores);
    CPrefijos.setProvider(&PPrefijos);
    CListas.setProvider(&PListas);
    CBorrar.setProvider(&PBorrar);
    m_dm.ConfigurarProviders(this);
}

// Closing first lets the dataset take its new statement. fetchAll loads every row, so callers can
// walk them all by index.
void InicioSesion::abra(dataset::ClientDataSet &data, const QString &sql)
{
    data.close();
    data.setCommandText(sql);
    data.open();
    data.fetchAll();
    data.first();
}

// Reads the session's branch. For branch 3 this gives "SUCU_ID = 3"; branch 0 gives no filter.
QString InicioSesion::filtro_sucursal() const
{
    return m_sesion.sucursal != 0 ? QStringLiteral("SUCU_ID = ") + QString::number(m_sesion.sucursal) : QString();
}

// Closes every list so that none keeps a cursor on a company about to be replaced.
void InicioSesion::descargue()
{
    for (dataset::ClientDataSet *data : {&CPtosventa, &CVendedores, &CPrefijos, &CListas, &CBorrar})
        data->close();
}

// Worked values: 5 failures wait 3 s, 6 wait 6 s, 10 wait 18 s, and 14 or more wait 30 s.
std::chrono::milliseconds InicioSesion::espera_tras(int fallas)
{
    // Four slips are a cashier's; from the fifth on each try costs three seconds more, up to half a minute.
    if (fallas < 5)
        return 0ms;
    return std::min<std::chrono::milliseconds>(3s * (fallas - 4), 30s);
}

// Without a writable file location, only the in-memory count of this run is known. A user never
// seen reads 0 either way.
int InicioSesion::fallas(const QString &usuario) const
{
    const QString archivo = ApplicationDirectory::fileToWrite(kArchivoFallas);
    if (archivo.isEmpty())
        return m_fallas.value(usuario);
    return QSettings(archivo, QSettings::IniFormat).value(usuario + QStringLiteral("/fallas")).toInt();
}

// Memory is always updated, so the count holds within the run even without a file. A count of 0
// removes the user's whole group from the file rather than storing 0.
void InicioSesion::anote_fallas(const QString &usuario, int fallas)
{
    m_fallas[usuario] = fallas;
    const QString archivo = ApplicationDirectory::fileToWrite(kArchivoFallas);
    if (archivo.isEmpty())
        return;
    QSettings intentos(archivo, QSettings::IniFormat);
    if (fallas == 0)
        intentos.remove(usuario);
    else
        intentos.setValue(usuario + QStringLiteral("/fallas"), fallas);
}

// The name is upper-cased first, so "ana" and "ANA" share one failure count and one user row.
InicioSesion::Validacion InicioSesion::valide_usuario(const QString &servidor, const QString &usuarioTecleado,
                                            const QString &clave)
{
    const QString usuario = usuarioTecleado.toUpper();
    // Whatever an earlier user reached goes, passed or not.
    m_sesion = Sesion();
    try {
        // The callback receives the general connection inside conecte_general. On the embedded
        // engine it first adds the password check the engine lacks, then checks the schema, then
        // refuses an inactive user.
        m_dm.conecte_general(servidor, usuario, clave, [&](db::Connection &general) {
            if (firma::embebido(general))
                admita_embebido(general, usuario, clave);
            esquema::verifique(general, esquema::Base::General, servidor);
            const db::Row activo =
                general.queryFirst(QStringLiteral("select usua_activo from usuario where usua_cod = ?"), {usuario});
            // A user with no row passes this test; only a present flag that is not yes refuses.
            if (!activo.isEmpty() && !activo.at(0).isYes())
                throw Inactivo{};
        });
    } catch (const SinClave &) {
        // SinClave and Inactivo each return at once, without recording a failure or waiting; the
        // inactive case sets the third field.
        return {true, std::nullopt};
    } catch (const Inactivo &) {
        return {false, std::nullopt, true};
    } catch (const db::DbError &e) {
        // Only a credential refusal counts as a failure; every other database error is rethrown
        // unchanged.
        if (e.kind() != db::ErrorKind::WrongCredentials)
            throw;
        // For example, a user with four failures on record who types a wrong password gets 5
        // stored and waits 3 s before the error is thrown.
        const int seguidas = fallas(usuario) + 1;
        anote_fallas(usuario, seguidas);
        if (const auto espera = espera_tras(seguidas); espera > 0ms)
            m_espera(espera);
        // The log and the status line name whom the refusal was for, never what was typed; in the
        // user's words, not the engine's (which on the embedded engine checked nothing).
        throw db::DbError(QStringLiteral("Ingreso rechazado para %1, clave errada %2 seguida en este equipo: el "
                                         "nombre de usuario o la clave son incorrectos.")
                              .arg(usuario, QString::number(seguidas)),
                          e.codes(), e.sqlCode());
    }
    // From here the credentials are accepted. The count before this success is kept for registre's
    // audit row, and the stored count is reset only when it was nonzero, which spares a file
    // write.
    m_sesion.usuario = usuario;
    m_fallas_previas = fallas(usuario);
    if (m_fallas_previas > 0)
        anote_fallas(usuario, 0);
    const db::Row row = m_dm.ConGeneral().queryFirst(
        QStringLiteral("select usua_nombre, usua_admin from usuario where usua_cod = ") + sqltext::text(usuario));
    // A user who passed the connection but has no row in usuario gets no Usuario. The session
    // keeps only the name.
    if (row.isEmpty())
        return {false, std::nullopt};
    m_sesion.nombre_usuario = row.at(0).toString();
    m_sesion.es_administrador = row.at(1).isYes();
    return {false, Usuario{m_sesion.nombre_usuario, m_sesion.es_administrador}};
}

// Gives the text shown for each result of cambie_clave; a value outside the enum gives an empty
// string.
QString InicioSesion::mensaje(CambioClave resultado)
{
    switch (resultado) {
    case CambioClave::Cambiada:
        return QStringLiteral("La clave fue cambiada.");
    case CambioClave::NuevaVacia:
        return QStringLiteral("La clave nueva no puede ser vacía.");
    case CambioClave::NoCoinciden:
        return QStringLiteral("La clave nueva y su confirmación no coinciden.");
    case CambioClave::ActualErrada:
        return QStringLiteral("La clave actual no es correcta.");
    }
    return {};
}

// The checks that need no database come first, so an empty or mismatched new password never
// reaches it. Next the current password is checked for the session's user. Then the stored hash is
// replaced through the procedure on every engine. Only a server also gets its own password
// changed, since the embedded engine checks none.
InicioSesion::CambioClave InicioSesion::cambie_clave(const QString &actual, const QString &nueva, const QString &confirmacion)
{
    if (nueva.isEmpty())
        return CambioClave::NuevaVacia;
    if (nueva != confirmacion)
        return CambioClave::NoCoinciden;
    db::Connection &general = m_dm.ConGeneral();
    const QString usuario = m_dm.sesion().usuario;
    if (!firma::clave_correcta(general, usuario, actual))
        return CambioClave::ActualErrada;
    general.execute(QStringLiteral("EXECUTE PROCEDURE CAMBIE_CLAVE(?)"), {passwordhash::make(nueva)});
    if (!firma::embebido(general))
        general.execute(QStringLiteral("ALTER CURRENT USER SET PASSWORD ") + sqltext::text(nueva));
    return CambioClave::Cambiada;
}

// Reads from the general connection; an unknown code gives no value.
std::optional<QString> InicioSesion::nombre_compania(const QString &codigo)
{
    const db::Row row = m_dm.ConGeneral().queryFirst(QStringLiteral("select com_nombre from compania where comp_cod = ") +
                                                   sqltext::text(codigo));
    if (row.isEmpty())
        return std::nullopt;
    return row.at(0).toString();
}

// Positions CCompania on the trimmed code, then closes the old lists before the new company
// connects.
void InicioSesion::conecte_compania(const QString &servidor, const QString &codigo, const QString &usuario,
                               const QString &clave)
{
    m_dm.CCompania().open();
    m_dm.CCompania().locate(QStringLiteral("COMP_COD"), codigo.trimmed());
    // The lists read from the company being replaced go first: their cursors belong to it.
    descargue();
    m_dm.conecte_empresa(servidor, codigo, usuario, clave);
    try {
        // A schema of another version closes the company, the general connection and CCompania,
        // then rethrows. The caller must then start again from valide_usuario.
        esquema::verifique(m_dm.Quorbit(), esquema::Base::Empresa, servidor, codigo);
    } catch (const esquema::VersionDistinta &) {
        // Nothing half-working: the sign-in starts again once the databases are upgraded.
        m_dm.Quorbit().close();
        m_dm.ConGeneral().close();
        m_dm.CCompania().close();
        throw;
    }
    // The configuration comes from the company just checked. The company code is stored trimmed,
    // which is the form aviso_respaldo looks up. The search wait is kept in milliseconds: 4
    // becomes 4000.
    m_dm.cargue_configuracion();
    m_sesion.compania = codigo.trimmed();
    m_sesion.espera_busqueda = m_dm.entero(llaves::DuracionBusquedas) * 1000;
    if (!m_dm.Quorbit().isOpen())
        return;
    const QString existencias = m_dm.configuracion(llaves::CompaniaExistencias);
    if (!existencias.isEmpty())
        m_dm.conecte_existencias(servidor, existencias, usuario, clave);
}

// On success the branch goes into the session, where filtro_sucursal and prefijos read it, and it
// is passed to cargue_agencia. A missing user changes nothing.
bool InicioSesion::usuario_en_compania(const QString &usuario)
{
    const db::Row row =
        m_dm.Quorbit().queryFirst(QStringLiteral("select * from usuario where user_cod = ") + sqltext::text(usuario));
    if (row.isEmpty())
        return false;
    m_sesion.sucursal = int(row.value(QStringLiteral("SUCU_ID")).toInt());
    m_dm.cargue_agencia(m_sesion.sucursal);
    return true;
}

// Rows come ordered by PTVT_ID, with every field read as text and the prefix trimmed.
QList<InicioSesion::PuntoVenta> InicioSesion::puntos_venta()
{
    const QString filtro = filtro_sucursal();
    abra(CPtosventa, QStringLiteral("SELECT * FROM PUNTO_VENTA") +
                         (filtro.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filtro) +
                         QStringLiteral(" ORDER BY PTVT_ID"));
    QList<PuntoVenta> puntos;
    for (int i = 0; i < CPtosventa.rowCount(); ++i) {
        CPtosventa.setCurrentRow(i);
        const auto v = [this](const char *campo) { return CPtosventa.value(QLatin1String(campo)).toString(); };
        puntos.append({v("PTVT_ID"), v("PTVT_NOM"), v("CAJA_ID"), v("BODE_COD"), v("PTVT_MONPTO"), v("TERC_NIT"),
                       v("PREF_PRE").trimmed()});
    }
    return puntos;
}

QList<InicioSesion::ListaPrecios> InicioSesion::listas_precios()
{
    const QString filtro = filtro_sucursal();
    abra(CListas, QStringLiteral("SELECT * FROM LISTA_PRECIOS") +
                      (filtro.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filtro) +
                      QStringLiteral(" ORDER BY LIPR_COD"));
    QList<ListaPrecios> listas;
    for (int i = 0; i < CListas.rowCount(); ++i) {
        CListas.setCurrentRow(i);
        listas.append({CListas.value(QStringLiteral("LIPR_COD")).toString(),
                       CListas.value(QStringLiteral("LIPR_NOM")).toString()});
    }
    return listas;
}

// An empty point of sale closes the list and returns nothing. With the option on, only active
// cashiers of that numeric point are listed; a non-numeric id becomes 0. With the option off, only
// the branch filter applies.
QList<InicioSesion::Vendedor> InicioSesion::vendedores(const QString &puntoVenta)
{
    if (puntoVenta.isEmpty()) {
        CVendedores.close();
        return {};
    }
    QString filtro = filtro_sucursal();
    if (m_dm.opcion(llaves::VendedoresPorPunto)) {
        if (!filtro.isEmpty())
            filtro += QStringLiteral(" AND ");
        filtro += QStringLiteral("VEND_ESTADO = 'A' and PTVT_ID = ") + QString::number(puntoVenta.toInt());
    }
    QString sql = QStringLiteral("SELECT * FROM VENDEDORES");
    if (!filtro.isEmpty())
        sql += QStringLiteral(" WHERE ") + filtro;
    abra(CVendedores, sql + QStringLiteral(" ORDER BY VEND_COD"));
    QList<Vendedor> vendedores;
    for (int i = 0; i < CVendedores.rowCount(); ++i) {
        CVendedores.setCurrentRow(i);
        vendedores.append({int(CVendedores.value(QStringLiteral("VEND_COD")).toInt()),
                           CVendedores.value(QStringLiteral("VEND_NOMBRE")).toString()});
    }
    return vendedores;
}

// Only the invoice document type is read. For example, take ranges 1–100 and 101–200. A current
// number of 150 gives the 101–200 row. With 250 no range covers it, so the row with the highest
// auto_final, 200, is returned. Prefixes are then kept only for the user's branch, unless it is 0.
QList<InicioSesion::Prefijo> InicioSesion::prefijos()
{
    // Joined on the document type too: a receipt prefix of the same name must not double an
    // invoice prefix or lend it its dates.
    // The resolution that holds the prefix's next number; past every range, the one that ended last,
    // so that the prefix stays offered and the sign-in can say what the owner must do.
    abra(CPrefijos, QStringLiteral(
                        "select p.pref_pre, pref_actual, auto_fecha, auto_vence, auto_inicial, auto_final, "
                        "pref_ivainc, auto_items, auto_contado, sucu_id from autorizaciones a, prefijos p "
                        "where a.pref_pre = p.pref_pre and a.tido_cod = p.tido_cod and p.tido_cod=") +
                            codigo_sql(TipoDocumento::Factura) +
                            QStringLiteral(" and (p.pref_actual <= a.auto_final and pref_actual >= auto_inicial "
                                           "or not exists (select 1 from autorizaciones b where b.tido_cod = p.tido_cod "
                                           "and b.pref_pre = p.pref_pre and p.pref_actual <= b.auto_final and "
                                           "p.pref_actual >= b.auto_inicial) and a.auto_final = (select max(c.auto_final) "
                                           "from autorizaciones c where c.tido_cod = p.tido_cod and c.pref_pre = p.pref_pre))"));
    QList<Prefijo> prefijos;
    for (int i = 0; i < CPrefijos.rowCount(); ++i) {
        CPrefijos.setCurrentRow(i);
        if (m_sesion.sucursal != 0 && CPrefijos.value(QStringLiteral("SUCU_ID")).toInt() != m_sesion.sucursal)
            continue;
        prefijos.append({CPrefijos.value(QStringLiteral("PREF_PRE")).toString(),
                         CPrefijos.value(QStringLiteral("AUTO_FECHA")).toDate(),
                         CPrefijos.value(QStringLiteral("AUTO_VENCE")).toDate()});
    }
    return prefijos;
}

// The start date is always required. Past the expiry, a date up to today still passes: with an
// authorisation that ended last week, today passes and tomorrow does not. Before the expiry, any
// later date up to vence passes.
bool InicioSesion::fecha_valida(const Prefijo *prefijo, const QDate &fecha, const QDate &hoy)
{
    return prefijo && prefijo->fecha.isValid() && prefijo->vence.isValid() && prefijo->fecha <= fecha &&
           (fecha <= prefijo->vence || fecha <= hoy);
}

// Counts invoices dated strictly after the date, which is bound as a parameter; an empty result
// reads as 0.
qint64 InicioSesion::facturas_posteriores(const QDate &fecha)
{
    const db::Row row =
        m_dm.Quorbit().queryFirst(QStringLiteral("select count(fact_id) from facturas where fact_fecha > ?"), {fecha});
    return row.isEmpty() ? 0 : row.at(0).toInt();
}

// The day and percentage thresholds come from the configuration as integers. numbering::aviso
// returns the notice for the prefix, or nothing.
std::optional<QString> InicioSesion::aviso_resolucion(const QString &prefijo, const QDate &hoy)
{
    return numbering::aviso(m_dm.Quorbit(), prefijo, hoy, int(m_dm.entero(llaves::DiasAvisoResolucion)),
                            int(m_dm.entero(llaves::PorcentajeAvisoResolucion)));
}

// Only administrators are warned, and a setting of zero or fewer days turns the warning off. A
// company with no backup on record always gets the notice with the command. With a setting of 7, a
// backup 8 calendar days ago warns and one 7 days ago does not. daysTo compares dates, so the
// hours do not count.
std::optional<QString> InicioSesion::aviso_respaldo(const QString &servidor, const QDateTime &ahora)
{
    if (!m_sesion.es_administrador)
        return std::nullopt;
    const qint64 dias = m_dm.entero(llaves::DiasAvisoRespaldo);
    if (dias <= 0)
        return std::nullopt;
    const db::Row row = m_dm.ConGeneral().queryFirst(
        QStringLiteral("select max(resp_fecha) from respaldos where resp_base = ?"), {m_sesion.compania});
    const QDateTime ultimo = row.isEmpty() ? QDateTime() : row.at(0).toDateTime();
    const QString orden =
        esquema::orden_herramienta(QStringLiteral("respaldar"), servidor) + QStringLiteral(" --destino CARPETA");
    if (!ultimo.isValid())
        return QStringLiteral("No hay registro de ningún respaldo de la compañía %1. Haga uno hoy con: %2")
            .arg(m_sesion.compania, orden);
    const qint64 pasados = ultimo.date().daysTo(ahora.date());
    if (pasados <= dias)
        return std::nullopt;
    return QStringLiteral("El último respaldo de la compañía %1 es del %2, hace %3 días. Haga uno hoy con: %4")
        .arg(m_sesion.compania, ultimo.toString(QStringLiteral("yyyy/MM/dd HH:mm")), QString::number(pasados), orden);
}

// Returns a copy of the session with the choices added. m_sesion itself is left unchanged, so a
// second call starts from the same state.
Sesion InicioSesion::registre(const QDate &fecha, const PuntoVenta &punto, const Vendedor &vendedor,
                              const QString &prefijo)
{
    Sesion sesion = m_sesion;
    sesion.fecha_trabajo = fecha;
    sesion.punto_venta = punto.id;
    sesion.caja = punto.caja;
    sesion.bodega = punto.bodega;
    sesion.puerto_cajon = punto.puerto_cajon;
    sesion.nit_punto_venta = punto.nit;
    // The chosen entry's own code: two cashiers may share a name.
    sesion.vendedor = vendedor.codigo;
    sesion.nombre_vendedor = vendedor.nombre;
    sesion.prefijo = prefijo;

    CBorrar.close();
    // Three earlier failures give "3 claves erradas seguidas antes de este ingreso"; with none,
    // the reason is stored as NULL.
    const QString razon = m_fallas_previas > 0
                              ? QStringLiteral("%1 claves erradas seguidas antes de este ingreso").arg(m_fallas_previas)
                              : QString();
    CBorrar.setCommandText(QStringLiteral("INSERT INTO AUDITORIA(TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_COD, "
                                          "AUDI_RAZON) VALUES (") +
                           codigo_sql(TipoDocumento::Sesion) + QStringLiteral(", 0, 'I', ") +
                           sqltext::text(sesion.usuario) + QStringLiteral(", ") +
                           (razon.isEmpty() ? QStringLiteral("NULL") : sqltext::text(razon)) + QStringLiteral(")"));
    CBorrar.execute();
    CBorrar.close();
    return sesion;
}
