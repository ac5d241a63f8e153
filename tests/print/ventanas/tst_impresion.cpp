// The point of sale's two documents against a demo site: the rows of the ticket and invoice
// procedures, and printing them through their formats to a printer, a file or the print panel.
#include "fixtures.h"

#include "data/codigotiquete.h"
#include "data/sesion.h"
#include "data/dm.h"
#include "data/sqltext.h"
#include "core/appdir.h"
#include "core/dialogs.h"
#include "print/codigosdatos.h"
#include "print/ventanas/dtsetup.h"
#include "print/impresiondocumentos.h"
#include "print/renderers.h"
#include "print/reportjob.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QTest>

namespace {

// The warning text shown when no printer is installed; it is only compared when the machine has
// none.
const QString kNoPrinter = QStringLiteral("No hay impresoras instaladas!");

} // namespace

// Runs the point of sale's printing against a demo site. Every document that ReportJob draws is
// captured through its observer, so the checks can run without a real printer.
class tst_impresion : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::DemoSite> m_site;
    // The settings file lives next to the site directory, not inside it.
    QString m_settings;
    db::Connection m_cajero;   // writes as the cashier, as the point of sale does
    // The company connection with its default user; it prepares and clears data and reads the
    // procedures.
    db::Connection m_admin;
    // Recreated in init and dropped in cleanup, so the messages of each test start empty.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<Tfdm> m_dm;
    Sesion m_sesion;
    // Filled by the observer set in initTestCase and emptied in init.
    QList<PageDocument> m_printed;

    // Stores the preview key, then reloads the configuration so that Tfdm sees the new value;
    // without the reload the old setting stays in force.
    void setPreview(const QString &value)
    {
        llaves::guarde(m_admin, llaves::PrevisualizarImpresion, value);
        m_dm->cargue_configuracion();
    }

    // Inserts a stay as the cashier and answers the highest parq_id, which is the new row because
    // inserts happen one at a time. Type 1 reads back as AUTOMÓVIL and type 2 as MOTOCICLETA.
    int enter(const QString &plate, int type = 1)
    {
        m_cajero.execute(QStringLiteral("insert into parqueadero (parq_pref, parq_vehiculo, tivh_cod) values('PQ', ") +
                         sqltext::text(plate) + u',' + QString::number(type) + u')');
        return int(m_cajero.queryFirst(QStringLiteral("select max(parq_id) from parqueadero")).at(0).toInt());
    }

    // An invoice with one line per (total, VAT rate), VAT included; answers FACT_ID.
    int invoice(const QList<QPair<int, int>> &lines, const QString &received = QStringLiteral("NULL"))
    {
        // Each line's VAT is taken out of its VAT-included amount as amount × rate / (100 + rate).
        // For example, 11900 at 19 gives 1900, 2100 at 5 gives 100, and 1000 at 0 gives 0, for a
        // total of 15000 with 2000 VAT.
        qint64 total = 0, vat = 0;
        for (const auto &[amount, rate] : lines) {
            total += amount;
            vat += qRound64(amount * rate / (100.0 + rate));
        }
        // received is pasted into the SQL as it is, so the default "NULL" stores no amount
        // received.
        m_cajero.execute(QStringLiteral("INSERT INTO FACTURAS (PTVT_ID, VEND_COD, TERC_NIT, FACT_NUMERO, "
                                        "FACT_FECHA, FACT_IVAINC, PREF_PRE, NUMOK, VEHI_COD, FACT_IVAMONTO, "
                                        "FACT_TOTAL, FACT_RECIBIDO, BODE_COD) VALUES (1, 1, '52345678', '000001', "
                                        "CURRENT_DATE, 'S', 'PQ', 'N', 'ABC123', %1, %2, %3, '01')")
                             .arg(vat).arg(total).arg(received));
        const int id = int(m_cajero.queryFirst(QStringLiteral("select max(fact_id) from facturas")).at(0).toInt());
        int item = 0;
        for (const auto &[amount, rate] : lines) {
            const qint64 lineVat = qRound64(amount * rate / (100.0 + rate));
            // Every line has quantity 2 and unit price amount / 2 in integer division, so 5950
            // becomes 2975.
            m_cajero.execute(QStringLiteral("INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, BODE_COD, ARTI_COD, "
                                            "FADE_CANT, FADE_UNIDAD, FADE_PRUNIT, FADE_IVAPORC, FADE_IVAMONTO, "
                                            "FADE_CONSUMO, FADE_TOTAL, FADE_DESC, FADE_FACTOR) VALUES (%1, %2, '01', "
                                            "'PARQ-AUTO', 2, 'HORA', %3, %4, %5, 0, %6, "
                                            "'Servicio de parqueadero automóvil', 1)")
                                 .arg(id).arg(++item).arg(amount / 2).arg(rate).arg(lineVat).arg(amount));
        }
        return id;
    }

    db::Row firstRow(const QString &sql)
    {
        // An empty Row stands for "no row", which lets the procedures' misses be checked with
        // isEmpty.
        const QList<db::Row> rows = m_admin.query(sql);
        return rows.isEmpty() ? db::Row() : rows.first();
    }

private slots:
    void initTestCase()
    {
        m_site = std::make_unique<fixtures::DemoSite>();
        m_settings = m_site->directory() + QStringLiteral("/../tst_impresion.ini");
        m_cajero = m_site->company(QStringLiteral("CAJERO"));
        m_admin = m_site->company();
        // The observer is static, so cleanupTestCase removes it before this object's connections
        // and site go away.
        ReportJob::setObserver([this](const ReportJob &, const PageDocument &doc) { m_printed << doc; });
    }

    void init()
    {
        // The settings file and the site directory must be in place before Tfdm is built and reads
        // its configuration.
        ApplicationDirectory::useSettingsFile(m_settings);
        ApplicationDirectory::store(m_site->directory());
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_dm = std::make_unique<Tfdm>();
        // A fresh session each time, because the tests change sucursal, prefijo and
        // imprimir_al_grabar.
        m_sesion = Sesion();
        m_sesion.prefijo = QStringLiteral("PQ");
        m_sesion.usuario = QStringLiteral("CAJERO");
        m_sesion.nombre_usuario = QStringLiteral("Cajero de demostración");
        // The session is assigned before connecting, and the configuration is loaded only after
        // both connections are open.
        m_dm->asigne_sesion(&m_sesion);
        m_dm->conecte_general(m_site->serverEntry(), QStringLiteral("CAJERO"), QStringLiteral("cajero"));
        m_dm->conecte_empresa(m_site->serverEntry(), QStringLiteral("001"), QStringLiteral("CAJERO"),
                              QStringLiteral("cajero"));
        m_dm->cargue_configuracion();
        // The company dataset is opened and placed on company 001, which ContextoDocumento::de
        // reads the company's name and address from.
        m_dm->CCompania().open();
        m_dm->CCompania().locate(QStringLiteral("COMP_COD"), QStringLiteral("001"));
        // Each test starts without preview; previewKeyOffersTheSetupDialog turns it on for itself.
        setPreview(QStringLiteral("NO"));
        m_printed.clear();
    }

    void cleanup()
    {
        // Tfdm and the dialogs are destroyed before the admin connection deletes the rows.
        m_dm.reset();
        m_dialogs.reset();
        m_admin.execute(QStringLiteral("DELETE FROM PARQUEADERO"));
        m_admin.execute(QStringLiteral("DELETE FROM FACTURAS"));
        // Undoes eachDocumentOnItsOwnFormatsPaper: removes the TQ format and restores the PQ
        // ticket format to 3.15 × 6.0, the paper the other tests expect.
        m_admin.execute(QStringLiteral("DELETE FROM FORMATOS WHERE PREF_PRE = 'TQ'"));
        m_admin.execute(QStringLiteral("UPDATE FORMATOS SET FORM_PAPELAN = 3.15, FORM_PAPELAL = 6.0 "
                                       "WHERE TIDO_COD = 38 AND PREF_PRE = 'PQ'"));
    }

    void cleanupTestCase()
    {
        ReportJob::setObserver(nullptr);
        m_cajero.close();
        m_admin.close();
        m_site.reset();
        ApplicationDirectory::useSettingsFile(QString());
    }

    // ---- the procedures

    void ticketRowOfTheStay()
    {
        // The ClockSpan brackets the insert, so the stay's FECHA must fall between its start and
        // its end.
        fixtures::ClockSpan entrada;
        const int id = enter(QStringLiteral("ABC123"));
        entrada.end();
        // The procedure finds the stay by plate; the vehicle, tariff and owner fields come from
        // the demo site's data.
        const db::Row row = firstRow(QStringLiteral("select * from impr_parqueadero('ABC123')"));
        QVERIFY(!row.isEmpty());
        QVERIFY(entrada.contains(row.value(QStringLiteral("FECHA")).toDate()));
        QVERIFY(row.value(QStringLiteral("HORAINI")).toTime().isValid());
        QCOMPARE(row.value(QStringLiteral("MARCA")).toString(), QStringLiteral("Chevrolet"));
        QCOMPARE(row.value(QStringLiteral("LINEA")).toString(), QStringLiteral("Spark"));
        QCOMPARE(row.value(QStringLiteral("COLOR")).toString(), QStringLiteral("Rojo"));
        QCOMPARE(row.value(QStringLiteral("TIPO")).toString(), QStringLiteral("AUTOMÓVIL"));
        QCOMPARE(row.value(QStringLiteral("TARIFA")).toMoney(), db::Money::fromInteger(3000));
        QCOMPARE(row.value(QStringLiteral("MAXC")).toInt(), 10);
        QCOMPARE(row.value(QStringLiteral("NIT")).toString(), QStringLiteral("52345678"));
        QVERIFY(!row.value(QStringLiteral("NOMBRE")).toString().isEmpty());
        QCOMPARE(row.value(QStringLiteral("PREF")).toString(), QStringLiteral("PQ"));
        QCOMPARE(row.value(QStringLiteral("NUMERO")).toString(), QString::number(id).rightJustified(6, u'0'));
        // Whoever registered the stay, not whoever asks for the ticket.
        QCOMPARE(row.value(QStringLiteral("USUARIO")).toString().trimmed(), QStringLiteral("CAJERO"));
        // An unknown plate yields no row.
        QVERIFY(firstRow(QStringLiteral("select * from impr_parqueadero('NOPE01')")).isEmpty());
    }

    void ticketOfAClosedStayByItsIdentifier()
    {
        const int first = enter(QStringLiteral("ABC123"));
        // The first stay is marked as invoiced, then a motorcycle stay is opened for the same
        // plate. The plate alone yields the second stay, while passing the id yields the first.
        m_admin.execute(QStringLiteral("UPDATE PARQUEADERO SET PARQ_FACTURA = 99 WHERE PARQ_ID = %1").arg(first));
        const int second = enter(QStringLiteral("ABC123"), 2);
        QCOMPARE(firstRow(QStringLiteral("select * from impr_parqueadero('ABC123')")).value(QStringLiteral("TIPO")).toString(),
                 QStringLiteral("MOTOCICLETA"));
        const db::Row old = firstRow(QStringLiteral("select * from impr_parqueadero('ABC123', %1)").arg(first));
        QCOMPARE(old.value(QStringLiteral("TIPO")).toString(), QStringLiteral("AUTOMÓVIL"));
        QCOMPARE(old.value(QStringLiteral("PARQ_ID")).toInt(), first);
        QVERIFY(second != first);
    }

    void invoiceRowsAndBrackets()
    {
        // 19 % is bracket 1 and 5 % bracket 2 (their TARIFA_IVA codes); 0 % is exempt.
        const int id = invoice({{11900, 19}, {2100, 5}, {1000, 0}}, QStringLiteral("20000"));
        // impr_factura answers one row per detail line, so three lines give three rows. The
        // invoice totals are read from the first row.
        const QList<db::Row> rows = m_admin.query(QStringLiteral("select * from impr_factura(%1,0)").arg(id));
        QCOMPARE(rows.size(), 3);
        const db::Row &r = rows.first();
        QCOMPARE(r.value(QStringLiteral("PREF")).toString(), QStringLiteral("PQ"));
        QCOMPARE(r.value(QStringLiteral("NUMERO")).toString().size(), 6);
        // Bases without VAT: 11900 − 1900 = 10000 and 2100 − 100 = 2000. SUMAGR = 12000 is the
        // taxed base, SUBTOTAL adds the exempt 1000 to reach 13000, and CAMBIO = 20000 received −
        // 15000 = 5000.
        QCOMPARE(r.value(QStringLiteral("SUMA1")).toMoney(), db::Money::fromInteger(10000));
        QCOMPARE(r.value(QStringLiteral("IVA1")).toMoney(), db::Money::fromInteger(1900));
        QCOMPARE(r.value(QStringLiteral("SUMA2")).toMoney(), db::Money::fromInteger(2000));
        QCOMPARE(r.value(QStringLiteral("IVA2")).toMoney(), db::Money::fromInteger(100));
        QCOMPARE(r.value(QStringLiteral("SUMAEX")).toMoney(), db::Money::fromInteger(1000));
        QCOMPARE(r.value(QStringLiteral("SUMAGR")).toMoney(), db::Money::fromInteger(12000));
        QCOMPARE(r.value(QStringLiteral("SUBTOTAL")).toMoney(), db::Money::fromInteger(13000));
        QCOMPARE(r.value(QStringLiteral("TOTALFAC")).toMoney(), db::Money::fromInteger(15000));
        QCOMPARE(r.value(QStringLiteral("CAMBIO")).toMoney(), db::Money::fromInteger(5000));
        QCOMPARE(r.value(QStringLiteral("NOMVENDEDOR")).toString().isEmpty(), false);
        QCOMPARE(r.value(QStringLiteral("TIPOVH")).toString(), QStringLiteral("AUTOMÓVIL"));
        QCOMPARE(r.value(QStringLiteral("CONTCRED")).toString().trimmed(), QStringLiteral("CONTADO"));
        QCOMPARE(rows.at(1).value(QStringLiteral("ITEM")).toInt(), 2);
        QCOMPARE(rows.at(1).value(QStringLiteral("SUBTOTIT")).toMoney(), db::Money::fromInteger(2000));
        // The exempt line's VAT rate comes back as zero money, not as null.
        QCOMPARE(rows.at(2).value(QStringLiteral("IVAPORC")).toMoney(), db::Money());
        // Every column the invoice codes bind is there, even those this program leaves empty.
        for (const char *name : {"OBS", "ZONANOM", "FORMAPAGO3", "PUNTOSVENC", "FECPTOS", "HORAFIN", "CARGOS",
                                 "OBSITEM", "VLOTE", "LARGO", "INALC", "FACTOR", "CODRECAUDOR", "TOTINALC"})
            QVERIFY2(r.indexOf(QLatin1String(name)) >= 0, name);
        // An invoice id that does not exist yields no rows.
        QVERIFY(m_admin.query(QStringLiteral("select * from impr_factura(-5,0)")).isEmpty());
        // No receipt yet: no payment forms.
        QVERIFY(r.value(QStringLiteral("MONTOPAGO1")).isNull());
    }

    void invoicePaymentFormsFromItsReceipt()
    {
        const int id = invoice({{11900, 19}});
        // A receipt of 11900 paying this invoice (document type 31) in two forms: 10000 under form
        // 1 and 1900 under form 3, which read back as EFECTIVO and TARJETA CRÉDITO. The third slot
        // stays null.
        m_cajero.execute(QStringLiteral("INSERT INTO RECIBOS_CAJA (CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, RECA_FECHA, "
                                        "RECA_MONTO, NUMOK) VALUES (1, 61, 'RC', '000001', CURRENT_DATE, 11900, 'N')"));
        const int receipt = int(m_cajero.queryFirst(QStringLiteral("select max(reca_id) from recibos_caja")).at(0).toInt());
        m_cajero.execute(QStringLiteral("INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, "
                                        "RCDE_ABONO, RCDE_SUCURSAL) VALUES (%1, 1, 31, %2, 11900, '0')").arg(receipt).arg(id));
        m_cajero.execute(QStringLiteral("INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_MONTO) "
                                        "VALUES (%1, 1, 1, 10000)").arg(receipt));
        m_cajero.execute(QStringLiteral("INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_MONTO) "
                                        "VALUES (%1, 2, 3, 1900)").arg(receipt));
        const db::Row r = firstRow(QStringLiteral("select * from impr_factura(%1,0)").arg(id));
        QCOMPARE(r.value(QStringLiteral("FORMAPAGO1")).toString(), QStringLiteral("EFECTIVO"));
        QCOMPARE(r.value(QStringLiteral("MONTOPAGO1")).toMoney(), db::Money::fromInteger(10000));
        QCOMPARE(r.value(QStringLiteral("FORMAPAGO2")).toString(), QStringLiteral("TARJETA CRÉDITO"));
        QCOMPARE(r.value(QStringLiteral("MONTOPAGO2")).toMoney(), db::Money::fromInteger(1900));
        QVERIFY(r.value(QStringLiteral("FORMAPAGO3")).isNull());
        // cleanup does not clear receipts, so they are deleted here.
        m_admin.execute(QStringLiteral("DELETE FROM RECIBOS_CAJA"));
    }

    void companyCodesFollowTheBranch_data()
    {
        QTest::addColumn<int>("sucursal");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("tels");
        // Without a branch the company's own name, address and both phones are used. Branch 1 has
        // its own name and a single phone, and branch 7, which has no row, leaves all three empty.
        QTest::newRow("no branch") << 0 << "Parqueadero Plaza Central S.A.S." << "Calle 19 # 7-48, Bogotá D.C."
                                   << "(601) 555 0147 - 310 555 0147";
        QTest::newRow("branch 1") << 1 << "Sede Plaza Central" << "Calle 19 # 7-48, Bogotá D.C." << "(601) 555 0147";
        QTest::newRow("branch without a row") << 7 << "" << "" << "";
    }

    void companyCodesFollowTheBranch()
    {
        QFETCH(int, sucursal);
        QFETCH(QString, nombre);
        QFETCH(QString, dir);
        QFETCH(QString, tels);
        // Both the session's branch and the one Tfdm loads are set, before the context reads them.
        m_sesion.sucursal = sucursal;
        m_dm->cargue_agencia(sucursal);
        const ContextoDocumento context = ContextoDocumento::de(*m_dm);
        QCOMPARE(context.nombre_compania, nombre);
        QCOMPARE(context.direccion_compania, dir);
        QCOMPARE(context.telefonos_compania, tels);
        // NIT and header are always the company's.
        QCOMPARE(context.nit_compania, QStringLiteral("900123456-8"));
        QVERIFY(context.encabezado_compania.startsWith(QStringLiteral("Responsable de IVA.")));
        QCOMPARE(context.usuario, QStringLiteral("CAJERO"));
        // The amount in words comes from Tfdm's numero_a_letras.
        QCOMPARE(context.letras(db::Money::fromInteger(1000)), m_dm->numero_a_letras(db::Money::fromInteger(1000)));
    }

    void invoiceRegistrarFromItsAuditRow()
    {
        const int id = invoice({{1190, 19}});
        // The registrar is the user who inserted the invoice. For an invoice id that does not
        // exist the answer is an empty string.
        QCOMPARE(CodigosFactura::usuario_registro(m_admin, id), QStringLiteral("CAJERO"));
        QCOMPARE(CodigosFactura::usuario_registro(m_admin, id + 1000), QString());
    }

    void formatsPrinterAndPaper_data()
    {
        QTest::addColumn<bool>("previsualizar");
        QTest::addColumn<QByteArray>("map");   // null: no printer map file
        QTest::addColumn<QStringList>("messages");
        // A map naming a printer that is not installed shows no message. Preview never reads the
        // map. A missing map shows one message starting with "Error abriendo el archivo".
        QTest::newRow("mapped to a printer that is not installed") << false << QByteArray("POS80,Caja 1\n") << QStringList();
        QTest::newRow("previewing reads no map") << true << QByteArray() << QStringList();
        QTest::newRow("missing map") << false << QByteArray() << QStringList{QStringLiteral("Error abriendo el archivo")};
    }

    void formatsPrinterAndPaper()
    {
        QFETCH(bool, previsualizar);
        QFETCH(QByteArray, map);
        QFETCH(QStringList, messages);
        // The printer map is saved, removed and optionally replaced, then written back right after
        // apliqueFormato, before the comparisons, so that a failing comparison cannot leave it
        // changed.
        const QString path = m_site->file(QStringLiteral("impresoras.cfg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        file.close();
        QFile::remove(path);
        if (!map.isNull()) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(map);
            file.close();
        }
        ImpresionDocumentos impresion(*m_dm, m_sesion);
        ReportJob job;
        m_dialogs->clear();
        apliqueFormato(job, *m_dm, impresion.formatoFactura(), previsualizar);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(saved);
        file.close();
        // The invoice format's paper is 3.15 × 6.0, as cleanup leaves it.
        QCOMPARE(job.paperSize, QSizeF(3.15, 6.0));
        // A name that is not installed leaves the default printer.
        if (!ReportJob::installedPrinters().contains(QStringLiteral("Caja 1")))
            QCOMPARE(job.printerName, QString());
        QStringList shown;
        // The error message continues past its fixed start, so only that start is kept for the
        // comparison.
        for (const QString &text : m_dialogs->texts())
            shown << (text.startsWith(QStringLiteral("Error abriendo el archivo")) ? QStringLiteral("Error abriendo el archivo")
                                                                                  : text);
        QCOMPARE(shown, messages);
    }

    // ---- printing through the formats

    void ticketGoesToTheFormatsPrinterOrSaysThereIsNone()
    {
        const int id = enter(QStringLiteral("ABC123"));
        ImpresionDocumentos impresion(*m_dm, m_sesion);
        QVERIFY(impresion.hayFormatoIngreso());
        QVERIFY(!impresion.previsualizar());
        m_dialogs->clear();
        const bool printed = impresion.imprima_tiquete(id, QStringLiteral("ABC123"));
        // The observer receives the drawn document even when no printer is installed, so the
        // layout checks hold on any machine.
        QCOMPARE(m_printed.size(), 1);
        const PageDocument &doc = m_printed.first();
        QCOMPARE(doc.title, QStringLiteral("Tiquete parqueadero ABC123"));
        QCOMPARE(doc.paper, QSizeF(3.15, 6.0));
        const PageItem *plate = doc.findText(0, QStringLiteral("ABC123"));
        QVERIFY(plate);
        QCOMPARE(plate->font, (PageFont{QStringLiteral("Arial"), 16}));
        // Format units are 0.0021 in across and 0.003 in down. The plate at (450, 460) lands at
        // (0.945, 1.38) in.
        QVERIFY(qAbs(plate->from.x() - 450 * 0.0021) < 1e-9);
        QVERIFY(qAbs(plate->from.y() - 460 * 0.003) < 1e-9);
        QVERIFY(doc.findText(0, QStringLiteral("Parqueadero Plaza Central S.A.S.")));
        QVERIFY(doc.findText(0, QStringLiteral("Chevrolet")));
        QVERIFY(doc.findText(0, QString::number(id).rightJustified(6, u'0')));
        // TARIFA in currency style with the Colombian locale the program sets.
        const PageItem *tariff = doc.findText(0, QStringLiteral("$3.000"));
        // On failure, all the page's texts are printed joined by '|'.
        QVERIFY2(tariff, qPrintable(doc.texts(0).join(u'|')));
        QCOMPARE(tariff->align, PageItem::Align::Right);
        // The return value and the warning are checked only where no printer is installed.
        if (ReportJob::installedPrinters().isEmpty()) {
            QVERIFY(!printed);
            QCOMPARE(m_dialogs->texts(DialogKind::Warning), QStringList{kNoPrinter});
        }
    }

    // The demo ticket carries the stay's code as a Code 128 bar code that a scanner reads back
    // from the printed page, at a thermal printer's resolution and at 300 dpi.
    void ticketsBarCodeReadsBackAsItsStay()
    {
        const int id = enter(QStringLiteral("ABC123"));
        ImpresionDocumentos impresion(*m_dm, m_sesion);
        impresion.imprima_tiquete(id, QStringLiteral("ABC123"));
        QCOMPARE(m_printed.size(), 1);
        const PageDocument &doc = m_printed.first();
        const QString codigo = fixtures::codigo_tiquete(m_admin, QStringLiteral("ABC123"));
        // The printed code must decode back to the stay's id.
        QCOMPARE(codigotiquete::lea(codigo)->id, qint64(id));
        int barras = 0;
        double pie = 0;
        for (const PageItem &item : doc.pages.at(0).items)
            if (item.kind == PageItem::Kind::Bitmap) {
                ++barras;
                // 1200 format units across a 3.15 in ticket, from x = 150, and 0.3 of that high.
                QVERIFY(qAbs(item.size.width() - 1200 * 0.0021) < 1e-9);
                QVERIFY(qAbs(item.size.height() - 0.3 * 1200 * 0.0021) < 0.01);
                QVERIFY(qAbs(item.from.x() - 150 * 0.0021) < 1e-9);
                // Keeps the bitmap's bottom edge to compare with the digits printed under it.
                pie = item.from.y() + item.size.height();
            }
        QCOMPARE(barras, 1);
        // The digits under the bars, for a cashier to type when the bars do not read.
        const PageItem *digitos = doc.findText(0, codigo);
        QVERIFY(digitos);
        // font.size / 72 turns points into inches; an 8 pt font, for example, is about 0.111 in.
        QVERIFY(digitos->from.y() - digitos->font.size / 72 > pie);  // its baseline, less the font's height
        fixtures::SharedTempDir dir;
        const QString pdf = dir.file(QStringLiteral("tiquete.pdf"));
        QString error;
        // The page is written to a PDF, rasterised in gray by pdftoppm (first page only), and read
        // by zbarimg. Both programs have to be on the PATH, and zbarimg prints "CODE-128:" before
        // the decoded text.
        QVERIFY2(render::pdf(doc, pdf, &error), qPrintable(error));
        for (const int dpi : {203, 300}) {
            const QString png = dir.file(QStringLiteral("tiquete%1").arg(dpi));
            QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"), {"-r", QString::number(dpi), "-png", "-gray", "-singlefile",
                                                                    "-f", "1", "-l", "1", pdf, png}),
                     0);
            QProcess zbar;
            zbar.start(QStringLiteral("zbarimg"), {"-q", png + ".png"});
            QVERIFY(zbar.waitForFinished(60000));
            QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(),
                     QStringLiteral("CODE-128:") + codigo);
        }
    }

    void eachDocumentOnItsOwnFormatsPaper_data()
    {
        QTest::addColumn<QString>("prefijo");
        // With PQ, the ticket format (TIDO_COD 38) shrinks to 2.28 × 4.0 while the invoice format
        // keeps 3.15 × 6.0. With TQ, only a ticket format exists, so the invoice falls back to
        // letter.
        QTest::newRow("beside the invoice's format") << "PQ";
        QTest::newRow("without an invoice format") << "TQ";
    }
    void eachDocumentOnItsOwnFormatsPaper()
    {
        QFETCH(QString, prefijo);
        if (prefijo == QLatin1String("PQ"))
            m_admin.execute(QStringLiteral("UPDATE FORMATOS SET FORM_PAPELAN = 2.28, FORM_PAPELAL = 4.0 "
                                           "WHERE TIDO_COD = 38 AND PREF_PRE = 'PQ'"));
        else
            m_admin.execute(QStringLiteral("INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_ENTRELINEA, FORM_FONT, FORM_FSIZE, "
                                           "FORM_PAPELAN, FORM_PAPELAL) VALUES (38, 'TQ', 50, 'Arial', 8, 2.28, 4.0)"));
        m_sesion.prefijo = prefijo;
        const int id = enter(QStringLiteral("ABC123"));
        const int factura = invoice({{5950, 19}});
        ImpresionDocumentos impresion(*m_dm, m_sesion);
        // Printing ticket, invoice and ticket again shows that the ticket's paper comes back after
        // the invoice used its own.
        impresion.imprima_tiquete(id, QStringLiteral("ABC123"));
        impresion.imprima_factura(factura, QStringLiteral("000001"));
        impresion.imprima_tiquete(id, QStringLiteral("ABC123"));
        QCOMPARE(m_printed.size(), 3);
        QCOMPARE(m_printed.at(0).paper, QSizeF(2.28, 4.0));
        // The invoice never keeps the ticket's paper: its own, or letter without a format.
        QCOMPARE(m_printed.at(1).paper, prefijo == QLatin1String("PQ") ? QSizeF(3.15, 6.0) : PageDocument::letter());
        QCOMPARE(m_printed.at(2).paper, QSizeF(2.28, 4.0));
    }

    void ticketToAFileReadsBackTheSame()
    {
        QStringList status;
        // Records the status line's text at each change, so both the progress text and its reset
        // are seen.
        connect(&m_dm->statusLine(), &StatusLine::changed, this, [&] { status << m_dm->statusLine().text(); });
        const int id = enter(QStringLiteral("KDL482"));
        ImpresionDocumentos impresion(*m_dm, m_sesion);
        fixtures::SharedTempDir dir;
        // With the File destination, the document is written to the .ndr file, and reading that
        // file back must give exactly the document the observer received.
        impresion.job().defaultDestination = ReportDestination::File;
        impresion.job().outputFileName = dir.file(QStringLiteral("tiquete.ndr"));
        QVERIFY(impresion.imprima_tiquete(id, QStringLiteral("KDL482")));
        PageDocument back;
        QString error;
        QVERIFY2(render::readNdr(dir.file(QStringLiteral("tiquete.ndr")), back, &error), qPrintable(error));
        QCOMPARE(back, m_printed.last());
        QVERIFY(back.findText(0, QStringLiteral("Renault")));
        // The page progress showed, then the status line went back to what it said.
        QCOMPARE(status, (QStringList{QStringLiteral("Generando pag 1"), QString()}));
    }

    void invoicePrintsAtOnceOrWaitsForThePanel_data()
    {
        QTest::addColumn<bool>("alGrabar");
        QTest::newRow("imprimir al grabar") << true;
        QTest::newRow("panel de impresión") << false;
    }

    void invoicePrintsAtOnceOrWaitsForThePanel()
    {
        QFETCH(bool, alGrabar);
        // When imprimir_al_grabar is true, entregue_factura prints at once and answers false.
        // Otherwise it answers true and holds the invoice until imprima_pendiente prints it.
        m_sesion.imprimir_al_grabar = alGrabar;
        const int id = invoice({{5950, 19}}, QStringLiteral("10000"));
        const QString numero = m_admin.queryFirst(QStringLiteral("select fact_numero from facturas where fact_id = %1")
                                                      .arg(id)).at(0).toString();
        ImpresionDocumentos impresion(*m_dm, m_sesion);
        QCOMPARE(impresion.entregue_factura(id, numero), !alGrabar);
        QCOMPARE(impresion.hayPendiente(), !alGrabar);
        if (!alGrabar) {
            QVERIFY(m_printed.isEmpty());
            impresion.imprima_pendiente();
            QVERIFY(!impresion.hayPendiente());
        }
        QCOMPARE(m_printed.size(), 1);
        const PageDocument &doc = m_printed.first();
        QCOMPARE(doc.title, QStringLiteral("Factura de venta No. ") + numero);
        const QStringList texts = doc.texts(0);
        QVERIFY2(texts.contains(numero), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(QStringLiteral("CAJERO")));   // CODIGO USUARIO
        QVERIFY(texts.contains(QStringLiteral("1")));        // NUMERO PAGINA
        QVERIFY(texts.contains(QStringLiteral("EFECTIVO")) == false);  // no receipt yet
        // "TOTAL FACTURA LETRAS" in three pieces of the words.
        QVERIFY2(std::any_of(texts.begin(), texts.end(), [](const QString &t) { return t.startsWith(u"CINCO MIL"); }),
                 qPrintable(texts.join(u'|')));
        // Liquidation items marked to move follow the one detail line (100 units per line).
        const PageItem *total = nullptr;
        // The total is the 10 pt text containing "5.950". Its y is (1010 + 100) × 0.003 = 3.33 in:
        // the item placed at 1010 moves down by the single detail line of 100 units.
        for (const PageItem &item : doc.pages.first().items)
            if (item.kind == PageItem::Kind::Text && item.text.contains(QStringLiteral("5.950")) &&
                item.font.size == 10)
                total = &item;
        QVERIFY2(total, qPrintable(texts.join(u'|')));
        QVERIFY(qAbs(total->from.y() - (1010 + 100) * 0.003) < 1e-9);
    }

    void previewKeyOffersTheSetupDialog()
    {
        // With preview on, printing opens TdtSetupForm modally. The zero-delay timer runs inside
        // that dialog's event loop, records its title and presses Escape.
        setPreview(QStringLiteral("SI"));
        const int id = enter(QStringLiteral("ABC123"));
        ImpresionDocumentos impresion(*m_dm, m_sesion);
        QVERIFY(impresion.previsualizar());
        QString caption;
        QTimer::singleShot(0, [&] {
            if (auto *setup = qobject_cast<TdtSetupForm *>(QApplication::activeModalWidget())) {
                caption = setup->windowTitle();
                QTest::keyClick(setup, Qt::Key_Escape);
            }
        });
        // Cancelled in the dialog: nothing is drawn or printed.
        QVERIFY(!impresion.imprima_tiquete(id, QStringLiteral("ABC123")));
        QCOMPARE(caption, QStringLiteral("Opciones"));
        QVERIFY(m_printed.isEmpty());
        // Cancelling marks the job as aborted and returns false.
        QVERIFY(impresion.job().aborted);
    }

    void panelDismissedPrintsNothing()
    {
        m_sesion.imprimir_al_grabar = false;
        const int id = enter(QStringLiteral("ABC123"));
        ImpresionDocumentos impresion(*m_dm, m_sesion);
        // With imprimir_al_grabar false, the ticket is held as pending along with its plate. After
        // descarte_pendiente, imprima_pendiente has nothing left to print.
        QVERIFY(impresion.entregue_tiquete(id, QStringLiteral("ABC123")));
        QVERIFY(impresion.pendienteEsTiquete());
        QCOMPARE(impresion.placaPendiente(), QStringLiteral("ABC123"));
        impresion.descarte_pendiente();
        impresion.imprima_pendiente();
        QVERIFY(m_printed.isEmpty());
    }

    void withoutAFormatTheDocumentIsEmpty()
    {
        // Prefix ZZ has no formats, yet the ticket still reaches the observer as one page with no
        // items.
        m_sesion.prefijo = QStringLiteral("ZZ");
        const int id = enter(QStringLiteral("ABC123"));
        ImpresionDocumentos impresion(*m_dm, m_sesion);
        QVERIFY(!impresion.hayFormatoIngreso());
        QVERIFY(!impresion.hayFormatoFactura());
        impresion.imprima_tiquete(id, QStringLiteral("ABC123"));
        QCOMPARE(m_printed.size(), 1);
        QCOMPARE(m_printed.first().pageCount(), 1);
        QVERIFY(m_printed.first().pages.first().items.isEmpty());
    }
};

QTEST_MAIN(tst_impresion)
#include "tst_impresion.moc"
