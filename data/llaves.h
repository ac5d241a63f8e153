/*
 * Lists the configuration keys once, in the X-macro PQ_LLAVES, and expands that list twice. The
 * first expansion makes one constexpr object per key in namespace llaves, whose C++ type
 * LlaveDe<T> carries the key's TipoLlave. The second fills the array todas with pointers to those
 * same objects, in list order. Each Llave keeps its texts as string_views over UTF-8 literals and
 * builds a QString only when asked. A constexpr pairwise check stops compilation when two entries
 * share module, group and name, so adding a key takes one X(...) line and the rest follows from
 * it.
 */
#pragma once

#include <QString>
#include <iterator>
#include <string_view>

// The configuration keys (rows of CONFIGURACION) this program reads, each written once here: the
// texts as the company database stores them (never change them: existing databases must keep
// reading the same rows), how its value reads, what a new company gets and what reads it. The
// administration tool creates the keys from this list and the README's table is made from it.

// How a key's stored text reads.
enum class TipoLlave {
    // Free text, taken as stored; the list uses it for names, codes and option words such as
    // "AVISAR", "TODAS" or "2".
    Texto,
    // Every Entero key in the list starts as a digit string ("0", "2", "10", "30", "40", "60"), so
    // a new company's value reads as a number; only a later edit can make a reader fail.
    Entero,      // digits; a reader that needs the number fails on anything else
    // Two keys use it, RetencionIvaSimplificado starting at "15" and ValorTiquetePerdido at
    // "20000"; neither initial carries decimals, so both read as whole numbers until someone
    // changes them.
    Decimal,     // a number that may carry decimals ("15", "2.5")
    // FechaBloqueo is the only key of this type, and it starts empty, so a new company has no lock
    // date.
    Fecha,       // yyyyMMdd; empty for none
    // The comparison is exact, so "si" or " SI" reads as off. Nineteen of the list's on/off keys
    // use this type, each starting at "SI" or "NO" as its initial says.
    Si,          // on exactly when it says "SI"
    // Both keys of this type, ModificarDigitoNit and LetrasEnNit, start at "NO", so a new company
    // has them off; any other text, lower-case "no" included, turns them on.
    SalvoNo,     // on unless it says exactly "NO"
    // Only EmitirElectronico uses this type, starting at "NO"; a stored " SI " reads on here,
    // where a Si key would read it off.
    SiRecortado, // on when it says "SI" once the blanks around it are dropped
};

// True for the three on/off types and false for Texto, Entero, Decimal and Fecha. Being constexpr,
// it can be evaluated on a LlaveDe's template argument at compile time, for example to pick how a
// value is read.
constexpr bool es_booleano(TipoLlave tipo)
{
    return tipo == TipoLlave::Si || tipo == TipoLlave::SalvoNo || tipo == TipoLlave::SiRecortado;
}

// One key. The texts are UTF-8, as they are stored.
struct Llave {
    // Together with grupo and nombre it names the row; sin_repetidas refuses two entries that
    // agree on all three, so one name may repeat under another module or group.
    std::string_view modulo;
    // Several keys share one module and group: GENERAL/GENERAL holds eight of them, while
    // DiasAvisoRespaldo sits apart in GENERAL/RESPALDOS.
    std::string_view grupo;
    // Stored byte for byte as UTF-8, so a name with "Ñ", like "NOMBRE COMPAÑIA", has more bytes
    // than characters; sin_repetidas compares these bytes, not normalised text.
    std::string_view nombre;
    // Repeats the LlaveDe template argument as a value, so code that holds only a const Llave
    // pointer, such as a walk over todas, still knows how the key reads.
    TipoLlave tipo;
    // Written in the key's own format: on/off keys as "SI" or "NO", integers as digits, the date
    // key empty.
    std::string_view inicial;  // the value a new company gets
    // A use may be split over adjacent string literals in the list; the compiler joins them into
    // one view before it gets here.
    std::string_view uso;      // what the program does with it, in the user's words

    // fromUtf8 gets the view's size instead of relying on a terminator, so exactly the view's
    // bytes are converted; each call builds a new QString.
    QString texto_modulo() const { return QString::fromUtf8(modulo.data(), qsizetype(modulo.size())); }
    QString texto_grupo() const { return QString::fromUtf8(grupo.data(), qsizetype(grupo.size())); }
    QString texto_nombre() const { return QString::fromUtf8(nombre.data(), qsizetype(nombre.size())); }
    QString texto_inicial() const { return QString::fromUtf8(inicial.data(), qsizetype(inicial.size())); }
    // Same conversion for the use text, which may contain accented letters and quotes; the view
    // itself is never modified.
    QString texto_uso() const { return QString::fromUtf8(uso.data(), qsizetype(uso.size())); }
};

// A key with its type in the C++ type, so that a reader asks for the value its type gives.
template <TipoLlave T>
struct LlaveDe : Llave {};

// The list, in one place: X(name, type, module, group, key, value of a new company, use).
#define PQ_LLAVES(X)                                                                                              \
    X(NombreCompania, Texto, "GENERAL", "GENERAL", "NOMBRE COMPAÑIA", "",                                         \
      "el nombre de la compañía en la ventana principal, el punto de venta y el informe cronológico")             \
    X(DuracionAdvertencias, Entero, "GENERAL", "GENERAL", "DURACION DE LAS ADVERTENCIAS", "40",                   \
      "décimas de segundo que la línea de estado muestra una advertencia o un recordatorio")                     \
    X(DuracionBusquedas, Entero, "GENERAL", "GENERAL", "DURACION DE LAS BUSQUEDAS", "2",                          \
      "segundos tras la última tecla en que la búsqueda incremental de una grilla vuelve a empezar")             \
    X(MaximoDiasFuturos, Entero, "GENERAL", "GENERAL", "MAXIMO NUMERO DE DIAS PARA DOCUMENTOS FUTUROS", "2",      \
      "cuántos días después de hoy admite la fecha de un documento")                                             \
    X(MonedaEnLetras, Texto, "GENERAL", "GENERAL", "NOMBRE DE LA MONEDA A USAR EN LOS MONTOS EN LETRAS", "PESOS", \
      "la moneda de los montos en letras")                                                                       \
    X(FraccionEnLetras, Texto, "GENERAL", "GENERAL", "FRACCION DE MONEDA EN MONTOS EN LETRAS", "CENTAVOS",        \
      "la fracción de la moneda en los montos en letras")                                                        \
    X(FinalEnLetras, Texto, "GENERAL", "GENERAL", "FINAL DE LA CADENA DE MONTOS EN LETRAS", "M/CTE",              \
      "el final de los montos en letras")                                                                        \
    X(RazonAlAnular, Si, "GENERAL", "GENERAL", "ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS", "SI",    \
      "\"Ocupación\" pide la razón antes de borrar un ingreso")                                                  \
    X(DiasAvisoRespaldo, Entero, "GENERAL", "RESPALDOS", "DIAS SIN RESPALDO ANTES DE AVISAR", "2",               \
      "un administrador que ingresa recibe un aviso cuando el último respaldo tiene más días; 0: no avisa")     \
    X(FechaBloqueo, Fecha, "CONTABILIDAD", "GENERAL", "FECHA DE BLOQUEO", "",                                     \
      "la compañía está bloqueada hasta esa fecha: ningún documento lleva una anterior")                         \
    X(GrupoProveedores, Texto, "CONTABILIDAD", "TERCEROS", "CODIGO DE GRUPO PROVEEDORES", "01",                   \
      "el grupo de un tercero nuevo que se vuelve proveedor")                                                    \
    X(ModificarDigitoNit, SalvoNo, "CONTABILIDAD", "TERCEROS", "PERMITIR MODIFICAR DIGITO DE VERIFICACION DEL NIT", \
      "NO", "la ficha del tercero deja escribir el dígito de verificación")                                      \
    X(LetrasEnNit, SalvoNo, "CONTABILIDAD", "TERCEROS", "PERMITIR LETRAS Y CARACTERES ADICIONALES EN NIT", "NO",  \
      "el NIT de un tercero nuevo admite más que 15 dígitos")                                                    \
    X(CiudadSugerida, Texto, "CONTABILIDAD", "TERCEROS", "CODIGO DE CIUDAD A SUGERIR", "",                        \
      "el código DANE de la ciudad de un tercero nuevo y de la compañía en el documento electrónico")            \
    X(BusquedaClientes, Texto, "CARTERA", "GENERAL", "FORMA DE HACER LAS BUSQUEDAS DE CLIENTES DE VARIAS PALABRAS", \
      "TODAS", "la búsqueda de clientes: \"EXACTA\", \"TODAS\" las palabras o alguna (cualquier otro valor)")   \
    X(NumeracionFormasPago, Si, "CAJA", "RECIBOS", "USAR NUMERACION CONSECUTIVA PARA LAS FORMAS DE PAGO", "NO",    \
      "las formas de pago del recibo de caja llevan número consecutivo del banco automático")                    \
    X(BancoFormasPago, Texto, "CAJA", "RECIBOS", "PREFIJO DEL BANCO PARA LAS FORMAS DE PAGO AUTOMATICAS", "99",   \
      "el banco de las formas de pago numeradas")                                                                \
    X(ValidarEfectivo, Si, "CAJA", "EGRESOS", "VALIDAR EFECTIVO EN CAJA", "SI",                                   \
      "avisa cuando el efectivo de la caja no alcanza para un egreso")                                           \
    X(RetencionIvaSimplificado, Decimal, "COMPRAS", "FACTURAS",                                                   \
      "PORCENTAJE DE RETENCION DE IVA PARA REGIMEN SIMPLIFICADO", "15",                                           \
      "el porcentaje de retención de IVA de un proveedor del régimen simplificado")                              \
    X(CompaniaExistencias, Texto, "INVENTARIO", "EXISTENCIAS", "CODIGO COMPAÑIA CONSULTA EXISTENCIAS", "",        \
      "la compañía cuyas existencias se consultan; vacía: ninguna")                                              \
    X(ExistenciaInsuficiente, Texto, "INVENTARIO", "EXISTENCIAS", "ACCION A TOMAR SI LA EXISTENCIA ES INSUFICIENTE", \
      "AVISAR", "\"AVISAR\", \"AVISARG\" o \"PROHIBIR\" vender sin existencia")                                 \
    X(ExistenciaReservada, Texto, "INVENTARIO", "EXISTENCIAS", "ACCION A TOMAR SI LA EXISTENCIA ESTA RESERVADA",  \
      "AVISAR", "\"AVISAR\" o \"PROHIBIR\" vender existencia reservada")                                         \
    X(AvisarBajoMinimo, Si, "INVENTARIO", "EXISTENCIAS", "AVISAR SI EXISTENCIA BAJO MINIMO", "NO",                \
      "avisa cuando una venta deja la existencia bajo el mínimo")                                                \
    X(RedondeoPrecios, Entero, "FACTURACION", "ARTICULOS", "REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS", "0",        \
      "el exponente de diez al que se redondean los precios")                                                    \
    X(ImpoconsumoEnBase, Si, "FACTURACION", "ARTICULOS",                                                          \
      "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA", "NO",                                       \
      "el impoconsumo se suma al precio con IVA")                                                                \
    X(PrecioMinimoPorCantidad, Si, "FACTURACION", "DOCUMENTOS", "TRAER PRECIO MINIMO SEGUN CANTIDAD", "NO",        \
      "el precio es el mínimo de las listas según la cantidad")                                                  \
    X(ListaPreciosFijos, Entero, "FACTURACION", "DOCUMENTOS",                                                     \
      "LISTA DE PRECIOS FIJOS SIN TENER EN CUENTA LA CANTIDAD", "0",                                              \
      "la lista de precios que no mira la cantidad; 0: ninguna")                                                 \
    X(SoloListasVigentes, Si, "FACTURACION", "DOCUMENTOS", "SUGERIR SOLAMENTE LAS LISTAS DE PRECIOS VIGENTES",    \
      "NO", "el precio mínimo sale solo de las listas vigentes")                                                 \
    X(InhabilitarFecha, Si, "FACTURACION", "DOCUMENTOS", "INHABILITAR FECHA EN DOCUMENTOS", "NO",                 \
      "el ingreso no deja cambiar la fecha de trabajo")                                                          \
    X(ClaveCierre, Texto, "FACTURACION", "DOCUMENTOS", "CLAVE ADMINISTRADOR PARA GENERAR EL CIERRE FACTURACION DEL POS", \
      "", "la clave de supervisor del cierre; vacía: nadie sin el derecho abre el cierre")                      \
    X(RedondeoTotales, Entero, "FACTURACION", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "0",       \
      "el exponente de diez al que se redondea el total de la factura")                                          \
    X(DiasAvisoResolucion, Entero, "FACTURACION", "NUMERACION", "DIAS ANTES DEL FIN DE LA RESOLUCION PARA AVISAR",  \
      "30", "el ingreso y el punto de venta avisan cuando la resolución de numeración vence en estos días o menos") \
    X(PorcentajeAvisoResolucion, Entero, "FACTURACION", "NUMERACION",                                              \
      "PORCENTAJE DE NUMEROS RESTANTES PARA AVISAR", "10",                                                          \
      "el ingreso y el punto de venta avisan cuando quedan menos números de la resolución que este porcentaje "    \
      "de su rango (nunca menos de 100)")                                                                          \
    X(VendedoresPorPunto, Si, "FACTURACION", "FACTURAS", "RESTRINGIR VENDEDORES POR PUNTO DE VENTA", "SI",        \
      "el ingreso ofrece solo los vendedores activos del punto de venta")                                        \
    X(PrevisualizarImpresion, Si, "FACTURACION", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "SI",        \
      "los documentos se muestran en vista preliminar antes de imprimirse")                                      \
    X(ImprimirAlGrabar, Si, "FACTURACION", "POS", "IMPRIMIR AUTOMATICAMENTE AL GRABAR LA FACTURA", "SI",          \
      "el punto de venta imprime la factura al grabarla")                                                        \
    X(RecibidoMenor, Si, "FACTURACION", "POS", "PERMITIR VALOR RECIBIDO MENOR AL VALOR DE LA FACTURA", "NO",      \
      "el punto de venta graba con un valor recibido menor que el total")                                        \
    X(SoloCodigosBarras, Si, "FACTURACION", "POS", "CAPTURAR SOLO CODIGOS DE BARRAS", "NO",                       \
      "sin efecto; se lee al entrar")                                                                            \
    X(ModificarPrecios, Si, "FACTURACION", "POS", "PERMITIR MODIFICAR PRECIOS", "NO",                             \
      "sin efecto; se lee al entrar")                                                                            \
    X(CodigosDesdeBusqueda, Si, "FACTURACION", "POS", "PERMITIR TRAER CODIGOS DE ARTICULOS DESDE LA BUSQUEDA",    \
      "SI", "sin efecto; se lee al entrar")                                                                      \
    X(UnidadesAlternativas, Si, "FACTURACION", "POS", "HABILITAR UNIDADES ALTERNATIVAS", "NO",                    \
      "sin efecto; se lee al entrar")                                                                            \
    X(PreciosEnCero, Si, "FACTURACION", "POS", "PERMITIR PRECIOS DE VENTA EN CERO", "NO",                         \
      "sin efecto; se lee al entrar")                                                                            \
    X(PreguntarDatosVehiculo, Si, "PARQUEADERO", "GENERAL", "PREGUNTAR DATOS DE VEHICULOS", "SI",                 \
      "la entrada pide marca, línea y color de un vehículo nuevo")                                               \
    X(AccionSinCupo, Texto, "PARQUEADERO", "CUPOS", "ACCION A TOMAR SI EL TIPO DE VEHICULO NO TIENE CUPO",        \
      "AVISAR", "la entrada de un tipo sin cupos libres: \"AVISAR\" pide confirmarla, \"RECHAZAR\" la rechaza")   \
    X(SalidaPorPlaca, Si, "PARQUEADERO", "TIQUETE PERDIDO", "PERMITIR LA SALIDA ESCRIBIENDO LA PLACA", "SI",       \
      "con \"NO\", una placa escrita lleva al procedimiento de tiquete perdido: se sale leyendo el tiquete")    \
    X(PrefijoLector, Texto, "FACTURACION", "POS", "CARACTERES QUE EL LECTOR ESCRIBE ANTES DEL CODIGO", "",          \
      "los que el lector de códigos de barras pone antes del código: se quitan")                                \
    X(SufijoLector, Texto, "FACTURACION", "POS", "CARACTERES QUE EL LECTOR ESCRIBE DESPUES DEL CODIGO", "",         \
      "los que el lector pone después del código: terminan la lectura como Enter (Tab ya la termina)")         \
    X(ArticuloTiquetePerdido, Texto, "PARQUEADERO", "TIQUETE PERDIDO", "ARTICULO DEL COBRO POR TIQUETE PERDIDO",  \
      "PARQ-PERDIDO", "el artículo del cobro por tiquete perdido, segunda línea de la factura de la salida")     \
    X(ValorTiquetePerdido, Decimal, "PARQUEADERO", "TIQUETE PERDIDO", "VALOR DEL COBRO POR TIQUETE PERDIDO",      \
      "20000", "el valor del cobro por tiquete perdido, con el IVA como diga el prefijo")                       \
    X(ArticuloMensualidades, Texto, "PARQUEADERO", "MENSUALIDADES", "ARTICULO DE LAS MENSUALIDADES",              \
      "MENSUALIDAD", "el artículo de la factura que vende un periodo de una mensualidad")                       \
    X(EmitirElectronico, SiRecortado, "FACTURACION", "ELECTRONICA", "EMITIR DOCUMENTO EQUIVALENTE ELECTRONICO",   \
      "NO", "expide el documento equivalente electrónico de cada factura del punto de venta")                   \
    X(Ambiente, Texto, "FACTURACION", "ELECTRONICA", "AMBIENTE", "2",                                            \
      "\"2\" habilitación (pruebas), \"1\" producción")                                                          \
    X(IdentificadorSoftware, Texto, "FACTURACION", "ELECTRONICA", "IDENTIFICADOR DEL SOFTWARE", "",               \
      "el del software registrado en la DIAN")                                                                   \
    X(PinSoftware, Texto, "FACTURACION", "ELECTRONICA", "PIN DEL SOFTWARE", "",                                   \
      "el del software registrado en la DIAN")                                                                   \
    X(SetPruebas, Texto, "FACTURACION", "ELECTRONICA", "IDENTIFICADOR DEL SET DE PRUEBAS", "",                    \
      "el del ambiente de habilitación")                                                                         \
    X(PrefijoSetPruebas, Texto, "FACTURACION", "ELECTRONICA", "PREFIJO DEL SET DE PRUEBAS", "",                   \
      "el prefijo de la numeración de prueba del set: solo sus facturas (y sus notas) van al set, con la "      \
      "autorización de ese prefijo")                      \
    X(ResolucionNumeracion, Texto, "FACTURACION", "ELECTRONICA", "RESOLUCION DE NUMERACION", "",                  \
      "vacía: el número de la autorización del prefijo (`AUTO_NUMERO`)")                                        \
    X(RutaCertificado, Texto, "FACTURACION", "ELECTRONICA", "RUTA DEL CERTIFICADO", "",                           \
      "el archivo PKCS#12 (relativo al directorio de la aplicación)")                                           \
    X(ClaveCertificado, Texto, "FACTURACION", "ELECTRONICA", "CLAVE DEL CERTIFICADO", "",                         \
      "la clave del archivo PKCS#12")                                                                            \
    X(DireccionServicio, Texto, "FACTURACION", "ELECTRONICA", "DIRECCION DEL SERVICIO WEB", "",                   \
      "vacía: el servicio de la DIAN del ambiente")                                                              \
    X(SegundosRespuesta, Entero, "FACTURACION", "ELECTRONICA", "SEGUNDOS DE ESPERA DE LA RESPUESTA", "30",        \
      "cuánto espera el envío la respuesta (30 si no es un número positivo)")                                   \
    X(MinutosAviso, Entero, "FACTURACION", "ELECTRONICA", "MINUTOS PARA AVISAR DOCUMENTOS SIN ENVIAR", "60",      \
      "tras cuántos minutos sin respuesta avisa la línea de estado (60 si no es un número positivo)")           \
    X(TipoOrganizacion, Texto, "FACTURACION", "ELECTRONICA", "TIPO DE ORGANIZACION", "1",                        \
      "del RUT del dueño: \"1\" persona jurídica, \"2\" persona natural (muchos parqueaderos son de una "     \
      "persona natural)")                                       \
    X(ResponsabilidadesFiscales, Texto, "FACTURACION", "ELECTRONICA", "RESPONSABILIDADES FISCALES", "R-99-PN",    \
      "las de la casilla 53 del RUT del dueño, separadas por \";\": O-13, O-15, O-23, O-47 o R-99-PN "          \
      "(\"R-99-PN\" si no tiene ninguna)")                                            \
    X(CodigoProveedor, Texto, "FACTURACION", "ELECTRONICA", "CODIGO DEL PROVEEDOR", "000",                       \
      "los tres dígitos que la DIAN da al proveedor del software, para el nombre de los archivos; \"000\" "     \
      "con software propio")                 \
    X(PrefijoNotasAjuste, Texto, "FACTURACION", "ELECTRONICA", "PREFIJO DE NOTAS DE AJUSTE", "NA",               \
      "el prefijo de las notas de ajuste, numeradas desde 1")

namespace llaves {

// Turns one X(...) entry into an inline constexpr object named by its first field. The type token
// is pasted both into the template argument and into the tipo field, so the two always agree:
// X(FechaBloqueo, Fecha, ...) gives llaves::FechaBloqueo of type LlaveDe<TipoLlave::Fecha> with
// tipo equal to TipoLlave::Fecha. The doubled braces initialise the Llave base of the aggregate
// LlaveDe, and inline keeps one object across all translation units, so the addresses in todas are
// the same everywhere.
#define PQ_LLAVE_DEFINA(id, tipo, modulo, grupo, nombre, inicial, uso) \
    inline constexpr LlaveDe<TipoLlave::tipo> id{{modulo, grupo, nombre, TipoLlave::tipo, inicial, uso}};
// Applies the definition to every entry; the macro is then removed so that its name does not leak
// to files that include this one.
PQ_LLAVES(PQ_LLAVE_DEFINA)
#undef PQ_LLAVE_DEFINA

#define PQ_LLAVE_LISTE(id, ...) &id,
// Every key, in the order of the list above.
inline constexpr const Llave *todas[] = {PQ_LLAVES(PQ_LLAVE_LISTE)};
#undef PQ_LLAVE_LISTE

// Compares every pair of entries, n·(n−1)/2 comparisons in all, at compile time. string_view
// equality compares contents, so two separate literals with the same text count as a repeat.
constexpr bool sin_repetidas()
{
    // Starting j at i + 1 compares each pair once and never an entry with itself; with 3 entries
    // the pairs are (0,1), (0,2) and (1,2).
    for (std::size_t i = 0; i < std::size(todas); ++i)
        for (std::size_t j = i + 1; j < std::size(todas); ++j)
            if (todas[i]->modulo == todas[j]->modulo && todas[i]->grupo == todas[j]->grupo &&
                todas[i]->nombre == todas[j]->nombre)
                return false;
    // Reached only when no pair matched on all three texts.
    return true;
}
// A repeated module, group and name would make two entries read the same CONFIGURACION row, so the
// build stops here with this message instead.
static_assert(sin_repetidas(), "two entries name the same key");

} // namespace llaves
