/*
 * Builds the window for points of sale and invoice numbering. It has a table of points with an
 * editor for the selected one, a prefix chooser showing that prefix's VAT flag, next number and
 * resolutions, and a form for a new resolution. All data comes from a ServicioNumeracion built on
 * the data module's Quorbit. recargue refills m_listaPuntos and m_listaPrefijos and redraws, and
 * the display methods read those cached lists by row or by prefix text, so every write through the
 * service is followed by recargue. Each button action runs inside con_rechazos, so an
 * empresa::Rechazo thrown during it is shown as information.
 */
#include "empresa/ventanas/numeracion.h"

#include "core/dialogs.h"
#include "empresa/ventanas/rechazos.h"
#include "data/derechos.h"
#include "data/dm.h"
#include "data/momento.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

// Builds a read-only table with one column per title, which selects one whole row at a time. Rows
// are added later with setRowCount and filled through fila, and the last column stretches over the
// remaining width.
QTableWidget *tabla(QWidget *padre, const char *nombre, const QStringList &titulos)
{
    auto *t = new QTableWidget(0, int(titulos.size()), padre);
    t->setObjectName(QLatin1String(nombre));
    t->setHorizontalHeaderLabels(titulos);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Writes one row, creating a new item for each cell in order. The caller sets the row count first
// so that row i exists.
void fila(QTableWidget *t, int i, const QStringList &celdas)
{
    for (int c = 0; c < celdas.size(); ++c)
        t->setItem(i, c, new QTableWidgetItem(celdas[c]));
}

// Uses the same pattern as the editors' display format, so dates in the resolutions table read the
// same way as in the form.
QString fecha(const QDate &d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }

QDateEdit *editorFecha(QWidget *padre, const char *nombre)
{
    auto *e = new QDateEdit(padre);
    e->setObjectName(QLatin1String(nombre));
    e->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    e->setCalendarPopup(true);
    return e;
}

} // namespace

// hoy defaults to the current moment passed through momento_colombia, keeping only its date. It is
// public and every date this window uses comes from it, so replacing it changes the defaults, the
// resolution states and the day sent with a new resolution.
Tfnumeracion::Tfnumeracion(Modulos &modulos, QWidget *parent)
    : MasterWindow(modulos, parent), hoy([] { return momento_colombia(QDateTime::currentDateTime()).date(); }),
      m_servicio(modulos.dm.Quorbit())
{
    setWindowTitle(QStringLiteral("Puntos de venta y numeración"));
    configure();
    // Set after configure and before any widget is built. When it ends up true,
    // exija_administrador has already shown the warning.
    m_refused = !exija_administrador(m_dm);
    auto *layout = new QVBoxLayout(this);

    auto *grupoPuntos = new QGroupBox(QStringLiteral("Puntos de venta"), this);
    auto *columnaPuntos = new QHBoxLayout(grupoPuntos);
    m_puntos = tabla(grupoPuntos, "puntos", {QStringLiteral("Punto"), QStringLiteral("Nombre"), QStringLiteral("Prefijo"),
                                             QStringLiteral("Cajón")});
    // Signals are blocked while recargue refills this table, so this only fires on the user's
    // moves; recargue calls muestre_punto itself afterwards.
    connect(m_puntos, &QTableWidget::currentCellChanged, this, [this] { muestre_punto(); });
    m_puntos->setMaximumHeight(110);
    columnaPuntos->addWidget(m_puntos, 3);
    auto *formPunto = new QFormLayout;
    m_nombrePunto = new QLineEdit(grupoPuntos);
    m_nombrePunto->setObjectName(QStringLiteral("nombrePunto"));
    m_nombrePunto->setMaxLength(60);
    formPunto->addRow(QStringLiteral("&Nombre:"), m_nombrePunto);
    m_prefijoPunto = new QComboBox(grupoPuntos);
    m_prefijoPunto->setObjectName(QStringLiteral("prefijoPunto"));
    formPunto->addRow(QStringLiteral("Pre&fijo:"), m_prefijoPunto);
    m_cajon = new QLineEdit(grupoPuntos);
    m_cajon->setObjectName(QStringLiteral("cajon"));
    m_cajon->setPlaceholderText(QStringLiteral("COM1, LPT1 o vacío"));
    formPunto->addRow(QStringLiteral("Puerto del ca&jón:"), m_cajon);
    columnaPuntos->addLayout(formPunto, 2);
    layout->addWidget(grupoPuntos);

    auto *grupoPrefijo = new QGroupBox(QStringLiteral("Numeración de las facturas"), this);
    auto *columnaPrefijo = new QVBoxLayout(grupoPrefijo);
    auto *filaPrefijo = new QHBoxLayout;
    filaPrefijo->addWidget(new QLabel(QStringLiteral("Prefijo:"), grupoPrefijo));
    m_prefijo = new QComboBox(grupoPrefijo);
    m_prefijo->setObjectName(QStringLiteral("prefijo"));
    // Choosing another prefix redraws its numbering and resolutions. recargue blocks this signal
    // while it refills the combo and then calls muestre_prefijo once.
    connect(m_prefijo, &QComboBox::currentIndexChanged, this, [this] { muestre_prefijo(); });
    filaPrefijo->addWidget(m_prefijo);
    m_ivaIncluido = new QCheckBox(QStringLiteral("&IVA incluido en las tarifas"), grupoPrefijo);
    m_ivaIncluido->setObjectName(QStringLiteral("ivaIncluido"));
    filaPrefijo->addWidget(m_ivaIncluido);
    filaPrefijo->addWidget(new QLabel(QStringLiteral("Siguiente número:"), grupoPrefijo));
    m_siguiente = new QSpinBox(grupoPrefijo);
    m_siguiente->setObjectName(QStringLiteral("siguiente"));
    // Same range as Desde and Hasta. muestre_prefijo casts siguiente to int, and setValue clamps
    // anything outside 1 to 999999.
    m_siguiente->setRange(1, 999999);
    filaPrefijo->addWidget(m_siguiente);
    m_emitido = new QLabel(grupoPrefijo);
    m_emitido->setObjectName(QStringLiteral("emitido"));
    filaPrefijo->addWidget(m_emitido, 1);
    columnaPrefijo->addLayout(filaPrefijo);
    m_resoluciones = tabla(grupoPrefijo, "resoluciones",
                           {QStringLiteral("Resolución"), QStringLiteral("Fecha"), QStringLiteral("Vence"),
                            QStringLiteral("Desde"), QStringLiteral("Hasta"), QStringLiteral("Estado")});
    m_resoluciones->setMinimumHeight(90);
    columnaPrefijo->addWidget(m_resoluciones, 1);
    layout->addWidget(grupoPrefijo, 1);

    auto *grupoNueva = new QGroupBox(QStringLiteral("Nueva resolución de la DIAN"), this);
    auto *formNueva = new QHBoxLayout(grupoNueva);
    // Adds a label buddied to its field, so the label's mnemonic focuses that field, then adds the
    // field, all on the one horizontal row.
    const auto etiqueta = [grupoNueva, formNueva](const QString &texto, QWidget *campo) {
        auto *l = new QLabel(texto, grupoNueva);
        l->setBuddy(campo);
        formNueva->addWidget(l);
        formNueva->addWidget(campo);
    };
    m_prefijoNuevo = new QLineEdit(grupoNueva);
    m_prefijoNuevo->setObjectName(QStringLiteral("prefijoNuevo"));
    // The typed prefix is trimmed and uppercased in agregue_resolucion, so lowercase input names
    // the same prefix.
    m_prefijoNuevo->setMaxLength(4);
    m_prefijoNuevo->setMaximumWidth(60);
    etiqueta(QStringLiteral("Prefijo:"), m_prefijoNuevo);
    m_numero = new QLineEdit(grupoNueva);
    m_numero->setObjectName(QStringLiteral("numero"));
    m_numero->setMaxLength(20);
    etiqueta(QStringLiteral("Número:"), m_numero);
    m_fecha = editorFecha(grupoNueva, "fecha");
    etiqueta(QStringLiteral("Fecha:"), m_fecha);
    m_vence = editorFecha(grupoNueva, "vence");
    etiqueta(QStringLiteral("Vence:"), m_vence);
    m_desde = new QSpinBox(grupoNueva);
    m_desde->setObjectName(QStringLiteral("desde"));
    m_desde->setRange(1, 999999);
    etiqueta(QStringLiteral("Desde:"), m_desde);
    m_hasta = new QSpinBox(grupoNueva);
    m_hasta->setObjectName(QStringLiteral("hasta"));
    m_hasta->setRange(1, 999999);
    etiqueta(QStringLiteral("Hasta:"), m_hasta);
    layout->addWidget(grupoNueva);

    auto *botones = new QHBoxLayout;
    // Every action except Salir goes through con_rechazos; Salir only closes.
    botones->addWidget(button(QStringLiteral("F5:&Nuevo punto"), "nuevoPunto", Qt::Key_F5, [this] { con_rechazos([this] { nuevo_punto(); }); }));
    botones->addWidget(button(QStringLiteral("F2:&Grabar punto"), "grabarPunto", Qt::Key_F2, [this] { con_rechazos([this] { guarde_punto(); }); }));
    botones->addWidget(
        button(QStringLiteral("F6:Grabar nu&meración"), "grabarNumeracion", Qt::Key_F6, [this] { con_rechazos([this] { guarde_numeracion(); }); }));
    botones->addWidget(
        button(QStringLiteral("F7:&Agregar resolución"), "agregarResolucion", Qt::Key_F7, [this] { con_rechazos([this] { agregue_resolucion(); }); }));
    botones->addWidget(button(QStringLiteral("Esc: Salir"), "salir", Qt::Key_Escape, [this] { close(); }));
    layout->addLayout(botones);

    // The default validity runs from hoy to one year later. The prefix change does not reset
    // these, only the range.
    m_fecha->setDate(hoy());
    m_vence->setDate(hoy().addYears(1));
    // Within the workspace of a 1024 x 768 screen.
    setMinimumSize(880, 520);
    placeAsSecondary();
}

// Reloads on every activation, keeping the point by id and the prefix by text. With no row
// selected, 0 is passed, which no point matches, so the first row becomes current.
void Tfnumeracion::onActivated()
{
    const int fila = m_puntos->currentRow();
    recargue(fila >= 0 && fila < m_listaPuntos.size() ? m_listaPuntos[fila].id : 0, m_prefijo->currentText());
}

// Both lists come from the service again. Both combos are filled from the same prefix list, so
// their entries line up. The three widgets' signals are blocked so that half-filled widgets do not
// trigger muestre_punto or muestre_prefijo; those two run once at the end. An unknown point id
// selects row 0, and a prefix not found falls back to index 0.
void Tfnumeracion::recargue(qint64 punto, const QString &prefijo)
{
    m_listaPuntos = m_servicio.puntos();
    m_listaPrefijos = m_servicio.prefijos();
    {
        const QSignalBlocker b1(m_prefijo), b2(m_prefijoPunto), b3(m_puntos);
        m_prefijo->clear();
        m_prefijoPunto->clear();
        for (const ServicioNumeracion::Prefijo &p : m_listaPrefijos) {
            m_prefijo->addItem(p.prefijo);
            m_prefijoPunto->addItem(p.prefijo);
        }
        // Rows must exist before fila writes into them.
        m_puntos->setRowCount(int(m_listaPuntos.size()));
        int seleccion = 0;
        for (int i = 0; i < m_listaPuntos.size(); ++i) {
            const ServicioNumeracion::PuntoVenta &p = m_listaPuntos[i];
            fila(m_puntos, i, {QString::number(p.id), p.nombre, p.prefijo, p.puerto_cajon});
            if (p.id == punto)
                seleccion = i;
        }
        if (!m_listaPuntos.isEmpty())
            m_puntos->setCurrentCell(seleccion, 0);
        const int i = m_prefijo->findText(prefijo);
        m_prefijo->setCurrentIndex(i >= 0 ? i : 0);
    }
    muestre_punto();
    muestre_prefijo();
}

// Copies the selected point into the editor. With no valid row, the editor keeps whatever it
// showed. A point whose prefix is missing from the combo gets index -1, which leaves the prefix
// blank.
void Tfnumeracion::muestre_punto()
{
    const int i = m_puntos->currentRow();
    if (i < 0 || i >= m_listaPuntos.size())
        return;
    const ServicioNumeracion::PuntoVenta &p = m_listaPuntos[i];
    m_nombrePunto->setText(p.nombre);
    m_prefijoPunto->setCurrentIndex(m_prefijoPunto->findText(p.prefijo));
    m_cajon->setText(p.puerto_cajon);
}

// Linear search by the combo's text. The pointer points into m_listaPrefijos and is invalidated by
// the next recargue, so callers copy what they need before calling the service and reloading.
const ServicioNumeracion::Prefijo *Tfnumeracion::prefijo_actual() const
{
    for (const ServicioNumeracion::Prefijo &p : m_listaPrefijos)
        if (p.prefijo == m_prefijo->currentText())
            return &p;
    return nullptr;
}

// The row count is set first, so with no prefix the table empties while the other fields keep
// their previous values.
void Tfnumeracion::muestre_prefijo()
{
    const ServicioNumeracion::Prefijo *p = prefijo_actual();
    m_resoluciones->setRowCount(p ? int(p->resoluciones.size()) : 0);
    if (!p)
        return;
    m_ivaIncluido->setChecked(p->iva_incluido);
    m_siguiente->setValue(int(p->siguiente));
    // The label shows the last issued number after the prefix, or says none has been issued when
    // ultimo_emitido is 0 or less.
    m_emitido->setText(p->ultimo_emitido > 0 ? QStringLiteral("Última emitida: %1 %2").arg(p->prefijo).arg(p->ultimo_emitido)
                                             : QStringLiteral("Ninguna factura emitida"));
    // Read once, so every row's estado is judged against the same day.
    const QDate dia = hoy();
    for (int i = 0; i < p->resoluciones.size(); ++i) {
        const empresa::Resolucion &r = p->resoluciones[i];
        fila(m_resoluciones, i,
             {r.numero, fecha(r.fecha), fecha(r.vence), QString::number(r.desde), QString::number(r.hasta),
              ServicioNumeracion::estado(*p, r, dia)});
    }
    m_prefijoNuevo->setText(p->prefijo);
    // A new resolution usually goes on where the last one ends.
    int ultimo = 0;
    // Repeats the size of the resolution that reaches highest. For example, with 1–500 and
    // 501–1500, ultimo is 1500 and tamano is 1000, which proposes 1501 to 2500. With no
    // resolutions it proposes 1 to 1.
    int tamano = 1;
    for (const empresa::Resolucion &r : p->resoluciones)
        if (r.hasta > ultimo) {
            ultimo = r.hasta;
            tamano = r.hasta - r.desde + 1;
        }
    // Capped at the spin boxes' maximum. With ultimo 999500 and tamano 1000 the proposal is 999501
    // to 999999.
    m_desde->setValue(std::min(ultimo + 1, 999999));
    m_hasta->setValue(std::min(ultimo + tamano, 999999));
}

// Requires a non-blank name and a chosen prefix; otherwise it explains and focuses the name. The
// point is sent with id 0, and the id the service returns is used to select the new row after the
// reload.
void Tfnumeracion::nuevo_punto()
{
    if (m_nombrePunto->text().trimmed().isEmpty() || m_prefijoPunto->currentText().isEmpty()) {
        Dialogs::current().information(QStringLiteral("Escriba el nombre del punto de venta nuevo y escoja su prefijo."));
        m_nombrePunto->setFocus();
        return;
    }
    const int id = m_servicio.guarde_punto({0, m_nombrePunto->text(), m_prefijoPunto->currentText(), m_cajon->text()});
    recargue(id, m_prefijo->currentText());
    m_dm.mostrar_advertencia(QStringLiteral("Punto de venta %1 creado.").arg(id));
}

// Saves the editor over the selected point's id. Does nothing when no row is selected.
void Tfnumeracion::guarde_punto()
{
    const int i = m_puntos->currentRow();
    if (i < 0 || i >= m_listaPuntos.size())
        return;
    const qint64 id = m_listaPuntos[i].id;
    m_servicio.guarde_punto({id, m_nombrePunto->text(), m_prefijoPunto->currentText(), m_cajon->text()});
    recargue(id, m_prefijo->currentText());
    m_dm.mostrar_advertencia(QStringLiteral("Punto de venta %1 grabado.").arg(id));
}

// Sends only the values that differ from the loaded ones, each in its own call. The prefix is
// copied first because p points into the list that recargue replaces. With nothing changed, it
// still reloads and reports.
void Tfnumeracion::guarde_numeracion()
{
    const ServicioNumeracion::Prefijo *p = prefijo_actual();
    if (!p)
        return;
    const QString prefijo = p->prefijo;
    if (m_siguiente->value() != p->siguiente)
        m_servicio.ponga_siguiente(prefijo, m_siguiente->value());
    if (m_ivaIncluido->isChecked() != p->iva_incluido)
        m_servicio.ponga_iva(prefijo, m_ivaIncluido->isChecked());
    recargue(0, prefijo);
    m_dm.mostrar_advertencia(QStringLiteral("Numeración del prefijo %1 grabada.").arg(prefijo));
}

// The form is copied into a Resolucion. The typed prefix, which may be new, is sent with hoy() and
// the prefix currently shown, or an empty string when none is shown. If the service throws,
// nothing after the call runs, so the number stays for correction. On success only the number is
// cleared, and the chooser moves to the typed prefix.
void Tfnumeracion::agregue_resolucion()
{
    empresa::Resolucion r;
    r.numero = m_numero->text().trimmed();
    r.fecha = m_fecha->date();
    r.vence = m_vence->date();
    r.desde = m_desde->value();
    r.hasta = m_hasta->value();
    const QString prefijo = m_prefijoNuevo->text().trimmed().toUpper();
    const ServicioNumeracion::Prefijo *actual = prefijo_actual();
    m_servicio.agregue_resolucion(prefijo, r, hoy(), actual ? actual->prefijo : QString());
    m_numero->clear();
    recargue(0, prefijo);
    m_dm.mostrar_advertencia(QStringLiteral("Resolución %1 del prefijo %2 agregada.").arg(r.numero, prefijo));
}
