/*
 * Drives the point-of-sale window through the cashier's operations for each vehicle and measures
 * them. mida_caja opens a workstation and sends keys to the window. Each operation runs inside a
 * step that records its statements and times the program, its painting and its printing apart.
 * That step then replays the recorded statements on the twin vehicle to time the floor. Every
 * vehicle enters and exits, and payment alternates: cash on odd vehicles, payment forms on even
 * ones. Afterwards every pending electronic document still without XML is signed and timed, the
 * floor's documents included.
 */
#include "bench/cajero.h"

#include "bench/historia.h"
#include "bench/puesto.h"
#include "bench/traza.h"
#include "electronico/cola.h"
#include "electronico/configuracion.h"
#include "pos/ventanas/factpos05.h"
#include "print/reportjob.h"
#include "print/ventanas/reportdevices.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <chrono>

namespace bench {

namespace {

// What each operation must send at the least, by our count.
struct Minimo {
    const char *nombre;
    int sentencias;
    int transacciones;
    const char *razon;
};
// The order is fixed: mida_caja takes the operations by position (entry at 0, exit at 1, cash_save
// at 2, forms_save at 3), so reordering the table mislabels every figure.
const Minimo kMinimos[] = {
    {"entry", 3, 1,
     "vehicle with brand, line and owner's name; the stay's insert (its trigger refuses a plate inside); the ticket's data"},
    {"exit", 3, 1, "the liquidation; the article with its taxes; the customer's name"},
    {"cash_save", 12, 3,
     "lock the stay, invoice header and line, close the stay (one transaction); the electronic document: the stored "
     "invoice with its customer, authorisation and lines, its insert (another); receipt counter, header, detail, cash "
     "line (another); the invoice's print data and its document's codes"},
    {"forms_save", 15, 3,
     "as cash_save with two payment lines, the lock of the numbered form and its last number"},
};

double ahora()
{
    // Seconds on the steady clock from its own epoch. Only the difference between two calls means
    // anything, and it does not jump when the wall clock is set.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

std::vector<Operacion> mida_caja(const Caja &caja, QTextStream &log)
{
    std::vector<Operacion> ops;
    for (const Minimo &m : kMinimos) {
        Operacion o;
        o.nombre = QString::fromLatin1(m.nombre);
        o.motor = caja.motor;
        o.minimoSentencias = m.sentencias;
        o.minimoTransacciones = m.transacciones;
        o.razonMinimo = QString::fromLatin1(m.razon);
        ops.push_back(o);
    }
    Operacion &entrada = ops[0], &salida = ops[1], &contado = ops[2], &formas = ops[3];

    Puesto s(caja.entrada, caja.usuario, caja.clave);
    Grabadora grabadora;
    Reproductor piso(caja.usuario, caja.clave);
    int mensajes = 0;
    // Null when the current devices are not the Qt ones. Then nothing waits on a print queue, and
    // impresion only measures the gap between two clock reads.
    auto *impresora = dynamic_cast<QtReportDevices *>(ReportDevices::current());

    auto *w = new Tffactpos05(s.modulos, s.sesion);
    w->resize(1200, 680);
    w->show();
    w->activateWindow();
    // A window that did not become active is logged, not fatal: the keys below still reach it
    // through tecla.
    if (!QTest::qWaitForWindowActive(w))
        log << "aviso: la ventana del punto de venta no quedó activa\n";
    w->FormActivate();
    QApplication::processEvents();
    // Dialogs shown while the window opened are discarded, so they are not blamed on the first
    // entry.
    s.dialogos.takeShown();

    auto campo = [w](const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); };
    // Keys go to the focused widget only when it lies inside the point-of-sale window, otherwise
    // to the window itself, so focus left on another window does not swallow them.
    auto tecla = [w](Qt::Key k) {
        QWidget *f = QApplication::focusWidget();
        QTest::keyClick(f && f->window() == w ? f : w, k);
    };
    // Typed one character at a time into whatever has focus, so per-key handlers see each
    // character as a cashier would send it.
    auto teclee = [](const QString &t) {
        for (const QChar c : t)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    };
    // One operation: `accion` timed as the cashier waits for it, its statements recorded, then
    // replayed on the twin.
    auto mida = [&](Operacion &o, const std::function<void()> &accion) {
        grabadora.empiece();
        const double t0 = ahora();
        accion();
        // programa runs from the key to the end of the pending events, and pintura is only the
        // part after the action returned. For example, t0 = 0, tm = 0.030 and t1 = 0.045 give 45
        // ms and 15 ms.
        const double tm = ahora();
        QApplication::processEvents();
        const double t1 = ahora();
        o.programa.agregue(t1 - t0);
        o.pintura.agregue(t1 - tm);
        // The printout the operation handed over, timed apart: the cashier does not wait for it.
        // It ends before the floor runs, so that the two do not share the cores.
        if (impresora)
            impresora->cola().espere();
        o.impresion.agregue(ahora() - t1);
        // Each operation adds one to the bucket of its statement count and of its transaction
        // count, building histograms rather than sums.
        ++o.sentencias[grabadora.sentencias()];
        ++o.transacciones[grabadora.transacciones()];
        const std::vector<Evento> eventos = grabadora.tome();
        // The example comes from the first operation of its kind only.
        if (o.ejemplo.isEmpty())
            for (const Evento &e : eventos)
                if (e.tipo == Evento::Tipo::Sentencia)
                    o.ejemplo << e.sql.simplified();
        // Recording pauses during the replay, so the floor's statements are not counted as the
        // program's, then resumes for the next operation.
        grabadora.suspenda();
        try {
            o.piso.agregue(piso.reproduzca(eventos));
        } catch (const db::DbError &e) {
            log << "error del piso en " << o.nombre << ": " << e.message() << '\n';
        }
        grabadora.reanude();
        // mensajes counts every message except the missing printer's, but only the first ten are
        // written.
        for (const ShownDialog &d : s.dialogos.takeShown())
            if (d.text != ReportJob::noPrinterMessage() && mensajes++ < 10)
                log << "mensaje en " << o.nombre << ": " << d.text << '\n';
    };

    for (int i = 1; i <= caja.vehiculos; ++i) {
        const QString placa = placaCajero(i);
        // The floor's replayer is prepared for each vehicle with this plate and its twin's before
        // anything is recorded for it.
        piso.olvide();
        piso.cambie(placa, placaGemela(i));
        QLineEdit *placaBox = campo("Placa");
        placaBox->setFocus();
        placaBox->clear();
        teclee(placa);
        // The plate is typed before mida starts, so the timing covers only the key that commits
        // the entry.
        mida(entrada, [&] { tecla(Qt::Key_F2); });

        placaBox->setFocus();
        placaBox->clear();
        teclee(placa);
        mida(salida, [&] { tecla(Qt::Key_F4); });
        // Without the payment state the sale cannot go on. The vehicle is skipped, though its
        // entry and exit were already counted.
        if (w->estado() != Tffactpos05::Estado::Efectivo) {
            log << "la salida de " << placa << " no abrió el pago\n";
            continue;
        }
        // Odd vehicles pay cash and even ones use payment forms, so each save runs on half the
        // vehicles.
        if (i % 2) {
            teclee(QStringLiteral("100000"));
            mida(contado, [&] { tecla(Qt::Key_F2); });
        } else {
            mida(formas, [&] {
                tecla(Qt::Key_F5);
                auto *grid = w->findChild<QTableView *>(QStringLiteral("GridPagos"));
                tecla(Qt::Key_Down);  // the whole total, in cash
                grid->setCurrentIndex(grid->model()->index(0, 5));
                teclee(QStringLiteral("1000"));
                tecla(Qt::Key_Return);
                QApplication::processEvents();
                tecla(Qt::Key_Down);  // the rest, on a card
                grid->setCurrentIndex(grid->model()->index(1, 0));
                teclee(QStringLiteral("CHEQUE"));
                tecla(Qt::Key_Return);
                QApplication::processEvents();
                tecla(Qt::Key_F2);
            });
        }
        // Both payment paths must leave the window idle; any other state is logged by its number.
        if (w->estado() != Tffactpos05::Estado::Inactivo)
            log << "la venta de " << placa << " no terminó (estado " << int(w->estado()) << ")\n";
    }
    if (mensajes > 10)
        log << mensajes << " mensajes en total\n";
    delete w;

    // The signature the sales left to the sender, timed here: the sender's work once a minute,
    // not the cashier's, so it is reported beside the table and not in it. The floor's replays
    // stored invoices and documents of their own, so the twins' documents are signed as well.
    const electronico::Configuracion config = electronico::Configuracion::lea(s.dm);
    electronico::Cola cola(s.dm);
    Serie firma;
    // Only pending documents still without XML are taken. Each time covers reading the row,
    // signing and storing, and counts only when the row was found and signing succeeded.
    for (const db::Row &r : s.dm.Quorbit().query(QStringLiteral("select fact_id from documentos_electronicos where "
                                                              "doel_xml is null and doel_estado = ?"),
                                               {electronico::kPendiente})) {
        const double t0 = ahora();
        std::optional<electronico::Fila> fila = cola.fila(r.at(0).toInt());
        if (fila && cola.firme(*fila, config))
            firma.agregue(ahora() - t0);
    }
    if (!firma.vacia())
        log << "sender's signature of one queued document, read, signed and stored, on " << caja.motor << " ("
            << firma.valores.size() << " documents, the cashier's and the floor's): median " << QString::number(firma.mediana() * 1000, 'f', 2) << " ms, p95 "
            << QString::number(firma.p95() * 1000, 'f', 2) << " ms\n";
    return ops;
}

} // namespace bench
