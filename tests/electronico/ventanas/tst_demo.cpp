// The demo installation as the administration tool's "crear" leaves it: electronic issue on, in
// the test environment, with a self-made certificate. An exit of the point of sale queues the
// signed document with the CUDE of what was stored; the signature holds for the xmlsec1 tool;
// and the document waits, not delivered, because the web service the demo names does not answer.
#include "modulosdemo.h"
#include "../compania_demo.h"
#include "../cude_factura.h"
#include "../firma_xmlsec.h"

#include "electronico/cola.h"
#include "electronico/configuracion.h"
#include "electronico/documento.h"
#include "electronico/firma.h"
#include "electronico/remitente.h"
#include "electronico/ventanas/emisionventas.h"
#include "pos/cajon.h"
#include "pos/ventapos.h"
#include "tools/installation.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using db::Money;
using namespace electronico;

class tst_demo : public QObject {
    Q_OBJECT

    EntornoDemo e;
    ModulosDemo m_modulos;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        e.initTestCase(QStringLiteral("tst_demo"));
        e.company.execute(QStringLiteral("insert into tipo_vehiculo (tivh_cod, tich_nom, tivh_tarifa, tivh_max, tivh_fijo, tivh_articulo) values (10, 'PRUEBA', 1750, 0, 0, 'PARQ-AUTO')"));
        QStringList log;
        installation::demoElectronicIssue(e.site->options(), cree_certificado_prueba, log);
    }
    void init()
    {
        e.init();
        abra_compania(e);
        m_modulos.init(e);
    }
    void cleanup()
    {
        m_modulos.cleanup();
        e.cleanup();
    }
    void cleanupTestCase() { e.cleanupTestCase(); }

    // Test environment, demo software, the demo prefix's authorisation, a service on this
    // machine, and a certificate for the demo company that the stored password opens and only
    // its owner reads.
    void configuracion()
    {
        const Configuracion c = Configuracion::lea(*e.dm);
        QVERIFY(c.activo);
        QCOMPARE(c.ambiente, "2");
        QVERIFY(!c.software_id.isEmpty());
        QCOMPARE(c.pin.size(), 5);
        QVERIFY(!c.set_pruebas.isEmpty());
        QCOMPARE(c.resolucion, e.company.queryFirst("select auto_numero from autorizaciones where pref_pre = 'PQ'").at(0).toString());
        QCOMPARE(QUrl(c.url()).host(), "127.0.0.1");
        QCOMPARE(c.ruta_certificado(), e.site->file(installation::kDemoCertificate));
        QVERIFY(c.clave.size() >= 24);
        const Certificado certificado = Certificado::cargue(c.ruta_certificado(), c.clave);
        QVERIFY2(certificado.emisor().contains(e.dm->CCompania().value("COM_NOMBRE").toString().trimmed()),
                 qPrintable(certificado.emisor()));
        QCOMPARE(QFile::permissions(c.ruta_certificado()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                                            QFile::WriteOther),
                 QFile::Permissions());
    }

    void salida()
    {
        const Configuracion c = Configuracion::lea(*e.dm);
        VentaPos venta(m_modulos.modulos(), e.sesion);
        venta.cargue_referencias();
        venta.al_almacenar = emision(*e.dm);
        QVERIFY(venta.ingrese(QStringLiteral("DEM001"), 10));
        QVERIFY(venta.inicie_salida(QStringLiteral("DEM001")));
        venta.reciba(Money::fromInteger(2000));
        Cajon sinCajon;
        QVERIFY(venta.grabe_contado(sinCajon) == VentaPos::Resultado::Grabado);
        const qint64 id = venta.ultima()->factura;

        const std::optional<Fila> f = Cola(*e.dm).fila(id);
        QVERIFY(f);
        QCOMPARE(f->estado, kPendiente);
        const CudeFactura esperado = cude_factura(e.company, id, f->emision, "900123456", kConsumidorFinal, c.pin, "2");
        QCOMPARE(f->numero, esperado.numero);
        QCOMPARE(f->cude, esperado.cude);
        QVERIFY(f->qr.contains("CUDE=" + esperado.cude));

        // The sender signs the document before its send; nobody answers at the demo's address,
        // so the document waits, signed.
        Remitente remitente(*e.dm, c);
        QSignalSpy fin(&remitente, &Remitente::ronda_terminada);
        remitente.envie_pendientes();
        QVERIFY(fin.count() == 1 || fin.wait(120000));
        const Fila enviado = *Cola(*e.dm).fila(id);
        QCOMPARE(enviado.estado, kNoEntregado);
        QVERIFY2(enviado.respuesta.startsWith("No se pudo comunicar con la DIAN"), qPrintable(enviado.respuesta));
        QVERIFY(enviado.xml.contains("<cbc:UUID schemeID=\"2\" schemeName=\"CUDE-SHA384\">" + esperado.cude.toLatin1() + "<"));
        QFile pem(m_dir.filePath("demo.pem"));
        QVERIFY(pem.open(QIODevice::WriteOnly));
        pem.write(Certificado::cargue(c.ruta_certificado(), c.clave).pem());
        pem.close();
        QCOMPARE(verifique_firma(enviado.xml, m_dir.filePath("documento.xml"), pem.fileName(), kIdsDocumento), 0);
        QCOMPARE(e.messages(), QStringList());
    }
};

QTEST_MAIN(tst_demo)
#include "tst_demo.moc"
