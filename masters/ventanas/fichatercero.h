#pragma once

#include "masters/tercerosservicio.h"
#include "platform/masterwindow.h"

#include <QHash>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// What the new and modify third-party windows share: the record layout, the lookups, the type
// rules, the name composition and the save checks.
class Fichatercero : public MasterWindow {
    Q_OBJECT
public:
    Fichatercero(Modulos &modulos, QWidget *parent, const QString &titulo);

    QLineEdit *campo(const QString &columna) const { return m_campos.value(columna); }
    QComboBox *tipoid() const { return m_tipoid; }
    QComboBox *ciudad() const { return m_ciudad; }
    QComboBox *pais() const { return m_pais; }
    QCheckBox *cliente() const { return m_cliente; }
    QCheckBox *acreedor() const { return m_acreedor; }
    QCheckBox *exento() const { return m_exento; }
    QCheckBox *simplificado() const { return m_simplificado; }
    QGroupBox *contabilidad() const { return m_contabilidad; }
    QPlainTextEdit *observaciones() const { return m_obs; }
    dataset::ClientDataSet &datos() { return m_datos; }

    void muestre_contabilidad();
    void cargue_ciudades();
    void elija_ciudad(const QString &codigo);
    void elija_tipo(const QString &codigo);
    QString tipo() const;
    virtual void grabe() = 0;
    void cancele();
    void done(int result) override;

protected:
    // Builds the form into the window's layout; `extra` adds the buttons of each window.
    QBoxLayout *layoutBotones() const { return m_botones; }
    QLayout *layoutEstado() const { return m_estado; }
    bool cargue_tercero(const QString &nit);
    void muestre_registro();
    void pase_a_registro();
    // Composes the name when needed and checks type and name; false after a message.
    bool revise_nombre_y_tipo();
    void tipo_cambiado();

    ServicioTerceros m_servicio;
    dataset::ClientDataSet m_datos;
    bool m_moverFoco = true;  // the new window moves the focus only after its first type change
    bool m_nitSoloDigitos = false;

private:
    QHash<QString, QLineEdit *> m_campos;
    QComboBox *m_tipoid;
    QComboBox *m_ciudad;
    QComboBox *m_pais;
    QCheckBox *m_cliente;
    QCheckBox *m_acreedor;
    QCheckBox *m_exento;
    QCheckBox *m_simplificado;
    QGroupBox *m_contabilidad;
    QPlainTextEdit *m_obs;
    QBoxLayout *m_botones;
    QLayout *m_estado;
};
