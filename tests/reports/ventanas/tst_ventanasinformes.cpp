// The occupancy board, the cash closing and the voucher report driven offscreen with keys, as a
// cashier uses them, against a demo company.
#include "../diafijo.h"
#include "entornoinformes.h"
#include "hostiles.h"
#include "ventanas/ventanas.h"

#include "platform/grid.h"
#include "reports/ventanas/cierre.h"
#include "reports/ventanas/ocupacion.h"
#include "reports/ventanas/rngcronologico.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kRazonVacia =
    QStringLiteral("Debera ingresar una razon por la cual esta anulando/eliminando el documento. Intentelo de nuevo.");

} // namespace

// Each test slot drives one of three windows (Tfocupacion, Tfcierre, Tfrngcronologico) through the
// environment e. It reads what the cashier sees from e.messages(), e.impresos and e.dialogs.
// Helpers queue on e.undo the DELETE statements that remove the rows they insert.
class tst_ventanasinformes : public QObject {
    Q_OBJECT

    EntornoInformes e;

    // Three vehicles inside and one already invoiced.
    void estadias()
    {
        // The LIKE pattern covers every plate these tests use. That includes the four rows below
        // and the extra WIN003 stay that eliminarFilaQueYaSalio inserts without an undo of its
        // own.
        e.undo << QStringLiteral("DELETE FROM PARQUEADERO WHERE PARQ_VEHICULO LIKE 'WIN%'");
        // The placeholders are filled in order: %1 plate, %2 vehicle type, %3 start date, %4 start
        // hour, %5 invoice. The two-string arg call below fills %3 and %4 in one step.
        // PARQ_FACTURA 0 is a stay still inside.
        const QString entra = QStringLiteral("INSERT INTO PARQUEADERO (PARQ_PREF, PARQ_VEHICULO, TIVH_COD, PARQ_FECINI, "
                                             "PARQ_HORAINI, PARQ_FACTURA) VALUES ('PQ', '%1', %2, '%3', '%4', %5)");
        e.company.execute(entra.arg(QStringLiteral("WIN001")).arg(1).arg(QStringLiteral("2014/05/30"), QStringLiteral("10:00:00")).arg(0));
        e.company.execute(entra.arg(QStringLiteral("WIN002")).arg(2).arg(QStringLiteral("2014/05/31"), QStringLiteral("08:00:00")).arg(0));
        e.company.execute(entra.arg(QStringLiteral("WIN003")).arg(1).arg(QStringLiteral("2014/05/31"), QStringLiteral("09:00:00")).arg(0));
        // WIN004 carries invoice 55. The board leaves it out, so tableroLista and the deletion
        // tests see only WIN001 to WIN003.
        e.company.execute(entra.arg(QStringLiteral("WIN004")).arg(1).arg(QStringLiteral("2014/05/31"), QStringLiteral("11:00:00")).arg(55));
    }

    // SI makes F3 open the reason panel before deleting. NO makes F3 ask a plain yes/no question,
    // as eliminarSinControlDeRazon and eliminarConRazon show.
    void controlRazon(bool si)
    {
        e.config(llaves::RazonAlAnular, si ? QStringLiteral("SI") : QStringLiteral("NO"));
    }

    // Counts every row of the plate, open or invoiced. After WIN003 is invoiced and enters again,
    // this gives 2.
    int quedan(const QString &placa)
    {
        return e.count(QStringLiteral("SELECT COUNT(*) FROM PARQUEADERO WHERE PARQ_VEHICULO = '%1'").arg(placa));
    }

    // Invoices of May 2014 in the demo company, for the closing and the report.
    void facturasDeMayo()
    {
        // The first invoice has one line of 11900 with 1900 of tax at 19, and its receipt pays all
        // of it. The second has lines of 5950 and 2100, 8050 in all, and no receipt. So the
        // closing totals 11900 + 8050 = 19950, and 8050 is left as Cartera.
        const QString d = QStringLiteral("2014/05/31");
        diafijo::factura(e.company, 9301, 1, QStringLiteral("PQ"), QStringLiteral("000301"), d, 1, false,
                         QStringLiteral("08:00:00"), {{"11900", "1900", "19"}});
        diafijo::recibo(e.company, 9301, 9301, {{1, "11900"}});
        diafijo::factura(e.company, 9302, 1, QStringLiteral("PQ"), QStringLiteral("000302"), d, 2, false,
                         QStringLiteral("09:00:00"), {{"5950", "950", "19"}, {"2100", "100", "5"}});
        // Removes the receipt and both invoices added above. The test adding them ends with them
        // gone.
        e.undo << QStringLiteral("DELETE FROM RECIBOS_CAJA WHERE RECA_ID = 9301")
               << QStringLiteral("DELETE FROM FACTURAS WHERE FACT_ID IN (9301, 9302)");
    }

private slots:
    // QtTest calls init and cleanup around every test function, so each slot starts from the
    // environment's reset state.
    void initTestCase() { e.initTestCase(QStringLiteral("tst_ventanasinformes")); }
    void init() { e.init(); }
    void cleanup() { e.cleanup(); }
    void cleanupTestCase() { e.cleanupTestCase(); }

    // ---- occupancy board

    void tableroLista()
    {
        estadias();
        // Opens the board for prefix PQ. The stays inserted by estadias() are already in the
        // database, so they appear at once.
        auto *w = openWindow(new Tfocupacion(*e.modulos, QStringLiteral("PQ")));
        QCOMPARE(w->windowTitle(), QStringLiteral("Ocupación paqueadero"));
        Grid *g = w->grid();
        QCOMPARE(g->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Tipo"));
        QCOMPARE(g->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Hora"));
        // The list is latest entry first. WIN003 entered at 9:00 and WIN002 at 8:00 on the same
        // later day, and WIN001 a day earlier.
        QCOMPARE(columna(g, 1), (QStringList{QStringLiteral("WIN003"), QStringLiteral("WIN002"), QStringLiteral("WIN001")}));
        // The first row is WIN003, so the date column starts with the later day.
        QCOMPARE(columna(g, 2).first(), QStringLiteral("2014/05/31"));
        QCOMPARE(g->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(g->selectionBehavior(), QAbstractItemView::SelectRows);
        // The grid's type-ahead timeout comes from the session value espera_busqueda rather than a
        // fixed constant.
        QCOMPARE(g->searchTimeout(), e.sesion.espera_busqueda);
        // A title click sorts locally; typing searches the current column.
        g->horizontalHeader()->sectionClicked(1);
        QCOMPARE(columna(g, 1), (QStringList{QStringLiteral("WIN001"), QStringLiteral("WIN002"), QStringLiteral("WIN003")}));
        // Keys only reach the column search when the grid has focus and a current cell in the
        // plate column. Without these two lines, keyClicks would search nothing.
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, 1));
        QTest::keyClicks(g, QStringLiteral("WIN003"));
        // After typing, the current row is the WIN003 one. placa_actual reads the plate of the
        // current row.
        QCOMPARE(w->placa_actual(), QStringLiteral("WIN003"));
        // The list is a snapshot until refreshed.
        e.company.execute(QStringLiteral("DELETE FROM PARQUEADERO WHERE PARQ_VEHICULO = 'WIN002'"));
        // The model still holds the three rows read when the window opened, even though WIN002 is
        // gone from the table.
        QCOMPARE(g->model()->rowCount(), 3);
        // The navRefrescar tool button re-reads the table. The row count drops to the two stays
        // that remain.
        w->findChild<QToolButton *>(QStringLiteral("navRefrescar"))->click();
        QCOMPARE(g->model()->rowCount(), 2);
        // Sorting, searching and refreshing raise no dialog at all.
        QVERIFY(e.messages().isEmpty());
        w->close();
    }

    void eliminarSinDerecho()
    {
        estadias();
        // Withdraws the BorrarOcupacion right, so F3 must stop at the access message.
        e.derecho(Derecho::BorrarOcupacion, false);
        // A QPointer is used because the window may be destroyed after the denial. The check below
        // accepts either a deleted or a hidden window.
        QPointer<Tfocupacion> w = openWindow(new Tfocupacion(*e.modulos, QStringLiteral("PQ")));
        tecla(w, Qt::Key_F3);
        QCOMPARE(e.messages(), QStringList{QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.")});
        QVERIFY(!w || !w->isVisible());
        // The denial happens before any deletion, so the stay on the current row is still there.
        QCOMPARE(quedan(QStringLiteral("WIN003")), 1);
    }

    void eliminarEnTableroVacio()
    {
        // No estadias() call here, so the board opens with zero rows.
        auto *w = openWindow(new Tfocupacion(*e.modulos, QStringLiteral("PQ")));
        QCOMPARE(w->grid()->model()->rowCount(), 0);
        // F3 with no current row does nothing. No message, no reason panel, and the window stays
        // open.
        tecla(w, Qt::Key_F3);
        QVERIFY(e.messages().isEmpty());
        QVERIFY(w->isVisible());
        QVERIFY(!w->panelRazon()->isVisible());
        w->close();
    }

    // Without the reason control: the question, and No deletes nothing.
    void eliminarSinControlDeRazon()
    {
        estadias();
        controlRazon(false);
        auto *w = openWindow(new Tfocupacion(*e.modulos, QStringLiteral("PQ")));
        // The queued No answers the next question. The first F3 below only asks and leaves the
        // stay.
        e.dialogs->answerNo();
        tecla(w, Qt::Key_F3);
        // The question names the plate of the current row, which is the first row, WIN003.
        QCOMPARE(e.messages(), QStringList{QStringLiteral("Desea borrar definitivamente el tiquete del vehículo WIN003 ?")});
        QCOMPARE(quedan(QStringLiteral("WIN003")), 1);
        // The second F3 with Yes queued deletes the stay. The board then re-reads, which leaves
        // WIN002 and WIN001.
        e.dialogs->answerYes();
        tecla(w, Qt::Key_F3);
        QCOMPARE(quedan(QStringLiteral("WIN003")), 0);
        QCOMPARE(columna(w->grid(), 1), (QStringList{QStringLiteral("WIN002"), QStringLiteral("WIN001")}));
        // With the control off, the reason panel never shows, even after a deletion.
        QVERIFY(!w->panelRazon()->isVisible());
        w->close();
    }

    // The board was opened before WIN003 left and came back: F3 on its row deletes nothing, says
    // so, and the refreshed list shows the new stay.
    void eliminarFilaQueYaSalio()
    {
        estadias();
        controlRazon(false);
        auto *w = openWindow(new Tfocupacion(*e.modulos, QStringLiteral("PQ")));
        // Right after opening, the current row is the top one, WIN003.
        QCOMPARE(w->placa_actual(), QStringLiteral("WIN003"));
        // Behind the board, the listed stay gets an invoice, and a new open stay of the same plate
        // is inserted at 12:00. The row on screen now points at a stay that is no longer open.
        e.company.execute(QStringLiteral("UPDATE PARQUEADERO SET PARQ_FACTURA = 88 WHERE PARQ_VEHICULO = 'WIN003'"));
        e.company.execute(QStringLiteral("INSERT INTO PARQUEADERO (PARQ_PREF, PARQ_VEHICULO, TIVH_COD, PARQ_FECINI, PARQ_HORAINI) "
                                         "VALUES ('PQ', 'WIN003', 1, '2014/05/31', '12:00:00')"));
        e.dialogs->answerYes();
        tecla(w, Qt::Key_F3);
        // The question is still asked first. After Yes, the board finds the listed stay closed and
        // says so instead of deleting the new one.
        QCOMPARE(e.messages(),
                 (QStringList{QStringLiteral("Desea borrar definitivamente el tiquete del vehículo WIN003 ?"),
                              QStringLiteral("El ingreso del vehículo WIN003 que muestra la lista ya no está abierto; no se "
                                             "borró nada.")}));
        // Both WIN003 rows survive: the invoiced one and the new open one.
        QCOMPARE(quedan(QStringLiteral("WIN003")), 2);
        // The list is refreshed after the notice. The 12:00 stay is the latest entry, so it is
        // back on top.
        QCOMPARE(columna(w->grid(), 1),
                 (QStringList{QStringLiteral("WIN003"), QStringLiteral("WIN002"), QStringLiteral("WIN001")}));
        w->close();
    }

    void eliminarConRazon()
    {
        estadias();
        controlRazon(true);
        auto *w = openWindow(new Tfocupacion(*e.modulos, QStringLiteral("PQ")));
        tecla(w, Qt::Key_F3);
        // With the control on, F3 only shows the panel. Focus goes to the reason field, which
        // takes up to 255 characters.
        QVERIFY(w->panelRazon()->isVisible());
        QVERIFY(w->razon()->hasFocus());
        QCOMPARE(w->razon()->maxLength(), 255);
        // An empty reason: the message, the panel goes, nothing is deleted.
        w->continuar()->click();
        QCOMPARE(e.messages(), QStringList{kRazonVacia});
        QVERIFY(!w->panelRazon()->isVisible());
        QCOMPARE(quedan(QStringLiteral("WIN003")), 1);

        // F3 opens the panel again with an empty field, not with what was there before.
        tecla(w, Qt::Key_F3);
        QVERIFY(w->razon()->text().isEmpty());
        // The reason includes single quotes. The audit check below proves it is stored exactly as
        // typed.
        QTest::keyClicks(w->razon(), QStringLiteral("Placa mal digitada, la de 'otro'"));
        // After a reason is given, a yes/no confirmation is still asked. The queued Yes answers
        // it.
        e.dialogs->answerYes();
        w->continuar()->click();
        QCOMPARE(quedan(QStringLiteral("WIN003")), 0);
        QVERIFY(!w->panelRazon()->isVisible());
        // After the deletion, the panel is hidden and the field cleared for the next one.
        QVERIFY(w->razon()->text().isEmpty());
        // The newest AUDITORIA row with TIDO_COD 38 and operation D holds the reason of this
        // deletion.
        QCOMPARE(e.company.queryFirst(QStringLiteral("SELECT FIRST 1 AUDI_RAZON FROM AUDITORIA WHERE TIDO_COD = 38 AND "
                                                     "AUDI_OPER = 'D' ORDER BY AUDI_ID DESC")).at(0).toString(),
                 QStringLiteral("Placa mal digitada, la de 'otro'"));
        w->close();
    }

    // F5 is always the ticket, also while the reason panel shows; the reprint leaves the point of
    // sale's number and prefix out.
    void f5ConElPanelReimprime()
    {
        estadias();
        controlRazon(true);
        auto *w = openWindow(new Tfocupacion(*e.modulos, QStringLiteral("PQ")));
        tecla(w, Qt::Key_F3);
        QVERIFY(w->panelRazon()->isVisible());
        QString titulo;
        // Queues acceptance of the next preview dialog and records its window title in titulo. The
        // test can then check that the options dialog appeared.
        EntornoInformes::acepte_vista_previa(&titulo);
        // F5 prints the current row's ticket even while the reason panel is open.
        tecla(w, Qt::Key_F5);
        QCOMPARE(titulo, QStringLiteral("Opciones"));
        QCOMPARE(e.impresos.size(), 1);
        const Impreso &i = e.impresos.first();
        QCOMPARE(i.titulo, QStringLiteral("Tiquete parqueadero WIN003"));
        // The reprint goes straight to the printer rather than to a preview.
        QCOMPARE(i.destino, ReportDestination::Printer);
        const QStringList textos = i.documento.texts(0);
        QVERIFY2(textos.contains(QStringLiteral("WIN003")), qPrintable(textos.join(u'|')));
        QVERIFY(textos.contains(QStringLiteral("Parqueadero Plaza Central S.A.S.")));
        QVERIFY(!textos.contains(QStringLiteral("PQ")));
        // The ticket number is PARQ_ID padded to six digits, so an id of 42 reads 000042. Neither
        // this number nor the prefix PQ may appear in the reprint.
        const QString numero = e.company.queryFirst(QStringLiteral("SELECT LPAD(CAST(PARQ_ID AS VARCHAR(11)), 6, '0') FROM PARQUEADERO WHERE "
                                                                   "PARQ_VEHICULO = 'WIN003'")).at(0).toString();
        QVERIFY(!textos.contains(numero));
        // Printing leaves the reason panel as it was and deletes nothing.
        QVERIFY(w->panelRazon()->isVisible());
        QCOMPARE(quedan(QStringLiteral("WIN003")), 1);
        w->close();
    }

    void tableroSinFormato()
    {
        // Prefix ZZ has no ticket print format. The board warns once and still opens.
        auto *w = openWindow(new Tfocupacion(*e.modulos, QStringLiteral("ZZ")));
        QCOMPARE(e.messages(), QStringList{QStringLiteral("No se encontró el formato de impresión del ingreso.")});
        QVERIFY(w->isVisible());
        w->close();
    }

    // Several boards at once, each sized to the workspace less the windows already open.
    void variosTableros()
    {
        estadias();
        // A 1000 x 700 main window whose whole central area is one MDI workspace.
        QMainWindow principal;
        auto *area = new QMdiArea;
        principal.setCentralWidget(area);
        principal.resize(1000, 700);
        principal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principal));
        // openIn places the board inside the given workspace and returns its subwindow.
        QMdiSubWindow *uno = (new Tfocupacion(*e.modulos, QStringLiteral("PQ")))->openIn(area);
        QMdiSubWindow *dos = (new Tfocupacion(*e.modulos, QStringLiteral("PQ")))->openIn(area);
        QCOMPARE(area->subWindowList().size(), 2);
        // The first board sits at the origin and is 80 narrower and 120 shorter than the window:
        // 920 x 580.
        QCOMPARE(uno->geometry(), QRect(0, 0, 1000 - 80, 700 - 120));
        // The second board is offset by (6, 8) and is one pixel smaller each way, 919 x 579. Its
        // size is taken with the first board already open.
        QCOMPARE(dos->geometry(), QRect(6, 8, 1000 - 1 - 80, 700 - 1 - 120));
        // Closes both boards before the second layout is built.
        area->closeAllSubWindows();

        // Below a header, as in the program's main window, the board stays inside the workspace.
        QMainWindow conEncabezado;
        // A 300-pixel header sits above the workspace in a vertical layout. Stretch 1 gives the
        // workspace all the remaining height.
        auto *central = new QWidget;
        auto *columnaPrincipal = new QVBoxLayout(central);
        auto *encabezado = new QWidget;
        encabezado->setFixedHeight(300);
        columnaPrincipal->addWidget(encabezado);
        auto *espacio = new QMdiArea;
        columnaPrincipal->addWidget(espacio, 1);
        conEncabezado.setCentralWidget(central);
        conEncabezado.resize(1000, 700);
        conEncabezado.show();
        QVERIFY(QTest::qWaitForWindowExposed(&conEncabezado));
        QMdiSubWindow *tres = (new Tfocupacion(*e.modulos, QStringLiteral("PQ")))->openIn(espacio);
        // The board's bottom edge stays above the viewport height, so it is not pushed below the
        // visible workspace by the header.
        QVERIFY(tres->geometry().bottom() < espacio->viewport()->height());
        // The width rule is the same as without the header: 1000 - 80 = 920.
        QCOMPARE(tres->width(), 1000 - 80);
        espacio->closeAllSubWindows();
    }

    // ---- cash closing

    void cierreMuestraEImprime()
    {
        facturasDeMayo();
        // The closing is computed from the data module and the session when the window is built,
        // not when it prints.
        QPointer<Tfcierre> w = openWindow(new Tfcierre(*e.dm, e.sesion));
        QCOMPARE(w->windowTitle(), QStringLiteral("Imprimir cierre"));
        QTableWidget *r = w->resumen();
        QStringList filas;
        // Each summary row becomes "label=value" from columns 0 and 1. This lets the checks look
        // rows up by text whatever their order.
        for (int i = 0; i < r->rowCount(); ++i)
            filas << r->item(i, 0)->text() + u'=' + r->item(i, 1)->text();
        // 11900 + 8050 = 19950, shown with a dot for thousands and a comma for decimals.
        QVERIFY2(filas.contains(QStringLiteral("Total facturas=19.950,00")), qPrintable(filas.join(u'|')));
        QVERIFY(filas.contains(QStringLiteral("Facturas=2")));
        // Cartera is the unpaid 8050 of the second invoice of facturasDeMayo().
        QVERIFY(filas.contains(QStringLiteral("Cartera=8.050,00")));
        QVERIFY(filas.contains(QStringLiteral("Carlos Andrés Gómez=8.050,00")));
        // Invoices saved while the window is open are not in its closing.
        diafijo::factura(e.company, 9303, 1, QStringLiteral("PQ"), QStringLiteral("000303"), QStringLiteral("2014/05/31"),
                         1, false, QStringLiteral("10:00:00"), {{"1000", "0", "0"}});
        e.undo << QStringLiteral("DELETE FROM FACTURAS WHERE FACT_ID = 9303");
        tecla(w, Qt::Key_F2);
        QCOMPARE(e.impresos.size(), 1);
        QCOMPARE(e.impresos.first().titulo, QStringLiteral("CIERRE FACTURACION DE 2014/05/31"));
        // The printed total is still 19.950, not 20.950. F2 prints the closing read at opening.
        QVERIFY(e.impresos.first().documento.texts(0).contains(QStringLiteral("19.950")));
        // After printing, the window closes itself.
        QVERIFY(!w || !w->isVisible());
    }

    void enterImprimeComoF2()
    {
        // Return prints like F2 even on a day with no invoices set up, and then closes the window.
        QPointer<Tfcierre> w = openWindow(new Tfcierre(*e.dm, e.sesion));
        tecla(w, Qt::Key_Return);
        QCOMPARE(e.impresos.size(), 1);
        QVERIFY(!w || !w->isVisible());
    }

    void escCierraSinImprimir()
    {
        // Escape closes the window and prints nothing.
        QPointer<Tfcierre> w = openWindow(new Tfcierre(*e.dm, e.sesion));
        tecla(w, Qt::Key_Escape);
        QVERIFY(e.impresos.isEmpty());
        QVERIFY(!w || !w->isVisible());
    }

    // With the preview key the setup dialog comes first; cancelled, nothing prints and the window
    // still closes.
    void cierreCancelado()
    {
        // With the preview key on, F2 shows the print setup form before printing.
        e.config(llaves::PrevisualizarImpresion, QStringLiteral("SI"));
        QPointer<Tfcierre> w = openWindow(new Tfcierre(*e.dm, e.sesion));
        bool visto = false;
        // Registers a handler for the next TdtSetupForm that clicks its cancel button. visto
        // proves the form really appeared.
        EntornoInformes::cuando_aparezca<TdtSetupForm>([&visto](TdtSetupForm *setup) {
            visto = true;
            setup->cancelButton()->click();
        });
        tecla(w, Qt::Key_F2);
        QVERIFY(visto);
        QVERIFY(e.impresos.isEmpty());
        QVERIFY(!w || !w->isVisible());
    }

    // The procedure fails: the error is told, and neither F2 nor Enter prints zeros as a day
    // without sales.
    void cierreFallidoNoImprime()
    {
        // The hook throws a database error for the closing procedure's statement only. It is
        // installed before construction because the window runs that statement while being built.
        db::setStatementHook([](const QString &sql) {
            if (sql.startsWith(QLatin1String("select * from cierre_facturacion")))
                throw db::DbError(QStringLiteral("Unable to complete network request to host \"localhost\"."),
                                  {335544721}, -902);
        });
        QPointer<Tfcierre> w = openWindow(new Tfcierre(*e.dm, e.sesion));
        // The hook is removed at once so the statements after construction run normally.
        db::setStatementHook({});
        QVERIFY(!e.messages().isEmpty());
        // After the failure, the print button is disabled. The key presses below must not print a
        // closing of zeros either.
        QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("imprimir"))->isEnabled());
        tecla(w, Qt::Key_F2);
        tecla(w, Qt::Key_Return);
        QVERIFY(e.impresos.isEmpty());
        // Unlike a successful print, the window stays open after the keys.
        QVERIFY(w->isVisible());
        w->close();
    }

    // A closing that does not add up says so before it is printed; one that does shows nothing.
    void cierreQueNoCuadraLoDice()
    {
        // With only the demo data, the closing adds up and the mismatch label stays hidden.
        QPointer<Tfcierre> cuadra = openWindow(new Tfcierre(*e.dm, e.sesion));
        QVERIFY(!cuadra->descuadre()->isVisible());
        cuadra->close();
        // A receipt that paid 1,500 for an invoice of 1,000.
        const QString d = QStringLiteral("2014/05/31");
        // An invoice of 1000 with a receipt paying 1500. Payments plus cartera exceed the invoice
        // total by 500.
        diafijo::factura(e.company, 9311, 1, QStringLiteral("PQ"), QStringLiteral("000311"), d, 1, false,
                         QStringLiteral("08:00:00"), {{"1000", "0", "0"}});
        diafijo::recibo(e.company, 9311, d, {{9311, "1500"}}, {{1, "1500"}});
        e.undo << QStringLiteral("DELETE FROM RECIBOS_CAJA WHERE RECA_ID = 9311")
               << QStringLiteral("DELETE FROM FACTURAS WHERE FACT_ID = 9311");
        // A new window is needed because the closing is computed when the window is built.
        QPointer<Tfcierre> w = openWindow(new Tfcierre(*e.dm, e.sesion));
        QVERIFY(w->descuadre()->isVisible());
        QCOMPARE(w->descuadre()->text(),
                 QStringLiteral("El cierre no cuadra: Las formas de pago y la cartera no suman el total de las facturas."));
        w->close();
    }

    // ---- voucher report

    void reporteValoresPorDefecto()
    {
        // Created before the window, the span brackets the moment it opens. The month check below
        // accepts either end, so a month boundary crossed during the test still passes.
        const fixtures::ClockSpan apertura;
        auto *w = openWindow(new Tfrngcronologico(*e.modulos));
        QCOMPARE(w->windowTitle(), QStringLiteral("Comprobantes cronológicos"));
        // This month's range, of the day the window opened: either end of the opening's span.
        const auto delMes = [w](const QDate &dia) {
            // A range matches when it runs from the first to the last day of that month.
            // daysInMonth supplies 28, 29, 30 or 31.
            return w->desde()->date() == QDate(dia.year(), dia.month(), 1) &&
                   w->hasta()->date() == QDate(dia.year(), dia.month(), dia.daysInMonth());
        };
        QVERIFY2(delMes(apertura.from().date()) || delMes(apertura.to().date()),
                 qPrintable(w->desde()->date().toString(Qt::ISODate) + u' ' + w->hasta()->date().toString(Qt::ISODate)));
        QVERIFY(!w->anulados()->isChecked());
        // The prefix, point-of-sale and title fields all start empty.
        for (QLineEdit *c : {w->prefijoDesde(), w->prefijoHasta(), w->puntoDesde(), w->puntoHasta(), w->titulo()})
            QVERIFY(c->text().isEmpty());
        QCOMPARE(w->prefijoDesde()->maxLength(), 4);
        // The progress notice carries its text from the start but stays hidden until a run.
        QCOMPARE(w->aviso()->text(), QStringLiteral("Generando informe. espere un momento..."));
        QVERIFY(!w->aviso()->isVisible());
        w->close();
    }

    void reporteImpreso()
    {
        facturasDeMayo();
        QPointer<Tfrngcronologico> w = openWindow(new Tfrngcronologico(*e.modulos));
        // The whole month of facturasDeMayo() is selected.
        w->desde()->setDate(QDate(2014, 5, 1));
        w->hasta()->setDate(QDate(2014, 5, 31));
        QString titulo;
        EntornoInformes::acepte_vista_previa(&titulo);
        tecla(w, Qt::Key_F2);
        QCOMPARE(titulo, QStringLiteral("Opciones"));
        QCOMPARE(e.impresos.size(), 1);
        const Impreso &i = e.impresos.first();
        // The title string is the literal "Reportes de inventario", although this is the voucher
        // report.
        QCOMPARE(i.titulo, QStringLiteral("Reportes de inventario"));
        QCOMPARE(i.destino, ReportDestination::Preview);
        // The preview offers exactly these three export formats, in this order.
        QCOMPARE(i.formatos, (QStringList{QStringLiteral("Web Page (HTML)"), QStringLiteral("Adobe Acrobat (PDF)"),
                                          QStringLiteral("Texto plano (TXT)")}));
        const QStringList textos = i.documento.texts(0);
        // With the title field empty, the heading is built from the two selected dates.
        QVERIFY2(textos.contains(QStringLiteral("Facturas: Fechas:2014/05/01...2014/05/31")), qPrintable(textos.join(u'|')));
        QVERIFY(textos.contains(QStringLiteral("Parqueadero Plaza Central S.A.S.")));
        QVERIFY(textos.contains(QStringLiteral("Usuario: Cajero de demostración")));
        QVERIFY(textos.contains(QStringLiteral("000302")));
        QVERIFY(textos.contains(QStringLiteral("19.950,00")));  // the total, each invoice once
        // After a successful print, the window closes.
        QVERIFY(!w || !w->isVisible());
    }

    void reporteSinDatos()
    {
        QPointer<Tfrngcronologico> w = openWindow(new Tfrngcronologico(*e.modulos));
        // A range with no invoices. F2 gives the no-data message and the window closes.
        w->desde()->setDate(QDate(2001, 1, 1));
        w->hasta()->setDate(QDate(2001, 1, 31));
        tecla(w, Qt::Key_F2);
        QCOMPARE(e.messages(), QStringList{QStringLiteral("No hay datos para el reporte.")});
        QVERIFY(!w || !w->isVisible());
    }

    // Text in a point-of-sale field never reaches the statement: a message, and the window stays.
    void reportePuntosNoNumericos()
    {
        auto *w = openWindow(new Tfrngcronologico(*e.modulos));
        // Text that is not an integer in a point-of-sale field.
        w->puntoHasta()->setText(QStringLiteral("1) or (1=1"));
        tecla(w, Qt::Key_F2);
        // The fields are checked before any query is built, so nothing is printed and the window
        // stays.
        QCOMPARE(e.messages(), QStringList{QStringLiteral("Los puntos de venta deben ser números enteros.")});
        QVERIFY(w->isVisible());
        QVERIFY(e.impresos.isEmpty());
        // The empty from-point field reads "0" after the check.
        QCOMPARE(w->puntoDesde()->text(), QStringLiteral("0"));
        w->close();
    }

    void reporteSinProyecto()
    {
        facturasDeMayo();
        // The report project file inside the site. It is renamed aside so F4 cannot load it.
        const QString rav = e.site->file(QStringLiteral("facturacion/Reportes/tarvino.rav"));
        QVERIFY(QFile::rename(rav, rav + QStringLiteral(".aparte")));
        auto *w = openWindow(new Tfrngcronologico(*e.modulos));
        w->desde()->setDate(QDate(2014, 5, 1));
        w->hasta()->setDate(QDate(2014, 5, 31));
        // F4 is the export key. It fails before asking for a file name.
        tecla(w, Qt::Key_F4);
        // The file is put back at once, so the F2 run below and later tests find it.
        QFile::rename(rav + QStringLiteral(".aparte"), rav);
        QCOMPARE(e.messages().size(), 1);
        // The single message names the missing file's full path.
        QVERIFY2(e.messages().first().contains(rav), qPrintable(e.messages().first()));
        QVERIFY(e.dialogs->fileRequests().isEmpty());
        QVERIFY(w->isVisible());
        // The composed title is the run's own: the field stays empty, so the next run over other
        // dates composes its own instead of printing May's.
        QVERIFY(w->titulo()->text().isEmpty());
        // Clears the recorded dialogs so the count checks below see only the second run.
        e.dialogs->clear();
        // The from date moves one day before the end. The new heading must show the shorter range.
        w->desde()->setDate(QDate(2014, 5, 30));
        EntornoInformes::acepte_vista_previa();
        tecla(w, Qt::Key_F2);
        QCOMPARE(e.impresos.size(), 1);
        const QStringList textos = e.impresos.first().documento.texts(0);
        QVERIFY2(textos.contains(QStringLiteral("Facturas: Fechas:2014/05/30...2014/05/31")), qPrintable(textos.join(u'|')));
    }

    void reporteExportado()
    {
        facturasDeMayo();
        // The temporary directory and the exported file are removed when the test ends.
        QTemporaryDir dir;
        QPointer<Tfrngcronologico> w = openWindow(new Tfrngcronologico(*e.modulos));
        w->desde()->setDate(QDate(2014, 5, 1));
        w->hasta()->setDate(QDate(2014, 5, 31));
        w->titulo()->setText(QStringLiteral("Mayo"));
        // The file dialog is answered with a name without extension and choice 1. The export
        // writes ventas.csv.
        e.dialogs->answerFile(dir.filePath(QStringLiteral("ventas")), 1);
        tecla(w, Qt::Key_F4);
        QFile f(dir.filePath(QStringLiteral("ventas.csv")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // trimmed drops the final newline, so split does not leave an empty last entry.
        const QList<QByteArray> lineas = f.readAll().trimmed().split('\n');
        // One title line plus the lines of both invoices: 1 for the first and 2 for the second, 4
        // in all.
        QCOMPARE(lineas.size(), 4);  // titles and the three lines of two invoices
        // After the title and the first invoice's line, index 2 is the second invoice's first
        // line.
        QVERIFY(lineas.at(2).contains("000302"));
        // After exporting, the window closes.
        QVERIFY(!w || !w->isVisible());
    }

    // What a cashier types on the board (the grid's search, the reason of a deletion) and in the
    // report's fields never breaks a statement: the reason is stored as typed, or refused with the
    // access layer's message while the stay stays; the report's prefixes keep what they hold.
    void textosHostiles_data() { textos_hostiles(); }
    void textosHostiles()
    {
        QFETCH(QString, texto);
        // Texts containing kNoGuardable are the ones the access layer must refuse. Every other
        // text must be stored as it is.
        const bool guardable = !texto.contains(kNoGuardable);
        estadias();
        controlRazon(true);
        auto *w = openWindow(new Tfocupacion(*e.modulos, QStringLiteral("PQ")));
        // The grid's search is local; the keys a keyboard sends.
        w->grid()->setFocus();
        w->grid()->setCurrentIndex(w->grid()->model()->index(0, 1));
        // At most 20 characters, and anything above 0x7e is dropped. Only keys a keyboard can send
        // go to keyClicks.
        QString teclas = texto.left(20);
        teclas.removeIf([](QChar c) { return c.unicode() > 0x7e; });
        QTest::keyClicks(w->grid(), teclas);
        QVERIFY(e.messages().isEmpty());
        // The search may have moved the current row. The deletion below targets whatever plate it
        // landed on.
        const QString placa = w->placa_actual();
        tecla(w, Qt::Key_F3);
        // pegue pastes the whole text at once. The field may keep less than was pasted.
        pegue(w->razon(), texto);
        // The value expected in the audit is what the field holds after its own length limit, not
        // the raw text.
        const QString razon = w->razon()->text();
        e.dialogs->answerYes();
        w->continuar()->click();
        if (guardable) {
            // A storable reason deletes the stay and is found verbatim in the newest deletion
            // audit row, with no error dialog.
            QCOMPARE(quedan(placa), 0);
            QCOMPARE(e.company.queryFirst(QStringLiteral("SELECT FIRST 1 AUDI_RAZON FROM AUDITORIA WHERE TIDO_COD = 38 AND "
                                                         "AUDI_OPER = 'D' ORDER BY AUDI_ID DESC")).at(0).toString(),
                     razon);
            QVERIFY(e.dialogs->texts(DialogKind::Error).isEmpty());
        } else {
            // A refused reason leaves the stay in place and shows one error dialog: the fixed
            // prefix plus the access layer's own message.
            QCOMPARE(quedan(placa), 1);
            QCOMPARE(e.dialogs->texts(DialogKind::Error),
                     QStringList{QStringLiteral("Se presento el siguiente error: ") + mensaje_no_guardable()});
        }
        w->close();
        // Clears the dialogs so the report half checks only its own messages.
        e.dialogs->clear();

        // The report: the prefixes hold four characters and select nothing; the title goes on paper.
        facturasDeMayo();
        QPointer<Tfrngcronologico> r = openWindow(new Tfrngcronologico(*e.modulos));
        r->desde()->setDate(QDate(2014, 5, 1));
        r->hasta()->setDate(QDate(2014, 5, 31));
        pegue(r->prefijoDesde(), texto);
        pegue(r->prefijoHasta(), texto);
        // The prefix fields keep only the first 4 characters, so the field holds texto.left(4).
        QCOMPARE(r->prefijoDesde()->text(), texto.left(4));
        tecla(r, Qt::Key_F2);
        // No invoice has such a prefix, so the run finds no rows and says so.
        QCOMPARE(e.messages(), QStringList{QStringLiteral("No hay datos para el reporte.")});
        e.dialogs->clear();
        // The no-data run closed the previous window. A new one is opened for the title check.
        r = openWindow(new Tfrngcronologico(*e.modulos));
        r->desde()->setDate(QDate(2014, 5, 1));
        r->hasta()->setDate(QDate(2014, 5, 31));
        pegue(r->titulo(), texto);
        // Read back because the field may alter what was pasted. The printed page must contain
        // exactly this value.
        const QString titulo = r->titulo()->text();
        EntornoInformes::acepte_vista_previa();
        tecla(r, Qt::Key_F2);
        // The title goes onto the paper only, so the run raises no message.
        QVERIFY2(e.messages().isEmpty(), qPrintable(e.messages().join(u'\n')));
        QCOMPARE(e.impresos.size(), 1);
        QVERIFY(e.impresos.first().documento.texts(0).contains(titulo));
    }

    void reporteExportacionCancelada()
    {
        facturasDeMayo();
        QPointer<Tfrngcronologico> w = openWindow(new Tfrngcronologico(*e.modulos));
        w->desde()->setDate(QDate(2014, 5, 1));
        w->hasta()->setDate(QDate(2014, 5, 31));
        // The next file dialog is answered with Cancel.
        e.dialogs->cancelFile();
        tecla(w, Qt::Key_F4);
        // The dialog was asked exactly once. Cancelling it is not an error, and the window closes.
        QCOMPARE(e.dialogs->fileRequests().size(), 1);
        QVERIFY(e.dialogs->errors().isEmpty());
        QVERIFY(!w || !w->isVisible());
    }
};

QTEST_MAIN(tst_ventanasinformes)
#include "tst_ventanasinformes.moc"
