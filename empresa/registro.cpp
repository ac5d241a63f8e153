/*
 * Writes a company's set-up and its users into two databases: the general one gets the company
 * record, the users and their password hashes through stored procedures, and the company one gets
 * the branch, point of sale, prefixes, resolution, vehicle types, rights, sellers and audit rows.
 * The helpers in the anonymous namespace run single statements inside a transaction the caller
 * owns. This lets cree and cree_usuario commit all of the company database's rows together before
 * they call the general database. Every refusal is thrown as empresa::Rechazo carrying a message
 * meant for the user.
 */
#include "empresa/registro.h"

#include "data/configuration.h"
#include "data/db/connection.h"
#include "data/numbering.h"
#include "data/derechos.h"
#include "data/nit.h"
#include "data/passwordhash.h"
#include "data/sqltext.h"
#include "data/tiposdocumento.h"

#include <QDate>
#include <algorithm>
#include <stdexcept>

namespace empresa {

namespace {

// The print formats every company database starts with are under this prefix.
const QString kPrefijoFormatos = QStringLiteral("PQ");
// The final consumer, the point of sale's default customer.
const QString kConsumidorFinal = QStringLiteral("222222222222");

// Every refusal in this file goes through here, so callers catch one exception type whose message
// can be shown as it is.
[[noreturn]] void falle(const QString &mensaje) { throw empresa::Rechazo(mensaje); }

// Runs one parameterised statement inside the caller's transaction and commits nothing; the
// statement object lives only for this call.
void ejecute(db::Transaction &t, const QString &sql, const QList<db::Value> &params = {})
{
    db::Statement s(t, sql);
    s.execute(params);
}

// Looks up one configuration value by module, group and name. A missing row gives an empty string,
// not a refusal, so lea_datos shows blank fields for keys that were never saved.
QString valor(db::Connection &compania, const Llave &llave)
{
    const db::Row r = compania.queryFirst(QStringLiteral("SELECT CONF_VALOR FROM CONFIGURACION WHERE CONF_MODULO = ? AND "
                                                         "CONF_CATEGORIA = ? AND CONF_PROPIEDAD = ?"),
                                          {llave.texto_modulo(), llave.texto_grupo(), llave.texto_nombre()});
    return r.isEmpty() ? QString() : r.at(0).toString().trimmed();
}

void escriba_derechos(db::Transaction &t, const QString &codigo, const QSet<Derecho> &dados)
{
    for (const Derecho d : derechos::todos)
        ejecute(t,
                QStringLiteral("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
                               "VALUES (?, ?, ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)"),
                {codigo, derechos::kFacturacion, static_cast<int>(d),
                 dados.contains(d) ? QStringLiteral("S") : QStringLiteral("N")});
}

// The audit row takes its id from GEN_AUDI_ID and uses document id 0, operation 'U' and the
// server's current date and time. Only the first 255 characters of the reason are stored.
void audite(db::Transaction &t, const QString &usuario, const QString &quien, const QString &razon)
{
    ejecute(t,
            QStringLiteral("INSERT INTO AUDITORIA (AUDI_ID, TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_COD, AUDI_USUARIO, "
                           "AUDI_FECHA, AUDI_HORA, AUDI_RAZON) VALUES (NEXT VALUE FOR GEN_AUDI_ID, ?, 0, 'U', ?, ?, "
                           "CURRENT_DATE, CURRENT_TIME, ?)"),
            {codigo(TipoDocumento::Usuario), usuario, quien, razon.left(255)});
}

// Lower-case role names used only in the audit reason; the window's own labels come from
// ServicioUsuarios::nombre. A value outside the enum gives an empty string.
QString nombre_rol(Rol rol)
{
    switch (rol) {
    case Rol::Cajero:
        return QStringLiteral("cajero");
    case Rol::Supervisor:
        return QStringLiteral("supervisor");
    case Rol::Administrador:
        return QStringLiteral("administrador");
    }
    return QString();
}

// The user's rows of the company database, in the caller's transaction.
void usuario_compania(db::Transaction &t, const QString &codigo, const QString &nombre, Rol rol, const QString &quien)
{
    // The user's counter year and month start from the server's current date, under branch 0.
    ejecute(t,
            QStringLiteral("INSERT INTO USUARIO (USER_COD, USER_ANOCNT, USER_PERCNT, SUCU_ID) VALUES (?, "
                           "CAST(EXTRACT(YEAR FROM CURRENT_DATE) AS CHAR(4)), EXTRACT(MONTH FROM CURRENT_DATE), 0)"),
            {codigo});
    // After the role's rights are written, the seller's code is one above the highest existing
    // code: 1 on an empty table, 5 when codes 1 and 4 exist. The seller is tied to the lowest
    // point-of-sale id.
    escriba_derechos(t, codigo, derechos_de(rol));
    // Whoever works the point of sale picks their own name as its seller at the sign-in.
    ejecute(t,
            QStringLiteral("INSERT INTO VENDEDORES (VEND_COD, VEND_NOMBRE, VEND_ESTADO, PTVT_ID, SUCU_ID, VEND_CONTADO) "
                           "SELECT COALESCE(MAX(VEND_COD), 0) + 1, ?, 'A', (SELECT MIN(PTVT_ID) FROM PUNTO_VENTA), 0, 'S' "
                           "FROM VENDEDORES"),
            {nombre});
    // At set-up the administrator is both the new user and `quien`, so the audit row names them
    // twice.
    audite(t, codigo, quien, QStringLiteral("Usuario %1 (%2) creado como %3").arg(codigo, nombre, nombre_rol(rol)));
}

} // namespace

// Supervisor and administrator get the same full set; only the general database's admin flag tells
// them apart. ServicioUsuarios::rol_de compares users' rights against these sets, so changing them
// changes which profile existing users show. A value outside the enum gives an empty set.
QSet<Derecho> derechos_de(Rol rol)
{
    switch (rol) {
    case Rol::Cajero:
        return {Derecho::EditarTerceros, Derecho::BorrarOcupacion, Derecho::Mensualidades};
    case Rol::Supervisor:
    case Rol::Administrador:
        return QSet<Derecho>(std::begin(derechos::todos), std::end(derechos::todos));
    }
    return {};
}

// The rights and their audit row are written in one transaction and committed together.
void guarde_derechos(db::Connection &compania, const QString &codigo, const QSet<Derecho> &derechos,
                     const QString &quien, const QString &razon)
{
    db::Transaction t(compania);
    escriba_derechos(t, codigo, derechos);
    audite(t, codigo, quien, razon);
    t.commit();
}

// The audit row is committed in its own transaction, apart from whatever change it records.
void audite_usuario(db::Connection &compania, const QString &codigo, const QString &quien, const QString &razon)
{
    db::Transaction t(compania);
    audite(t, codigo, quien, razon);
    t.commit();
}

// The city code must exist in CIUDADES, active or not, or the call is refused before anything is
// written. The NIT is stored as number and check digit joined by '-': 900123456 and 7 become
// "900123456-7". The general record and the four configuration keys are separate writes to two
// databases, not one transaction.
void guarde_datos(db::Connection &general, db::Connection &compania, const Datos &d)
{
    const db::Row ciudad =
        compania.queryFirst(QStringLiteral("SELECT CIUD_NOM FROM CIUDADES WHERE CIUD_COD = ?"), {d.ciudad});
    if (ciudad.isEmpty())
        falle(QStringLiteral("La ciudad %1 no está en la tabla de ciudades.").arg(d.ciudad));
    // Printed as one line, the city after the address; the electronic document takes them apart.
    const QString direccion = d.direccion + QStringLiteral(", ") + ciudad.at(0).toString().trimmed();
    general.execute(QStringLiteral("EXECUTE PROCEDURE GUARDE_COMPANIA(?, ?, ?, ?, ?, ?)"),
                    {d.codigo, d.nombre, d.nit + u'-' + d.dv, direccion, d.telefono, d.correo});
    llaves::guarde(compania, llaves::NombreCompania, d.nombre);
    llaves::guarde(compania, llaves::CiudadSugerida, d.ciudad);
    llaves::guarde(compania, llaves::TipoOrganizacion, d.tipo_organizacion);
    llaves::guarde(compania, llaves::ResponsabilidadesFiscales, d.responsabilidades);
}

// Reverses guarde_datos. The NIT is split back by nit_y_dv, and the city code comes from the
// configuration, not from the general record.
Datos lea_datos(db::Connection &general, db::Connection &compania, const QString &codigo)
{
    Datos d;
    d.codigo = codigo;
    const db::Row r = general.queryFirst(
        QStringLiteral("SELECT COM_NOMBRE, COMP_NIT, COMP_DIR, COMP_TELS, COMP_CORREO FROM COMPANIA WHERE COMP_COD = ?"),
        {codigo});
    if (r.isEmpty())
        falle(QStringLiteral("No existe la compañía %1.").arg(codigo));
    d.nombre = r.at(0).toString().trimmed();
    std::tie(d.nit, d.dv) = nit_y_dv(r.at(1).toString());
    d.direccion = r.at(2).toString().trimmed();
    d.telefono = r.at(3).toString().trimmed();
    d.correo = r.at(4).toString().trimmed();
    d.ciudad = valor(compania, llaves::CiudadSugerida);
    // The record prints the city after the address; the window edits them apart.
    const QString ciudad = ciudades(compania).value(d.ciudad);
    const QString cola = QStringLiteral(", ") + ciudad;
    if (!ciudad.isEmpty() && d.direccion.endsWith(cola, Qt::CaseInsensitive))
        d.direccion.chop(cola.size());
    d.tipo_organizacion = valor(compania, llaves::TipoOrganizacion);
    d.responsabilidades = valor(compania, llaves::ResponsabilidadesFiscales);
    return d;
}

// Only active cities are listed, with both code and name trimmed; lea_datos and the window's city
// label depend on this map.
QMap<QString, QString> ciudades(db::Connection &compania)
{
    QMap<QString, QString> c;
    for (const db::Row &r : compania.query(QStringLiteral("SELECT CIUD_COD, CIUD_NOM FROM CIUDADES WHERE CIUD_ACTIVA = 'S'")))
        c.insert(r.at(0).toString().trimmed(), r.at(1).toString().trimmed());
    return c;
}

// The branch and the point of sale are fixed at id 1, with warehouse '01' and drawer 1. The
// invoice prefix starts its counter at the resolution's first number, and the receipt prefix RC
// starts at '000001'. Only the company database's rows share the transaction. The configuration
// key, guarde_datos and GUARDE_USUARIO run after the commit, so a failure there leaves the company
// rows in place.
void cree(db::Connection &general, db::Connection &compania, const Instalacion &i)
{
    {
        db::Transaction t(compania);
        const db::Row ciudad =
            compania.queryFirst(QStringLiteral("SELECT CIUD_NOM FROM CIUDADES WHERE CIUD_COD = ?"), {i.empresa.ciudad});
        // A city code missing from the table leaves the name empty here instead of refusing.
        const QString nombreCiudad = ciudad.isEmpty() ? QString() : ciudad.at(0).toString().trimmed();
        // The address with the city name appended, and the phone, are each cut to 60 characters.
        ejecute(t, QStringLiteral("INSERT INTO SUCURSALES (SUCU_ID, SUCU_NOMBRE, SUCU_DIRECCION, SUCU_TELEFONOS) "
                                  "VALUES (1, ?, ?, ?)"),
                {i.sucursal, (i.empresa.direccion + QStringLiteral(", ") + nombreCiudad).left(60), i.empresa.telefono.left(60)});
        // Users, point of sale and resolution under no branch: documents carry the company's own name.
        ejecute(t, QStringLiteral("INSERT INTO PUNTO_VENTA (PTVT_ID, BODE_COD, PTVT_NOM, PTVT_RESP, CAJA_ID, PREF_PRE, "
                                  "TERC_NIT, SUCU_ID) VALUES (1, '01', ?, ?, 1, ?, ?, 0)"),
                {i.punto_venta, i.nombre_administrador, i.prefijo, kConsumidorFinal});
        ejecute(t, QStringLiteral("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL, PREF_AUTO, PREF_IVAINC) "
                                  "VALUES (?, ?, ?, 'S', ?)"),
                {codigo(TipoDocumento::Factura), i.prefijo, numbering::complete_numero(i.resolucion.desde),
                 i.iva_incluido ? QStringLiteral("S") : QStringLiteral("N")});
        ejecute(t, QStringLiteral("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL, PREF_AUTO, PREF_IVAINC) "
                                  "VALUES (?, 'RC', '000001', 'S', 'S')"),
                {codigo(TipoDocumento::ReciboCaja)});
        ejecute(t, QStringLiteral("INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_FECHA, AUTO_VENCE, AUTO_INICIAL, "
                                  "AUTO_FINAL, AUTO_CONTADO, SUCU_ID, AUTO_PREFRDC, AUTO_NUMERO) "
                                  "VALUES (?, ?, ?, ?, ?, ?, 'S', 0, 'RC', ?)"),
                {codigo(TipoDocumento::Factura), i.prefijo, i.resolucion.fecha, i.resolucion.vence,
                 numbering::complete_numero(i.resolucion.desde), numbering::complete_numero(i.resolucion.hasta),
                 i.resolucion.numero});
        // The base print formats are moved from kPrefijoFormatos to the chosen prefix in all three
        // format tables. They stay where they are when the chosen prefix is that one already.
        if (i.prefijo != kPrefijoFormatos)
            for (const QString &tabla : {QStringLiteral("FORMATOS"), QStringLiteral("FORMATO_DATOS"),
                                         QStringLiteral("FORMATO_LINEAS")})
                ejecute(t, QStringLiteral("UPDATE %1 SET PREF_PRE = ? WHERE PREF_PRE = ?").arg(tabla),
                        {i.prefijo, kPrefijoFormatos});
        // Vehicle type n, counted from 0, gets code n+1 and article "PARQ-n+1": the second type
        // gets code 2 and article PARQ-2. The article is priced at the type's rate in price list
        // 1, with its description cut to 60 characters. A type without cupos stores NULL.
        for (int n = 0; n < i.tipos.size(); ++n) {
            const TipoVehiculo &tipo = i.tipos[n];
            const QString articulo = QStringLiteral("PARQ-%1").arg(n + 1);
            ejecute(t, QStringLiteral("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_DESVAR, ESAR_COD, TAIV_COD, "
                                      "ARTI_UNIDAD, ARTI_LOTE, ARTI_CONSUMO, ARTI_EXIST, ARTI_ENSAMBLE, ARTI_DTOMAX, "
                                      "ARTI_PRECIO) VALUES (?, ?, 'N', 'A', 1, 'HORA', 'N', 0, 'N', 'N', 0, ?)"),
                    {articulo, (QStringLiteral("Servicio de parqueadero ") + tipo.nombre.toLower()).left(60), tipo.tarifa});
            ejecute(t, QStringLiteral("INSERT INTO PRECIOS_ARTICULO (ARTI_COD, LIPR_COD, PRAR_FIJO, PRAR_CONSUMO, "
                                      "PRAR_CANTMIN) VALUES (?, 1, ?, 0, 0)"),
                    {articulo, tipo.tarifa});
            ejecute(t, QStringLiteral("INSERT INTO TIPO_VEHICULO (TIVH_COD, TICH_NOM, TIVH_TARIFA, TIVH_MAX, TIVH_FIJO, "
                                      "TIVH_ARTICULO, TIVH_CUPOS) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {n + 1, tipo.nombre, tipo.tarifa, tipo.maximo, tipo.fijo, articulo,
                     tipo.cupos ? db::Value(*tipo.cupos) : db::Value()});
        }
        // The final consumer lives where the lot is.
        ejecute(t, QStringLiteral("UPDATE TERCEROS SET CIUD_COD = ?, TERC_CIU = ? WHERE TERC_NIT = ?"),
                {i.empresa.ciudad, nombreCiudad, kConsumidorFinal});
        // The administrator's rows go in the same transaction, so the company never exists without
        // its administrator.
        usuario_compania(t, i.administrador, i.nombre_administrador, Rol::Administrador, i.administrador);
        t.commit();
    }
    // Each user picks their own name as seller, whatever point of sale they sign in at.
    llaves::guarde(compania, llaves::VendedoresPorPunto, QStringLiteral("NO"));
    guarde_datos(general, compania, i.empresa);
    // The third and fourth arguments are the admin and active flags, as in ServicioUsuarios; the
    // administrator gets both.
    general.execute(QStringLiteral("EXECUTE PROCEDURE GUARDE_USUARIO(?, ?, 'S', 'S')"),
                    {i.administrador, i.nombre_administrador});
}

// The code is checked against the general database first. The company rows are then committed in
// their own transaction, and only after that does the general procedure run, with active 'S' and
// admin 'S' only for Rol::Administrador.
void cree_usuario(db::Connection &general, db::Connection &compania, const QString &codigo, const QString &nombre,
                  Rol rol, const QString &quien)
{
    if (!general.queryFirst(QStringLiteral("SELECT 1 FROM USUARIO WHERE USUA_COD = ?"), {codigo}).isEmpty())
        falle(QStringLiteral("Ya existe el usuario %1.").arg(codigo));
    {
        db::Transaction t(compania);
        usuario_compania(t, codigo, nombre, rol, quien);
        t.commit();
    }
    general.execute(QStringLiteral("EXECUTE PROCEDURE GUARDE_USUARIO(?, ?, ?, 'S')"),
                    {codigo, nombre, rol == Rol::Administrador ? QStringLiteral("S") : QStringLiteral("N")});
}

// The user must already exist in the general database, so callers create the user before calling
// this. With `cuentas` null, only the hash is stored.
void guarde_clave(db::Connection &general, const QString &codigo, const QString &clave, db::Connection *cuentas,
                  bool administrador)
{
    if (clave.isEmpty())
        falle(QStringLiteral("La clave del usuario %1 no puede ser vacía.").arg(codigo));
    if (general.queryFirst(QStringLiteral("SELECT 1 FROM USUARIO WHERE USUA_COD = ?"), {codigo}).isEmpty())
        falle(QStringLiteral("El usuario %1 no existe en la base de datos general.").arg(codigo));
    // Quoted: ADMIN is a reserved word of the user statements.
    if (cuentas) {
        // CREATE OR ALTER serves both a new account and a password change. The password goes in as
        // an SQL literal built by sqltext::text, and GRANT ADMIN ROLE is appended only for
        // administrators.
        cuentas->execute(QStringLiteral("CREATE OR ALTER USER \"%1\" PASSWORD %2%3")
                             .arg(codigo, sqltext::text(clave),
                                  administrador ? QStringLiteral(" GRANT ADMIN ROLE") : QString()));
        // Firebird 3 lets the server's account administrators act only through a database where
        // they hold RDB$ADMIN too: the general database, attached with that role.
        if (administrador)
            cuentas->execute(QStringLiteral("GRANT RDB$ADMIN TO \"%1\"").arg(codigo));
    }
    // The general database keeps only what passwordhash::make returns.
    general.execute(QStringLiteral("EXECUTE PROCEDURE GUARDE_CLAVE_USUARIO(?, ?)"), {codigo, passwordhash::make(clave)});
}

} // namespace empresa
