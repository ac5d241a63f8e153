/*
 * Shows and prints the day's closing. The constructor lays out a read-only summary table and a
 * hidden warning label, reads the figures once through ServicioCierre and fills both from what the
 * service then holds. imprima prints through the same service, only when that read succeeded, and
 * closes the window after each attempt.
 */
#include "reports/ventanas/cierre.h"

#include "data/dm.h"
#include "core/guard.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>

// The service is built from dm and the session, and holds the figures read until the window
// closes.
Tfcierre::Tfcierre(Tfdm &dm, const Sesion &sesion, QWidget *parent)
    : ChildWindow(parent), m_dm(dm), m_servicio(dm, sesion)
{
    setWindowTitle(QStringLiteral("Imprimir cierre"));
    dm.ConfigurarProviders(this);

    auto *layout = new QVBoxLayout(this);
    auto *aviso = new QLabel(QStringLiteral("Prepare la impresora y presione Imprimir para generar el cierre"), this);
    aviso->setWordWrap(true);
    layout->addWidget(aviso);
    // What the paper will say, read-only, so a wrong figure is seen before printing.
    m_resumen = new QTableWidget(0, 2, this);
    m_resumen->setObjectName(QStringLiteral("resumen"));
    m_resumen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_resumen->setFocusPolicy(Qt::NoFocus);
    m_resumen->setSelectionMode(QAbstractItemView::NoSelection);
    m_resumen->horizontalHeader()->hide();
    m_resumen->verticalHeader()->hide();
    // Rows are one text line plus 4 pixels high, so the summary stays compact.
    m_resumen->verticalHeader()->setDefaultSectionSize(m_resumen->fontMetrics().height() + 4);
    m_resumen->setShowGrid(false);
    // The labels take the spare width, and the figures are as wide as their text.
    m_resumen->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_resumen->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    layout->addWidget(m_resumen, 1);

    // A closing whose figures do not add up says so before it is printed.
    m_descuadre = new QLabel(this);
    m_descuadre->setObjectName(QStringLiteral("descuadre"));
    m_descuadre->setWordWrap(true);
    m_descuadre->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    m_descuadre->hide();
    layout->addWidget(m_descuadre);

    auto *botones = new QHBoxLayout;
    QPushButton *imprimir = button(QStringLiteral("F2: Imprimir"), "imprimir", Qt::Key_F2, [this] { imprima(); });
    botones->addWidget(imprimir);
    botones->addWidget(button(QStringLiteral("ESC: Salir"), "salir", Qt::Key_Escape, [this] { close(); }));
    layout->addLayout(botones);
    // Enter and Return call imprima directly, so disabling the button does not stop them;
    // imprima's own leido check does.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        setKeyHandler(QKeyCombination(key), [this] { imprima(); });

    // After a failed read there is nothing to print: zeros would pass for a day without sales.
    if (!guarded([this] { m_servicio.lea(); }))
        imprimir->setEnabled(false);
    // This runs even after a failed read and shows whatever cierre() holds at that point.
    muestre_resumen();
    resize(420, 520);
    placeAsSecondary();
}

void Tfcierre::muestre_resumen()
{
    // One table row per pair: the label on the left, the figure right-aligned.
    const QList<std::pair<QString, QString>> filas = ServicioCierre::resumen(m_servicio.cierre());
    m_resumen->setRowCount(int(filas.size()));
    for (int r = 0; r < filas.size(); ++r) {
        m_resumen->setItem(r, 0, new QTableWidgetItem(filas[r].first));
        auto *valor = new QTableWidgetItem(filas[r].second);
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_resumen->setItem(r, 1, valor);
    }
    // The label's text is always set, but it is visible only when the service reported a mismatch.
    const QString descuadre = m_servicio.cierre().descuadre;
    m_descuadre->setText(QStringLiteral("El cierre no cuadra: ") + descuadre);
    m_descuadre->setVisible(!descuadre.isEmpty());
}

void Tfcierre::imprima()
{
    // Nothing was read: the keys do nothing and the window stays open.
    if (!m_servicio.leido())
        return;
    // Printed, cancelled or refused: the window closes, and the next closing reads afresh.
    const auto cierre = qScopeGuard([this] { close(); });
    m_servicio.imprima(this);
}
