#include "bench/sesion.h"

#include "core/appdir.h"
#include "data/ingreso.h"

#include <QDir>

namespace bench {

Sesion::Sesion(const QString &entrada, const QString &usuario, const QString &clave)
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
    Ingreso(dm).conecte_compania(entrada, QStringLiteral("001"), usuario, clave);
    dm.usuario = QStringLiteral("CAJERO");
    dm.nombre_usuario = QStringLiteral("Cajero de prueba");
    dm.fecha_trabajo = Tfdm::hoy();
    const db::Row pv =
        dm.Quorbit.queryFirst(QStringLiteral("select caja_id, bode_cod, terc_nit from punto_venta where ptvt_id = 1"));
    ctx.punto_venta = QStringLiteral("1");
    ctx.caja = pv.at(0).toString();
    ctx.bodega = pv.at(1).toString();
    ctx.nit_punto_venta = pv.at(2).toString();
    ctx.vendedor = 1;
    ctx.nombre_vendedor = QStringLiteral("Ana María Rodríguez");
    ctx.prefijo = QStringLiteral("PQ");
    ctx.imprimir_al_grabar = dm.opcion(llaves::ImprimirAlGrabar);
    ctx.numeracion_formas_pago = dm.opcion(llaves::NumeracionFormasPago);
    ctx.recibido_menor = dm.opcion(llaves::RecibidoMenor);
    dm.principal = &ctx;
}

} // namespace bench
