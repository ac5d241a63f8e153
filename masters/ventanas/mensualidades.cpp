/*
 * Lists monthly subscriptions in a sortable grid over `ModeloMensualidades`. `recargue` fills the
 * model from the service, either by search text or by those ending within `m_dias` days, all
 * judged on the day from `hoy`. Each action works on the selected row from `actual()` and then
 * reloads with that id, so the row stays selected. The new and modify windows report the saved id
 * through `grabo` into `m_nueva`, and `onActivated` consumes it to select that row on return.
 * Renewal goes to `m_cobrar`, and annulling a period needs `firma_supervisor`; both are supplied
 * from outside.
 */
#include "masters/ventanas/mensualidades.h"

#include "core/dialogs.h"
#include "data/derechos.h"
#include "data/dm.h"
#include "data/momento.h"
#include "data/sesion.h"
#include "masters/ventanas/nvomensualidad.h"
#include "platform/grid.h"
#include "platform/navigator.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

// `hoy` defaults to the Colombian date of the current time and is public, so it can be replaced.
// `m_cobrar` may be empty.
Tfmensualidades::Tfmensualidades(Modulos &modulos, Cobro cobrar, QWidget *parent)
    : MasterWindow(modulos, parent), hoy([] { return momento_colombia(QDateTime::currentDateTime()).date(); }),
      m_servicio(modulos.dm.Quorbit()), m_modelo(this), m_cobrar(std::move(cobrar))
{
    setWindowTitle(QStringLiteral("Mensualidades"));
    configure();

    auto *layout = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Buscar:"), this));
    m_buscar = new QLineEdit(this);
    m_buscar->setObjectName(QStringLiteral("buscar"));
    m_buscar->setPlaceholderText(QStringLiteral("Nombre, Nit/CC o placa"));
    arriba->addWidget(m_buscar, 1);
    auto *botonBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    botonBuscar->setObjectName(QStringLiteral("botonBuscar"));
    connect(botonBuscar, &QPushButton::clicked, this, [this] { guarded([this] { busque(); }); });
    arriba->addWidget(botonBuscar);
    m_porVencer = new QCheckBox(QStringLiteral("Solo las que vencen en los próximos"), this);
    m_porVencer->setObjectName(QStringLiteral("porVencer"));
    arriba->addWidget(m_porVencer);
    m_dias = new QSpinBox(this);
    m_dias->setObjectName(QStringLiteral("dias"));
    // From 0 to 366 days ahead, 7 by default.
    m_dias->setRange(0, 366);
    m_dias->setValue(7);
    m_dias->setSuffix(QStringLiteral(" días"));
    arriba->addWidget(m_dias);
    // Ticking or unticking always searches. A change of days searches only while the box is
    // ticked, since the plain list does not use the days.
    connect(m_porVencer, &QCheckBox::toggled, this, [this] { guarded([this] { busque(); }); });
    connect(m_dias, &QSpinBox::valueChanged, this, [this] {
        if (m_porVencer->isChecked())
            guarded([this] { busque(); });
    });
    layout->addLayout(arriba);

    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(&m_modelo);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTitleClick(Grid::TitleClick::Sort);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The subscriber column takes the spare width; the others fit their contents.
    m_grid->horizontalHeader()->setSectionResizeMode(ModeloMensualidades::Suscriptor, QHeaderView::Stretch);
    layout->addWidget(m_grid, 1);
    auto *nav = new Navigator(m_grid, Navigator::First | Navigator::Prior | Navigator::Next | Navigator::Last |
                                          Navigator::Refresh, this);
    connect(nav, &Navigator::refreshRequested, this, [this] { guarded([this] { busque(); }); });
    layout->addWidget(nav);

    auto *botones = new QHBoxLayout;
    botones->addWidget(button(QStringLiteral("F5:&Nuevo"), "nuevo", Qt::Key_F5, [this] { nueva(); }));
    QPushButton *renovar = button(QStringLiteral("F6:&Renovar"), "renovar", Qt::Key_F6, [this] { renueve(); });
    // Without a charging function, "F6: Renovar" is disabled, and `renueve` also returns early.
    renovar->setEnabled(bool(m_cobrar));
    botones->addWidget(renovar);
    botones->addWidget(button(QStringLiteral("F4:&Modificar"), "modificar", Qt::Key_F4, [this] { modifique(); }));
    botones->addWidget(button(QStringLiteral("F3:&Cancelar mensualidad"), "cancelar", Qt::Key_F3, [this] { cancele(); }));
    botones->addWidget(button(QStringLiteral("F7: Reac&tivar"), "reactivar", Qt::Key_F7, [this] { reactive(); }));
    botones->addWidget(button(QStringLiteral("F8: &Anular periodo"), "anularPeriodo", Qt::Key_F8, [this] { anule_periodo(); }));
    botones->addWidget(button(QStringLiteral("F9: &Historia"), "historia", Qt::Key_F9, [this] { muestre_historia(); }));
    botones->addWidget(button(QStringLiteral("Esc: Salir"), "salir", Qt::Key_Escape, [this] { close(); }));
    layout->addLayout(botones);
    searchOnEnter(m_buscar, [this] { busque(); });

    // The workspace frames a window at its size hint: every column shows at once.
    setMinimumSize(1000, 420);
    placeAsSecondary();
    // Without the right to see subscriptions, the window is marked refused.
    if (!m_dm.exija_acceso(Derecho::Mensualidades))
        m_refused = true;
}

// Maps the grid's current row, which may be sorted, to the model's row. Callers copy the id before
// anything reloads the model.
const Mensualidad *Tfmensualidades::actual() const { return m_modelo.mensualidad(m_grid->currentSourceRow()); }

void Tfmensualidades::recargue(qint64 seleccion)
{
    // One day is read and used for both the query and the model, so the two agree.
    const QDate dia = hoy();
    m_modelo.cambie(m_porVencer->isChecked() ? m_servicio.por_vencer(dia, m_dias->value())
                                             : m_servicio.lista(m_buscar->text()),
                    dia);
    // An id not in the list, such as the 0 that `busque` passes, gives a negative row that is
    // clamped to 0, the first row. `gridRow` then maps the model row to its place in the sorted
    // grid. Nothing is selected when the list is empty.
    const int fila = std::max(0, m_modelo.fila_de(seleccion));
    if (m_modelo.rowCount() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(m_grid->gridRow(fila), 1));
}

void Tfmensualidades::onActivated()
{
    // Back from the new subscription or from the point of sale: the list shows what they stored,
    // the new subscription selected, ready for "F6: Renovar".
    const Mensualidad *m = actual();
    // A subscription just stored takes precedence. `std::exchange` resets `m_nueva` to 0, so it is
    // used once. Otherwise the current row's id is kept, or 0 when there is none.
    recargue(m_nueva ? std::exchange(m_nueva, 0) : m ? m->id : 0);
    m_grid->setFocus();
}

void Tfmensualidades::busque() { recargue(0); }

void Tfmensualidades::nueva()
{
    // The right to edit is checked before the window opens; the id it stores is selected on
    // return.
    if (!m_dm.exija_acceso(Derecho::EditarMensualidades))
        return;
    auto *w = new Tfnvomensualidad(m_modulos);
    connect(w, &Tfnvomensualidad::grabo, this, [this](qint64 id) { m_nueva = id; });
    openOther(w);
}

void Tfmensualidades::renueve()
{
    const Mensualidad *m = actual();
    if (!m || !m_cobrar)
        return;
    // Cancelled subscriptions are not renewed.
    if (!m->activa) {
        Dialogs::current().information(QStringLiteral("La mensualidad está cancelada."));
        return;
    }
    // The point of sale asks, with what its invoice charges (the price plus VAT under a prefix
    // that excludes it). Read again: a period annulled in the middle is sold first.
    const QDate dia = hoy();
    // The subscription is read again for today, so the proposed period reflects annulments made
    // since the list loaded. The charge's result is not used here; the list reloads when the
    // window is activated again.
    if (const std::optional<Mensualidad> leida = m_servicio.lea(m->id, dia))
        m_cobrar(leida->id, siguiente_periodo(*leida, dia));
}

void Tfmensualidades::cancele()
{
    const Mensualidad *m = actual();
    // Only an active subscription can be cancelled, and only with the right to edit.
    if (!m || !m->activa || !m_dm.exija_acceso(Derecho::EditarMensualidades))
        return;
    const qint64 id = m->id;
    if (!Dialogs::current().askYesNo(QStringLiteral("¿Cancelar la mensualidad ") + QString::number(id) +
                                     QStringLiteral(" de ") + m->nombre +
                                     QStringLiteral("? Sus placas pagarán como visitantes.")))
        return;
    // Cancelled under the session user, then reloaded with the same row selected.
    m_servicio.cancele(id, m_dm.sesion().usuario);
    recargue(id);
}

void Tfmensualidades::modifique()
{
    const Mensualidad *m = actual();
    if (!m || !m_dm.exija_acceso(Derecho::EditarMensualidades))
        return;
    // The list is read again on return: it shows the changes, this one selected.
    const std::optional<Mensualidad> leida = m_servicio.lea(m->id);
    if (!leida)
        return;
    auto *w = new Tfnvomensualidad(m_modulos, *leida);
    connect(w, &Tfnvomensualidad::grabo, this, [this](qint64 id) { m_nueva = id; });
    openOther(w);
}

void Tfmensualidades::reactive()
{
    const Mensualidad *m = actual();
    if (!m || !m_dm.exija_acceso(Derecho::EditarMensualidades))
        return;
    if (m->activa) {
        Dialogs::current().information(QStringLiteral("La mensualidad ") + QString::number(m->id) +
                                       QStringLiteral(" está activa."));
        return;
    }
    const qint64 id = m->id;
    if (!Dialogs::current().askYesNo(QStringLiteral("¿Reactivar la mensualidad ") + QString::number(id) +
                                     QStringLiteral(" de ") + m->nombre + QStringLiteral("?")))
        return;
    // The list reloads only when the service reports the reactivation done.
    if (m_servicio.reactive(id, m_dm.sesion().usuario))
        recargue(id);
}

void Tfmensualidades::anule_periodo()
{
    const Mensualidad *m = actual();
    if (!m)
        return;
    const qint64 id = m->id;
    // Paid periods are listed numbered from 1, and the answer defaults to the last one. For
    // example, with 3 periods, "2" picks `pagados[1]`, while "0", "4" or text is rejected with the
    // range.
    const std::vector<PeriodoVendido> pagados = m_servicio.periodos_pagados(id);
    Dialogs &d = Dialogs::current();
    if (pagados.empty()) {
        d.information(QStringLiteral("La mensualidad ") + QString::number(id) + QStringLiteral(" no tiene periodos pagados."));
        return;
    }
    QString lista = QStringLiteral("Periodos pagados de la mensualidad ") + QString::number(id) + QStringLiteral(":\n");
    for (std::size_t i = 0; i < pagados.size(); ++i)
        lista += QString::number(i + 1) + QStringLiteral(". Del ") + Tfdm::fecha(pagados[i].desde) + QStringLiteral(" al ") +
                 Tfdm::fecha(pagados[i].hasta) + QStringLiteral(", factura ") + pagados[i].numero + u'\n';
    const std::optional<QString> cual = d.askText(lista + QStringLiteral("\nNúmero del periodo que va a anular:"),
                                                  QStringLiteral("Anular periodo"), false, QString::number(pagados.size()));
    if (!cual)
        return;
    bool ok = false;
    const int n = cual->trimmed().toInt(&ok);
    if (!ok || n < 1 || n > int(pagados.size())) {
        d.information(QStringLiteral("Escriba un número de la lista, del 1 al ") + QString::number(pagados.size()) + u'.');
        return;
    }
    const PeriodoVendido &p = pagados[std::size_t(n - 1)];
    // A period invoiced electronically is not annulled here; the message from
    // `mensaje_anular_con_nota` is shown instead.
    if (p.electronico) {
        d.information(mensaje_anular_con_nota(p.numero));
        return;
    }
    const QString periodo = QStringLiteral("el periodo del ") + Tfdm::fecha(p.desde) + QStringLiteral(" al ") + Tfdm::fecha(p.hasta);
    const std::optional<QString> motivo = d.askText(QStringLiteral("Motivo de la anulación de ") + periodo + u':',
                                                    QStringLiteral("Anular periodo"));
    if (!motivo)
        return;
    // Cancelling the prompt stops silently; an empty or all-space reason is refused with a
    // message.
    if (motivo->trimmed().isEmpty()) {
        d.information(QStringLiteral("Escriba el motivo de la anulación."));
        return;
    }
    if (!firma_supervisor) {
        d.information(QStringLiteral("Anular un periodo necesita la autorización de un supervisor."));
        return;
    }
    // The signature is asked for the cash-closing right and describes the period, the subscription
    // and the invoice; no signer means nothing is annulled.
    const std::optional<QString> supervisor =
        firma_supervisor(Derecho::CierreCaja, QStringLiteral("Anular ") + periodo + QStringLiteral(" de la mensualidad ") +
                                                  QString::number(id) + QStringLiteral(" (factura ") + p.numero + u')');
    if (!supervisor)
        return;
    // The service returns an error text, empty on success. Only then is the result reported and
    // the list reloaded.
    if (const QString error = m_servicio.anule_periodo(id, p.desde, *motivo, *supervisor, m_dm.sesion().usuario);
        !error.isEmpty()) {
        d.information(error);
        return;
    }
    d.information(QStringLiteral("Quedó anulado ") + periodo + QStringLiteral(" (factura ") + p.numero +
                  QStringLiteral("). \"F6: Renovar\" lo vende de nuevo."));
    recargue(id);
}

void Tfmensualidades::muestre_historia()
{
    const Mensualidad *m = actual();
    if (!m)
        return;
    QStringList lineas;
    // One line per change, as date, HH:mm time, user, then the change.
    for (const CambioMensualidad &c : m_servicio.historia(m->id))
        lineas << Tfdm::fecha(c.fecha) + u' ' + c.hora.toString(u"HH:mm") + u' ' + c.usuario + QStringLiteral(": ") + c.cambio;
    Dialogs::current().information(lineas.isEmpty() ? QStringLiteral("La mensualidad no tiene cambios registrados.")
                                                    : lineas.join(u'\n'),
                                   QStringLiteral("Historia de la mensualidad ") + QString::number(m->id));
}
