// The keys of the point of sale in each state of a sale: what each one does, without a window.
#include "pos/estadoventa.h"

#include <QTest>

// Checks, without any window, the table that maps a sale state and a key to the point-of-sale
// action, which states take over the keyboard, and how Qt key codes become sale keys. Each row of
// teclas_data pairs one state and one key with the action it expects, and teclas compares that row
// with accion_de; teclado checks ocupa_el_teclado the same way, and teclas_de_qt checks tecla_de
// directly. The three metatype declarations let these enums be used as QTest data columns.
Q_DECLARE_METATYPE(EstadoVenta)
Q_DECLARE_METATYPE(TeclaVenta)
Q_DECLARE_METATYPE(AccionVenta)

class tst_estadoventa : public QObject {
    Q_OBJECT

private slots:
    void teclas_data()
    {
        // These typed columns depend on the Q_DECLARE_METATYPE lines above, which register the
        // enums with Qt's metatype system.
        QTest::addColumn<EstadoVenta>("estado");
        QTest::addColumn<TeclaVenta>("tecla");
        QTest::addColumn<AccionVenta>("accion");
        using E = EstadoVenta;
        using T = TeclaVenta;
        using A = AccionVenta;
        // Keeps each row on one line; nombre becomes the data tag that QTest reports when that row
        // fails.
        const auto fila = [](const char *nombre, E e, T t, A a) { QTest::newRow(nombre) << e << t << a; };
        // Waiting for a plate.
        fila("idle F2 enters", E::Inactivo, T::F2, A::Ingresar);
        fila("idle F3 lost ticket", E::Inactivo, T::F3, A::TiquetePerdido);
        fila("idle F4 exits", E::Inactivo, T::F4, A::Salir);
        // F5 does nothing while idle, yet in cash or subscription it opens the payment forms, so
        // the same key depends on the state.
        fila("idle F5 nothing", E::Inactivo, T::F5, A::Nada);
        fila("idle F6 vehicles", E::Inactivo, T::F6, A::Vehiculos);
        fila("idle F7 reprints", E::Inactivo, T::F7, A::Reimprimir);
        fila("idle F8 pending receipt", E::Inactivo, T::F8, A::ReciboPendiente);
        // While idle, Esc gives Cancelar, the same action cash uses, whereas the print state below
        // maps Esc to OcultarImpresion.
        fila("idle Esc empties the plate", E::Inactivo, T::Esc, A::Cancelar);
        // A document offered to the printer: the same, but Esc drops the document.
        fila("print F2 enters", E::Impresion, T::F2, A::Ingresar);
        fila("print F3 lost ticket", E::Impresion, T::F3, A::TiquetePerdido);
        fila("print F4 exits", E::Impresion, T::F4, A::Salir);
        fila("print F5 nothing", E::Impresion, T::F5, A::Nada);
        fila("print F7 reprints", E::Impresion, T::F7, A::Reimprimir);
        fila("print F8 pending receipt", E::Impresion, T::F8, A::ReciboPendiente);
        fila("print Esc drops the document", E::Impresion, T::Esc, A::OcultarImpresion);
        // Cash, and the subscription sold like a cash exit.
        for (const E e : {E::Efectivo, E::VentaMensualidad}) {
            const QByteArray n = e == E::Efectivo ? "cash " : "subscription ";
            QTest::newRow(n + "F2 stores") << e << T::F2 << A::GrabarContado;
            QTest::newRow(n + "F3 nothing") << e << T::F3 << A::Nada;
            QTest::newRow(n + "F4 nothing") << e << T::F4 << A::Nada;
            QTest::newRow(n + "F5 payment forms") << e << T::F5 << A::PagoOtros;
            QTest::newRow(n + "F6 vehicles") << e << T::F6 << A::Vehiculos;
            QTest::newRow(n + "F7 nothing") << e << T::F7 << A::Nada;
            QTest::newRow(n + "F8 nothing") << e << T::F8 << A::Nada;
            QTest::newRow(n + "Esc cancels") << e << T::Esc << A::Cancelar;
        }
        // Payment forms: the plate stays on Esc.
        fila("forms F2 stores", E::Formas, T::F2, A::GrabarFormas);
        fila("forms F3 nothing", E::Formas, T::F3, A::Nada);
        fila("forms F4 nothing", E::Formas, T::F4, A::Nada);
        fila("forms F5 nothing", E::Formas, T::F5, A::Nada);
        fila("forms F6 vehicles", E::Formas, T::F6, A::Vehiculos);
        fila("forms F7 nothing", E::Formas, T::F7, A::Nada);
        fila("forms F8 nothing", E::Formas, T::F8, A::Nada);
        // Formas is the only state whose Esc gives CancelarFormas rather than Cancelar or
        // OcultarImpresion.
        fila("forms Esc cancels keeping the plate", E::Formas, T::Esc, A::CancelarFormas);
        // The claimant of a lost ticket.
        fila("lost F2 goes on to the charge", E::TiquetePerdido, T::F2, A::ConfirmarReclamante);
        fila("lost F3 nothing", E::TiquetePerdido, T::F3, A::Nada);
        fila("lost F4 nothing", E::TiquetePerdido, T::F4, A::Nada);
        fila("lost F5 nothing", E::TiquetePerdido, T::F5, A::Nada);
        fila("lost F7 nothing", E::TiquetePerdido, T::F7, A::Nada);
        fila("lost F8 nothing", E::TiquetePerdido, T::F8, A::Nada);
        fila("lost Esc cancels", E::TiquetePerdido, T::Esc, A::Cancelar);
    }
    void teclas()
    {
        QFETCH(EstadoVenta, estado);
        QFETCH(TeclaVenta, tecla);
        QFETCH(AccionVenta, accion);
        // Each row checks accion_de for exactly one state and key pair, and no other input.
        QCOMPARE(accion_de(estado, tecla), accion);
    }

    void teclado_data()
    {
        QTest::addColumn<EstadoVenta>("estado");
        QTest::addColumn<bool>("ocupa");
        // Idle and print leave the keyboard free, while the four states holding a sale in progress
        // occupy it.
        QTest::newRow("idle") << EstadoVenta::Inactivo << false;
        QTest::newRow("print") << EstadoVenta::Impresion << false;
        QTest::newRow("cash") << EstadoVenta::Efectivo << true;
        QTest::newRow("forms") << EstadoVenta::Formas << true;
        QTest::newRow("lost ticket") << EstadoVenta::TiquetePerdido << true;
        QTest::newRow("subscription") << EstadoVenta::VentaMensualidad << true;
    }
    void teclado()
    {
        QFETCH(EstadoVenta, estado);
        QFETCH(bool, ocupa);
        QCOMPARE(ocupa_el_teclado(estado), ocupa);
    }

    void teclas_de_qt()
    {
        QCOMPARE(tecla_de(Qt::Key_F2), std::optional(TeclaVenta::F2));
        QCOMPARE(tecla_de(Qt::Key_F3), std::optional(TeclaVenta::F3));
        QCOMPARE(tecla_de(Qt::Key_Escape), std::optional(TeclaVenta::Esc));
        // Any key outside the mapped set, such as F9 here or Return below, gives no sale key at
        // all.
        QCOMPARE(tecla_de(Qt::Key_F9), std::nullopt);
        QCOMPARE(tecla_de(Qt::Key_Return), std::nullopt);
    }
};

// The GUI-less main uses a QCoreApplication, so these checks run without a display.
QTEST_GUILESS_MAIN(tst_estadoventa)
#include "tst_estadoventa.moc"
