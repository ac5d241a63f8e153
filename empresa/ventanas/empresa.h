#pragma once

#include "empresa/datos.h"
#include "platform/masterwindow.h"

class QComboBox;
class QLabel;
class QLineEdit;

// "Empresa": the owner's company as its invoices and electronic documents carry it, edited with
// the checks of its set-up (the NIT's check digit, a city of the table, the e-mail).
class Tfempresa : public MasterWindow {
    Q_OBJECT
public:
    explicit Tfempresa(Modulos &modulos, QWidget *parent = nullptr);

    QLineEdit *campo(const char *nombre) const;
    void guarde();

private:
    void muestre_ciudad();

    QMap<QString, QString> m_ciudades;
    QLineEdit *m_nombre;
    QLineEdit *m_nit;
    QLineEdit *m_direccion;
    QLineEdit *m_ciudad;
    QLabel *m_nombreCiudad;
    QLineEdit *m_telefono;
    QLineEdit *m_correo;
    QComboBox *m_organizacion;
    QLineEdit *m_responsabilidades;
};
