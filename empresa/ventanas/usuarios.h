#pragma once

#include "empresa/usuarios.h"
#include "platform/masterwindow.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

// "Usuarios": the owner (an administrator) creates users with a profile and a password, gives
// rights by profile or one by one, sets passwords and deactivates users. Every change goes to the
// audit with who made it.
class Tfusuarios : public MasterWindow {
    Q_OBJECT
public:
    explicit Tfusuarios(Modulos &modulos, QWidget *parent = nullptr);

    QTableWidget *usuarios() const { return m_usuarios; }
    QListWidget *derechos() const { return m_derechos; }
    const ServicioUsuarios::Usuario *actual() const;

    void onActivated() override;
    void cree();
    void ponga_clave();
    void ponga_perfil();
    void guarde_derechos();
    void cambie_estado();

private:
    void recargue(const QString &seleccion);
    void muestre_derechos();
    // The password typed twice; empty (and said why) when they differ or are missing.
    QString clave_tecleada();

    std::unique_ptr<ServicioUsuarios> m_servicio;
    QList<ServicioUsuarios::Usuario> m_lista;
    QTableWidget *m_usuarios;
    QListWidget *m_derechos;
    QLineEdit *m_codigo;
    QLineEdit *m_nombre;
    QComboBox *m_perfil;
    QLineEdit *m_clave;
    QLineEdit *m_confirmacion;
    QPushButton *m_estado;
};
