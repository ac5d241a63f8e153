#include "pos/ventanas/factpos05.h"

#include "data/numbering.h"

#include "data/codigotiquete.h"
#include "data/dm.h"
#include "data/montos.h"
#include "electronico/ventanas/emisionventas.h"
#include "core/appdir.h"
#include "core/dialogs.h"
#include "core/guard.h"
#include "pos/modelopagos.h"
#include "pos/ventanas/editorformapago.h"
#include "pos/ventanas/panelcupos.h"
#include "pos/ventapos.h"

#include "print/impresiondocumentos.h"
#include "services/dmter.h"

#include <QAbstractItemDelegate>

#include <QApplication>
#include <QCloseEvent>
#include <algorithm>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using db::Money;

namespace {

// The new-vehicle window's caption names the key that calls it from here.
const QString kTeclaNuevoVehiculo = QStringLiteral(" (F9 desde el punto de venta)");

QLineEdit *soloLectura(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

Tffactpos05::Tffactpos05(Modulos &modulos, const Sesion &contexto, Ventanas ventanas,
                         std::shared_ptr<Cajon> cajon, QWidget *parent)
    : ChildWindow(parent), m_dm(modulos.dm), m_terceros(modulos.ter), m_traspaso(modulos.traspaso), m_ctx(contexto),
      m_ventanas(std::move(ventanas)), m_venta(std::make_unique<VentaPos>(ModulosVenta::de(modulos), contexto)),
      m_cajon(cajon ? std::move(cajon) : std::make_shared<Cajon>(contexto.puerto_cajon))
{
    m_venta->firma_supervisor = m_ventanas.firma_supervisor;
    setWindowTitle(QStringLiteral("Factura POS"));
    setObjectName(QStringLiteral("Tffactpos05"));
    construya();

    // Every key does what the sale's state says; the buttons show the same keys.
    for (const int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8,
                          Qt::Key_Escape}) {
        const TeclaVenta tecla = *tecla_de(key);
        setKeyHandler(Qt::Key(key), [this, tecla] { ejecute(accion_de(m_venta->estado(), tecla)); });
    }
    setKeyHandler(Qt::Key_F9, [this] { traiga_nuevo_vehiculo(); });

    FormCreate();
}

Tffactpos05::~Tffactpos05() = default;

// ---------------------------------------------------------------- screen

void Tffactpos05::construya()
{
    auto *root = new QHBoxLayout(this);
    auto *main = new QVBoxLayout;
    root->addLayout(main, 1);

    // Top band
    m_compania = new QLabel;
    m_compania->setObjectName(QStringLiteral("Compania"));
    m_compania->setAlignment(Qt::AlignCenter);
    m_compania->setStyleSheet(QStringLiteral("font: bold 20px; color: #1f4e8c;"));
    main->addWidget(m_compania);
    auto *band = new QGridLayout;
    m_fecha = soloLectura("Fecha");
    m_cajero = soloLectura("Cajero");
    m_nit = soloLectura("Nit");
    m_nomTerc = soloLectura("NomTerc");
    auto *buscar = new QToolButton;
    buscar->setObjectName(QStringLiteral("BuscarCliente"));
    buscar->setText(QStringLiteral("..."));
    buscar->setFocusPolicy(Qt::NoFocus);
    buscar->setEnabled(bool(m_ventanas.buscar_cliente));
    connect(buscar, &QToolButton::clicked, this, guard([this] { m_ventanas.buscar_cliente(); }));
    band->addWidget(new QLabel(QStringLiteral("Fecha:")), 0, 0);
    band->addWidget(m_fecha, 0, 1);
    band->addWidget(new QLabel(QStringLiteral("Cajero:")), 0, 2);
    band->addWidget(m_cajero, 0, 3, 1, 2);
    band->addWidget(new QLabel(QStringLiteral("Cliente:")), 1, 0);
    band->addWidget(m_nit, 1, 1);
    band->addWidget(m_nomTerc, 1, 2, 1, 2);
    band->addWidget(buscar, 1, 4);
    main->addLayout(band);
    // Under the band, where the cashier looks at every entry and exit, and never cut off.
    m_cupos = new PanelCupos(m_dm);
    main->addWidget(m_cupos);

    // Vehicle panel
    auto *vehiculo = new QWidget;
    m_panelVehiculo = vehiculo;
    vehiculo->setObjectName(QStringLiteral("PanelVehiculo"));
    auto *vl = new QGridLayout(vehiculo);
    m_ltipo = new QComboBox;
    m_ltipo->setObjectName(QStringLiteral("Ltipo"));
    m_ltipo->setEditable(false);
    auto *tipos = new QToolButton;
    tipos->setObjectName(QStringLiteral("TiposVehiculo"));
    tipos->setText(QStringLiteral("..."));
    tipos->setFocusPolicy(Qt::NoFocus);
    tipos->setEnabled(bool(m_ventanas.tipos_vehiculo));
    connect(tipos, &QToolButton::clicked, this, guard([this] { m_ventanas.tipos_vehiculo(); }));
    m_placa = new QLineEdit;
    m_placa->setObjectName(QStringLiteral("Placa"));
    // Room for a scanner's whole code: a text longer than a plate is refused, never cut into one.
    m_placa->setMaxLength(lector::kLongitudCasilla);
    m_placa->setStyleSheet(QStringLiteral("font: bold 28px;"));
    m_placa->installEventFilter(this);
    m_marca = new QLineEdit;
    m_marca->setObjectName(QStringLiteral("Marca"));
    m_linea = new QLineEdit;
    m_linea->setObjectName(QStringLiteral("Linea"));
    m_color = new QLineEdit;
    m_color->setObjectName(QStringLiteral("Color"));
    vl->addWidget(new QLabel(QStringLiteral("Tipo/Convenio:")), 0, 0);
    vl->addWidget(m_ltipo, 0, 1);
    vl->addWidget(tipos, 0, 2);
    vl->addWidget(new QLabel(QStringLiteral("PLACA:")), 1, 0);
    vl->addWidget(m_placa, 1, 1, 1, 2);
    vl->addWidget(m_marca, 2, 0);
    vl->addWidget(m_linea, 2, 1);
    vl->addWidget(m_color, 2, 2);
    auto *botones = new QHBoxLayout;
    QPushButton *ingresa = button(QStringLiteral("F2: Ingresa"), "Ingresa", Qt::Key_unknown, [this] { ingrese(); });
    QPushButton *saleB = button(QStringLiteral("F4: Sale"), "Sale", Qt::Key_unknown, [this] { sale(); });
    QPushButton *perdido = button(QStringLiteral("F3: Tiquete perdido"), "TiquetePerdido", Qt::Key_unknown,
                                  [this] { tiquete_perdido(); });
    m_salir = button(QStringLiteral("Salir"), "Salir", Qt::Key_unknown, [this] { close(); });
    // After a failure the cashier finishes the sale from here: the invoice again, the missing receipt.
    QPushButton *reimprimir = button(QStringLiteral("F7: Reimprimir"), "Reimprimir", Qt::Key_unknown, [this] { reimprima(); });
    QPushButton *pendiente = button(QStringLiteral("F8: Recibo pendiente"), "ReciboPendiente", Qt::Key_unknown, [this] { recibo_pendiente(); });
    botones->addWidget(ingresa);
    botones->addWidget(saleB);
    botones->addWidget(perdido);
    botones->addWidget(reimprimir);
    botones->addWidget(pendiente);
    botones->addWidget(m_salir);
    vl->addLayout(botones, 3, 0, 1, 3);
    main->addWidget(vehiculo);
    connect(m_ltipo, &QComboBox::currentIndexChanged, this, &Tffactpos05::LtipoChange);
    connect(m_placa, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (const lector::Lector::Lectura l = m_lector.lea(text); l.texto != text) {
            {
                const QSignalBlocker bloqueo(m_placa);
                m_placa->setText(l.texto);
            }
            if (l.termina)
                termine_lectura();
            return;
        }
        if (text.isEmpty()) {
            m_marca->clear();
            m_linea->clear();
            m_color->clear();
        }
    });

    main->addWidget(construya_perdido());
    main->addWidget(construya_efectivo());
    main->addWidget(construya_formas());
    main->addWidget(construya_impresion());
    main->addStretch();

    // Side panel: pictures only.
    auto *lado = new QLabel(QStringLiteral("Quorbit\nParqueaderos"));
    lado->setObjectName(QStringLiteral("PanelLateral"));
    lado->setAlignment(Qt::AlignCenter);
    lado->setStyleSheet(QStringLiteral("font: bold 16px; color: #1f4e8c;"));
    root->addWidget(lado);

    m_reloj = new QTimer(this);
    m_reloj->setInterval(1000);
    connect(m_reloj, &QTimer::timeout, this, [this] {
        m_fecha->setText(QDateTime::currentDateTime().toString(u"yyyy/MM/dd HH:mm:ss"));
    });
    m_fecha->setText(QDateTime::currentDateTime().toString(u"yyyy/MM/dd HH:mm:ss"));
    m_reloj->start();

    setTabOrder(m_ltipo, m_placa);
}

QWidget *Tffactpos05::construya_efectivo()
{
    m_panelEfectivo = new QGroupBox(QStringLiteral("Pago en Efectivo"));
    m_panelEfectivo->setObjectName(QStringLiteral("PanelEfectivo"));
    auto *form = new QFormLayout(m_panelEfectivo);
    m_fechaEntrada = new QDateEdit;
    m_fechaEntrada->setObjectName(QStringLiteral("FechaEntrada"));
    m_horaEntrada = new QTimeEdit;
    m_horaEntrada->setObjectName(QStringLiteral("HoraEntrada"));
    m_fechaSalida = new QDateEdit;
    m_fechaSalida->setObjectName(QStringLiteral("FechaSalida"));
    m_horaSalida = new QTimeEdit;
    m_horaSalida->setObjectName(QStringLiteral("HoraSalida"));
    for (QTimeEdit *t : {m_horaEntrada, m_horaSalida})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // The charge was computed for these times; the stay is closed with them, so they are not edited.
    for (QAbstractSpinBox *b : std::initializer_list<QAbstractSpinBox *>{m_fechaEntrada, m_horaEntrada, m_fechaSalida, m_horaSalida}) {
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    m_unidades = soloLectura("Unidades");
    m_valorPagar = soloLectura("ValorPagar");
    m_recibido = new QLineEdit;
    m_recibido->setObjectName(QStringLiteral("Recibido"));
    m_recibido->setAlignment(Qt::AlignRight);
    // An amount as a Colombian types it: digits, thousands points, a decimal comma.
    m_recibido->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\$? ?[0-9][0-9.]{0,20}(,[0-9]{0,2})?")), m_recibido));
    m_cambio = new QLineEdit;
    m_cambio->setObjectName(QStringLiteral("Cambio"));
    m_cambio->setReadOnly(true);
    m_cambio->setAlignment(Qt::AlignRight);
    // Date and time side by side: the panel must fit a 1280×720 workspace.
    auto parDe = [](const QString &horaTexto, QWidget *fecha, QWidget *hora) {
        auto *fila = new QHBoxLayout;
        fila->addWidget(fecha, 1);
        fila->addWidget(new QLabel(horaTexto));
        fila->addWidget(hora, 1);
        return fila;
    };
    form->addRow(QStringLiteral("Fecha entrada:"), parDe(QStringLiteral("Hora entrada:"), m_fechaEntrada, m_horaEntrada));
    form->addRow(QStringLiteral("Fecha salida:"), parDe(QStringLiteral("Hora salida:"), m_fechaSalida, m_horaSalida));
    form->addRow(QStringLiteral("Unidades totales:"), m_unidades);
    form->addRow(QStringLiteral("Valor a pagar:"), m_valorPagar);
    form->addRow(QStringLiteral("Valor recibido:"), m_recibido);
    form->addRow(QStringLiteral("Cambio:"), m_cambio);
    auto *botones = new QHBoxLayout;
    m_grabarEfectivo = button(QStringLiteral("F2: Grabar"), "GrabarEfectivo", Qt::Key_unknown, [this] { grabe_contado(); });
    m_grabarEfectivo->setEnabled(false);
    QPushButton *cancelar = button(QStringLiteral("Esc: Cancelar"), "CancelarEfectivo", Qt::Key_unknown, [this] { cancele_efectivo(); });
    m_pagoOtros = button(QStringLiteral("F5: Pago Otros"), "PagoOtros", Qt::Key_unknown, [this] { pago_otros(); });
    botones->addWidget(m_grabarEfectivo);
    botones->addWidget(cancelar);
    botones->addWidget(m_pagoOtros);
    form->addRow(botones);
    connect(m_recibido, &QLineEdit::textChanged, this, &Tffactpos05::RecibidoChange);
    m_panelEfectivo->hide();
    return m_panelEfectivo;
}

QWidget *Tffactpos05::construya_formas()
{
    m_panelFormas = new QGroupBox(QStringLiteral("Forma de pago:"));
    m_panelFormas->setObjectName(QStringLiteral("PanelFormas"));
    auto *layout = new QVBoxLayout(m_panelFormas);
    // The totals on one line, so that the panel fits a 1280×720 workspace.
    auto *totales = new QHBoxLayout;
    m_totalFactura = soloLectura("TotalFactura");
    m_baseGeneral = soloLectura("BaseGeneral");
    m_iva = soloLectura("Iva");
    for (auto [texto, campo] : {std::pair{"Total Factura:", m_totalFactura}, std::pair{"Base General:", m_baseGeneral},
                                std::pair{"IVA:", m_iva}}) {
        totales->addWidget(new QLabel(QString::fromUtf8(texto)));
        totales->addWidget(campo, 1);
    }
    layout->addLayout(totales);

    m_modelo = new ModeloPagos(m_venta->pagos, this);
    m_modelo->nombre_forma = [this](qint64 id) { return m_venta->nombre_forma(id); };
    m_modelo->forma_de_nombre = [this](const QString &name) -> qint64 {
        for (const FormaPago &f : m_venta->formas)
            if (f.nombre.compare(name, Qt::CaseInsensitive) == 0)
                return f.id;
        return 0;
    };
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("GridPagos"));
    m_grid->setModel(m_modelo);
    m_grid->setItemDelegateForColumn(ModeloPagos::Forma, new EditorFormaPago([this] {
        QStringList nombres;
        for (const FormaPago &f : m_venta->formas)
            nombres << f.nombre;
        return nombres;
    }, m_grid));
    m_grid->setColumnWidth(ModeloPagos::Forma, 150);
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::EditKeyPressed);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->installEventFilter(this);
    m_grid->setMaximumHeight(m_grid->horizontalHeader()->sizeHint().height() + 4 * m_grid->verticalHeader()->defaultSectionSize() + 4);
    layout->addWidget(m_grid);
    connect(m_modelo, &QAbstractItemModel::dataChanged, this, &Tffactpos05::actualice_suma);
    connect(m_modelo, &QAbstractItemModel::modelReset, this, &Tffactpos05::actualice_suma);
    connect(m_modelo, &QAbstractItemModel::rowsInserted, this, &Tffactpos05::actualice_suma);
    connect(m_modelo, &QAbstractItemModel::rowsRemoved, this, &Tffactpos05::actualice_suma);

    auto *pie = new QHBoxLayout;
    auto navegador = [&](const QString &text, const char *name, std::function<void()> f) {
        auto *b = new QToolButton;
        b->setText(text);
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, f);
        pie->addWidget(b);
    };
    // Moving to another line posts the one being edited first.
    auto vaya = [this](int fila) {
        const int col = std::max(0, m_grid->currentIndex().column());
        if (m_venta->pagos.editando())
            m_modelo->poste();
        if (m_modelo->rowCount() > 0)
            m_grid->setCurrentIndex(m_modelo->index(std::clamp(fila, 0, m_modelo->rowCount() - 1), col));
    };
    navegador(QStringLiteral("|<"), "PagoPrimero", [vaya] { vaya(0); });
    navegador(QStringLiteral("<"), "PagoAnterior", [this, vaya] { vaya(m_grid->currentIndex().row() - 1); });
    navegador(QStringLiteral(">"), "PagoSiguiente", [this, vaya] { vaya(m_grid->currentIndex().row() + 1); });
    navegador(QStringLiteral(">|"), "PagoUltimo", [this, vaya] { vaya(m_modelo->rowCount() - 1); });
    navegador(QStringLiteral("+"), "PagoInsertar", [this] {
        m_modelo->nueva();
        m_grid->setCurrentIndex(m_modelo->index(m_modelo->rowCount() - 1, ModeloPagos::Forma));
    });
    navegador(QStringLiteral("-"), "PagoBorrar", [this] {
        if (m_grid->currentIndex().isValid())
            m_modelo->elimine(m_grid->currentIndex().row());
    });
    navegador(QStringLiteral("x"), "PagoCancelar", [this] { m_modelo->cancele(); });
    pie->addStretch();
    m_suma = new QLabel;
    m_suma->setObjectName(QStringLiteral("SumaPagos"));
    pie->addWidget(m_suma);
    pie->addSpacing(24);
    // The buttons share the navigator's line, so that the panel fits a 1280×720 workspace.
    QPushButton *grabar = button(QStringLiteral("F2: Grabar"), "GrabarFormas", Qt::Key_unknown, [this] { grabe_formas(); });
    QPushButton *cancelar = button(QStringLiteral("Esc: Cancelar"), "CancelarFormas", Qt::Key_unknown, [this] { cancele_formas(); });
    pie->addWidget(grabar);
    pie->addWidget(cancelar);
    layout->addLayout(pie);
    m_panelFormas->hide();
    return m_panelFormas;
}

QWidget *Tffactpos05::construya_impresion()
{
    m_panelImpresion = new QWidget;
    m_panelImpresion->setObjectName(QStringLiteral("PanelImpresion"));
    auto *layout = new QVBoxLayout(m_panelImpresion);
    layout->addWidget(new QLabel(QStringLiteral("Prepare la impresora y presione Imprimir")));
    auto *botones = new QHBoxLayout;
    QPushButton *imprimir = button(QStringLiteral("F2: Imprimir"), "Imprimir", Qt::Key_unknown, [this] { imprima(); });
    QPushButton *salir = button(QStringLiteral("ESC: Salir"), "SalirImpresion", Qt::Key_unknown, [this] { oculte_impresion(); });
    botones->addWidget(imprimir);
    botones->addWidget(salir);
    layout->addLayout(botones);
    m_panelImpresion->hide();
    return m_panelImpresion;
}

QWidget *Tffactpos05::construya_perdido()
{
    m_panelPerdido = new QGroupBox(QStringLiteral("Tiquete perdido"));
    m_panelPerdido->setObjectName(QStringLiteral("PanelPerdido"));
    auto *form = new QFormLayout(m_panelPerdido);
    m_reclamaDocumento = new QLineEdit;
    m_reclamaDocumento->setObjectName(QStringLiteral("ReclamaDocumento"));
    m_reclamaDocumento->setMaxLength(20);
    m_reclamaNombre = new QLineEdit;
    m_reclamaNombre->setObjectName(QStringLiteral("ReclamaNombre"));
    m_reclamaNombre->setMaxLength(60);
    form->addRow(QStringLiteral("Documento de quien reclama:"), m_reclamaDocumento);
    form->addRow(QStringLiteral("Nombre de quien reclama:"), m_reclamaNombre);
    auto *botones = new QHBoxLayout;
    botones->addWidget(button(QStringLiteral("F2: Continuar"), "ContinuarPerdido", Qt::Key_unknown,
                              [this] { confirme_reclamante(); }));
    botones->addWidget(button(QStringLiteral("Esc: Cancelar"), "CancelarPerdido", Qt::Key_unknown,
                              [this] { cancele_efectivo(); }));
    form->addRow(botones);
    m_panelPerdido->hide();
    return m_panelPerdido;
}

QMdiSubWindow *Tffactpos05::abra_en(QMdiArea *workspace)
{
    const int abiertas = int(workspace->subWindowList().size());
    QSize cliente = workspace->size();
    if (QMainWindow *main = mainWindowOf(workspace))
        cliente = mainClientSize(main);
    QMdiSubWindow *frame = openIn(workspace);
    frame->resize(std::max(200, cliente.width() - abiertas - 80), std::max(200, cliente.height() - abiertas - 120));
    frame->move(6 * abiertas, 8 * abiertas);
    // Back from the customer search or a vehicle window: take over the customer they left.
    connect(workspace, &QMdiArea::subWindowActivated, this, [this, frame](QMdiSubWindow *active) {
        if (active == frame)
            FormActivate();
    });
    workspace->setActiveSubWindow(frame);
    FormActivate();
    return frame;
}

Tffactpos05::Estado Tffactpos05::estado() const { return m_venta->estado(); }

// ---------------------------------------------------------------- opening

void Tffactpos05::FormCreate()
{
    m_dm.ConfigurarProviders(this);
    // Each step reports its own failure and the next ones still run: a bad setting must not leave
    // the window without its customer, cashier or drawer.
    guarded([this] {
        m_venta->cargue_referencias();
        {
            const QSignalBlocker block(m_ltipo);
            m_ltipo->clear();
            for (const TipoVehiculo &t : m_venta->tipos)
                m_ltipo->addItem(t.nombre);
        }
        m_ltipo->setCurrentIndex(m_venta->tipos.empty() ? -1 : 0);
        m_tipoActual = m_venta->tipos.empty() ? -1 : 0;
        m_cajero->setText(m_venta->nombre_cajero);
    });
    guarded([this] {
        m_compania->setText(m_dm.configuracion(llaves::NombreCompania));
        m_lector = {m_dm.configuracion(llaves::PrefijoLector), m_dm.configuracion(llaves::SufijoLector)};
        m_preguntarDatos = m_dm.opcion(llaves::PreguntarDatosVehiculo);
        m_marca->setVisible(m_preguntarDatos);
        m_linea->setVisible(m_preguntarDatos);
        m_color->setVisible(m_preguntarDatos);
    });
    guarded([this] {
        m_impresion = std::make_unique<ImpresionDocumentos>(m_dm, m_ctx, this);
        electronico::enlace_impresion(*m_impresion, m_dm);
        if (!m_impresion->hayFormatoFactura())
            Dialogs::current().information(QStringLiteral("No se encontró el formato de impresión de la factura."));
        else if (!m_impresion->hayFormatoIngreso())
            Dialogs::current().information(QStringLiteral("No se encontró el formato de impresión del ingreso."));
    });
    guarded([this] { m_venta->lea_exponente(); });
    guarded([this] { m_venta->al_almacenar = electronico::emision(m_dm); });
    m_modelo->bancos_automaticos = m_ctx.numeracion_formas_pago;
    muestre_cliente();
    guarded([this] { m_venta->limpie_factura_cero(); });
    avise_resolucion();
    guarded([this] {
        // One drawer per program: a second point-of-sale window uses the port the first opened.
        if (m_ctx.puerto_cajon.left(3) == QLatin1String("COM") && !m_cajon->puerto_abierto())
            m_cajon->abra_puerto(ApplicationDirectory::filePath(QStringLiteral("cnfptocaj.ini")));
    });
}

void Tffactpos05::FormActivate()
{
    guarded([this] {
        // Taken once the sale has it: a customer that could not be read stays for the next try.
        const QString pendiente = m_traspaso.valor(Traspaso::Ranura::nit_pendiente);
        if (!pendiente.isEmpty()) {
            m_venta->cambie_cliente(pendiente);
            m_traspaso.tome(Traspaso::Ranura::nit_pendiente);
            muestre_cliente();
        }
    });
    // Back from another window while a payment is being taken, the cashier stays where they were.
    if (!ocupa_el_teclado(estado()))
        m_placa->setFocus();
}

bool Tffactpos05::event(QEvent *e)
{
    const bool handled = ChildWindow::event(e);
    // Every window of the workspace hears the main window come back (a message of another window
    // closed): only the point of sale in front takes the keyboard back, never from the others.
    // (Read only then: a deferred delete has just deleted the window.)
    if (e->type() == QEvent::WindowActivate) {
        const auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
        if (!frame || !frame->mdiArea() || frame->mdiArea()->activeSubWindow() == frame)
            FormActivate();
    }
    return handled;
}

void Tffactpos05::closeEvent(QCloseEvent *e)
{
    // Whatever was assembled and not stored is discarded with the window.
    m_venta->cancele_salida();
    m_reloj->stop();
    ChildWindow::closeEvent(e);
}

// ---------------------------------------------------------------- fields

void Tffactpos05::muestre_cliente(const std::optional<QString> &leido)
{
    // The name follows the NIT: it is read when the NIT changes (or was not found), unless the
    // caller read it already. The point of sale's own customer, back after every sale, is read once.
    if (m_nit->text() == m_venta->cliente() && !m_nomTerc->text().isEmpty())
        return;
    m_nit->setText(m_venta->cliente());
    const bool propio = m_venta->cliente() == m_ctx.nit_punto_venta;
    QString nombre;
    if (leido)
        nombre = *leido;
    else if (propio && m_nombrePropio)
        nombre = *m_nombrePropio;
    else if (guarded([&] { nombre = m_terceros.nombre_cliente(m_venta->cliente()); }) && propio)
        m_nombrePropio = nombre;
    m_nomTerc->setText(nombre);
}

void Tffactpos05::LtipoChange(int index)
{
    // Two types with the same name: the first of them.
    const QString name = m_ltipo->itemText(index);
    for (int i = 0; i < int(m_venta->tipos.size()); ++i)
        if (m_venta->tipos[std::size_t(i)].nombre == name) {
            m_tipoActual = i;
            return;
        }
    m_tipoActual = index;
}

void Tffactpos05::muestre_tipo(qint64 cod)
{
    for (int i = 0; i < int(m_venta->tipos.size()); ++i)
        if (m_venta->tipos[std::size_t(i)].cod == cod) {
            const QSignalBlocker block(m_ltipo);
            m_ltipo->setCurrentIndex(i);
            m_tipoActual = i;
            return;
        }
}

const TipoVehiculo *Tffactpos05::tipo_actual() const
{
    if (m_tipoActual < 0 || m_tipoActual >= int(m_venta->tipos.size()))
        return nullptr;
    return &m_venta->tipos[std::size_t(m_tipoActual)];
}

bool Tffactpos05::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_placa && e->type() == QEvent::FocusOut) {
        // Leaving the box for another field of this window, not the window losing its focus: a
        // click in another window of the workspace (the new vehicle's) leaves its plate alone.
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        const QWidget *destino = QApplication::focusWidget();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            (!destino || isAncestorOf(destino)) && !ocupa_el_teclado(m_venta->estado()))
            PlacaExit();
    }
    if (watched == m_grid && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const int row = m_grid->currentIndex().row();
        const int col = std::max(0, m_grid->currentIndex().column());
        // An open cell editor commits its text first; the keys act on the grid afterwards.
        if (k->modifiers() != Qt::NoModifier || QApplication::focusWidget() != m_grid)
            return false;
        if (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Down && (row < 0 || row == m_modelo->rowCount() - 1))) {
            if (m_venta->pagos.insertando() && k->key() == Qt::Key_Down) {
                m_modelo->poste();
                if (m_venta->pagos.suma().value_or(Money()) >= m_venta->pagos.total_factura())
                    return true;
            }
            m_modelo->nueva();
            m_grid->setCurrentIndex(m_modelo->index(m_modelo->rowCount() - 1, col));
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (col < ModeloPagos::Columnas - 1) {
                m_grid->setCurrentIndex(m_modelo->index(std::max(0, row), col + 1));
            } else if (m_venta->pagos.editando()) {
                m_modelo->poste();
                if (m_modelo->rowCount() > 0)
                    m_grid->setCurrentIndex(m_modelo->index(m_modelo->rowCount() - 1, ModeloPagos::Forma));
            }
            return true;
        }
        if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && m_venta->pagos.editando()) {
            const int destino = row + (k->key() == Qt::Key_Up ? -1 : 1);
            m_modelo->poste();
            if (m_modelo->rowCount() > 0)
                m_grid->setCurrentIndex(m_modelo->index(std::clamp(destino, 0, m_modelo->rowCount() - 1), col));
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, e);
}

void Tffactpos05::PlacaExit()
{
    if (m_placa->text().isEmpty())
        return;
    m_placa->setText(m_placa->text().toUpper());
    const QString placa = m_placa->text();
    // Only a plate is a vehicle to look up: never a ticket's code, nor a text too long for a plate.
    if (lector::clasifique(placa) != lector::Entrada::Placa)
        return;
    guarded([&] {
        std::optional<DatosVehiculo> v;
        {
            // The lookup's reads share one transaction, ended before any window or message shows.
            const db::Connection::SharedReads lecturas(m_dm.Quorbit());
            // Read at each lookup.
            if (!m_dm.opcion(llaves::PreguntarDatosVehiculo))
                return;
            v = m_venta->busque_vehiculo(placa);
        }
        if (!v) {
            m_traspaso.ponga(Traspaso::Ranura::placa_pendiente, placa);
            // The window already open for this plate (Enter, then F2) is shown again, not doubled.
            if (m_nuevoVehiculo && m_placaNuevoVehiculo == placa) {
                recupere_foco();
                muestre_encima(m_nuevoVehiculo);
            } else if (m_ventanas.nuevo_vehiculo && !m_abriendoNuevo) {
                const QList<QMdiSubWindow *> antes = subventanas();
                {
                    // The window opening takes the focus from the plate box, which looks the plate
                    // up again: that lookup opens nothing.
                    const QScopedValueRollback abriendo(m_abriendoNuevo, true);
                    m_ventanas.nuevo_vehiculo();
                }
                // The new-vehicle window stays open in sight; the keyboard stays here until the
                // cashier clicks in it or calls it with its key, and comes back when it closes.
                recupere_foco();
                for (QMdiSubWindow *nueva : subventanas())
                    if (!antes.contains(nueva)) {
                        m_nuevoVehiculo = nueva;
                        m_placaNuevoVehiculo = placa;
                        nueva->setWindowTitle(nueva->windowTitle() + kTeclaNuevoVehiculo);
                        connect(nueva, &QObject::destroyed, this, [this] {
                            if (!ocupa_el_teclado(m_venta->estado()))
                                recupere_foco();
                        });
                        muestre_encima(nueva);
                    }
            }
            return;
        }
        m_color->setText(v->color);
        if (v->tipo)
            muestre_tipo(*v->tipo);
        if (!v->nit.isEmpty()) {
            m_venta->cambie_cliente(v->nit);
            muestre_cliente(v->nombre_cliente);
        }
        m_marca->setText(v->marca);
        m_linea->setText(v->linea);
    });
}

QList<QMdiSubWindow *> Tffactpos05::subventanas() const
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()); frame && frame->mdiArea())
        return frame->mdiArea()->subWindowList();
    return {};
}

void Tffactpos05::muestre_encima(QMdiSubWindow *ventana)
{
    // This window fills the workspace and, made active again, is raised over the one just
    // opened: that one goes back on top, in the lower right corner, clear of the plate box.
    const QSize area = ventana->mdiArea()->viewport()->size();
    ventana->move(std::max(0, area.width() - ventana->width()), std::max(0, area.height() - ventana->height()));
    ventana->raise();
}

void Tffactpos05::traiga_nuevo_vehiculo()
{
    if (!m_nuevoVehiculo)
        return;
    m_nuevoVehiculo->mdiArea()->setActiveSubWindow(m_nuevoVehiculo);
    m_nuevoVehiculo->raise();
    // The plate is there already: the cashier goes on with what is missing.
    QWidget *primero = m_nuevoVehiculo->widget()->findChild<QWidget *>(QStringLiteral("propietario"));
    (primero ? primero : m_nuevoVehiculo->widget())->setFocus(Qt::ShortcutFocusReason);
}

void Tffactpos05::recupere_foco()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()); frame && frame->mdiArea())
        frame->mdiArea()->setActiveSubWindow(frame);
    activateWindow();
    // Whichever key left the box (Enter, Tab, F2), the cashier goes on typing the plate.
    m_placa->setFocus();
}

void Tffactpos05::RecibidoChange()
{
    const QString text = m_recibido->text().trimmed();
    m_venta->reciba(text.isEmpty() ? std::nullopt : std::optional(montos::lea(text).value_or(Money())));
    if (m_venta->cubre_total())
        m_grabarEfectivo->setEnabled(true);
    if (const VentaPos::Salida *s = m_venta->salida())
        m_cambio->setText(montos::pesos(s->cambio()));
}

// ---------------------------------------------------------------- keys

bool Tffactpos05::takeKey(QKeyCombination key)
{
    // A scanner ends a code with Enter or Tab (or its own suffix, see termine_lectura).
    const bool enter = key == QKeyCombination(Qt::Key_Return) || key == QKeyCombination(Qt::Key_Enter);
    const bool fin = enter || key == QKeyCombination(Qt::Key_Tab);
    // A plate goes on as the key takes it (next field, lookup); a code or a text too long is read here.
    const lector::Entrada entrada = lector::clasifique(m_placa->text());
    if (fin && m_placa->hasFocus() && entrada != lector::Entrada::Placa && entrada != lector::Entrada::Vacia) {
        termine_lectura();
        return true;
    }
    if (fin && m_recibido->hasFocus() && rechace_codigo_en_recibido())
        return true;
    return ChildWindow::takeKey(key);
}

void Tffactpos05::termine_lectura()
{
    switch (lector::clasifique(m_placa->text())) {
    case lector::Entrada::Vacia: return;
    // A ticket's code is "F4: Sale" of its stay, whenever F4 would start an exit.
    case lector::Entrada::Codigo:
        if (accion_de(estado(), TeclaVenta::F4) == AccionVenta::Salir)
            guarded([this] { sale(); });
        return;
    // A text too long for a plate is refused whole, and the next scan replaces it.
    case lector::Entrada::Invalida:
        Dialogs::current().information(VentaPos::mensaje_placa_larga(m_placa->text()));
        m_placa->setFocus();
        m_placa->selectAll();
        return;
    // A plate goes on as Enter takes it: to the next field, looking the vehicle up.
    case lector::Entrada::Placa:
        if (m_placa->hasFocus())
            focusNextChild();
        return;
    }
}

bool Tffactpos05::rechace_codigo_en_recibido()
{
    // A ticket scanned while the cash panel is open lands here as a code with a right check digit:
    // billions of pesos that nobody hands over at a lot. It is taken out again, and the amount
    // typed before it stays.
    const QString texto = m_recibido->text().trimmed();
    const qsizetype codigo = codigotiquete::codigo_al_final(texto);
    if (codigo == 0)
        return false;
    m_recibido->setText(texto.left(texto.size() - codigo));
    Dialogs::current().information(kCodigoEnRecibido);
    m_recibido->setFocus();
    return true;
}

void Tffactpos05::ejecute(AccionVenta accion)
{
    switch (accion) {
    case AccionVenta::Nada: break;
    case AccionVenta::Ingresar: ingrese(); break;
    case AccionVenta::Salir: sale(); break;
    case AccionVenta::TiquetePerdido: tiquete_perdido(); break;
    case AccionVenta::Reimprimir: reimprima(); break;
    case AccionVenta::ReciboPendiente: recibo_pendiente(); break;
    case AccionVenta::Vehiculos:
        if (m_ventanas.vehiculos)
            m_ventanas.vehiculos();
        break;
    case AccionVenta::GrabarContado: grabe_contado(); break;
    case AccionVenta::PagoOtros: pago_otros(); break;
    case AccionVenta::GrabarFormas: grabe_formas(); break;
    case AccionVenta::Cancelar: cancele_efectivo(); break;
    case AccionVenta::CancelarFormas: cancele_formas(); break;
    case AccionVenta::OcultarImpresion: oculte_impresion(); break;
    case AccionVenta::ConfirmarReclamante: confirme_reclamante(); break;
    }
}

// ---------------------------------------------------------------- entry

void Tffactpos05::ingrese()
{
    if (m_placa->text().isEmpty())
        return;
    PlacaExit();
    const QString placa = m_placa->text();
    const TipoVehiculo *tipo = tipo_actual();
    if (!tipo)
        return;
    std::optional<int> id;
    const bool hecho = guarded([&] { id = m_venta->ingrese(placa, tipo->cod); });
    muestre_cliente();
    if (!hecho)
        return;
    if (id)
        imprima_ingreso(placa, *id);
    // Entered, or refused on figures another workstation had changed: either way, read them again,
    // once the ticket is on its way to the printer.
    m_cupos->actualice();
    m_placa->clear();
    // The next vehicle's plate goes where the cashier types it, wherever Enter had moved the focus.
    m_placa->setFocus();
}

void Tffactpos05::imprima_ingreso(const QString &placa, int parqId)
{
    bool pendiente = false;
    if (m_impresion)
        guarded([&] { pendiente = m_impresion->entregue_tiquete(parqId, placa); });
    if (pendiente)
        muestre_impresion();
}

void Tffactpos05::muestre_impresion()
{
    m_venta->ofrezca_impresion(true);
    muestre_estado();
}

void Tffactpos05::imprima()
{
    if (m_impresion)
        guarded([this] { m_impresion->imprima_pendiente(); });
    m_venta->ofrezca_impresion(false);
    muestre_estado();
    m_placa->setFocus();
}

void Tffactpos05::oculte_impresion()
{
    if (m_impresion)
        m_impresion->descarte_pendiente();
    m_venta->ofrezca_impresion(false);
    muestre_estado();
    m_placa->setFocus();
}

void Tffactpos05::imprima_factura(qint64 id, const QString &numero)
{
    bool pendiente = false;
    if (m_impresion)
        guarded([&] { pendiente = m_impresion->entregue_factura(int(id), numero); });
    if (pendiente)
        muestre_impresion();
}

void Tffactpos05::reimprima()
{
    std::optional<VentaPos::Grabada> ultima;
    guarded([&] { ultima = m_venta->ultima_factura(); });
    if (!ultima) {
        Dialogs::current().information(QStringLiteral("No hay facturas de este punto de venta para imprimir."));
        return;
    }
    m_venta->ofrezca_impresion(false);
    muestre_estado();
    imprima_factura(ultima->factura, ultima->numero);
}

void Tffactpos05::recibo_pendiente()
{
    bool grabado = false;
    m_modelo->cambie([&] { guarded([&] { grabado = m_venta->grabe_recibo_pendiente(); }); });
    if (grabado)
        Dialogs::current().information(QStringLiteral("Se grabó el recibo de caja."));
    m_placa->setFocus();
}

// ---------------------------------------------------------------- exit

void Tffactpos05::sale()
{
    // A document still offered for printing is left: it can be printed again with "F7: Reimprimir".
    if (estado() == Estado::Impresion)
        oculte_impresion();
    m_placa->setText(m_placa->text().toUpper());
    const QString placa = m_placa->text();
    bool abierta = false;
    if (!guarded([&] { abierta = m_venta->inicie_salida(placa); }) || !abierta) {
        // A subscriber left without a charge: a space is free, and the box is ready for the next vehicle.
        if (m_venta->sin_cobro()) {
            m_cupos->actualice();
            m_placa->clear();
        }
        m_placa->setFocus();
        // The next scan replaces a refused code instead of finding the box full.
        if (lector::clasifique(placa) != lector::Entrada::Placa)
            m_placa->selectAll();
        return;
    }
    // Where the ticket is the way out, a typed plate went on as a lost ticket.
    if (estado() == Estado::TiquetePerdido)
        muestre_perdido();
    else
        muestre_salida();
}

void Tffactpos05::tiquete_perdido()
{
    if (estado() == Estado::Impresion)
        oculte_impresion();
    m_placa->setText(m_placa->text().toUpper());
    const QString placa = m_placa->text();
    bool autorizado = false;
    if (!guarded([&] { autorizado = m_venta->inicie_tiquete_perdido(placa); }) || !autorizado) {
        m_placa->setFocus();
        return;
    }
    muestre_perdido();
}

void Tffactpos05::muestre_perdido()
{
    m_reclamaDocumento->clear();
    m_reclamaNombre->clear();
    muestre_estado();
    m_reclamaDocumento->setFocus();
}

void Tffactpos05::confirme_reclamante()
{
    bool abierta = false;
    guarded([&] { abierta = m_venta->confirme_reclamante(m_reclamaDocumento->text(), m_reclamaNombre->text()); });
    if (abierta)
        muestre_salida();
    else if (estado() == Estado::TiquetePerdido)
        (m_reclamaDocumento->text().trimmed().isEmpty() ? m_reclamaDocumento : m_reclamaNombre)->setFocus();
    else
        vuelva_a_inactivo(false);  // the stay left meanwhile; the plate stays for the cashier to see
}

bool Tffactpos05::cobre_mensualidad(qint64 mensualidad, const Periodo &periodo)
{
    if (estado() != Estado::Inactivo && estado() != Estado::Impresion) {
        Dialogs::current().information(QStringLiteral("Termine la venta en curso del punto de venta antes de cobrar la "
                                                      "mensualidad."));
        return false;
    }
    if (estado() == Estado::Impresion)
        oculte_impresion();
    bool lista = false;
    if (!guarded([&] { lista = m_venta->inicie_mensualidad(mensualidad, periodo); }) || !lista)
        return false;
    const Factura &f = m_venta->salida()->factura;
    if (!Dialogs::current().askYesNo(QStringLiteral("¿Cobrar la mensualidad de %1 del %2 al %3 por %4 en el punto de "
                                                    "venta?")
                                         .arg(f.nombre_cliente, Tfdm::fecha(periodo.desde), Tfdm::fecha(periodo.hasta),
                                              montos::pesos(f.total)))) {
        m_venta->cancele_salida();
        return false;
    }
    m_placa->setText(m_venta->salida()->factura.vehiculo);
    muestre_salida();
    return true;
}

void Tffactpos05::muestre_salida()
{
    const VentaPos::Salida &s = *m_venta->salida();
    const Liquidacion &liq = s.liquidacion;
    // A scanned code shows as the plate of its stay; a subscription as its first plate.
    m_placa->setText(s.mensualidad ? s.factura.vehiculo : s.estadia.placa);
    // The cashier tells the customer why a lost ticket costs more (its charge as the invoice's line
    // bills it, VAT included), and what a subscription pays.
    QString titulo = QStringLiteral("Pago en Efectivo");
    if (s.perdido)
        titulo += QStringLiteral(" - Tiquete perdido: ") + montos::pesos(s.factura.lineas.back().total);
    else if (s.mensualidad)
        titulo += QStringLiteral(" - Mensualidad");
    m_panelEfectivo->setTitle(titulo);
    m_fechaEntrada->setDate(liq.fecini);
    m_horaEntrada->setTime(liq.horaini);
    m_fechaSalida->setDate(liq.fecfin);
    m_horaSalida->setTime(liq.horafin);
    m_unidades->setText(montos::agrupado(Money::fromInteger(liq.cant), 0));
    // The cashier is asked for the invoice's total: VAT added and rounding done.
    m_valorPagar->setText(montos::pesos(s.factura.total));
    muestre_cliente();
    {
        // Every exit starts with an empty received amount.
        const QSignalBlocker block(m_recibido);
        m_recibido->clear();
    }
    RecibidoChange();
    // The exit holds the keyboard now: the locked vehicle panel gives up the focus without looking
    // the vehicle up or changing the window's type.
    muestre_estado();
    m_recibido->setFocus();
}

void Tffactpos05::muestre_estado()
{
    const Estado e = estado();
    m_panelEfectivo->setVisible(e == Estado::Efectivo || e == Estado::VentaMensualidad);
    m_panelFormas->setVisible(e == Estado::Formas);
    m_panelImpresion->setVisible(e == Estado::Impresion);
    m_panelPerdido->setVisible(e == Estado::TiquetePerdido);
    // While a payment is taken the vehicle panel is only shown: the exit owns its plate and type.
    m_panelVehiculo->setEnabled(!ocupa_el_teclado(e));
    m_pagoOtros->setEnabled(e != Estado::Formas);
    m_salir->setEnabled(e != Estado::Formas);
}

void Tffactpos05::vuelva_a_inactivo(bool vacie_placa)
{
    muestre_estado();
    muestre_cliente();
    if (vacie_placa)
        m_placa->clear();
    m_placa->setFocus();
}

void Tffactpos05::cancele_efectivo()
{
    m_venta->cancele_salida();
    vuelva_a_inactivo(true);
}

void Tffactpos05::grabe_contado()
{
    VentaPos::Resultado r = VentaPos::Resultado::Sigue;
    m_modelo->cambie([&] { guarded([&] { r = m_venta->grabe_contado(*m_cajon); }); });
    if (r == VentaPos::Resultado::Grabado)
        termine_grabacion();
}

void Tffactpos05::pago_otros()
{
    if (estado() != Estado::Efectivo && estado() != Estado::VentaMensualidad)
        return;
    bool listo = false;
    m_modelo->cambie([&] { guarded([&] { listo = m_venta->pase_a_formas(); }); });
    if (!listo)
        return;
    const VentaPos::Salida &s = *m_venta->salida();
    m_totalFactura->setText(montos::pesos(s.factura.total));
    m_iva->setText(montos::pesos(s.factura.ivamonto));
    m_baseGeneral->setText(montos::pesos(s.base_general));
    actualice_suma();
    muestre_estado();
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_modelo->index(0, 0));
}

void Tffactpos05::actualice_suma()
{
    const std::optional<Money> s = m_venta->pagos.suma();
    m_suma->setText(s ? montos::pesos(*s) : QString());
}

bool Tffactpos05::confirme_celda()
{
    // A cell still being typed into is part of the line: it is taken (or refused) before saving.
    QWidget *editor = QApplication::focusWidget();
    if (editor && editor != m_grid && m_grid->isAncestorOf(editor)) {
        QMetaObject::invokeMethod(m_grid, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(m_grid, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    return !m_venta->pagos.editando() || m_modelo->poste() != PagosRecibo::Posteo::Rechazada;
}

void Tffactpos05::grabe_formas()
{
    if (!confirme_celda())
        return;
    VentaPos::Resultado r = VentaPos::Resultado::Sigue;
    const QModelIndex actual = m_grid->currentIndex();
    // The store numbers the automatic lines again, and a stored sale leaves no lines.
    m_modelo->cambie([&] { guarded([&] { r = m_venta->grabe_formas(*m_cajon); }); });
    if (r == VentaPos::Resultado::Grabado)
        termine_grabacion();
    else
        m_grid->setCurrentIndex(m_modelo->index(std::max(0, actual.row()), std::max(0, actual.column())));
}

void Tffactpos05::cancele_formas()
{
    m_modelo->cambie([this] { m_venta->cancele_salida(); });
    // The plate stays in the box, ready for another try.
    vuelva_a_inactivo(false);
}

void Tffactpos05::termine_grabacion()
{
    vuelva_a_inactivo(true);
    if (const auto &ultima = m_venta->ultima())
        imprima_factura(ultima->factura, ultima->numero);
    // The free spaces are read after the invoice is handed to the printer, off the cashier's path.
    m_cupos->actualice();
    avise_resolucion();
}

void Tffactpos05::avise_resolucion()
{
    guarded([this] {
        if (const auto aviso = numbering::aviso(m_dm.Quorbit(), m_ctx.prefijo, QDate::currentDate(),
                                                int(m_dm.entero(llaves::DiasAvisoResolucion)),
                                                int(m_dm.entero(llaves::PorcentajeAvisoResolucion))))
            m_dm.mostrar_advertencia(*aviso);
    });
}
