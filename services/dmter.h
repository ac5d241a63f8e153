#pragma once

#include "data/db/money.h"
#include "data/nit.h"
#include "services/fieldref.h"
#include "services/fuentes.h"

#include <QDate>
#include <QObject>
#include <QString>

class Tfdm;

// Third parties: the rules about NITs, customers, suppliers, drivers and collectors, and the
// shared components of the master-data windows.
class Tfdmter : public QObject {
    Q_OBJECT
public:
    explicit Tfdmter(Tfdm &dm, QObject *parent = nullptr);

    // The marker by which callers of valide_cliente recognise a refused customer.
    static const QString inactivo;
    // The statements of TTercero and TDocsterc, with the third party's NIT as :NIT. The windows
    // that open them put the NIT in and give the statement to the provider each time.
    static const QString sql_tercero;
    static const QString sql_documentos_tercero;

    bool existe_nit(const QString &nit);
    // A NIT with a character other than a digit is reported through the central handler and gives 0.
    int dv(const QString &nit);
    void nom_tercero(const QString &nit, QString &nombre);
    QString nom_tercero(const QString &nit);
    void nombre_cliente(const QString &nit, QString &nombre);
    QString nombre_cliente(const QString &nit);
    void nombre_proveedor(const QString &nit, QString &nombre);
    void nombre_conductor(const QString &nit, QString &nombre);
    bool valide_tercero(const QString &nit);
    void valide_cliente(const QString &nit, FieldRef rtefte, FieldRef rteiva, FieldRef rteica, FieldRef rtcree, FieldRef vendedor,
                        QString &nombre);
    void valide_solocliente(const QString &nit, QString &cliente);
    void valide_proveedor(const QString &nit, QString &proveedor);
    void valide_proveedor_ret(const QString &nit, FieldRef rtefte, FieldRef rteiva, FieldRef rteica, FieldRef rtcree,
                              FieldRef simplificado, QString &nombre);
    void valide_retenciones(const QString &nit, FieldRef rtefte, FieldRef rtcree, FieldRef rteiva, FieldRef rteica,
                            QString &nombre);
    void valide_retenCartera(const QString &nit, FieldRef rtefte, FieldRef rtcree, FieldRef rteiva, FieldRef rteica,
                             FieldRef cobrador, QString &nombre);
    void valide_clientCartera(const QString &nit, FieldRef cobrador, QString &nombre);
    bool valide_conductor(const QString &nit);
    db::Money base_rtfte(const QString &nit);
    db::Money base_rtica(const QString &nit);
    db::Money base_rtfte_cli(const QString &nit);
    db::Money descuento_max(const QString &nit);
    db::Money cupo_credito(const QString &nit);
    db::Money cartera_vencida_cliente(const QString &nit, const QDate &fecha);
    int cobrador_cliente(const QString &nit);
    db::Money precio_proveedor(const QString &primero, const QString &segundo, const QDate &fecha);

    // Shared components. Statements with ":NIT" or ":ID" take their value through
    // fuentes::con_parametro; the details nest by TERC_NIT.
    dataset::Provider &TTercero;
    // TClientes, TProveedores, TSucursal, TContactos, Templeados, Tadministrdoras, Ttransport, Tdepositos.
    static QList<fuentes::Detalle> detalles_tercero();
    dataset::Provider &QTerceros;
    dataset::Provider &TCiudades;
    dataset::Provider &TPaises;
    dataset::Provider &Ttipoid;
    dataset::Provider &Qdocsterc;
    dataset::Provider &TDocsterc;
    dataset::Provider &TVendedor;
    dataset::Provider &TTipovehi;
    dataset::Provider &TVehiculo;
    dataset::Provider &QVehiculos;
    dataset::Provider &TVehimarca;
    dataset::Provider &TVehilinea;
    dataset::Provider &SLiquida;
    dataset::Provider &QImpIngreso;
    dataset::Provider &QOcupacion;

private:
    db::Row cliente(const QString &nit);
    static void cobrador_activo(const db::Row &row, FieldRef cobrador);

    Tfdm &m_dm;
};
