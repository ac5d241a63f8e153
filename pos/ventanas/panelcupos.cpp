#include "pos/ventanas/panelcupos.h"

#include "data/db/error.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QHBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Cupos libres");
constexpr int kPorFila = 4;

QLabel *etiqueta(const QString &texto, const QString &nombre)
{
    auto *l = new QLabel(texto);
    l->setObjectName(nombre);
    l->setFocusPolicy(Qt::NoFocus);
    return l;
}

} // namespace

PanelCupos::PanelCupos(Tfdm &dm, QWidget *parent) : QFrame(parent), m_cupos(dm)
{
    setObjectName(QStringLiteral("PanelCupos"));
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(this);
    m_titulo = etiqueta(kTitulo, QStringLiteral("CuposTitulo"));
    m_titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(m_titulo, 0, Qt::AlignTop);
    m_filas = new QGridLayout;
    m_filas->setHorizontalSpacing(12);
    m_filas->setColumnStretch(2 * kPorFila, 1);
    layout->addLayout(m_filas, 1);

    m_sondeo = new QTimer(this);
    m_sondeo->setInterval(kIntervaloMs);
    connect(m_sondeo, &QTimer::timeout, this, &PanelCupos::actualice);
    m_sondeo->start();
    actualice();
}

void PanelCupos::actualice()
{
    // A reading that fails (the server away for a moment) must not put a message on the cashier's
    // screen every few seconds: the panel says its figures are old and tries again on the next tick.
    std::vector<CupoTipo> leidos;
    bool sin_datos = false;
    try {
        leidos = m_cupos.lea();
    } catch (const db::DbError &) {
        sin_datos = true;
        leidos = m_mostrados;
    }
    // Most readings find what is shown already: the labels are built again only on a change.
    if (leidos == m_mostrados && sin_datos == m_sin_datos && m_filas->count() > 0)
        return;
    m_mostrados = std::move(leidos);
    m_sin_datos = sin_datos;
    muestre();
}

void PanelCupos::muestre()
{
    m_titulo->setText(m_sin_datos ? kTitulo + QStringLiteral(" (sin conexión)") : kTitulo);
    while (QLayoutItem *item = m_filas->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int i = 0;
    for (const CupoTipo &c : m_mostrados) {
        const QString clave = QString::number(c.tipo);
        QLabel *valor = etiqueta(c.texto(), QStringLiteral("Cupo") + clave);
        valor->setProperty("lleno", c.lleno());
        if (m_sin_datos)
            valor->setStyleSheet(QStringLiteral("color: gray;"));
        else if (c.lleno())
            valor->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
        // A few types per line, each its name and its figure.
        const int fila = i / kPorFila;
        const int columna = 2 * (i % kPorFila);
        m_filas->addWidget(etiqueta(c.nombre + u':', QStringLiteral("CupoNombre") + clave), fila, columna);
        m_filas->addWidget(valor, fila, columna + 1);
        ++i;
    }
}
