#pragma once

#include "data/derechos.h"
#include "masters/modelomensualidades.h"
#include "platform/masterwindow.h"

#include <functional>

class Grid;
class QCheckBox;
class QLineEdit;
class QSpinBox;

// "Mensualidades": the owner's list of monthly subscriptions: search, new, change, renew (the next
// period is charged at the point of sale), cancel and reactivate, annul a period with a
// supervisor's signature, each one's history, and the ones that end within the next days.
class Tfmensualidades : public MasterWindow {
    Q_OBJECT
public:
    // Hands a period of a subscription to the open point of sale, which asks the owner and charges
    // it; false, with the reason shown, when it cannot or the owner says no.
    using Cobro = std::function<bool(qint64 mensualidad, const Periodo &periodo)>;

    Tfmensualidades(Modulos &modulos, Cobro cobrar, QWidget *parent = nullptr);

    // Colombia's day, on which the list judges the paid time and proposes the next period.
    std::function<QDate()> hoy;
    // A supervisor's user and password for what is described, for the right: the signer, or
    // nothing when refused or cancelled. Without it no period is annulled.
    std::function<std::optional<QString>(Derecho, const QString &que)> firma_supervisor;

    QLineEdit *buscar() const { return m_buscar; }
    QCheckBox *porVencer() const { return m_porVencer; }
    QSpinBox *dias() const { return m_dias; }
    Grid *grid() const { return m_grid; }
    const ModeloMensualidades &modelo() const { return m_modelo; }
    const Mensualidad *actual() const;

    void onActivated() override;
    void busque();
    void nueva();
    void renueve();
    void cancele();
    void modifique();
    void reactive();
    void anule_periodo();
    void muestre_historia();

private:
    void recargue(qint64 seleccion);

    ServicioMensualidades m_servicio;
    ModeloMensualidades m_modelo;
    Cobro m_cobrar;
    QLineEdit *m_buscar;
    QCheckBox *m_porVencer;
    QSpinBox *m_dias;
    Grid *m_grid;
    qint64 m_nueva = 0;  // stored by "Nueva mensualidad", to select once back
};
