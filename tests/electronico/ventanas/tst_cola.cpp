// The queue of electronic documents over the demo installation: a sale of the point of sale
// queues its signed document with the CUDE of what was stored, nothing happens with electronic
// issue off, a missing certificate never stops a sale, the printed invoice carries the CUDE and
// a QR code that zbarimg reads back from the PDF, and the sender drains the queue against a
// stand-in service that is down, slow or refuses, across a restart.
#include "data/sqltext.h"
#include "colacups.h"
#include "modulosdemo.h"
#include "../compania_demo.h"
#include "../cude_factura.h"
#include "../servicio_dian.h"

#include "electronico/cola.h"
#include "electronico/configuracion.h"
#include "electronico/ventanas/emisionventas.h"
#include "electronico/firma.h"
#include "electronico/lectura.h"
#include "electronico/remitente.h"
#include "electronico/ventanas/docselectronicos.h"
#include "pos/cajon.h"
#include "pos/ventapos.h"
#include "print/impresiondocumentos.h"
#include "print/renderers.h"
#include "print/reportjob.h"
#include "print/ventanas/mypreview.h"
#include "print/ventanas/reportdevices.h"

#include <QAbstractItemModelTester>
#include <QCryptographicHash>
#include <QHeaderView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QTableView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

using db::Money;
using namespace electronico;

class tst_cola : public QObject {
    Q_OBJECT

    EntornoDemo e;
    ColaCups m_impresora;
    QTemporaryDir m_dir;
    ModulosDemo m_modulos;
    std::unique_ptr<VentaPos> m_venta;
    Cajon m_sinCajon;
    int m_placas = 0;
    // The clock of the sales and signatures: a day's moment, whatever the real clock says.
    QDateTime m_ahora = QDateTime(QDate(2024, 5, 1), QTime(15, 0, 0), Qt::UTC);
    std::function<QDateTime()> reloj() { return [this] { return m_ahora; }; }

    void active(const QString &certificado = QString())
    {
        e.config(llaves::EmitirElectronico, "SI");
        e.config(llaves::IdentificadorSoftware, "56f2ae4e-9812-4fad-9255-08fcfcd5ccb0");
        e.config(llaves::PinSoftware, "12345");
        e.config(llaves::RutaCertificado, certificado.isEmpty() ? m_dir.filePath("cert.p12") : certificado);
        e.config(llaves::ClaveCertificado, "clave de prueba");
    }

    // A cash sale of one started hour of type 10 (1,750, VAT 19 % included); answers FACT_ID.
    // Without `conDocumento` the program stops between the invoice and its document.
    qint64 venda(const QString &cliente = QString(), bool conDocumento = true)
    {
        m_venta = std::make_unique<VentaPos>(m_modulos.modulos(), e.sesion);
        m_venta->cargue_referencias();
        m_venta->al_almacenar = conDocumento ? emision(*e.dm, reloj()) : nullptr;
        m_venta->reloj = reloj();
        const QString placa = QStringLiteral("EL%1").arg(++m_placas, 4, 10, QLatin1Char('0'));
        if (!m_venta->ingrese(placa, 10))
            return 0;
        if (!cliente.isEmpty())
            m_venta->cambie_cliente(cliente);
        if (!m_venta->inicie_salida(placa))
            return 0;
        m_venta->reciba(Money::fromInteger(2000));
        if (m_venta->grabe_contado(m_sinCajon) != VentaPos::Resultado::Grabado || !m_venta->ultima())
            return 0;
        e.undo << QStringLiteral("delete from documentos_electronicos where fact_id = %1").arg(m_venta->ultima()->factura);
        return m_venta->ultima()->factura;
    }

    // Documents go straight to the format's printer, the private queue, without the setup dialog.
    void sin_previsualizar()
    {
        e.config(llaves::PrevisualizarImpresion, QStringLiteral("NO"));
    }

    int documentos() { return e.count(QStringLiteral("select count(*) from documentos_electronicos")); }

    // The invoice's printed document as the demo format draws it.
    PageDocument imprima(qint64 id, ReportDestination destino = ReportDestination::File)
    {
        ImpresionDocumentos impresion(*e.dm, e.sesion);
        enlace_impresion(impresion, *e.dm);
        PageDocument impreso;
        const fixtures::AtScopeEnd sinObservador([] { ReportJob::setObserver(nullptr); });
        ReportJob::setObserver([&impreso](const ReportJob &, const PageDocument &d) { impreso = d; });
        impresion.job().permissions.setupDialog = false;
        impresion.job().defaultDestination = destino;
        impresion.job().destination = destino;
        impresion.job().outputFileName = m_dir.filePath("factura.ndr");
        const bool ok = impresion.imprima_factura(int(id), QString());
        [ok] { QVERIFY(ok); }();
        return impreso;
    }

    // What zbarimg reads on the first page of a PDF rasterized in gray at `dpi`.
    QString lea_qr(const QString &pdf, int dpi)
    {
        const QString png = m_dir.filePath(QStringLiteral("lectura"));
        const QStringList args{"-r", QString::number(dpi), "-png", "-gray", "-singlefile", "-f", "1", "-l", "1", pdf, png};
        if (QProcess::execute("pdftoppm", args) != 0)
            return QStringLiteral("(pdftoppm failed on %1)").arg(pdf);
        QProcess zbar;
        zbar.start("zbarimg", {"--raw", "-q", png + ".png"});
        if (!zbar.waitForFinished(60000))
            return QStringLiteral("(zbarimg did not finish)");
        return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    }

    // A round of the sender over the documents due at `t`.
    static void ronda(Remitente &r, const QDateTime &t)
    {
        QSignalSpy fin(&r, &Remitente::ronda_terminada);
        r.envie_pendientes(t);
        QVERIFY(fin.count() == 1 || fin.wait(60000));
    }

private slots:
    void initTestCase()
    {
        // The printer, before anything asks the system for printers.
        QString porque;
        if (!m_impresora.arranque(QStringLiteral("CAJA"), QStringLiteral("Salida"), &porque))
            QFAIL(qPrintable(porque));
        e.initTestCase(QStringLiteral("tst_cola"));
        e.company.execute(QStringLiteral("insert into tipo_vehiculo (tivh_cod, tich_nom, tivh_tarifa, tivh_max, tivh_fijo, tivh_articulo) values (10, 'PRUEBA', 1750, 0, 0, 'PARQ-AUTO')"));
        cree_certificado_prueba(m_dir.filePath("cert.p12"), "clave de prueba", "Parqueadero Plaza Central S.A.S.");
        QFile pem(m_dir.filePath("cert.pem"));
        QVERIFY(pem.open(QIODevice::WriteOnly));
        pem.write(Certificado::cargue(m_dir.filePath("cert.p12"), "clave de prueba").pem());
    }
    void init()
    {
        e.init();
        // The sales happen on the test's day, long before the demo's lock date.
        e.config(llaves::FechaBloqueo, QString());
        abra_compania(e);
        m_modulos.init(e);
    }
    void cleanup()
    {
        m_venta.reset();
        m_modulos.cleanup();
        e.cleanup();
    }
    void cleanupTestCase() { e.cleanupTestCase(); }

    // The default of every installation: no hook, no document, the sale as before.
    void apagado()
    {
        QVERIFY(!Configuracion::lea(*e.dm).activo);
        QVERIFY(!emision(*e.dm));
        QVERIFY(venda() != 0);
        QCOMPARE(documentos(), 0);
    }

    // The stored document's CUDE is the hash of the stored invoice's values, written out here.
    void venta_encolada_data()
    {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("adquirente");
        QTest::newRow("consumidor final") << QString() << "222222222222";
        QTest::newRow("cliente con NIT") << "800197268" << "800197268";
        QTest::newRow("tercero desconocido") << "999999" << "222222222222";
    }
    void venta_encolada()
    {
        QFETCH(QString, cliente);
        QFETCH(QString, adquirente);
        active();
        const qint64 id = venda(cliente);
        QVERIFY(id != 0);
        const std::optional<Fila> f = Cola(*e.dm).fila(id);
        QVERIFY(f);
        QCOMPARE(f->estado, kPendiente);
        QCOMPARE(f->intentos, 0);
        const CudeFactura esperado = cude_factura(e.company, id, f->emision, "900123456", adquirente, "12345", "2");
        QCOMPARE(f->numero, esperado.numero);
        QCOMPARE(f->cude, esperado.cude);
        QVERIFY(f->qr.contains("DocAdq=" + adquirente + "\n"));
        // Signed at the sale, at the sale's moment: the tax authority wants the signature on the
        // day of issue.
        QVERIFY(f->xml.contains(f->cude.toUtf8()));
        QVERIFY(f->xml.contains("<ds:SignatureValue>"));
        QVERIFY(f->xml.contains("<xades:SigningTime>2024-05-01T10:00:00-05:00</xades:SigningTime>"));
        QCOMPARE(regla_dian(f->xml, "12345", m_dir.filePath("cert.pem"), m_dir.filePath("juzgado.xml")), QString());
        // Nothing left to sign.
        Fila leida = *f;
        QVERIFY(Cola(*e.dm).firme(leida, Configuracion::lea(*e.dm)));
        QCOMPARE(Cola(*e.dm).fila(id)->xml, f->xml);
        QCOMPARE(e.messages(), QStringList());
    }

    // The document read back from a stored sale: the customer's record, the point of sale, the
    // line, and the latest authorisation of the invoice's prefix (an older one stays in the table).
    void documento_leido()
    {
        active();
        const qint64 id = venda(QStringLiteral("800197268"));
        QVERIFY(id != 0);
        const QString prefijo = e.company.queryFirst(QStringLiteral("select pref_pre from facturas where fact_id = %1").arg(id))
                                    .at(0).toString().trimmed();
        const QDate manana = QDate::currentDate().addDays(1);
        e.company.execute(QStringLiteral("insert into autorizaciones (tido_cod, pref_pre, auto_fecha, auto_vence, auto_inicial, "
                                         "auto_final, auto_numero) values (31, '%1', %2, %3, "
                                         "'900000', '999999', '18760000099999')")
                              .arg(prefijo, sqltext::date(manana), sqltext::date(manana.addDays(365))));
        e.undo << QStringLiteral("delete from autorizaciones where auto_numero = '18760000099999'");
        const std::optional<Documento> d = lea_documento(*e.dm, Configuracion::lea(*e.dm), lea_emisor(*e.dm), id,
                                                         QDateTime::currentDateTime());
        QVERIFY(d);
        QCOMPARE(d->resolucion.numero, QStringLiteral("18760000099999"));
        QCOMPARE(d->resolucion.desde, manana);
        QCOMPARE(d->resolucion.inicial, QStringLiteral("900000"));
        QCOMPARE(d->resolucion.prefijo, prefijo);
        const db::Row t = e.company.queryFirst("select terc_nom, terc_dir from terceros where terc_nit = '800197268'");
        QCOMPARE(d->adquirente.identificacion, QStringLiteral("800197268"));
        QCOMPARE(d->adquirente.nombre, t.at(0).toString());
        QCOMPARE(d->adquirente.direccion, t.at(1).toString());
        QCOMPARE(d->adquirente.tipo_identificacion, QStringLiteral("31"));
        QCOMPARE(d->caja.placa, QStringLiteral("POS-") + e.sesion.punto_venta);
        QCOMPARE(int(d->lineas.size()), 1);
        QCOMPARE(d->lineas[0].base + d->lineas[0].iva, Money::fromInteger(1750));
        QCOMPARE(d->lineas[0].base, *Money::parse("1470.59"));
        // Several lines come in their order, each once, whatever the authorisations.
        const db::Row l = e.company.queryFirst(QStringLiteral("select fade_item, bode_cod from facturas_detalle where fact_id = %1").arg(id));
        e.company.execute(QStringLiteral("insert into facturas_detalle (fact_id, fade_item, bode_cod, arti_cod, fade_desc, "
                                         "fade_cant, fade_total) values (%1, %2, '%3', 'PARQ-MOTO', 'Segunda', 2, 500)")
                              .arg(id).arg(l.at(0).toInt() - 1).arg(l.at(1).toString()));
        const std::optional<Documento> dos = lea_documento(*e.dm, Configuracion::lea(*e.dm), lea_emisor(*e.dm), id,
                                                           QDateTime::currentDateTime());
        QCOMPARE(int(dos->lineas.size()), 2);
        QCOMPARE(dos->lineas[0].descripcion, QStringLiteral("Segunda"));
        QCOMPARE(dos->lineas[0].base, Money::fromInteger(500));
        QCOMPARE(dos->lineas[1].base + dos->lineas[1].iva, Money::fromInteger(1750));
        QCOMPARE(dos->lineas[1].item, 2);
        QCOMPARE(dos->adquirente.nombre, d->adquirente.nombre);
        // A line annulled before the save stays out, as on paper.
        e.company.execute(QStringLiteral("insert into facturas_detalle (fact_id, fade_item, bode_cod, arti_cod, fade_desc, "
                                         "fade_cant, fade_total, fade_anulado) values (%1, %2, '%3', 'PARQ-MOTO', 'Anulada', "
                                         "1, 900, 'S')")
                              .arg(id).arg(l.at(0).toInt() + 1).arg(l.at(1).toString()));
        QCOMPARE(int(lea_documento(*e.dm, Configuracion::lea(*e.dm), lea_emisor(*e.dm), id, QDateTime::currentDateTime())
                         ->lineas.size()),
                 2);
        // A per-unit consumption tax the document cannot express: refused, with what to do.
        e.company.execute(QStringLiteral("update facturas_detalle set fade_consumo = 50 where fact_id = %1 and fade_item = %2")
                              .arg(id).arg(l.at(0).toInt() - 1));
        QVERIFY_THROWS_EXCEPTION(ErrorDocumento, lea_documento(*e.dm, Configuracion::lea(*e.dm), lea_emisor(*e.dm), id,
                                                               QDateTime::currentDateTime()));
        QVERIFY(!lea_documento(*e.dm, Configuracion::lea(*e.dm), lea_emisor(*e.dm), 987654321, QDateTime::currentDateTime()));
    }

    // Without its certificate the sale is stored all the same; the document waits in ERROR
    // with the reason, and the owner is told.
    void sin_certificado()
    {
        active(m_dir.filePath("no existe.p12"));
        const qint64 id = venda();
        QVERIFY(id != 0);
        const std::optional<Fila> f = Cola(*e.dm).fila(id);
        QVERIFY(f);
        QCOMPARE(f->estado, kError);
        QVERIFY2(f->respuesta.contains("No se pudo leer el certificado de firma"), qPrintable(f->respuesta));
        QVERIFY(f->xml.isEmpty());
        QCOMPARE(e.count(QStringLiteral("select count(*) from recibos_caja_detalle where rcde_iddoc = %1").arg(id)), 1);
        // With the certificate back, the resend builds and signs it.
        e.config(llaves::RutaCertificado, m_dir.filePath("cert.p12"));
        QVERIFY(Cola(*e.dm).reenvie(id, Configuracion::lea(*e.dm), QDateTime::currentDateTime()));
        QCOMPARE(Cola(*e.dm).fila(id)->estado, kPendiente);
        QVERIFY(!Cola(*e.dm).fila(id)->cude.isEmpty());
    }

    // A row queued unsigned (by an earlier version of the program) whose certificate is gone: the
    // document goes to ERROR with the reason, the owner is told, and the resend signs it once the
    // certificate is back.
    void firma_que_falla_despues()
    {
        active();
        const qint64 id = venda();
        QVERIFY(id != 0);
        e.company.execute(QStringLiteral("update documentos_electronicos set doel_xml = null where fact_id = %1").arg(id));
        e.config(llaves::RutaCertificado, m_dir.filePath("no existe.p12"));
        Fila sinFirma = *Cola(*e.dm).fila(id);
        QVERIFY(!Cola(*e.dm).firme(sinFirma, Configuracion::lea(*e.dm)));
        QCOMPARE(sinFirma.estado, kError);
        const Fila f = *Cola(*e.dm).fila(id);
        QCOMPARE(f.estado, kError);
        QVERIFY2(f.respuesta.contains("No se pudo leer el certificado de firma"), qPrintable(f.respuesta));
        // Told on the status line, never in a dialog over the cashier's work.
        QCOMPARE(e.messages(), QStringList());
        QVERIFY(e.dm->statusLine().text().contains("No se pudo generar el documento electrónico"));
        e.config(llaves::RutaCertificado, m_dir.filePath("cert.p12"));
        QVERIFY(Cola(*e.dm).reenvie(id, Configuracion::lea(*e.dm), QDateTime::currentDateTime()));
        QCOMPARE(Cola(*e.dm).fila(id)->cude, f.cude);
        QVERIFY(Cola(*e.dm).fila(id)->xml.contains("<ds:SignatureValue>"));
    }

    // Without the company's city the document waits in ERROR, and its reason says which key to fill.
    void sin_ciudad_de_la_compania()
    {
        active();
        const qint64 id = venda();
        QVERIFY(id != 0);
        e.company.execute(QStringLiteral("update documentos_electronicos set doel_xml = null where fact_id = %1").arg(id));
        e.config(llaves::CiudadSugerida, QString());
        Fila sinCiudad = *Cola(*e.dm).fila(id);
        QVERIFY(!Cola(*e.dm).firme(sinCiudad, Configuracion::lea(*e.dm)));
        const Fila f = *Cola(*e.dm).fila(id);
        QCOMPARE(f.estado, kError);
        QVERIFY2(f.respuesta.contains("Falta la dirección de la compañía para el documento electrónico: llene la "
                                      "dirección de la compañía y, en la configuración CONTABILIDAD, TERCEROS, "
                                      "\"CODIGO DE CIUDAD A SUGERIR\" con el código DANE de su ciudad."),
                 qPrintable(f.respuesta));
    }

    // A document whose data no longer give the CUDE printed at the sale (here the PIN changed
    // before the send) is not signed with another: it waits in ERROR for the owner's resend.
    void cude_cambiado_no_se_firma()
    {
        active();
        const qint64 id = venda();
        QVERIFY(id != 0);
        e.company.execute(QStringLiteral("update documentos_electronicos set doel_xml = null where fact_id = %1").arg(id));
        e.config(llaves::PinSoftware, "54321");
        Fila f = *Cola(*e.dm).fila(id);
        const QString impreso = f.cude;
        QVERIFY(!Cola(*e.dm).firme(f, Configuracion::lea(*e.dm)));
        QCOMPARE(f.estado, kError);
        const Fila guardada = *Cola(*e.dm).fila(id);
        QCOMPARE(guardada.estado, kError);
        QCOMPARE(guardada.cude, impreso);
        QVERIFY(guardada.xml.isEmpty());
        QVERIFY2(guardada.respuesta.contains("CUDE impreso"), qPrintable(guardada.respuesta));
        QCOMPARE(e.messages(), QStringList());
        QVERIFY(e.dm->statusLine().text().contains("CUDE impreso"));
    }

    // A program stopped between the invoice and its document: the invoice brought its row, and
    // the next start (the sender's first round) builds the document with the sale's moment.
    void detenido_entre_factura_y_documento()
    {
        active();
        const qint64 id = venda(QString(), false);
        QVERIFY(id != 0);
        std::optional<Fila> f = Cola(*e.dm).fila(id);
        QVERIFY(f);
        QCOMPARE(f->estado, kPendiente);
        QVERIFY(f->cude.isEmpty());
        const Configuracion config = Configuracion::lea(*e.dm);
        Remitente remitente(*e.dm, config, nullptr, reloj());
        // Nobody answers at this address: the round only builds and tries.
        remitente.envie_pendientes(QDateTime::currentDateTime().addSecs(-3600 * 24 * 365 * 10));
        QTRY_VERIFY_WITH_TIMEOUT(!remitente.enviando(), 60000);
        f = Cola(*e.dm).fila(id);
        QCOMPARE(f->estado, kPendiente);
        QCOMPARE(f->cude, cude_factura(e.company, id, f->emision, "900123456", kConsumidorFinal, "12345", "2").cude);
        QVERIFY(f->qr.contains("NumFac=" + f->numero + "\n"));
        QCOMPARE(e.count(QStringLiteral("select count(*) from facturas f where not exists (select 1 from "
                                        "documentos_electronicos d where d.fact_id = f.fact_id) and f.fact_id = %1")
                             .arg(id)),
                 0);
        QCOMPARE(e.messages(), QStringList());
    }

    // The database gone for a moment while the document is built and while the sender starts a
    // round: no ERROR, no dialog, a word on the status line, the sender still sending, and the
    // next round builds the document.
    void base_de_datos_ausente()
    {
        active();
        const qint64 id = venda(QString(), false);
        QVERIFY(id != 0);
        const Configuracion config = Configuracion::lea(*e.dm);
        Remitente remitente(*e.dm, config, nullptr, reloj());
        e.dm->Quorbit().close();
        QVERIFY(!Cola(*e.dm, reloj()).encole(id, config, m_ahora));
        QVERIFY(e.dm->statusLine().text().contains("se generará más tarde"));
        ronda(remitente, QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC));
        QVERIFY(e.dm->statusLine().text().contains("Envío de documentos electrónicos:"));
        QVERIFY(!remitente.enviando());
        QCOMPARE(e.messages(), QStringList());
        e.dm->conecte_empresa(e.site->serverEntry(), QStringLiteral("001"), QStringLiteral("CAJERO"),
                              QStringLiteral("cajero"));
        std::optional<Fila> f = Cola(*e.dm).fila(id);
        QCOMPARE(f->estado, kPendiente);
        QVERIFY(f->cude.isEmpty());
        ronda(remitente, QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC));
        f = Cola(*e.dm).fila(id);
        QCOMPARE(f->estado, kPendiente);
        QVERIFY(!f->cude.isEmpty());
        QVERIFY(f->xml.contains("<ds:SignatureValue>"));
    }

    // A sale at 23:59:59 in Colombia on a workstation whose clock is UTC (already the next day
    // there): the document's date, its CUDE, its QR and its signature say the Colombian day.
    void venta_a_medianoche()
    {
        const QByteArray zona = qgetenv("TZ");
        qputenv("TZ", "UTC");
        tzset();
        active();
        m_ahora = QDateTime(QDate(2024, 5, 2), QTime(4, 59, 59), Qt::UTC);
        const qint64 id = venda();
        QVERIFY(id != 0);
        Fila f = *Cola(*e.dm).fila(id);
        QCOMPARE(f.cude, cude_factura(e.company, id, f.emision, "900123456", kConsumidorFinal, "12345", "2").cude);
        QVERIFY(cude_factura(e.company, id, f.emision, "900123456", kConsumidorFinal, "12345", "2")
                    .cadena.contains("2024-05-0123:59:59-05:00"));
        QVERIFY(f.qr.contains("\nFecFac=2024-05-01\nHorFac=23:59:59-05:00\n"));
        QVERIFY(f.xml.contains("<cbc:IssueDate>2024-05-01</cbc:IssueDate>"));
        QVERIFY(f.xml.contains("<xades:SigningTime>2024-05-01T23:59:59"));
        // The invoice stored and printed carries the same day.
        QCOMPARE(e.company.queryFirst(QStringLiteral("select fact_fecha from facturas where fact_id = %1").arg(id)).at(0).toDate(),
                 QDate(2024, 5, 1));
        QCOMPARE(regla_dian(f.xml, "12345", m_dir.filePath("cert.pem"), m_dir.filePath("juzgado.xml")), QString());
        m_ahora = QDateTime(QDate(2024, 5, 1), QTime(15, 0, 0), Qt::UTC);
        zona.isNull() ? qunsetenv("TZ") : qputenv("TZ", zona);
        tzset();
    }

    // The owner annuls an invoice with an adjustment note: only with the supervisor's right and a
    // reason; the note references the invoice's document, has its own number and CUDE, is signed
    // and queued, the same sender delivers both, and the day's closing counts the invoice as
    // annulled.
    void nota_de_ajuste()
    {
        active();
        sin_previsualizar();
        ServicioDian dian(m_dir.filePath("cert.pem"));
        QVERIFY(dian.arranque());
        e.config(llaves::DireccionServicio, dian.url());
        e.config(llaves::SegundosRespuesta, "1");
        const qint64 id = venda(QStringLiteral("800197268"));
        QVERIFY(id != 0);
        const db::Row f = e.company.queryFirst(
            QStringLiteral("select fact_fecha_trabajo, ptvt_id, pref_pre from facturas where fact_id = %1").arg(id));
        const auto cierre = [&] {  // the closing of the shift that sold it
            return e.company.queryFirst(QStringLiteral("select nrofactanul, totalfacanul, totalfac from cierre_facturacion('%1', %2, '%3')")
                                            .arg(f.at(0).toDate().toString("yyyy/MM/dd"))
                                            .arg(f.at(1).toInt())
                                            .arg(f.at(2).toString().trimmed()));
        };
        const db::Row antes = cierre();
        const Fila documento = *Cola(*e.dm).fila(id);

        auto *w = new Tfdocselectronicos(*e.dm);
        w->use_reloj(reloj());
        w->show();
        const auto anule = [&](const QString &motivo) {
            w->actualice();
            for (int r = 0; r < w->modelo().rowCount(); ++r)
                if (w->modelo().fila(r)->factura == id && w->modelo().fila(r)->clase == Clase::Documento)
                    w->tabla()->setCurrentIndex(w->modelo().index(r, 0));
            e.dialogs->answerText(motivo);
            QTest::keyClick(w, Qt::Key_F4);
            return e.messages().last();
        };
        // A cashier has not the supervisor's right.
        QTest::keyClick(w, Qt::Key_F4);
        QCOMPARE(e.messages().last(), "Anular una factura con nota de ajuste requiere la autorización del supervisor.");
        e.sesion.es_administrador = true;
        m_ahora = m_ahora.addSecs(3600);
        QCOMPARE(anule("Cobro a la placa equivocada"),
                 "La factura " + documento.numero + " quedó anulada; su nota de ajuste se enviará a la DIAN.");
        const Fila nota = *Cola(*e.dm, {}, Clase::Nota).fila(id);
        QCOMPARE(nota.estado, kPendiente);
        QCOMPARE(nota.motivo, "Cobro a la placa equivocada");
        QVERIFY(nota.numero.startsWith("NA"));
        const QString cadena = nota.numero + "2024-05-0111:00:00-05:001470.5901279.41040.00030.001750.00"
                                             "900123456800197268123452";
        QCOMPARE(nota.cude, QString::fromLatin1(QCryptographicHash::hash(cadena.toUtf8(), QCryptographicHash::Sha384).toHex()));
        QVERIFY(nota.xml.contains("<cbc:UUID schemeName=\"CUDE-SHA384\">" + documento.cude.toUtf8() + "</cbc:UUID>"));
        QVERIFY(nota.qr.contains("NumFac=" + nota.numero + "\n"));
        QCOMPARE(regla_dian(nota.xml, "12345", m_dir.filePath("cert.pem"), m_dir.filePath("nota.xml")), QString());
        QVERIFY(w->modelo().rowCount() >= 2);
        QCOMPARE(w->modelo().fila(0)->numero, nota.numero);
        // Once only.
        QCOMPARE(anule("Otra vez"), "La factura " + documento.numero + " ya tiene nota de ajuste.");
        w->close();

        // The closing of that day: one more annulled invoice, its money out of the total.
        const db::Row despues = cierre();
        QCOMPARE(despues.at(0).toInt(), antes.at(0).toInt() + 1);
        QCOMPARE(despues.at(1).toMoney(), antes.at(1).toMoney() + Money::fromInteger(1750));
        QCOMPARE(despues.at(2).toMoney(), antes.at(2).toMoney() - Money::fromInteger(1750));

        // The same sender delivers the document and then its note.
        Remitente remitente(*e.dm, Configuracion::lea(*e.dm), nullptr, reloj());
        ronda(remitente, QDateTime::currentDateTime().addSecs(1));
        QCOMPARE(Cola(*e.dm).fila(id)->estado, kAceptado);
        QCOMPARE(Cola(*e.dm, {}, Clase::Nota).fila(id)->estado, kAceptado);
        QCOMPARE(dian.aceptados.value(nota.cude), 1);
        QVERIFY(Cola(*e.dm, {}, Clase::Nota).fila(id)->archivo.size() == 23);
        QCOMPARE(dian.fallas, QStringList());
        e.sesion.es_administrador = false;
    }

    // Once stored, the note goes to the printer like an invoice, with the demo format of the
    // notes' prefix: what it is, its number and moment, the invoice it annuls (number, date,
    // CUDE), the reason, the amounts, its own CUDE, a QR code that reads back from the file the
    // printer's queue received as the note's stored content, and the contingency legend until
    // it is accepted. F7 prints the note on the note's row and the invoice on the invoice's.
    void nota_impresa()
    {
        active();
        sin_previsualizar();
        const qint64 id = venda();
        QVERIFY(id != 0);
        const Fila documento = *Cola(*e.dm).fila(id);
        QList<PageDocument> impresos;
        const fixtures::AtScopeEnd sinObservador([] { ReportJob::setObserver(nullptr); });
        ReportJob::setObserver([&impresos](const ReportJob &, const PageDocument &d) { impresos << d; });

        auto *w = new Tfdocselectronicos(*e.dm);
        const fixtures::AtScopeEnd cierre([w] { delete w; });
        w->use_reloj(reloj());
        w->show();
        const auto elija = [&](Clase clase) {
            w->actualice();
            for (int r = 0; r < w->modelo().rowCount(); ++r)
                if (w->modelo().fila(r)->factura == id && w->modelo().fila(r)->clase == clase)
                    w->tabla()->setCurrentIndex(w->modelo().index(r, 0));
        };
        e.sesion.es_administrador = true;
        const fixtures::AtScopeEnd sinDerecho([this] { e.sesion.es_administrador = false; });
        // The note a day after the sale: each prints its own date.
        const fixtures::AtScopeEnd mismoReloj([this, ahora = m_ahora] { m_ahora = ahora; });
        m_ahora = QDateTime(QDate(2024, 5, 2), QTime(16, 30, 0), Qt::UTC);
        // What earlier tests handed to the print thread reaches the queue before the count.
        auto *dispositivos = dynamic_cast<QtReportDevices *>(ReportDevices::current());
        QVERIFY(dispositivos);
        dispositivos->cola().espere();
        const int antes = m_impresora.ultimo();
        elija(Clase::Documento);
        e.dialogs->answerText(QStringLiteral("Cobro a la placa equivocada"));
        QTest::keyClick(w, Qt::Key_F4);
        QCOMPARE(e.messages().last(), "La factura " + documento.numero + " quedó anulada; su nota de ajuste se enviará a la DIAN.");
        const Fila nota = *Cola(*e.dm, {}, Clase::Nota).fila(id);
        QCOMPARE(impresos.size(), 1);
        const PageDocument impreso = impresos.takeLast();
        QCOMPARE(impreso.title, "Nota de ajuste No. " + nota.numero);
        for (const QString &texto : {QStringLiteral("Nota de ajuste No."), nota.numero, QStringLiteral("2024/05/02"),
                                     documento.numero, QStringLiteral("2024/05/01"), documento.cude.left(32),
                                     documento.cude.mid(32, 32), documento.cude.mid(64), nota.cude.left(32),
                                     nota.cude.mid(32, 32), nota.cude.mid(64), QStringLiteral("Cobro a la placa equivocada"),
                                     QStringLiteral("VALOR ANULADO:"), QStringLiteral("1.750"),
                                     QStringLiteral("Documento expedido sin validación previa")})
            QVERIFY2(impreso.findText(0, texto), qPrintable(texto));
        QVERIFY(!impreso.findText(0, QStringLiteral("Factura de venta No.")));
        const QString archivo = m_impresora.trabajo(impreso.title, antes).second;
        QVERIFY2(!archivo.isEmpty(), "the queue received no note");
        QCOMPARE(lea_qr(archivo, 300), nota.qr);
        QVERIFY(nota.qr.contains("NumFac=" + nota.numero + "\n"));

        // F7 on either row, and the accepted note no longer carries the legend.
        e.company.execute(QStringLiteral("update documentos_electronicos set doel_estado = ? where fact_id = ? and doel_clase = 'NA'"),
                          {kAceptado, id});
        elija(Clase::Nota);
        QTest::keyClick(w, Qt::Key_F7);
        QCOMPARE(impresos.size(), 1);
        QCOMPARE(impresos.last().title, "Nota de ajuste No. " + nota.numero);
        QVERIFY(impresos.last().findText(0, nota.cude.left(32)));
        QVERIFY(!impresos.last().findText(0, QStringLiteral("Documento expedido sin validación previa")));
        elija(Clase::Documento);
        QTest::keyClick(w, Qt::Key_F7);
        QCOMPARE(impresos.size(), 2);
        QCOMPARE(impresos.last().title, "Factura de venta No. " + documento.numero);
        QVERIFY(impresos.last().findText(0, documento.cude.left(32)));
        QVERIFY(!impresos.last().findText(0, nota.cude.left(32)));
        QVERIFY(!impresos.last().findText(0, QStringLiteral("Nota de ajuste No.")));

        // A note prints with the format of the prefix it was numbered under; without that format
        // the owner is told, and nothing prints.
        e.company.execute(QStringLiteral("update documentos_electronicos set doel_numero = 'NZ' || doel_nota where fact_id = ? "
                                         "and doel_clase = 'NA'"),
                          {id});
        elija(Clase::Nota);
        QTest::keyClick(w, Qt::Key_F7);
        QCOMPARE(impresos.size(), 2);
        QCOMPARE(e.messages().last(), "No se encontró el formato de impresión de la nota de ajuste (el de la factura de "
                                      "venta con el prefijo NZ).");
    }

    // The printed invoice: the CUDE in three pieces, and a QR code that reads back as the
    // content built for it.
    void impreso()
    {
        active();
        const qint64 id = venda();
        QVERIFY(id != 0);
        const Fila f = *Cola(*e.dm).fila(id);
        PageDocument impreso = imprima(id);
        QVERIFY(impreso.findText(0, f.cude.left(32)));
        QVERIFY(impreso.findText(0, f.cude.mid(32, 32)));
        QVERIFY(impreso.findText(0, f.cude.mid(64)));
        QVERIFY(render::pdf(impreso, m_dir.filePath("factura.pdf")));
        QCOMPARE(QProcess::execute("pdftoppm", {"-r", "600", "-png", "-singlefile", m_dir.filePath("factura.pdf"),
                                                 m_dir.filePath("factura")}), 0);
        QProcess zbar;
        zbar.start("zbarimg", {"--raw", "-q", m_dir.filePath("factura.png")});
        QVERIFY(zbar.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), f.qr);
        QVERIFY(f.qr.contains("\nNitFac=900123456\n"));

        // An invoice without a document prints neither.
        e.config(llaves::EmitirElectronico, "NO");
        impreso = imprima(venda());
        for (const PageItem &i : impreso.pages.value(0).items)
            QVERIFY(i.kind != PageItem::Kind::Bitmap);
    }

    // The QR code reads back as the stored content on every road out of the program: the file
    // the printer's queue received, the exported PDF and the preview printed to PDF, each at
    // 300 dpi and at the 200 dpi of a thermal printer.
    void qr_legible_en_cada_salida()
    {
        active();
        const qint64 id = venda();
        QVERIFY(id != 0);
        const QString qr = Cola(*e.dm).fila(id)->qr;
        QVERIFY(!qr.isEmpty());

        const PageDocument impreso = imprima(id, ReportDestination::Printer);
        QCOMPARE(e.messages(), QStringList());
        const QString impresora = m_impresora.trabajo(impreso.title).second;
        QVERIFY2(!impresora.isEmpty(), "the queue received no job");

        const QString exportado = m_dir.filePath("exportado.pdf");
        QVERIFY(render::pdf(impreso, exportado));

        const QString vista = m_dir.filePath("vista.pdf");
        e.dialogs->acceptPrinter([&vista](QPrinter &p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(vista);
        });
        TFormMyPreview preview;
        preview.setDocument(impreso);
        preview.printDocument();
        QCOMPARE(e.dialogs->texts(DialogKind::Error), QStringList());

        for (const QString &pdf : {impresora, exportado, vista})
            for (const int dpi : {300, 200})
                QVERIFY2(lea_qr(pdf, dpi) == qr, qPrintable(QStringLiteral("%1 at %2 dpi").arg(pdf).arg(dpi)));
    }

    // Down, slow, refusing, and a restart in the middle of a send: every document reaches the
    // service, each is accepted there exactly once, the refused one stays refused, and the
    // queue says so.
    void remitente()
    {
        active();
        ServicioDian dian(m_dir.filePath("cert.pem"));
        QVERIFY(dian.arranque());
        e.config(llaves::DireccionServicio, dian.url());
        e.config(llaves::SegundosRespuesta, "1");
        const Configuracion config = Configuracion::lea(*e.dm);
        const qint64 a = venda(), b = venda();
        QVERIFY(a && b);
        Cola cola(*e.dm, reloj());
        const QString cudeA = cola.fila(a)->cude, cudeB = cola.fila(b)->cude;
        const QDateTime t0 = QDateTime::currentDateTime().addSecs(1);

        // Down: not delivered, due again a minute later, and not before.
        dian.detenga();
        auto remitente = std::make_unique<Remitente>(*e.dm, config, nullptr, reloj());
        ronda(*remitente, t0);
        QCOMPARE(cola.fila(a)->estado, kNoEntregado);
        QCOMPARE(cola.fila(b)->intentos, 1);
        QVERIFY(cola.fila(a)->respuesta.startsWith("No se pudo comunicar con la DIAN"));
        QCOMPARE(cola.fila(a)->proximo, t0.addSecs(60));
        ronda(*remitente, t0.addSecs(30));
        QCOMPARE(cola.fila(a)->intentos, 1);

        // Slow: the service takes both and never answers; the sender gives up waiting.
        QVERIFY(dian.arranque());
        dian.modo = ServicioDian::Modo::Lento;
        ronda(*remitente, t0.addSecs(61));
        QCOMPARE(dian.aceptados.value(cudeA), 1);
        QCOMPARE(dian.aceptados.value(cudeB), 1);
        QCOMPARE(cola.fila(a)->estado, kNoEntregado);
        QCOMPARE(cola.fila(a)->intentos, 2);
        QCOMPARE(cola.fila(b)->proximo, t0.addSecs(61 + 120));

        // A third document is in flight when the program ends; the next program sends it again.
        const qint64 c = venda();
        const QString cudeC = cola.fila(c)->cude;
        remitente->envie_pendientes(t0.addSecs(62));
        QTRY_COMPARE_WITH_TIMEOUT(dian.recibidos.value(cudeC), 1, 60000);
        remitente.reset();
        QCOMPARE(cola.fila(c)->estado, kPendiente);

        // Back to normal, after a restart: the authority already holds all three, and says so.
        dian.modo = ServicioDian::Modo::Acepta;
        remitente = std::make_unique<Remitente>(*e.dm, config, nullptr, reloj());
        ronda(*remitente, t0.addSecs(61 + 121));
        for (qint64 f : {a, b, c}) {
            QCOMPARE(cola.fila(f)->estado, kAceptado);
            QVERIFY(cola.fila(f)->respuesta.contains("Regla: 90"));
        }

        // Refused: the rule is kept, and it is not sent again by itself.
        dian.modo = ServicioDian::Modo::Rechaza;
        const qint64 d = venda();
        const QString cudeD = cola.fila(d)->cude;
        ronda(*remitente, t0.addSecs(400));
        QCOMPARE(cola.fila(d)->estado, kRechazado);
        QVERIFY(cola.fila(d)->respuesta.contains("Regla: FAJ43b"));
        ronda(*remitente, t0.addSecs(4000));
        QCOMPARE(dian.recibidos.value(cudeD), 1);
        // The owner's resend: built again, sent, accepted.
        dian.modo = ServicioDian::Modo::Acepta;
        QVERIFY(cola.reenvie(d, config, t0.addSecs(4001)));
        ronda(*remitente, t0.addSecs(4001));
        QCOMPARE(cola.fila(d)->estado, kAceptado);

        QCOMPARE(dian.fallas, QStringList());
        for (const QString &cude : {cudeA, cudeB, cudeC, cudeD})
            QCOMPARE(dian.aceptados.value(cude), 1);
        QCOMPARE(dian.recibidos.value(cudeA), 2);
        QCOMPARE(dian.recibidos.value(cudeC), 2);
        // Accepted documents are left alone.
        ronda(*remitente, t0.addSecs(9000));
        QCOMPARE(dian.recibidos.value(cudeA), 2);
        QCOMPARE(cola.atrasados(t0.addSecs(9000)), 0);
    }

    // The owner's window: the rows with their state and message, the resend of a refused
    // document, its XML; and the status line's warning text.
    void ventana()
    {
        active();
        const qint64 id = venda();
        QVERIFY(id != 0);
        Cola(*e.dm).registre(id, {Respuesta::Tipo::Rechazado, "99 Validación contiene errores en campos mandatorios.\n"
                                                             "Regla: FAD06, Rechazo: CUDE no válido", {}},
                             QDateTime::currentDateTime());
        auto *w = new Tfdocselectronicos(*e.dm);
        QAbstractItemModelTester tester(&w->modelo());
        w->show();
        QCOMPARE(w->modelo().rowCount(), 1);
        const auto celda = [w](int c) { return w->modelo().index(0, c).data().toString(); };
        QCOMPARE(celda(0), Cola(*e.dm).fila(id)->numero);
        QCOMPARE(celda(2), kRechazado);
        QCOMPARE(celda(5), "99 Validación contiene errores en campos mandatorios.");
        QVERIFY(w->modelo().index(0, 5).data(Qt::ToolTipRole).toString().contains("Regla: FAD06"));

        QTest::keyClick(w, Qt::Key_F5);
        QCOMPARE(e.messages().last(), "El documento " + celda(0) + " se enviará de nuevo a la DIAN.");
        QCOMPARE(celda(2), kPendiente);

        QTest::keyClick(w, Qt::Key_F6);
        QPlainTextEdit *xml = w->findChild<QPlainTextEdit *>("xml");
        QVERIFY(xml);
        QVERIFY(xml->toPlainText().contains(Cola(*e.dm).fila(id)->cude));
        w->close();

        QCOMPARE(aviso_atrasados(0, 60), QString());
        QCOMPARE(aviso_atrasados(2, 60),
                 "Hay 2 documento(s) electrónico(s) sin respuesta de la DIAN desde hace más de 60 minutos.");
    }

    // In the workspace of a 1280 by 900 screen the window opens with every column whole and
    // room for its rows, inside the workspace; the selected row's message is shown whole, and
    // the arrows move through the rows with the keyboard in the table.
    void ventana_a_la_medida()
    {
        active();
        const qint64 a = venda(), b = venda();
        QVERIFY(a && b);
        const QString largo = "No se pudo comunicar con la DIAN: Connection refused (intento 3 de la cola de envíos)\n"
                              "Se intentará de nuevo en 4 minutos.";
        const QString rechazo = "99 Validación contiene errores en campos mandatorios.\nRegla: FAD06, Rechazo: CUDE no válido";
        Cola(*e.dm).registre(a, {Respuesta::Tipo::Rechazado, rechazo, {}}, QDateTime::currentDateTime());
        e.company.execute(QStringLiteral("update documentos_electronicos set doel_respuesta = ? where fact_id = ?"), {largo, b});
        QMainWindow principal;
        auto *area = new QMdiArea;
        principal.setCentralWidget(area);
        principal.resize(1280, 860);
        principal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principal));
        auto *w = new Tfdocselectronicos(*e.dm);
        QMdiSubWindow *frame = w->openIn(area);
        QCoreApplication::processEvents();
        QVERIFY(QRect(QPoint(0, 0), area->viewport()->size()).contains(frame->geometry()));
        QTableView *tabla = w->tabla();
        QCOMPARE(tabla->horizontalScrollBar()->maximum(), 0);
        for (int c = 0; c < w->modelo().columnCount() - 1; ++c)
            QVERIFY2(tabla->columnWidth(c) >= tabla->horizontalHeader()->sectionSizeHint(c), qPrintable(QString::number(c)));
        QVERIFY(tabla->viewport()->height() >= 6 * tabla->verticalHeader()->defaultSectionSize());
        QCOMPARE(QApplication::focusWidget(), tabla);
        // Newest first: b, then a.
        QCOMPARE(w->mensaje()->toPlainText(), largo);
        QTest::keyClick(tabla, Qt::Key_Down);
        QCOMPARE(w->mensaje()->toPlainText(), rechazo);
        QTest::keyClick(tabla, Qt::Key_Up);
        QCOMPARE(w->mensaje()->toPlainText(), largo);
        delete frame;
    }

    // Until the tax authority accepts a document, its printed invoice carries the contingency
    // legend under the CUDE, cut by the demo format into four lines, and the PDF says it whole;
    // an accepted one no longer does. A document that could not be built has the legend only.
    void contingencia_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("leyenda");
        QTest::newRow("pendiente") << kPendiente << true;
        QTest::newRow("no entregado") << kNoEntregado << true;
        QTest::newRow("en validación") << kEnValidacion << true;
        QTest::newRow("rechazado") << kRechazado << true;
        QTest::newRow("error") << kError << true;
        QTest::newRow("aceptado") << kAceptado << false;
    }
    void contingencia()
    {
        QFETCH(QString, estado);
        QFETCH(bool, leyenda);
        active(estado == kError ? m_dir.filePath("no existe.p12") : QString());
        const qint64 id = venda();
        QVERIFY(id != 0);
        e.company.execute(QStringLiteral("update documentos_electronicos set doel_estado = ? where fact_id = ?"), {estado, id});
        const PageDocument impreso = imprima(id);
        for (const char *linea : {"Documento expedido sin validación previa", "de la DIAN por inconveniente",
                                  "tecnológico; se transmitirá dentro de", "las 48 horas siguientes a su solución."})
            QVERIFY2(bool(impreso.findText(0, QString::fromUtf8(linea))) == leyenda, linea);
        const QList<PageItem> items = impreso.pages.value(0).items;
        QCOMPARE(std::any_of(items.begin(), items.end(), [](const PageItem &i) { return i.kind == PageItem::Kind::Bitmap; }),
                 estado != kError);

        QVERIFY(render::pdf(impreso, m_dir.filePath("contingencia.pdf")));
        QProcess texto;
        texto.start("pdftotext", {m_dir.filePath("contingencia.pdf"), "-"});
        QVERIFY(texto.waitForFinished(60000));
        const QString pdf = QString::fromUtf8(texto.readAllStandardOutput()).simplified();
        QCOMPARE(pdf.contains(leyenda_contingencia(kPendiente)), leyenda);
        QCOMPARE(leyenda_contingencia(estado).isEmpty(), !leyenda);
    }

    // The test set of the habilitación environment: the owner puts a document in it from the
    // window (F8); the sender hands it over with SendTestSetAsync and asks for its verdict with
    // GetStatusZip until the service has one. A question that does not get through leaves the
    // document in validation, it is never handed over twice, and a restart goes on asking.
    void set_pruebas()
    {
        active();
        ServicioDian dian(m_dir.filePath("cert.pem"));
        dian.set_pruebas = "4de36cb4-9973-4ea4-a156-34e909aa24dc";
        QVERIFY(dian.arranque());
        e.config(llaves::DireccionServicio, dian.url());
        e.config(llaves::SegundosRespuesta, "1");
        const qint64 a = venda();
        QVERIFY(a != 0);
        Cola cola(*e.dm, reloj());
        const QString numero = cola.fila(a)->numero, cudeA = cola.fila(a)->cude;

        // The window refuses outside habilitación and without a test set, then puts it in.
        auto *w = new Tfdocselectronicos(*e.dm);
        w->use_reloj(reloj());
        w->show();
        // Only an invoice of the test set's prefix goes there, with that prefix's own authorisation.
        const QByteArray prefijo =
            e.company.queryFirst(QStringLiteral("select pref_pre from facturas where fact_id = %1").arg(a)).at(0).toString().trimmed().toUtf8();
        const struct {
            const char *ambiente, *set, *prefijo, *mensaje;
        } pasos[] = {{"1", "", "", "El set de pruebas solo existe en el ambiente de habilitación (\"AMBIENTE\" 2)."},
                     {"2", "", "", "Falta el \"IDENTIFICADOR DEL SET DE PRUEBAS\" que dio la DIAN en la configuración."},
                     {"2", "4de36cb4-9973-4ea4-a156-34e909aa24dc", "SETP",
                      "El set de pruebas solo recibe las facturas del prefijo del set (\"PREFIJO DEL SET DE PRUEBAS\"), con "
                      "su propia resolución."},
                     {"2", "4de36cb4-9973-4ea4-a156-34e909aa24dc", prefijo.constData(), ""}};
        for (const auto &p : pasos) {
            e.config(llaves::Ambiente, p.ambiente);
            e.config(llaves::SetPruebas, p.set);
            e.config(llaves::PrefijoSetPruebas, p.prefijo);
            QTest::keyClick(w, Qt::Key_F8);
            QCOMPARE(e.messages().last(), *p.mensaje ? QString::fromUtf8(p.mensaje)
                                                     : "El documento " + numero + " se enviará al set de pruebas de la DIAN.");
            QCOMPARE(cola.fila(a)->set_pruebas, *p.mensaje ? QString() : QString::fromUtf8(p.set));
        }
        QCOMPARE(cola.fila(a)->estado, kPendiente);
        const Configuracion config = Configuracion::lea(*e.dm);

        // Handed over: in validation with the service's key, asked again a minute later.
        const QDateTime t0 = QDateTime::currentDateTime().addSecs(1);
        auto remitente = std::make_unique<Remitente>(*e.dm, config, nullptr, reloj());
        ronda(*remitente, t0);
        Fila f = *cola.fila(a);
        QCOMPARE(f.estado, kEnValidacion);
        QVERIFY(!f.clave_zip.isEmpty());
        QVERIFY(f.respuesta.contains(f.clave_zip));
        QCOMPARE(f.proximo, t0.addSecs(60));
        QCOMPARE(dian.al_set.value(cudeA), 1);
        QCOMPARE(dian.recibidos.value(cudeA), 0);
        // Neither the owner nor the window sends it again meanwhile.
        QVERIFY(!cola.reenvie(a, config, t0));
        w->actualice();
        QTest::keyClick(w, Qt::Key_F5);
        QCOMPARE(e.messages().last(), "El documento " + numero + " está en validación en el set de pruebas de la DIAN.");
        w->close();

        // Still being validated.
        ronda(*remitente, t0.addSecs(61));
        f = *cola.fila(a);
        QCOMPARE(f.estado, kEnValidacion);
        QCOMPARE(f.respuesta, "Batch en proceso de validación.");
        QCOMPARE(f.proximo, t0.addSecs(61 + 120));

        // The service is down: still in validation, with the same key.
        dian.detenga();
        ronda(*remitente, t0.addSecs(182));
        QCOMPARE(cola.fila(a)->estado, kEnValidacion);
        QCOMPARE(cola.fila(a)->clave_zip, f.clave_zip);
        QVERIFY(cola.fila(a)->respuesta.startsWith("No se pudo comunicar con la DIAN"));

        // After a restart the verdict comes.
        QVERIFY(dian.arranque());
        remitente = std::make_unique<Remitente>(*e.dm, config, nullptr, reloj());
        ronda(*remitente, t0.addSecs(182 + 241));
        QCOMPARE(cola.fila(a)->estado, kAceptado);
        QCOMPARE(cola.fila(a)->respuesta, "00 Procesado Correctamente.");
        QCOMPARE(dian.al_set.value(cudeA), 1);
        QCOMPARE(dian.aceptados.value(cudeA), 1);

        // A document the set refuses keeps the rule it broke.
        dian.modo = ServicioDian::Modo::Rechaza;
        dian.en_proceso = 0;
        const qint64 b = venda();
        QVERIFY(cola.reenvie(b, config, t0.addSecs(500), true));
        ronda(*remitente, t0.addSecs(500));
        QCOMPARE(cola.fila(b)->estado, kEnValidacion);
        ronda(*remitente, t0.addSecs(561));
        QCOMPARE(cola.fila(b)->estado, kRechazado);
        QVERIFY(cola.fila(b)->respuesta.contains("Regla: FAJ43b"));
        QCOMPARE(dian.fallas, QStringList());
    }
};

QTEST_MAIN(tst_cola)
#include "tst_cola.moc"
