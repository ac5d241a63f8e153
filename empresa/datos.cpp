/*
 * Reads and checks an installation's settings. lea_archivo turns "dato = valor" lines into a map.
 * lea walks the fixed campos() table, and each field's ponga both stores its value and checks it;
 * only when no field failed does errores recheck the finished Instalacion. resumen shows the
 * values back through each field's muestre. lea_ciudades builds, from an SQL script, the map of
 * DANE codes that revise_ciudad looks in.
 */
#include "empresa/datos.h"

#include "data/lugares.h"
#include "data/montos.h"
#include "data/nit.h"

#include <QRegularExpression>
#include <algorithm>

namespace empresa {

namespace {

using Error = std::optional<QString>;

// Every check returns an engaged Error with its message on failure and std::nullopt on success.
Error falla(const QString &mensaje) { return mensaje; }

// An invalid date gives the empty string; otherwise slashes, year first, as messages and resumen
// show it.
QString fecha(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString(); }

std::optional<QDate> lea_fecha(const QString &texto)
{
    // The forms are tried in order and the first valid one wins: ISO with dashes, year first with
    // slashes, then day first.
    for (const QString &forma : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy/MM/dd"), QStringLiteral("dd/MM/yyyy")}) {
        const QDate d = QDate::fromString(texto.trimmed(), forma);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

std::optional<int> lea_entero(const QString &texto, int minimo, int maximo)
{
    QString limpio = texto.trimmed();
    // Dots are removed anywhere, so a grouped "1.000" reads as 1000; text that is not an integer,
    // or is out of [minimo, maximo], gives nullopt.
    limpio.remove(u'.');
    bool ok = false;
    const int n = limpio.toInt(&ok);
    if (!ok || n < minimo || n > maximo)
        return std::nullopt;
    return n;
}

// A text that fits its column: empty, too long or with a character the databases cannot keep is
// refused at once rather than when the row is written.
Error revise_texto(const QString &campo, const QString &valor, int largo, bool requerido = true)
{
    // With requerido false, an empty or blank value passes; the length is counted in QChar units.
    if (requerido && valor.trimmed().isEmpty())
        return falla(QStringLiteral("Falta %1.").arg(campo));
    if (valor.size() > largo)
        return falla(QStringLiteral("%1 tiene %2 caracteres; caben %3.").arg(campo).arg(valor.size()).arg(largo));
    // Any character above U+00FF is refused. "Ó" (U+00D3) passes, while "€" (U+20AC) does not.
    for (const QChar c : valor)
        if (c.unicode() > 0xFF)
            return falla(QStringLiteral("%1 lleva el carácter \"%2\", que la base de datos no guarda.").arg(campo, c));
    return std::nullopt;
}

// The only codes the "responsabilidades" field accepts, compared after uppercasing and removing
// spaces.
const QString kResponsabilidades[] = {QStringLiteral("O-13"), QStringLiteral("O-15"), QStringLiteral("O-23"),
                                      QStringLiteral("O-47"), QStringLiteral("R-99-PN")};

// "AUTOMÓVIL; 3.000; 10; 0; 40": name, hour's tariff, most hours a day, fixed charge, spaces.
Error lea_tipo(const QString &campo, const QString &texto, std::optional<TipoVehiculo> &tipo)
{
    // Cleared first, so a failure or a blank text leaves no type; a blank text is not an error.
    tipo.reset();
    if (texto.trimmed().isEmpty())
        return std::nullopt;
    const QStringList partes = texto.split(u';');
    const QString forma = QStringLiteral(
        " Se escribe \"NOMBRE; tarifa por hora; máximo de horas por día (0: sin máximo); cargo fijo; cupos (vacío: "
        "sin límite)\", por ejemplo \"AUTOMÓVIL; 3.000; 10; 0; 40\".");
    // Exactly five parts. "BICICLETA; 500; 8; 0;" still has five, the last one empty.
    if (partes.size() != 5)
        return falla(QStringLiteral("%1 no tiene sus cinco partes.").arg(campo) + forma);
    TipoVehiculo t;
    // The name is uppercased before its 30-character check, and the duplicate check in campos()
    // compares these uppercased names.
    t.nombre = partes[0].trimmed().toUpper();
    if (Error e = revise_texto(QStringLiteral("El nombre de ") + campo, t.nombre, 30))
        return e;
    const std::optional<db::Money> tarifa = montos::lea(partes[1]);
    // Zero is a valid tariff, and only a negative amount or unreadable text is refused.
    if (!tarifa || *tarifa < db::Money())
        return falla(QStringLiteral("La tarifa de %1 (\"%2\") no es un monto.").arg(t.nombre, partes[1].trimmed()) + forma);
    t.tarifa = *tarifa;
    // 0 to 24, where 0 means no daily maximum.
    const std::optional<int> maximo = lea_entero(partes[2], 0, 24);
    if (!maximo)
        return falla(QStringLiteral("El máximo de horas por día de %1 (\"%2\") debe ser un número de 0 a 24.")
                         .arg(t.nombre, partes[2].trimmed()));
    t.maximo = *maximo;
    // An empty fixed charge reads as 0.
    const std::optional<db::Money> fijo = montos::lea(partes[3].trimmed().isEmpty() ? QStringLiteral("0") : partes[3]);
    if (!fijo || *fijo < db::Money())
        return falla(QStringLiteral("El cargo fijo de %1 (\"%2\") no es un monto.").arg(t.nombre, partes[3].trimmed()));
    t.fijo = *fijo;
    // An empty cupos part leaves t.cupos unset, meaning no limit; otherwise it must be an integer
    // from 0 to 100000.
    if (!partes[4].trimmed().isEmpty()) {
        const std::optional<int> cupos = lea_entero(partes[4], 0, 100000);
        if (!cupos)
            return falla(QStringLiteral("Los cupos de %1 (\"%2\") deben ser un número entero desde 0, o nada para "
                                        "no tener límite.")
                             .arg(t.nombre, partes[4].trimmed()));
        t.cupos = *cupos;
    }
    // tipo is set only once all five parts have passed.
    tipo = t;
    return std::nullopt;
}

QString muestre_tipo(const TipoVehiculo &t)
{
    // The five parts in the order lea_tipo reads them, amounts grouped with no decimals; unset
    // cupos leaves the last part empty.
    return QStringLiteral("%1; %2; %3; %4; %5")
        .arg(t.nombre, montos::agrupado(t.tarifa, 0))
        .arg(t.maximo)
        .arg(montos::agrupado(t.fijo, 0), t.cupos ? QString::number(*t.cupos) : QString());
}

} // namespace

// Splits the text into number and check digit with nit_y_dv, and computes the digit from the
// number. The number must be all digits, 6 to 15 of them. When a hyphen is written, the written
// digit must equal the computed one; without a hyphen, the computed digit is taken. nit and dv are
// written only on success, and a null pointer skips that output.
Error revise_nit(const QString &texto, QString *nit, QString *dv)
{
    const QString limpio = texto.trimmed();
    if (limpio.isEmpty())
        return falla(QStringLiteral("Falta el NIT de la empresa."));
    const auto [numero, digito] = nit_y_dv(limpio);
    bool soloDigitos = false;
    const int calculado = digito_verificacion(numero, &soloDigitos);
    static const QRegularExpression forma(QStringLiteral("^[0-9]{6,15}$"));
    if (!soloDigitos || !forma.match(numero).hasMatch())
        return falla(QStringLiteral("El NIT \"%1\" no es válido: son de 6 a 15 dígitos (los puntos se pueden "
                                    "escribir), y el dígito de verificación después de un guion.")
                         .arg(limpio));
    if (limpio.contains(u'-') && digito != QString::number(calculado))
        return falla(QStringLiteral("El dígito de verificación del NIT %1 es %2, no %3.").arg(numero).arg(calculado).arg(digito));
    if (nit)
        *nit = numero;
    if (dv)
        *dv = QString::number(calculado);
    return std::nullopt;
}

Error revise_ciudad(const QString &codigo, const Contexto &contexto)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return falla(QStringLiteral("Falta la ciudad de la empresa (su código DANE, por ejemplo 05001 para Medellín)."));
    // The code must be a key of contexto.ciudades (as lea_ciudades builds it) and also have a
    // department in lugares.
    if (!contexto.ciudades.contains(c) || lugares::departamento(c).isEmpty())
        return falla(QStringLiteral("La ciudad \"%1\" no está en la tabla de ciudades: escriba el código DANE del "
                                    "municipio, de cinco dígitos (05001 Medellín, 11001 Bogotá D.C.).")
                         .arg(c));
    return std::nullopt;
}

Error revise_correo(const QString &correo)
{
    // One "@", no whitespace, and a dot after the "@"; the trimmed address then goes through the
    // 100-character and Latin-1 checks.
    static const QRegularExpression forma(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (correo.trimmed().isEmpty())
        return falla(QStringLiteral("Falta el correo electrónico de la empresa."));
    if (!forma.match(correo.trimmed()).hasMatch())
        return falla(QStringLiteral("El correo electrónico \"%1\" no es válido.").arg(correo.trimmed()));
    return revise_texto(QStringLiteral("El correo electrónico"), correo.trimmed(), 100);
}

Error revise_prefijo(const QString &prefijo)
{
    static const QRegularExpression forma(QStringLiteral("^[A-Z0-9]{1,4}$"));
    // Uppercased before matching, so "fe" passes as "FE".
    const QString p = prefijo.trimmed().toUpper();
    if (p.isEmpty())
        return falla(QStringLiteral("Falta el prefijo de las facturas."));
    if (!forma.match(p).hasMatch())
        return falla(QStringLiteral("El prefijo \"%1\" no es válido: de 1 a 4 letras o números, sin espacios.").arg(prefijo.trimmed()));
    // The receipts' and the adjustment notes' prefixes.
    if (p == QLatin1String("RC") || p == QLatin1String("NA"))
        return falla(QStringLiteral("El prefijo %1 es el de %2; escoja otro para las facturas.")
                         .arg(p, p == QLatin1String("RC") ? QStringLiteral("los recibos de caja")
                                                          : QStringLiteral("las notas de ajuste")));
    return std::nullopt;
}

// The checks run in order and only the first failure is returned. An invalid contexto.hoy skips
// the expiry check, and the range must lie within 1 to 999999 with hasta not below desde.
Error revise_resolucion(const Resolucion &r, const Contexto &contexto)
{
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,20}$"));
    if (!numero.match(r.numero).hasMatch())
        return falla(QStringLiteral("El número de la resolución de la DIAN (\"%1\") debe tener de 1 a 20 dígitos.").arg(r.numero));
    if (!r.fecha.isValid())
        return falla(QStringLiteral("Falta la fecha de la resolución."));
    if (!r.vence.isValid())
        return falla(QStringLiteral("Falta la fecha en que vence la resolución."));
    if (r.vence < r.fecha)
        return falla(QStringLiteral("La resolución vence el %1, antes de su fecha (%2).").arg(fecha(r.vence), fecha(r.fecha)));
    if (contexto.hoy.isValid() && r.vence < contexto.hoy)
        return falla(QStringLiteral("La resolución %1 ya venció (el %2): registre una vigente.").arg(r.numero, fecha(r.vence)));
    if (r.desde < 1)
        return falla(QStringLiteral("El rango autorizado empieza en 1 o más."));
    if (r.hasta > 999999)
        return falla(QStringLiteral("El rango autorizado llega hasta 999999 (seis dígitos)."));
    if (r.hasta < r.desde)
        return falla(QStringLiteral("El rango autorizado termina (%1) antes de empezar (%2).").arg(r.hasta).arg(r.desde));
    return std::nullopt;
}

Error revise_usuario(const QString &codigo)
{
    static const QRegularExpression forma(QStringLiteral("^[A-Z0-9_]{1,10}$"));
    // Uppercased before matching, so "admin_1" passes; up to 10 of A–Z, digits and "_".
    if (!forma.match(codigo.trimmed().toUpper()).hasMatch())
        return falla(QStringLiteral("El usuario \"%1\" no es válido: hasta 10 letras sin tilde, números o _.").arg(codigo));
    return std::nullopt;
}

const QList<Campo> &campos()
{
    // Built once, on the first call. Its order is the order lea applies the fields and resumen
    // shows them. resolucion_vence, rango_hasta and the vehicle types check against values set by
    // earlier entries, so those entries must stay before them.
    static const QList<Campo> lista = [] {
        QList<Campo> c;
        c.append({QStringLiteral("codigo"), QStringLiteral("Código de la empresa (3 caracteres)"), QStringLiteral("001"),
                  false, false,
                  [](Instalacion &i, const QString &v, const Contexto &) -> Error {
                      static const QRegularExpression forma(QStringLiteral("^[A-Z0-9]{3}$"));
                      if (!forma.match(v.trimmed().toUpper()).hasMatch())
                          return falla(QStringLiteral("El código de la empresa (\"%1\") son 3 letras o números.").arg(v));
                      // The code is stored only after it matches, uppercased.
                      i.empresa.codigo = v.trimmed().toUpper();
                      return std::nullopt;
                  },
                  [](const Instalacion &i) { return i.empresa.codigo; }});
        c.append({QStringLiteral("nombre"), QStringLiteral("Nombre o razón social"), QString(), false, false,
                  [](Instalacion &i, const QString &v, const Contexto &) -> Error {
                      // simplified trims the value and collapses inner runs of whitespace. The
                      // value is stored even when its check fails; lea then reports the error.
                      i.empresa.nombre = v.simplified();
                      return revise_texto(QStringLiteral("El nombre de la empresa"), i.empresa.nombre, 80);
                  },
                  [](const Instalacion &i) { return i.empresa.nombre; }});
        c.append({QStringLiteral("nit"), QStringLiteral("NIT con su dígito de verificación (900.123.456-8)"), QString(),
                  false, false,
                  [](Instalacion &i, const QString &v, const Contexto &) {
                      // On success, revise_nit fills nit and dv with the number and the computed
                      // digit.
                      return revise_nit(v, &i.empresa.nit, &i.empresa.dv);
                  },
                  [](const Instalacion &i) { return i.empresa.nit + u'-' + i.empresa.dv; }});
        c.append({QStringLiteral("direccion"), QStringLiteral("Dirección"), QString(), false, false,
                  [](Instalacion &i, const QString &v, const Contexto &) -> Error {
                      i.empresa.direccion = v.simplified();
                      return revise_texto(QStringLiteral("La dirección"), i.empresa.direccion, 100);
                  },
                  [](const Instalacion &i) { return i.empresa.direccion; }});
        c.append({QStringLiteral("ciudad"), QStringLiteral("Ciudad (código DANE: 05001 Medellín, 11001 Bogotá D.C.)"),
                  QString(), false, false,
                  [](Instalacion &i, const QString &v, const Contexto &x) -> Error {
                      i.empresa.ciudad = v.trimmed();
                      return revise_ciudad(i.empresa.ciudad, x);
                  },
                  [](const Instalacion &i) { return i.empresa.ciudad; }});
        // Optional, so it may be absent, and its text check allows empty.
        c.append({QStringLiteral("telefono"), QStringLiteral("Teléfonos"), QString(), true, false,
                  [](Instalacion &i, const QString &v, const Contexto &) -> Error {
                      i.empresa.telefono = v.simplified();
                      return revise_texto(QStringLiteral("Los teléfonos"), i.empresa.telefono, 140, false);
                  },
                  [](const Instalacion &i) { return i.empresa.telefono; }});
        c.append({QStringLiteral("correo"), QStringLiteral("Correo electrónico"), QString(), false, false,
                  [](Instalacion &i, const QString &v, const Contexto &) {
                      i.empresa.correo = v.trimmed();
                      return revise_correo(i.empresa.correo);
                  },
                  [](const Instalacion &i) { return i.empresa.correo; }});
        c.append({QStringLiteral("tipo_organizacion"),
                  QStringLiteral("Tipo de organización del RUT (1 persona jurídica, 2 persona natural)"), QStringLiteral("1"),
                  false, false,
                  [](Instalacion &i, const QString &v, const Contexto &) -> Error {
                      const QString t = v.trimmed();
                      if (t != QLatin1String("1") && t != QLatin1String("2"))
                          return falla(QStringLiteral("El tipo de organización es 1 (persona jurídica) o 2 (persona "
                                                      "natural), no \"%1\".")
                                           .arg(t));
                      i.empresa.tipo_organizacion = t;
                      return std::nullopt;
                  },
                  [](const Instalacion &i) {
                      // Any stored value other than "2" is shown as persona jurídica.
                      return i.empresa.tipo_organizacion == QLatin1String("2") ? QStringLiteral("2 (persona natural)")
                                                                               : QStringLiteral("1 (persona jurídica)");
                  }});
        c.append({QStringLiteral("responsabilidades"),
                  QStringLiteral("Responsabilidades fiscales del RUT, separadas por ; (O-13, O-15, O-23, O-47 o R-99-PN)"),
                  QStringLiteral("R-99-PN"), false, false,
                  [](Instalacion &i, const QString &v, const Contexto &) -> Error {
                      QStringList lista;
                      // Uppercased, spaces removed, and split on ";" with empty parts dropped, so
                      // " o-13 ;; r-99-pn" becomes "O-13;R-99-PN".
                      for (const QString &r : v.toUpper().remove(u' ').split(u';', Qt::SkipEmptyParts)) {
                          if (std::find(std::begin(kResponsabilidades), std::end(kResponsabilidades), r) ==
                              std::end(kResponsabilidades))
                              return falla(QStringLiteral("La responsabilidad fiscal \"%1\" no es una de O-13, O-15, "
                                                          "O-23, O-47 o R-99-PN.")
                                               .arg(r));
                          lista << r;
                      }
                      // A value made only of separators leaves the list empty, which is an error.
                      if (lista.isEmpty())
                          return falla(QStringLiteral("Faltan las responsabilidades fiscales (R-99-PN si no tiene ninguna)."));
                      i.empresa.responsabilidades = lista.join(u';');
                      return std::nullopt;
                  },
                  [](const Instalacion &i) { return i.empresa.responsabilidades; }});
        c.append({QStringLiteral("sucursal"), QStringLiteral("Nombre de la sede"), QStringLiteral("Sede principal"), false,
                  false,
                  [](Instalacion &i, const QString &v, const Contexto &) -> Error {
                      i.sucursal = v.simplified();
                      return revise_texto(QStringLiteral("El nombre de la sede"), i.sucursal, 60);
                  },
                  [](const Instalacion &i) { return i.sucursal; }});
        c.append({QStringLiteral("punto_venta"), QStringLiteral("Nombre del punto de venta"), QStringLiteral("Caja 1"),
                  false, false,
                  [](Instalacion &i, const QString &v, const Contexto &) -> Error {
                      i.punto_venta = v.simplified();
                      return revise_texto(QStringLiteral("El nombre del punto de venta"), i.punto_venta, 60);
                  },
                  [](const Instalacion &i) { return i.punto_venta; }});
        c.append({QStringLiteral("prefijo"), QStringLiteral("Prefijo de las facturas (el de la resolución)"), QString(),
                  false, false,
                  [](Instalacion &i, const QString &v, const Contexto &) {
                      i.prefijo = v.trimmed().toUpper();
                      return revise_prefijo(i.prefijo);
                  },
                  [](const Instalacion &i) { return i.prefijo; }});
        c.append({QStringLiteral("iva_incluido"), QStringLiteral("¿Las tarifas incluyen el IVA? (SI o NO)"),
                  QStringLiteral("SI"), false, false,
                  [](Instalacion &i, const QString &v, const Contexto &) -> Error {
                      const QString t = v.trimmed().toUpper();
                      if (t != QLatin1String("SI") && t != QLatin1String("NO"))
                          return falla(QStringLiteral("IVA incluido es SI o NO, no \"%1\".").arg(v.trimmed()));
                      i.iva_incluido = t == QLatin1String("SI");
                      return std::nullopt;
                  },
                  [](const Instalacion &i) { return i.iva_incluido ? QStringLiteral("SI") : QStringLiteral("NO"); }});
        c.append({QStringLiteral("resolucion"), QStringLiteral("Número de la resolución de facturación de la DIAN"),
                  QString(), false, false,
                  [](Instalacion &i, const QString &v, const Contexto &) -> Error {
                      // The same pattern as in revise_resolucion, so a number accepted here passes
                      // that check too.
                      static const QRegularExpression numero(QStringLiteral("^[0-9]{1,20}$"));
                      i.resolucion.numero = v.trimmed();
                      if (!numero.match(i.resolucion.numero).hasMatch())
                          return falla(QStringLiteral("El número de la resolución de la DIAN (\"%1\") debe tener de 1 "
                                                      "a 20 dígitos.")
                                           .arg(i.resolucion.numero));
                      return std::nullopt;
                  },
                  [](const Instalacion &i) { return i.resolucion.numero; }});
        c.append({QStringLiteral("resolucion_fecha"), QStringLiteral("Fecha de la resolución (AAAA-MM-DD)"), QString(),
                  false, false,
                  [](Instalacion &i, const QString &v, const Contexto &) -> Error {
                      const std::optional<QDate> d = lea_fecha(v);
                      if (!d)
                          return falla(QStringLiteral("La fecha de la resolución (\"%1\") no es una fecha AAAA-MM-DD.").arg(v.trimmed()));
                      i.resolucion.fecha = *d;
                      return std::nullopt;
                  },
                  [](const Instalacion &i) { return fecha(i.resolucion.fecha); }});
        c.append({QStringLiteral("resolucion_vence"), QStringLiteral("Último día de vigencia de la resolución (AAAA-MM-DD)"),
                  QString(), false, false,
                  [](Instalacion &i, const QString &v, const Contexto &x) -> Error {
                      const std::optional<QDate> d = lea_fecha(v);
                      if (!d)
                          return falla(QStringLiteral("La fecha en que vence la resolución (\"%1\") no es una fecha "
                                                      "AAAA-MM-DD.")
                                           .arg(v.trimmed()));
                      i.resolucion.vence = *d;
                      // Compares against resolucion.fecha, set by the earlier "resolucion_fecha"
                      // entry.
                      if (i.resolucion.vence < i.resolucion.fecha)
                          return falla(QStringLiteral("La resolución vence el %1, antes de su fecha (%2).")
                                           .arg(fecha(i.resolucion.vence), fecha(i.resolucion.fecha)));
                      // An invalid contexto.hoy skips the expiry check.
                      if (x.hoy.isValid() && i.resolucion.vence < x.hoy)
                          return falla(QStringLiteral("La resolución ya venció (el %1): registre una vigente.")
                                           .arg(fecha(i.resolucion.vence)));
                      return std::nullopt;
                  },
                  [](const Instalacion &i) { return fecha(i.resolucion.vence); }});
        c.append({QStringLiteral("rango_desde"), QStringLiteral("Primer número autorizado"), QStringLiteral("1"), false,
                  false,
                  [](Instalacion &i, const QString &v, const Contexto &) -> Error {
                      // Dots are removed, so "1.000" is read as 1000.
                      const std::optional<int> n = lea_entero(v, 1, 999999);
                      if (!n)
                          return falla(QStringLiteral("El primer número autorizado (\"%1\") debe ser un número de 1 a "
                                                      "999999.")
                                           .arg(v.trimmed()));
                      i.resolucion.desde = *n;
                      return std::nullopt;
                  },
                  [](const Instalacion &i) { return QString::number(i.resolucion.desde); }});
        c.append({QStringLiteral("rango_hasta"), QStringLiteral("Último número autorizado"), QString(), false, false,
                  [](Instalacion &i, const QString &v, const Contexto &) -> Error {
                      const std::optional<int> n = lea_entero(v, 1, 999999);
                      if (!n)
                          return falla(QStringLiteral("El último número autorizado (\"%1\") debe ser un número de 1 a "
                                                      "999999.")
                                           .arg(v.trimmed()));
                      i.resolucion.hasta = *n;
                      // Compares against resolucion.desde, set by the earlier "rango_desde" entry.
                      if (i.resolucion.hasta < i.resolucion.desde)
                          return falla(QStringLiteral("El rango autorizado termina (%1) antes de empezar (%2).")
                                           .arg(i.resolucion.hasta)
                                           .arg(i.resolucion.desde));
                      return std::nullopt;
                  },
                  [](const Instalacion &i) { return QString::number(i.resolucion.hasta); }});
        // Default values for the first three slots; demo.value gives the empty string for slots 4
        // to 6. Since those are optional, lea skips them when they are absent.
        const QStringList demo = {QStringLiteral("AUTOMÓVIL; 3.000; 10; 0; 40"), QStringLiteral("MOTOCICLETA; 1.500; 10; 0; 20"),
                                  QStringLiteral("BICICLETA; 500; 8; 0;")};
        // Six slots. Only the filled ones are appended to i.tipos, in slot order, so i.tipos may
        // hold fewer entries than there are slots.
        for (int n = 1; n <= 6; ++n) {
            const QString campo = QStringLiteral("tipo%1").arg(n);
            c.append({campo,
                      QStringLiteral("Tipo de vehículo %1: NOMBRE; tarifa por hora; máximo de horas por día; cargo fijo; "
                                     "cupos (vacío: ninguno)")
                          .arg(n),
                      demo.value(n - 1), true, false,
                      [n](Instalacion &i, const QString &v, const Contexto &) -> Error {
                          std::optional<TipoVehiculo> tipo;
                          if (Error e = lea_tipo(QStringLiteral("el tipo de vehículo %1").arg(n), v, tipo))
                              return e;
                          if (tipo) {
                              // A name already added by an earlier slot is refused; the names
                              // compared are uppercased.
                              for (const TipoVehiculo &otro : i.tipos)
                                  if (otro.nombre == tipo->nombre)
                                      return falla(QStringLiteral("El tipo de vehículo %1 está dos veces.").arg(tipo->nombre));
                              i.tipos.append(*tipo);
                          }
                          return std::nullopt;
                      },
                      [n](const Instalacion &i) {
                          // Slot n shows the n-th entry of i.tipos, or nothing when fewer are
                          // stored.
                          return n <= i.tipos.size() ? muestre_tipo(i.tipos[n - 1]) : QString();
                      }});
        }
        c.append({QStringLiteral("administrador"), QStringLiteral("Usuario administrador"), QStringLiteral("ADMIN"), false,
                  false,
                  [](Instalacion &i, const QString &v, const Contexto &) {
                      i.administrador = v.trimmed().toUpper();
                      return revise_usuario(i.administrador);
                  },
                  [](const Instalacion &i) { return i.administrador; }});
        c.append({QStringLiteral("nombre_administrador"), QStringLiteral("Nombre del administrador"), QString(), false,
                  false,
                  [](Instalacion &i, const QString &v, const Contexto &) -> Error {
                      i.nombre_administrador = v.simplified();
                      return revise_texto(QStringLiteral("El nombre del administrador"), i.nombre_administrador, 60);
                  },
                  [](const Instalacion &i) { return i.nombre_administrador; }});
        c.append({QStringLiteral("clave_administrador"), QStringLiteral("Clave del administrador"), QString(), false, true,
                  [](Instalacion &i, const QString &v, const Contexto &) -> Error {
                      // Only the length is checked, and muestre never shows the key.
                      if (v.size() < 6)
                          return falla(QStringLiteral("La clave del administrador debe tener al menos 6 caracteres."));
                      i.clave_administrador = v;
                      return std::nullopt;
                  },
                  [](const Instalacion &) { return QStringLiteral("(no se muestra)"); }});
        return c;
    }();
    return lista;
}

// For each field the given value is used, or else its inicial value. A field with neither is an
// error unless optional. A key that is present but empty still goes through ponga. Keys that match
// no field are reported. The whole-installation check runs only when no field failed, so one
// mistake is not reported twice.
Lectura lea(const QMap<QString, QString> &valores, const Contexto &contexto)
{
    Lectura l;
    QStringList conocidas;
    for (const Campo &campo : campos()) {
        conocidas << campo.llave;
        const bool dado = valores.contains(campo.llave);
        // A missing "iva_incluido", for example, takes its inicial "SI".
        const QString valor = dado ? valores.value(campo.llave) : campo.inicial;
        if (!dado && campo.inicial.isEmpty()) {
            if (!campo.opcional)
                l.errores << QStringLiteral("Falta \"%1\" (%2).").arg(campo.llave, campo.pregunta);
            continue;
        }
        if (Error e = campo.ponga(l.instalacion, valor, contexto))
            l.errores << QStringLiteral("%1: %2").arg(campo.llave, *e);
    }
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        if (!conocidas.contains(it.key()))
            l.errores << QStringLiteral("\"%1\" no es un dato de la instalación.").arg(it.key());
    if (l.errores.isEmpty())
        l.errores = errores(l.instalacion, contexto);
    return l;
}

// Checks a finished Instalacion however it was filled, and collects the message of every failing
// check rather than stopping at the first.
QStringList errores(const Instalacion &i, const Contexto &contexto)
{
    QStringList e;
    const auto agregue = [&e](Error error) {
        if (error)
            e << *error;
    };
    agregue(revise_texto(QStringLiteral("El nombre de la empresa"), i.empresa.nombre, 80));
    // "nit-dv" is rebuilt, so the stored digit is compared with the one computed from the stored
    // number.
    agregue(revise_nit(i.empresa.nit + u'-' + i.empresa.dv, nullptr, nullptr));
    agregue(revise_texto(QStringLiteral("La dirección"), i.empresa.direccion, 100));
    agregue(revise_ciudad(i.empresa.ciudad, contexto));
    agregue(revise_correo(i.empresa.correo));
    agregue(revise_prefijo(i.prefijo));
    agregue(revise_resolucion(i.resolucion, contexto));
    if (i.tipos.isEmpty())
        e << QStringLiteral("Hace falta al menos un tipo de vehículo con su tarifa.");
    agregue(revise_usuario(i.administrador));
    if (i.clave_administrador.size() < 6)
        e << QStringLiteral("La clave del administrador debe tener al menos 6 caracteres.");
    return e;
}

// Line numbers in the messages count from 1. "\r" is removed for CRLF files, and blank lines and
// lines starting with "#" are skipped. The key is trimmed and lowercased. The value is everything
// after the first "=", so it may contain "=". A repeated key is reported, and its later value
// replaces the earlier.
QMap<QString, QString> lea_archivo(const QString &texto, QStringList &errores)
{
    QMap<QString, QString> valores;
    const QStringList lineas = texto.split(u'\n');
    for (int n = 0; n < lineas.size(); ++n) {
        QString linea = lineas[n];
        linea.remove(u'\r');
        if (linea.trimmed().isEmpty() || linea.trimmed().startsWith(u'#'))
            continue;
        const int igual = linea.indexOf(u'=');
        if (igual < 0) {
            errores << QStringLiteral("Línea %1: \"%2\" no es \"dato = valor\".").arg(n + 1).arg(linea.trimmed());
            continue;
        }
        const QString llave = linea.left(igual).trimmed().toLower();
        if (valores.contains(llave))
            errores << QStringLiteral("Línea %1: \"%2\" ya tenía valor.").arg(n + 1).arg(llave);
        valores.insert(llave, linea.mid(igual + 1).trimmed());
    }
    return valores;
}

QString resumen(const Instalacion &i, const Contexto &contexto)
{
    QString r;
    for (const Campo &campo : campos()) {
        const QString valor = campo.muestre(i);
        if (valor.isEmpty() && campo.opcional)
            continue;
        // The label is the question cut at its first "(", ":" or ",": "Tipo de vehículo 1: NOMBRE;
        // …" shows as "Tipo de vehículo 1". Optional fields with no value are left out.
        r += QStringLiteral("  %1: %2").arg(campo.pregunta.section(u'(', 0, 0).section(u':', 0, 0).section(u',', 0, 0).trimmed(), valor);
        // The city line also shows the city's name from contexto and its department.
        if (campo.llave == QLatin1String("ciudad"))
            r += QStringLiteral(" (%1, %2)").arg(contexto.ciudades.value(i.empresa.ciudad),
                                                 lugares::departamento(i.empresa.ciudad));
        r += u'\n';
    }
    return r;
}

QMap<QString, QString> lea_ciudades(const QString &script)
{
    // Captures a five-digit code and a quoted name in which a quote is written doubled; "''" is
    // turned back into "'". A code that appears again replaces its earlier name.
    static const QRegularExpression fila(QStringLiteral("SELECT '([0-9]{5})', '((?:[^']|'')*)'"));
    QMap<QString, QString> ciudades;
    for (auto it = fila.globalMatch(script); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ciudades.insert(m.captured(1), m.captured(2).replace(QStringLiteral("''"), QStringLiteral("'")));
    }
    return ciudades;
}

} // namespace empresa
