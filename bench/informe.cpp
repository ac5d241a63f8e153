/*
 * Runs the measures of the medir command and prints their results. It reads the options from the
 * arguments, measures the cashier on the embedded engine and, if given, on a server, and then runs
 * the scale and start measures; every part adds to one shared list of targets. Operations from all
 * engines go into one table and each adds two targets, while an engine that throws a database
 * error adds a target that cannot be measured instead. Notes are printed before the final target
 * lines.
 */
#include "bench/informe.h"

#include "bench/arranque.h"
#include "bench/cajero.h"
#include "bench/escala.h"
#include "bench/medidas.h"
#include "data/db/error.h"

#include <QDateTime>
#include <QSysInfo>

namespace bench {

namespace {

// Returns the value that follows the first occurrence of the name. A name that is missing, or
// given last with nothing after it, yields porDefecto.
QString opcion(const QStringList &args, const QString &nombre, const QString &porDefecto = {})
{
    const int i = int(args.indexOf(nombre));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : porDefecto;
}

// Seconds to milliseconds with two decimals: 0.01234 gives "12.34".
QString ms(double segundos) { return QString::number(segundos * 1000, 'f', 2); }

// "8", or "3-5" when operations differ (a vehicle with an owner reads one name more).
QString conteo(const std::map<int, int> &veces)
{
    if (veces.empty())
        return QStringLiteral("-");
    // The map's keys are ordered, so its first and last keys are the fewest and the most
    // statements counted.
    const int menor = veces.begin()->first, mayor = veces.rbegin()->first;
    return menor == mayor ? QString::number(menor) : QStringLiteral("%1-%2").arg(menor).arg(mayor);
}

// Negative field widths left-align and positive ones right-align; the header and the rows use the
// same widths so the columns line up.
void tabla_caja(QTextStream &out, const std::vector<Operacion> &ops)
{
    out << "\nCashier operations (ms; floor = the same statements replayed through the access layer on a twin vehicle)\n";
    out << "(paint_med: of the program's time, the events after the key: painting the window;\n"
           " print_med: after the window was ready, until the print thread had sent the printout)\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12\n")
               .arg(QStringLiteral("operation"), -11)
               .arg(QStringLiteral("engine"), -9)
               .arg(QStringLiteral("n"), 4)
               .arg(QStringLiteral("prog_med"), 9)
               .arg(QStringLiteral("prog_p95"), 9)
               .arg(QStringLiteral("paint_med"), 9)
               .arg(QStringLiteral("print_med"), 9)
               .arg(QStringLiteral("floor_med"), 9)
               .arg(QStringLiteral("floor_p95"), 9)
               .arg(QStringLiteral("ratio"), 6)
               .arg(QStringLiteral("stmts/tx"), 12)
               .arg(QStringLiteral("minimum"), 8);
    for (const Operacion &o : ops) {
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12\n")
                   .arg(o.nombre, -11)
                   .arg(o.motor, -9)
                   .arg(int(o.programa.valores.size()), 4)
                   .arg(ms(o.programa.mediana()), 9)
                   .arg(ms(o.programa.p95()), 9)
                   .arg(ms(o.pintura.mediana()), 9)
                   .arg(ms(o.impresion.mediana()), 9)
                   .arg(ms(o.piso.mediana()), 9)
                   .arg(ms(o.piso.p95()), 9)
                   .arg(QString::number(o.razon(), 'f', 2), 6)
                   .arg(conteo(o.sentencias) + u'/' + conteo(o.transacciones), 12)
                   .arg(QStringLiteral("%1/%2").arg(o.minimoSentencias).arg(o.minimoTransacciones), 8);
    }
    out << "\nMinimum statements/transactions by our count:\n";
    // Only the first four entries of ops are listed; ops is filled in engine order.
    for (std::size_t i = 0; i < ops.size() && i < 4; ++i)
        out << "  " << ops[i].nombre << ": " << ops[i].razonMinimo << '\n';
    out << "\nStatements of one operation, in order:\n";
    for (std::size_t i = 0; i < ops.size() && i < 4; ++i) {
        out << "  " << ops[i].nombre << ":\n";
        for (const QString &s : ops[i].ejemplo)
            out << "    " << s.left(160) << '\n';
    }
}

} // namespace

int mida(const QStringList &args, QTextStream &out)
{
    const bool rapido = args.contains(QStringLiteral("--rapido"));
    const QString pequena = opcion(args, QStringLiteral("--pequena"));
    const QString grande = opcion(args, QStringLiteral("--grande"));
    const QString servidor = opcion(args, QStringLiteral("--servidor"));
    const QString claveServidor = opcion(args, QStringLiteral("--clave-servidor"), qEnvironmentVariable("ISC_PASSWORD"));
    const QString programa = opcion(args, QStringLiteral("--programa"));
    // Defaults to 100 vehicles in a quick run and 500 otherwise; text that is not a number gives 0
    // through toInt.
    const int vehiculos = opcion(args, QStringLiteral("--vehiculos"), rapido ? QStringLiteral("100") : QStringLiteral("500")).toInt();
    const QString solo = opcion(args, QStringLiteral("--solo"));  // caja, escala or arranque
    std::vector<Objetivo> objetivos;

    out << "Benchmark of the point of sale, " << QDateTime::currentDateTime().toString(Qt::ISODate) << ", "
        << QSysInfo::prettyProductName() << (rapido ? ", quick run" : ", full run") << '\n';
    out.flush();

    // An empty --solo runs all three parts. Any other value runs only the part it names, and an
    // unknown value runs none.
    if (solo.isEmpty() || solo == QLatin1String("caja")) {
        std::vector<Operacion> ops;
        std::vector<std::pair<QString, Caja>> motores;
        motores.push_back({QStringLiteral("embedded"), Caja{pequena, QStringLiteral("embedded"), QStringLiteral("SYSDBA"), {}, vehiculos}});
        if (!servidor.isEmpty())
            motores.push_back({QStringLiteral("server"), Caja{servidor, QStringLiteral("server"), QStringLiteral("SYSDBA"), claveServidor, vehiculos}});
        for (auto &[nombre, caja] : motores) {
            out << "cashier on " << nombre << ": " << caja.vehiculos << " vehicles...\n";
            out.flush();
            // A database error stops only that engine. It adds a target marked as not measurable
            // with the message, which escriba reports as a miss.
            try {
                for (Operacion &o : mida_caja(caja, out))
                    ops.push_back(std::move(o));
            } catch (const db::DbError &e) {
                out << "  not measured: " << e.message() << '\n';
                objetivos.push_back({QStringLiteral("cashier_%1_median_vs_floor").arg(nombre), 0, 1.25, false, e.message()});
            }
        }
        tabla_caja(out, ops);
        for (const Operacion &o : ops) {
            objetivos.push_back({QStringLiteral("%1_%2_median_vs_floor").arg(o.nombre, o.motor), o.razon(), 1.25});
            // Uses the largest statement count seen against a limit of 0: 8 statements over a
            // minimum of 7 gives 1, which misses.
            objetivos.push_back({QStringLiteral("%1_%2_statements_over_minimum").arg(o.nombre, o.motor),
                                 double(o.sentencias.empty() ? 0 : o.sentencias.rbegin()->first - o.minimoSentencias), 0});
        }
        // Without --servidor the server target is still listed, as not measurable with a reason.
        if (servidor.isEmpty())
            objetivos.push_back({QStringLiteral("cashier_server_median_vs_floor"), 0, 1.25, false,
                                 QStringLiteral("the local server is not running")});
        out.flush();
    }
    if (solo.isEmpty() || solo == QLatin1String("escala"))
        mida_escala({pequena, grande, rapido}, out, objetivos);
    if (solo.isEmpty() || solo == QLatin1String("arranque"))
        mida_arranque({programa, pequena, rapido}, out, objetivos);

    out << '\n';
    for (const Objetivo &o : objetivos)
        if (!o.nota.isEmpty())
            out << "note " << o.nombre << ": " << o.nota << '\n';
    escriba(out, objetivos);
    // Always 0; whether each target held is given only in the target lines.
    return 0;
}

} // namespace bench
