/*
 * Collects a chronological invoice-line report selection, runs it through ServicioCronologico and
 * then either prints or exports the result. The constructor builds the date, prefix, point-of-sale
 * and title fields and fills them from the service's default selection for today. seleccion and
 * muestre copy values between those fields and a SeleccionCronologico. Both buttons go through
 * ejecute, which normalises and checks the selection, fetches the lines behind a busy notice,
 * builds the report project and then prints or exports. resizeEvent keeps the floating notice
 * label centred over the form.
 */
#include "reports/ventanas/rngcronologico.h"

#include "data/dm.h"
#include "core/dialogs.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>

Tfrngcronologico::Tfrngcronologico(Modulos &modulos, QWidget *parent) : MasterWindow(modulos, parent), m_servicio(modulos.dm)
{
    setWindowTitle(QStringLiteral("Comprobantes cronológicos"));
    configure();
    auto *layout = new QVBoxLayout(this);

    auto *fechas = new QGroupBox(QStringLiteral("Rango de fechas "), this);
    auto *f = new QHBoxLayout(fechas);
    f->addWidget(new QLabel(QStringLiteral("Desde:"), fechas));
    m_desde = new QDateEdit(fechas);
    m_desde->setObjectName(QStringLiteral("desde"));
    f->addWidget(m_desde);
    f->addWidget(new QLabel(QStringLiteral("Hasta:"), fechas));
    m_hasta = new QDateEdit(fechas);
    m_hasta->setObjectName(QStringLiteral("hasta"));
    f->addWidget(m_hasta);
    m_anulados = new QCheckBox(QStringLiteral("Incluir Anulados"), fechas);
    m_anulados->setObjectName(QStringLiteral("anulados"));
    f->addWidget(m_anulados);
    for (QDateEdit *d : {m_desde, m_hasta})
        d->setCalendarPopup(true);
    layout->addWidget(fechas);

    auto *incluir = new QGroupBox(QStringLiteral("Incluir "), this);
    auto *g = new QGridLayout(incluir);
    g->addWidget(new QLabel(QStringLiteral("Desde:"), incluir), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Hasta:"), incluir), 0, 2);
    // Builds one line edit in the Incluir grid. A largo of 0 leaves the edit's maximum length at
    // its default, so only the two prefix fields are capped, at 4 characters.
    auto campo = [incluir, g](int fila, int columna, const char *nombre, int largo) {
        auto *e = new QLineEdit(incluir);
        e->setObjectName(QLatin1String(nombre));
        if (largo > 0)
            e->setMaxLength(largo);
        g->addWidget(e, fila, columna);
        return e;
    };
    g->addWidget(new QLabel(QStringLiteral("Prefijos:"), incluir), 1, 0);
    m_prefijoDesde = campo(1, 1, "prefijoDesde", 4);
    m_prefijoHasta = campo(1, 2, "prefijoHasta", 4);
    g->addWidget(new QLabel(QStringLiteral("Puntos venta:"), incluir), 2, 0);
    m_puntoDesde = campo(2, 1, "puntoDesde", 0);
    m_puntoHasta = campo(2, 2, "puntoHasta", 0);
    layout->addWidget(incluir);

    auto *t = new QHBoxLayout;
    t->addWidget(new QLabel(QStringLiteral("Título:"), this));
    m_titulo = new QLineEdit(this);
    m_titulo->setObjectName(QStringLiteral("titulo"));
    t->addWidget(m_titulo, 1);
    layout->addLayout(t);

    auto *botones = new QHBoxLayout;
    botones->addWidget(button(QStringLiteral("F2:Imprimir"), "imprimir", Qt::Key_F2, [this] { imprima(); }));
    botones->addWidget(button(QStringLiteral("F4: Exportar"), "exportar", Qt::Key_F4, [this] { exporte(); }));
    botones->addWidget(button(QStringLiteral("Esc: Salir"), "salir", Qt::Key_Escape, [this] { close(); }));
    layout->addLayout(botones);

    // Kept out of every layout: resizeEvent positions it over the form, and it is visible only
    // while ejecute waits for the query.
    m_aviso = new QLabel(QStringLiteral("Generando informe. espere un momento..."), this);
    m_aviso->setObjectName(QStringLiteral("aviso"));
    m_aviso->setAlignment(Qt::AlignCenter);
    m_aviso->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_aviso->setAutoFillBackground(true);
    m_aviso->hide();

    // The fields start from the service's default selection for today's date, so the form never
    // opens blank.
    muestre(SeleccionCronologico::porDefecto(QDate::currentDate()));
    resize(560, 270);
    placeAsSecondary();
}

QMdiSubWindow *Tfrngcronologico::openIn(QMdiArea *workspace)
{
    QMdiSubWindow *frame = MasterWindow::openIn(workspace);
    // placeAsSecondary runs again only when the base class returned a frame; a null frame is
    // passed back unchanged.
    if (frame)
        placeAsSecondary();
    return frame;
}

void Tfrngcronologico::resizeEvent(QResizeEvent *event)
{
    MasterWindow::resizeEvent(event);
    // Keeps the notice over the middle of the form. At 560 by 270 it sits at x 70, y 90, and is
    // 420 wide and 67 tall.
    m_aviso->setGeometry(width() / 8, height() / 3, width() * 3 / 4, height() / 4);
}

SeleccionCronologico Tfrngcronologico::seleccion() const
{
    SeleccionCronologico s;
    s.desde = m_desde->date();
    s.hasta = m_hasta->date();
    s.anulados = m_anulados->isChecked();
    s.prefijoDesde = m_prefijoDesde->text();
    s.prefijoHasta = m_prefijoHasta->text();
    s.puntoDesde = m_puntoDesde->text();
    s.puntoHasta = m_puntoHasta->text();
    s.titulo = m_titulo->text();
    return s;
}

void Tfrngcronologico::muestre(const SeleccionCronologico &s)
{
    m_desde->setDate(s.desde);
    m_hasta->setDate(s.hasta);
    m_anulados->setChecked(s.anulados);
    m_prefijoDesde->setText(s.prefijoDesde);
    m_prefijoHasta->setText(s.prefijoHasta);
    m_puntoDesde->setText(s.puntoDesde);
    m_puntoHasta->setText(s.puntoHasta);
    m_titulo->setText(s.titulo);
}

void Tfrngcronologico::ejecute(bool exportar)
{
    // The normalised selection is written back to the fields, so the user sees exactly what was
    // queried, and the checks and title below use the same values.
    const SeleccionCronologico s = ServicioCronologico::normalice(seleccion());
    muestre(s);
    // A points-of-sale error stops before any query and moves the cursor to the first point field.
    if (const QString error = ServicioCronologico::error_puntos(s); !error.isEmpty()) {
        Dialogs::current().information(error);
        m_puntoDesde->setFocus();
        return;
    }
    QList<db::Row> lineas;
    {
        // repaint paints the notice at once. The query below blocks the event loop, so a queued
        // update would not appear until the query had ended.
        m_aviso->show();
        m_aviso->raise();
        m_aviso->repaint();
        // The guard hides the notice when the block ends, whether lineas returns or throws.
        const auto oculte = qScopeGuard([this] { m_aviso->hide(); });
        lineas = m_servicio.lineas(s);
    }
    // An empty result closes the window after the message, so trying another range means reopening
    // the window.
    if (lineas.isEmpty()) {
        Dialogs::current().information(QStringLiteral("No hay datos para el reporte."));
        close();
        return;
    }
    // The composed title belongs to this run; the field keeps what the user typed.
    const QString titulo = ServicioCronologico::titulo(s);
    QString error;
    // The project is built before either branch runs. A project failure therefore also stops an
    // export, even though exporte uses only the lines and the title.
    const std::optional<ReportProject> proyecto = m_servicio.proyecto(lineas, titulo, &error);
    if (!proyecto) {
        // Without its project the report cannot run; the window stays for another try.
        Dialogs::current().error(error);
        return;
    }
    if (exportar)
        m_servicio.exporte(lineas, titulo);
    else
        m_servicio.imprima(*proyecto, this);
    // Printing and exporting both end by closing the window.
    close();
}
