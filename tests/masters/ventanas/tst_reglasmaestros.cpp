// The rules and statements of the master-data windows, without windows, against a demo company.
#include "entorno.h"

#include "masters/documentosservicio.h"
#include "masters/tercerosservicio.h"
#include "masters/vehiculosservicio.h"
#include "masters/ventanas/tipovehi.h"
#include "platform/grid.h"
#include "platform/impresiongrid.h"

#include <QLocale>

#include <functional>

namespace {

// Returns the first column of every row, trimmed, in the order the query gives.
QStringList columna0(db::Connection &c, const QString &sql)
{
    QStringList out;
    for (const db::Row &r : c.query(sql))
        out << r.at(0).toString().trimmed();
    return out;
}

} // namespace

// One Entorno serves every test. init and cleanup rebuild its modules and close any windows left
// open around each test.
class tst_reglasmaestros : public QObject {
    Q_OBJECT

    Entorno e;

private slots:
    void initTestCase() { e.initTestCase(QStringLiteral("tst_reglasmaestros")); }
    void init() { e.init(); }
    void cleanup() { e.cleanup(); }
    void cleanupTestCase() { e.cleanupTestCase(); }

    // ---- vehicles

    void vehicleSearch_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<bool>("cualquiera");
        QTest::addColumn<QStringList>("placas");
        // When cualquiera is false the plate is compared with >=, so ABC onwards lists every
        // active plate from ABC up, ordered by vehi_cod.
        QTest::newRow("plate from ABC onwards")
            << "ABC" << "vehi_cod" << false
            << QStringList{"ABC123", "BIC001", "HJT905", "KDL482", "QWE78F", "XYZ45D", "ZZZ999"};
        QTest::newRow("plate containing 4") << "4" << "vehi_cod" << true << QStringList{"KDL482", "XYZ45D"};
        QTest::newRow("plate containing ABC") << "ABC" << "vehi_cod" << true << QStringList{"ABC123"};
        QTest::newRow("owner NIT") << "800197268" << "v.terc_nit" << true << QStringList{"HJT905", "KDL482"};
        // D'A is found only inside the owner's name D'ANGELO, which the test inserts below.
        QTest::newRow("quote in the text") << "D'A" << "terc_nom" << true << QStringList{"ZZZ999"};
        // The quotes stay text, so nothing matches and nothing else runs.
        QTest::newRow("quote and comment") << "x' or '1'='1" << "terc_nom" << true << QStringList{};
        QTest::newRow("no text lists every active vehicle")
            << "" << "vehi_cod" << true << QStringList{"ABC123", "BIC001", "HJT905", "KDL482", "QWE78F", "XYZ45D", "ZZZ999"};
    }
    void vehicleSearch()
    {
        QFETCH(QString, texto);
        QFETCH(QString, columna);
        QFETCH(bool, cualquiera);
        QFETCH(QStringList, placas);
        e.run(QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_ESTADO) VALUES ('77', 'D''ANGELO', 'S')"),
              QStringLiteral("DELETE FROM TERCEROS WHERE TERC_NIT = '77'"));
        e.run(QStringLiteral("INSERT INTO VEHICULOS (VEHI_COD, TERC_NIT, VEHI_TIPO, VEHI_ACTIVO) VALUES ('ZZZ999', '77', 1, 'S')"),
              QStringLiteral("DELETE FROM VEHICULOS WHERE VEHI_COD = 'ZZZ999'"));
        // The inactive RTY321 is never listed.
        const QString sql = ServicioVehiculos::sentencia(texto, columna, cualquiera, QStringLiteral("vehi_cod"));
        QCOMPARE(columna0(e.company, sql), placas);
    }

    void vehicleStatementText()
    {
        // The quote is doubled to 'AB''C', cualquiera false gives >=, and the order follows the
        // fourth argument.
        QCOMPARE(ServicioVehiculos::sentencia(QStringLiteral("AB'C"), QStringLiteral("vehi_cod"), false,
                                              QStringLiteral("terc_nom")),
                 QStringLiteral("select vehi_cod, v.terc_nit, terc_nom, tich_nom, vehi_activo, v.vehi_tipo from vehiculos v, "
                                "terceros t, tipo_vehiculo i where v.terc_nit = t.terc_nit and v.vehi_tipo = i.tivh_cod "
                                "and vehi_activo = 'S' and vehi_cod >= 'AB''C'  order by terc_nom"));
    }

    void plateCheckAndDelete()
    {
        ServicioVehiculos s(e.dm->Quorbit());
        QVERIFY(s.existe_placa(QStringLiteral("ABC123")));
        // existe_placa finds the inactive RTY321 too.
        QVERIFY(s.existe_placa(QStringLiteral("RTY321")));
        QVERIFY(!s.existe_placa(QStringLiteral("NOPE01")));
        // A quote in a plate that does not exist is not found and raises no error.
        QVERIFY(!s.existe_placa(QStringLiteral("A'B")));
        e.run(QStringLiteral("INSERT INTO VEHICULOS (VEHI_COD, VEHI_ACTIVO) VALUES ('O''NE', 'S')"),
              QStringLiteral("DELETE FROM VEHICULOS WHERE VEHI_COD = 'O''NE'"));
        // A plate with a quote is deleted by its text as given.
        s.borre(QStringLiteral("O'NE"));
        QVERIFY(!s.existe_placa(QStringLiteral("O'NE")));
    }

    // ---- third parties

    void listStatement_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("cualquiera");
        QTest::addColumn<QString>("sql");
        // The base ends in two blanks. The opening statement adds order by directly, while a
        // search adds a third blank and then where.
        const QString base = QStringLiteral("select TERC_NIT, TERC_NOM, TERC_CONTACTO, TERC_TEL, TERC_CIU, TERC_CLIE, "
                                            "TERC_PROV, TERC_EMPL, TERC_ESTADO from terceros  ");
        QTest::newRow("opening") << "" << true << base + "order by terc_nom";
        QTest::newRow("anywhere") << "ANA" << true << base + " where terc_nom like '%ANA%' order by terc_nom";
        QTest::newRow("from the text") << "ANA" << false << base + " where terc_nom >= 'ANA' order by terc_nom";
        QTest::newRow("quote") << "O'B" << true << base + " where terc_nom like '%O''B%' order by terc_nom";
    }
    void listStatement()
    {
        QFETCH(QString, texto);
        QFETCH(bool, cualquiera);
        QFETCH(QString, sql);
        QCOMPARE(ServicioTerceros::sentencia_lista(texto, QStringLiteral("terc_nom"), cualquiera), sql);
        // Running the statement shows the server accepts it, not only that the strings are equal.
        e.company.query(sql);  // the server reads it
    }

    void customerCondition_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("cualquiera");
        QTest::addColumn<QString>("condicion");
        const QString juan = QStringLiteral("upper(terc_nom) like upper('%JUAN%')");
        const QString perez = QStringLiteral("upper(terc_nom) like upper('%PEREZ%')");
        const QString vacia = QStringLiteral("upper(terc_nom) like upper('%%')");
        // TODAS joins the words with and. Any other mode, even an empty one, joins them with or. A
        // single word gets no parentheses.
        QTest::newRow("TODAS, two words") << "TODAS" << "JUAN PEREZ" << true << " and (" + juan + " and " + perez + ") ";
        QTest::newRow("other, two words") << "ALGUNA" << "JUAN PEREZ" << true << " and (" + juan + " or " + perez + ") ";
        // For word modes, cualquiera false changes nothing. Only EXACTA turns it into a >=
        // comparison.
        QTest::newRow("missing key, two words") << "" << "JUAN PEREZ" << false << " and (" + juan + " or " + perez + ") ";
        QTest::newRow("one word") << "TODAS" << "JUAN" << true << " and " + juan;
        // Two blanks produce an empty word and so '%%', which matches every name.
        QTest::newRow("two blanks in a row")
            << "ALGUNA" << "JUAN  PEREZ" << true << " and (" + juan + " or " + vacia + " or " + perez + ") ";
        QTest::newRow("EXACTA anywhere") << "EXACTA" << "JUAN PEREZ" << true
                                         << " and upper(terc_nom) like upper('%JUAN PEREZ%')";
        QTest::newRow("EXACTA from the text") << "EXACTA" << "JUAN" << false << " and upper(terc_nom) >= upper('JUAN')";
        QTest::newRow("quote in a word") << "TODAS" << "D'ANGELO" << true << " and upper(terc_nom) like upper('%D''ANGELO%')";
        // Empty text gives no condition at all.
        QTest::newRow("empty text") << "TODAS" << "" << true << "";
    }
    void customerCondition()
    {
        QFETCH(QString, modo);
        QFETCH(QString, texto);
        QFETCH(bool, cualquiera);
        QFETCH(QString, condicion);
        const auto m = ServicioTerceros::modo(modo);
        QCOMPARE(ServicioTerceros::condicion_clientes(m, texto, QStringLiteral("terc_nom"), cualquiera), condicion);
        // The full customer statement must also be accepted by the server.
        e.company.query(ServicioTerceros::sentencia_clientes(m, texto, QStringLiteral("terc_nom"), cualquiera));
    }

    // Whatever is typed into a search box or a key field stays a text inside the statement: nothing
    // else runs, nothing is found by accident, and a very long text is only a long text. A
    // character the database cannot hold is refused with the access layer's message.
    void hostileTexts_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("error");  // -1: none, else the db::ErrorKind of a refusal
        QTest::newRow("statement end") << "x'; delete from terceros; --" << -1;
        QTest::newRow("comment") << "/* x */ --" << -1;
        QTest::newRow("quotes only") << "''''" << -1;
        QTest::newRow("a column's length") << QString(60, u'A') << -1;
        // Longer than an index key: a lookup by key refuses it as too long, a search cuts it.
        QTest::newRow("very long") << QString(5000, u'A') << int(db::ErrorKind::TextTooLong);
        QTest::newRow("percent and underscore") << "%_%" << -1;
        QTest::newRow("Latin-1 letters") << QStringLiteral("ÑANDÚ ÄÖ") << -1;
        QTest::newRow("emoji") << QStringLiteral("AUTO \U0001F697") << int(db::ErrorKind::Other);
    }
    void hostileTexts()
    {
        QFETCH(QString, texto);
        QFETCH(int, error);
        // Counts the rows of the three tables together, so any insert or delete caused by the
        // texts would show as a different total.
        auto filas = [this] {
            return e.count(QStringLiteral("select (select count(*) from terceros) + (select count(*) from vehiculos) + "
                                          "(select count(*) from tercero_documentos) from rdb$database"));
        };
        const int antes = filas();
        db::Connection &c = e.dm->Quorbit();
        ServicioVehiculos vehiculos(c);
        ServicioTerceros terceros(*e.dm);
        ServicioDocumentos documentos(*e.dm);
        QList<std::function<void()>> usos;  // the searches first, then the lookups by key
        // Each flag adds five searches: the third-party list, the vehicles, and one per customer
        // mode. That makes 10 searches, followed by 12 lookups by key.
        for (bool cualquiera : {true, false}) {
            usos << [&, cualquiera] { c.query(ServicioTerceros::sentencia_lista(texto, QStringLiteral("terc_nom"), cualquiera)); };
            usos << [&, cualquiera] {
                c.query(ServicioVehiculos::sentencia(texto, QStringLiteral("vehi_cod"), cualquiera, QStringLiteral("vehi_cod")));
            };
            for (const char *modo : {"TODAS", "ALGUNA", "EXACTA"})
                usos << [&, cualquiera, modo] {
                    c.query(ServicioTerceros::sentencia_clientes(ServicioTerceros::modo(QLatin1String(modo)), texto,
                                                                 QStringLiteral("terc_nom"), cualquiera));
                };
        }
        const qsizetype busquedas = usos.size();
        usos << [&] { QVERIFY(c.query(ServicioVehiculos::sentencia_vehiculo(texto)).isEmpty()); }
             << [&] { QVERIFY(!vehiculos.existe_placa(texto)); }
             << [&] { vehiculos.borre(texto); }
             << [&] {
                    db::Transaction tr(e.dm->Quorbit());
                    QVERIFY(!terceros.tiene_cliente(tr, texto));
                }
             << [&] {
                    db::Transaction tr(e.dm->Quorbit());
                    QVERIFY(!terceros.tiene_proveedor(tr, texto));
                }
             << [&] { QVERIFY(terceros.nombre_ciudad(texto).isEmpty()); }
             << [&] { terceros.borre(texto); }
             << [&] { QVERIFY(!e.ter->existe_nit(texto)); }
             << [&] { QVERIFY(e.ter->nom_tercero(texto).isEmpty()); }
             << [&] { QVERIFY(c.query(ServicioDocumentos::sentencia_lista(texto)).isEmpty()); }
             << [&] { QCOMPARE(documentos.siguiente_item(texto), 1); }
             << [&] { documentos.borre(texto, 1); };
        QStringList fallas;
        for (qsizetype i = 0; i < usos.size(); ++i) {
            // For a too-long text, searches expect no error because they cut the text, while
            // lookups expect TextTooLong. For the very long row, uses 0–9 expect -1 and uses 10–21
            // expect the refusal. For emoji, all 22 expect Other.
            const int esperado = i < busquedas && error == int(db::ErrorKind::TextTooLong) ? -1 : error;
            try {
                usos[i]();
                // An expected refusal that never came is recorded as a failure.
                if (esperado >= 0)
                    fallas << QStringLiteral("use %1 took the text").arg(i);
            } catch (const db::DbError &fallo) {
                // A refusal of the wrong kind is recorded. For Other, the exact message is checked
                // as well.
                if (int(fallo.kind()) != esperado)
                    fallas << QStringLiteral("use %1: ").arg(i) + fallo.message();
                else if (esperado == int(db::ErrorKind::Other))
                    QCOMPARE(fallo.message(),
                             QStringLiteral("El texto tiene caracteres que la base de datos no puede guardar: \U0001F697"));
            }
        }
        // All failures are reported together, so one run shows every use that misbehaved.
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join(u'\n')));
        QCOMPARE(filas(), antes);
    }

    void customerSearchLists_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("cualquiera");
        QTest::addColumn<QStringList>("nits");
        // Both sides go through upper(), so lower-case input still matches.
        QTest::newRow("TODAS needs both words") << "TODAS" << "juan gómez" << true << QStringList{"79456123"};
        QTest::newRow("any word") << "ALGUNA" << "JUAN MARÍA" << true << QStringList{"79456123", "52345678"};
        // The two blanks make an empty word, which lists every active customer.
        QTest::newRow("two blanks list everyone")
            << "ALGUNA" << "JUAN  X" << true << QStringList{"222222222222", "79456123", "52345678", "800197268"};
        // With EXACTA and cualquiera false, names from R onwards are listed.
        QTest::newRow("EXACTA from JUAN onwards") << "EXACTA" << "R" << false << QStringList{"52345678", "800197268"};
    }
    void customerSearchLists()
    {
        QFETCH(QString, modo);
        QFETCH(QString, texto);
        QFETCH(bool, cualquiera);
        QFETCH(QStringList, nits);
        // A customer without a CLIENTES row, and one whose row is not active, are never listed.
        e.run(QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_CLIE, TERC_ESTADO) VALUES ('91', 'JUAN SIN FICHA', 'S', 'S')"),
              QStringLiteral("DELETE FROM TERCEROS WHERE TERC_NIT = '91'"));
        e.run(QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_CLIE, TERC_ESTADO) VALUES ('92', 'JUAN RETIRADO', 'S', 'S')"),
              QStringLiteral("DELETE FROM TERCEROS WHERE TERC_NIT = '92'"));
        // The second customer's CLIENTES row is inactive ('I').
        e.run(QStringLiteral("INSERT INTO CLIENTES (TERC_NIT, CLIE_COD, CLIE_ESTADO) VALUES ('92', '92', 'I')"));
        const QString sql = ServicioTerceros::sentencia_clientes(ServicioTerceros::modo(modo), texto,
                                                                 QStringLiteral("terc_nom"), cualquiera);
        QCOMPARE(columna0(e.company, sql), nits);
    }

    void nameComposition_data()
    {
        QTest::addColumn<QStringList>("partes");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("falta");
        // The parts are joined by single blanks, so an empty last part leaves a trailing blank.
        // Four empty parts give three blanks, which count as missing.
        QTest::newRow("second name empty") << QStringList{"PEREZ", "GOMEZ", "LUIS", ""} << "PEREZ GOMEZ LUIS " << false;
        QTest::newRow("all four") << QStringList{"A", "B", "C", "D"} << "A B C D" << false;
        QTest::newRow("only blanks") << QStringList{"", "", "", ""} << "   " << true;
        // The result is cut to 60 characters: 40 X, one blank and 19 Y.
        QTest::newRow("cut to 60") << QStringList{QString(40, u'X'), QString(40, u'Y'), "", ""}
                                   << QString(40, u'X') + u' ' + QString(19, u'Y') << false;
    }
    void nameComposition()
    {
        QFETCH(QStringList, partes);
        QFETCH(QString, nombre);
        QFETCH(bool, falta);
        const QString compuesto = ServicioTerceros::componga_nombre(partes[0], partes[1], partes[2], partes[3]);
        QCOMPARE(compuesto, nombre);
        QCOMPARE(ServicioTerceros::falta_nombre(compuesto), falta);
    }

    void companionRowsOnce()
    {
        // The configured group 07 is the one written to the new PROVEEDORES row.
        e.config(llaves::GrupoProveedores, QStringLiteral("07"));
        e.run(QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM) VALUES ('O''9', 'X')"),
              QStringLiteral("DELETE FROM TERCEROS WHERE TERC_NIT = 'O''9'"));
        ServicioTerceros s(*e.dm);
        // The call runs twice, in separate committed transactions, and each companion row must
        // still exist only once.
        for (bool clienteNuevo : {true, false}) {
            db::Transaction tr(e.dm->Quorbit());
            s.complete_companeros(tr, QStringLiteral("O'9"), true, true, clienteNuevo);
            tr.commit();
        }
        QCOMPARE(e.count(QStringLiteral("select count(*) from clientes where terc_nit = 'O''9' and clie_cod = 'O''9' "
                                        "and clie_estado = 'A'")),
                 1);
        QCOMPARE(e.count(QStringLiteral("select count(*) from proveedores where terc_nit = 'O''9' and grpr_cod = '07' "
                                        "and prov_simplificado = 'N'")),
                 1);
    }

    void inactiveCustomerRowBecomesActiveOnlyForANewCustomer_data()
    {
        QTest::addColumn<bool>("clienteNuevo");
        QTest::addColumn<QString>("estado");
        QTest::newRow("ticked anew") << true << "A";
        QTest::newRow("was a customer already") << false << "I";
    }
    void inactiveCustomerRowBecomesActiveOnlyForANewCustomer()
    {
        QFETCH(bool, clienteNuevo);
        QFETCH(QString, estado);
        e.run(QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM) VALUES ('O9', 'X')"),
              QStringLiteral("DELETE FROM TERCEROS WHERE TERC_NIT = 'O9'"));
        e.run(QStringLiteral("INSERT INTO CLIENTES (TERC_NIT, CLIE_COD, CLIE_ESTADO) VALUES ('O9', 'O9', 'I')"));
        db::Transaction tr(e.dm->Quorbit());
        // An inactive CLIENTES row becomes A only when the customer is new; otherwise it stays I.
        ServicioTerceros(*e.dm).complete_companeros(tr, QStringLiteral("O9"), true, false, clienteNuevo);
        tr.commit();
        QCOMPARE(e.company.queryFirst(QStringLiteral("select clie_estado from clientes where terc_nit = 'O9'")).at(0).toString(),
                 estado);
    }

    // ---- documents

    void temporaryFileName_data()
    {
        QTest::addColumn<QString>("nit");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("archivo");
        // The name is the folder, then pdf, the NIT, the item number and .pdf. NIT 8001 with item
        // 2 gives pdf80012.
        QTest::newRow("NIT 8001, item 2") << "8001" << 2 << "C:/app/pdf80012.pdf";
        QTest::newRow("item 12") << "8001" << 12 << "C:/app/pdf800112.pdf";
        // Slash, colon, asterisk and question mark become underscores, while dots stay: ../8/0:1*?
        // becomes .._8_0_1__.
        QTest::newRow("a NIT with folders and marks") << "../8/0:1*?" << 3 << "C:/app/pdf.._8_0_1__3.pdf";
    }
    void temporaryFileName()
    {
        QFETCH(QString, nit);
        QFETCH(int, item);
        QFETCH(QString, archivo);
        QCOMPARE(ServicioDocumentos::archivo_temporal(QStringLiteral("C:/app"), nit, item), archivo);
    }

    void nextFreeItem()
    {
        ServicioDocumentos s(*e.dm);
        // With no documents the next item is 1.
        QCOMPARE(s.siguiente_item(QStringLiteral("52345678")), 1);
        e.run(QStringLiteral("INSERT INTO TERCERO_DOCUMENTOS (TERC_NIT, TEDO_ITEM, TEDO_NOMBRE) VALUES ('52345678', 1, 'a')"),
              QStringLiteral("DELETE FROM TERCERO_DOCUMENTOS WHERE TERC_NIT = '52345678'"));
        e.run(QStringLiteral("INSERT INTO TERCERO_DOCUMENTOS (TERC_NIT, TEDO_ITEM, TEDO_NOMBRE) VALUES ('52345678', 4, 'b')"));
        // The next item is the highest plus one, so with items 1 and 4 it is 5; gaps are not
        // filled.
        QCOMPARE(s.siguiente_item(QStringLiteral("52345678")), 5);
        QCOMPARE(s.siguiente_item(QStringLiteral("79456123")), 1);
        s.borre(QStringLiteral("52345678"), 4);
        // Once item 4 is deleted, the highest is 1, so the next is 2.
        QCOMPARE(s.siguiente_item(QStringLiteral("52345678")), 2);
    }

    // ---- grid printing

    void gridPrintoutNumbersItsPages()
    {
        GridPrintJob job;
        job.title = QStringLiteral("Terceros");
        // &[Page] becomes the page number and %[Today] the date given below, written as
        // yyyy/MM/dd.
        job.pageHeader = QStringLiteral("Page. &[Page] %[Today]");
        job.headers = {QStringLiteral("NIT"), QStringLiteral("Nombre")};
        for (int i = 0; i < 120; ++i)
            job.rows << QStringList{QString::number(1000 + i), QStringLiteral("TERCERO %1").arg(i)};
        const PageDocument doc = documento_grid(job, QDate(2014, 5, 31));
        QVERIFY(doc.pageCount() >= 2);
        QStringList todas;
        for (int p = 0; p < doc.pageCount(); ++p) {
            // Each page holds the header, the title and the two column headers, then its cells in
            // order.
            const QStringList textos = doc.texts(p);
            QCOMPARE(textos.value(0), QStringLiteral("Page. %1 2014/05/31").arg(p + 1));
            QCOMPARE(textos.value(1), QStringLiteral("Terceros"));
            QCOMPARE(textos.mid(2, 2), job.headers);
            todas += textos.mid(4);
        }
        // 120 rows of two cells give 240 texts across all pages.
        QCOMPARE(todas.size(), 240);
        QCOMPARE(todas.first(), QStringLiteral("1000"));
        QCOMPARE(todas.last(), QStringLiteral("TERCERO 119"));
        // The name column starts after the widest NIT.
        const PageItem *nombre = doc.findText(0, QStringLiteral("Nombre"));
        const PageItem *nit = doc.findText(0, QStringLiteral("NIT"));
        QVERIFY(nombre && nit && nombre->from.x() > nit->from.x());
    }

    void gridPrintoutFitsThePageWidth_data()
    {
        QTest::addColumn<QList<int>>("anchos");  // characters of each column's texts
        QTest::addColumn<bool>("acostada");
        QTest::newRow("fits upright") << QList<int>{12, 40} << false;
        QTest::newRow("fits sideways") << QList<int>{20, 40, 40} << true;
        QTest::newRow("third-party list with long names") << QList<int>{12, 60, 60, 40, 40, 1, 1, 1} << true;
        QTest::newRow("more columns than any sheet holds") << QList<int>(30, 30) << true;
    }
    void gridPrintoutFitsThePageWidth()
    {
        QFETCH(QList<int>, anchos);
        QFETCH(bool, acostada);
        GridPrintJob job;
        job.title = QStringLiteral("Terceros");
        job.pageHeader = QStringLiteral("Page. &[Page]");
        for (int c = 0; c < anchos.size(); ++c)
            job.headers << QStringLiteral("C%1").arg(c);
        // Each cell repeats its row and column tag and is cut to its width. Row 3, column 1 with
        // width 12 gives F3C1.F3C1.F3.
        for (int r = 0; r < 70; ++r) {
            QStringList fila;
            for (int c = 0; c < anchos.size(); ++c)
                fila << QStringLiteral("F%1C%2.").arg(r).arg(c).repeated(anchos[c]).left(anchos[c]);
            job.rows << fila;
        }
        const PageDocument doc = documento_grid(job, QDate(2014, 5, 31));
        // The paper is letter size in inches, turned sideways when the columns do not fit upright.
        QCOMPARE(doc.paper, acostada ? QSizeF(11, 8.5) : QSizeF(8.5, 11));
        QString todo;
        for (int p = 0; p < doc.pageCount(); ++p) {
            for (const PageItem &item : doc.pages.at(p).items) {
                if (item.kind != PageItem::Kind::Text)
                    continue;
                // Courier New at 9 points: 0.075 in a character.
                QVERIFY2(item.from.x() + item.text.size() * 0.075 <= doc.paper.width() - 0.5 + 1e-9, qPrintable(item.text));
                QVERIFY(item.from.y() <= doc.paper.height() - 0.5 + 1e-9);
                todo += item.text;
            }
        }
        // Every cell is there whole, its lines one after the other.
        for (const QStringList &fila : job.rows)
            for (const QString &celda : fila)
                QVERIFY(todo.contains(celda));
    }

    // ---- tariffs

    void tariffPattern_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("texto");
        // Whole numbers shown with .00, groups of thousands separated by commas, and no leading
        // zero before the decimal point. Empty text stays empty.
        QTest::newRow("zero") << "0.00" << ".00";
        QTest::newRow("thousands") << "1500.00" << "1,500.00";
        QTest::newRow("millions") << "1234567.5" << "1,234,567.50";
        QTest::newRow("below one") << "0.25" << ".25";
        QTest::newRow("hundreds") << "999" << "999.00";
        QTest::newRow("negative") << "-1500" << "-1,500.00";
        QTest::newRow("empty") << "" << "";
    }
    void tariffPattern()
    {
        QFETCH(QString, valor);
        QFETCH(QString, texto);
        QCOMPARE(Tftipovehi::con_patron(valor, QLocale::c()), texto);
        // The locale's separators are used.
        const QLocale es(QLocale::Spanish, QLocale::Colombia);
        // The commas first become a placeholder, the dots become the decimal point, and then the
        // placeholder becomes the group separator. This way a locale that swaps the two marks is
        // not converted twice.
        QCOMPARE(Tftipovehi::con_patron(valor, es),
                 QString(texto).replace(u',', u'\x1').replace(u'.', es.decimalPoint()).replace(u'\x1', es.groupSeparator()));
    }
};

QTEST_MAIN(tst_reglasmaestros)
#include "tst_reglasmaestros.moc"
