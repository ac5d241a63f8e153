// The owner's "Mensualidades" window driven offscreen with keys, against a demo company: rights,
// search, the ones ending soon, a new subscription typed as a person types it, renewing (handed to
// the point of sale), cancelling, changing, annulling a period and the history.
#include "entorno.h"
#include "ventanas/ventanas.h"

#include "masters/ventanas/mensualidades.h"
#include "masters/ventanas/nvomensualidad.h"
#include "platform/grid.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSpinBox>

namespace {

// Parses a date written year/month/day, the form every date in these tests takes; d("2030/03/05")
// is 5 March 2030.
QDate d(const char *text) { return QDate::fromString(QString::fromLatin1(text), u"yyyy/MM/dd"); }

// The refusal is compared word for word, and it starts "comuníquese" in lower case, so a
// capitalised message would not match it.
const QString kSinAcceso = QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.");

} // namespace

class tst_ventanamensualidades : public QObject {
    Q_OBJECT

    Entorno e;
    // Each period handed to the point of sale, paired with its subscription id, in the order
    // handed. The callback built in abra appends here, and init empties the list so each test sees
    // only its own.
    QList<std::pair<qint64, Periodo>> m_cobros;

    // Opens the list with a callback that records every renewal and answers true. It then fixes
    // today at 2030/03/05, so the states and the days left come from that date and not from the
    // clock.
    Tfmensualidades *abra()
    {
        auto *w = openWindow(new Tfmensualidades(*e.modulos, [this](qint64 id, const Periodo &p) {
            m_cobros << std::pair{id, p};
            return true;
        }));
        // Replaced before onActivated, so the first load already sees the fixed date.
        w->hoy = [] { return d("2030/03/05"); };
        w->onActivated();
        return w;
    }
    // Subscription 1 (Transportes Andinos, KDL482 and HJT905) paid until `hasta`.
    void pagada_hasta(const char *hasta)
    {
        // The invoice the paid period points to: number 940001 with prefix ZZ, which the annulment
        // texts show as "factura ZZ940001", and a total equal to the subscription's $180.000. The
        // second argument of run is the statement that removes the row again.
        e.run(QStringLiteral("insert into facturas (fact_id, ptvt_id, vend_cod, terc_nit, fact_numero, fact_fecha, "
                             "fact_ivainc, pref_pre, fact_total, numok) values (940001, 1, 1, '800197268', '940001', "
                             "'2030/02/01', 'S', 'ZZ', 180000, 'S')"),
              QStringLiteral("delete from facturas where fact_id = 940001"));
        // The period runs from 2030/02/10 to the date given. lista uses this to place the end four
        // days after the fixed today, and renovar to expect the next period to begin the day after
        // it. The undo deletes by the invoice id.
        e.run(QStringLiteral("insert into mensualidad_periodos (mens_id, mepe_desde, mepe_hasta, fact_id) values "
                             "(1, '2030/02/10', '%1', 940001)")
                  .arg(QLatin1String(hasta)),
              QStringLiteral("delete from mensualidad_periodos where fact_id = 940001"));
    }

private slots:
    void initTestCase() { e.initTestCase(QStringLiteral("tst_ventanamensualidades")); }
    void init()
    {
        // Entorno is reset first; then the renewals recorded by the previous test are dropped.
        e.init();
        m_cobros.clear();
    }
    void cleanup() { e.cleanup(); }
    void cleanupTestCase() { e.cleanupTestCase(); }

    // The window needs right 150; creating and cancelling need 151 too.
    void derechos_data()
    {
        // ver is right 150, needed to open the list; editar is right 151, needed to create and
        // cancel. The case editar without ver is not listed, since without ver the test stops
        // after the constructor.
        QTest::addColumn<bool>("ver");
        QTest::addColumn<bool>("editar");
        QTest::newRow("both") << true << true;
        QTest::newRow("list and renew only") << true << false;
        QTest::newRow("none") << false << false;
    }
    void derechos()
    {
        QFETCH(bool, ver);
        QFETCH(bool, editar);
        e.derecho(Derecho::Mensualidades, ver);
        e.derecho(Derecho::EditarMensualidades, editar);
        // Built without opening and with no renewal callback. The constructor already decides
        // refused() and shows the refusal, so both are known before anything is shown.
        auto *w = new Tfmensualidades(*e.modulos, {});
        QCOMPARE(w->refused(), !ver);
        // With the right there is no message at all; without it there is exactly one, the refusal.
        QCOMPARE(e.messages(), ver ? QStringList{} : QStringList{kSinAcceso});
        delete w;
        if (!ver)
            return;
        // Drops the messages so far, so the last check sees only those of F5 and F3.
        e.dialogs->clear();
        w = abra();
        // F5 opens the new-subscription window only with right 151.
        tecla(w, Qt::Key_F5);
        QCOMPARE(Entorno::ventana<Tfnvomensualidad>() != nullptr, editar);
        // Cancelling changes the state of subscription 1 or 2 and writes audit rows of document
        // type 133; these statements undo both when editar is true.
        e.undo << QStringLiteral("update mensualidades set mens_estado = 'A' where mens_id <= 2")
               << QStringLiteral("delete from auditoria where tido_cod = 133 and audi_iddoc <= 2");
        // The Yes answers the confirmation F3 asks before cancelling.
        e.dialogs->answerYes();
        // F3 acts on the row under the cursor, the first one after opening. The count finds one
        // cancelled subscription only with right 151.
        tecla(w, Qt::Key_F3);
        QCOMPARE(e.count(QStringLiteral("select count(*) from mensualidades where mens_estado = 'C' and mens_id <= 2")),
                 editar ? 1 : 0);
        // The first row, subscription 2 in the list's order, now reads "Cancelada".
        if (editar)
            QCOMPARE(columna(w->grid(), ModeloMensualidades::Estado).first(), QStringLiteral("Cancelada"));
        // Without right 151 the refusal is among the messages; with it, the refusal is absent.
        QCOMPARE(e.messages().contains(kSinAcceso), !editar);
    }

    // The list, a search by plate, and the ones owed or ending within the days asked: the never
    // paid first, then by the end of their paid time.
    void lista()
    {
        // Subscription 1 is paid until 2030/03/09, four days after the fixed today of 2030/03/05;
        // subscription 2 stays unpaid.
        pagada_hasta("2030/03/09");
        auto *w = abra();
        // The tester watches the grid's model through every reload below and fails the test on any
        // inconsistent signal or index.
        QAbstractItemModelTester tester(w->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Subscription 2, never paid, comes before subscription 1, which has an end date.
        QCOMPARE(columna(w->grid(), ModeloMensualidades::Numero), (QStringList{"2", "1"}));
        // The plates of one subscription are joined in alphabetical order with ", ".
        QCOMPARE(columna(w->grid(), ModeloMensualidades::Placas), (QStringList{"QWE78F", "HJT905, KDL482"}));
        QCOMPARE(columna(w->grid(), ModeloMensualidades::Precio), (QStringList{"$90.000", "$180.000"}));
        QCOMPARE(columna(w->grid(), ModeloMensualidades::PagadaHasta), (QStringList{"", "2030/03/09"}));
        QCOMPARE(columna(w->grid(), ModeloMensualidades::Estado), (QStringList{"Sin pagar", "Vigente"}));
        // The search ignores case: "kdl" finds subscription 1 through KDL482.
        teclee(w->buscar(), QStringLiteral("kdl"));
        QCOMPARE(columna(w->grid(), ModeloMensualidades::Numero), QStringList{"1"});
        w->buscar()->clear();
        // With 3 days the limit is 2030/03/08, before the paid end of 2030/03/09, so only the
        // never-paid subscription is listed.
        w->dias()->setValue(3);
        w->porVencer()->setChecked(true);
        QCOMPARE(columna(w->grid(), ModeloMensualidades::Numero), QStringList{"2"});
        // With 4 days the limit reaches 2030/03/09, the paid end, so subscription 1 joins, after
        // the unpaid one.
        w->dias()->setValue(4);
        QCOMPARE(columna(w->grid(), ModeloMensualidades::Numero), (QStringList{"2", "1"}));
        // Today moves to 2030/03/10 and the days drop to 0. Subscription 1 ended the day before,
        // so it is owed and reads "Vencida". busque reruns the search under the new date.
        w->hoy = [] { return d("2030/03/10"); };
        w->dias()->setValue(0);
        w->busque();
        QCOMPARE(columna(w->grid(), ModeloMensualidades::Numero), (QStringList{"2", "1"}));
        QCOMPARE(columna(w->grid(), ModeloMensualidades::Estado), (QStringList{"Sin pagar", "Vencida"}));
    }

    // A new subscription typed as a person types it: the price "150.000" is 150,000 pesos.
    void nueva()
    {
        // Opened on its own, without the list, so only the new-subscription window takes part.
        auto *w = openWindow(new Tfnvomensualidad(*e.modulos));
        // Typing a registered NIT fills the name from the third party.
        teclee(w->nit(), QStringLiteral("79456123"));
        QCOMPARE(w->nombre()->text(), QStringLiteral("GÓMEZ SALAZAR JUAN CARLOS"));
        // Lower-case plates with a space after the comma; the stored list is checked below to hold
        // two plates.
        teclee(w->placas(), QStringLiteral("mz0001, MZ0002"));
        // The vehicle type is chosen by its code in the item data, not by its position.
        w->tipo()->setCurrentIndex(w->tipo()->findData(QStringLiteral("1")));
        // The point groups thousands, so "150.000" must be stored as 150,000 and not 150.
        teclee(w->precio(), QStringLiteral("150.000"));
        w->desde()->setDate(d("2030/04/01"));
        tecla(w, Qt::Key_F2);
        QVERIFY(e.messages().isEmpty());
        QVERIFY(w->grabada() > 0);
        // Each undo names the id the window reports, so only this subscription and its audit rows
        // are removed.
        e.undo << QStringLiteral("delete from auditoria where tido_cod = 133 and audi_iddoc = %1").arg(w->grabada())
               << QStringLiteral("delete from mensualidades where mens_id = %1").arg(w->grabada());
        // LIST joins the plate rows of the subscription into one text, which is split on commas
        // below.
        const db::Row r = e.company.queryFirst(QStringLiteral("select terc_nit, tivh_cod, mens_precio, mens_desde, "
                                                             "(select list(mepl_placa) from mensualidad_placas l where "
                                                             "l.mens_id = m.mens_id) from mensualidades m where mens_id = %1")
                                                   .arg(w->grabada()));
        // Trimmed, so padding in the stored NIT does not affect the comparison.
        QCOMPARE(r.at(0).toString().trimmed(), QStringLiteral("79456123"));
        QCOMPARE(r.at(1).toInt(), 1);
        QCOMPARE(r.at(2).toMoney(), db::Money::fromInteger(150000));
        QCOMPARE(r.at(3).toDate(), d("2030/04/01"));
        QCOMPARE(r.at(4).toString().split(u',').size(), 2);
    }

    // Closing the new subscription comes back to the list, not to the window made before it (in
    // the program, the point of sale), and the list shows what was stored.
    void vuelve_a_la_lista()
    {
        e.derecho(Derecho::EditarMensualidades, true);
        // A main window with a workspace, as the program has. The plain widget added first is the
        // window opened before the list.
        QMainWindow principal;
        auto *area = new QMdiArea;
        principal.setCentralWidget(area);
        principal.resize(1200, 800);
        openWindow(&principal);
        area->addSubWindow(new QWidget)->show();
        auto *w = new Tfmensualidades(*e.modulos, {});
        // openIn returns the sub-window holding the list, which then has to be the active one.
        QMdiSubWindow *lista = w->openIn(area);
        QVERIFY(lista);
        QCOMPARE(area->activeSubWindow(), lista);
        // The owner stands on the last row, which the new subscription does not come before.
        QVERIFY(w->modelo().rowCount() > 1);
        // gridRow turns the model's last row into the grid row to select; column 1 is simply a
        // visible cell.
        w->grid()->setCurrentIndex(w->grid()->model()->index(w->grid()->gridRow(w->modelo().rowCount() - 1), 1));
        tecla(w, Qt::Key_F5);
        Tfnvomensualidad *nueva = nullptr;
        // Looks for the new-subscription window among the workspace's sub-windows; the last one of
        // that class is kept.
        for (QMdiSubWindow *s : area->subWindowList())
            if (auto *n = qobject_cast<Tfnvomensualidad *>(s->widget()))
                nueva = n;
        QVERIFY(nueva);
        teclee(nueva->nit(), QStringLiteral("79456123"));
        teclee(nueva->placas(), QStringLiteral("MZ0009"));
        nueva->tipo()->setCurrentIndex(nueva->tipo()->findData(QStringLiteral("2")));
        teclee(nueva->precio(), QStringLiteral("80000"));
        // F2 stores the subscription; its id is read afterwards from grabada.
        tecla(nueva, Qt::Key_F2);
        const qint64 id = nueva->grabada();
        QVERIFY(id > 0);
        e.undo << QStringLiteral("delete from auditoria where tido_cod = 133 and audi_iddoc = %1").arg(id)
               << QStringLiteral("delete from mensualidades where mens_id = %1").arg(id);
        // QTRY_COMPARE keeps processing events until the list is the active sub-window again.
        QTRY_COMPARE(area->activeSubWindow(), lista);
        // Having never been paid, the new subscription is listed first.
        QCOMPARE(columna(w->grid(), ModeloMensualidades::Placas).first(), QStringLiteral("MZ0009"));
        // Selected, ready for "F6: Renovar".
        QVERIFY(w->actual());
        // The cursor has moved from the last row to the subscription just stored.
        QCOMPARE(w->actual()->id, id);
    }

    // "F6: Renovar" hands the next period to the point of sale, which asks what its invoice charges.
    void renovar()
    {
        pagada_hasta("2030/03/09");
        auto *w = abra();
        // Row 1 is subscription 1, second in the list's order because the never-paid one comes
        // first.
        w->grid()->setCurrentIndex(w->grid()->model()->index(1, 1));
        QCOMPARE(w->actual()->id, qint64(1));
        // F6 hands the next period to the callback the window was given, which records it.
        tecla(w, Qt::Key_F6);
        QCOMPARE(m_cobros.size(), 1);
        QCOMPARE(m_cobros.at(0).first, qint64(1));
        // The next period starts the day after the paid end of 2030/03/09 and runs to 2030/04/09.
        QCOMPARE(m_cobros.at(0).second.desde, d("2030/03/10"));
        QCOMPARE(m_cobros.at(0).second.hasta, d("2030/04/09"));
        QVERIFY(e.messages().isEmpty());
    }

    // "F4: Modificar" opens the subscription with its values and stores a new price and limit of
    // plates; "F8: Anular periodo" lists the paid periods, asks which and why, and a supervisor
    // signs; "F9: Historia" lists both; "F7: Reactivar" refuses an active one.
    void modificar_anular_e_historia()
    {
        e.derecho(Derecho::EditarMensualidades, true);
        pagada_hasta("2030/03/09");
        // Restores the price and the limit of plates inside at once, both changed through F4, and
        // drops the audit rows that the change and the annulment write.
        e.undo << QStringLiteral("update mensualidades set mens_precio = 180000, mens_adentro = 1 where mens_id = 1")
               << QStringLiteral("delete from auditoria where tido_cod = 133 and audi_iddoc = 1");
        auto *w = abra();
        QStringList firmas;
        // Replaces the supervisor's signature with one that records the right asked and the text
        // shown, then signs as SUPER, the name the history gives as authoriser.
        w->firma_supervisor = [&firmas](Derecho derecho, const QString &que) {
            firmas << QString::number(int(derecho)) + u' ' + que;
            return std::optional<QString>(QStringLiteral("SUPER"));
        };
        w->grid()->setCurrentIndex(w->grid()->model()->index(1, 1));
        QCOMPARE(w->actual()->id, qint64(1));

        tecla(w, Qt::Key_F4);
        auto *editar = Entorno::ventana<Tfnvomensualidad>();
        QVERIFY(editar);
        // The title carries the subscription number, and the plates and price arrive as stored,
        // formatted.
        QCOMPARE(editar->windowTitle(), QStringLiteral("Modificar mensualidad 1"));
        QCOMPARE(editar->placas()->text(), QStringLiteral("HJT905, KDL482"));
        QCOMPARE(editar->precio()->text(), QStringLiteral("$180.000"));
        // The start date of an existing subscription cannot be edited.
        QVERIFY(!editar->desde()->isEnabled());
        // Cleared first because the field holds "$180.000", and typing into it would add to that
        // text.
        editar->precio()->clear();
        teclee(editar->precio(), QStringLiteral("200.000"));
        // The limit of plates inside at once goes from 1 to 2.
        editar->adentro()->setValue(2);
        tecla(editar, Qt::Key_F2);
        QVERIFY(e.messages().isEmpty());
        const db::Row r = e.company.queryFirst(QStringLiteral("select mens_precio, mens_adentro from mensualidades where mens_id = 1"));
        QCOMPARE(r.at(0).toMoney(), db::Money::fromInteger(200000));
        QCOMPARE(r.at(1).toInt(), 2);

        // Two queued answers taken in order: first the period's number in the list shown, here the
        // only one, then the reason.
        e.dialogs->answerText(QStringLiteral("1"));
        e.dialogs->answerText(QStringLiteral("Error de digitación"));
        tecla(w, Qt::Key_F8);
        // The signature is asked under right 115, the integer value of the Derecho, with a text
        // naming the period, the subscription and the invoice.
        QCOMPARE(firmas, QStringList{QStringLiteral("115 Anular el periodo del 2030/02/10 al 2030/03/09 de la mensualidad 1 "
                                                    "(factura ZZ940001)")});
        QCOMPARE(e.messages().last(), QString(QStringLiteral("Quedó anulado el periodo del 2030/02/10 al 2030/03/09 (factura "
                                                          "ZZ940001). \"F6: Renovar\" lo vende de nuevo.")));
        // Annulling the period also annuls its invoice.
        QVERIFY(e.company.queryFirst(QStringLiteral("select fact_anulado from facturas where fact_id = 940001")).at(0).isYes());
        // With its only period annulled, subscription 1 has no paid end left, just like
        // subscription 2.
        QCOMPARE(columna(w->grid(), ModeloMensualidades::PagadaHasta), (QStringList{"", ""}));

        e.dialogs->clear();
        // F9 shows the history as a single message with one line per event, newest first.
        tecla(w, Qt::Key_F9);
        QCOMPARE(e.messages().size(), 1);
        const QStringList historia = e.messages().first().split(u'\n');
        // Three lines: the annulment, the limit change and the price change.
        QCOMPARE(historia.size(), 3);
        QVERIFY(historia.at(0).endsWith(QStringLiteral(" SUPER: Periodo del 2030/02/10 al 2030/03/09 anulado (factura "
                                                       "ZZ940001), autorizó SUPER a CAJERO: Error de digitación")));
        QVERIFY(historia.at(1).endsWith(QStringLiteral(" CAJERO: Placas adentro a la vez: de 1 a 2")));
        // The new price applies from the next period on.
        QVERIFY(historia.at(2).endsWith(QStringLiteral(" CAJERO: Precio: de $180.000 a $200.000, desde el próximo periodo")));

        e.dialogs->clear();
        tecla(w, Qt::Key_F7);
        // F7 refuses an active subscription and says so.
        QCOMPARE(e.messages(), QStringList{QStringLiteral("La mensualidad 1 está activa.")});
    }
};

// Builds the application object that the windows need and runs every private slot as a test
// function.
QTEST_MAIN(tst_ventanamensualidades)
#include "tst_ventanamensualidades.moc"
