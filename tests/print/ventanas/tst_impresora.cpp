// Printing with a printer installed: a queue of a CUPS server of the test's own. The setup
// dialog names the printer with its place, "Configurar" keeps what the user set in the printer's
// dialog, and each document of the point of sale goes to its own format's printer.
#include "../colacups.h"
#include "fixtures.h"

#include "data/context.h"
#include "data/dm.h"
#include "core/appdir.h"
#include "core/dialogs.h"
#include "print/ventanas/dtsetup.h"
#include "print/impresiondocumentos.h"
#include "print/reportjob.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {
// An attribute as the job's control file holds it: name, value length and value.
template <std::size_t N> QByteArray bytes(const char (&s)[N]) { return QByteArray(s, N - 1); }
}

class tst_impresora : public QObject {
    Q_OBJECT

    ColaCups m_cola;

    // The control files of the queue's jobs, once the server has written them.
    QByteArray atributosCon(const QByteArray &buscado)
    {
        QByteArray todo;
        for (int i = 0; i < 100 && !(todo = m_cola.atributos()).contains(buscado); ++i)
            QTest::qWait(100);
        return todo;
    }

private slots:
    void initTestCase()
    {
        QString porque;
        if (!m_cola.arranque(QStringLiteral("PRUEBA"), QStringLiteral("Oficina 2"), &porque))
            QFAIL(qPrintable(porque));
        QCOMPARE(ReportJob::installedPrinters(), QStringList{QStringLiteral("PRUEBA")});
    }

    void setupNamesThePrinterWithItsPlace()
    {
        ReportJob job;
        TdtSetupForm form(job);
        QCOMPARE(form.printerLabel()->text(), QStringLiteral("PRUEBA en Oficina 2"));
        QVERIFY(form.printerChoice()->isEnabled());
        QVERIFY(form.printerChoice()->isChecked());
        QVERIFY(form.configureButton()->isEnabled());
    }

    void configureKeepsWhatTheUserChose()
    {
        ScriptedDialogs dialogs;
        dialogs.acceptPrinter([](QPrinter &p) {
            p.setPageSize(QPageSize(QPageSize::A5));
            p.setPageOrientation(QPageLayout::Landscape);
            p.setDuplex(QPrinter::DuplexShortSide);
            p.setCopyCount(2);
            // The tray, as the printer's dialog keeps the choices of the printer's driver.
            p.printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00),
                                         QStringList{QStringLiteral("InputSlot"), QStringLiteral("Lower")});
        });
        // The second time the printer's dialog opens with what was chosen the first time.
        QPageSize::PageSizeId visto = QPageSize::Letter;
        QPageLayout::Orientation orientacion = QPageLayout::Portrait;
        dialogs.acceptPrinter([&](QPrinter &p) {
            visto = p.pageLayout().pageSize().id();
            orientacion = p.pageLayout().orientation();
        });
        ReportJob job;
        job.title = QStringLiteral("Configurada");
        job.onPrint = [](Canvas &canvas) { canvas.textLeft(1, 1, QStringLiteral("Hoja configurada")); };
        TdtSetupForm form(job);
        form.configure();
        QCOMPARE(form.copies()->text(), QStringLiteral("2"));
        QVERIFY(form.duplex()->isChecked());
        form.configure();
        QCOMPARE(visto, QPageSize::A5);
        QCOMPARE(orientacion, QPageLayout::Landscape);
        form.accept();
        QCOMPARE(dialogs.errors(), QStringList());
        QCOMPARE(job.destination, ReportDestination::Printer);
        QCOMPARE(job.printerName, QStringLiteral("PRUEBA"));
        QCOMPARE(job.copies, 2);
        QCOMPARE(job.duplex, ReportDuplex::ShortSide);

        // The job reaches the queue with the paper, orientation, sides, tray and copies chosen.
        job.generate();
        QVERIFY(job.output());
        const QByteArray atributos = atributosCon("two-sided-short-edge");
        for (const QByteArray &atributo : {bytes("media\x00\x02" "A5"), bytes("sides\x00\x14two-sided-short-edge"),
                                           bytes("\tlandscape"), bytes("InputSlot\x00\x05Lower"),
                                           bytes("copies\x00\x04\x00\x00\x00\x02")})
            QVERIFY2(atributos.contains(atributo), atributo.constData());
    }

    void eachDocumentGoesToItsOwnFormatsPrinter()
    {
        fixtures::DemoSite site;
        ApplicationDirectory::useSettingsFile(site.directory() + QStringLiteral("/../tst_impresora.ini"));
        ApplicationDirectory::store(site.directory());
        {
            QFile mapa(site.file(QStringLiteral("impresoras.cfg")));
            QVERIFY(mapa.open(QIODevice::WriteOnly | QIODevice::Truncate));
            mapa.write("POS80,Caja que no existe\nTIQUETES,PRUEBA\n");
        }
        db::Connection admin = site.company();
        admin.execute(QStringLiteral("UPDATE FORMATOS SET FORM_IMPRE = 'TIQUETES' WHERE TIDO_COD = 38 AND PREF_PRE = 'PQ'"));
        // Straight to the formats' printers, without the setup dialog.
        admin.execute(QStringLiteral("UPDATE CONFIGURACION SET CONF_VALOR = 'NO' WHERE CONF_MODULO = 'FACTURACION' AND "
                                     "CONF_CATEGORIA = 'GENERAL' AND CONF_PROPIEDAD = 'PREVISUALIZAR IMPRESION DE DOCUMENTOS'"));
        admin.execute(QStringLiteral("insert into parqueadero (parq_pref, parq_vehiculo, tivh_cod) values ('PQ', 'ABC123', 1)"));
        const int parqueo = int(admin.queryFirst(QStringLiteral("select max(parq_id) from parqueadero")).at(0).toInt());

        ScriptedDialogs dialogs;
        Tfdm dm;
        ContextoPuntoVenta contexto;
        contexto.prefijo = QStringLiteral("PQ");
        dm.principal = &contexto;
        dm.conecte_empresa(site.serverEntry(), QStringLiteral("001"), QStringLiteral("CAJERO"), QStringLiteral("cajero"));
        dm.cargue_configuracion();
        QStringList impresoras;
        {
            const fixtures::AtScopeEnd sinObservador([] { ReportJob::setObserver(nullptr); });
            ReportJob::setObserver([&](const ReportJob &job, const PageDocument &) { impresoras << job.printerName; });
            ImpresionDocumentos impresion(dm, contexto);
            QVERIFY(impresion.imprima_tiquete(parqueo, QStringLiteral("ABC123")));
            // The invoice's logical printer maps to one that is not installed: the default printer.
            impresion.imprima_factura(0, QStringLiteral("000001"));
            QVERIFY(impresion.imprima_tiquete(parqueo, QStringLiteral("ABC123")));
        }
        QCOMPARE(impresoras, (QStringList{QStringLiteral("PRUEBA"), QString(), QStringLiteral("PRUEBA")}));
        QCOMPARE(dialogs.texts(), QStringList());
        admin.close();
        ApplicationDirectory::useSettingsFile(QString());
    }
};

QTEST_MAIN(tst_impresora)
#include "tst_impresora.moc"
