// Rules of the exit without a database: rounding, the VAT split of the invoice line, the
// payment lines of a receipt with the grid that shows them, and what reaches the plate box.
#include "data/codigotiquete.h"
#include "pos/lector.h"
#include "pos/liquidacion.h"
#include "pos/modelopagos.h"
#include "pos/pagos.h"

#include "core/dialogs.h"

#include <QAbstractItemModelTester>
#include <QTest>

using db::Money;

namespace {
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }
}

class tst_reglas : public QObject {
    Q_OBJECT
    ScriptedDialogs m_dialogs;

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia)); }

    // The text the cashier reads, exactly.
    void mensajes()
    {
        QCOMPARE(PagosRecibo::kMontoNegativo, QStringLiteral("El monto de una forma de pago no puede ser negativo."));
    }

    void montos_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("porcentaje");
        QTest::addColumn<bool>("incluido");
        QTest::addColumn<int>("d");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("linea");
        QTest::newRow("included 19 %") << "11900" << "19" << true << 0 << "1900.00" << "11900.00";
        QTest::newRow("excluded 19 %") << "11900" << "19" << false << 0 << "2261.00" << "14161.00";
        // The total is rounded; the VAT is the one included in that total, never rounded to hundreds.
        QTest::newRow("included d=2 half to even") << "1250" << "19" << true << 2 << "192.00" << "1200.00";
        QTest::newRow("included d=2, 1750 to 1800") << "1750" << "19" << true << 2 << "287.00" << "1800.00";
        QTest::newRow("excluded d=2, 3000 to 3600") << "3000" << "19" << false << 2 << "575.00" << "3600.00";
        QTest::newRow("excluded d=0, 3000") << "3000" << "19" << false << 0 << "570.00" << "3570.00";
        QTest::newRow("included 3000, exact VAT not a whole peso") << "3000" << "19" << true << 0 << "479.00"
                                                                  << "3000.00";
        // Exact halves must reach the rounding as halves, never as a binary approximation of one.
        QTest::newRow("included exact half of a VAT") << "2100" << "5" << true << 0 << "100.00" << "2100.00";
        QTest::newRow("excluded half goes to even") << "50" << "5" << false << 0 << "2.00" << "52.00";
        QTest::newRow("excluded half goes up to even") << "70" << "5" << false << 0 << "4.00" << "74.00";
        QTest::newRow("zero amount") << "0" << "19" << true << 0 << "0.00" << "0.00";
        QTest::newRow("no VAT") << "5000" << "0" << false << 0 << "0.00" << "5000.00";
        QTest::newRow("cents, d=-2") << "1000.10" << "19" << true << -2 << "159.68" << "1000.10";
    }
    void montos()
    {
        QFETCH(QString, total);
        QFETCH(QString, porcentaje);
        QFETCH(bool, incluido);
        QFETCH(int, d);
        QFETCH(QString, iva);
        QFETCH(QString, linea);
        const MontosLinea r = montos_linea(*Money::parse(total), *Money::parse(porcentaje), incluido, d);
        QCOMPARE(r.iva.toString(2), iva);
        QCOMPARE(r.total.toString(2), linea);
    }

    void modo_iva()
    {
        QVERIFY(!iva_incluido(QStringLiteral("N")));
        QVERIFY(iva_incluido(QStringLiteral("S")));
        QVERIFY(iva_incluido(QString())); // an empty mode counts as included
        QVERIFY(iva_incluido(QStringLiteral("n")));
    }

    // ---- payment lines

    void nueva_linea_propone_lo_que_falta()
    {
        PagosRecibo p;
        p.fecha_trabajo = QDate(2026, 5, 4);
        p.reinicie(m("10000"));
        p.nueva();
        QCOMPARE(p.edicion().item, 1);
        QCOMPARE(p.edicion().forma, qint64(1));
        QCOMPARE(p.edicion().fecha, QDate(2026, 5, 4));
        QCOMPARE(*p.edicion().monto, m("10000")); // the full total
        p.edicion().monto = m("4000");
        QCOMPARE(p.poste(), PagosRecibo::Posteo::Posteada);
        p.nueva();
        QCOMPARE(p.edicion().item, 2);
        QCOMPARE(*p.edicion().monto, m("6000")); // what is left
        p.edicion().monto = m("9000");           // more than what is left: cut down
        QCOMPARE(p.poste(), PagosRecibo::Posteo::Posteada);
        QCOMPARE(*p.lineas().at(1).monto, m("6000"));
        QCOMPARE(*p.suma(), m("10000"));
        p.nueva(); // nothing left: proposes 0, which disappears on posting
        QCOMPARE(*p.edicion().monto, Money());
        QCOMPARE(p.poste(), PagosRecibo::Posteo::Descartada);
        QCOMPARE(p.lineas().size(), std::size_t(2));
        QCOMPARE(p.contador(), 3);
    }

    void lineas_en_cero_desaparecen_data()
    {
        QTest::addColumn<bool>("vacia");
        QTest::newRow("zero") << false;
        QTest::newRow("empty") << true;
    }
    void lineas_en_cero_desaparecen()
    {
        QFETCH(bool, vacia);
        PagosRecibo p;
        p.reinicie(m("5000"));
        QVERIFY(!p.suma()); // no line: no sum at all
        p.nueva();
        if (vacia)
            p.edicion().monto.reset();
        else
            p.edicion().monto = Money();
        QCOMPARE(p.poste(), PagosRecibo::Posteo::Descartada);
        QVERIFY(p.lineas().empty());
        QVERIFY(!p.editando());
        QVERIFY(!p.suma());
    }

    void editar_una_linea_no_pasa_del_total()
    {
        PagosRecibo p;
        p.reinicie(m("5000"));
        p.nueva();
        p.edicion().monto = m("2000");
        p.poste();
        p.nueva();
        p.poste(); // takes the remaining 3000
        p.edite(0);
        p.edicion().monto = m("4500"); // the other line holds 3000: cut to 2000
        QCOMPARE(p.poste(), PagosRecibo::Posteo::Posteada);
        QCOMPARE(*p.lineas().at(0).monto, m("2000"));
        p.edite(1);
        p.edicion().monto = Money(); // a posted line edited to 0 keeps its amount
        QCOMPARE(p.poste(), PagosRecibo::Posteo::Descartada);
        QCOMPARE(*p.lineas().at(1).monto, m("3000"));
        // A negative amount would make the next line propose more than the total: refused, and
        // the line stays in edit until corrected.
        p.edite(1);
        p.edicion().monto = m("-2000");
        QCOMPARE(p.poste(), PagosRecibo::Posteo::Rechazada);
        QVERIFY(p.editando());
        QCOMPARE(*p.lineas().at(1).monto, m("3000"));
        p.nueva(); // cannot leave a refused line either
        QCOMPARE(p.fila_edicion(), 1);
        p.cancele();
        p.elimine(0);
        QCOMPARE(*p.suma(), m("3000"));
    }

    void numeros_automaticos_data()
    {
        QTest::addColumn<QString>("maximo");
        QTest::addColumn<QString>("primero");
        QTest::addColumn<QString>("segundo");
        QTest::newRow("nothing stored") << QString() << "000001" << "000002";
        QTest::newRow("stored maximum") << "000041" << "000042" << "000043";
        QTest::newRow("stored maximum without zeros") << "7" << "000008" << "000009";
    }
    void numeros_automaticos()
    {
        QFETCH(QString, maximo);
        QFETCH(QString, primero);
        QFETCH(QString, segundo);
        PagosRecibo p;
        p.numeracion = true;
        p.banco_automatico = QStringLiteral("998");
        int consultas = 0;
        p.maximo_numero = [&](const QString &banco, qint64 fopa) {
            ++consultas;
            [&] {
                QCOMPARE(banco, QStringLiteral("99")); // cut to the column's two characters
                QCOMPARE(fopa, qint64(2));
            }();
            return maximo;
        };
        p.reinicie(m("9000"));
        p.nueva();
        QVERIFY(p.edicion().banco.isEmpty()); // cash: no bank data
        p.cambie_forma(2);
        QCOMPARE(p.edicion().banco, QStringLiteral("99"));
        QCOMPARE(p.edicion().cuenta, QStringLiteral("9999"));
        QCOMPARE(p.edicion().numero, primero);
        p.edicion().monto = m("3000");
        p.poste();
        p.nueva();
        p.cambie_forma(3); // another form shares the invoice's last number
        QCOMPARE(p.edicion().numero, segundo);
        QCOMPARE(consultas, 1); // only the first automatic line asks the table
        p.cambie_forma(1); // back to cash: no bank data
        QVERIFY(p.edicion().banco.isEmpty());
        QVERIFY(p.edicion().cuenta.isEmpty());
        QVERIFY(p.edicion().numero.isEmpty());
        p.cambie_forma(3);
        p.edicion().monto = m("1000");
        p.poste();
        // The store numbers the lines again from what is stored by then (another point of sale
        // may have taken the proposed numbers): both lines follow the new maximum.
        p.renumere([](const QString &, qint64) { return QStringLiteral("000100"); });
        QCOMPARE(p.lineas().at(0).numero, QStringLiteral("000101"));
        QCOMPARE(p.lineas().at(1).numero, QStringLiteral("000102"));
        QCOMPARE(p.formas_automaticas(), (std::vector<qint64>{2, 3}));
        p.reinicie(m("100")); // a new invoice asks the table again
        p.nueva();
        p.cambie_forma(2);
        QCOMPARE(consultas, 2);
    }

    void sin_numeracion_no_hay_datos_de_banco()
    {
        PagosRecibo p;
        p.maximo_numero = [](const QString &, qint64) -> QString {
            qFatal("the table is not consulted without consecutive numbering");
            return {};
        };
        p.reinicie(m("100"));
        p.nueva();
        p.cambie_forma(4);
        QCOMPARE(p.edicion().forma, qint64(4));
        QVERIFY(p.edicion().numero.isEmpty());
    }

    void modelo_de_la_grilla()
    {
        PagosRecibo p;
        p.reinicie(m("12500"));
        ModeloPagos model(p);
        model.nombre_forma = [](qint64 id) { return id == 1 ? QStringLiteral("EFECTIVO") : QStringLiteral("CHEQUE"); };
        model.forma_de_nombre = [](const QString &n) -> qint64 { return n == QLatin1String("CHEQUE") ? 4 : 0; };
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Forma pago"));
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Número"));
        model.nueva();
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0, ModeloPagos::Monto)).toString(), QStringLiteral("$12.500"));
        QCOMPARE(model.data(model.index(0, ModeloPagos::Monto), Qt::EditRole).toString(), QStringLiteral("12.500"));
        QVERIFY(model.setData(model.index(0, ModeloPagos::Monto), QStringLiteral("2.500")));
        QVERIFY(model.setData(model.index(0, ModeloPagos::Forma), QStringLiteral("CHEQUE")));
        QVERIFY(!model.setData(model.index(0, ModeloPagos::Monto), QStringLiteral("x")));
        QVERIFY(!model.setData(model.index(0, ModeloPagos::Monto), QStringLiteral("-100")));
        QCOMPARE(m_dialogs.texts(), QStringList{PagosRecibo::kMontoNegativo});
        QCOMPARE(model.poste(), PagosRecibo::Posteo::Posteada);
        QCOMPARE(model.data(model.index(0, ModeloPagos::Forma)).toString(), QStringLiteral("CHEQUE"));
        model.nueva();
        QCOMPARE(model.data(model.index(1, ModeloPagos::Monto)).toString(), QStringLiteral("$10.000"));
        model.bancos_automaticos = true;
        QVERIFY(!(model.flags(model.index(0, ModeloPagos::Numero)) & Qt::ItemIsEditable));
        QVERIFY(model.flags(model.index(0, ModeloPagos::Monto)) & Qt::ItemIsEditable);
        // Editing another line posts the new one first.
        QVERIFY(model.setData(model.index(0, ModeloPagos::Banco), QStringLiteral("07")));
        QCOMPARE(p.lineas().size(), std::size_t(2));
        model.poste();
        QCOMPARE(*p.suma(), m("12500"));
        // A new line with nothing left to pay disappears when posted; deleting removes its row.
        model.nueva();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.poste(), PagosRecibo::Posteo::Descartada);
        QCOMPARE(model.rowCount(), 2);
        model.elimine(0);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(*p.suma(), m("10000"));
    }

    // A plate, a ticket's code, or neither: a long text is never cut into a plate.
    void casilla_de_la_placa_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("entrada");
        using E = lector::Entrada;
        const QString codigo = codigotiquete::codigo(1234, QDateTime(QDate(2026, 12, 14), QTime(7, 5, 9)));
        QTest::newRow("empty") << "" << int(E::Vacia);
        QTest::newRow("car plate") << "ABC123" << int(E::Placa);
        QTest::newRow("eight characters") << "ABCD1234" << int(E::Placa);
        QTest::newRow("code") << codigo << int(E::Codigo);
        QTest::newRow("code printed before the seal") << "00000013" << int(E::Codigo);
        QTest::newRow("code misread") << codigo.left(10) + u'x' << int(E::Invalida);
        QTest::newRow("nine characters") << "ABCD12345" << int(E::Invalida);
        QTest::newRow("two codes") << codigo + codigo << int(E::Invalida);
    }
    void casilla_de_la_placa()
    {
        QFETCH(QString, texto);
        QFETCH(int, entrada);
        QCOMPARE(int(lector::clasifique(texto)), entrada);
    }

    // The characters a scanner is set to type around a code are taken off; its suffix ends the
    // reading as Enter does.
    void caracteres_del_lector_data()
    {
        QTest::addColumn<QString>("prefijo");
        QTest::addColumn<QString>("sufijo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<bool>("termina");
        QTest::newRow("none set") << "" << "" << "*0000001#" << "*0000001#" << false;
        QTest::newRow("prefix arrives") << "*" << "" << "*" << "" << false;
        QTest::newRow("digits after it") << "*" << "" << "0000" << "0000" << false;
        QTest::newRow("replaces a half-typed plate") << "*" << "" << "AB*" << "" << false;
        QTest::newRow("suffix ends it") << "" << "#" << "00000016546#" << "00000016546" << true;
        QTest::newRow("two-character suffix") << "" << "%%" << "0000001%%" << "0000001" << true;
        QTest::newRow("both") << "]C0" << "#" << "]C00000001#" << "0000001" << true;
        QTest::newRow("suffix not yet") << "" << "##" << "0000001#" << "0000001#" << false;
    }
    void caracteres_del_lector()
    {
        QFETCH(QString, prefijo);
        QFETCH(QString, sufijo);
        QFETCH(QString, texto);
        QFETCH(QString, queda);
        QFETCH(bool, termina);
        const lector::Lector l{prefijo, sufijo};
        const lector::Lector::Lectura r = l.lea(texto);
        QCOMPARE(r.texto, queda);
        QCOMPARE(r.termina, termina);
    }
};

QTEST_GUILESS_MAIN(tst_reglas)
#include "tst_reglas.moc"
