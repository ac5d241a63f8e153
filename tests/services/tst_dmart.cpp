// Article services against a demo company: validation, taxes, stock checks, lots and prices.
#include "entornodemo.h"

#include "services/dmart.h"

using db::Money;

namespace {

// Dereferences the parse result without a check. Only literals known to parse are passed.
Money m(const QString &text) { return *Money::parse(text); }

const QString kNotFound = QStringLiteral("Código no encontrado");

} // namespace

// init builds a fresh TfdmArt over the demo data module for every test. cleanup destroys it before
// the environment resets, so no test sees another's object.
class tst_dmart : public QObject {
    Q_OBJECT

    EntornoDemo e;
    std::unique_ptr<TfdmArt> art;

    // An article with stock control; `extra` columns and values are appended to the insert.
    void articulo(const QString &code, const QString &columns = {}, const QString &values = {})
    {
        // Extra columns go after ARTI_CONSUMO and their values after its 0, each with a leading
        // comma. For example, articulo("V-LOTE", "ARTI_LOTE", "'S'") adds ", ARTI_LOTE" and ",
        // 'S'". The description is "Artículo " followed by the code, and the second statement
        // deletes the row on cleanup.
        e.run(QStringLiteral("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, TAIV_COD, ARTI_UNIDAD, ARTI_CONSUMO%1) "
                             "VALUES (%2, 'Artículo ' || %2, 1, 'UND', 0%3)")
                  .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns, sqltext::text(code),
                       values.isEmpty() ? QString() : QStringLiteral(", ") + values),
              QStringLiteral("DELETE FROM ARTICULO WHERE ARTI_COD = ") + sqltext::text(code));
    }

    void movimiento(const QString &code, const QString &bodega, const QString &cant, const QString &lote = {},
                    const QString &costo = QStringLiteral("0"))
    {
        // The static counter runs across all tests, so each movement gets its own MOAR_ID from
        // 800001 up. Its delete removes only that row.
        static int id = 800000;
        ++id;
        // Movements are dated yesterday, so a stock query for today counts them. An empty lot is
        // written as NULL, and quantity and cost go in as numeric literals.
        e.run(QStringLiteral("INSERT INTO MOVIMIENTO_ARTICULO (MOAR_ID, ARTI_COD, BODE_COD, MOAR_FECHA, MOAR_CANT, "
                             "MOAR_LOTE, MOAR_COSTO) VALUES (%1, %2, %3, CURRENT_DATE - 1, %4, %5, %6)")
                  .arg(QString::number(id), sqltext::text(code), sqltext::text(bodega), cant,
                       lote.isEmpty() ? QStringLiteral("NULL") : sqltext::text(lote), costo),
              QStringLiteral("DELETE FROM MOVIMIENTO_ARTICULO WHERE MOAR_ID = ") + QString::number(id));
    }

    void precio(const QString &code, int lista, const QString &fijo, const QString &consumo = QStringLiteral("0"),
                const QString &cantmin = QStringLiteral("0"))
    {
        // The price row is keyed by article and list. Its undo deletes exactly that pair.
        e.run(QStringLiteral("INSERT INTO PRECIOS_ARTICULO (ARTI_COD, LIPR_COD, PRAR_FIJO, PRAR_CONSUMO, PRAR_CANTMIN) "
                             "VALUES (%1, %2, %3, %4, %5)")
                  .arg(sqltext::text(code), QString::number(lista), fijo, consumo, cantmin),
              QStringLiteral("DELETE FROM PRECIOS_ARTICULO WHERE ARTI_COD = %1 AND LIPR_COD = %2")
                  .arg(sqltext::text(code), QString::number(lista)));
    }

    void listaPrecios(int code, const QString &diasem = QStringLiteral("0"), const QString &horaini = QStringLiteral("'00:00:00'"),
               const QString &horafin = QStringLiteral("'23:59:59'"))
    {
        // A list valid from yesterday to tomorrow. The day and hours arrive as SQL literals, so
        // hours need their own quotes, as in the default '00:00:00'.
        e.run(QStringLiteral("INSERT INTO LISTA_PRECIOS (LIPR_COD, LIPR_NOM, SUCU_ID, LIPR_FECINI, LIPR_FECFIN, "
                             "LIPR_DIASEM, LIPR_HORAINI, LIPR_HORAFIN) VALUES (%1, 'Lista %1', 0, CURRENT_DATE - 1, "
                             "CURRENT_DATE + 1, %2, %3, %4)")
                  .arg(QString::number(code), diasem, horaini, horafin),
              QStringLiteral("DELETE FROM LISTA_PRECIOS WHERE LIPR_COD = ") + QString::number(code));
    }

private slots:
    void initTestCase() { e.initTestCase(QStringLiteral("tst_dmart")); }
    void init()
    {
        e.init();
        art = std::make_unique<TfdmArt>(*e.dm);
    }
    void cleanup()
    {
        art.reset();
        e.cleanup();
    }
    void cleanupTestCase() { e.cleanupTestCase(); }

    // ---- validation

    void validate_data()
    {
        // typed is the code the user enters. The last four columns describe the three fields and
        // the messages after validation.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("description");  // the field before the call
        QTest::addColumn<bool>("lots");
        QTest::addColumn<QString>("id");           // after; empty: untouched
        QTest::addColumn<QString>("descAfter");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("not found") << "NO-EXISTE" << "" << false << "" << "" << "" << QStringList{kNotFound};
        // A quote in the code is just an unknown code: the same not-found message, with no error.
        QTest::newRow("quote in code") << "A'B" << "" << false << "" << "" << "" << QStringList{kNotFound};
        // An empty code gives no message and leaves the fields untouched.
        QTest::newRow("empty code") << "" << "" << false << "" << "" << "" << QStringList{};
        QTest::newRow("found") << "V-ART" << "" << false << "V-ART" << "Artículo V-ART" << "UND" << QStringList{};
        // A description already filled in is kept, not replaced by the article's own.
        QTest::newRow("description kept") << "V-ART" << "Mi texto" << false << "V-ART" << "Mi texto" << "UND"
                                          << QStringList{};
        // 7701234 is an entry in BARRAS_ARTICULO. The field receives the article code V-ART, not
        // the barcode.
        QTest::newRow("by bar code") << "7701234" << "" << false << "V-ART" << "Artículo V-ART" << "UND"
                                     << QStringList{};
        // The result is true only for an article with lots, ARTI_LOTE 'S'.
        QTest::newRow("lots") << "V-LOTE" << "" << true << "V-LOTE" << "Artículo V-LOTE" << "UND" << QStringList{};
    }

    void validate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, description);
        QFETCH(bool, lots);
        QFETCH(QString, id);
        QFETCH(QString, descAfter);
        QFETCH(QString, unit);
        QFETCH(QStringList, messages);
        articulo(QStringLiteral("V-ART"));
        articulo(QStringLiteral("V-LOTE"), QStringLiteral("ARTI_LOTE"), QStringLiteral("'S'"));
        e.run(QStringLiteral("INSERT INTO BARRAS_ARTICULO (COBA_COD, ARTI_COD) VALUES ('7701234', 'V-ART')"));
        db::Value idField, descField(description), unitField;
        // An empty description column starts the field as null. The rows cover both a null field
        // and a filled one.
        if (description.isEmpty())
            descField = db::Value();
        QCOMPARE(art->valide_articulo(typed, idField, descField, unitField), lots);
        QCOMPARE(idField.toString(), id);
        QCOMPARE(descField.toString(), descAfter);
        QCOMPARE(unitField.toString(), unit);
        QCOMPARE(e.messages(), messages);
        // existe_articulo agrees with validation: true exactly when an id was found, including
        // through the barcode.
        QCOMPARE(art->existe_articulo(typed), !id.isEmpty());
    }

    // The point of sale's path: the fields of an invoice line being inserted.
    void validateIntoALine()
    {
        // The provider gets its connection through the lambda each time, from the data module's
        // Quorbit connection.
        dataset::Provider provider(QStringLiteral("PDetalle"), QStringLiteral("TDetalle"),
                                   [this]() -> db::Connection & { return e.dm->Quorbit(); });
        dataset::ClientDataSet line(QStringLiteral("CDetalle"));
        line.setProvider(&provider);
        // FACT_ID -1 matches no row. The dataset opens empty, with the detail table's fields,
        // ready for an insert.
        line.setCommandText(QStringLiteral("SELECT * FROM FACTURAS_DETALLE WHERE FACT_ID = -1"));
        line.open();
        QVERIFY(line.insert());
        // FieldRef writes straight into the inserted line. The demo article PARQ-MOTO fills code,
        // description and unit, and has no lots.
        QVERIFY(!art->valide_articulo(QStringLiteral("PARQ-MOTO"), FieldRef(line, QStringLiteral("ARTI_COD")),
                                      FieldRef(line, QStringLiteral("FADE_DESC")), FieldRef(line, QStringLiteral("FADE_UNIDAD"))));
        QCOMPARE(line.value(QStringLiteral("ARTI_COD")).toString(), QStringLiteral("PARQ-MOTO"));
        QCOMPARE(line.value(QStringLiteral("FADE_DESC")).toString(), QStringLiteral("Servicio de parqueadero motocicleta"));
        QCOMPARE(line.value(QStringLiteral("FADE_UNIDAD")).toString(), QStringLiteral("HORA"));
        QCOMPARE(art->estado_articulo(line.value(QStringLiteral("ARTI_COD")).toString()), QStringLiteral("A"));
        art->imptos_articulo(QStringLiteral("PARQ-MOTO"), FieldRef(line, QStringLiteral("FADE_IVAPORC")),
                             FieldRef(line, QStringLiteral("FADE_CONSUMO")));
        // The demo article carries 19 percent tax and no consumption tax.
        QCOMPARE(line.value(QStringLiteral("FADE_IVAPORC")).toMoney(), m("19"));
        QCOMPARE(line.value(QStringLiteral("FADE_CONSUMO")).toMoney(), Money());
    }

    void validateKeepsUnit()
    {
        articulo(QStringLiteral("V-UNI"));
        // A unit already set is kept rather than overwritten with UND.
        db::Value id, desc, unit(QStringLiteral("CAJA"));
        QVERIFY(!art->valide_articulo(QStringLiteral("V-UNI"), id, desc, unit));
        QCOMPARE(unit.toString(), QStringLiteral("CAJA"));
    }

    void state_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("state");
        // An empty code reports A, and an unknown code reports an empty state.
        QTest::newRow("empty code") << "" << "A";
        QTest::newRow("no row") << "NO-EXISTE" << "";
        QTest::newRow("inactive") << "E-INA" << "I";
        QTest::newRow("active") << "PARQ-AUTO" << "A";
    }

    void state()
    {
        QFETCH(QString, code);
        QFETCH(QString, state);
        articulo(QStringLiteral("E-INA"), QStringLiteral("ESAR_COD"), QStringLiteral("'I'"));
        QCOMPARE(art->estado_articulo(code), state);
    }

    void taxes()
    {
        // Tariff 12.5 and consumption 250 come from the article row. Tax type 1 yields 19.
        articulo(QStringLiteral("T-IMP"), QStringLiteral("ARTI_PORCARAN"), QStringLiteral("12.5"));
        e.run(QStringLiteral("UPDATE ARTICULO SET ARTI_CONSUMO = 250 WHERE ARTI_COD = 'T-IMP'"));
        db::Value iva, consumo, arancel;
        art->imptos_articuloimp(QStringLiteral("T-IMP"), iva, consumo, arancel);
        QCOMPARE(iva.toMoney(), m("19"));
        QCOMPARE(consumo.toMoney(), m("250"));
        QCOMPARE(arancel.toMoney(), m("12.5"));
        // Non-numeric starting values show that an unknown article overwrites both fields with
        // zero, formatted "0.00".
        db::Value iva2(QStringLiteral("x")), consumo2(QStringLiteral("y"));
        art->imptos_articulo(QStringLiteral("NO-EXISTE"), iva2, consumo2);
        QCOMPARE(iva2.toMoney(), Money());
        QCOMPARE(consumo2.toMoney(), Money());
        QCOMPARE(iva2.toString(), QStringLiteral("0.00"));
    }

    void discountWithoutMaximumIs100()
    {
        articulo(QStringLiteral("D-SIN"));
        articulo(QStringLiteral("D-CON"), QStringLiteral("ARTI_DTOMAX"), QStringLiteral("12"));
        // With no ARTI_DTOMAX, the maximum discount is 100. An explicit 12 is returned as 12.
        QCOMPARE(art->descuento_articulo(QStringLiteral("D-SIN")), Money::fromInteger(100));
        QCOMPARE(art->descuento_articulo(QStringLiteral("D-CON")), Money::fromInteger(12));
        QCOMPARE(art->descuento_articulo(QStringLiteral("PARQ-AUTO")), Money::fromInteger(100));
    }

    // ---- stock

    void stock_data()
    {
        QTest::addColumn<QString>("insufficient");  // configured action
        QTest::addColumn<QString>("reservedAction");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<bool>("checkReserved");
        QTest::addColumn<bool>("option4");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("warnings");
        // Stock 10, reserved 3, minimum 8 (warning on).
        const QString avisar = QStringLiteral("Advertencia: la existencia del artículo S-ART es insuficiente en la bodega 01");
        // Stock is 12 - 2 = 10 in warehouse 01, with 3 reserved, so 7 are free, and the minimum is
        // 8. Asking for 11 is over stock. AVISAR warns, returns true and skips the reserved and
        // minimum checks.
        QTest::newRow("AVISAR above stock: one warning, later checks skipped")
            << "AVISAR" << "PROHIBIR" << "11" << true << false << true << QStringList{} << QStringList{avisar};
        QTest::newRow("AVISAR with option 4 shows what is available")
            << "AVISAR" << "PROHIBIR" << "11" << true << true << true << QStringList{}
            << QStringList{avisar + QStringLiteral(". Disponible: 10,00")};
        // AVISARG reports the same text as a message, without the "Advertencia:" prefix.
        QTest::newRow("AVISARG above stock")
            << "AVISARG" << "" << "11" << false << false << true
            << QStringList{QStringLiteral("la existencia del artículo S-ART es insuficiente en la bodega 01")}
            << QStringList{};
        // PROHIBIR refuses 10.5 > 10 and returns false. With option4 the message adds the 10,00 on
        // hand.
        QTest::newRow("PROHIBIR above stock")
            << "PROHIBIR" << "" << "10.5" << false << true << false
            << QStringList{QStringLiteral("la existencia del artículo S-ART es insuficiente en la bodega 01\nDisponible: 10,00")}
            << QStringList{};
        // 10 equals the stock, so it is enough. It leaves 0, which is under the minimum of 8.
        QTest::newRow("equal to stock is sufficient; under the minimum")
            << "PROHIBIR" << "" << "10" << false << false << true << QStringList{}
            << QStringList{QStringLiteral("Advertencia: La existencia quedará bajo el mínimo.")};
        // 7 equals the 10 - 3 free, so it does not touch the reserve. It leaves 3, under 8.
        QTest::newRow("available equal to quantity is not reserved")
            << "PROHIBIR" << "PROHIBIR" << "7" << true << false << true << QStringList{}
            << QStringList{QStringLiteral("Advertencia: La existencia quedará bajo el mínimo.")};
        // 8 > 7 free cuts into the reserve. PROHIBIR refuses and shows the 7,00 free.
        QTest::newRow("reserved, PROHIBIR")
            << "PROHIBIR" << "PROHIBIR" << "8" << true << true << false
            << QStringList{QStringLiteral("La existencia del artículo S-ART está reservada.\nDisponible: 7,00")}
            << QStringList{};
        // With AVISAR, a quantity that cuts into the reserve only warns. The minimum warning is
        // skipped although 10 - 8 = 2 is under 8.
        QTest::newRow("reserved, AVISAR skips the minimum")
            << "PROHIBIR" << "AVISAR" << "8" << true << false << true << QStringList{}
            << QStringList{QStringLiteral("Advertencia: La existencia del artículo S-ART está reservada.")};
        // Taking 2 leaves 8, which is not under the minimum of 8, so nothing is said.
        QTest::newRow("within stock above the minimum")
            << "PROHIBIR" << "PROHIBIR" << "2" << true << false << true << QStringList{} << QStringList{};
    }

    void stock()
    {
        QFETCH(QString, insufficient);
        QFETCH(QString, reservedAction);
        QFETCH(QString, cantidad);
        QFETCH(bool, checkReserved);
        QFETCH(bool, option4);
        QFETCH(bool, result);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, warnings);
        articulo(QStringLiteral("S-ART"));
        movimiento(QStringLiteral("S-ART"), QStringLiteral("01"), QStringLiteral("12"));
        movimiento(QStringLiteral("S-ART"), QStringLiteral("01"), QStringLiteral("-2"));
        e.run(QStringLiteral("INSERT INTO ARTICULO_BODEGA (ARTI_COD, BODE_COD, ARBO_MINIMO, ARBO_RESERVADO) VALUES "
                             "('S-ART', '01', 8, 3)"));
        e.config(llaves::ExistenciaInsuficiente, insufficient);
        e.config(llaves::ExistenciaReservada, reservedAction);
        e.config(llaves::AvisarBajoMinimo, QStringLiteral("SI"));
        // The option4 column sets es_administrador. The rows with it true get the available
        // quantity appended to the warning or message.
        e.sesion.es_administrador = option4;
        e.sesion.modulo = QStringLiteral("FACTURACION");
        QCOMPARE(art->existencia_insuficiente(QStringLiteral("S-ART"), QStringLiteral("01"), QDate::currentDate(),
                                              m(cantidad), QStringLiteral("UND"), checkReserved),
                 result);
        QCOMPARE(e.messages(), messages);
        QCOMPARE(e.warnings, warnings);
    }

    void stockWithoutControlOrHistory()
    {
        // An article with ARTI_EXIST 'N' has no stock control. Any quantity passes without a
        // message.
        articulo(QStringLiteral("S-NOEX"), QStringLiteral("ARTI_EXIST"), QStringLiteral("'N'"));
        articulo(QStringLiteral("S-NUNCA"));
        movimiento(QStringLiteral("S-NUNCA"), QStringLiteral("02"), QStringLiteral("5"));
        const QDate today = QDate::currentDate();
        QVERIFY(art->existencia_insuficiente(QStringLiteral("S-NOEX"), QStringLiteral("01"), today, m("99"), {}, true));
        QVERIFY(e.messages().isEmpty());
        // S-NUNCA has stock only in warehouse 02. In 01 the check refuses with the never-stocked
        // message.
        QVERIFY(!art->existencia_insuficiente(QStringLiteral("S-NUNCA"), QStringLiteral("01"), today, m("1"), {}, true));
        QCOMPARE(e.messages(), QStringList{QStringLiteral("El artículo nunca ha tenido existencia en la bodega.")});
        QCOMPARE(art->existencia_disponible(QStringLiteral("S-NUNCA"), QStringLiteral("02"), today, {}), m("5"));
    }

    void stockInOtherUnit()
    {
        articulo(QStringLiteral("S-CAJA"));
        e.run(QStringLiteral("INSERT INTO ARTICULO_UNIDADES (ARTI_COD, UNID_COD, ARUN_FACCAN, ARUN_FACPRE) VALUES "
                             "('S-CAJA', 'CAJA', 12, 10)"));
        movimiento(QStringLiteral("S-CAJA"), QStringLiteral("01"), QStringLiteral("30"));
        // The CAJA factor is 12, so 30 units are 30 / 12 = 2.5 boxes.
        QCOMPARE(art->existencia_disponible(QStringLiteral("S-CAJA"), QStringLiteral("01"), QDate::currentDate(),
                                            QStringLiteral("CAJA")),
                 m("2.5"));
        QCOMPARE(art->factor_unidad(QStringLiteral("S-CAJA"), QStringLiteral("CAJA")), m("12"));
        // An unknown unit has factor 1.
        QCOMPARE(art->factor_unidad(QStringLiteral("S-CAJA"), QStringLiteral("OTRA")), m("1"));
        QStringList units;
        art->lista_unidades(QStringLiteral("S-CAJA"), units);
        // The base unit UND is listed first, then the extra units.
        QCOMPARE(units, (QStringList{QStringLiteral("UND"), QStringLiteral("CAJA")}));
        db::Value unit(QStringLiteral("BULTO"));
        // An unknown unit is replaced by the article's base unit.
        art->valide_unidad(QStringLiteral("S-CAJA"), unit);
        QCOMPARE(unit.toString(), QStringLiteral("UND"));
    }

    void alertOfTheTypedCode()
    {
        articulo(QStringLiteral("A-ART"));
        e.run(QStringLiteral("INSERT INTO BARRAS_ARTICULO (COBA_COD, ARTI_COD) VALUES ('7709999', 'A-ART')"));
        // One alert runs from yesterday to today and one ended two days ago. Only the first may be
        // shown.
        e.run(QStringLiteral("INSERT INTO ARTICULO_ALERTAS (ARAL_ID, ARTI_COD, ARAL_MENSAJE, ARAL_FECHAINI, ARAL_FECHAFIN) "
                             "VALUES (990001, 'A-ART', 'Revisar fecha de vencimiento', CURRENT_DATE - 1, CURRENT_DATE)"));
        e.run(QStringLiteral("INSERT INTO ARTICULO_ALERTAS (ARAL_ID, ARTI_COD, ARAL_MENSAJE, ARAL_FECHAINI, ARAL_FECHAFIN) "
                             "VALUES (990002, 'A-ART', 'Alerta vencida', CURRENT_DATE - 9, CURRENT_DATE - 2)"));
        db::Value id, desc, unit;
        art->valide_articulo(QStringLiteral("7709999"), id, desc, unit);
        QCOMPARE(id.toString(), QStringLiteral("A-ART"));
        // Validating by barcode finds the article, but the alert is looked up under the barcode
        // and finds nothing.
        QVERIFY(e.warnings.isEmpty());  // the alert is looked up under the code as typed
        art->valide_articulo(QStringLiteral("A-ART"), id, desc, unit);
        // e.warnings is not cleared between the two calls, so it holds exactly the one alert of
        // the second call.
        QCOMPARE(e.warnings, QStringList{QStringLiteral("RECORDAR: Revisar fecha de vencimiento")});
    }

    void costsAndProfit()
    {
        articulo(QStringLiteral("C-ART"));
        e.run(QStringLiteral("INSERT INTO ARTICULO_UNIDADES (ARTI_COD, UNID_COD, ARUN_FACCAN, ARUN_FACPRE) VALUES "
                             "('C-ART', 'DOCENA', 12, 12)"));
        // Entries of 10 at 100 and 30 at 120, and an exit of 5 at 999.
        movimiento(QStringLiteral("C-ART"), QStringLiteral("01"), QStringLiteral("10"), {}, QStringLiteral("100"));
        movimiento(QStringLiteral("C-ART"), QStringLiteral("01"), QStringLiteral("30"), {}, QStringLiteral("120"));
        movimiento(QStringLiteral("C-ART"), QStringLiteral("01"), QStringLiteral("-5"), {}, QStringLiteral("999"));
        const QDate today = QDate::currentDate();
        // The last cost is 120 from the last entry. The exit's 999 plays no part. In DOCENA it is
        // 12 x 120 = 1440.
        QCOMPARE(art->ultimo_costo(QStringLiteral("C-ART"), QStringLiteral("UND"), today), m("120"));
        QCOMPARE(art->ultimo_costo(QStringLiteral("C-ART"), QStringLiteral("DOCENA"), today), m("1440"));
        // The average uses entries only: (10 x 100 + 30 x 120) / 40 = 4600 / 40 = 115.
        QCOMPARE(art->costo_promedio(QStringLiteral("C-ART"), QStringLiteral("UND"), today), m("115"));
        // An empty unit gives zero, and so does a date two days back, before any movement.
        QCOMPARE(art->costo_promedio(QStringLiteral("C-ART"), QString(), today), Money());
        QCOMPARE(art->costo_promedio(QStringLiteral("C-ART"), QStringLiteral("UND"), today.addDays(-2)), Money());

        db::Value costo, utilidad;
        // With N, the cost is the average 115 and the profit is 3 x (200 - 115) = 255.
        art->utilidad_doc(QStringLiteral("C-ART"), QStringLiteral("UND"), today, m("3"), m("200"), costo, utilidad,
                          QStringLiteral("N"));
        QCOMPARE(costo.toMoney(), m("115"));
        QCOMPARE(utilidad.toMoney(), m("255"));
        // With S, the cost comes out as 115 x 1.19 = 136.85 and the profit as 3 x (200 - 136.85) =
        // 189.45.
        art->utilidad_doc(QStringLiteral("C-ART"), QStringLiteral("UND"), today, m("3"), m("200"), costo, utilidad,
                          QStringLiteral("S"));
        QCOMPARE(costo.toMoney(), m("136.85"));
        QCOMPARE(utilidad.toMoney(), m("189.45"));
    }

    void aboveTheMaximum()
    {
        articulo(QStringLiteral("X-ART"));
        movimiento(QStringLiteral("X-ART"), QStringLiteral("01"), QStringLiteral("40"));
        e.run(QStringLiteral("INSERT INTO ARTICULO_BODEGA (ARTI_COD, BODE_COD, ARBO_MAXIMO) VALUES ('X-ART', '01', 50)"));
        const QDate today = QDate::currentDate();
        // 40 + 10 = 50 equals the maximum, so there is no message. 40 + 12.5 = 52.5 is 2.50 above
        // it.
        art->maximo_articulo(QStringLiteral("X-ART"), QStringLiteral("01"), today, m("10"));
        QVERIFY(e.messages().isEmpty());
        art->maximo_articulo(QStringLiteral("X-ART"), QStringLiteral("01"), today, m("12.5"));
        QCOMPARE(e.messages(), QStringList{QStringLiteral("El artículo X-ART quedará por encima del máximo recomendado en "
                                                          "2.50 unidades.")});
    }

    void weightAndVolume()
    {
        articulo(QStringLiteral("W-ART"), QStringLiteral("ARTI_PESO, ARTI_ANCHO, ARTI_LARGO"),
                 QStringLiteral("250, 10, 20"));
        e.run(QStringLiteral("INSERT INTO ARTICULO_UNIDADES (ARTI_COD, UNID_COD, ARUN_FACCAN, ARUN_FACPRE) VALUES "
                             "('W-ART', 'CAJA', 4, 4)"));
        db::Value peso, volumen(QStringLiteral("x"));
        // 250 x 4 per box x 2 boxes = 2000, reported as 2.0. Without ARTI_ALTO the volume is 0.
        art->peso_y_volumen(QStringLiteral("W-ART"), QStringLiteral("CAJA"), m("2"), peso, volumen);
        QCOMPARE(peso.toDouble(), 2.0);
        QCOMPARE(volumen.toDouble(), 0.0);  // no height
        e.run(QStringLiteral("UPDATE ARTICULO SET ARTI_ALTO = 5 WHERE ARTI_COD = 'W-ART'"));
        art->peso_y_volumen(QStringLiteral("W-ART"), QStringLiteral("CAJA"), m("2"), peso, volumen);
        // 10 x 20 x 5 = 1000 per unit, times 4 x 2 = 8000, reported as 8.0.
        QCOMPARE(volumen.toDouble(), 8.0);
        art->peso_y_volumen(QStringLiteral("NO-EXISTE"), QStringLiteral("CAJA"), m("2"), peso, volumen);
        // An unknown article resets the weight to zero.
        QCOMPARE(peso.toDouble(), 0.0);
    }

    void listsOfAnArticle()
    {
        articulo(QStringLiteral("LL-ART"));
        listaPrecios(5);
        listaPrecios(6);
        // List 5 ended yesterday, while list 6 is still in force.
        e.run(QStringLiteral("UPDATE LISTA_PRECIOS SET LIPR_FECFIN = CURRENT_DATE - 1 WHERE LIPR_COD = 5"));
        precio(QStringLiteral("LL-ART"), 6, QStringLiteral("700"));
        precio(QStringLiteral("LL-ART"), 5, QStringLiteral("800"));
        precio(QStringLiteral("LL-ART"), 1, QStringLiteral("900"));
        QStringList names;
        const QDate hoy = QDate::currentDate();  // the date asked and the module's clock agree
        // With N, every list the article has a price in is named, in code order, the expired list
        // 5 included.
        QCOMPARE(art->lista_listas(QStringLiteral("LL-ART"), QStringLiteral("N"), hoy, names), 1);
        QCOMPARE(names, (QStringList{QStringLiteral("GENERAL"), QStringLiteral("Lista 5"), QStringLiteral("Lista 6")}));
        // The clock is set to noon today, so the in-force filter with S judges today's hours.
        art->reloj = [hoy] { return QDateTime(hoy, QTime(12, 0)); };
        // With S, the expired list 5 drops out.
        QCOMPARE(art->lista_listas(QStringLiteral("LL-ART"), QStringLiteral("S"), hoy, names), 1);
        QCOMPARE(names, (QStringList{QStringLiteral("GENERAL"), QStringLiteral("Lista 6")}));
        // An unknown article returns 0 and leaves the name list empty.
        QCOMPARE(art->lista_listas(QStringLiteral("NO-EXISTE"), QStringLiteral("N"), hoy, names), 0);
        QVERIFY(names.isEmpty());
    }

    // ---- lots

    void lots()
    {
        articulo(QStringLiteral("L-ART"), QStringLiteral("ARTI_LOTE"), QStringLiteral("'S'"));
        movimiento(QStringLiteral("L-ART"), QStringLiteral("01"), QStringLiteral("5"), QStringLiteral("L1"));
        movimiento(QStringLiteral("L-ART"), QStringLiteral("01"), QStringLiteral("8"), QStringLiteral("L2"));
        // L1 holds 5 and expires in 10 days. L2 holds 8 and expires in 20.
        e.run(QStringLiteral("INSERT INTO ARTICULO_LOTES (ARTI_COD, LOTE_COD, LOTE_VENCE) VALUES ('L-ART', 'L1', CURRENT_DATE + 10)"));
        e.run(QStringLiteral("INSERT INTO ARTICULO_LOTES (ARTI_COD, LOTE_COD, LOTE_VENCE) VALUES ('L-ART', 'L2', CURRENT_DATE + 20)"));
        QCOMPARE(art->saldo_lote(QStringLiteral("L-ART"), QStringLiteral("01"), QStringLiteral("L2")), m("8"));
        QStringList list;
        // With a minimum of 0, both lots are listed, ordered by expiry.
        art->lista_lotes(QStringLiteral("L-ART"), QStringLiteral("01"), m("0"), list);
        QCOMPARE(list, (QStringList{QStringLiteral("L1"), QStringLiteral("L2")}));

        db::Value qty(m("6"));
        QString lot;
        // L1's 5 cannot cover 6, so the first lot that can, L2, is chosen and the quantity stays
        // 6.
        art->seleccione_lote(QStringLiteral("L-ART"), QStringLiteral("01"), qty, QStringLiteral("UND"), lot);
        QCOMPARE(lot, QStringLiteral("L2"));
        QCOMPARE(qty.toMoney(), m("6"));

        // No single lot covers 9: the first lot by expiry is proposed with all it holds.
        qty = m("9");
        art->seleccione_lote(QStringLiteral("L-ART"), QStringLiteral("01"), qty, QStringLiteral("UND"), lot);
        QCOMPARE(lot, QStringLiteral("L1"));
        QCOMPARE(qty.toMoney(), m("5"));
        QCOMPARE(e.warnings, QStringList{QStringLiteral("Advertencia: La existencia de cualquier lote de L-ART es "
                                                        "insuficiente. Se suguiere la cantidad máxima disponible.")});
    }

    void noLotAtAll()
    {
        articulo(QStringLiteral("L-NADA"), QStringLiteral("ARTI_LOTE"), QStringLiteral("'S'"));
        db::Value qty(m("3"));
        QString lot = QStringLiteral("VIEJO");
        // With no lot at all, the lot is cleared, the quantity set to zero and a warning given.
        art->seleccione_lote(QStringLiteral("L-NADA"), QStringLiteral("01"), qty, QStringLiteral("UND"), lot);
        QCOMPARE(lot, QString());
        QCOMPARE(qty.toMoney(), Money());
        QCOMPARE(e.warnings, QStringList{QStringLiteral("Advertencia: No hay ningún lote para ese artículo.")});
    }

    // ---- prices

    void listPrice_data()
    {
        QTest::addColumn<int>("lista");
        QTest::addColumn<QString>("divisor");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("consumo");  // the field after; "-" untouched
        // Article P-ART has 2500 with consumption 80 on list 1, and 1800 with consumption 0 on
        // list 2. The article's own consumption is 45.
        QTest::newRow("list row") << 1 << "0" << "2500" << "80";
        // A divisor of 1 gives the same whole price as 0. A divisor of 2 halves it: 2500 / 2 =
        // 1250.
        QTest::newRow("divisor 1 as 0") << 1 << "1" << "2500" << "80";
        QTest::newRow("divisor 2") << 1 << "2" << "1250" << "80";
        // A list with no price row returns 0 and does not touch the field, which keeps "-".
        QTest::newRow("no row in the list") << 77 << "0" << "0" << "-";
        // A list row with consumption 0 takes the article's 45 instead.
        QTest::newRow("consumption 0 takes the article's") << 2 << "0" << "1800" << "45";
    }

    void listPrice()
    {
        QFETCH(int, lista);
        QFETCH(QString, divisor);
        QFETCH(QString, price);
        QFETCH(QString, consumo);
        articulo(QStringLiteral("P-ART"));
        e.run(QStringLiteral("UPDATE ARTICULO SET ARTI_CONSUMO = 45 WHERE ARTI_COD = 'P-ART'"));
        listaPrecios(2);
        precio(QStringLiteral("P-ART"), 1, QStringLiteral("2500"), QStringLiteral("80"));
        precio(QStringLiteral("P-ART"), 2, QStringLiteral("1800"), QStringLiteral("0"));
        db::Value field(QStringLiteral("-"));
        QCOMPARE(art->precio_articulo(QStringLiteral("P-ART"), QStringLiteral("UND"), lista, field, m("1"), 1, m(divisor)),
                 m(price));
        // For the untouched case, the field's raw string is compared. Otherwise both sides are
        // compared as money with two decimals.
        QCOMPARE(consumo == QLatin1String("-") ? field.toString() : field.toMoney().toString(2),
                 consumo == QLatin1String("-") ? consumo : m(consumo).toString(2));
        // An empty article code always prices at zero.
        QCOMPARE(art->precio_articulo(QString(), QStringLiteral("UND"), lista, field, m("1"), 1, m(divisor)), Money());
    }

    void quantityPricing_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("fixed");   // configured fixed list
        QTest::addColumn<QString>("price");
        // List 3 sells at 2000 from a quantity of 10. With minimum price by quantity on, 12
        // qualifies and 3 falls back to 2500.
        QTest::newRow("quantity qualifies for the cheaper list") << 1 << "12" << "0" << "2000";
        QTest::newRow("no qualifying row falls back to the list") << 1 << "3" << "0" << "2500";
        // When the requested list is the fixed list, no cheaper list is sought.
        QTest::newRow("requested list is the fixed one") << 1 << "12" << "1" << "2500";
        // List 3 set as the fixed list is never searched. 12 units stay at 2500.
        QTest::newRow("the fixed list is never searched") << 1 << "12" << "3" << "2500";
    }

    void quantityPricing()
    {
        QFETCH(int, requested);
        QFETCH(QString, cantidad);
        QFETCH(QString, fixed);
        QFETCH(QString, price);
        articulo(QStringLiteral("Q-ART"));
        listaPrecios(3);
        precio(QStringLiteral("Q-ART"), 1, QStringLiteral("2500"));
        precio(QStringLiteral("Q-ART"), 3, QStringLiteral("2000"), QStringLiteral("0"), QStringLiteral("10"));
        e.config(llaves::PrecioMinimoPorCantidad, QStringLiteral("SI"));
        e.config(llaves::ListaPreciosFijos, fixed);
        db::Value field;
        QCOMPARE(art->precio_articulo(QStringLiteral("Q-ART"), QStringLiteral("UND"), requested, field, m(cantidad), 1,
                                      Money()),
                 m(price));
        // The in-force variant runs its own filter.
        e.config(llaves::SoloListasVigentes, QStringLiteral("SI"));
        QCOMPARE(art->precio_articulo_fecha(QStringLiteral("Q-ART"), QStringLiteral("UND"), requested, field, m(cantidad),
                                            1, Money(), QDate::currentDate()),
                 m(price));
    }

    void quantityPricingInForce_data()
    {
        QTest::addColumn<QString>("onlyInForce");
        QTest::addColumn<QString>("horafin");  // end hour of the quantity list
        QTest::addColumn<QString>("price");
        // The clock is at noon. A list ending at 00:00:01 is out of its hours and gives the list 1
        // price, unless hours are ignored.
        QTest::newRow("in force") << "SI" << "'23:59:59'" << "2000";
        QTest::newRow("out of its hours") << "SI" << "'00:00:01'" << "2500";
        QTest::newRow("hours ignored") << "NO" << "'00:00:01'" << "2000";
    }

    void quantityPricingInForce()
    {
        QFETCH(QString, onlyInForce);
        QFETCH(QString, horafin);
        QFETCH(QString, price);
        articulo(QStringLiteral("QV-ART"));
        listaPrecios(7, QStringLiteral("0"), QStringLiteral("'00:00:00'"), horafin);
        precio(QStringLiteral("QV-ART"), 1, QStringLiteral("2500"));
        precio(QStringLiteral("QV-ART"), 7, QStringLiteral("2000"), QStringLiteral("0"), QStringLiteral("1"));
        e.config(llaves::PrecioMinimoPorCantidad, QStringLiteral("SI"));
        e.config(llaves::SoloListasVigentes, onlyInForce);
        const QDate hoy = QDate::currentDate();
        art->reloj = [hoy] { return QDateTime(hoy, QTime(12, 0)); };
        db::Value field;
        QCOMPARE(art->precio_articulo_fecha(QStringLiteral("QV-ART"), QStringLiteral("UND"), 1, field, m("2"), 1, Money(),
                                            hoy),
                 m(price));
    }

    void roundingByConfiguration_data()
    {
        QTest::addColumn<QString>("d");
        QTest::addColumn<QString>("facpre");  // empty: no unit factor row
        QTest::addColumn<QString>("price");
        // 1274.50 becomes 1300 with 2 and 1250 with 5.
        QTest::newRow("d 2") << "2" << "" << "1300";
        QTest::newRow("d 5") << "5" << "" << "1250";
        QTest::newRow("d 5, factor 0: unscaled") << "5" << "0" << "1250";
        // With a unit row of price factor 0, the results split: 5 still gives the unscaled 1250,
        // while 2 gives 0.
        QTest::newRow("d 2, factor 0 gives 0") << "2" << "0" << "0";
        // With 0 and factor 2, the price is 1274.50 x 2 = 2549.
        QTest::newRow("d 0, factor 2") << "0" << "2" << "2549";
    }

    void roundingByConfiguration()
    {
        QFETCH(QString, d);
        QFETCH(QString, facpre);
        QFETCH(QString, price);
        articulo(QStringLiteral("R-ART"));
        precio(QStringLiteral("R-ART"), 1, QStringLiteral("1274.50"));
        QString unit = QStringLiteral("UND");
        // A factor row switches the priced unit to PAR, so the factor applies.
        if (!facpre.isEmpty()) {
            unit = QStringLiteral("PAR");
            e.run(QStringLiteral("INSERT INTO ARTICULO_UNIDADES (ARTI_COD, UNID_COD, ARUN_FACCAN, ARUN_FACPRE) VALUES "
                                 "('R-ART', 'PAR', 2, %1)")
                      .arg(facpre));
        }
        e.config(llaves::RedondeoPrecios, d);
        db::Value field;
        QCOMPARE(art->precio_articulo(QStringLiteral("R-ART"), unit, 1, field, m("1"), 1, Money()), m(price));
    }

    void listOfTheDay()
    {
        articulo(QStringLiteral("H-ART"));
        const QDateTime when(QDate(2026, 12, 9), QTime(15, 30));  // a Wednesday
        // List 4 is limited to weekday 3 from 14:00 to 18:00. At 15:30 its 1900 applies.
        listaPrecios(4, QStringLiteral("3"), QStringLiteral("'14:00:00'"), QStringLiteral("'18:00:00'"));
        precio(QStringLiteral("H-ART"), 1, QStringLiteral("2500"));
        precio(QStringLiteral("H-ART"), 4, QStringLiteral("1900"));
        art->reloj = [when] { return when; };
        db::Value field;
        QCOMPARE(art->precio_articulo_pos(QStringLiteral("H-ART"), QStringLiteral("UND"), 1, field, m("1"), 1), m("1900"));
        // Three hours later it is 18:30, past the end hour. The next day is another weekday. Both
        // fall back to list 1's 2500.
        art->reloj = [when] { return when.addSecs(3 * 3600); };
        QCOMPARE(art->precio_articulo_pos(QStringLiteral("H-ART"), QStringLiteral("UND"), 1, field, m("1"), 1), m("2500"));
        art->reloj = [when] { return when.addDays(1); };
        QCOMPARE(art->precio_articulo_pos(QStringLiteral("H-ART"), QStringLiteral("UND"), 1, field, m("1"), 1), m("2500"));
    }

    void minimumPrice()
    {
        articulo(QStringLiteral("M-ART"), QStringLiteral("ARTI_PRECIO"), QStringLiteral("1000"));
        e.run(QStringLiteral("UPDATE ARTICULO SET ARTI_CONSUMO = 100 WHERE ARTI_COD = 'M-ART'"));
        // With N, the minimum is the bare 1000. With S, the 19 percent tax gives 1190.
        QCOMPARE(art->precio_minimo(QStringLiteral("M-ART"), QStringLiteral("UND"), QStringLiteral("N"), Money()), m("1000"));
        QCOMPARE(art->precio_minimo(QStringLiteral("M-ART"), QStringLiteral("UND"), QStringLiteral("S"), Money()), m("1190"));
        e.config(llaves::ImpoconsumoEnBase, QStringLiteral("SI"));
        // With consumption in the base, 1190 + 100 = 1290. With 2, it is 1190 / 2 + 100 = 695: the
        // 100 is added whole after the split.
        QCOMPARE(art->precio_minimo(QStringLiteral("M-ART"), QStringLiteral("UND"), QStringLiteral("S"), m("1")), m("1290"));
        QCOMPARE(art->precio_minimo(QStringLiteral("M-ART"), QStringLiteral("UND"), QStringLiteral("S"), m("2")), m("695"));
    }
};

QTEST_GUILESS_MAIN(tst_dmart)
#include "tst_dmart.moc"
