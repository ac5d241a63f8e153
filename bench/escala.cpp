/*
 * Measures how the program holds up as data grows, on embedded installations, in three parts run
 * in order by mida_escala. First, the day's closing window and a month's voucher report export are
 * timed on a one-year history and, if given, a ten-year one, each beside its bare statement.
 * Second, exports of about 100,000 voucher lines are set against reading them raw. Third, the
 * occupancy board opens with 100,000 vehicles inside, followed by select-all-and-save in a grid at
 * growing sizes. Each part writes figures to out and appends ratios to objetivos, and lea gives
 * the raw timings through the access layer.
 */
#include "bench/escala.h"

#include "bench/puesto.h"
#include "data/dataset/clientdataset.h"
#include "data/dataset/tablemodel.h"
#include "core/exports.h"
#include "platform/grid.h"
#include "reports/ventanas/cierre.h"
#include "reports/ventanas/ocupacion.h"
#include "reports/ventanas/rngcronologico.h"

#include <QApplication>
#include <QDateEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <chrono>
#include <malloc.h>
#include <cmath>
#include <functional>

namespace bench {

namespace {

// Vehicles kept inside for the board; mida_tablero tops the installation up to this count.
constexpr int kAdentro = 100'000;
// Voucher lines for the exports, and the grid size at which the select-all ratio is stated.
constexpr int kLineas = 100'000;

// Wall time of f on the steady clock, in seconds.
double cronometre(const std::function<void()> &f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// KiB the program holds on its heap: freed memory that the allocator keeps does not count.
long memoriaActual()
{
    // uordblks is the bytes in use in ordinary heap blocks and hblkhd the bytes in separately
    // mapped blocks. Their sum is turned into KiB, and callers divide a difference by 1024 again
    // for MiB.
    const struct mallinfo2 m = mallinfo2();
    return long((m.uordblks + m.hblkhd) / 1024);
}

QString ms(double s) { return QString::number(s * 1000, 'f', 1) + QStringLiteral(" ms"); }

// A day of the last year of history with its full 300 stays: ten days before its end.
QDate diaDeCierre(Puesto &s)
{
    const db::Row r = s.dm.Quorbit().queryFirst(
        QStringLiteral("select max(fact_fecha) from facturas where pref_pre = 'PQ' and fact_fecha < current_date"));
    return r.at(0).toDate().addDays(-10);
}

// Reads every row of a statement through the access layer; answers how many.
int lea(db::Connection &c, const QString &sql, int tope = -1, const QList<db::Value> &parametros = {})
{
    db::Transaction tr(c, db::Transaction::Access::ReadOnly);
    db::Statement st(tr, sql);
    st.execute(parametros);
    db::Row fila;
    int n = 0;
    // The limit is checked before fetching, so at most tope rows are read. A tope of 1000 stops
    // after the thousandth row; a negative tope reads to the end.
    while ((tope < 0 || n < tope) && st.next(fila))
        ++n;
    return n;
}

struct Historias {
    // Index 0 holds the one-year installation and index 1 the ten-year one. The Crudo series time
    // the bare statement behind each window.
    Serie cierre[2], cierreCrudo[2], informe[2], informeCrudo[2];
    int lineasMes[2] = {0, 0};
};

// The closing window of a day until its figures show, and the voucher report's export of a
// month, on one installation.
void mida_historia(const QString &dir, int k, int repeticiones, Historias &h, QTextStream &out)
{
    Puesto s(dir, QStringLiteral("SYSDBA"), QString());
    const QDate dia = diaDeCierre(s);
    // The closing window reads the session's working day, so it is set to dia before any window
    // opens.
    s.sesion.fecha_trabajo = dia;
    // porDefecto builds the report's selection from the first day of the month before dia's month.
    const QDate mes0(dia.addMonths(-1).year(), dia.addMonths(-1).month(), 1);
    SeleccionCronologico sel = SeleccionCronologico::porDefecto(mes0);
    QTemporaryDir tmp;
    for (int r = 0; r < repeticiones; ++r) {
        // Each timing covers construction, showing, one round of events and destruction, so work a
        // window does when shown is measured whole.
        h.cierre[k].agregue(cronometre([&] {
            auto *w = new Tfcierre(s.dm, s.sesion);
            w->show();
            QApplication::processEvents();
            delete w;
        }));
        h.cierreCrudo[k].agregue(cronometre([&] {
            lea(s.dm.Quorbit(), ServicioCierre::sentencia(), -1,
                ServicioCierre::parametros(s.sesion.fecha_trabajo, s.sesion.punto_venta, s.sesion.prefijo));
        }));
        const QString archivo = tmp.filePath(QStringLiteral("mes%1.csv").arg(r));
        h.informe[k].agregue(cronometre([&] {
            QPointer<Tfrngcronologico> w = new Tfrngcronologico(s.modulos);
            w->show();
            w->desde()->setDate(sel.desde);
            w->hasta()->setDate(sel.hasta);
            // The save dialog is answered in advance, so the export runs without waiting on a
            // person.
            s.dialogos.answerFile(archivo, 1);  // comma-separated values
            w->exporte();
            QApplication::processEvents();
            delete w.data();
        }));
        h.informeCrudo[k].agregue(cronometre([&] {
            // lineasMes keeps only the last repetition's count, which is the one printed.
            h.lineasMes[k] = lea(s.dm.Quorbit(), ServicioCronologico::sentencia(ServicioCronologico::normalice(sel)));
        }));
    }
    // Save and progress dialogs belong to the export; anything else shown during the runs is
    // printed.
    for (const ShownDialog &d : s.dialogos.takeShown())
        if (d.kind != DialogKind::SaveFile && d.kind != DialogKind::Progress)
            out << "  message: " << d.text << '\n';
    out << "  " << dir << ": closing of " << dia.toString(Qt::ISODate) << ", report of "
        << sel.desde.toString(Qt::ISODate) << ".." << sel.hasta.toString(Qt::ISODate) << " (" << h.lineasMes[k]
        << " lines)\n";
}

// Exports of the voucher lines of about eleven months against reading them.
void mida_exportes(Puesto &s, QTextStream &out, std::vector<Objetivo> &objetivos)
{
    const QDate hasta = diaDeCierre(s);
    SeleccionCronologico sel = SeleccionCronologico::porDefecto(hasta);
    // kLineas / 300 is 333, plus 2 gives 335 days back, so at about 300 lines a day the range
    // holds around 100,000 lines.
    sel.desde = hasta.addDays(-(kLineas / 300) - 2);
    sel.hasta = hasta;
    sel = ServicioCronologico::normalice(sel);
    ServicioCronologico servicio(s.dm);
    int leidas = 0;
    // The raw read stops at kLineas rows. The service reads the whole range, and its list is cut
    // to the same count, so both exports write what the raw read saw.
    const double crudo = cronometre([&] { leidas = lea(s.dm.Quorbit(), ServicioCronologico::sentencia(sel), kLineas); });
    QList<db::Row> lineas;
    const double programa = cronometre([&] { lineas = servicio.lineas(sel); });
    lineas = lineas.mid(0, kLineas);
    QTemporaryDir tmp;
    const double csv = cronometre([&] {
        exports::write(tmp.filePath(QStringLiteral("l.csv")), exports::Format::Csv, ServicioCronologico::tabla(lineas));
    });
    bool xlsEscrito = false;
    const double xls = cronometre([&] {
        xlsEscrito = exports::write(tmp.filePath(QStringLiteral("l.xls")), exports::Format::Excel,
                                    ServicioCronologico::tabla(lineas));
    });
    out << "\nExports of voucher lines (" << lineas.size() << " lines, " << leidas << " read raw)\n"
        << "  read raw " << ms(crudo) << ", read by the report's service " << ms(programa) << '\n'
        << "  CSV " << ms(csv) << " (" << QString::number(csv / crudo, 'f', 2) << " x raw read)\n"
        << "  XLS " << (xlsEscrito ? ms(xls) : QStringLiteral("not written")) << " ("
        << QString::number(xls / crudo, 'f', 2) << " x raw read; a sheet holds 65,536 rows, the rest go on in "
        << "further sheets)\n";
    // Both ratios are against the raw read of the same lines, with 2 as the third field. The XLS
    // objective also passes whether its file was written.
    objetivos.push_back({QStringLiteral("export_csv_100k_vs_fetch"), csv / crudo, 2});
    objetivos.push_back({QStringLiteral("export_xls_100k_vs_fetch"), xls / crudo, 2, xlsEscrito});
}

// A grid of n open stays: read them all, "Seleccionar todo", save the selection as CSV.
std::pair<double, double> seleccion_grid(Puesto &s, int n, const QString &archivo)
{
    dataset::Provider proveedor(QStringLiteral("PBench"), QStringLiteral("TBench"),
                                [&s]() -> db::Connection & { return s.dm.Quorbit(); });
    dataset::ClientDataSet datos(QStringLiteral("CBench"));
    datos.setProvider(&proveedor);
    QString sql = ServicioOcupacion::sentencia();
    // Adding "first n" keeps the grid to at most n rows.
    sql.replace(QStringLiteral("select "), QStringLiteral("select first %1 ").arg(n));
    datos.setCommandText(sql);
    Grid grid;
    // The model is parented to the grid, so it is destroyed with the grid when the function
    // returns.
    grid.setModel(new dataset::TableModel(&datos,
                                          {{QStringLiteral("TICH_NOM"), QStringLiteral("Tipo")},
                                           {QStringLiteral("PARQ_VEHICULO"), QStringLiteral("Placa")},
                                           {QStringLiteral("PARQ_FECINI"), QStringLiteral("Fecha")},
                                           {QStringLiteral("PARQ_HORAINI"), QStringLiteral("Hora")}},
                                          &grid));
    grid.resize(600, 400);
    grid.show();
    // Reading covers opening, fetching every packet and the events that paint the grid.
    const double leer = cronometre([&] {
        datos.open();
        datos.fetchAll();
        QApplication::processEvents();
    });
    const double exportar = cronometre([&] {
        grid.selectEverything();
        s.dialogos.answerFile(archivo, 1);
        grid.saveSelection();
    });
    return {leer, exportar};
}

void mida_tablero(const QString &dir, bool rapido, QTextStream &out, std::vector<Objetivo> &objetivos)
{
    Puesto s(dir, QStringLiteral("SYSDBA"), QString());
    const int yaAdentro = int(s.dm.Quorbit().queryFirst(
        QStringLiteral("select count(*) from parqueadero where parq_factura = 0 and parq_anulado = 'N'")).at(0).toInt());
    // Stays with no invoice and not annulled count as inside, and only the shortfall is inserted,
    // so a later run needs fewer inserts or none. Row i gets plate T plus i in six digits, type 1
    // + i mod 3, i mod 30 days back, and i × 37 mod 86000 seconds after midnight. For example, i =
    // 5 gives T000005, type 3, five days back, 185 s.
    if (yaAdentro < kAdentro) {
        // Vehicles inside, entered over the last 30 days.
        s.dm.Quorbit().execute(QStringLiteral(
            "execute block (n integer = ?) as declare i integer = 0; begin while (i < n) do begin "
            "insert into parqueadero (parq_pref, parq_vehiculo, tivh_cod, parq_fecini, parq_horaini) values ('PQ', "
            "'T' || lpad(:i, 6, '0'), 1 + mod(:i, 3), current_date - mod(:i, 30), "
            "dateadd(mod(:i * 37, 86000) second to time '00:00:00')); i = i + 1; end end"),
                             {qint64(kAdentro - yaAdentro)});
    }
    const QString sql = ServicioOcupacion::sentencia();
    Serie crudo, tablero;
    const int repeticiones = rapido ? 3 : 5;
    long antes = 0, alAbrir = 0, todo = 0;
    int filasAlAbrir = 0, filasTodo = 0;
    for (int r = 0; r < repeticiones; ++r) {
        // The raw figure is the first 1000 rows read through lea, the figure the board's opening
        // is set against.
        crudo.agregue(cronometre([&] { lea(s.dm.Quorbit(), sql, 1000); }));
        antes = memoriaActual();
        QPointer<Tfocupacion> w;
        // Times the board from construction through one round of events, until its first rows
        // show.
        tablero.agregue(cronometre([&] {
            w = new Tfocupacion(s.modulos, s.sesion.prefijo);
            w->show();
            QApplication::processEvents();
        }));
        // Memory and row counts are taken on the last repetition only. All three heap figures are
        // compared with antes, read just before that repetition's board opened.
        if (r == repeticiones - 1) {
            alAbrir = memoriaActual();
            filasAlAbrir = w->datos().rowCount();
            w->datos().fetchAll();
            QApplication::processEvents();
            filasTodo = w->datos().rowCount();
            todo = memoriaActual();
        }
        // QPointer holds null if the window was already deleted, and deleting null does nothing.
        delete w.data();
    }
    out << "\nOccupancy board with " << kAdentro << " vehicles inside\n"
        << "  first 1000 rows raw: median " << ms(crudo.mediana()) << "; board until its first rows show: median "
        << ms(tablero.mediana()) << '\n'
        << "  rows held after opening " << filasAlAbrir << " (heap +" << (alAbrir - antes) / 1024
        << " MiB); after reading all " << filasTodo << " rows +" << (todo - antes) / 1024 << " MiB\n";
    objetivos.push_back({QStringLiteral("board_first_rows_vs_raw_packet"), tablero.mediana() / crudo.mediana(), 2});
    // Rows the board holds right after opening, with 1000 as the figure it is set against.
    objetivos.push_back({QStringLiteral("board_rows_held_on_open"), double(filasAlAbrir), 1000});

    // "Seleccionar todo" and save: growth with the rows, then the ratio at 100,000.
    QTemporaryDir tmp;
    // Each size doubles the previous one, which lets the growth exponent be a base-2 logarithm.
    const QList<int> tallas = rapido ? QList<int>{2000, 4000, 8000} : QList<int>{5000, 10000, 20000, 40000};
    out << "  \"Seleccionar todo\" + save as CSV in a grid (read all / export):\n";
    std::pair<double, double> previo{0, 0};
    double exponente = 0;
    for (int n : tallas) {
        const auto [leer, exportar] = seleccion_grid(s, n, tmp.filePath(QStringLiteral("s%1.csv").arg(n)));
        out << "    " << n << " rows: " << ms(leer) << " / " << ms(exportar) << " ("
            << QString::number(exportar / leer, 'f', 2) << " x)\n";
        // The exponent comes from consecutive sizes. If 20,000 rows export in 0.5 s and 40,000 in
        // 2 s, log2(4) gives 2; only the last pair's value survives the loop.
        if (previo.second > 0)
            exponente = std::log(exportar / previo.second) / std::log(2.0);
        previo = {leer, exportar};
        out.flush();
    }
    Objetivo sel{QStringLiteral("select_all_export_100k_vs_fetch"), 0, 2};
    // Quadratic at 40,000 rows already takes long; 100,000 only when it grows linearly.
    const double estimado = previo.second * std::pow(double(kLineas) / tallas.last(), std::max(1.0, exponente));
    // Below 1.3 the growth is close to linear, and 100,000 rows run for real. Otherwise the
    // estimate is divided by the last read time scaled linearly to kLineas.
    if (exponente < 1.3) {
        const auto [leer, exportar] = seleccion_grid(s, kLineas, tmp.filePath(QStringLiteral("s100k.csv")));
        out << "    " << kLineas << " rows: " << ms(leer) << " / " << ms(exportar) << '\n';
        sel.medido = exportar / leer;
    } else {
        sel.medido = estimado / (previo.first * kLineas / tallas.last());
        sel.nota = QStringLiteral("not run at 100,000 rows: the export grows as rows^%1 (doubling the rows multiplies its "
                                  "time by %2); the figure is extrapolated from %3 rows")
                       .arg(exponente, 0, 'f', 2)
                       .arg(std::pow(2.0, exponente), 0, 'f', 1)
                       .arg(tallas.last());
    }
    out << "    growth of the export per doubling of rows: x" << QString::number(std::pow(2.0, exponente), 'f', 2) << '\n';
    objetivos.push_back(sel);
}

} // namespace

void mida_escala(const Escala &e, QTextStream &out, std::vector<Objetivo> &objetivos)
{
    const int repeticiones = e.rapido ? 3 : 7;
    Historias h;
    out << "\nOne year against ten years of history (embedded)\n";
    // Output is flushed after each part, so figures show while the long later parts run.
    out.flush();
    mida_historia(e.pequena, 0, repeticiones, h, out);
    if (!e.grande.isEmpty())
        mida_historia(e.grande, 1, repeticiones, h, out);
    // The header row leaves a blank first column left-aligned in 34 characters, then right-aligns
    // the two history columns in 12. fila uses the same widths.
    out << QStringLiteral("  %1 %2 %3\n").arg(QString(), -34).arg(QStringLiteral("1 year"), 12).arg(QStringLiteral("10 years"), 12);
    auto fila = [&](const char *que, const Serie *s) {
        out << QStringLiteral("  %1 %2 %3\n")
                   .arg(QString::fromLatin1(que), -34)
                   .arg(ms(s[0].mediana()), 12)
                   .arg(e.grande.isEmpty() ? QStringLiteral("-") : ms(s[1].mediana()), 12);
    };
    fila("closing window until figures show", h.cierre);
    fila("closing procedure, raw", h.cierreCrudo);
    fila("month report exported to CSV", h.informe);
    fila("month report statement, raw", h.informeCrudo);
    const bool hayGrande = !e.grande.isEmpty();
    // Without a ten-year history both ratios are 0 and the fourth field is false. The quick run
    // marks them omitted, while a full run explains them in a note.
    Objetivo cierre{QStringLiteral("closing_day_10y_vs_1y"), hayGrande ? h.cierre[1].mediana() / h.cierre[0].mediana() : 0, 2,
                    hayGrande};
    Objetivo informe{QStringLiteral("month_report_10y_vs_1y"), hayGrande ? h.informe[1].mediana() / h.informe[0].mediana() : 0,
                     2, hayGrande};
    if (!hayGrande && e.rapido)
        cierre.omitido = informe.omitido = QStringLiteral("not measured in the quick run");
    else if (!hayGrande)
        cierre.nota = informe.nota = QStringLiteral("no ten-year history given");
    objetivos.push_back(cierre);
    objetivos.push_back(informe);
    out.flush();

    {
        // The block closes this workstation before mida_tablero opens its own on the same
        // directory.
        Puesto s(e.pequena, QStringLiteral("SYSDBA"), QString());
        mida_exportes(s, out, objetivos);
    }
    out.flush();
    mida_tablero(e.pequena, e.rapido, out, objetivos);
    out.flush();
}

} // namespace bench
