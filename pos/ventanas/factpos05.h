#pragma once

#include "data/sesion.h"
#include "platform/childwindow.h"
#include "pos/cajon.h"
#include "pos/lector.h"
#include "pos/liquidacion.h"
#include "pos/ventapos.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class ImpresionDocumentos;
class ModeloPagos;
class PanelCupos;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QTableView;
class QTimeEdit;
class QTimer;
class QToolButton;
class Tfdm;
class Tfdmter;

// The point-of-sale window "Factura POS": the entry of a vehicle with its ticket, and the exit
// with its liquidation, invoice, payment, cash receipt, drawer and printed invoice. The rules and
// the sale's state live in VentaPos; this class shows the state's panels and forwards the keys.
class Tffactpos05 : public ChildWindow {
    Q_OBJECT
public:
    // Windows this one opens; an empty one is not part of the program yet.
    struct Ventanas {
        std::function<void()> nuevo_vehiculo;  // takes the plate from placa_pendiente
        std::function<void()> buscar_cliente;
        std::function<void()> tipos_vehiculo;
        std::function<void()> vehiculos;
        // A supervisor's signature, asked when the cashier lacks a right: the signer's user, or
        // nothing when refused.
        std::function<std::optional<QString>(Derecho, const QString &que)> firma_supervisor;
    };

    using Estado = EstadoVenta;

    // A ticket scanned while the cash panel is open: what the cashier reads.
    inline static const QString kCodigoEnRecibido = QStringLiteral(
        "Se leyó el código de un tiquete en \"Valor recibido\": no es un monto y no se tomó. Termine este cobro "
        "(F2) o cancélelo (Esc) y lea el tiquete en la casilla de la placa.");

    // `cajon` is the program's one drawer, shared by its point-of-sale windows; without one the
    // window makes its own.
    Tffactpos05(Modulos &modulos, const Sesion &contexto, Ventanas ventanas = {},
                std::shared_ptr<Cajon> cajon = {}, QWidget *parent = nullptr);
    ~Tffactpos05() override;

    // Opens the window in the workspace, sized and placed after the windows already open there.
    QMdiSubWindow *abra_en(QMdiArea *workspace);

    Estado estado() const;
    VentaPos &venta() { return *m_venta; }
    Cajon &cajon() { return *m_cajon; }

    // Handlers, named as the cashier knows them.
    void FormActivate();
    void PlacaExit();
    void ingrese();          // "F2: Ingresa"
    void sale();             // "F4: Sale"
    void tiquete_perdido();  // "F3: Tiquete perdido"
    void confirme_reclamante(); // "F2: Continuar" of the lost-ticket panel
    // A subscription's period handed over from "Mensualidades": once the owner confirms what its
    // invoice charges, the cash panel shows it, paid and stored as an exit's. False, with the
    // reason shown, while another sale is in course, when the engine refuses it or the owner
    // says no.
    bool cobre_mensualidad(qint64 mensualidad, const Periodo &periodo);
    void cancele_efectivo(); // "Esc: Cancelar" of the cash panel
    void grabe_contado();    // "F2: Grabar" of the cash panel
    void pago_otros();       // "F5: Pago Otros"
    void grabe_formas();     // "F2: Grabar" of the payment-forms panel
    void cancele_formas();   // "Esc: Cancelar" of the payment-forms panel
    void imprima();          // "F2: Imprimir" of the print panel
    void oculte_impresion(); // "ESC: Salir" of the print panel
    void reimprima();        // "F7: Reimprimir": the last invoice of this point of sale
    void recibo_pendiente(); // "F8: Recibo pendiente": the receipt of an invoice stored without one

protected:
    bool takeKey(QKeyCombination key) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void construya();
    QWidget *construya_efectivo();
    QWidget *construya_formas();
    QWidget *construya_impresion();
    QWidget *construya_perdido();
    // Shows the exit the engine started: its liquidation in the cash panel, the keyboard there.
    void muestre_salida();
    void FormCreate();
    // A key of the point of sale: what the sale's state says it does.
    void ejecute(AccionVenta accion);
    // Shows the sale's customer; `leido`: its name, when the caller read it.
    void muestre_cliente(const std::optional<QString> &leido = std::nullopt);
    void LtipoChange(int index);
    void RecibidoChange();
    void muestre_tipo(qint64 cod);
    const TipoVehiculo *tipo_actual() const;
    void recupere_foco();
    // F9: the new-vehicle window the last unknown plate opened takes the keyboard.
    void traiga_nuevo_vehiculo();
    // The workspace's windows, and one of them shown over this one without taking the keyboard.
    QList<QMdiSubWindow *> subventanas() const;
    void muestre_encima(QMdiSubWindow *ventana);
    // Shows the panels of the sale's state; while it holds the keyboard the vehicle panel is locked.
    void muestre_estado();
    void vuelva_a_inactivo(bool vacie_placa);
    bool confirme_celda();
    void termine_grabacion();
    // The resolution's warning on the status line, when it ends soon or has few numbers left.
    void avise_resolucion();
    // A ticket's code read into "Valor recibido": taken out, told; false when there is none.
    bool rechace_codigo_en_recibido();
    // The end of what was typed or scanned in the plate box (Enter, Tab or the scanner's suffix).
    void termine_lectura();
    void muestre_perdido();
    void imprima_ingreso(const QString &placa, int parqId);
    void imprima_factura(qint64 id, const QString &numero);
    void muestre_impresion();
    void actualice_suma();

    Tfdm &m_dm;
    Tfdmter &m_terceros;
    std::optional<QString> m_nombrePropio;  // the point of sale's own customer's name, once read
    Traspaso &m_traspaso;
    Sesion m_ctx;
    Ventanas m_ventanas;
    std::unique_ptr<VentaPos> m_venta;
    std::unique_ptr<ImpresionDocumentos> m_impresion;
    std::shared_ptr<Cajon> m_cajon;
    int m_tipoActual = -1;
    bool m_preguntarDatos = false;
    // The new-vehicle window the last unknown plate opened, while it is open.
    QPointer<QMdiSubWindow> m_nuevoVehiculo;
    QString m_placaNuevoVehiculo;
    bool m_abriendoNuevo = false;

    QTimer *m_reloj = nullptr;
    PanelCupos *m_cupos = nullptr;  // the free spaces per type, beside the sale
    QLabel *m_compania = nullptr;
    QLineEdit *m_fecha = nullptr;
    QLineEdit *m_cajero = nullptr;
    QLineEdit *m_nit = nullptr;
    QLineEdit *m_nomTerc = nullptr;
    QComboBox *m_ltipo = nullptr;
    QLineEdit *m_placa = nullptr;
    lector::Lector m_lector;  // the scanner's characters around a code
    QLineEdit *m_marca = nullptr;
    QLineEdit *m_linea = nullptr;
    QLineEdit *m_color = nullptr;
    QPushButton *m_salir = nullptr;
    QWidget *m_panelVehiculo = nullptr;

    QGroupBox *m_panelEfectivo = nullptr;
    QDateEdit *m_fechaEntrada = nullptr;
    QTimeEdit *m_horaEntrada = nullptr;
    QDateEdit *m_fechaSalida = nullptr;
    QTimeEdit *m_horaSalida = nullptr;
    QLineEdit *m_unidades = nullptr;
    QLineEdit *m_valorPagar = nullptr;
    QLineEdit *m_recibido = nullptr;
    QLineEdit *m_cambio = nullptr;
    QPushButton *m_grabarEfectivo = nullptr;
    QPushButton *m_pagoOtros = nullptr;

    QGroupBox *m_panelFormas = nullptr;
    QLineEdit *m_totalFactura = nullptr;
    QLineEdit *m_baseGeneral = nullptr;
    QLineEdit *m_iva = nullptr;
    QTableView *m_grid = nullptr;
    ModeloPagos *m_modelo = nullptr;
    QLabel *m_suma = nullptr;

    QWidget *m_panelImpresion = nullptr;

    QGroupBox *m_panelPerdido = nullptr;
    QLineEdit *m_reclamaDocumento = nullptr;
    QLineEdit *m_reclamaNombre = nullptr;
};
