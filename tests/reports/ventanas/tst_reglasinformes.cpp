// The rules of the occupancy board, the cash closing and the voucher report, without their
// windows, against a demo company.
#include "../diafijo.h"
#include "entornoinformes.h"

#include "reports/cierreservicio.h"
#include "reports/cronologicoservicio.h"
#include "reports/ocupacionservicio.h"
#include "colacups.h"
#include "tests/print/filas.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

namespace {

// Counts the items of one kind over every page of the document, so a document without pages gives
// 0; the closing tests use it to count lines, boxes and images.
int cuantos(const PageDocument &doc, PageItem::Kind kind)
{
    int n = 0;
    for (const Page &p : doc.pages)
        for (const PageItem &i : p.items)
            n += i.kind == kind ? 1 : 0;
    return n;
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing export shows up
// as empty content and fails the content checks instead of throwing.
QByteArray lea(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first sheet of a spreadsheet as CSV, through LibreOffice; empty without it.
QByteArray comoCsv(const QString &xls)
{
    // Looks for soffice on the PATH; without it the function returns an empty array and the
    // callers skip through REQUIRE_OR_SKIP rather than fail.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return {};
    // The temporary directory, and the CSV in it, are removed when the function returns, after lea
    // has read the CSV into memory.
    QTemporaryDir out;
    QProcess p;
    // The user profile of LibreOffice is placed inside the temporary directory, so the conversion
    // leaves nothing behind once the directory is removed.
    p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=file://") + out.path() + "/perfil",
                      QStringLiteral("--convert-to"), QStringLiteral("csv"), QStringLiteral("--outdir"), out.path(), xls});
    // Waits up to three minutes; if the conversion times out or fails, no CSV is written and lea
    // returns an empty array.
    p.waitForFinished(180000);
    // The CSV takes the complete base name of the workbook: for mes.xls it reads out/mes.csv.
    return lea(out.path() + u'/' + QFileInfo(xls).completeBaseName() + QStringLiteral(".csv"));
}

} // namespace

// The closing goes straight to the printer: these tests run on a printing service of their own
// without queues, so that no paper is used whatever printers the machine has.
#define SIN_IMPRESORAS()                                                                           \
    REQUIRE_OR_SKIP(ReportJob::installedPrinters().isEmpty(),                                      \
                    "the test's own printing service without queues did not start")

// Every slot runs between init and cleanup of the shared environment, so each test starts with an
// empty impresos list, a fresh observer and preview switched off.
class tst_reglasinformes : public QObject {
    Q_OBJECT

    ColaCups m_sinColas;  // the closing prints straight to the default printer: there is none
    // One environment for all the slots; the tests add their own rows and queue the statements
    // that remove them on its undo list.
    EntornoInformes e;

    // A closing format of prefix CX that shows each rule of the header pass once.
    void formatoCierre()
    {
        // Its lines and data go with the format when the test undoes it.
        QImage punto(4, 4, QImage::Format_RGB32);
        // A 4×4 black image encoded as PNG in memory; it becomes item 6 of kind 'G', and
        // cierreImpreso expects no bitmap in the header pass.
        punto.fill(Qt::black);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        punto.save(&buffer, "PNG");
        // The paper of 3.15 by 10 set here is the size cierreImpreso reads back from the printed
        // document.
        e.run(QStringLiteral("INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_IMPRE, FORM_FONT, FORM_FSIZE, FORM_PAPELAN, "
                             "FORM_PAPELAL) VALUES (120, 'CX', NULL, 'Arial', 8, 3.15, 10)"),
              QStringLiteral("DELETE FROM FORMATOS WHERE TIDO_COD = 120 AND PREF_PRE = 'CX'"));
        // The template fills every column from FOLI_ITEM on, so each line below only gives its
        // item, kind, position, size, text and the liquidation flag.
        const QString linea = QStringLiteral("INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_POSX, "
                                             "FOLI_POSY, FOLI_X, FOLI_Y, FOLI_CADENA, FOLI_LIQUIDA) VALUES (120, 'CX', %1)");
        // Item 1, with FOLI_LIQUIDA 'N', is the first text of the printed page; item 4, flagged
        // 'S', must never appear.
        e.run(linea.arg(QStringLiteral("1, 'T', 100, 40, NULL, NULL, 'CIERRE DE PRUEBA', 'N'")));
        // Items 2 and 3 give the single line and the single box cierreImpreso counts; item 5 is a
        // second line, but it is flagged 'S', so the line count stays 1.
        e.run(linea.arg(QStringLiteral("2, 'L', 100, 60, 1300, 0, NULL, 'N'")));
        e.run(linea.arg(QStringLiteral("3, 'C', 100, 80, 1300, 100, NULL, NULL")));
        e.run(linea.arg(QStringLiteral("4, 'T', 100, 200, NULL, NULL, 'SOLO EN LA LIQUIDACION', 'S'")));
        e.run(linea.arg(QStringLiteral("5, 'L', 100, 220, 1300, 0, NULL, 'S'")));
        // The PNG bytes go in as a bound parameter instead of being pasted into the statement,
        // which is also why this insert uses execute and not run.
        e.company.execute(QStringLiteral("INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_POSX, "
                                         "FOLI_POSY, FOLI_X, FOLI_Y, FOLI_IMAGEN) VALUES (120, 'CX', 6, 'G', 100, 300, 1, 1, ?)"),
                          {db::Value(png)});
        // Same approach for the data items: %1 supplies the item, the code, whether to print, the
        // position, the number format, the length, the start, the repeat flag and the liquidation
        // flag.
        const QString dato = QStringLiteral("INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_ITEM, DAFO_DATO, DAFO_IMPRIME, "
                                            "DAFO_POSX, DAFO_POSY, DAFO_FORMATO, DAFO_LONG, DAFO_INI, DAFO_REPITE, DAFO_LIQUIDA) "
                                            "VALUES (120, 'CX', %1)");
        // VENDEDOR 1 has no length; cashier 1 sold that day, yet none of the expected text lists
        // contains a name for it.
        e.run(dato.arg(QStringLiteral("1, 'VENDEDOR 1', 'S', 100, 400, NULL, NULL, NULL, 'N', 'N'")));
        // Length 10 from position 1 cuts "Carlos Andrés Gómez" to "Carlos And", the second
        // expected text.
        e.run(dato.arg(QStringLiteral("2, 'VENDEDOR 2', 'S', 100, 430, NULL, 10, 1, 'N', 'N'")));
        // Format '0' prints no decimals: 11900 + 12345.67 = 24245.67 is printed as "24.246".
        e.run(dato.arg(QStringLiteral("3, 'TOTAL FACTURAS', 'S', 1400, 460, '0', NULL, NULL, 'N', 'N'")));
        // A format that is not a number, 'xy', gives "24.245,67", the same two decimals as format
        // '2' on the next item.
        e.run(dato.arg(QStringLiteral("4, 'TOTAL NETO', 'S', 1400, 490, 'xy', NULL, NULL, 'N', 'N'")));
        e.run(dato.arg(QStringLiteral("5, 'TOTAL FORMAS PAGO', 'S', 1400, 520, '2', NULL, NULL, 'N', 'N'")));
        // The invoice count, length 4, gives "2" after a read, nothing when there is no row, and
        // "0" on a day without invoices.
        e.run(dato.arg(QStringLiteral("6, 'NUMERO FACTURAS', 'S', 1400, 550, NULL, 4, 1, 'N', 'N'")));
        // PREFIJO is flagged as liquidation, so "CX" is never among the printed texts.
        e.run(dato.arg(QStringLiteral("7, 'PREFIJO', 'S', 100, 580, NULL, 4, 1, 'N', 'S'")));
        // PUNTO DE VENTA, with a NULL repeat flag, adds no text to any of the expected lists.
        e.run(dato.arg(QStringLiteral("8, 'PUNTO DE VENTA', 'S', 100, 610, NULL, 30, 1, NULL, 'N'")));
        // CODIGO USUARIO, with a NULL liquidation flag, still prints "CAJERO" in every case.
        e.run(dato.arg(QStringLiteral("9, 'CODIGO USUARIO', 'S', 100, 640, NULL, 10, 1, 'N', NULL")));
        // No receipt of the day uses form 4, so with format '0' it prints "0", the last expected
        // text.
        e.run(dato.arg(QStringLiteral("10, 'TOTAL FORMA PAGO 4', 'S', 1400, 670, '0', NULL, NULL, 'N', 'N'")));
        // Not a closing code, so it adds nothing to the page.
        e.run(dato.arg(QStringLiteral("11, 'NO ES UN CODIGO', 'S', 100, 700, NULL, 10, 1, 'N', 'N'")));
    }

    // Two invoices of prefix CX on the working date: cashier 1 sells 11900 (cash 10000, debit
    // 1900), cashier 2 sells 12345.67 in cash.
    void facturasCierre()
    {
        // The working date of the session, so both invoices fall into the day that the closing
        // reads.
        const QString d = QStringLiteral("2014/05/31");
        // Cashier 1's invoice at 07:30, one line of 11900 with 1900 of VAT at 19.
        diafijo::factura(e.company, 9001, 1, QStringLiteral("CX"), QStringLiteral("000001"), d, 1, false,
                         QStringLiteral("07:30:00"), {{"11900", "1900", "19"}});
        // Splits the 11900 into 10000 in form 1 and 1900 in form 2; resumenDelCierre reads the
        // 1900 back as "1.900,00".
        diafijo::recibo(e.company, 9001, 9001, {{1, "10000"}, {2, "1900"}});
        // Cashier 2's invoice at 16:45:10, 12345.67 with 1971.14 of VAT; with the first invoice
        // the day totals 24245.67.
        diafijo::factura(e.company, 9002, 1, QStringLiteral("CX"), QStringLiteral("000002"), d, 2, false,
                         QStringLiteral("16:45:10"), {{"12345.67", "1971.14", "19"}});
        diafijo::recibo(e.company, 9002, 9002, {{1, "12345.67"}});
        // Removes exactly these two receipts and these two invoices by identifier, leaving the
        // demo company's other rows alone.
        e.undo << QStringLiteral("DELETE FROM RECIBOS_CAJA WHERE RECA_ID IN (9001, 9002)")
               << QStringLiteral("DELETE FROM FACTURAS WHERE FACT_ID IN (9001, 9002)");
    }

    // The hand-computed day of diafijo.h, as the procedure gives it.
    static const CierreFacturacion &cierreDelDia()
    {
        // A function-local static, so the day is computed once per run and the codigosCierre rows
        // share it. It lives in its own embedded database, so no data of the demo company gets
        // into it.
        static const CierreFacturacion cierre = [] {
            fixtures::SharedTempDir dir;
            db::Connection c = db::Connection::attach(
                fixtures::embedded(fixtures::createCompanyDatabase(dir.file(QStringLiteral("dia.fdb")))));
            diafijo::maestros(c);
            diafijo::dia(c);
            // The same statement and parameters ServicioCierre uses: date 2014/05/31, point of
            // sale "1", prefix PQ. desde turns the first row into the fields of the closing.
            return CierreFacturacion::desde(c.queryFirst(
                ServicioCierre::sentencia(),
                ServicioCierre::parametros(QDate(2014, 5, 31), QStringLiteral("1"), QStringLiteral("PQ"))));
        }();
        return cierre;
    }

    // A copy of the session with prefix CX, so the closing finds the CX format and invoices
    // without changing e.sesion, which stays on PQ.
    Sesion contextoCX() const
    {
        Sesion c = e.sesion;
        c.prefijo = QStringLiteral("CX");
        return c;
    }

private slots:
    // Starts the printing service without queues before the environment; if it fails the run only
    // warns, and the tests that need it skip through SIN_IMPRESORAS.
    void initTestCase()
    {
        QString porque;
        if (!m_sinColas.arranque_sin_colas(&porque))
            qWarning("%s", qPrintable(porque));
        e.initTestCase(QStringLiteral("tst_reglasinformes"));
    }
    // Each test gets the environment's init: demo session, company record located, observer
    // installed, impresos emptied and preview set to NO.
    void init() { e.init(); }
    // Detaches the observer before the environment is cleaned up, so no later report job writes
    // into the list of a finished test.
    void cleanup() { e.cleanup(); }
    void cleanupTestCase() { e.cleanupTestCase(); }

    // ---- occupancy board

    void sentenciaOcupacion()
    {
        // The whole statement is compared as text, so even a change of spacing fails here. It
        // lists stays with parq_factura = 0 and parq_anulado = 'N', newest first.
        QCOMPARE(ServicioOcupacion::sentencia(),
                 QStringLiteral("select parq_id, parq_vehiculo, parq_fecini, parq_horaini, tich_nom, trim(case when "
                                "p.parq_mensualidad is not null then 'Mensualidad' else 'Visitante' end) parq_cliente "
                                "from parqueadero p, tipo_vehiculo t where parq_factura = 0 and parq_anulado = 'N' and p.tivh_cod = t.tivh_cod "
                                "order by parq_fecini desc, parq_horaini desc"));
    }

    // The board lists the open stays only: an annulled stay is not a vehicle inside.
    void tableroSinAnuladas()
    {
        // The LIKE pattern removes every test stay at once, whichever of them were inserted.
        e.undo << QStringLiteral("DELETE FROM PARQUEADERO WHERE PARQ_VEHICULO LIKE 'OCU%'");
        const QString entra = QStringLiteral("INSERT INTO PARQUEADERO (PARQ_PREF, PARQ_VEHICULO, TIVH_COD) VALUES ('PQ', '%1', 1)");
        e.company.execute(entra.arg(QStringLiteral("OCU004")));
        // OCU004 enters and is annulled at once, so only OCU005 should remain on the board.
        e.company.execute(QStringLiteral("UPDATE PARQUEADERO SET PARQ_ANULADO = 'S' WHERE PARQ_VEHICULO = 'OCU004'"));
        e.company.execute(entra.arg(QStringLiteral("OCU005")));
        QStringList placas;
        // Only the OCU plates are collected, because the demo company has other open stays that
        // the board also lists.
        for (const db::Row &r : e.company.query(ServicioOcupacion::sentencia()))
            if (r.value(QStringLiteral("PARQ_VEHICULO")).toString().startsWith(QLatin1String("OCU")))
                placas << r.value(QStringLiteral("PARQ_VEHICULO")).toString();
        QCOMPARE(placas, QStringList{QStringLiteral("OCU005")});
    }

    // The stay shown is the one deleted, by its identifier, and only while open: a board opened
    // before OCU001 left and came back deletes nothing, and the new stay stays inside.
    void borradoDeLaFilaMostrada()
    {
        e.undo << QStringLiteral("DELETE FROM PARQUEADERO WHERE PARQ_VEHICULO LIKE 'OCU%'");
        const QString entra = QStringLiteral("INSERT INTO PARQUEADERO (PARQ_PREF, PARQ_VEHICULO, TIVH_COD) VALUES ('PQ', '%1', 1)");
        // Returns the identifier of the plate's open stay, or 0 when it has none.
        auto abierta = [this](const QString &placa) {
            const db::Row r = e.company.queryFirst(QStringLiteral("SELECT PARQ_ID FROM PARQUEADERO WHERE PARQ_VEHICULO = '%1' "
                                                                  "AND PARQ_FACTURA = 0 AND PARQ_ANULADO = 'N'").arg(placa));
            return r.isEmpty() ? qint64(0) : qint64(r.at(0).toInt());
        };
        e.company.execute(entra.arg(QStringLiteral("OCU001")));
        // The identifier a board shows for OCU001 before the vehicle leaves.
        const qint64 vista = abierta(QStringLiteral("OCU001"));
        // It leaves (invoiced) and comes back.
        e.company.execute(QStringLiteral("UPDATE PARQUEADERO SET PARQ_FACTURA = 77 WHERE PARQ_ID = %1").arg(vista));
        e.company.execute(entra.arg(QStringLiteral("OCU001")));
        // The same plate coming back gets a new identifier, and that stay is the one that is open.
        const qint64 nueva = abierta(QStringLiteral("OCU001"));
        QVERIFY(nueva != vista);
        // An annulled stay is not open either.
        e.company.execute(entra.arg(QStringLiteral("OCU002")));
        const qint64 anulada = abierta(QStringLiteral("OCU002"));
        e.company.execute(QStringLiteral("UPDATE PARQUEADERO SET PARQ_ANULADO = 'S' WHERE PARQ_ID = %1").arg(anulada));

        // The service works on prefix PQ, the prefix the test stays are entered with.
        ServicioOcupacion s(*e.dm, QStringLiteral("PQ"));
        // The identifier of the stay already closed: the delete refuses it even with a reason,
        // because it looks up the open stay by identifier, not by plate.
        QVERIFY(!s.borre(vista, QStringLiteral("razón")));
        QVERIFY(!s.borre(anulada));
        QCOMPARE(e.count(QStringLiteral("SELECT COUNT(*) FROM PARQUEADERO WHERE PARQ_VEHICULO = 'OCU001'")), 2);
        QCOMPARE(e.count(QStringLiteral("SELECT COUNT(*) FROM PARQUEADERO WHERE PARQ_VEHICULO = 'OCU002'")), 1);
        QCOMPARE(e.count(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 38 AND AUDI_OPER = 'D' AND "
                                        "AUDI_IDDOC IN (%1, %2)").arg(vista).arg(anulada)),
                 0);

        // The open stay is deleted with its reason, quoted; the invoiced one stays.
        const QString razon = QStringLiteral("Entró por error; lo registró O'Neil");
        // The quote in O'Neil must reach AUDI_RAZON unchanged; the query below reads back the
        // exact string.
        QVERIFY(s.borre(nueva, razon));
        QCOMPARE(e.count(QStringLiteral("SELECT COUNT(*) FROM PARQUEADERO WHERE PARQ_VEHICULO = 'OCU001'")), 1);
        QCOMPARE(e.company.queryFirst(QStringLiteral("SELECT AUDI_RAZON FROM AUDITORIA WHERE TIDO_COD = 38 AND "
                                                     "AUDI_OPER = 'D' AND AUDI_IDDOC = %1").arg(nueva))
                     .at(0).toString(),
                 razon);
        // Deleted once, it is no longer open.
        QVERIFY(!s.borre(nueva, razon));

        // Without a reason the audit row of the deletion keeps none.
        e.company.execute(entra.arg(QStringLiteral("OCU003")));
        // A stay deleted with the default reason, to show that the audit row then stores NULL and
        // not an empty text.
        const qint64 otra = abierta(QStringLiteral("OCU003"));
        QVERIFY(s.borre(otra));
        QVERIFY(e.company.queryFirst(QStringLiteral("SELECT AUDI_RAZON FROM AUDITORIA WHERE TIDO_COD = 38 AND "
                                                    "AUDI_OPER = 'D' AND AUDI_IDDOC = %1").arg(otra))
                    .at(0).isNull());
    }

    // The delete and its reason are one transaction: a reason the audit cannot hold keeps the
    // stay, and one it can is stored as typed.
    void borradoYRazonJuntos_data()
    {
        // Each row gives a reason for deleting one open stay.
        QTest::addColumn<QString>("razon");
        QTest::addColumn<int>("error");  // -1: none, else the db::ErrorKind
        // Quotes, a statement end and a comment marker are stored as typed and delete no other
        // stay.
        QTest::newRow("quotes and a statement") << "x'; DELETE FROM PARQUEADERO; --" << -1;
        QTest::newRow("comments") << "/* nada */ -- fin" << -1;
        QTest::newRow("Latin-1 letters") << QStringLiteral("Ñandú ÄÖ ç") << -1;
        // 255 characters are stored, while 300 are refused as TextTooLong.
        QTest::newRow("as long as the column") << QString(255, u'x') << -1;
        QTest::newRow("longer than the column") << QString(300, u'x') << int(db::ErrorKind::TextTooLong);
        // A character the database cannot hold is refused with the generic kind Other.
        QTest::newRow("emoji") << QStringLiteral("Auto \U0001F697") << int(db::ErrorKind::Other);
    }
    void borradoYRazonJuntos()
    {
        QFETCH(QString, razon);
        QFETCH(int, error);
        e.undo << QStringLiteral("DELETE FROM PARQUEADERO WHERE PARQ_VEHICULO = 'OCU003'");
        e.company.execute(QStringLiteral("INSERT INTO PARQUEADERO (PARQ_PREF, PARQ_VEHICULO, TIVH_COD) VALUES ('PQ', 'OCU003', 1)"));
        // The identifier of the stay this row tries to delete.
        const qint64 estadia =
            e.company.queryFirst(QStringLiteral("SELECT PARQ_ID FROM PARQUEADERO WHERE PARQ_VEHICULO = 'OCU003'")).at(0).toInt();
        ServicioOcupacion s(*e.dm, QStringLiteral("PQ"));
        // An accepted reason has to come back exactly as typed from the audit row of the deletion.
        if (error < 0) {
            QVERIFY(s.borre(estadia, razon));
            QCOMPARE(e.company.queryFirst(QStringLiteral("SELECT AUDI_RAZON FROM AUDITORIA WHERE TIDO_COD = 38 AND "
                                                         "AUDI_OPER = 'D' AND AUDI_IDDOC = %1").arg(estadia))
                         .at(0).toString(),
                     razon);
            return;
        }
        // A refused reason has to surface as a db::DbError of the expected kind; if borre returns
        // normally, QFAIL ends the row.
        try {
            s.borre(estadia, razon);
            QFAIL("the reason was expected to be refused");
        } catch (const db::DbError &fallo) {
            QCOMPARE(int(fallo.kind()), error);
        }
        // The stay is still there, so the refused audit row took the delete back with it.
        QCOMPARE(e.count(QStringLiteral("SELECT COUNT(*) FROM PARQUEADERO WHERE PARQ_VEHICULO = 'OCU003'")), 1);
    }

    // A plate or a prefix with quotes, semicolons and comment markers stays a text in the board's
    // and the report's statements; one longer than the procedure's parameter is refused as too
    // long, and a character the database cannot hold with the access layer's message.
    void textosHostiles_data()
    {
        // Each text is used as both prefixes of the voucher report and as the plate of the
        // occupancy ticket.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("error");  // -1: none, else the db::ErrorKind
        // This text is longer than the procedure's parameter, while the four characters of the
        // next row fit and simply find nothing.
        QTest::newRow("statement end") << "x'; DELETE FROM PARQUEADERO; --" << int(db::ErrorKind::TextTooLong);
        QTest::newRow("short statement end") << "';--" << -1;
        QTest::newRow("comment") << "/**/" << -1;
        QTest::newRow("quotes only") << "''''" << -1;
        // 5000 characters are refused by both uses as TextTooLong.
        QTest::newRow("very long") << QString(5000, u'A') << int(db::ErrorKind::TextTooLong);
        QTest::newRow("emoji") << QStringLiteral("\U0001F697") << int(db::ErrorKind::Other);
    }
    void textosHostiles()
    {
        QFETCH(QString, texto);
        QFETCH(int, error);
        // The row count of PARQUEADERO before the uses; the count at the end must be the same, so
        // no text deleted or added a stay.
        const int antes = e.count(QStringLiteral("SELECT COUNT(*) FROM PARQUEADERO"));
        ServicioOcupacion ocupacion(*e.dm, QStringLiteral("PQ"));
        ServicioCronologico cronologico(*e.dm);
        // The default selection for May 2014, with both prefixes set to the text and then
        // normalised, as the report window does.
        SeleccionCronologico s = SeleccionCronologico::porDefecto(QDate(2014, 5, 1));
        s.prefijoDesde = s.prefijoHasta = texto;
        s = ServicioCronologico::normalice(s);
        // The ticket and the report hand it to a procedure's parameter (the delete takes the
        // stay's identifier, never a text).
        const QList<std::pair<int, std::function<void()>>> usos = {
            {error, [&] { QVERIFY(ocupacion.tiquete(texto).isEmpty()); }},
            {error, [&] { QVERIFY(cronologico.lineas(s).isEmpty()); }},
        };
        // A use that returns must have been expected to succeed (-1); a use that throws must throw
        // the expected kind. A refused text that is accepted fails either way.
        for (const auto &[esperado, uso] : usos) {
            try {
                uso();
                QCOMPARE(-1, esperado);
            } catch (const db::DbError &fallo) {
                QCOMPARE(int(fallo.kind()), esperado);
            }
        }
        QCOMPARE(e.count(QStringLiteral("SELECT COUNT(*) FROM PARQUEADERO")), antes);
    }

    // ---- cash closing

    // The working date, the point of sale and the prefix go to the procedure bound, never
    // pasted into its text.
    void sentenciaCierre_data()
    {
        // The point of sale is given as text, the way the session holds it; numero is what the
        // second parameter must convert to.
        QTest::addColumn<QString>("puntoVenta");
        QTest::addColumn<QString>("prefijo");
        QTest::addColumn<qint64>("numero");
        QTest::newRow("plain") << "3" << "0001" << qint64(3);
        // " 3 " becomes 3, so blanks around the number are trimmed.
        QTest::newRow("blanks around") << " 3 " << "PQ" << qint64(3);
        // "3;drop" is not a number and becomes 0; the prefix with its quote is passed as it
        // stands.
        QTest::newRow("not a number, quote") << "3;drop" << "O'1" << qint64(0);
    }
    void sentenciaCierre()
    {
        QFETCH(QString, puntoVenta);
        QFETCH(QString, prefijo);
        QFETCH(qint64, numero);
        // The statement only has three placeholders; the values travel apart from it, as the
        // checks below show.
        QCOMPARE(ServicioCierre::sentencia(), QStringLiteral("select * from cierre_facturacion(?, ?, ?)"));
        const QList<db::Value> p = ServicioCierre::parametros(QDate(2014, 5, 31), puntoVenta, prefijo);
        QCOMPARE(p.size(), 3);
        QCOMPARE(p.at(0).toDate(), QDate(2014, 5, 31));
        QCOMPARE(p.at(1).toInt(), numero);
        QCOMPARE(p.at(2).toString(), prefijo);
    }

    void codigosCierre_data()
    {
        // The values come from the cached fixed day: point of sale 1, prefix PQ, 2014/05/31.
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("numero");
        QTest::addColumn<QString>("valor");  // text, or the amount with two decimals; "<none>": not a code
        QTest::newRow("prefix") << "PREFIJO" << false << "PQ";
        QTest::newRow("date") << "FECHA" << false << "2014/05/31";
        // NUMERO FACTURAS is text ("5"), not a number; the second column tells which codes are
        // numbers.
        QTest::newRow("invoices") << "NUMERO FACTURAS" << false << "5";
        QTest::newRow("annulled") << "NUMERO ANULADOS" << false << "1";
        QTest::newRow("items") << "ITEMS FACTURADOS" << false << "5";
        QTest::newRow("total") << "TOTAL FACTURAS" << true << "23140.00";
        QTest::newRow("annulled total") << "TOTAL ANULADO" << true << "3570.00";
        // TOTAL NETO, 22140.00, is 1000.00 below TOTAL FACTURAS, 23140.00, which is the same
        // amount as BASE DEVOLUCIONES TARIFA 0.
        QTest::newRow("net") << "TOTAL NETO" << true << "22140.00";
        QTest::newRow("bracket 0") << "BASE FACTURAS TARIFA 0" << true << "2000.00";
        QTest::newRow("bracket 2 VAT") << "IVA FACTURAS TARIFA 2" << true << "100.00";
        QTest::newRow("return bracket 0") << "BASE DEVOLUCIONES TARIFA 0" << true << "1000.00";
        // A bracket without returns still gives 0.00, not a missing code.
        QTest::newRow("return bracket 4") << "IVA DEVOLUCIONES TARIFA 4" << true << "0.00";
        QTest::newRow("form 5") << "TOTAL FORMA PAGO 5" << true << "1050.00";
        QTest::newRow("all forms") << "TOTAL FORMAS PAGO" << true << "21950.00";
        QTest::newRow("receivable") << "TOTAL CARTERA" << true << "1190.00";
        QTest::newRow("cashier 2") << "VENDEDOR 2" << false << "Carlos Andrés Gómez";
        QTest::newRow("cashier 2 net") << "NETO VENDEDOR 2" << true << "9240.00";
        // VENDEDOR 3 is a code whose text is empty, unlike VENDEDOR 6 below, which is not a code
        // at all.
        QTest::newRow("cashier 3") << "VENDEDOR 3" << false << "";
        // The user code is passed to the codes in lower case ("cajero") and comes out as "CAJERO".
        QTest::newRow("user code") << "CODIGO USUARIO" << false << "CAJERO";
        QTest::newRow("user name") << "NOMBRE USUARIO" << false << "Cajero de demostración";
        // The point of sale gives its name, not its number "1".
        QTest::newRow("point of sale") << "PUNTO DE VENTA" << false << "Caja principal";
        QTest::newRow("no cashier 6") << "VENDEDOR 6" << false << "<none>";
        QTest::newRow("no form 0") << "TOTAL FORMA PAGO 0" << false << "<none>";
        // Codes only match in capitals, and a column of the procedure (TOTALF1) or a total per
        // bracket does not count as a code.
        QTest::newRow("lower case") << "total facturas" << false << "<none>";
        QTest::newRow("column name") << "TOTALF1" << false << "<none>";
        QTest::newRow("total per bracket") << "TOTAL FACTURAS TARIFA 1" << false << "<none>";
    }
    void codigosCierre()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, numero);
        QFETCH(QString, valor);
        // Built on the cached day, with the user code in lower case and the user name of the demo
        // session.
        const CodigosCierre codigos(cierreDelDia(), QDate(2014, 5, 31), QStringLiteral("cajero"),
                                    QStringLiteral("Cajero de demostración"));
        const std::optional<CodeValue> v = codigos(codigo);
        if (valor == QLatin1String("<none>")) {
            QVERIFY(!v);
            return;
        }
        QVERIFY(v);
        QCOMPARE(v->kind == CodeValue::Kind::Number, numero);
        // Every code in this table comes back with the Plain style.
        QCOMPARE(v->style, CodeValue::Style::Plain);
        // Numbers are compared as money with two decimals and a point, like "23140.00", not in the
        // "23.140,00" form of the printed page.
        QCOMPARE(numero ? v->number.toMoney().toString(2) : v->text, valor);
    }

    void cierreSinFila()
    {
        // A row that was never read gives hayFila false, and the codes still answer: empty texts,
        // zero amounts.
        const CierreFacturacion c = CierreFacturacion::desde(db::Row());
        QVERIFY(!c.hayFila);
        const CodigosCierre codigos(c, QDate(2014, 5, 31), QStringLiteral("cajero"), QString());
        QCOMPARE(codigos(QStringLiteral("NUMERO FACTURAS"))->text, QString());
        // Without a row, the start time is an empty text, just like the count.
        QCOMPARE(codigos(QStringLiteral("HORA INICIO"))->text, QString());
        QCOMPARE(codigos(QStringLiteral("TOTAL FORMAS PAGO"))->number.toMoney(), db::Money());
        // The cash sum is zero money as well.
        QCOMPARE(c.SumCaja(), db::Money());
    }

    void horaLargaSinZona()
    {
        // 16:45:10 has to show its minutes and seconds, and with no UTC or GMT zone name added.
        const QString h = horaLarga(QTime(16, 45, 10));
        QVERIFY2(h.contains(QLatin1String("45:10")), qPrintable(h));
        QVERIFY2(!h.contains(QLatin1String("UTC")) && !h.contains(QLatin1String("GMT")), qPrintable(h));
        // An invalid time gives an empty string, not a formatted zero hour.
        QCOMPARE(horaLarga(QTime()), QString());
    }

    // The header pass of the closing: lines, boxes and texts without images; items of the
    // liquidation never; texts by their length; numbers with the format's decimals.
    void cierreImpreso()
    {
        // Skips unless the list of installed printers is empty; the closing then prints nowhere,
        // while the observer still gets the document.
        SIN_IMPRESORAS();
        formatoCierre();
        facturasCierre();
        const Sesion cx = contextoCX();
        ServicioCierre s(*e.dm, cx);
        s.lea();
        // imprima reports false because there is no printer, yet the observer has already recorded
        // the document.
        QVERIFY(!s.imprima());  // no printer; the document went out all the same
        QCOMPARE(e.impresos.size(), 1);
        const Impreso &i = e.impresos.first();
        // The title carries the working date of the session.
        QCOMPARE(i.titulo, QStringLiteral("CIERRE FACTURACION DE 2014/05/31"));
        // Printer is the destination the job opens with, because init set preview to NO.
        QCOMPARE(i.destino, ReportDestination::Printer);
        QCOMPARE(i.formatos, (QStringList{QStringLiteral("Rich Text Format (RTF)"), QStringLiteral("Plain Text (TXT)")}));
        // The paper size is taken from FORM_PAPELAN and FORM_PAPELAL of the CX format.
        QCOMPARE(i.documento.paper, QSizeF(3.15, 10));
        // Page 0's texts in order; items 1, 7 and 8 of the data add none, and 11 is not a code.
        const QStringList textos = i.documento.texts(0);
        QCOMPARE(textos, (QStringList{QStringLiteral("CIERRE DE PRUEBA"), QStringLiteral("Carlos And"),
                                      QStringLiteral("24.246"), QStringLiteral("24.245,67"), QStringLiteral("24.245,67"),
                                      QStringLiteral("2"), QStringLiteral("CAJERO"), QStringLiteral("0")}));
        // Only items 2 and 3 are drawn, because items 4 and 5 belong to the liquidation and the
        // image is left out of the header pass.
        QCOMPARE(cuantos(i.documento, PageItem::Kind::Line), 1);
        QCOMPARE(cuantos(i.documento, PageItem::Kind::Rectangle), 1);
        QCOMPARE(cuantos(i.documento, PageItem::Kind::Bitmap), 0);
        // Numbers end at their position: right-aligned at 1400 units of 3.15 in.
        const PageItem *total = i.documento.findText(0, QStringLiteral("24.246"));
        QCOMPARE(total->align, PageItem::Align::Right);
        // 1400 × 0.0021 = 2.94 is the x where the text ends, inside the 3.15 width of the paper.
        QVERIFY(qAbs(total->from.x() - 1400 * 0.0021) < 1e-9);
        // The user still sees the no-printer message, because imprima returned false.
        QVERIFY(e.messages().contains(ReportJob::noPrinterMessage()));
    }

    // No row at all: the fixed parts, zeros for the numbers, nothing for the texts. A day without
    // invoices prints its zeros, the count included.
    void cierreSinFilaNiFacturas()
    {
        // The same format, but no invoices of prefix CX are added.
        SIN_IMPRESORAS();
        formatoCierre();
        const Sesion cx = contextoCX();
        // imprima without lea prints with no row: "0" for the total with format '0', "0,00" for
        // the others, and nothing for the count or for cashier 2.
        ServicioCierre sinFila(*e.dm, cx);
        sinFila.imprima();
        QCOMPARE(e.impresos.last().documento.texts(0),
                 (QStringList{QStringLiteral("CIERRE DE PRUEBA"), QStringLiteral("0"), QStringLiteral("0,00"),
                              QStringLiteral("0,00"), QStringLiteral("CAJERO"), QStringLiteral("0")}));
        ServicioCierre sinFacturas(*e.dm, cx);
        // The procedure returns a row even on a day without invoices.
        sinFacturas.lea();
        QVERIFY(sinFacturas.cierre().hayFila);
        sinFacturas.imprima();
        // The only difference from the case without a row is the fifth text, "0", the count of
        // invoices.
        QCOMPARE(e.impresos.last().documento.texts(0),
                 (QStringList{QStringLiteral("CIERRE DE PRUEBA"), QStringLiteral("0"), QStringLiteral("0,00"),
                              QStringLiteral("0,00"), QStringLiteral("0"), QStringLiteral("CAJERO"), QStringLiteral("0")}));
    }

    void cierreSinFormato()
    {
        // No format exists for prefix ZZ, so imprima fails before any job reaches the observer.
        Sesion zz = e.sesion;
        zz.prefijo = QStringLiteral("ZZ");
        ServicioCierre s(*e.dm, zz);
        s.lea();
        QVERIFY(!s.imprima());
        QVERIFY(e.impresos.isEmpty());
        // The single message the user sees is the missing format.
        QCOMPARE(e.messages(), QStringList{QStringLiteral("No se encontró el formato de impresión.")});
    }

    // Two closings at once, of two prefixes: each prints its own figures.
    void dosCierresALaVez()
    {
        // CY's format prints only TOTAL FACTURAS with no decimals, so its page holds a single
        // text.
        SIN_IMPRESORAS();
        formatoCierre();
        facturasCierre();
        e.run(QStringLiteral("INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_PAPELAN, FORM_PAPELAL) VALUES (120, 'CY', 3.15, 10)"),
              QStringLiteral("DELETE FROM FORMATOS WHERE TIDO_COD = 120 AND PREF_PRE = 'CY'"));
        e.run(QStringLiteral("INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_ITEM, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, "
                             "DAFO_POSY, DAFO_FORMATO, DAFO_REPITE, DAFO_LIQUIDA) VALUES (120, 'CY', 1, 'TOTAL FACTURAS', "
                             "'S', 1400, 100, '0', 'N', 'N')"));
        // A CY invoice of 500 on the same day, apart from the two CX invoices.
        diafijo::factura(e.company, 9101, 1, QStringLiteral("CY"), QStringLiteral("000001"), QStringLiteral("2014/05/31"),
                         1, false, QStringLiteral("09:00:00"), {{"500", "0", "0"}});
        e.undo << QStringLiteral("DELETE FROM FACTURAS WHERE FACT_ID = 9101");
        const Sesion cx = contextoCX();
        Sesion cy = e.sesion;
        cy.prefijo = QStringLiteral("CY");
        // Both services read before either prints, so a shared state would show CY's figures in
        // CX's page or the other way round.
        ServicioCierre uno(*e.dm, cx), otro(*e.dm, cy);
        uno.lea();
        otro.lea();
        // CY prints first, so impresos[0] is its "500" and impresos[1] holds CX's "24.246".
        otro.imprima();
        uno.imprima();
        QCOMPARE(e.impresos.size(), 2);
        QCOMPARE(e.impresos.at(0).documento.texts(0), QStringList{QStringLiteral("500")});
        QVERIFY(e.impresos.at(1).documento.texts(0).contains(QStringLiteral("24.246")));
    }

    void vistaPreviaOfreceElDialogo()
    {
        // Preview on, with no SIN_IMPRESORAS: the user takes the preview path and no printer is
        // used.
        formatoCierre();
        e.config(llaves::PrevisualizarImpresion, QStringLiteral("SI"));
        const Sesion cx = contextoCX();
        ServicioCierre s(*e.dm, cx);
        QString titulo;
        // The answer is set up before imprima, because imprima blocks in the modal dialog; the
        // timer finds the dialog, picks preview, and later closes the preview.
        EntornoInformes::acepte_vista_previa(&titulo);
        QVERIFY(s.imprima());
        // The caption of the setup dialog.
        QCOMPARE(titulo, QStringLiteral("Opciones"));
        QCOMPARE(e.impresos.size(), 1);
        // The observer records the job's default destination, which stays Printer even though the
        // user chose the preview.
        QCOMPARE(e.impresos.first().destino, ReportDestination::Printer);
    }

    void resumenDelCierre()
    {
        // The closing summary for CX's two invoices.
        facturasCierre();
        const Sesion cx = contextoCX();
        ServicioCierre s(*e.dm, cx);
        s.lea();
        // The summary is a list of caption and value pairs, already formatted with thousands
        // separators and a decimal comma.
        const QList<std::pair<QString, QString>> r = ServicioCierre::resumen(s.cierre());
        const auto valor = [&r](const QString &caption) {
            for (const auto &[c, v] : r)
                if (c == caption)
                    return v;
            return QStringLiteral("<none>");
        };
        QCOMPARE(valor(QStringLiteral("Facturas")), QStringLiteral("2"));
        // 11900 + 12345.67 = 24245.67, shown as "24.245,67".
        QCOMPARE(valor(QStringLiteral("Total facturas")), QStringLiteral("24.245,67"));
        QCOMPARE(valor(QStringLiteral("Forma de pago 2")), QStringLiteral("1.900,00"));
        QCOMPARE(valor(QStringLiteral("Total formas de pago")), QStringLiteral("24.245,67"));
        // Cashiers are listed by name with their sales: cashier 1 with 11900.
        QCOMPARE(valor(QStringLiteral("Ana María Rodríguez")), QStringLiteral("11.900,00"));
        QCOMPARE(valor(QStringLiteral("Carlos Andrés Gómez")), QStringLiteral("12.345,67"));
        // The last invoice number of the day, as the six-digit text stored with the invoice.
        QCOMPARE(valor(QStringLiteral("Número final")), QStringLiteral("000002"));
    }

    // ---- voucher report

    void sentenciaPorDefecto()
    {
        // Any date of May gives the whole month, 2014/05/01 to 2014/05/31.
        const SeleccionCronologico s =
            ServicioCronologico::normalice(SeleccionCronologico::porDefecto(QDate(2014, 5, 17)));
        // The sentence embeds its arguments as literals; the defaults are prefixes '0' to 'zz' and
        // points 0 to 99999.
        QCOMPARE(ServicioCronologico::sentencia(s),
                 QStringLiteral("select * from rep_comprobantes_fac(1,'N','2014/05/01','2014/05/31', '0','zz',0,99999,'N',0)"));
        QCOMPARE(ServicioCronologico::error_puntos(s), QString());
        // The month's last day takes leap years into account: February 2016 ends on the 29th.
        QCOMPARE(SeleccionCronologico::porDefecto(QDate(2016, 2, 3)).hasta, QDate(2016, 2, 29));
    }

    void normalizacion_data()
    {
        QTest::addColumn<QString>("prefijoDesde");
        QTest::addColumn<QString>("prefijoHasta");
        QTest::addColumn<QString>("puntoDesde");
        QTest::addColumn<QString>("puntoHasta");
        QTest::addColumn<bool>("anulados");
        QTest::addColumn<QString>("argumentos");  // from the fifth on
        // Empty fields take the defaults, as in sentenciaPorDefecto.
        QTest::newRow("defaults") << "" << "" << "" << "" << false << "'0','zz',0,99999,'N',0";
        // A point above 99999, like 100000, is brought down to 99999.
        QTest::newRow("to 100000") << "" << "" << "1" << "100000" << false << "'0','zz',1,99999,'N',0";
        QTest::newRow("to 100") << "" << "" << "" << "100" << false << "'0','zz',0,100,'N',0";
        // A point written with a leading zero is kept as typed in the statement.
        QTest::newRow("to 0100") << "" << "" << "" << "0100" << false << "'0','zz',0,0100,'N',0";
        QTest::newRow("to 99999") << "" << "" << "" << "99999" << false << "'0','zz',0,99999,'N',0";
        // Only when both prefixes are empty do they get '0' and 'zz'; with one given, the other
        // stays empty.
        QTest::newRow("prefix from only") << "0001" << "" << "" << "" << false << "'0001','',0,99999,'N',0";
        QTest::newRow("prefix to only") << "" << "PQ" << "" << "" << false << "'','PQ',0,99999,'N',0";
        // The quote of the prefix is doubled in the statement, so it stays a text.
        QTest::newRow("quoted prefix") << "O'1" << "zz" << "" << "" << false << "'O''1','zz',0,99999,'N',0";
        // The blanks around the point are trimmed, and the annulled flag becomes 'S'.
        QTest::newRow("annulled") << "" << "" << " 2 " << "" << true << "'0','zz',2,99999,'S',0";
    }
    void normalizacion()
    {
        QFETCH(QString, prefijoDesde);
        QFETCH(QString, prefijoHasta);
        QFETCH(QString, puntoDesde);
        QFETCH(QString, puntoHasta);
        QFETCH(bool, anulados);
        QFETCH(QString, argumentos);
        SeleccionCronologico s = SeleccionCronologico::porDefecto(QDate(2014, 5, 1));
        s.prefijoDesde = prefijoDesde;
        s.prefijoHasta = prefijoHasta;
        s.puntoDesde = puntoDesde;
        s.puntoHasta = puntoHasta;
        s.anulados = anulados;
        s = ServicioCronologico::normalice(s);
        QCOMPARE(ServicioCronologico::error_puntos(s), QString());
        QCOMPARE(ServicioCronologico::sentencia(s),
                 QStringLiteral("select * from rep_comprobantes_fac(1,'N','2014/05/01','2014/05/31', ") + argumentos + u')');
        // Running the statement proves that the server accepts every form above.
        e.company.query(ServicioCronologico::sentencia(s));  // the server reads it
    }

    void puntosNoNumericos_data()
    {
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        // Every row has to be refused with the same message once normalised.
        QTest::newRow("letters in from") << "abc" << "";
        QTest::newRow("letters in to") << "" << "9x";
        // A statement in a point field is reported as not a number rather than pasted into the
        // query.
        QTest::newRow("statement in to") << "1" << "1) union select 1 from rdb$database --";
        QTest::newRow("negative") << "-1" << "";
        QTest::newRow("decimal") << "1.5" << "";
        // A number beyond an integer is refused in the same way as letters.
        QTest::newRow("beyond an integer") << "99999999999" << "";
    }
    void puntosNoNumericos()
    {
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        SeleccionCronologico s = SeleccionCronologico::porDefecto(QDate(2014, 5, 1));
        s.puntoDesde = desde;
        s.puntoHasta = hasta;
        QCOMPARE(ServicioCronologico::error_puntos(ServicioCronologico::normalice(s)),
                 QStringLiteral("Los puntos de venta deben ser números enteros."));
    }

    void tituloCompuesto()
    {
        SeleccionCronologico s = SeleccionCronologico::porDefecto(QDate(2014, 5, 9));
        // Without a title, it is made from the document type and the date range.
        QCOMPARE(ServicioCronologico::titulo(s), QStringLiteral("Facturas: Fechas:2014/05/01...2014/05/31"));
        s.titulo = QStringLiteral("  Mayo ");
        // A title given is kept as typed, blanks included.
        QCOMPARE(ServicioCronologico::titulo(s), QStringLiteral("  Mayo "));
    }

    // The example line: total 119, VAT 19, withholdings 2.50, 0 and 0.41.
    void subtotalYNeto()
    {
        // Total 119 with 19 of VAT: the subtotal is 119 − 19 = 100, and the net is 119 − 2.50 − 0
        // − 0.41 = 116.09.
        diafijo::factura(e.company, 9201, 1, QStringLiteral("CR"), QStringLiteral("000001"), QStringLiteral("2014/05/10"), 1,
                         false, QStringLiteral("07:00:00"), {{"119", "19", "19"}}, QStringLiteral("2.50, 0, 0.41"));
        e.undo << QStringLiteral("DELETE FROM FACTURAS WHERE FACT_ID = 9201");
        SeleccionCronologico s = SeleccionCronologico::porDefecto(QDate(2014, 5, 10));
        s.prefijoDesde = s.prefijoHasta = QStringLiteral("CR");
        ServicioCronologico servicio(*e.dm);
        const QList<db::Row> lineas = servicio.lineas(ServicioCronologico::normalice(s));
        QCOMPARE(lineas.size(), 1);
        // The procedure's columns plus the computed Subtotal and Neto come to 55 in all.
        QCOMPARE(lineas.first().size(), 55);
        QCOMPARE(lineas.first().value(QStringLiteral("Subtotal")).toMoney().toString(2), QStringLiteral("100.00"));
        QCOMPARE(lineas.first().value(QStringLiteral("Neto")).toMoney().toString(2), QStringLiteral("116.09"));
        // Total 130, VAT 19, extra 11, discount 5: the subtotal is 130 − 19 − 11 + 5 = 105, and
        // with no withholdings the net stays 130.
        const db::Row conDescuentoYExtra = makeRow({{QStringLiteral("TOTAL"), db::Money::fromInteger(130)},
                                                    {QStringLiteral("EXTRA"), db::Money::fromInteger(11)},
                                                    {QStringLiteral("IVAMONTO"), db::Money::fromInteger(19)},
                                                    {QStringLiteral("DTOMONTO"), db::Money::fromInteger(5)}});
        QCOMPARE(ServicioCronologico::subtotal(conDescuentoYExtra), db::Money::fromInteger(105));
        QCOMPARE(ServicioCronologico::neto(conDescuentoYExtra), db::Money::fromInteger(130));

        // The export table uses the line's column names as headers, with Subtotal and Neto as the
        // last two.
        const exports::Table t = ServicioCronologico::tabla(lineas);
        QCOMPARE(t.headers.size(), 55);
        QCOMPARE(t.headers.first(), QStringLiteral("NOMTIPO"));
        QCOMPARE(t.headers.mid(50), (QStringList{QStringLiteral("TOTAL"), QStringLiteral("ANULADO"), QStringLiteral("ID"),
                                                 QStringLiteral("Subtotal"), QStringLiteral("Neto")}));
        const QVariantList fila = t.rows.first();
        // Dates stay QDate, integer columns qlonglong, and money becomes a double such as 116.09.
        QCOMPARE(fila.at(1), QVariant(QDate(2014, 5, 10)));
        QCOMPARE(fila.at(19), QVariant(qlonglong(1)));
        QCOMPARE(fila.at(54), QVariant(116.09));
        // An empty column becomes an invalid QVariant, so the export writes an empty cell.
        QVERIFY(!fila.at(16).isValid());  // PEDIDO is empty
    }

    // The shipped layout adds up the invoices' amounts once per invoice, not once per line.
    void totalesDelProyecto()
    {
        // One line of an invoice: each amount is a multiple of the invoice id, so invoice 1 has
        // 1190 and invoice 2 has 2380.
        auto linea = [](int id, int item) {
            return makeRow({{QStringLiteral("FECHA"), QDate(2014, 5, 31)}, {QStringLiteral("PREF"), QStringLiteral("PQ")},
                            {QStringLiteral("NUMERO"), QStringLiteral("%1").arg(id, 6, 10, QChar(u'0'))},
                            {QStringLiteral("ITEM"), qint64(item)}, {QStringLiteral("CANT"), db::Money::fromInteger(1)},
                            {QStringLiteral("Subtotal"), db::Money::fromInteger(1000 * id)},
                            {QStringLiteral("IVAMONTO"), db::Money::fromInteger(190 * id)},
                            {QStringLiteral("TOTAL"), db::Money::fromInteger(1190 * id)},
                            {QStringLiteral("Neto"), db::Money::fromInteger(1190 * id)}, {QStringLiteral("ID"), qint64(id)}});
        };
        // The layout shipped with the tests, the same file proyectoAusente copies into the site.
        std::optional<ReportProject> p = ReportProject::load(QFINDTESTDATA("../../print/layouts/tarvino.rav"));
        QVERIFY(p && p->selectReport(QStringLiteral("TarvinoTot")));
        // Invoice 1 has two lines, invoice 2 one.
        p->setData(QStringLiteral("RComproba"), {linea(1, 1), linea(1, 2), linea(2, 1)});
        PageDocument doc;
        Canvas canvas(doc);
        p->print(canvas);
        const QStringList textos = doc.texts(0);
        QVERIFY2(textos.contains(QStringLiteral("3.570,00")), qPrintable(textos.join(u'|')));  // 1190 + 2380
        // The subtotals, once per invoice: 1000 + 2000 = 3000.
        QVERIFY(textos.contains(QStringLiteral("3.000,00")));
        QVERIFY(!textos.contains(QStringLiteral("4.760,00")));
    }

    void proyectoAusente()
    {
        // Removes the layout from the site, so the project cannot be loaded.
        QFile::remove(e.site->file(QStringLiteral("facturacion/Reportes/tarvino.rav")));
        ServicioCronologico s(*e.dm);
        QString error;
        // Loading fails, and the error names the missing path.
        QVERIFY(!s.proyecto({}, QStringLiteral("t"), &error));
        QVERIFY2(error.contains(QLatin1String("facturacion/Reportes/tarvino.rav")), qPrintable(error));
        // Restores the layout, after which loading with the title "Mayo" succeeds.
        QFile::copy(QFINDTESTDATA("../../print/layouts/tarvino.rav"), e.site->file(QStringLiteral("facturacion/Reportes/tarvino.rav")));
        std::optional<ReportProject> p = s.proyecto({}, QStringLiteral("Mayo"), &error);
        QVERIFY(p);
        // The project comes back with TarvinoTot selected.
        QCOMPARE(p->selected()->name, QStringLiteral("TarvinoTot"));
    }

    void nombresDeExportacion_data()
    {
        QTest::addColumn<QString>("elegido");
        QTest::addColumn<int>("filtro");
        QTest::addColumn<QString>("escrito");
        // Filter 4 adds ".xls" to a name without an extension.
        QTest::newRow("spreadsheet") << "ventas" << 4 << "ventas.xls";
        // An extension given in capitals is kept, and no second one is added.
        QTest::newRow("spreadsheet in capitals") << "ventas.XLS" << 4 << "ventas.XLS";
        // The HTML filter writes ".htm", so a name ending in ".html" still gets ".htm" appended.
        QTest::newRow("html named .html") << "ventas.html" << 2 << "ventas.html.htm";
        QTest::newRow("text") << "ventas.txt" << 0 << "ventas.txt";
    }
    void nombresDeExportacion()
    {
        QFETCH(QString, elegido);
        QFETCH(int, filtro);
        QFETCH(QString, escrito);
        QTemporaryDir dir;
        // The name and filter the file dialog will answer with, set before the export asks.
        e.dialogs->answerFile(dir.filePath(elegido), filtro);
        const db::Row l = makeRow({{QStringLiteral("TOTAL"), db::Money::fromInteger(119)}});
        QVERIFY(ServicioCronologico(*e.dm).exporte({l}, QStringLiteral("t")));
        // Exactly one file is written, under the expected name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{escrito});
        const FileDialogRequest pedido = e.dialogs->fileRequests().first();
        // The dialog proposes Tarvinovta as the file name, and the export filters in their fixed
        // order.
        QCOMPARE(pedido.fileName, QStringLiteral("Tarvinovta"));
        QCOMPARE(pedido.filters, exports::filters());
        QCOMPARE(pedido.filters.at(4), QStringLiteral("Libro de Microsoft Excel (*.xls)"));
    }

    void exportacionCancelada()
    {
        // When the file dialog is cancelled, the export returns false and shows no error.
        e.dialogs->cancelFile();
        QVERIFY(!ServicioCronologico(*e.dm).exporte({makeRow({{QStringLiteral("TOTAL"), db::Money()}})}, QString()));
        QVERIFY(e.dialogs->errors().isEmpty());
    }

    // Each format read back: the example line's net and its article in every file.
    void formatosLeidos_data()
    {
        // The filter index picks the format, and the extension the file gets.
        QTest::addColumn<int>("filtro");
        QTest::addColumn<QString>("extension");
        QTest::newRow("text") << 0 << "txt";
        QTest::newRow("csv") << 1 << "csv";
        QTest::newRow("html") << 2 << "htm";
        QTest::newRow("rtf") << 3 << "rtf";
        QTest::newRow("xls") << 4 << "xls";
    }
    void formatosLeidos()
    {
        QFETCH(int, filtro);
        QFETCH(QString, extension);
        // Two lines: the 119 line nets 116.09 after withholdings, and 116.09 + 50 = 166.09 is the
        // value every format must hold.
        diafijo::factura(e.company, 9202, 1, QStringLiteral("CR"), QStringLiteral("000002"), QStringLiteral("2014/05/10"), 1,
                         false, QStringLiteral("07:00:00"), {{"119", "19", "19"}, {"50", "0", "0"}},
                         QStringLiteral("2.50, 0, 0.41"));
        e.undo << QStringLiteral("DELETE FROM FACTURAS WHERE FACT_ID = 9202");
        SeleccionCronologico s = SeleccionCronologico::porDefecto(QDate(2014, 5, 10));
        s.prefijoDesde = s.prefijoHasta = QStringLiteral("CR");
        ServicioCronologico servicio(*e.dm);
        const QList<db::Row> lineas = servicio.lineas(ServicioCronologico::normalice(s));
        QCOMPARE(lineas.size(), 2);
        QTemporaryDir dir;
        e.dialogs->answerFile(dir.filePath(QStringLiteral("ventas")), filtro);
        QVERIFY(servicio.exporte(lineas, QStringLiteral("Facturas")));
        // The extension is added by the export, because the dialog answered "ventas" with no
        // extension.
        const QString archivo = dir.filePath(QStringLiteral("ventas.") + extension);
        QByteArray contenido = lea(archivo);
        if (extension == QLatin1String("xls")) {
            // A workbook is binary, so it is read back as CSV through LibreOffice before the text
            // checks.
            QVERIFY(contenido.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));  // a compound file
            contenido = comoCsv(archivo);
            REQUIRE_OR_SKIP(!contenido.isEmpty(), "LibreOffice did not read the workbook back");
            // Three line ends: the header and the two invoice lines.
            QCOMPARE(contenido.count('\n'), 3);
        }
        const QString texto = QString::fromUtf8(contenido);
        QVERIFY2(texto.contains(QLatin1String("PARQ-AUTO")), qPrintable(texto.left(400)));
        // The net may be written with a point or a comma, depending on the format.
        QVERIFY(texto.contains(QLatin1String("166.09")) || texto.contains(QLatin1String("166,09")));
        QVERIFY(texto.contains(QLatin1String("NOMTIPO")));
        QVERIFY(texto.contains(QLatin1String("Subtotal")));
    }

    // A month of a busy lot, nine thousand lines of every column, goes to a workbook whole.
    void mesCompletoEnHojaDeCalculo()
    {
        QList<db::Row> lineas;
        // 55 columns, C0 to C54, shared by all the rows.
        auto columnas = std::make_shared<db::Columns>();
        for (int c = 0; c < 55; ++c) {
            db::Column col;
            col.name = col.field = QStringLiteral("C%1").arg(c);
            columnas->push_back(col);
        }
        for (int i = 0; i < 9000; ++i) {
            std::vector<db::Value> v;
            for (int c = 0; c < 55; ++c)
                v.push_back(c % 3 == 0 ? db::Value(db::Money::fromInteger(i + c)) : c % 3 == 1 ? db::Value(QStringLiteral("texto %1").arg(i)) : db::Value(QDate(2014, 5, 1 + i % 31)));
            lineas << db::Row(columnas, v);
        }
        QTemporaryDir dir;
        // Filter 4 writes mes.xls.
        e.dialogs->answerFile(dir.filePath(QStringLiteral("mes")), 4);
        const bool escrito = ServicioCronologico(*e.dm).exporte(lineas, QStringLiteral("Mes"));
        QVERIFY2(escrito, qPrintable(e.messages().join(u'|')));
        // The long export shows one progress dialog, with a single text.
        QCOMPARE(e.dialogs->texts(DialogKind::Progress), QStringList{QStringLiteral("Exportando las líneas...")});
        const QByteArray csv = comoCsv(dir.filePath(QStringLiteral("mes.xls")));
        REQUIRE_OR_SKIP(!csv.isEmpty(), "LibreOffice did not read the workbook back");
        // 9001 line ends: the header plus 9000 lines, so no line was lost.
        QCOMPARE(csv.count('\n'), 9001);
        QVERIFY(csv.contains("texto 8999"));
    }
};

// Builds the application object that the modal setup dialog and the preview of
// vistaPreviaOfreceElDialogo need, and runs the slots.
QTEST_MAIN(tst_reglasinformes)
#include "tst_reglasinformes.moc"
