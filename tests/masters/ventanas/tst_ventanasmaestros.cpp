// The master-data windows driven offscreen with keys, against a demo company.
#include "entorno.h"
#include "hostiles.h"
#include "ventanas/ventanas.h"

#include "masters/ventanas/buscclie.h"
#include "masters/ventanas/ciudades.h"
#include "masters/ventanas/docsterc.h"
#include "masters/ventanas/modtercero.h"
#include "masters/ventanas/modvehiculo.h"
#include "masters/ventanas/nvodocterc.h"
#include "masters/ventanas/nvotercero.h"
#include "masters/ventanas/nvovehiculo.h"
#include "masters/ventanas/paises.h"
#include "masters/ventanas/terceros.h"
#include "masters/ventanas/tipovehi.h"
#include "masters/ventanas/vehiculos.h"
#include "masters/ventanas/vehilineas.h"
#include "masters/ventanas/vehimarcas.h"
#include "platform/grid.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QValidator>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

// Writes a one-page PDF holding the text into a temporary directory and returns its bytes, giving
// documents the viewer can show.
QByteArray pdf(const QString &texto)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.pdf"));
    {
        // The inner block destroys the painter and then the writer, which finishes the file before
        // it is read.
        QPdfWriter w(path);
        QPainter p(&w);
        p.drawText(100, 100, texto);
    }
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    // The bytes are read before the temporary directory is removed on return.
    return f.readAll();
}

// Writes the bytes to a file of the directory and answers the next open dialog with it.
QString archivo_elegido(const QTemporaryDir &dir, const QString &nombre, const QByteArray &bytes, ScriptedDialogs &dialogos)
{
    // The directory must outlive the file dialog it answers; the returned path is what the
    // messages naming the file show.
    const QString ruta = dir.filePath(nombre);
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    dialogos.answerFile(ruta);
    return ruta;
}

// A search box of a list window, and whether a text that matches no value lists no row there.
struct BusquedaEnVentana {
    // The window holding the search, opened and closed once per check.
    MasterWindow *ventana;
    QLineEdit *campo;
    Grid *grid;
    // False for the customer search, which matches each word on its own, so a hostile text may
    // still list rows there.
    bool nadaCoincide;
};

} // namespace

class tst_ventanasmaestros : public QObject {
    Q_OBJECT

    Entorno e;

    // Inserts a vehicle of type 1 for the owner, active unless told otherwise. sqltext::text
    // quotes each value as SQL text, and the undo deletes by plate.
    void vehiculo(const QString &placa, const QString &nit, const QString &activo = QStringLiteral("S"))
    {
        e.run(QStringLiteral("INSERT INTO VEHICULOS (VEHI_COD, TERC_NIT, VEHI_TIPO, VEHI_ACTIVO) VALUES (%1, %2, 1, %3)")
                  .arg(sqltext::text(placa), sqltext::text(nit), sqltext::text(activo)),
              QStringLiteral("DELETE FROM VEHICULOS WHERE VEHI_COD = ") + sqltext::text(placa));
    }

private slots:
    // Each hook hands over to Entorno, which holds the company, the recorded messages and the undo
    // statements.
    void initTestCase() { e.initTestCase(QStringLiteral("tst_ventanasmaestros")); }
    void init() { e.init(); }
    void cleanup() { e.cleanup(); }
    void cleanupTestCase() { e.cleanupTestCase(); }

    // ---- vehicle list

    void vehicleListSearchesWithKeys_data()
    {
        // cualquiera false searches from the typed text on, in plate order; true finds the text
        // anywhere in the plate.
        QTest::addColumn<bool>("cualquiera");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("placas");
        // From K on, the list includes every later plate and not only those starting with K.
        QTest::newRow("from K onwards") << false << "K" << QStringList{"KDL482", "QWE78F", "XYZ45D"};
        QTest::newRow("containing 4") << true << "4" << QStringList{"KDL482", "XYZ45D"};
    }
    void vehicleListSearchesWithKeys()
    {
        QFETCH(bool, cualquiera);
        QFETCH(QString, texto);
        QFETCH(QStringList, placas);
        auto *w = openWindow(new Tfvehiculos(*e.modulos));
        QAbstractItemModelTester tester(w->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The demo's inactive vehicle is never listed; the six active ones are.
        QVERIFY(!columna(w->grid(), 0).contains(QStringLiteral("RTY321")));  // inactive
        QCOMPARE(w->grid()->model()->rowCount(), 6);
        // The search looks in the plate column.
        w->enPlaca()->setChecked(true);
        w->cualquierPosicion()->setChecked(cualquiera);
        teclee(w->buscar(), texto);
        QCOMPARE(columna(w->grid(), 0), placas);
        QVERIFY(e.messages().isEmpty());
    }

    void vehicleListOfOneOwnerAndPendingNit()
    {
        // Both slots are filled before opening, and the window empties both while it loads.
        e.traspaso->ponga(Traspaso::Ranura::nit_actual, QStringLiteral("800197268"));
        e.traspaso->ponga(Traspaso::Ranura::placa_pendiente, QStringLiteral("KDL482"));
        auto *w = openWindow(new Tfvehiculos(*e.modulos));
        QVERIFY(e.traspaso->valor(Traspaso::Ranura::nit_actual).isEmpty());
        QVERIFY(e.traspaso->valor(Traspaso::Ranura::placa_pendiente).isEmpty());
        // With a current NIT only that owner's two vehicles are listed, and the cursor stands on
        // the pending plate.
        QCOMPARE(columna(w->grid(), 1), (QStringList{"800197268", "800197268"}));
        QCOMPARE(w->placa_actual(), QStringLiteral("KDL482"));

        // A NIT left by a search arrives in the search box at the next activation.
        auto *otra = openWindow(new Tfvehiculos(*e.modulos));
        // Filled after opening: the next onActivated moves the NIT into the search box, empties
        // the slot and lists that owner's vehicles.
        e.traspaso->ponga(Traspaso::Ranura::nit_pendiente, QStringLiteral("79456123"));
        otra->onActivated();
        QCOMPARE(otra->buscar()->text(), QStringLiteral("79456123"));
        QVERIFY(e.traspaso->valor(Traspaso::Ranura::nit_pendiente).isEmpty());
        QStringList placas = columna(otra->grid(), 0);
        // Sorted first, so the check does not depend on the list's order.
        placas.sort();
        QCOMPARE(placas, (QStringList{"BIC001", "XYZ45D"}));
        // The cursor is left in column 1.
        QCOMPARE(otra->grid()->currentIndex().column(), 1);
    }

    void vehicleDeleteAndSelect()
    {
        // A vehicle of its own, so the deletion leaves the demo's rows alone.
        vehiculo(QStringLiteral("AAA111"), QStringLiteral("52345678"));
        auto *w = openWindow(new Tfvehiculos(*e.modulos));
        w->enPlaca()->setChecked(true);
        teclee(w->buscar(), QStringLiteral("AAA"));
        QCOMPARE(w->placa_actual(), QStringLiteral("AAA111"));
        // No keeps the vehicle; the count still finds it.
        e.dialogs->answerNo();
        tecla(w, Qt::Key_F3);
        QCOMPARE(e.count(QStringLiteral("select count(*) from vehiculos where vehi_cod = 'AAA111'")), 1);
        // Yes deletes it, and the question names the plate.
        e.dialogs->answerYes();
        tecla(w, Qt::Key_F3);
        QCOMPARE(e.dialogs->texts(DialogKind::YesNo).last(),
                 QStringLiteral("Desea borrar definitivamente el vehículo con placa AAA111 ?"));
        QCOMPARE(e.count(QStringLiteral("select count(*) from vehiculos where vehi_cod = 'AAA111'")), 0);

        w->buscar()->clear();
        teclee(w->buscar(), QStringLiteral("QWE"));
        w->grid()->setFocus();
        // F9 has no action in this list, so the window stays.
        tecla(w, Qt::Key_F9);  // nothing
        QVERIFY(w->isVisible());
        // Return in the grid chooses the current vehicle: its plate goes to placa_pendiente and
        // the window hides.
        QTest::keyClick(w->grid(), Qt::Key_Return);
        QCOMPARE(e.traspaso->valor(Traspaso::Ranura::placa_pendiente), QStringLiteral("QWE78F"));
        QVERIFY(!w->isVisible());
    }

    // ---- new and modify vehicle

    // A window deleted while shown, a checked field holding the focus, takes the focus away as the
    // last act of its base: the field's check does not run on the half-destroyed window, so it
    // neither asks nor tells anything.
    void destroyedWithTheFocusInACheckedField_data()
    {
        // campo is the object name of the line edit. Each text would raise a question or a message
        // if its check ran: a taken plate, an unknown owner, a taken NIT.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("a registered plate") << "placa" << "ABC123";
        QTest::newRow("an unknown owner") << "propietario" << "99887766";
        QTest::newRow("a registered NIT") << "TERC_NIT" << "52345678";
    }
    void destroyedWithTheFocusInACheckedField()
    {
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        // TERC_NIT belongs to the new third-party window, the other fields to the new-vehicle
        // window.
        QWidget *w = campo == QLatin1String("TERC_NIT") ? static_cast<QWidget *>(openWindow(new Tfnvotercero(*e.modulos)))
                                                         : static_cast<QWidget *>(openWindow(new Tfnvovehiculo(*e.modulos)));
        // The field is found by its object name.
        auto *linea = w->findChild<QLineEdit *>(campo);
        QVERIFY(linea);
        linea->setFocus();
        // Typed without leaving the field, so its check has not run yet.
        QTest::keyClicks(linea, texto);
        QVERIFY(linea->hasFocus());
        // Deleting the shown window is what takes the focus out of the field.
        delete w;
        // On failure the messages are joined into the report, so the one that appeared is visible.
        QVERIFY2(e.messages().isEmpty(), qPrintable(e.messages().join(u'\n')));
    }

    void newVehicleTakesThePendingPlate()
    {
        // A lower-case pending plate arrives in capitals, and the slot is emptied.
        e.traspaso->ponga(Traspaso::Ranura::placa_pendiente, QStringLiteral("new123"));
        auto *w = openWindow(new Tfnvovehiculo(*e.modulos));
        QCOMPARE(w->placa()->text(), QStringLiteral("NEW123"));
        QVERIFY(e.traspaso->valor(Traspaso::Ranura::placa_pendiente).isEmpty());
        QVERIFY(e.messages().isEmpty());

        // A plate already registered is refused as the window opens, with a message, and the field
        // stays empty.
        e.traspaso->ponga(Traspaso::Ranura::placa_pendiente, QStringLiteral("ABC123"));
        auto *otra = openWindow(new Tfnvovehiculo(*e.modulos));
        QCOMPARE(e.messages(), QStringList{QStringLiteral("Ya existe el vehículo con placa ABC123")});
        QVERIFY(otra->placa()->text().isEmpty());
    }

    void newVehicleSavesWithItsOwner()
    {
        auto *w = openWindow(new Tfnvovehiculo(*e.modulos));
        // F2 with no plate is refused and the window stays.
        tecla(w, Qt::Key_F2);
        QCOMPARE(e.messages(), QStringList{QStringLiteral("Falta ingresar la placa del vehículo.")});
        QVERIFY(w->isVisible());
        teclee(w->placa(), QStringLiteral("nue321"));
        // The owner's NIT fills the name.
        teclee(w->propietario(), QStringLiteral("52345678"));
        QCOMPARE(w->nombre()->text(), QStringLiteral("RODRÍGUEZ PÉREZ MARÍA FERNANDA"));
        // Type 2 and brand YAM are chosen by the code in the item data.
        w->tipo()->setCurrentIndex(w->tipo()->findData(QStringLiteral("2")));
        w->marca()->setCurrentIndex(w->marca()->findData(QStringLiteral("YAM")));
        teclee(w->color(), QStringLiteral("Verde"));
        // The plate is stored in capitals, so the undo names NUE321.
        e.undo << QStringLiteral("DELETE FROM VEHICULOS WHERE VEHI_COD = 'NUE321'");
        tecla(w, Qt::Key_F2);
        // After a successful save the window hides.
        QVERIFY(!w->isVisible());
        const db::Row r = e.company.queryFirst(QStringLiteral(
            "select terc_nit, vehi_tipo, vehi_activo, vehi_marca, vehi_linea, vehi_color from vehiculos where vehi_cod = 'NUE321'"));
        QVERIFY(!r.isEmpty());
        QCOMPARE(r.at(0).toString(), QStringLiteral("52345678"));
        QCOMPARE(r.at(1).toInt(), 2);
        // Stored active by default, and with no line since none was chosen.
        QCOMPARE(r.at(2).toString(), QStringLiteral("S"));
        QCOMPARE(r.at(3).toString(), QStringLiteral("YAM"));
        QVERIFY(r.at(4).isNull());
        QCOMPARE(r.at(5).toString(), QStringLiteral("Verde"));
    }

    void questionMarkOpensTheSearchAndTheNitComesBack()
    {
        auto *w = openWindow(new Tfnvovehiculo(*e.modulos));
        // "?" in the owner field opens the third-party search instead of looking a NIT up.
        teclee(w->propietario(), QStringLiteral("?"));
        auto *busqueda = Entorno::ventana<Tfterceros>();
        QVERIFY(busqueda);
        QVERIFY(QTest::qWaitForWindowActive(busqueda));
        busqueda->enNit()->setChecked(true);
        teclee(busqueda->texto(), QStringLiteral("79456123"));
        busqueda->grid()->setFocus();
        // Return in the search leaves the chosen NIT in nit_pendiente.
        QTest::keyClick(busqueda->grid(), Qt::Key_Return);
        QCOMPARE(e.traspaso->valor(Traspaso::Ranura::nit_pendiente), QStringLiteral("79456123"));
        // Back in the vehicle window, activation takes the NIT from the slot, fills the name and
        // empties the slot.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->propietario()->text(), QStringLiteral("79456123"));
        QCOMPARE(w->nombre()->text(), QStringLiteral("GÓMEZ SALAZAR JUAN CARLOS"));
        QVERIFY(e.traspaso->valor(Traspaso::Ranura::nit_pendiente).isEmpty());
    }

    void unknownOwnerOffersToCreateIt()
    {
        auto *w = openWindow(new Tfnvovehiculo(*e.modulos));
        // The No answers the offer to create the unknown owner.
        e.dialogs->answerNo();
        teclee(w->propietario(), QStringLiteral("999"));
        QCOMPARE(e.dialogs->texts(DialogKind::YesNo), QStringList{QStringLiteral("Cliente no encontrado. Crear?")});
        // Refused: the field is emptied and keeps the focus for another NIT.
        QVERIFY(w->propietario()->text().isEmpty());
        QVERIFY(w->propietario()->hasFocus());

        // Yes opens the new third-party window with the NIT already typed. The NIT does not travel
        // through the slot, which stays empty, and the owner field keeps it.
        e.dialogs->answerYes();
        teclee(w->propietario(), QStringLiteral("999"));
        auto *nuevo = Entorno::ventana<Tfnvotercero>();
        QVERIFY(nuevo);
        QCOMPARE(nuevo->campo(QStringLiteral("TERC_NIT"))->text(), QStringLiteral("999"));
        QVERIFY(e.traspaso->valor(Traspaso::Ranura::nit_pendiente).isEmpty());
        QCOMPARE(w->propietario()->text(), QStringLiteral("999"));
    }

    void modifyWindowChecks()
    {
        // For a plate that does not exist, the constructor refuses and says so.
        e.traspaso->ponga(Traspaso::Ranura::placa_pendiente, QStringLiteral("NOPE00"));
        auto *nada = new Tfmodvehiculo(*e.modulos);
        QVERIFY(nada->refused());
        QCOMPARE(e.messages(), QStringList{QStringLiteral("Error. No se encontró el Vehículo.")});
        // A refused window is deleted by hand; clearing the dialogs lets the next checks see only
        // new messages.
        delete nada;
        e.dialogs->clear();

        e.traspaso->ponga(Traspaso::Ranura::placa_pendiente, QStringLiteral("ABC123"));
        auto *w = openWindow(new Tfmodvehiculo(*e.modulos));
        // Unlike the list, the modify window leaves the pending plate in its slot.
        QCOMPARE(e.traspaso->valor(Traspaso::Ranura::placa_pendiente), QStringLiteral("ABC123"));  // kept
        QCOMPARE(w->nombre()->text(), QStringLiteral("RODRÍGUEZ PÉREZ MARÍA FERNANDA"));
        // The brand is selected by its stored code.
        QCOMPARE(w->marca()->currentData().toString(), QStringLiteral("CHE"));
        // The vehicle's own plate typed again is reported as registered.
        w->placa()->clear();
        // The taken-plate check does not exempt the vehicle's own plate.
        teclee(w->placa(), QStringLiteral("ABC123"));
        QCOMPARE(e.messages(), QStringList{QStringLiteral("Ya existe el vehículo con placa ABC123")});
        QVERIFY(w->placa()->text().isEmpty());

        w->propietario()->clear();
        // NIT 1020304050 belongs to an inactive third party, which the window treats as not found,
        // and the field is emptied.
        teclee(w->propietario(), QStringLiteral("1020304050"));  // inactive: no name
        QCOMPARE(e.messages().last(), QStringLiteral("No se encontró el tercero."));
        QVERIFY(w->propietario()->text().isEmpty());
        // setText puts the plate back without typing, so the plate check does not run.
        w->placa()->setText(QStringLiteral("ABC123"));
        tecla(w, Qt::Key_F2);
        // The owner is still empty, so saving is refused and the stored owner is unchanged.
        QVERIFY(e.messages().last().contains(QStringLiteral("son obligatorios")));
        QVERIFY(w->isVisible());
        QCOMPARE(e.company.queryFirst(QStringLiteral("select terc_nit from vehiculos where vehi_cod = 'ABC123'")).at(0).toString(),
                 QStringLiteral("52345678"));
    }

    void modifyWindowSavesAndCloses()
    {
        // A vehicle of its own, so the colour change leaves the demo's rows alone.
        vehiculo(QStringLiteral("MOD001"), QStringLiteral("52345678"));
        e.traspaso->ponga(Traspaso::Ranura::placa_pendiente, QStringLiteral("MOD001"));
        auto *w = openWindow(new Tfmodvehiculo(*e.modulos));
        w->color()->setText(QStringLiteral("Naranja"));
        // F2 stores the new colour and closes the window.
        tecla(w, Qt::Key_F2);
        QVERIFY(!w->isVisible());
        QCOMPARE(e.company.queryFirst(QStringLiteral("select vehi_color from vehiculos where vehi_cod = 'MOD001'")).at(0).toString(),
                 QStringLiteral("Naranja"));
    }

    void refusedChangeStaysPendingAndCancelAsks()
    {
        // A type made only for this test, chosen in the window and then deleted behind it, so the
        // save names a type that no longer exists.
        e.run(QStringLiteral("INSERT INTO TIPO_VEHICULO (TIVH_COD, TICH_NOM) VALUES (8, 'EFIMERO')"),
              QStringLiteral("DELETE FROM TIPO_VEHICULO WHERE TIVH_COD = 8"));
        vehiculo(QStringLiteral("REF001"), QStringLiteral("52345678"));
        e.traspaso->ponga(Traspaso::Ranura::placa_pendiente, QStringLiteral("REF001"));
        auto *w = openWindow(new Tfmodvehiculo(*e.modulos));
        w->tipo()->setCurrentIndex(w->tipo()->findData(QStringLiteral("8")));
        e.company.execute(QStringLiteral("DELETE FROM TIPO_VEHICULO WHERE TIVH_COD = 8"));
        // The save fails with one error message and the window stays.
        tecla(w, Qt::Key_F2);
        QCOMPARE(e.dialogs->texts(DialogKind::Error).size(), 1);
        QVERIFY(w->isVisible());
        // No answers the question Escape asks about unsaved data, so the window stays.
        e.dialogs->answerNo();
        tecla(w, Qt::Key_Escape);
        QCOMPARE(e.dialogs->texts(DialogKind::YesNo),
                 QStringList{QStringLiteral("Si cancela ahora perderá los datos no grabados, continuar?")});
        QVERIFY(w->isVisible());
        // Yes lets the window close, and the vehicle keeps type 1.
        e.dialogs->answerYes();
        tecla(w, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(e.count(QStringLiteral("select count(*) from vehiculos where vehi_cod = 'REF001' and vehi_tipo = 1")), 1);
    }

    void activationInsideTheWorkspace()
    {
        // A shown main window with a workspace, active before the search opens inside it.
        QMainWindow principal;
        auto *area = new QMdiArea(&principal);
        principal.setCentralWidget(area);
        principal.resize(1000, 700);
        principal.show();
        QVERIFY(QTest::qWaitForWindowActive(&principal));
        e.traspaso->ponga(Traspaso::Ranura::nit_pendiente, QStringLiteral("52345678"));
        // openIn returns the sub-window; a null result would mean the window refused to open.
        auto *w = new Tfbuscclie(*e.modulos);
        QVERIFY(w->openIn(area));
        // The pending NIT is taken when the sub-window is activated, after further events, so QTRY
        // waits for it.
        QTRY_VERIFY(e.traspaso->valor(Traspaso::Ranura::nit_pendiente).isEmpty());
        QCOMPARE(w->nit_actual(), QStringLiteral("52345678"));
        w->close();
    }

    // ---- types, brands, lines

    void typesNeedRight70_data()
    {
        // An administrator enters even without right 70.
        QTest::addColumn<bool>("derecho");
        QTest::addColumn<bool>("administrador");
        QTest::addColumn<bool>("entra");
        QTest::newRow("with the right") << true << false << true;
        QTest::newRow("without it") << false << false << false;
        QTest::newRow("administrator without it") << false << true << true;
    }
    void typesNeedRight70()
    {
        QFETCH(bool, derecho);
        QFETCH(bool, administrador);
        QFETCH(bool, entra);
        e.derecho(Derecho::TiposVehiculo, derecho);
        // The session flag is set directly, with no login.
        e.sesion.es_administrador = administrador;
        auto *w = new Tftipovehi(*e.modulos);
        // Whether the window is refused is decided in its constructor.
        QCOMPARE(!w->refused(), entra);
        QCOMPARE(e.messages(), entra ? QStringList{}
                                     : QStringList{QStringLiteral(
                                           "Acceso no permitido. comuníquese con el administrador del sistema.")});
        delete w;
    }

    void escapeAfterInsertsLeavesTheTable()
    {
        // The brands as code=name, read straight from the table, to compare before and after.
        auto marcas = [this] {
            QStringList out;
            for (const db::Row &r : e.company.query(QStringLiteral("select vhma_cod, vhma_nom from vehiculo_marca order by vhma_cod")))
                out << r.at(0).toString() + u'=' + r.at(1).toString();
            return out;
        };
        const QStringList antes = marcas();
        auto *w = openWindow(new Tfvehimarca(*e.modulos));
        QAbstractItemModelTester tester(w->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Two new rows, each opened with insertRow and given a code in column 0 of the pending
        // row.
        w->insertRow();
        QVERIFY(w->grid()->model()->setData(w->grid()->model()->index(w->model()->pendingRow(), 0), "ZZ1"));
        w->insertRow();
        QVERIFY(w->grid()->model()->setData(w->grid()->model()->index(w->model()->pendingRow(), 0), "ZZ2"));
        w->grid()->setCurrentIndex(w->grid()->model()->index(0, 0));
        // An existing row is renamed as well.
        QVERIFY(w->grid()->model()->setData(w->grid()->model()->index(0, 1), "Cambiada"));
        // Escape closes the window without storing any of the three changes.
        tecla(w, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(marcas(), antes);
    }

    void duplicateTypeIsReportedAndTheWindowCloses()
    {
        auto *w = openWindow(new Tftipovehi(*e.modulos));
        // The tariff of row 0 is shown with two decimals and a point.
        QCOMPARE(w->grid()->model()->index(0, 2).data(Qt::DisplayRole).toString(), QStringLiteral("3000.00"));
        w->insertRow();
        auto *m = w->grid()->model();
        // Code 1 already exists.
        QVERIFY(m->setData(m->index(w->model()->pendingRow(), 0), "1"));
        QVERIFY(m->setData(m->index(w->model()->pendingRow(), 1), "REPETIDO"));
        // F2 reports the duplicate as an error, closes the window and stores nothing.
        tecla(w, Qt::Key_F2);
        QVERIFY(!w->isVisible());
        QCOMPARE(e.dialogs->texts(DialogKind::Error), QStringList{QStringLiteral("Ya existe el registro en la tabla Tipovehi")});
        QCOMPARE(e.count(QStringLiteral("select count(*) from tipo_vehiculo where tich_nom = 'REPETIDO'")), 0);
    }

    void aTypeIsSaved()
    {
        // Code 9 with tariff 2500 and no name saves without a message.
        e.undo << QStringLiteral("DELETE FROM TIPO_VEHICULO WHERE TIVH_COD = 9");
        auto *w = openWindow(new Tftipovehi(*e.modulos));
        w->insertRow();
        auto *m = w->grid()->model();
        QVERIFY(m->setData(m->index(w->model()->pendingRow(), 0), "9"));
        QVERIFY(m->setData(m->index(w->model()->pendingRow(), 2), "2500"));
        tecla(w, Qt::Key_F2);
        QVERIFY(e.messages().isEmpty());
        QCOMPARE(e.count(QStringLiteral("select count(*) from tipo_vehiculo where tivh_cod = 9 and tivh_tarifa = 2500")), 1);
    }

    // Tariff and fixed charge are typed as every amount is: "2.500" is two thousand five hundred.
    // A text that is no amount is refused in the cell, with a message, and the value stays.
    void tariffsAreTypedInPesos_data()
    {
        // celda 2 is the tariff and celda 4 the fixed charge; guardado is the stored amount with
        // two decimals.
        QTest::addColumn<int>("celda");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QString>("guardado");  // empty: refused
        for (int c : {2, 4}) {
            const QByteArray n = c == 2 ? "tariff: " : "fixed: ";
            QTest::newRow(n + "grouped") << c << "2.500" << "2500.00";
            QTest::newRow(n + "plain") << c << "2500" << "2500.00";
            QTest::newRow(n + "with the symbol") << c << "$ 2.500" << "2500.00";
            QTest::newRow(n + "with cents") << c << "2.500,50" << "2500.50";
            QTest::newRow(n + "decimal comma") << c << "2,5" << "2.50";
            // Here the point neither groups three digits nor stands as the decimal comma, so the
            // text is refused.
            QTest::newRow(n + "a point that groups nothing") << c << "2.50" << "";
            QTest::newRow(n + "words") << c << "dos mil" << "";
        }
    }
    void tariffsAreTypedInPesos()
    {
        QFETCH(int, celda);
        QFETCH(QString, escrito);
        QFETCH(QString, guardado);
        const QString campo = celda == 2 ? QStringLiteral("tivh_tarifa") : QStringLiteral("tivh_fijo");
        // The stored amount with two decimals, used both in the undo and to compare after a
        // refusal.
        const QString antes = e.company.queryFirst(QStringLiteral("select %1 from tipo_vehiculo where tivh_cod = 1").arg(campo))
                                  .at(0).toMoney().toString(2);
        e.undo << QStringLiteral("UPDATE TIPO_VEHICULO SET %1 = %2 WHERE TIVH_COD = 1").arg(campo, antes);
        auto *w = openWindow(new Tftipovehi(*e.modulos));
        auto *m = w->grid()->model();
        const int fila = int(columna(w->grid(), 0).indexOf(QStringLiteral("1")));
        // The editor starts from the stored amount as it is typed back.
        QCOMPARE(m->index(fila, celda).data(Qt::EditRole).toString(),
                 db::Money::parse(antes)->toTypedString(2));
        w->grid()->setCurrentIndex(m->index(fila, celda));
        // setData answers false for a refused text and true for an accepted one.
        QCOMPARE(m->setData(m->index(fila, celda), escrito), !guardado.isEmpty());
        // F2 saves whatever the grid accepted.
        tecla(w, Qt::Key_F2);
        const QString leido = e.company.queryFirst(QStringLiteral("select %1 from tipo_vehiculo where tivh_cod = 1").arg(campo))
                                  .at(0).toMoney().toString(2);
        if (guardado.isEmpty()) {
            // The refusal quotes the text and shows how to type thousands and decimals.
            QCOMPARE(e.messages(), QStringList{QStringLiteral("\"") + escrito +
                                               QStringLiteral("\" no es un valor. Escriba los miles con punto y los "
                                                              "decimales con coma: 2.500 o 2.500,50.")});
            QCOMPARE(leido, antes);
        } else {
            QVERIFY2(e.messages().isEmpty(), qPrintable(e.messages().join(u'|')));
            QCOMPARE(leido, guardado);
        }
    }

    // The owner sets the spaces of a type in its last column; an empty cell is no limit, and a
    // negative number never reaches the table.
    void spacesOfAType_data()
    {
        QTest::addColumn<QString>("escrito");
        // "null" means the cell was emptied into no limit; "antes" means the stored 40 stays.
        QTest::addColumn<QString>("guardado");  // "null": no limit; "antes": unchanged
        QTest::newRow("a number") << "25" << "25";
        QTest::newRow("zero") << "0" << "0";
        QTest::newRow("empty: no limit") << "" << "null";
        QTest::newRow("negative") << "-3" << "antes";
        QTest::newRow("words") << "muchos" << "antes";
    }
    void spacesOfAType()
    {
        QFETCH(QString, escrito);
        QFETCH(QString, guardado);
        // The undo sets the spaces back to 40, the value read below before any change.
        e.undo << QStringLiteral("UPDATE TIPO_VEHICULO SET TIVH_CUPOS = 40 WHERE TIVH_COD = 1");
        auto *w = openWindow(new Tftipovehi(*e.modulos));
        auto *m = w->grid()->model();
        // Column 6, the last one, is "Cupos".
        QCOMPARE(m->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Cupos"));
        const int fila = int(columna(w->grid(), 0).indexOf(QStringLiteral("1")));
        QCOMPARE(m->index(fila, 6).data().toString(), QStringLiteral("40"));
        // What the cell's editor lets the owner type: digits only.
        {
            QStyleOptionViewItem opcion;
            // Builds the editor the delegate of column 6 hands out; the unique_ptr deletes it when
            // the block ends.
            std::unique_ptr<QWidget> editor(w->grid()->itemDelegateForColumn(6)->createEditor(w->grid(), opcion, m->index(fila, 6)));
            auto *linea = qobject_cast<QLineEdit *>(editor.get());
            QVERIFY(linea && linea->validator());
            QString texto = escrito;
            int pos = 0;
            // The validator rejects outright only the negative text and the words; digits and the
            // empty text pass.
            QCOMPARE(linea->validator()->validate(texto, pos) == QValidator::Invalid,
                     escrito.startsWith(u'-') || escrito == QLatin1String("muchos"));
        }
        // Set through the model, which skips the editor's validator, so a refused text must be
        // stopped further on.
        m->setData(m->index(fila, 6), escrito);
        tecla(w, Qt::Key_F2);
        // F2 closes the window in every row.
        QVERIFY(!w->isVisible());
        const db::Value v = e.company.queryFirst(QStringLiteral("select tivh_cupos from tipo_vehiculo where tivh_cod = 1")).at(0);
        if (guardado == QLatin1String("null")) {
            QVERIFY(v.isNull());
        } else {
            // A refused value leaves 40 in place.
            QCOMPARE(v.toInt(), guardado == QLatin1String("antes") ? 40 : guardado.toInt());
            // What was refused was said, by the grid or by the database.
            QCOMPARE(e.messages().isEmpty(), guardado != QLatin1String("antes"));
        }
    }

    void incompleteNewRowKeepsTheWindowAndTheOtherEdits_data()
    {
        // For types the new row lacks its code; for countries it lacks its name.
        QTest::addColumn<QString>("ventana");
        QTest::newRow("types: no code") << "tipos";
        QTest::newRow("countries: no name") << "paises";
    }
    void incompleteNewRowKeepsTheWindowAndTheOtherEdits()
    {
        QFETCH(QString, ventana);
        // Picks the table, its name column and its code column for the case.
        const bool tipos = ventana == QLatin1String("tipos");
        const QString tabla = tipos ? QStringLiteral("tipo_vehiculo") : QStringLiteral("paises");
        const QString nombre = tipos ? QStringLiteral("tich_nom") : QStringLiteral("pais_nom");
        const QString codigo = tipos ? QStringLiteral("tivh_cod") : QStringLiteral("pais_id");
        // The name before editing, kept for the undo.
        const QString viejo = e.company.queryFirst(QStringLiteral("select %1 from %2 where %3 = %4")
                                                       .arg(nombre, tabla, codigo, tipos ? "1" : "'169'"))
                                  .at(0).toString();
        // Restores the edited name and deletes the new row, code 9 or '998', in case either was
        // stored.
        e.undo << QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = %5")
                      .arg(tabla, nombre, sqltext::text(viejo), codigo, tipos ? "1" : "'169'")
               << QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(tabla, codigo, tipos ? "9" : "'998'");
        // Both windows are TableWindow, the interface used below.
        TableWindow *w = tipos ? static_cast<TableWindow *>(openWindow(new Tftipovehi(*e.modulos)))
                                : static_cast<TableWindow *>(openWindow(new Tfpaises(*e.modulos)));
        auto *m = w->grid()->model();
        const int fila = int(columna(w->grid(), 0).indexOf(tipos ? QStringLiteral("1") : QStringLiteral("169")));
        w->grid()->setCurrentIndex(m->index(fila, 1));
        // The existing row is renamed before the new row is added.
        QVERIFY(m->setData(m->index(fila, 1), "EDITADO"));
        w->insertRow();
        // The new row lacks the type's code, or the country's name.
        QVERIFY(m->setData(m->index(w->model()->pendingRow(), tipos ? 1 : 0), tipos ? "SIN CODIGO" : "998"));
        // F2 refuses the whole save with a single message, and the window stays.
        tecla(w, Qt::Key_F2);
        QCOMPARE(e.messages().size(), 1);
        QVERIFY(w->isVisible());
        // The new row stays pending with the cursor on it, and the edit of the existing row is not
        // stored either.
        QVERIFY(w->model()->hasPending());
        QCOMPARE(w->grid()->currentIndex().row(), w->grid()->gridRow(w->model()->pendingRow()));
        QCOMPARE(e.count(QStringLiteral("select count(*) from %1 where %2 = 'EDITADO'").arg(tabla, nombre)), 0);

        // Completed, everything goes at once.
        QVERIFY(m->setData(m->index(w->model()->pendingRow(), tipos ? 0 : 1), tipos ? "9" : "Atlantida"));
        // Once the missing cell is filled, both rows are stored and the window closes. The message
        // count is still one, the earlier refusal.
        tecla(w, Qt::Key_F2);
        QVERIFY(!w->isVisible());
        QCOMPARE(e.messages().size(), 1);
        QCOMPARE(e.count(QStringLiteral("select count(*) from %1 where %2 = 'EDITADO'").arg(tabla, nombre)), 1);
        QCOMPARE(e.count(QStringLiteral("select count(*) from %1 where %2 = %3").arg(tabla, codigo, tipos ? "9" : "'998'")), 1);
    }

    // ---- cities and countries

    void cityWithoutCodeVanishesAndInactiveCityIsNotOffered()
    {
        e.undo << QStringLiteral("DELETE FROM CIUDADES WHERE CIUD_COD = '99901'");
        auto *w = openWindow(new Tfciudades(*e.modulos));
        QAbstractItemModelTester tester(w->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto *m = w->grid()->model();
        // The row count before inserting, to see the new row appear and then vanish.
        const int filas = m->rowCount();
        w->insertRow();
        QCOMPARE(m->rowCount(), filas + 1);
        // Only the name is given; the code stays empty.
        QVERIFY(m->setData(m->index(w->model()->pendingRow(), 1), "Sin código"));
        // Leaving the row drops a new row without code silently, with no message.
        w->grid()->setCurrentIndex(m->index(0, 0));  // leaving the row
        QCOMPARE(m->rowCount(), filas);
        QVERIFY(e.messages().isEmpty());

        w->insertRow();
        // A complete new city, 99901.
        QVERIFY(m->setData(m->index(w->model()->pendingRow(), 0), "99901"));
        QVERIFY(m->setData(m->index(w->model()->pendingRow(), 1), "Ciudad Nueva"));
        tecla(w, Qt::Key_F2);
        QVERIFY(!w->isVisible());
        // Stored with ciud_activa null.
        QCOMPARE(e.count(QStringLiteral("select count(*) from ciudades where ciud_cod = '99901' and ciud_activa is null")), 1);
        auto *t = openWindow(new Tfnvotercero(*e.modulos));
        // The new third-party window offers 05001 but not 99901: a city whose active flag is null
        // is not offered.
        QCOMPARE(t->ciudad()->findData(QStringLiteral("99901")), -1);
        QVERIFY(t->ciudad()->findData(QStringLiteral("05001")) >= 0);
    }

    void selectedCityGoesBackToTheThirdParty()
    {
        auto *t = openWindow(new Tfnvotercero(*e.modulos));
        // The button beside the city opens the cities list.
        t->findChild<QToolButton *>(QStringLiteral("abrirCiudades"))->click();
        auto *c = Entorno::ventana<Tfciudades>();
        QVERIFY(c);
        const QStringList nombres = columna(c->grid(), 1);
        // Medellín's row is found by its name.
        const int medellin = int(nombres.indexOf(QStringLiteral("Medellín")));
        c->grid()->setCurrentIndex(c->grid()->model()->index(medellin, 0));
        // The selecciona button hands the city's code back to the third-party window and closes
        // the list.
        c->findChild<QPushButton *>(QStringLiteral("selecciona"))->click();
        QVERIFY(!c->isVisible());
        QCOMPARE(t->ciudad()->currentData().toString(), QStringLiteral("05001"));
        // F5 has no key in the cities window.
        auto *otra = openWindow(new Tfciudades(*e.modulos));
        // F5 does nothing here, and the window stays.
        tecla(otra, Qt::Key_F5);
        QVERIFY(otra->isVisible());
    }

    void countriesEscapeDiscards()
    {
        auto *w = openWindow(new Tfpaises(*e.modulos));
        // The export name of the grid is the table's name.
        QCOMPARE(w->grid()->exportName(), QStringLiteral("Paises"));
        w->insertRow();
        auto *m = w->grid()->model();
        QVERIFY(m->setData(m->index(w->model()->pendingRow(), 0), "999"));
        QVERIFY(m->setData(m->index(w->model()->pendingRow(), 1), "Atlantida"));
        // The cursor leaves the complete new row.
        w->grid()->setCurrentIndex(m->index(0, 0));
        // Escape discards the new row, so nothing is stored.
        tecla(w, Qt::Key_Escape);
        QCOMPARE(e.count(QStringLiteral("select count(*) from paises where pais_id = '999'")), 0);
    }

    // ---- third parties

    void listNeverShowsInactiveThirdParties_data()
    {
        // An empty text only opens the list; the other row searches the inactive third party's
        // name.
        QTest::addColumn<QString>("texto");
        QTest::newRow("opening") << "";
        QTest::newRow("searching the inactive one") << "MARTÍNEZ";
    }
    void listNeverShowsInactiveThirdParties()
    {
        QFETCH(QString, texto);
        auto *w = openWindow(new Tfterceros(*e.modulos));
        QAbstractItemModelTester tester(w->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        if (!texto.isEmpty())
            teclee(w->texto(), texto);
        // 1020304050, the inactive one, is never listed.
        QVERIFY(!columna(w->grid(), 0).contains(QStringLiteral("1020304050")));
        if (texto.isEmpty())
            QCOMPARE(w->grid()->model()->rowCount(), 5);
    }

    void listExportsTheSelectedRows()
    {
        auto *w = openWindow(new Tfterceros(*e.modulos));
        QTemporaryDir dir;
        // Only row 0 is selected.
        w->grid()->selectRow(0);
        // The save dialog is answered with a path without extension; the file is written with
        // ".csv" added.
        e.dialogs->answerFile(dir.filePath(QStringLiteral("lista")), 1);
        QVERIFY(w->grid()->saveSelection());
        // The dialog suggests "Terceros" as the file name.
        QCOMPARE(e.dialogs->fileRequests().at(0).fileName, QStringLiteral("Terceros"));
        QFile f(dir.filePath(QStringLiteral("lista.csv")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The byte-order mark is removed and the lines split on CRLF.
        const QStringList lineas = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"));
        QCOMPARE(lineas.value(0), QStringLiteral("NIT,Nombre,Contacto,Ciudad,Teléfonos,Cli,Prv,Emp"));
        QCOMPARE(lineas.value(1), QStringLiteral("222222222222,CONSUMIDOR FINAL,,Bogotá D.C.,,S,N,N"));
        // The one selected row is followed by a final CRLF, so the third element is empty.
        QCOMPARE(lineas.value(2), QString());
    }

    void listRights()
    {
        // CAJERO without the right to edit third parties.
        e.derecho(Derecho::EditarTerceros, false);
        auto *w = openWindow(new Tfterceros(*e.modulos));
        // F5 is refused with the capitalised message; the window stays and no new window opens.
        tecla(w, Qt::Key_F5);
        QCOMPARE(e.messages(), QStringList{QStringLiteral("Acceso no permitido. Comuníquese con el administrador del sistema.")});
        QVERIFY(w->isVisible());
        QVERIFY(!Entorno::ventana<Tfnvotercero>());
        // F3 is refused with the lower-case message, and the window closes.
        tecla(w, Qt::Key_F3);  // CAJERO lacks the right to delete
        QCOMPARE(e.messages().last(), QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema."));
        QVERIFY(!w->isVisible());
    }

    void modifyOnAnEmptyList()
    {
        auto *w = openWindow(new Tfterceros(*e.modulos));
        // A text matching no one leaves the list empty.
        teclee(w->texto(), QStringLiteral("NADIE SE LLAMA ASI"));
        QCOMPARE(w->grid()->model()->rowCount(), 0);
        // F4 with no row says the NIT was not found and opens nothing.
        tecla(w, Qt::Key_F4);
        QCOMPARE(e.messages(), QStringList{QStringLiteral("No se encontró el NIT seleccionado.")});
        QVERIFY(!Entorno::ventana<Tfmodtercero>());
    }

    void naturalPersonNameAndCompanionRows()
    {
        e.undo << QStringLiteral("DELETE FROM TERCEROS WHERE TERC_NIT = '123456'");
        auto *w = openWindow(new Tfnvotercero(*e.modulos));
        // The default type J leaves the name parts disabled.
        QCOMPARE(w->tipo(), QStringLiteral("J"));
        QVERIFY(!w->campo(QStringLiteral("TERC_APELLIDO1"))->isEnabled());
        teclee(w->campo(QStringLiteral("TERC_NIT")), QStringLiteral("123456"));
        // Type C enables the name parts and puts the focus on the first surname.
        w->elija_tipo(QStringLiteral("C"));
        QVERIFY(w->campo(QStringLiteral("TERC_APELLIDO1"))->isEnabled());
        QVERIFY(w->campo(QStringLiteral("TERC_APELLIDO1"))->hasFocus());
        teclee(w->campo(QStringLiteral("TERC_APELLIDO1")), QStringLiteral("PEREZ"));
        teclee(w->campo(QStringLiteral("TERC_APELLIDO2")), QStringLiteral("GOMEZ"));
        teclee(w->campo(QStringLiteral("TERC_NOMBRE1")), QStringLiteral("LUIS"));
        // Customer and creditor ticked: companion rows go to clientes and proveedores.
        w->cliente()->setChecked(true);
        w->acreedor()->setChecked(true);
        tecla(w, Qt::Key_F2);
        QVERIFY(e.messages().isEmpty());
        const db::Row r = e.company.queryFirst(QStringLiteral(
            "select terc_nom, terc_estado, terc_conductor, pais_id, terc_clie, terc_prov from terceros where terc_nit = '123456'"));
        QVERIFY(!r.isEmpty());
        // The name joins the surnames and names with spaces; the empty second name leaves a
        // trailing space.
        QCOMPARE(r.at(0).toString(), QStringLiteral("PEREZ GOMEZ LUIS "));
        // Stored active, not a driver, and with country 169 by default.
        QCOMPARE(r.at(1).toString(), QStringLiteral("S"));
        QCOMPARE(r.at(2).toString(), QStringLiteral("N"));
        QCOMPARE(r.at(3).toString(), QStringLiteral("169"));
        QCOMPARE(e.count(QStringLiteral("select count(*) from clientes where terc_nit = '123456'")), 1);
        QCOMPARE(e.count(QStringLiteral("select count(*) from proveedores where terc_nit = '123456'")), 1);
        // The window is ready for the next one.
        QVERIFY(w->isVisible());
        // After saving, the window empties itself for the next one: NIT blank, type J, boxes
        // unticked.
        QVERIFY(w->campo(QStringLiteral("TERC_NIT"))->text().isEmpty());
        QCOMPARE(w->tipo(), QStringLiteral("J"));
        QVERIFY(!w->cliente()->isChecked());

        // Saving it again in the modify window adds no companion rows.
        e.traspaso->ponga(Traspaso::Ranura::nit_actual, QStringLiteral("123456"));
        // The modify window reads the NIT from nit_actual.
        auto *mod = openWindow(new Tfmodtercero(*e.modulos));
        QCOMPARE(mod->campo(QStringLiteral("TERC_APELLIDO1"))->text(), QStringLiteral("PEREZ"));
        // Saving again keeps a single row in each companion table; terc_usuario holds the user who
        // saved, CAJERO.
        tecla(mod, Qt::Key_F2);
        QCOMPARE(e.count(QStringLiteral("select count(*) from clientes where terc_nit = '123456'")), 1);
        QCOMPARE(e.count(QStringLiteral("select count(*) from proveedores where terc_nit = '123456'")), 1);
        QCOMPARE(e.company.queryFirst(QStringLiteral("select terc_usuario from terceros where terc_nit = '123456'")).at(0).toString(),
                 QStringLiteral("CAJERO"));
    }

    // The third party and its companion rows are one save: a supplier row the database refuses
    // (its configured group does not fit) leaves no third party and no customer row behind, and
    // the window keeps what was typed for another try.
    void aRefusedCompanionRowSavesNothing()
    {
        // A supplier group longer than its column, so the supplier row is refused.
        e.config(llaves::GrupoProveedores, QStringLiteral("GRUPO DEMASIADO LARGO"));
        // Undo statements in case anything was stored.
        e.undo << QStringLiteral("DELETE FROM CLIENTES WHERE TERC_NIT = '123457'")
               << QStringLiteral("DELETE FROM TERCEROS WHERE TERC_NIT = '123457'");
        auto *w = openWindow(new Tfnvotercero(*e.modulos));
        teclee(w->campo(QStringLiteral("TERC_NIT")), QStringLiteral("123457"));
        teclee(w->campo(QStringLiteral("TERC_NOM")), QStringLiteral("ACREEDOR SAS"));
        w->cliente()->setChecked(true);
        w->acreedor()->setChecked(true);
        // One message for the refused save.
        tecla(w, Qt::Key_F2);
        QCOMPARE(e.messages().size(), 1);
        // Neither the third party nor its customer row is stored, and the NIT stays typed.
        QCOMPARE(e.count(QStringLiteral("select count(*) from terceros where terc_nit = '123457'")), 0);
        QCOMPARE(e.count(QStringLiteral("select count(*) from clientes where terc_nit = '123457'")), 0);
        QCOMPARE(w->campo(QStringLiteral("TERC_NIT"))->text(), QStringLiteral("123457"));
        w->close();
    }

    void untouchedCityAndCountryKeepTheirStoredValues()
    {
        // City 99002 is inactive ('N'); third party 94 uses it, with country 998.
        e.run(QStringLiteral("INSERT INTO CIUDADES (CIUD_COD, CIUD_NOM, CIUD_ACTIVA) VALUES ('99002', 'Pueblo Viejo', 'N')"),
              QStringLiteral("DELETE FROM CIUDADES WHERE CIUD_COD = '99002'"));
        e.run(QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_TIPOID, CIUD_COD, TERC_CIU, PAIS_ID, TERC_TEL) "
                             "VALUES ('94', 'VIEJO SA', 'J', '99002', 'Pueblo Viejo', '998', '111')"),
              QStringLiteral("DELETE FROM TERCEROS WHERE TERC_NIT = '94'"));
        // Reads the four columns compared after each save.
        auto fila = [this] {
            const db::Row r = e.company.queryFirst(
                QStringLiteral("select ciud_cod, terc_ciu, pais_id, terc_tel from terceros where terc_nit = '94'"));
            QStringList out;
            for (int i = 0; i < r.size(); ++i)
                out << r.at(i).toString();
            return out;
        };
        e.traspaso->ponga(Traspaso::Ranura::nit_actual, QStringLiteral("94"));
        auto *w = openWindow(new Tfmodtercero(*e.modulos));
        // Neither the city nor the country is in the lists, so both combos have no selection, and
        // the stored city name is the placeholder.
        QCOMPARE(w->ciudad()->currentIndex(), -1);
        QCOMPARE(w->ciudad()->placeholderText(), QStringLiteral("Pueblo Viejo"));
        QCOMPARE(w->pais()->currentIndex(), -1);
        // Only the phone changes.
        w->campo(QStringLiteral("TERC_TEL"))->setText(QStringLiteral("222"));
        tecla(w, Qt::Key_F2);
        QVERIFY(e.messages().isEmpty());
        // City code, city name and country stay as stored.
        QCOMPARE(fila(), (QStringList{"99002", "Pueblo Viejo", "998", "222"}));

        // A city picked from the list is written with its name.
        w->elija_ciudad(QStringLiteral("05001"));
        // A city picked from the list is stored with both its code and its name, Medellín.
        tecla(w, Qt::Key_F2);
        QCOMPARE(fila(), (QStringList{"05001", "Medellín", "998", "222"}));
    }

    void suggestedInactiveCityIsStoredWithItsName()
    {
        e.run(QStringLiteral("INSERT INTO CIUDADES (CIUD_COD, CIUD_NOM, CIUD_ACTIVA) VALUES ('99002', 'Pueblo Viejo', 'N')"),
              QStringLiteral("DELETE FROM CIUDADES WHERE CIUD_COD = '99002'"));
        // The suggested city is inactive, yet the new window shows its name as placeholder.
        e.config(llaves::CiudadSugerida, QStringLiteral("99002"));
        e.undo << QStringLiteral("DELETE FROM TERCEROS WHERE TERC_NIT = '95'");
        auto *w = openWindow(new Tfnvotercero(*e.modulos));
        QCOMPARE(w->ciudad()->placeholderText(), QStringLiteral("Pueblo Viejo"));
        teclee(w->campo(QStringLiteral("TERC_NIT")), QStringLiteral("95"));
        // Set without typing; the default type J takes the name in TERC_NOM.
        w->campo(QStringLiteral("TERC_NOM"))->setText(QStringLiteral("NUEVO SA"));
        tecla(w, Qt::Key_F2);
        QVERIFY(e.messages().isEmpty());
        const db::Row r = e.company.queryFirst(QStringLiteral("select ciud_cod, terc_ciu from terceros where terc_nit = '95'"));
        // Both the code and the name of the suggested city are stored.
        QCOMPARE(r.at(0).toString(), QStringLiteral("99002"));
        QCOMPARE(r.at(1).toString(), QStringLiteral("Pueblo Viejo"));
    }

    void tickingCustomerMakesItsCustomerRowActive()
    {
        // Third party 96 is not a customer but already has an inactive customer row, 'I'.
        e.run(QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_TIPOID, TERC_CLIE) VALUES ('96', 'VUELVE SA', 'J', 'N')"),
              QStringLiteral("DELETE FROM TERCEROS WHERE TERC_NIT = '96'"));
        e.run(QStringLiteral("INSERT INTO CLIENTES (TERC_NIT, CLIE_COD, CLIE_ESTADO) VALUES ('96', '96', 'I')"));
        e.traspaso->ponga(Traspaso::Ranura::nit_actual, QStringLiteral("96"));
        auto *w = openWindow(new Tfmodtercero(*e.modulos));
        // Ticking customer reactivates the existing row; one active row results.
        w->cliente()->setChecked(true);
        tecla(w, Qt::Key_F2);
        QVERIFY(e.messages().isEmpty());
        QCOMPARE(e.count(QStringLiteral("select count(*) from clientes where terc_nit = '96' and clie_estado = 'A'")), 1);
        auto *busqueda = openWindow(new Tfbuscclie(*e.modulos));
        // The customer search now lists it.
        QVERIFY(columna(busqueda->grid(), 0).contains(QStringLiteral("96")));
    }

    void saveChecks_data()
    {
        // nit, document type and company name typed, and the one message expected.
        QTest::addColumn<QString>("nit");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("razon");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("no NIT") << "" << "J" << "X" << "Falta ingresar el NIT o identificación del tercero.";
        QTest::newRow("no name for a company") << "5551" << "J" << "" << "Falta ingresar el nombre del tercero.";
        // Type C with every name part blank has no name either.
        QTest::newRow("blank name parts") << "5552" << "C" << "" << "Falta ingresar el nombre del tercero.";
        QTest::newRow("no type") << "5553" << "" << "X" << "Falta ingresar el tipo de documento.";
    }
    void saveChecks()
    {
        QFETCH(QString, nit);
        QFETCH(QString, tipo);
        QFETCH(QString, razon);
        QFETCH(QString, mensaje);
        auto *w = openWindow(new Tfnvotercero(*e.modulos));
        // The NIT is typed only when the row gives one.
        if (!nit.isEmpty())
            teclee(w->campo(QStringLiteral("TERC_NIT")), nit);
        // An empty type leaves no document type chosen.
        if (tipo.isEmpty())
            w->tipoid()->setCurrentIndex(-1);
        else
            w->elija_tipo(tipo);
        w->campo(QStringLiteral("TERC_NOM"))->setText(razon);
        tecla(w, Qt::Key_F2);
        QCOMPARE(e.messages(), QStringList{mensaje});
        // Every row uses a NIT starting with 555, and none is stored.
        QCOMPARE(e.count(QStringLiteral("select count(*) from terceros where terc_nit starting with '555'")), 0);
    }

    void typeJDisablesTheNameParts()
    {
        auto *w = openWindow(new Tfnvotercero(*e.modulos));
        // Type C enables the name parts, and one is filled.
        w->elija_tipo(QStringLiteral("C"));
        w->campo(QStringLiteral("TERC_NOMBRE1"))->setText(QStringLiteral("ANA"));
        // Back to J, the name parts are emptied and disabled, and the focus goes to TERC_NOM.
        w->elija_tipo(QStringLiteral("J"));
        QVERIFY(!w->campo(QStringLiteral("TERC_NOMBRE1"))->isEnabled());
        QVERIFY(w->campo(QStringLiteral("TERC_NOMBRE1"))->text().isEmpty());
        QVERIFY(w->campo(QStringLiteral("TERC_NOM"))->hasFocus());
        // Returning to C enables them again, still empty.
        w->elija_tipo(QStringLiteral("C"));
        QVERIFY(w->campo(QStringLiteral("TERC_NOMBRE1"))->isEnabled());
        QVERIFY(w->campo(QStringLiteral("TERC_NOMBRE1"))->text().isEmpty());
    }

    void nitMaskAndCheckDigit_data()
    {
        // permitir "NO" allows digits only and "SI" any text.
        QTest::addColumn<QString>("permitir");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("nit");
        QTest::addColumn<QString>("dv");
        // Sixteen digits typed leave fifteen, and the check digit is the one digito_verificacion
        // gives for them.
        QTest::newRow("digits only, 16 typed") << "NO" << "1234567890123456" << "123456789012345"
                                               << QString::number(digito_verificacion(QStringLiteral("123456789012345")));
        // The letter and the dash are dropped, leaving 9001.
        QTest::newRow("digits only, letters refused") << "NO" << "90A0-1" << "9001" << QString::number(digito_verificacion("9001"));
        // Free text keeps the typed text and shows no check digit.
        QTest::newRow("free text") << "SI" << "AB-123" << "AB-123" << "";
    }
    void nitMaskAndCheckDigit()
    {
        QFETCH(QString, permitir);
        QFETCH(QString, tecleado);
        QFETCH(QString, nit);
        QFETCH(QString, dv);
        e.config(llaves::LetrasEnNit, permitir);
        auto *w = openWindow(new Tfnvotercero(*e.modulos));
        teclee(w->campo(QStringLiteral("TERC_NIT")), tecleado);
        QCOMPARE(w->campo(QStringLiteral("TERC_NIT"))->text(), nit);
        QCOMPARE(w->campo(QStringLiteral("TERC_DV"))->text(), dv);
    }

    void registeredNitIsRefused()
    {
        auto *w = openWindow(new Tfnvotercero(*e.modulos));
        // A registered NIT is refused with a message and the field is emptied.
        teclee(w->campo(QStringLiteral("TERC_NIT")), QStringLiteral("52345678"));
        QCOMPARE(e.messages(), QStringList{QStringLiteral("El Nit ya está Registrado.")});
        QVERIFY(w->campo(QStringLiteral("TERC_NIT"))->text().isEmpty());
    }

    void accountingPanelKeys()
    {
        auto *w = openWindow(new Tfnvotercero(*e.modulos));
        // The accounting panel starts hidden.
        QVERIFY(!w->contabilidad()->isVisible());
        // F11 shows it and moves the focus to exento; continuar hides it again.
        tecla(w, Qt::Key_F11);
        QVERIFY(w->contabilidad()->isVisible());
        QVERIFY(w->exento()->hasFocus());
        w->findChild<QPushButton *>(QStringLiteral("continuar"))->click();
        QVERIFY(!w->contabilidad()->isVisible());

        // The modify window of 800197268.
        e.traspaso->ponga(Traspaso::Ranura::nit_actual, QStringLiteral("800197268"));
        auto *mod = openWindow(new Tfmodtercero(*e.modulos));
        // The NIT cannot be edited there.
        QVERIFY(mod->campo(QStringLiteral("TERC_NIT"))->isReadOnly());
        // In this window neither F7 nor F11 shows the panel; its button does.
        tecla(mod, Qt::Key_F7);
        QVERIFY(!mod->contabilidad()->isVisible());
        tecla(mod, Qt::Key_F11);
        QVERIFY(!mod->contabilidad()->isVisible());
        mod->findChild<QPushButton *>(QStringLiteral("contabilidadBoton"))->click();
        QVERIFY(mod->contabilidad()->isVisible());
        // F8 opens the documents of this third party.
        tecla(mod, Qt::Key_F8);
        auto *docs = Entorno::ventana<Tfdocsterc>();
        QVERIFY(docs);
        QCOMPARE(docs->nit(), QStringLiteral("800197268"));
    }

    // ---- documents

    void documentsWriteAndRemoveTheirTemporaryFiles()
    {
        // Three documents, the third without a file.
        e.run(QStringLiteral("INSERT INTO TERCERO_DOCUMENTOS (TERC_NIT, TEDO_ITEM, TEDO_NOMBRE) VALUES ('52345678', 1, 'Cédula')"),
              QStringLiteral("DELETE FROM TERCERO_DOCUMENTOS WHERE TERC_NIT = '52345678'"));
        e.run(QStringLiteral("INSERT INTO TERCERO_DOCUMENTOS (TERC_NIT, TEDO_ITEM, TEDO_NOMBRE) VALUES ('52345678', 2, 'Contrato')"));
        e.run(QStringLiteral("INSERT INTO TERCERO_DOCUMENTOS (TERC_NIT, TEDO_ITEM, TEDO_NOMBRE) VALUES ('52345678', 3, 'Sin archivo')"));
        {
            // Both PDFs are stored as parameters in one transaction.
            db::Transaction tr(e.company);
            db::Statement s(tr, QStringLiteral("UPDATE TERCERO_DOCUMENTOS SET TEDO_ARCHIVO = ? WHERE TERC_NIT = '52345678' AND TEDO_ITEM = ?"));
            s.execute({db::Value(pdf(QStringLiteral("uno"))), db::Value(qint64(1))});
            s.execute({db::Value(pdf(QStringLiteral("dos"))), db::Value(qint64(2))});
            tr.commit();
        }
        // The window takes the NIT from nit_actual and empties the slot.
        e.traspaso->ponga(Traspaso::Ranura::nit_actual, QStringLiteral("52345678"));
        auto *w = openWindow(new Tfdocsterc(*e.modulos));
        QVERIFY(e.traspaso->valor(Traspaso::Ranura::nit_actual).isEmpty());
        // Each document is written to a file whose path comes from the application directory, the
        // NIT and the item.
        const QString uno = ServicioDocumentos::archivo_temporal(ApplicationDirectory::path(), "52345678", 1);
        const QString dos = ServicioDocumentos::archivo_temporal(ApplicationDirectory::path(), "52345678", 2);
        // Opening shows row 0: its file exists and the viewer is ready.
        QCOMPARE(w->archivo_actual(), uno);
        QVERIFY(QFile::exists(uno));
        QCOMPARE(w->documento()->status(), QPdfDocument::Status::Ready);
        // Moving to row 1 writes its file and deletes row 0's.
        w->grid()->setCurrentIndex(w->grid()->model()->index(1, 0));
        QCOMPARE(w->archivo_actual(), dos);
        QVERIFY(QFile::exists(dos));
        QVERIFY(!QFile::exists(uno));
        // A row without a file shows nothing, not the previous document.
        w->grid()->setCurrentIndex(w->grid()->model()->index(2, 0));
        // Row 2 has no file, so no path is held, row 1's file is gone and the viewer has no pages.
        QVERIFY(w->archivo_actual().isEmpty());
        QVERIFY(!QFile::exists(dos));
        QCOMPARE(w->documento()->pageCount(), 0);

        // F3 without the right to delete is refused, and the window closes.
        tecla(w, Qt::Key_F3);  // CAJERO lacks the right to delete
        QCOMPARE(e.messages().last(), QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema."));
        QVERIFY(!w->isVisible());
    }

    // A stored document that is no PDF the viewer can show says so, with the viewer empty; the
    // same bytes chosen for a new document are not taken.
    void brokenDocuments_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray bueno = pdf(QStringLiteral("bueno"));
        // The length 13 is given because the bytes begin with a zero, where a plain C string would
        // end.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe\x80garbage\x01\x02", 13);
        // The first third of a valid PDF.
        QTest::newRow("cut short") << bueno.left(bueno.size() / 3);
        QTest::newRow("header only") << QByteArray("%PDF-1.4\n");
        QTest::newRow("a text file") << QStringLiteral("Cédula de ciudadanía\n").toUtf8();
        // A catalogue that counts a billion pages over an empty list of them.
        QTest::newRow("a billion pages that are not there")
            << QByteArray("%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Count 1000000000"
                          "/Kids[]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n");
    }
    void brokenDocuments()
    {
        QFETCH(QByteArray, bytes);
        // One document, "Roto", holding the broken bytes.
        e.run(QStringLiteral("INSERT INTO TERCERO_DOCUMENTOS (TERC_NIT, TEDO_ITEM, TEDO_NOMBRE) VALUES ('52345678', 1, 'Roto')"),
              QStringLiteral("DELETE FROM TERCERO_DOCUMENTOS WHERE TERC_NIT = '52345678'"));
        {
            db::Transaction tr(e.company);
            db::Statement s(tr, QStringLiteral("UPDATE TERCERO_DOCUMENTOS SET TEDO_ARCHIVO = ? WHERE TERC_NIT = '52345678'"));
            s.execute({db::Value(bytes)});
            tr.commit();
        }
        e.traspaso->ponga(Traspaso::Ranura::nit_actual, QStringLiteral("52345678"));
        // Opening the list says the stored document cannot be shown, and the viewer stays empty.
        auto *lista = openWindow(new Tfdocsterc(*e.modulos));
        QCOMPARE(e.messages(), QStringList{QStringLiteral("El documento guardado no es un archivo PDF que se pueda mostrar.")});
        QCOMPARE(lista->documento()->pageCount(), 0);
        lista->close();
        // Clears the message so the next part sees only its own.
        e.dialogs->clear();

        QTemporaryDir dir;
        e.traspaso->ponga(Traspaso::Ranura::nit_actual, QStringLiteral("52345678"));
        auto *nuevo = openWindow(new Tfnvodocterc(*e.modulos));
        // Choosing a file with the same bytes gives an Information message naming its path, and
        // the viewer stays empty.
        const QString archivo = archivo_elegido(dir, QStringLiteral("roto.pdf"), bytes, *e.dialogs);
        nuevo->findChild<QPushButton *>(QStringLiteral("archivo"))->click();
        QCOMPARE(e.dialogs->texts(DialogKind::Information), QStringList{QStringLiteral("El archivo ") + archivo +
                                           QStringLiteral(" no es un archivo PDF que se pueda mostrar.")});
        QCOMPARE(nuevo->documento()->pageCount(), 0);
        // Saved with only a title, so tedo_archivo is null.
        teclee(nuevo->titulo(), QStringLiteral("Sin archivo"));
        tecla(nuevo, Qt::Key_F2);
        QCOMPARE(e.count(QStringLiteral("select count(*) from tercero_documentos where terc_nit = '52345678' and "
                                        "tedo_nombre = 'Sin archivo' and tedo_archivo is null")),
                 1);
    }

    void newDocumentGetsTheNextItem()
    {
        // Item 1 already exists for this NIT.
        e.run(QStringLiteral("INSERT INTO TERCERO_DOCUMENTOS (TERC_NIT, TEDO_ITEM, TEDO_NOMBRE) VALUES ('79456123', 1, 'Primero')"),
              QStringLiteral("DELETE FROM TERCERO_DOCUMENTOS WHERE TERC_NIT = '79456123'"));
        e.traspaso->ponga(Traspaso::Ranura::nit_actual, QStringLiteral("79456123"));
        auto *w = openWindow(new Tfnvodocterc(*e.modulos));
        QTemporaryDir dir;
        archivo_elegido(dir, QStringLiteral("nuevo.pdf"), pdf(QStringLiteral("nuevo")), *e.dialogs);
        w->findChild<QPushButton *>(QStringLiteral("archivo"))->click();
        // The file dialog offers PDFs only.
        QCOMPARE(e.dialogs->fileRequests().at(0).filters, QStringList{QStringLiteral("Archivo Adobe PDF (*.pdf)")});
        QCOMPARE(w->documento()->status(), QPdfDocument::Status::Ready);
        teclee(w->titulo(), QStringLiteral("Segundo"));
        // F2 stores the document as item 2, the one after 1, and closes.
        tecla(w, Qt::Key_F2);
        QVERIFY(!w->isVisible());
        QCOMPARE(e.count(QStringLiteral("select count(*) from tercero_documentos where terc_nit = '79456123' and tedo_item = 2 "
                                        "and tedo_nombre = 'Segundo' and tedo_archivo is not null")),
                 1);
    }

    // ---- rights by keys

    // Every key and button that reaches something a right guards refuses for a user without that
    // right, whichever window it is pressed in; with the right the same key does its work.
    void rightsHoldWhateverTheKey_data()
    {
        // camino names the path, opcion the right guarding it, and derecho whether the user holds
        // that right.
        QTest::addColumn<QString>("camino");
        QTest::addColumn<Derecho>("opcion");
        QTest::addColumn<bool>("derecho");
        QTest::addColumn<QString>("mensaje");  // shown without the right; empty: the key does nothing
        // The refusal is capitalised on some paths and not on others, so each path names its own.
        const QString mayuscula = QStringLiteral("Acceso no permitido. Comuníquese con el administrador del sistema.");
        const QString minuscula = QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.");
        // Each path with the right it needs and the message shown without it. F2 in the modify
        // window has none: it refuses silently.
        const QList<std::tuple<const char *, Derecho, QString>> caminos = {
            {"F5 in the third-party list", Derecho::EditarTerceros, mayuscula},
            {"creating an unknown owner from the new-vehicle window", Derecho::EditarTerceros, mayuscula},
            {"F2 in the modify third-party window", Derecho::EditarTerceros, QString()},
            {"F3 in the third-party list", Derecho::BorrarTerceros, minuscula},
            {"F3 in the documents window", Derecho::BorrarTerceros, minuscula},
            {"the types button of the vehicle window", Derecho::TiposVehiculo, minuscula},
            {"the types window opened in the workspace, as the point of sale does", Derecho::TiposVehiculo, minuscula},
        };
        // Every path appears twice, with and without its right, named after both.
        for (const auto &[camino, opcion, mensaje] : caminos)
            for (bool derecho : {false, true})
                QTest::addRow("%s, %s", camino, derecho ? "with the right" : "without it")
                    << QString::fromLatin1(camino) << opcion << derecho << mensaje;
    }
    void rightsHoldWhateverTheKey()
    {
        QFETCH(QString, camino);
        QFETCH(Derecho, opcion);
        QFETCH(bool, derecho);
        QFETCH(QString, mensaje);
        // Only the right of this path is granted or removed.
        e.derecho(opcion, derecho);
        // Third party 77, with contact ANTES and one document, is what the edit and delete paths
        // act on.
        e.run(QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_TIPOID, TERC_NOM, TERC_CONTACTO, TERC_ESTADO) "
                    "VALUES ('77', 'J', 'ZZ BORRABLE', 'ANTES', 'S')"),
              QStringLiteral("DELETE FROM TERCEROS WHERE TERC_NIT = '77'"));
        e.run(QStringLiteral("INSERT INTO TERCERO_DOCUMENTOS (TERC_NIT, TEDO_ITEM, TEDO_NOMBRE) VALUES ('77', 1, 'Cédula')"));
        // A main window with a workspace for the path that opens inside it; it is never shown.
        QMainWindow principal;
        auto *area = new QMdiArea(&principal);
        principal.setCentralWidget(area);
        // The queued Yes confirms the deletion or the creation a path asks about.
        e.dialogs->answerYes();  // the confirmation a delete or a creation asks for
        // Each path answers whether the guarded thing happened.
        const QHash<QString, std::function<bool()>> caminos = {
            {"F5 in the third-party list", [this] {
                 auto *w = openWindow(new Tfterceros(*e.modulos));
                 tecla(w, Qt::Key_F5);
                 return Entorno::ventana<Tfnvotercero>() != nullptr;
             }},
            {"creating an unknown owner from the new-vehicle window", [this] {
                 auto *w = openWindow(new Tfnvovehiculo(*e.modulos));
                 // An unknown owner; the queued Yes accepts creating it, which opens the new
                 // third-party window only with the right.
                 teclee(w->propietario(), QStringLiteral("99887766"));
                 return Entorno::ventana<Tfnvotercero>() != nullptr;
             }},
            {"F2 in the modify third-party window", [this] {
                 e.traspaso->ponga(Traspaso::Ranura::nit_actual, QStringLiteral("77"));
                 auto *w = openWindow(new Tfmodtercero(*e.modulos));
                 // The contact changes from ANTES to DESPUES, so the count tells whether F2 stored
                 // it.
                 w->campo(QStringLiteral("TERC_CONTACTO"))->setText(QStringLiteral("DESPUES"));
                 tecla(w, Qt::Key_F2);
                 return e.count(QStringLiteral("select count(*) from terceros where terc_contacto = 'DESPUES'")) == 1;
             }},
            {"F3 in the third-party list", [this] {
                 auto *w = openWindow(new Tfterceros(*e.modulos));
                 // The search leaves third party 77 under the cursor.
                 teclee(w->texto(), QStringLiteral("ZZ BORRABLE"));
                 tecla(w, Qt::Key_F3);
                 return e.count(QStringLiteral("select count(*) from terceros where terc_nit = '77'")) == 0;
             }},
            {"F3 in the documents window", [this] {
                 e.traspaso->ponga(Traspaso::Ranura::nit_actual, QStringLiteral("77"));
                 auto *w = openWindow(new Tfdocsterc(*e.modulos));
                 tecla(w, Qt::Key_F3);
                 return e.count(QStringLiteral("select count(*) from tercero_documentos where terc_nit = '77'")) == 0;
             }},
            {"the types button of the vehicle window", [this] {
                 auto *w = openWindow(new Tfnvovehiculo(*e.modulos));
                 w->findChild<QToolButton *>(QStringLiteral("abrirTipos"))->click();
                 // The window the button opens appears only after pending events are processed.
                 QCoreApplication::processEvents();
                 return Entorno::ventana<Tftipovehi>() != nullptr;
             }},
            {"the types window opened in the workspace, as the point of sale does", [this, area] {
                 (new Tftipovehi(*e.modulos))->openIn(area);
                 // A sub-window is added to the workspace only when the types window is allowed to
                 // open.
                 return !area->subWindowList().isEmpty();
             }},
        };
        // Runs the path of this row and reads whether its guarded action happened.
        const bool hecho = caminos.value(camino)();
        QCOMPARE(hecho, derecho);
        // Only refusals are compared; any other message does not count here.
        const QStringList avisos = e.messages().filter(QStringLiteral("Acceso no permitido"));
        QCOMPARE(avisos, derecho || mensaje.isEmpty() ? QStringList{} : QStringList{mensaje});
    }

    // ---- hostile input

    // What a user types into a master-data window reaches the database as typed: quotes,
    // semicolons and comment markers stay text, a field holds at most what its column holds, a
    // grid cell longer than its column is refused with its message, and a character the database
    // cannot hold gets the access layer's message while nothing is stored.
    void hostileTextsInTheWindows_data() { textos_hostiles(); }
    // Each row gives one text from textos_hostiles.
    void hostileTextsInTheWindows()
    {
        QFETCH(QString, texto);
        // A text holding kNoGuardable cannot be held by the database; nothing may be stored from
        // it.
        const bool guardable = !texto.contains(kNoGuardable);
        const QString ajeno = mensaje_no_guardable();
        // Every message names the character; at least one was shown.
        auto rechazado = [&] {
            // True when at least one message was shown and each ends with the access layer's text.
            const QStringList textos = e.messages();
            return !textos.isEmpty() && std::all_of(textos.cbegin(), textos.cend(),
                                                    [&](const QString &t) { return t.endsWith(ajeno); });
        };
        // The first column of the first row as text, or a null QString when there is no row; the
        // catalogue part uses that to tell nothing was stored.
        auto guardado = [this](const QString &sql) {
            const db::Row r = e.company.queryFirst(sql);
            return r.isEmpty() ? QString() : r.at(0).toString();
        };
        // NITs accept any text, so the hostile text reaches the NIT field intact.
        e.config(llaves::LetrasEnNit, QStringLiteral("SI"));

        // The search boxes: nothing found by accident (the customer search matches each word).
        auto filas = [this] {
            // The combined row count of the three tables the windows can write; rdb$database has a
            // single row, so the select returns one number.
            return e.count(QStringLiteral("select (select count(*) from terceros) + (select count(*) from vehiculos) + "
                                          "(select count(*) from tercero_documentos) from rdb$database"));
        };
        const int antes = filas();
        // Each entry builds one search window and names its field and grid.
        const QList<std::function<BusquedaEnVentana()>> busquedas = {
            [this] { auto *w = new Tfvehiculos(*e.modulos); return BusquedaEnVentana{w, w->buscar(), w->grid(), true}; },
            [this] { auto *w = new Tfterceros(*e.modulos); return BusquedaEnVentana{w, w->texto(), w->grid(), true}; },
            [this] { auto *w = new Tfbuscclie(*e.modulos); return BusquedaEnVentana{w, w->texto(), w->grid(), false}; },
        };
        for (const auto &abrir : busquedas) {
            const BusquedaEnVentana b = abrir();
            openWindow(b.ventana);
            // pegue pastes the whole text into the field at once.
            pegue(b.campo, texto);
            if (guardable) {
                QVERIFY2(e.messages().isEmpty(), qPrintable(e.messages().join(u'\n')));
                if (b.nadaCoincide)
                    QCOMPARE(b.grid->model()->rowCount(), 0);
            } else {
                // Even a search refuses a text the database cannot hold, with the layer's message.
                QVERIFY(rechazado());
            }
            b.ventana->close();
            e.dialogs->clear();
        }

        // A new vehicle: the plate in capitals, the colour; both trimmed.
        auto *vehiculo = openWindow(new Tfnvovehiculo(*e.modulos));
        // Plate and colour are pasted, then read back as the window holds them, trimmed.
        pegue(vehiculo->placa(), texto);
        pegue(vehiculo->color(), texto);
        const QString placa = vehiculo->placa()->text().trimmed();
        const QString color = vehiculo->color()->text().trimmed();
        // Every hostile text leaves some plate after trimming.
        QVERIFY(!placa.isEmpty());
        // An undo is needed only when the vehicle may be stored.
        if (guardable)
            e.undo << QStringLiteral("DELETE FROM VEHICULOS WHERE VEHI_COD = ") + sqltext::text(placa);
        tecla(vehiculo, Qt::Key_F2);
        if (guardable) {
            QVERIFY2(e.messages().isEmpty(), qPrintable(e.messages().join(u'\n')));
            // The stored colour is exactly what the field held.
            QCOMPARE(guardado(QStringLiteral("select vehi_color from vehiculos where vehi_cod = ") + sqltext::text(placa)),
                     color);
        } else {
            QVERIFY(rechazado());
            QCOMPARE(filas(), antes);
        }
        e.dialogs->clear();

        // A new third party, every text field and the remarks.
        const QStringList columnas = {"TERC_NIT", "TERC_NOM", "TERC_NITCONTA", "TERC_ACTIVIDAD", "TERC_DIR",
                                      "TERC_TEL", "TERC_FAX", "TERC_CEL", "TERC_EMAIL", "TERC_CONTACTO"};
        // Every text field of a new third party is pasted into, along with the remarks.
        auto *tercero = openWindow(new Tfnvotercero(*e.modulos));
        for (const QString &c : columnas)
            pegue(tercero->campo(c), texto);
        tercero->observaciones()->setPlainText(texto);
        // What each field holds: TERC_NOM as shown, the others trimmed, and the remarks as pasted.
        QStringList tecleado;
        for (const QString &c : columnas)
            tecleado << (c == QLatin1String("TERC_NOM") ? tercero->campo(c)->text() : tercero->campo(c)->text().trimmed());
        tecleado << texto;
        // The NIT, the first column, keys the undo and every query below.
        const QString nit = tecleado.first();
        tecla(tercero, Qt::Key_F2);
        if (!guardable) {
            QVERIFY(rechazado());
            QCOMPARE(filas(), antes);
            tercero->close();
        } else {
            e.undo << QStringLiteral("DELETE FROM TERCEROS WHERE TERC_NIT = ") + sqltext::text(nit);
            QVERIFY2(e.messages().isEmpty(), qPrintable(e.messages().join(u'\n')));
            const db::Row fila = e.company.queryFirst(QStringLiteral("select ") + columnas.join(u',') +
                                                      QStringLiteral(", terc_obs from terceros where terc_nit = ") +
                                                      sqltext::text(nit));
            QVERIFY(!fila.isEmpty());
            // Both sides are trimmed before comparing.
            for (int i = 0; i < tecleado.size(); ++i)
                QCOMPARE(fila.at(i).toString().trimmed(), tecleado[i].trimmed());
            tercero->close();

            // The windows that read it back by its NIT find it, and its document keeps its title.
            e.traspaso->ponga(Traspaso::Ranura::nit_actual, nit);
            // The modify window must find the third party by that NIT and show its name as pasted.
            auto *modificar = openWindow(new Tfmodtercero(*e.modulos));
            QVERIFY(!modificar->refused());
            QCOMPARE(modificar->campo(QStringLiteral("TERC_NOM"))->text(), tecleado[1]);
            // F8 opens its documents; F5 there opens a new document.
            tecla(modificar, Qt::Key_F8);
            auto *docs = Entorno::ventana<Tfdocsterc>();
            QVERIFY(docs);
            QCOMPARE(docs->nit(), nit);
            tecla(docs, Qt::Key_F5);
            auto *nuevo = Entorno::ventana<Tfnvodocterc>();
            QVERIFY(nuevo);
            pegue(nuevo->titulo(), texto);
            const QString titulo = nuevo->titulo()->text();
            QTemporaryDir dir;
            archivo_elegido(dir, QStringLiteral("documento.pdf"), pdf(QStringLiteral("documento")), *e.dialogs);
            nuevo->findChild<QPushButton *>(QStringLiteral("archivo"))->click();
            e.dialogs->clear();  // the file dialog
            // The file dialog's record is cleared before F2, so only messages from saving remain.
            tecla(nuevo, Qt::Key_F2);
            QCOMPARE(guardado(QStringLiteral("select tedo_nombre from tercero_documentos where terc_nit = ") +
                              sqltext::text(nit)),
                     titulo);
            // Whatever the NIT holds, its document is shown from a file of the application directory.
            docs->recargue();
            // recargue rereads the documents, so the new one is shown.
            QCOMPARE(docs->documento()->status(), QPdfDocument::Status::Ready);
            // Whatever the NIT holds, the shown file lives in the application directory.
            QCOMPARE(QFileInfo(docs->archivo_actual()).absolutePath(), QFileInfo(ApplicationDirectory::path()).absoluteFilePath());
            QVERIFY2(e.messages().isEmpty(), qPrintable(e.messages().join(u'\n')));
        }
        e.dialogs->clear();

        // The names in the grids of the catalogue windows: types hold 30 characters, the rest 60.
        struct Tabla {
            // Builds the catalogue window.
            std::function<TableWindow *()> ventana;
            QString codigo;
            QString consulta;  // the name stored for that code
            // The length of the name column; longer text is refused.
            int largo;
        };
        // Types hold 30 characters in the name, the other catalogues 60.
        const QList<Tabla> tablas = {
            {[this] { return new Tftipovehi(*e.modulos); }, "9", "select tich_nom from tipo_vehiculo where tivh_cod = 9", 30},
            {[this] { return new Tfvehimarca(*e.modulos); }, "ZZ9", "select vhma_nom from vehiculo_marca where vhma_cod = 'ZZ9'", 60},
            {[this] { return new Tfvehilinea(*e.modulos); }, "ZZ9", "select vhli_nom from vehiculo_linea where vhli_cod = 'ZZ9'", 60},
            {[this] { return new Tfciudades(*e.modulos); }, "99002", "select ciud_nom from ciudades where ciud_cod = '99002'", 60},
            {[this] { return new Tfpaises(*e.modulos); }, "998", "select pais_nom from paises where pais_id = '998'", 60},
        };
        // One undo per catalogue, for whichever rows are stored.
        e.undo << QStringLiteral("DELETE FROM TIPO_VEHICULO WHERE TIVH_COD = 9")
               << QStringLiteral("DELETE FROM VEHICULO_MARCA WHERE VHMA_COD = 'ZZ9'")
               << QStringLiteral("DELETE FROM VEHICULO_LINEA WHERE VHLI_COD = 'ZZ9'")
               << QStringLiteral("DELETE FROM CIUDADES WHERE CIUD_COD = '99002'")
               << QStringLiteral("DELETE FROM PAISES WHERE PAIS_ID = '998'");
        for (const Tabla &t : tablas) {
            TableWindow *w = openWindow(t.ventana());
            w->insertRow();
            auto *m = w->grid()->model();
            // The code goes in column 0 and the hostile name in column 1 of the pending row.
            QVERIFY(m->setData(m->index(w->model()->pendingRow(), 0), t.codigo));
            QVERIFY(m->setData(m->index(w->model()->pendingRow(), 1), texto));
            tecla(w, Qt::Key_F2);
            // F2 closes the window in every case, stored or not.
            QVERIFY(!w->isVisible());
            const QString nombre = guardado(t.consulta);
            // A text the database cannot hold is refused with the layer's message, and nothing is
            // stored.
            if (!guardable) {
                QVERIFY2(rechazado(), qPrintable(t.consulta));
                QVERIFY(nombre.isNull());
            } else if (texto.size() > t.largo) {
                // A name longer than its column gets this one message, and nothing is stored.
                QCOMPARE(e.messages(), QStringList{QStringLiteral(
                                           "El texto es demasiado largo: no cabe en el campo de la base de datos.")});
                QVERIFY(nombre.isNull());
            } else {
                // Otherwise the name is stored exactly as given.
                QVERIFY2(e.messages().isEmpty(), qPrintable(e.messages().join(u'\n')));
                QCOMPARE(nombre, texto);
            }
            e.dialogs->clear();
        }
    }

    // ---- customer search

    void customerSearchActsOnTheWholeList()
    {
        // 2,500 customers after the demo's own, read by the search in packets of 1000.
        e.run(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE nit VARCHAR(20); BEGIN "
                             "WHILE (i <= 2500) DO BEGIN nit = 'T' || LPAD(i, 4, '0'); "
                             "INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_CLIE, TERC_ESTADO) "
                             "VALUES (:nit, 'ZZ CLIENTE ' || LPAD(:i, 4, '0'), 'S', 'S'); "
                             "INSERT INTO CLIENTES (TERC_NIT, CLIE_COD, CLIE_ESTADO) VALUES (:nit, :nit, 'A'); "
                             "i = i + 1; END END"),
              QStringLiteral("DELETE FROM TERCEROS WHERE TERC_NIT STARTING WITH 'T' AND TERC_NOM STARTING WITH 'ZZ CLIENTE'"));
        // Every active customer, the demo's and the 2,500 added.
        const int total = e.count(QStringLiteral("select count(*) from terceros t join clientes c on c.terc_nit = t.terc_nit "
                                                 "where terc_clie = 'S' and clie_estado = 'A'"));
        // Each action on a search just opened, which has read its first packet only.
        auto abierta = [this] {
            // Closes the previous search so ventana finds only the new one, opened with its first
            // packet and the cursor in column 2, the name.
            if (auto *vieja = Entorno::ventana<Tfbuscclie>())
                vieja->close();
            auto *w = openWindow(new Tfbuscclie(*e.modulos));
            w->grid()->setCurrentIndex(w->grid()->model()->index(0, 2));
            return w;
        };
        // The name of a grid row, trimmed.
        auto nombre = [](Tfbuscclie *w, int fila) { return w->grid()->model()->index(fila, 2).data().toString().trimmed(); };

        auto *w = abierta();
        // Only the first packet of 1000 rows has been read.
        QCOMPARE(w->grid()->model()->rowCount(), 1000);
        {
            QAbstractItemModelTester tester(w->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            // The last-row button reads the rest and goes to row total - 1, the last customer
            // added.
            w->findChild<QToolButton *>(QStringLiteral("navÚltimo"))->click();
            QCOMPARE(w->grid()->currentIndex().row(), total - 1);
            QCOMPARE(nombre(w, total - 1), QStringLiteral("ZZ CLIENTE 2500"));
        }

        w = abierta();
        // Two clicks on the name header sort descending over all rows, not only those read, so ZZ
        // CLIENTE 2500 comes first.
        w->grid()->horizontalHeader()->sectionClicked(2);
        w->grid()->horizontalHeader()->sectionClicked(2);  // descending
        QCOMPARE(nombre(w, 0), QStringLiteral("ZZ CLIENTE 2500"));

        w = abierta();
        // The keyboard search finds a name beyond the first packet: the first match for "ZZ
        // CLIENTE 24" is 2400.
        w->grid()->keyboardSearch(QStringLiteral("ZZ CLIENTE 24"));
        QCOMPARE(nombre(w, w->grid()->currentIndex().row()), QStringLiteral("ZZ CLIENTE 2400"));

        w = abierta();
        w->filtros()->setChecked(true);
        // The name filter reaches every row: "CLIENTE 249" gives ten, 2490 to 2499.
        w->grid()->filterEdit(2)->setText(QStringLiteral("CLIENTE 249"));
        QCOMPARE(columna(w->grid(), 2).size(), 10);  // 2490 to 2499

        w = abierta();
        // Selecting everything selects all total rows.
        w->grid()->selectEverything();
        QCOMPARE(w->grid()->selectedTable().rows.size(), total);

        // The third-party list reloads at every activation without reading the whole table.
        auto *lista = openWindow(new Tfterceros(*e.modulos));
        // The current NIT must survive the reload.
        lista->grid()->setCurrentIndex(lista->grid()->model()->index(1, 0));
        const QString nit = lista->nit_actual();
        // The reload reads only the first packet and keeps the cursor on the same NIT.
        lista->onActivated();
        QVERIFY(lista->grid()->model()->rowCount() <= 1000);  // its first packet, less the inactive ones
        QCOMPARE(lista->nit_actual(), nit);
    }

    void customerSearchSelects()
    {
        // Third party 93 is marked a customer but has no clientes row, so the search does not list
        // it.
        e.run(QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_CLIE, TERC_ESTADO) VALUES ('93', 'JUAN SIN FICHA', 'S', 'S')"),
              QStringLiteral("DELETE FROM TERCEROS WHERE TERC_NIT = '93'"));
        // The pending NIT is taken at activation, and the cursor stands on it.
        e.traspaso->ponga(Traspaso::Ranura::nit_pendiente, QStringLiteral("52345678"));
        auto *w = openWindow(new Tfbuscclie(*e.modulos));
        QAbstractItemModelTester tester(w->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The search starts in mode Todas.
        QCOMPARE(w->modo(), ServicioTerceros::Modo::Todas);
        QVERIFY(e.traspaso->valor(Traspaso::Ranura::nit_pendiente).isEmpty());  // cleared at activation
        QCOMPARE(w->nit_actual(), QStringLiteral("52345678"));
        QVERIFY(!columna(w->grid(), 0).contains(QStringLiteral("93")));
        // Shift+F12 moves the focus to the search box.
        tecla(w, Qt::Key_F12, Qt::ShiftModifier);
        QVERIFY(w->texto()->hasFocus());
        // "juan" finds only 79456123; 93, though named JUAN, is absent.
        teclee(w->texto(), QStringLiteral("juan"));
        QCOMPARE(columna(w->grid(), 0), QStringList{QStringLiteral("79456123")});
        w->filtros()->setChecked(true);
        w->grid()->setFocus();
        // While the filter row is shown, Return chooses nothing.
        QTest::keyClick(w->grid(), Qt::Key_Return);  // the filter row is shown: no selection
        QVERIFY(w->isVisible());
        w->filtros()->setChecked(false);
        w->grid()->setFocus();
        // With the filters hidden, Return chooses: the NIT goes to nit_pendiente and the window
        // hides.
        QTest::keyClick(w->grid(), Qt::Key_Return);
        QVERIFY(!w->isVisible());
        QCOMPARE(e.traspaso->valor(Traspaso::Ranura::nit_pendiente), QStringLiteral("79456123"));
    }
};

// Builds the application object that the windows need and runs every private slot as a test
// function.
QTEST_MAIN(tst_ventanasmaestros)
#include "tst_ventanasmaestros.moc"
