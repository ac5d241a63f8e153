/*
 * Reads the electronic-issue settings from the company's configuration into a Configuracion,
 * falling back to the struct's defaults for empty or invalid values, and derives what the sender
 * needs from them: the web-service address and an absolute certificate path.
 */
#include "electronico/configuracion.h"

#include "data/dm.h"
#include "core/appdir.h"

#include <QDir>

namespace electronico {

namespace {

// Trims, then parses; anything that is not a number, or is zero or negative, gives `omision`, e.g.
// " 45 " gives 45, while "0" or "abc" with omision 30 gives 30.
int entero(const QString &texto, int omision)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok && n > 0 ? n : omision;
}

} // namespace

Configuracion Configuracion::lea(Tfdm &dm)
{
    // Every value except the certificate password is trimmed before use.
    const auto valor = [&dm](const auto &llave) { return dm.configuracion(llave).trimmed(); };
    Configuracion c;
    c.activo = dm.opcion(llaves::EmitirElectronico);
    // Only an exact "1" selects production; any other value, empty included, becomes "2", so url()
    // only ever sees one of the two.
    c.ambiente = valor(llaves::Ambiente) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2");
    c.software_id = valor(llaves::IdentificadorSoftware);
    c.pin = valor(llaves::PinSoftware);
    c.set_pruebas = valor(llaves::SetPruebas);
    c.prefijo_set = valor(llaves::PrefijoSetPruebas);
    c.resolucion = valor(llaves::ResolucionNumeracion);
    c.certificado = valor(llaves::RutaCertificado);
    // Read untrimmed, so spaces at either end stay part of the password.
    c.clave = dm.configuracion(llaves::ClaveCertificado);
    c.servicio = valor(llaves::DireccionServicio);
    c.espera_segundos = entero(valor(llaves::SegundosRespuesta), 30);
    c.minutos_aviso = entero(valor(llaves::MinutosAviso), 60);
    // An empty setting keeps the struct's default prefix or provider code instead of blanking it.
    if (!valor(llaves::PrefijoNotasAjuste).isEmpty())
        c.prefijo_notas = valor(llaves::PrefijoNotasAjuste);
    if (!valor(llaves::CodigoProveedor).isEmpty())
        c.proveedor = valor(llaves::CodigoProveedor);
    return c;
}

QString Configuracion::url() const
{
    // A configured address wins over the environment's.
    if (!servicio.isEmpty())
        return servicio;
    return ambiente == QLatin1String("1") ? QStringLiteral("https://vpfe.dian.gov.co/WcfDianCustomerServices.svc")
                                          : QStringLiteral("https://vpfe-hab.dian.gov.co/WcfDianCustomerServices.svc");
}

QString Configuracion::ruta_certificado() const
{
    // An empty or absolute path is returned as is; a relative one is joined to the application
    // directory with '/'.
    if (certificado.isEmpty() || QDir::isAbsolutePath(certificado))
        return certificado;
    return ApplicationDirectory::path() + u'/' + certificado;
}

} // namespace electronico
