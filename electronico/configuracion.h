#pragma once

#include <QString>

class Tfdm;

namespace electronico {

// The configuration of electronic issue, read from the signed-in company's configuration.
struct Configuracion {
    bool activo = false;               // "EMITIR DOCUMENTO EQUIVALENTE ELECTRONICO" is "SI"
    QString ambiente = QStringLiteral("2");  // "AMBIENTE": 1 production, 2 habilitación (tests)
    QString software_id;               // "IDENTIFICADOR DEL SOFTWARE"
    QString pin;                       // "PIN DEL SOFTWARE"
    QString set_pruebas;               // "IDENTIFICADOR DEL SET DE PRUEBAS"
    QString prefijo_set;               // "PREFIJO DEL SET DE PRUEBAS": its invoices alone go to the set
    QString resolucion;                // "RESOLUCION DE NUMERACION"; empty: AUTO_NUMERO of the prefix
    QString certificado;               // "RUTA DEL CERTIFICADO": PKCS#12, relative to the application directory
    QString clave;                     // "CLAVE DEL CERTIFICADO"
    QString servicio;                  // "DIRECCION DEL SERVICIO WEB"; empty: the tax authority's of the environment
    int espera_segundos = 30;          // "SEGUNDOS DE ESPERA DE LA RESPUESTA"
    int minutos_aviso = 60;            // "MINUTOS PARA AVISAR DOCUMENTOS SIN ENVIAR"
    QString prefijo_notas = QStringLiteral("NA");  // "PREFIJO DE NOTAS DE AJUSTE"
    QString proveedor = QStringLiteral("000");  // "CODIGO DEL PROVEEDOR": the provider's code in file names

    static Configuracion lea(Tfdm &dm);
    // The web service the sender calls.
    QString url() const;
    // The certificate's path, made absolute against the application directory.
    QString ruta_certificado() const;
};

} // namespace electronico
