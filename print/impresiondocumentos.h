#pragma once

// How the point of sale prints its two documents, the entry ticket of a stay (print format 38)
// and the sales invoice (print format 31), and the adjustment note that annuls an invoice (the
// invoice type's format under the notes' prefix).
//
//   // when the window opens (reads the formats of sesion.prefijo once, and the preview key):
//   m_impresion = std::make_unique<ImpresionDocumentos>(dm, sesion, this);
//   if (!m_impresion->hayFormatoIngreso())
//       Dialogs::current().information("No se encontró el formato de impresión del ingreso.");
//
//   // after an entry / after a save: prints at once when imprimir_al_grabar is set (answers
//   // false); otherwise keeps the document pending and answers true: show the print panel.
//   if (m_impresion->entregue_tiquete(parqId, placa)) mostrar_panel_impresion();
//   if (m_impresion->entregue_factura(factId, factNumero)) mostrar_panel_impresion();
//
//   // print panel: "F2: Imprimir" -> imprima_pendiente(); "ESC: Salir" -> descarte_pendiente().
//
// Unless "PREVISUALIZAR IMPRESION DE DOCUMENTOS" is "SI", documents go straight to the format's
// printer (through the printer map); with "SI" the setup dialog comes first (preview, printer or
// file). On a system without printers, printing says "No hay impresoras instaladas!" and the
// preview and files still work.

#include "data/db/connection.h"
#include "print/codigosdatos.h"
#include "print/printformat.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Tfdm;
class Canvas;
class ReportJob;
struct Sesion;

// Shared by every window that prints through a print format (ticket, invoice, occupancy board,
// cash closing):
// "PREVISUALIZAR IMPRESION DE DOCUMENTOS" is "SI": offer the setup dialog, impose no printer.
bool previsualizarDocumentos(Tfdm &dm);
// The before-print step: the format's printer through the printer map (unless previewing; no
// name, or an unknown one, is the default printer) and its paper when both sizes are given
// (letter otherwise).
void apliqueFormato(ReportJob &job, Tfdm &dm, const PrintFormat &format, bool previsualizar);

class ImpresionDocumentos : public QObject {
    Q_OBJECT
public:
    // sesion must outlive this object (the main window's does). window: the calling
    // window, parent of the setup dialog and the preview; may be null.
    ImpresionDocumentos(Tfdm &dm, const Sesion &sesion, QObject *window = nullptr);
    ~ImpresionDocumentos() override;

    bool hayFormatoIngreso() const { return m_ingreso.exists; }
    bool hayFormatoFactura() const { return m_factura.exists; }
    const PrintFormat &formatoIngreso() const { return m_ingreso; }
    const PrintFormat &formatoFactura() const { return m_factura; }
    // The preview key: the setup dialog is offered and the format's printer is not imposed.
    bool previsualizar() const { return m_previsualizar; }

    // At once with imprimir_al_grabar (false), else pending for the print panel (true).
    bool entregue_tiquete(int parqId, const QString &placa);
    bool entregue_factura(int factId, const QString &factNumero);

    bool hayPendiente() const { return m_pendiente.kind != Pendiente::Nada; }
    bool pendienteEsTiquete() const { return m_pendiente.kind == Pendiente::Tiquete; }
    QString placaPendiente() const { return m_pendiente.placa; }
    void imprima_pendiente();
    void descarte_pendiente();

    // Print now, whatever imprimir_al_grabar says. False when nothing was output (cancelled
    // setup, no printer, unknown document).
    bool imprima_tiquete(int parqId, const QString &placa);
    bool imprima_factura(int factId, const QString &factNumero);
    // The adjustment note of invoice factId, with its own format; the owner is told when that
    // format does not exist. False as well for an invoice without a note.
    bool imprima_nota(int factId);

    // The report settings of the window's prints (destination, copies, setup switch).
    ReportJob &job() { return *m_job; }

    // The electronic document of an invoice, for its "CUDE", "QR" and "CONTINGENCIA" codes; unset,
    // or nullopt for an invoice without one, and they print nothing.
    std::function<std::optional<DocumentoElectronico>(int factId)> documento_electronico;
    // The adjustment note that annuls an invoice; unset, or nullopt for an invoice without one,
    // and imprima_nota prints nothing.
    std::function<std::optional<NotaAjuste>(int factId)> nota_de_ajuste;

private:
    struct Pendiente {
        enum Kind { Nada, Tiquete, Factura } kind = Nada;
        int id = 0;
        QString placa;
        QString numero;
    };

    // The report run's two steps, on the document the run was started for.
    bool ejecute();
    void RvSystem1BeforePrint(ReportJob &job);
    void RvSystem1Print(Canvas &canvas);

    Tfdm &m_dm;
    const Sesion &m_sesion;
    QPointer<QObject> m_window;
    PrintFormat m_factura;
    PrintFormat m_ingreso;
    bool m_previsualizar = false;
    std::unique_ptr<ReportJob> m_job;
    Pendiente m_pendiente;
    // The entry-print flag: set while the ticket prints, so the run draws it instead of the invoice.
    bool m_ingresoEnImpresion = false;
    QString m_placa;
    QString m_numero;
    db::Row m_filaIngreso;
    QList<db::Row> m_filas;
    QString m_usuario_registro;
    std::optional<ResolucionFactura> m_resolucion;
    std::optional<DocumentoElectronico> m_electronico;
    // Set while a note prints, so the run draws it with its format instead of the invoice.
    std::optional<NotaAjuste> m_nota;
    PrintFormat m_formatoNota;
};
