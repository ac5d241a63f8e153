#include "electronico/configuracion.h"

#include "data/dm.h"
#include "core/appdir.h"

#include <QDir>

namespace electronico {

namespace {

int entero(const QString &texto, int omision)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok && n > 0 ? n : omision;
}

} // namespace

Configuracion Configuracion::lea(Tfdm &dm)
{
    const auto valor = [&dm](const char *llave) {
        return dm.configuracion(kModulo, kGrupo, QString::fromUtf8(llave)).trimmed();
    };
    Configuracion c;
    c.activo = valor("EMITIR DOCUMENTO EQUIVALENTE ELECTRONICO") == QLatin1String("SI");
    c.ambiente = valor("AMBIENTE") == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2");
    c.software_id = valor("IDENTIFICADOR DEL SOFTWARE");
    c.pin = valor("PIN DEL SOFTWARE");
    c.set_pruebas = valor("IDENTIFICADOR DEL SET DE PRUEBAS");
    c.prefijo_set = valor("PREFIJO DEL SET DE PRUEBAS");
    c.resolucion = valor("RESOLUCION DE NUMERACION");
    c.certificado = valor("RUTA DEL CERTIFICADO");
    c.clave = dm.configuracion(kModulo, kGrupo, QStringLiteral("CLAVE DEL CERTIFICADO"));
    c.servicio = valor("DIRECCION DEL SERVICIO WEB");
    c.espera_segundos = entero(valor("SEGUNDOS DE ESPERA DE LA RESPUESTA"), 30);
    c.minutos_aviso = entero(valor("MINUTOS PARA AVISAR DOCUMENTOS SIN ENVIAR"), 60);
    if (!valor("PREFIJO DE NOTAS DE AJUSTE").isEmpty())
        c.prefijo_notas = valor("PREFIJO DE NOTAS DE AJUSTE");
    if (!valor("CODIGO DEL PROVEEDOR").isEmpty())
        c.proveedor = valor("CODIGO DEL PROVEEDOR");
    return c;
}

QString Configuracion::url() const
{
    if (!servicio.isEmpty())
        return servicio;
    return ambiente == QLatin1String("1") ? QStringLiteral("https://vpfe.dian.gov.co/WcfDianCustomerServices.svc")
                                          : QStringLiteral("https://vpfe-hab.dian.gov.co/WcfDianCustomerServices.svc");
}

QString Configuracion::ruta_certificado() const
{
    if (certificado.isEmpty() || QDir::isAbsolutePath(certificado))
        return certificado;
    return ApplicationDirectory::path() + u'/' + certificado;
}

} // namespace electronico
