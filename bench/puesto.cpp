#include "bench/puesto.h"

#include "core/appdir.h"
#include "data/iniciosesion.h"

#include <QDir>

namespace bench {

Puesto::Puesto(const QString &entrada, const QString &usuario, const QString &clave)
{
    // Files beside the program (the voucher report's project) are those of the installation
    // measured, through a settings file of the benchmark's own.
    if (!db::isRemotePath(entrada)) {
        ApplicationDirectory::useSettingsFile(QDir::temp().filePath(QStringLiteral("parqueaderos-bench.ini")));
        ApplicationDirectory::store(entrada);
    }
    dm.conecte_general(entrada, usuario, clave);
    // The sign-in's company step: the company record (the electronic documents' issuer) and its
    // configuration, as the cashier's session has them.
    InicioSesion(dm).conecte_compania(entrada, QStringLiteral("001"), usuario, clave);
    sesion.usuario = QStringLiteral("CAJERO");
    sesion.nombre_usuario = QStringLiteral("Cajero de prueba");
    sesion.compania = QStringLiteral("001");
    sesion.fecha_trabajo = QDate::currentDate();
    const db::Row pv =
        dm.Quorbit().queryFirst(QStringLiteral("select caja_id, bode_cod, terc_nit from punto_venta where ptvt_id = 1"));
    sesion.punto_venta = QStringLiteral("1");
    sesion.caja = pv.at(0).toString();
    sesion.bodega = pv.at(1).toString();
    sesion.nit_punto_venta = pv.at(2).toString();
    sesion.vendedor = 1;
    sesion.nombre_vendedor = QStringLiteral("Ana María Rodríguez");
    sesion.prefijo = QStringLiteral("PQ");
    sesion.imprimir_al_grabar = dm.opcion(llaves::ImprimirAlGrabar);
    sesion.numeracion_formas_pago = dm.opcion(llaves::NumeracionFormasPago);
    sesion.recibido_menor = dm.opcion(llaves::RecibidoMenor);
    dm.asigne_sesion(&sesion);
}

} // namespace bench
