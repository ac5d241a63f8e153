// The two procedures the owner reads at night, against the hand-computed day of diafijo.h.
#include "diafijo.h"
#include "fixtures.h"

#include <QTest>

namespace {

// A column as text: amounts with two decimals, times hh:mm:ss, null as "<null>".
QString texto(const db::Value &v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    if (v.is<db::Money>())
        return v.toMoney().toString(2);
    if (v.is<QTime>())
        return v.toTime().toString(u"HH:mm:ss");
    return v.toString();
}

QStringList columna(const QList<db::Row> &rows, const char *name)
{
    QStringList out;
    for (const db::Row &r : rows)
        out << texto(r.value(QLatin1String(name)));
    return out;
}

} // namespace

class tst_procedimientos : public QObject {
    Q_OBJECT

    fixtures::SharedTempDir m_dir;
    db::Connection m_db;

    db::Row cierre(const QString &fecha, int ptvt, const QString &pref)
    {
        const QList<db::Row> rows = m_db.query(
            QStringLiteral("select * from cierre_facturacion('%1',%2,'%3')").arg(fecha).arg(ptvt).arg(pref));
        return rows.size() == 1 ? rows.first() : db::Row();
    }

    QList<db::Row> reporte(const QString &args) { return m_db.query(QStringLiteral("select * from rep_comprobantes_fac(") + args + u')'); }

private slots:
    void initTestCase()
    {
        m_db = db::Connection::attach(
            fixtures::embedded(fixtures::createCompanyDatabase(m_dir.file(QStringLiteral("informes.fdb")))));
        diafijo::maestros(m_db);
        diafijo::dia(m_db);
    }

    void cierreDelDia_data()
    {
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("valor");
        const QList<std::pair<const char *, const char *>> esperado = {
            {"PREF", "PQ"}, {"PUNTOVTA", "Caja principal"}, {"AUTORIZA", "18764000012345"},
            {"NUMINI", "000101"}, {"NUMFIN", "000105"}, {"NROFAC", "5"},
            {"HORAINI", "08:05:00"}, {"HORAFIN", "13:10:00"},
            {"NROFACTANUL", "1"}, {"TOTALFACANUL", "3570.00"}, {"IVANUL", "570.00"},
            {"TOTALFAC", "23140.00"}, {"IVAFAC", "3140.00"}, {"BASEFAC", "20000.00"},
            {"NROITE", "5"}, {"NRODEV", "1"},
            {"BASEDEV", "1000.00"}, {"IVADEV", "0.00"}, {"TOTALDEV", "1000.00"},
            {"BASENETO", "19000.00"}, {"IVANETO", "3140.00"}, {"TOTALNETO", "22140.00"},
            {"BASEF0", "2000.00"}, {"IVAF0", "0.00"}, {"TOTALF0", "2000.00"},
            {"BASEF1", "16000.00"}, {"IVAF1", "3040.00"}, {"TOTALF1", "19040.00"},
            {"BASEF2", "2000.00"}, {"IVAF2", "100.00"}, {"TOTALF2", "2100.00"},
            {"BASEF3", "0.00"}, {"IVAF3", "0.00"}, {"TOTALF4", "0.00"},
            {"BASED0", "1000.00"}, {"IVAD0", "0.00"}, {"TOTALD0", "1000.00"},
            {"BASED1", "0.00"}, {"TOTALD2", "0.00"},
            {"FORMAP1", "16900.00"}, {"FORMAP2", "4000.00"}, {"FORMAP3", "0.00"}, {"FORMAP4", "0.00"},
            {"FORMAP5", "1050.00"},
            {"CARTERA", "1190.00"},
            {"VENDEDOR1", "Ana María Rodríguez"}, {"VTAVEND1", "12900.00"},
            {"VENDEDOR2", "Carlos Andrés Gómez"}, {"VTAVEND2", "9240.00"},
            {"VENDEDOR3", "<null>"}, {"VTAVEND3", "0.00"}, {"VENDEDOR5", "<null>"},
        };
        for (const auto &[c, v] : esperado)
            QTest::newRow(c) << QString::fromLatin1(c) << QString::fromUtf8(v);
    }
    void cierreDelDia()
    {
        QFETCH(QString, columna);
        QFETCH(QString, valor);
        const db::Row row = cierre(QStringLiteral("2014/05/31"), 1, QStringLiteral("PQ"));
        QVERIFY(!row.isEmpty());
        QVERIFY2(row.indexOf(columna) >= 0, qPrintable(columna));
        QCOMPARE(texto(row.value(columna)), valor);
    }

    // What the owner checks: the cash forms and the receivables make up the net, and so do the cashiers.
    void cierreCuadra()
    {
        const db::Row r = cierre(QStringLiteral("2014/05/31"), 1, QStringLiteral("PQ"));
        db::Money formas, vendedores;
        for (int k = 1; k <= 5; ++k) {
            formas += r.value(QStringLiteral("FORMAP%1").arg(k)).toMoney();
            vendedores += r.value(QStringLiteral("VTAVEND%1").arg(k)).toMoney();
        }
        QCOMPARE(formas + r.value(QStringLiteral("CARTERA")).toMoney(), r.value(QStringLiteral("TOTALFAC")).toMoney());
        QCOMPARE(vendedores, r.value(QStringLiteral("TOTALNETO")).toMoney());
    }

    // Each point of sale and prefix closes its own documents.
    void cierreDeOtrosDocumentos_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<int>("ptvt");
        QTest::addColumn<QString>("pref");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("formas");
        QTest::addColumn<QString>("vendedor");
        QTest::newRow("another point of sale") << "2014/05/31" << 2 << "PQ" << "50000.00" << "50000.00"
                                               << QStringLiteral("Beatriz Helena Ruiz");
        QTest::newRow("another prefix") << "2014/05/31" << 1 << "PX" << "7000.00" << "7000.00"
                                        << QStringLiteral("Ana María Rodríguez");
        QTest::newRow("the day before") << "2014/05/30" << 1 << "PQ" << "9999.00" << "9999.00"
                                        << QStringLiteral("Ana María Rodríguez");
    }
    void cierreDeOtrosDocumentos()
    {
        QFETCH(QString, fecha);
        QFETCH(int, ptvt);
        QFETCH(QString, pref);
        QFETCH(QString, total);
        QFETCH(QString, formas);
        QFETCH(QString, vendedor);
        const db::Row r = cierre(fecha, ptvt, pref);
        QCOMPARE(texto(r.value(QStringLiteral("NROFAC"))), QStringLiteral("1"));
        QCOMPARE(texto(r.value(QStringLiteral("TOTALFAC"))), total);
        db::Money suma;
        for (int k = 1; k <= 5; ++k)
            suma += r.value(QStringLiteral("FORMAP%1").arg(k)).toMoney();
        QCOMPARE(suma.toString(2), formas);
        QCOMPARE(texto(r.value(QStringLiteral("VENDEDOR1"))), vendedor);
        QCOMPARE(texto(r.value(QStringLiteral("VENDEDOR2"))), QStringLiteral("<null>"));
    }

    void cierreSinFacturas()
    {
        const db::Row r = cierre(QStringLiteral("2014/06/01"), 1, QStringLiteral("PQ"));
        QVERIFY(!r.isEmpty());
        QCOMPARE(texto(r.value(QStringLiteral("NROFAC"))), QStringLiteral("0"));
        QCOMPARE(texto(r.value(QStringLiteral("TOTALNETO"))), QStringLiteral("0.00"));
        QCOMPARE(texto(r.value(QStringLiteral("FORMAP1"))), QStringLiteral("0.00"));
        for (const char *vacia : {"NUMINI", "NUMFIN", "HORAINI", "HORAFIN", "VENDEDOR1"})
            QCOMPARE(texto(r.value(QLatin1String(vacia))), QStringLiteral("<null>"));
        QCOMPARE(texto(r.value(QStringLiteral("AUTORIZA"))), QStringLiteral("18764000012345"));
        QCOMPARE(texto(r.value(QStringLiteral("PUNTOVTA"))), QStringLiteral("Caja principal"));
    }

    // A receipt that pays two invoices of the day counts its payment once.
    void reciboDeDosFacturas()
    {
        const QString d = QStringLiteral("2014/07/01");
        diafijo::factura(m_db, 301, 1, QStringLiteral("PQ"), QStringLiteral("000301"), d, 1, false,
                         QStringLiteral("08:00:00"), {{"1000", "0", "0"}});
        diafijo::factura(m_db, 302, 1, QStringLiteral("PQ"), QStringLiteral("000302"), d, 1, false,
                         QStringLiteral("08:10:00"), {{"500", "0", "0"}});
        diafijo::recibo(m_db, 30, 301, {{1, "1500"}});
        m_db.execute(QStringLiteral("INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, "
                                    "RCDE_ABONO, RCDE_ANULADO, RCDE_SUCURSAL) VALUES (30, 2, 31, 302, 500, 'N', '01')"));
        const db::Row r = cierre(d, 1, QStringLiteral("PQ"));
        QCOMPARE(texto(r.value(QStringLiteral("FORMAP1"))), QStringLiteral("1500.00"));
        QCOMPARE(texto(r.value(QStringLiteral("CARTERA"))), QStringLiteral("0.00"));
    }

    // More than five cashiers: the first five by their first invoice.
    void seisCajeros()
    {
        const QString d = QStringLiteral("2014/08/01");
        for (int v = 1; v <= 6; ++v) {
            if (v > 3)
                m_db.execute(QStringLiteral("INSERT INTO VENDEDORES (VEND_COD, VEND_NOMBRE) VALUES (%1, 'Cajero %1')").arg(v));
            diafijo::factura(m_db, 400 + v, 1, QStringLiteral("PQ"), QStringLiteral("0004%1").arg(7 - v, 2, 10, QChar(u'0')),
                             d, v, false, QStringLiteral("08:00:00"), {{"100", "0", "0"}});
        }
        const db::Row r = cierre(d, 1, QStringLiteral("PQ"));
        // Numbers run backwards: cashier 6 has the first invoice.
        QCOMPARE(texto(r.value(QStringLiteral("VENDEDOR1"))), QStringLiteral("Cajero 6"));
        QCOMPARE(texto(r.value(QStringLiteral("VENDEDOR5"))), QStringLiteral("Carlos Andrés Gómez"));
        QCOMPARE(texto(r.value(QStringLiteral("VTAVEND5"))), QStringLiteral("100.00"));
        QCOMPARE(texto(r.value(QStringLiteral("NROFAC"))), QStringLiteral("6"));
    }

    void reporteConFiltros_data()
    {
        QTest::addColumn<QString>("argumentos");
        QTest::addColumn<QStringList>("facturas");
        const QString mayo = QStringLiteral("1,'N','2014/05/01','2014/05/31', ");
        QTest::newRow("defaults") << mayo + "'0','zz',0,99999,'N',0"
                                  << QStringList{"PQ000090", "PQ000100", "PQ000101", "PQ000102", "PQ000102",
                                                 "PQ000104", "PQ000105", "PQ000106", "PX000001"};
        QTest::newRow("annulled included") << mayo + "'0','zz',0,99999,'S',0"
                                           << QStringList{"PQ000090", "PQ000100", "PQ000101", "PQ000102", "PQ000102",
                                                          "PQ000103", "PQ000104", "PQ000105", "PQ000106", "PX000001"};
        QTest::newRow("one point of sale") << mayo + "'0','zz',2,2,'N',0" << QStringList{"PQ000106"};
        QTest::newRow("prefix from only") << mayo + "'PX','',0,99999,'N',0" << QStringList{"PX000001"};
        QTest::newRow("prefix to only") << mayo + "'','PQ',1,1,'N',0"
                                        << QStringList{"PQ000090", "PQ000100", "PQ000101", "PQ000102", "PQ000102",
                                                       "PQ000104", "PQ000105"};
        QTest::newRow("one day") << "1,'N','2014/05/30','2014/05/30', '0','zz',0,99999,'N',0"
                                 << QStringList{"PQ000100"};
        QTest::newRow("nothing") << "1,'N','2014/04/01','2014/04/30', '0','zz',0,99999,'N',0" << QStringList{};
    }
    void reporteConFiltros()
    {
        QFETCH(QString, argumentos);
        QFETCH(QStringList, facturas);
        QStringList vistas;
        for (const db::Row &r : reporte(argumentos))
            vistas << r.value(QStringLiteral("PREF")).toString() + r.value(QStringLiteral("NUMERO")).toString();
        QCOMPARE(vistas, facturas);
    }

    void reporteColumnas()
    {
        const QList<db::Row> rows = reporte(QStringLiteral("1,'N','2014/05/31','2014/05/31', 'PQ','PQ',1,1,'S',0"));
        QCOMPARE(rows.first().size(), 53);
        QCOMPARE(columna(rows, "ITEM"), (QStringList{"1", "1", "2", "1", "1", "1"}));
        QCOMPARE(columna(rows, "ANULADO"), (QStringList{"N", "N", "N", "S", "N", "N"}));
        QCOMPARE(columna(rows, "SUBTOTALIT"),
                 (QStringList{"10000.00", "5000.00", "2000.00", "3000.00", "2000.00", "1000.00"}));
        QCOMPARE(columna(rows, "TOTAL"), (QStringList{"11900.00", "8050.00", "8050.00", "3570.00", "2000.00", "1190.00"}));
        QCOMPARE(columna(rows, "IVAPORCIT").mid(1, 2), (QStringList{"19.00", "5.00"}));
        const db::Row r = rows.first();
        const QList<std::pair<const char *, const char *>> esperado = {
            {"NOMTIPO", "FACTURA DE VENTA"}, {"FECHA", "2014/05/31"}, {"VENCE", "2014/05/31"},
            {"CODBOD", "01"}, {"NOMBOD", "Bodega principal"}, {"AUTORIZA", "18764000012345"},
            {"PTVTID", "1"}, {"PTVTNOM", "Caja principal"}, {"VENDCOD", "1"}, {"VENDNOM", "Ana María Rodríguez"},
            {"NIT", "52345678"}, {"NOMTERCERO", "RODRÍGUEZ PÉREZ MARÍA FERNANDA"}, {"VEHICULO", "ABC123"},
            {"ARTICULO", "PARQ-AUTO"}, {"ARTIDES", "Parqueadero"}, {"CANT", "1.00"}, {"UNIDAD", "HORA"},
            {"BODITEM", "01"}, {"PRECIO", "11900.00"}, {"IVAMONTOIT", "1900.00"}, {"IVAMONTO", "1900.00"},
            {"ID", "101"},
        };
        for (const auto &[c, v] : esperado)
            QCOMPARE(texto(r.value(QLatin1String(c))), QString::fromUtf8(v));
    }

    void cleanupTestCase() { m_db.close(); }
};

QTEST_GUILESS_MAIN(tst_procedimientos)
#include "tst_procedimientos.moc"
