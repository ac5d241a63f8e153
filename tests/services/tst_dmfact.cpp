// Invoice module against a demo company: copy names, identifiers and the invoice components.
#include "entornodemo.h"

#include "services/dmfact.h"
#include "services/dminv.h"

class tst_dmfact : public QObject {
    Q_OBJECT

    EntornoDemo e;
    // Created over e.dm in init and released in cleanup before the environment's cleanup.
    std::unique_ptr<Tfdmfact> fact;

private slots:
    void initTestCase() { e.initTestCase(QStringLiteral("tst_dmfact")); }
    void init()
    {
        e.init();
        fact = std::make_unique<Tfdmfact>(*e.dm);
    }
    void cleanup()
    {
        fact.reset();
        e.cleanup();
    }
    void cleanupTestCase() { e.cleanupTestCase(); }

    void copyName()
    {
        e.run(QStringLiteral("INSERT INTO COPIAS_DOCUMENTO (TIDO_COD, COPI_NRO, COPI_NOMBRE) VALUES (31, 1, 'ORIGINAL')"),
              QStringLiteral("DELETE FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 31 AND COPI_NRO = 1"));
        // Preset so the test sees that a missing copy clears the name to empty instead of leaving
        // it.
        QString name = QStringLiteral("previo");
        fact->nombre_copia(31, 1, name);
        QCOMPARE(name, QStringLiteral("ORIGINAL"));
        fact->nombre_copia(31, 2, name);
        QCOMPARE(name, QString());
        // The one-argument form returns the name, empty for a document type without copies.
        QCOMPARE(fact->nombre_copia(38, 1), QString());
    }

    void invoiceIdentifiersDiffer()
    {
        const int first = fact->SCambieidfact();
        QVERIFY(first > 0);
        // Each call is expected to give a new positive identifier.
        QVERIFY(fact->SCambieidfact() != first);
    }

    void invoiceWithItsLines()
    {
        // Invoice 960001 with one line for article PARQ-AUTO; only the header insert has a paired
        // DELETE.
        e.run(QStringLiteral("INSERT INTO FACTURAS (FACT_ID, PTVT_ID, VEND_COD, TERC_NIT, FACT_NUMERO, FACT_FECHA, "
                             "FACT_IVAINC, PREF_PRE, FACT_TOTAL, NUMOK) VALUES (960001, 1, 1, '222222222222', '000301', "
                             "'2026/11/01', 'S', 'ZZ', 3000, 'S')"),
              QStringLiteral("DELETE FROM FACTURAS WHERE FACT_ID = 960001"));
        e.run(QStringLiteral("INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, BODE_COD, ARTI_COD, FADE_CANT, FADE_TOTAL) "
                             "VALUES (960001, 1, '01', 'PARQ-AUTO', 1, 3000)"));
        dataset::ClientDataSet factura(QStringLiteral("CFactura")), detalle(QStringLiteral("CFacturadetalle"));
        // Binds the invoice master and its line set to invoice 960001.
        fact->enlace_factura(factura, detalle, 960001);
        // Opening the master alone is expected to fill the detail set with the invoice's line.
        factura.open();
        QCOMPARE(factura.rowCount(), 1);
        QCOMPARE(detalle.rowCount(), 1);
        QCOMPARE(detalle.value(QStringLiteral("ARTI_COD")).toString(), QStringLiteral("PARQ-AUTO"));
        QCOMPARE(fact->TFacturas.sourceName(), QStringLiteral("TFacturas"));
    }
};

QTEST_GUILESS_MAIN(tst_dmfact)
#include "tst_dmfact.moc"
