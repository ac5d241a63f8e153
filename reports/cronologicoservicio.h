#pragma once

#include "data/db/connection.h"
#include "data/db/money.h"
#include "core/exports.h"
#include "print/reportproject.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class QObject;
class Tfdm;

// What the voucher report's screen asks for.
struct SeleccionCronologico {
    QDate desde;
    QDate hasta;
    bool anulados = false;
    QString prefijoDesde;
    QString prefijoHasta;
    QString puntoDesde;
    QString puntoHasta;
    QString titulo;

    // The month of `hoy`, from its first to its last day; everything else empty.
    static SeleccionCronologico porDefecto(const QDate &hoy);
};

// The rules and statements of the chronological voucher report, without a window: the
// selection's normalisation, the statement, the lines with their two computed amounts, the report
// project and the exports.
class ServicioCronologico {
public:
    explicit ServicioCronologico(Tfdm &dm);

    // Empty point of sale from: "0". Empty to, or one above 99999: "99999". Both prefixes
    // empty: "0" and "zz".
    static SeleccionCronologico normalice(SeleccionCronologico s);
    // The message for point-of-sale fields that are not whole numbers (they go into the statement
    // unquoted); empty when both are.
    static QString error_puntos(const SeleccionCronologico &s);
    // select * from rep_comprobantes_fac(1,'N','2014/05/01','2014/05/31', '0','zz',0,99999,'N',0)
    static QString sentencia(const SeleccionCronologico &s);
    // The title typed, or "Facturas: Fechas:" with the range when none was.
    static QString titulo(const SeleccionCronologico &s);

    // The computed columns of a line.
    static db::Money subtotal(const db::Row &linea);  // TOTAL - EXTRA - IVAMONTO + DTOMONTO
    static db::Money neto(const db::Row &linea);      // TOTAL - RTFTEMONTO - RTIVAMONTO - RTICAMONTO

    // Runs the statement of a normalised selection. Each line holds the procedure's columns and
    // then Subtotal and Neto.
    QList<db::Row> lineas(const SeleccionCronologico &s);
    // The lines as the exports write them: every column, in the lines' order.
    static exports::Table tabla(const QList<db::Row> &lineas);

    // <application directory>/facturacion/Reportes/tarvino.rav
    static QString archivo_proyecto();
    // The project with "TarvinoTot" selected, its three parameters and the lines as RComproba;
    // nullopt with the reason in *error when the file is missing, not a project or without that
    // report.
    std::optional<ReportProject> proyecto(const QList<db::Row> &lineas, const QString &titulo, QString *error);

    // The report through the setup dialog (preview first); false when nothing was output.
    bool imprima(const ReportProject &proyecto, QObject *ventana = nullptr);
    // The save dialog, then the file in the chosen format; false when cancelled or not written
    // (the reason shown).
    bool exporte(const QList<db::Row> &lineas, const QString &titulo);

private:
    Tfdm &m_dm;
};
