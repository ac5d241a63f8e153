#pragma once

#include "empresa/numeracion.h"
#include "platform/masterwindow.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;

// "Puntos de venta y numeración": the points of sale with their invoice prefix and cash drawer;
// each prefix's DIAN resolutions over time (a new one added when the range or the dates run out),
// whether its prices include VAT and its next number, never moved back below one already issued.
class Tfnumeracion : public MasterWindow {
    Q_OBJECT
public:
    explicit Tfnumeracion(Modulos &modulos, QWidget *parent = nullptr);

    // Colombia's day, against which a new resolution must still be in force.
    std::function<QDate()> hoy;

    QTableWidget *puntos() const { return m_puntos; }
    QTableWidget *resoluciones() const { return m_resoluciones; }
    QComboBox *prefijo() const { return m_prefijo; }

    void onActivated() override;
    void nuevo_punto();
    void guarde_punto();
    void guarde_numeracion();
    void agregue_resolucion();

private:
    void recargue(qint64 punto, const QString &prefijo);
    void muestre_punto();
    void muestre_prefijo();
    const ServicioNumeracion::Prefijo *prefijo_actual() const;

    ServicioNumeracion m_servicio;
    QList<ServicioNumeracion::PuntoVenta> m_listaPuntos;
    QList<ServicioNumeracion::Prefijo> m_listaPrefijos;
    QTableWidget *m_puntos;
    QLineEdit *m_nombrePunto;
    QComboBox *m_prefijoPunto;
    QLineEdit *m_cajon;
    QComboBox *m_prefijo;
    QCheckBox *m_ivaIncluido;
    QSpinBox *m_siguiente;
    QLabel *m_emitido;
    QTableWidget *m_resoluciones;
    QLineEdit *m_prefijoNuevo;
    QLineEdit *m_numero;
    QDateEdit *m_fecha;
    QDateEdit *m_vence;
    QSpinBox *m_desde;
    QSpinBox *m_hasta;
};
