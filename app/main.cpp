// Entry point: title, data modules in their order, the main window, the event loop.
#include "app/acceso.h"
#include "app/aplicacion.h"
#include "app/principal.h"
#include "core/dialogs.h"
#include "data/dm.h"
#include "empresa/ventanas/empresa.h"
#include "empresa/ventanas/numeracion.h"
#include "empresa/ventanas/usuarios.h"
#include "electronico/ventanas/docselectronicos.h"
#include "electronico/ventanas/emisionventas.h"
#include "masters/ventanas/buscclie.h"
#include "masters/ventanas/mensualidades.h"
#include "masters/ventanas/nvovehiculo.h"
#include "masters/ventanas/tipovehi.h"
#include "masters/ventanas/vehiculos.h"
#include "pos/ventanas/factpos05.h"
#include "pos/ventanas/firmasupervisor.h"
#include "print/ventanas/reportdevices.h"
#include "reports/movimientosservicio.h"
#include "reports/perdidosservicio.h"
#include "reports/ventanas/cierre.h"
#include "reports/ventanas/listafechas.h"
#include "reports/ventanas/ocupacion.h"
#include "reports/ventanas/rngcronologico.h"
#include "services/modulos.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <memory>

// Blocks the termination signals before the application object exists, then installs the report
// devices; `impresion` is a local of main, so the installed pointer stays valid through the whole
// event loop.
int main(int argc, char **argv)
{
    Aplicacion::bloquee_senales_de_terminacion();
    Aplicacion app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parqueaderos - Quorbit 2009"));
    QtReportDevices impresion;
    ReportDevices::install(&impresion);

    // The central module comes first: it fixes the date format and receives unhandled errors.
    Tfdm dm;
    // Built from `dm`; declared after it, so `modulos` is destroyed first.
    Modulos modulos(dm);

    // Each opener captures locals of main by reference, which holds because the main window and
    // the event loop end before main returns. An opener left empty disables its button and menu
    // entry.
    Tfprincipal::Ventanas ventanas;
    // Receives the second command-line argument (index 1) from activar as the fixed point of sale;
    // an empty result makes activar quit.
    ventanas.acceso = [](Tfprincipal &principal, const QString &puntoFijo) {
        return Tfacceso::ingrese(principal.dm(), puntoFijo, &principal);
    };
    // Each call creates a new window, so two clicks open two vehicle windows.
    ventanas.vehiculos = [&modulos](Tfprincipal &principal) { (new Tfvehiculos(modulos))->openIn(principal.workspace()); };
    ventanas.nuevo_vehiculo = [&modulos](Tfprincipal &principal) {
        (new Tfnvovehiculo(modulos))->openIn(principal.workspace());
    };
    // A supervisor signs with their own user, over the main window.
    const auto firma_supervisor = [](Tfprincipal &principal) {
        // The returned callable holds the main window by reference and signs over it, with the
        // data module it owns.
        return [&principal](Derecho derecho, const QString &que) {
            return Tffirmasupervisor::firme(principal.dm(), derecho, que, &principal);
        };
    };
    // The program's one cash drawer, shared by its point-of-sale windows while any is open.
    std::weak_ptr<Cajon> cajon;
    // Opens a new point-of-sale window in the workspace, with its own openers for the windows it
    // can launch.
    ventanas.punto_venta = [&cajon, &modulos, firma_supervisor](Tfprincipal &principal) {
        QMdiArea *area = principal.workspace();
        Tffactpos05::Ventanas desde_pos;
        // These openers capture the workspace pointer by value, so they open in the same workspace
        // as the point of sale.
        desde_pos.nuevo_vehiculo = [&modulos, area] { (new Tfnvovehiculo(modulos))->openIn(area); };
        desde_pos.buscar_cliente = [&modulos, area] { (new Tfbuscclie(modulos))->openIn(area); };
        desde_pos.tipos_vehiculo = [&modulos, area] { (new Tftipovehi(modulos))->openIn(area); };
        desde_pos.vehiculos = [&modulos, area] { (new Tfvehiculos(modulos))->openIn(area); };
        desde_pos.firma_supervisor = firma_supervisor(principal);
        // A new drawer is made when none is alive or when the session's drawer port differs from
        // the shared one's. E.g. two point-of-sale windows on the same port share one Cajon; once
        // both are gone the weak pointer expires and the next opening makes another.
        std::shared_ptr<Cajon> compartido = cajon.lock();
        if (!compartido || compartido->puerto() != principal.sesion().puerto_cajon)
            cajon = compartido = std::make_shared<Cajon>(principal.sesion().puerto_cajon);
        (new Tffactpos05(modulos, principal.sesion(), desde_pos, compartido))->abra_en(area);
    };
    ventanas.mensualidades = [&modulos, firma_supervisor](Tfprincipal &principal) {
        QMdiArea *area = principal.workspace();
        // "Renovar" hands the period to the point of sale the cashier used last.
        auto cobrar = [area](qint64 mensualidad, const Periodo &periodo) {
            // ActivationHistoryOrder runs from least to most recently activated, so walking it
            // backwards finds the point of sale used last. With history [POS A, vehicles, POS B],
            // POS B is activated and charged.
            const QList<QMdiSubWindow *> abiertas = area->subWindowList(QMdiArea::ActivationHistoryOrder);
            for (auto it = abiertas.crbegin(); it != abiertas.crend(); ++it)
                if (auto *pos = qobject_cast<Tffactpos05 *>((*it)->widget())) {
                    area->setActiveSubWindow(*it);
                    return pos->cobre_mensualidad(mensualidad, periodo);
                }
            // With no point of sale open, nothing is charged and false goes back to the
            // subscriptions window.
            Dialogs::current().information(QStringLiteral("Abra el punto de venta (\"Facturas\") para cobrar la mensualidad."));
            return false;
        };
        auto *w = new Tfmensualidades(modulos, cobrar);
        // Set on the window after it is built and before it opens.
        w->firma_supervisor = firma_supervisor(principal);
        w->openIn(area);
    };
    ventanas.ocupacion = [&modulos](Tfprincipal &principal) {
        (new Tfocupacion(modulos, principal.sesion().prefijo))->openIn(principal.workspace());
    };
    // The closing is modal: exec blocks here, unlike every other window, which opens in the
    // workspace.
    ventanas.cierre = [](Tfprincipal &principal) { (new Tfcierre(principal.dm(), principal.sesion(), &principal))->exec(); };
    ventanas.facturacion = [&modulos](Tfprincipal &principal) {
        (new Tfrngcronologico(modulos))->openIn(principal.workspace());
    };
    // Supervisors' lists between two dates.
    const auto lista = [&modulos](Tfprincipal &principal, Tflistafechas::Consulta consulta) {
        // When exija_acceso returns false, no list opens.
        if (principal.dm().exija_acceso(Derecho::CierreCaja))
            (new Tflistafechas(modulos, QDate::currentDate(), std::move(consulta)))
                ->openIn(principal.workspace());
    };
    ventanas.perdidos = [lista](Tfprincipal &principal) {
        // Who let which vehicle out without its ticket.
        lista(principal, {QStringLiteral("Tiquetes perdidos"), QStringLiteral("No hay tiquetes perdidos entre esas fechas."),
                          [](db::Connection &c, const QDate &desde, const QDate &hasta) {
                              // Runs with the connection and the two dates the list window hands
                              // in; the rows become the displayed table.
                              return perdidos::tabla(perdidos::lineas(c, desde, hasta));
                          },
                          {perdidos::kColumnaCobro}});
    };
    ventanas.movimientos_mensualidades = [lista](Tfprincipal &principal) {
        // Which subscribers' stays left free, which paid, which are inside.
        lista(principal, {QStringLiteral("Movimientos de mensualidades"),
                          QStringLiteral("No hay movimientos de mensualidades entre esas fechas."),
                          [](db::Connection &c, const QDate &desde, const QDate &hasta) {
                              return movimientos::tabla(movimientos::lineas(c, desde, hasta));
                          },
                          {movimientos::kColumnaCobro}});
    };
    // Built from the data module alone, unlike the other workspace windows.
    ventanas.electronicos = [](Tfprincipal &principal) {
        auto *w = new Tfdocselectronicos(principal.dm());
        w->openIn(principal.workspace());
    };
    ventanas.empresa = [&modulos](Tfprincipal &principal) { (new Tfempresa(modulos))->openIn(principal.workspace()); };
    ventanas.numeracion = [&modulos](Tfprincipal &principal) {
        (new Tfnumeracion(modulos))->openIn(principal.workspace());
    };
    ventanas.usuarios = [&modulos](Tfprincipal &principal) { (new Tfusuarios(modulos))->openIn(principal.workspace()); };
    // activar calls this after a successful sign-in, through guard, before the point of sale
    // opens.
    ventanas.al_ingresar = [](Tfprincipal &principal) { electronico::inicie_envios(principal.dm(), &principal); };
    // Takes the full argument list; activar reads its index 1 as the fixed point of sale.
    Tfprincipal principal(dm, ventanas, QApplication::arguments());
    // Without a window manager a maximised window keeps its own size: take the screen's first.
    if (QScreen *screen = principal.screen())
        principal.setGeometry(screen->availableGeometry());
    // Nothing signs in yet: the sign-in starts from the window's first Show or activation event.
    principal.showMaximized();
    // Returns once the application quits, as activar queues after a cancelled sign-in.
    return app.exec();
}
