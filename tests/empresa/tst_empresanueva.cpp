// A lot's own installation, made by the administration tool as an owner makes it: from a file of
// values (each wrong value refused by name, nothing created) and answering in a terminal. Then its
// cashier sells under the owner's company: the invoice's paper and its electronic document carry
// the company, its NIT, city and department, and the resolution in force.
#include "fixtures.h"
#include "sesiondemo.h"

#include "core/appdir.h"
#include "core/dialogs.h"
#include "data/db/connection.h"
#include "data/dm.h"
#include "data/iniciosesion.h"
#include "electronico/configuracion.h"
#include "electronico/documento.h"
#include "electronico/lectura.h"
#include "empresa/registro.h"
#include "pos/cajon.h"
#include "pos/ventapos.h"
#include "print/impresiondocumentos.h"
#include "print/pagedocument.h"
#include "print/reportjob.h"
#include "services/modulos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>

namespace {

// Path of the administration tool, taken from the PQ_ADMIN_TOOL macro; both corra and Terminal
// start this same executable, and Terminal passes it to execv, which does not search PATH.
const QString kTool = QStringLiteral(PQ_ADMIN_TOOL);

// Dates as the printed invoice is expected to write them: year/month/day with zero-padded month
// and day, so the resolution lines on the paper can be matched exactly.
QString fecha(const QDate &d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }

// Every column of a row as trimmed text, so padding the database returns around stored values does
// not break comparisons with plain strings; an empty row gives an empty list.
QStringList textos(const db::Row &fila)
{
    QStringList t;
    for (int i = 0; i < fila.size(); ++i)
        t << fila.at(i).toString().trimmed();
    return t;
}

// The owner's values as the README shows them; the resolution's days around today.
QMap<QString, QString> la70(const QDate &hoy)
{
    // The keys are the names the tool reads from its --desde file. The NIT's check digit 8 is the
    // one the tool accepts (the "check digit" row shows 3 refused with "es 8"). The resolution was
    // issued 12 days ago and lasts until 353 days from now, so it is in force today.
    return {{QStringLiteral("nombre"), QStringLiteral("PARQUEADERO LA 70 S.A.S.")},
            {QStringLiteral("nit"), QStringLiteral("900.123.456-8")},
            {QStringLiteral("direccion"), QStringLiteral("Carrera 70 # 45-10")},
            {QStringLiteral("ciudad"), QStringLiteral("05001")},
            {QStringLiteral("telefono"), QStringLiteral("(604) 555 7070")},
            {QStringLiteral("correo"), QStringLiteral("facturacion@la70.example.co")},
            {QStringLiteral("prefijo"), QStringLiteral("LA70")},
            {QStringLiteral("resolucion"), QStringLiteral("18764000001234")},
            {QStringLiteral("resolucion_fecha"), hoy.addDays(-12).toString(Qt::ISODate)},
            {QStringLiteral("resolucion_vence"), hoy.addDays(353).toString(Qt::ISODate)},
            {QStringLiteral("rango_desde"), QStringLiteral("1")},
            {QStringLiteral("rango_hasta"), QStringLiteral("5000")},
            {QStringLiteral("nombre_administrador"), QStringLiteral("Laura Restrepo")},
            {QStringLiteral("clave_administrador"), QStringLiteral("dueña-la70")}};
}

// Outcome of one tool run; codigo stays -1 unless the process exited normally, in which case it
// holds the exit code.
struct Corrida {
    int codigo = -1;
    QString salida;
    QString errores;
};

// The tool with its settings store in the test's folder.
Corrida corra(const QString &carpeta, const QStringList &argumentos)
{
    // XDG_CONFIG_HOME points the tool's settings store at carpeta/config inside the temporary
    // folder, which datosErradosNoCreanNada checks is never created. Standard input is the null
    // device, so any question the tool asks reads end of input instead of blocking. Output is read
    // only after the tool finishes or the 120-second wait ends.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), carpeta + QStringLiteral("/config"));
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(kTool, argumentos);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Writes a header comment line, then one "key = value" line per entry in the QMap's key order,
// then extra verbatim. It returns the path, or an empty string when the file cannot be opened,
// which then reaches the tool as an empty --desde argument.
QString escriba(const QString &ruta, const QMap<QString, QString> &valores, const QString &extra = QString())
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    QString texto = QStringLiteral("# Parqueadero La 70\n");
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        texto += it.key() + QStringLiteral(" = ") + it.value() + u'\n';
    f.write((texto + extra).toUtf8());
    return ruta;
}

// The tool on a terminal of its own: what it writes is read until a prompt shows, then answered.
class Terminal {
public:
    // forkpty gives the child a new pseudo-terminal as its standard streams, so the tool sees a
    // terminal and asks its questions; the parent keeps the other side in m_fd. When forkpty
    // fails, m_pid is -1 and the destructor leaves processes alone.
    Terminal(const QStringList &argumentos, const QString &config)
    {
        m_pid = forkpty(&m_fd, nullptr, nullptr, nullptr);
        if (m_pid == 0) {
            setenv("XDG_CONFIG_HOME", config.toLocal8Bit().constData(), 1);
            // args must outlive argv, because argv only holds pointers into its byte arrays; kTool
            // is argv[0], and the list ends with the null pointer execv needs.
            QList<QByteArray> args{kTool.toLocal8Bit()};
            for (const QString &a : argumentos)
                args << a.toLocal8Bit();
            std::vector<char *> argv;
            for (QByteArray &a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails; _exit ends the child with 127 without running the
            // copied parent's cleanup.
            _exit(127);
        }
    }
    // A tool that termine never waited for is killed and reaped, so a failed test leaves no
    // process behind; the terminal descriptor is closed whenever it was opened.
    ~Terminal()
    {
        if (m_pid > 0 && !m_terminado) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Everything written until `texto` shows (what was read before it stays for the next wait).
    bool espere(const QString &texto, int ms = 30000)
    {
        // The loop polls at most 200 ms at a time, so the ms deadline is checked at least that
        // often. It fails on timeout, on a poll error, or when read returns zero or an error, as
        // happens once the tool has gone.
        const QByteArray buscado = texto.toUtf8();
        QElapsedTimer reloj;
        reloj.start();
        while (!m_leido.contains(buscado)) {
            pollfd p{m_fd, POLLIN, 0};
            if (reloj.elapsed() > ms || ::poll(&p, 1, 200) < 0)
                return false;
            if (p.revents & POLLIN) {
                char buffer[4096];
                const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
                if (n <= 0)
                    return false;
                m_leido.append(buffer, int(n));
            }
        }
        // Only text through the first match is consumed and moved to m_todo; what follows stays in
        // m_leido. For example, with "A: B: " read, waiting for "A: " leaves "B: ". A prompt shown
        // twice, like the NIT question, must therefore be waited for twice.
        m_todo += m_leido.left(m_leido.indexOf(buscado) + buscado.size());
        m_leido.remove(0, m_leido.indexOf(buscado) + buscado.size());
        return true;
    }
    void responda(const QString &linea)
    {
        // The newline stands for Enter; a failed write fails the test through QCOMPARE_GE and
        // returns from responda.
        const QByteArray bytes = (linea + u'\n').toUtf8();
        QCOMPARE_GE(::write(m_fd, bytes.constData(), bytes.size()), 0);
    }
    int termine()
    {
        // Blocks until the tool exits and marks it so the destructor will not kill it; gives the
        // exit code, or -1 when a signal ended the tool.
        int estado = 0;
        waitpid(m_pid, &estado, 0);
        m_terminado = true;
        return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    }
    // All output seen, including what arrived after the last match; used for failure messages and
    // for checking the summary.
    QString todo() const { return QString::fromUtf8(m_todo + m_leido); }

private:
    int m_fd = -1;
    pid_t m_pid = -1;
    bool m_terminado = false;
    QByteArray m_leido;
    QByteArray m_todo;
};

} // namespace

class tst_empresanueva : public QObject {
    Q_OBJECT

private slots:
    // From a file, without a question: the owner's company and nothing of the demo; its cashier
    // (made as "Usuarios" makes one) signs in with her password and sells; the invoice carries
    // the company and the resolution in force, numbered LA70 1, and its document the issuer.
    void desdeArchivoVendeConSuEmpresa()
    {
        // Today is taken once, so the file's resolution dates and the dates expected on the paper
        // agree.
        const QDate hoy = QDate::currentDate();
        fixtures::SharedTempDir carpeta;
        const QString app = carpeta.file(QStringLiteral("app"));
        // escriba runs while the argument list is built, so the values file exists before the tool
        // starts.
        const Corrida c = corra(carpeta.path(), {QStringLiteral("crear"), QStringLiteral("--directorio"), app,
                                                 QStringLiteral("--desde"),
                                                 escriba(carpeta.file(QStringLiteral("la70.txt")), la70(hoy))});
        QVERIFY2(c.codigo == 0, qPrintable(c.salida + c.errores));
        // The NIT given as "900.123.456-8" is reported without its dots.
        QVERIFY(c.salida.contains(QStringLiteral("Empresa 001 creada: PARQUEADERO LA 70 S.A.S., NIT 900123456-8.")));

        // The tool lays out one general database and one database per company code under datos.
        const QString generalPath = app + QStringLiteral("/datos/general.fdb");
        const QString companyPath = app + QStringLiteral("/datos/001/quorbit.fdb");
        {
            // Both connections close at the end of this block, before the data module below
            // attaches the same files.
            db::Connection general = db::Connection::attach(fixtures::embedded(generalPath));
            db::Connection company = db::Connection::attach(fixtures::embedded(companyPath));
            // The stored address joins the street given in the file with the name of city 05001.
            QCOMPARE(textos(general.queryFirst(QStringLiteral("select com_nombre, comp_nit, comp_dir, comp_correo from compania"))),
                     (QStringList{QStringLiteral("PARQUEADERO LA 70 S.A.S."), QStringLiteral("900123456-8"),
                                  QStringLiteral("Carrera 70 # 45-10, Medellín"), QStringLiteral("facturacion@la70.example.co")}));
            // Nothing of the demo: no vehicles, third parties but the final consumer, subscriptions or sales.
            for (const QString &tabla : {QStringLiteral("vehiculos"), QStringLiteral("mensualidades"),
                                         QStringLiteral("facturas"), QStringLiteral("parqueadero")})
                QCOMPARE(company.queryFirst(QStringLiteral("select count(*) from ") + tabla).at(0).toInt(), 0);
            // list() joins every NIT into one value, so a single NIT means the final consumer is
            // the only third party.
            QCOMPARE(company.queryFirst(QStringLiteral("select list(terc_nit) from terceros")).at(0).toString(),
                     QStringLiteral("222222222222"));
            QCOMPARE(general.queryFirst(QStringLiteral("select list(usua_cod) from usuario")).at(0).toString(),
                     QStringLiteral("ADMIN"));
            // The three vehicle types are expected even though the file has no tipo keys, in code
            // order.
            QCOMPARE(company.queryFirst(QStringLiteral("select list(tich_nom, ',') from (select tich_nom from tipo_vehiculo "
                                                       "order by tivh_cod)")).at(0).toString(),
                     QStringLiteral("AUTOMÓVIL,MOTOCICLETA,BICICLETA"));
            // The cities table comes filled with 1123 rows.
            QCOMPARE(company.queryFirst(QStringLiteral("select count(*) from ciudades")).at(0).toInt(), 1123);

            // The auditoria row with tido_cod 132 records ADMIN as the one who made the new user.
            empresa::cree_usuario(general, company, QStringLiteral("LUISA"), QStringLiteral("Luisa Gómez"),
                                  empresa::Rol::Cajero, QStringLiteral("ADMIN"));
            empresa::guarde_clave(general, QStringLiteral("LUISA"), QStringLiteral("luisa-123"), nullptr, false);
            QCOMPARE(textos(company.queryFirst(QStringLiteral("select audi_usuario, audi_cod from auditoria where tido_cod = 132 "
                                                              "and audi_cod = 'LUISA'"))),
                     (QStringList{QStringLiteral("ADMIN"), QStringLiteral("LUISA")}));
        }

        // The program's settings go to a file in the temporary folder, where the installation
        // directory is stored. sinAjustes restores the default settings file when the test leaves,
        // including on an early return from a failed check.
        ApplicationDirectory::useSettingsFile(carpeta.file(QStringLiteral("programa.ini")));
        ApplicationDirectory::store(app);
        const fixtures::AtScopeEnd sinAjustes([] { ApplicationDirectory::useSettingsFile(QString()); });
        ScriptedDialogs dialogs;
        Tfdm dm;
        Sesion sesion = sesion_demo(hoy);
        sesion.usuario = QStringLiteral("LUISA");
        sesion.compania = QStringLiteral("001");
        sesion.prefijo = QStringLiteral("LA70");
        dm.asigne_sesion(&sesion);
        InicioSesion inicio(dm);
        // The user code is passed in lower case, so sign-in is expected to find the user made in
        // upper case.
        QVERIFY(inicio.valide_usuario(app, QStringLiteral("luisa"), QStringLiteral("luisa-123")).usuario.has_value());
        dm.conecte_empresa(app, QStringLiteral("001"), QStringLiteral("LUISA"), QStringLiteral("luisa-123"));
        dm.cargue_configuracion();
        // No resolution warning is expected, since the resolution has 353 days left.
        QVERIFY(!inicio.aviso_resolucion(QStringLiteral("LA70"), hoy));
        // The sale needs a vendor code; the test expects cree_usuario to have made a vendor with
        // the cashier's full name.
        sesion.vendedor = dm.Quorbit()
                              .queryFirst(QStringLiteral("select vend_cod from vendedores where vend_nombre = 'Luisa Gómez'"))
                              .at(0)
                              .toInt();

        Modulos modulos(dm);
        VentaPos venta(ModulosVenta::de(modulos), sesion);
        venta.cargue_referencias();
        // The vehicle enters as type 1 and leaves at once; 3000 is the automobile's default
        // tariff, the same default the terminal test offers as "3.000".
        QVERIFY(venta.ingrese(QStringLiteral("LMN123"), 1).has_value());
        QVERIFY(venta.inicie_salida(QStringLiteral("LMN123")));
        QCOMPARE(venta.salida()->factura.total, db::Money::fromInteger(3000));
        venta.reciba(db::Money::fromInteger(5000));
        Cajon sinCajon;
        QCOMPARE(venta.grabe_contado(sinCajon), VentaPos::Resultado::Grabado);
        // The first invoice of the range 1 to 5000, zero-padded to six digits.
        QCOMPARE(venta.ultima()->numero, QStringLiteral("000001"));

        // The paper, as the print engine draws it: every text it puts on the page.
        dm.CCompania().open();
        QString papel;
        {
            // Clearing the observer is armed before it is set, so it is cleared even if printing
            // fails; the observer writes to papel by reference and must not outlive this block.
            const fixtures::AtScopeEnd sinObservador([] { ReportJob::setObserver(nullptr); });
            // Only text items are kept, one per line, across every page.
            ReportJob::setObserver([&](const ReportJob &, const PageDocument &doc) {
                for (const Page &pagina : doc.pages)
                    for (const PageItem &item : pagina.items)
                        if (item.kind == PageItem::Kind::Text)
                            papel += item.text + u'\n';
            });
            ImpresionDocumentos impresion(dm, sesion);
            impresion.imprima_factura(int(venta.ultima()->factura), venta.ultima()->numero);
        }
        // The resolution line carries the issue date and the range with the prefix, ending with
        // the last valid day, both in fecha's format.
        for (const QString &texto :
             {QStringLiteral("PARQUEADERO LA 70 S.A.S."), QStringLiteral("900123456-8"),
              QStringLiteral("Carrera 70 # 45-10, Medellín"), QStringLiteral("LA70"), QStringLiteral("000001"),
              QStringLiteral("Resolución DIAN 18764000001234 del ") + fecha(hoy.addDays(-12)),
              QStringLiteral("LA70 1 al LA70 5000, vigente hasta ") + fecha(hoy.addDays(353))})
            QVERIFY2(papel.contains(texto), qPrintable(texto + QStringLiteral(" not in:\n") + papel));

        // The electronic document's issuer.
        const electronico::Parte emisor = electronico::lea_emisor(dm);
        const std::optional<electronico::Documento> documento =
            electronico::lea_documento(dm, electronico::Configuracion::lea(dm), emisor, venta.ultima()->factura,
                                       QDateTime::currentDateTime(), QStringLiteral("10"));
        QVERIFY(documento);
        const QString xml = QString::fromUtf8(electronico::ubl(*documento));
        // The NIT appears without its check digit, and the digit 8 is expected separately as a
        // schemeID attribute.
        for (const QString &texto :
             {QStringLiteral(">900123456<"), QStringLiteral("schemeID=\"8\""), QStringLiteral(">PARQUEADERO LA 70 S.A.S.<"),
              QStringLiteral(">Carrera 70 # 45-10<"), QStringLiteral(">05001<"), QStringLiteral(">Medellín<"),
              QStringLiteral(">Antioquia<"), QStringLiteral(">facturacion@la70.example.co<")})
            QVERIFY2(xml.contains(texto), qPrintable(texto));
        // Street and city are separate elements in the XML, so the stored joined address must not
        // be used as the street.
        QVERIFY2(!xml.contains(QStringLiteral("Medellín, Medellín")) && !xml.contains(QStringLiteral("45-10, Medellín")),
                 "the city is repeated in the address");
    }

    // Each wrong or missing value stops the tool with its field named; nothing is created.
    void datosErradosNoCreanNada_data()
    {
        QTest::addColumn<QString>("llave");
        QTest::addColumn<QString>("valor");  // "-": the key is left out
        QTest::addColumn<QString>("mensaje");
        const QDate hoy = QDate::currentDate();
        // For NIT 900123456 the check digit is 8, so 3 is refused.
        QTest::newRow("check digit") << "nit" << "900.123.456-3" << "El dígito de verificación del NIT 900123456 es 8, no 3.";
        QTest::newRow("letters in the NIT") << "nit" << "90012A456" << "no es válido";
        QTest::newRow("unknown city") << "ciudad" << "05999" << "La ciudad \"05999\" no está en la tabla de ciudades";
        QTest::newRow("range ends before it starts")
            << "rango_desde" << "6000" << "El rango autorizado termina (5000) antes de empezar (6000).";
        // A resolution whose last valid day was yesterday.
        QTest::newRow("resolution expired") << "resolucion_vence" << hoy.addDays(-1).toString(Qt::ISODate)
                                            << "ya venció";
        // An issue date 400 days ahead falls after the last valid day, 353 days ahead.
        QTest::newRow("ends before its date") << "resolucion_fecha" << hoy.addDays(400).toString(Qt::ISODate)
                                              << "antes de su fecha";
        QTest::newRow("receipts' prefix") << "prefijo" << "RC" << "es el de los recibos de caja";
        QTest::newRow("e-mail") << "correo" << "facturacion.la70" << "no es válido";
        // The key tipo1 gives the first vehicle type as "name; tariff; …"; the tariff here is
        // written in words.
        QTest::newRow("tariff") << "tipo1" << "AUTOMÓVIL; tres mil; 10; 0; 40" << "no es un monto";
        QTest::newRow("short password") << "clave_administrador" << "12345" << "al menos 6 caracteres";
        QTest::newRow("missing NIT") << "nit" << "-" << "Falta \"nit\"";
        // The misspelt key is added while "ciudad" stays, so the refusal comes from the unknown
        // key alone.
        QTest::newRow("misspelt key") << "ciudd" << "05001" << "\"ciudd\" no es un dato de la instalación";
        // An option overrides the file's value and is checked the same.
        QTest::newRow("--prefijo") << "--prefijo" << "NA" << "es el de las notas de ajuste";
    }
    void datosErradosNoCreanNada()
    {
        QFETCH(QString, llave);
        QFETCH(QString, valor);
        QFETCH(QString, mensaje);
        fixtures::SharedTempDir carpeta;
        QMap<QString, QString> valores = la70(QDate::currentDate());
        QStringList opciones;
        // Keys starting with "--" go to the command line after the file arguments. "-" removes the
        // key from the file; any other value replaces the key's value or adds it.
        if (llave.startsWith(QLatin1String("--")))
            opciones << llave << valor;
        else if (valor == QLatin1String("-"))
            valores.remove(llave);
        else
            valores.insert(llave, valor);
        const QString app = carpeta.file(QStringLiteral("app"));
        const Corrida c = corra(carpeta.path(), QStringList{QStringLiteral("crear"), QStringLiteral("--directorio"), app,
                                                            QStringLiteral("--desde"),
                                                            escriba(carpeta.file(QStringLiteral("la70.txt")), valores)} +
                                                    opciones);
        // Every refusal exits with code 1, and its messages go to standard error.
        QCOMPARE(c.codigo, 1);
        QVERIFY2(c.errores.contains(QStringLiteral("No se creó nada")) && c.errores.contains(mensaje), qPrintable(c.errores));
        // Neither the installation folder nor the settings folder exists, so the refusal comes
        // before anything is written.
        QVERIFY(!QFileInfo::exists(app));
        QVERIFY(!QFileInfo::exists(carpeta.file(QStringLiteral("config"))));
    }

    // In a terminal: every value asked with its default, a wrong one asked again at once, the
    // summary shown before anything is made, then created on confirmation.
    void enLaTerminal()
    {
        const QDate hoy = QDate::currentDate();
        fixtures::SharedTempDir carpeta;
        const QString app = carpeta.file(QStringLiteral("app"));
        Terminal t({QStringLiteral("crear"), QStringLiteral("--directorio"), app}, carpeta.file(QStringLiteral("config")));
        // Each pair is the text to wait for and the answer to give; an empty answer takes the
        // offered default. Texts ending in '.' are messages, not questions. The NIT with digit 7
        // brings the correction and the question again; the second answer leaves the digit out,
        // and the summary shows it completed as -8. The prefix is typed in lower case and shown as
        // LA70.
        const QList<std::pair<QString, QString>> respuestas = {
            {QStringLiteral("Código de la empresa (3 caracteres) [001]: "), QString()},
            {QStringLiteral("Nombre o razón social: "), QStringLiteral("Parqueadero La 70 S.A.S.")},
            {QStringLiteral("NIT con su dígito de verificación (900.123.456-8): "), QStringLiteral("900.123.456-7")},
            {QStringLiteral("El dígito de verificación del NIT 900123456 es 8, no 7."), QString()},
            {QStringLiteral("NIT con su dígito de verificación (900.123.456-8): "), QStringLiteral("900.123.456")},
            {QStringLiteral("Dirección: "), QStringLiteral("Carrera 70 # 45-10")},
            {QStringLiteral("Ciudad (código DANE: 05001 Medellín, 11001 Bogotá D.C.): "), QStringLiteral("05001")},
            {QStringLiteral("Teléfonos: "), QString()},
            {QStringLiteral("Correo electrónico: "), QStringLiteral("la70@example.co")},
            {QStringLiteral("[1]: "), QString()},
            {QStringLiteral("[R-99-PN]: "), QString()},
            {QStringLiteral("Nombre de la sede [Sede principal]: "), QString()},
            {QStringLiteral("Nombre del punto de venta [Caja 1]: "), QString()},
            {QStringLiteral("Prefijo de las facturas (el de la resolución): "), QStringLiteral("la70")},
            {QStringLiteral("[SI]: "), QString()},
            {QStringLiteral("Número de la resolución de facturación de la DIAN: "), QStringLiteral("18764000001234")},
            {QStringLiteral("Fecha de la resolución (AAAA-MM-DD): "), hoy.addDays(-12).toString(Qt::ISODate)},
            {QStringLiteral("Último día de vigencia de la resolución (AAAA-MM-DD): "), hoy.addDays(353).toString(Qt::ISODate)},
            {QStringLiteral("Primer número autorizado [1]: "), QString()},
            {QStringLiteral("Último número autorizado: "), QStringLiteral("5000")},
            {QStringLiteral("[AUTOMÓVIL; 3.000; 10; 0; 40]: "), QStringLiteral("AUTOMÓVIL; 4.000; 12; 0; 25")},
            {QStringLiteral("[MOTOCICLETA; 1.500; 10; 0; 20]: "), QString()},
            {QStringLiteral("[BICICLETA; 500; 8; 0;]: "), QString()},
            {QStringLiteral("cupos (vacío: ninguno): "), QString()},
            {QStringLiteral("Usuario administrador [ADMIN]: "), QStringLiteral("laura")},
            {QStringLiteral("Nombre del administrador: "), QStringLiteral("Laura Restrepo")},
            {QStringLiteral("Clave del administrador: "), QStringLiteral("dueña-la70")},
            {QStringLiteral("Repita la clave: "), QStringLiteral("dueña-la70")},
        };
        // Text is matched in order, so a short prompt such as "[1]: " only has to be unique after
        // the previous match.
        for (const auto &[pregunta, respuesta] : respuestas) {
            QVERIFY2(t.espere(pregunta), qPrintable(pregunta + QStringLiteral(" never shown:\n") + t.todo()));
            if (!pregunta.endsWith(u'.'))
                t.responda(respuesta);
        }
        QVERIFY2(t.espere(QStringLiteral("¿Crear la instalación con estos datos?")), qPrintable(t.todo()));
        // Nothing exists while the owner reads the summary.
        QVERIFY(!QFileInfo::exists(app + QStringLiteral("/datos")));
        for (const QString &linea : {QStringLiteral("NIT con su dígito de verificación: 900123456-8"),
                                     QStringLiteral("Ciudad: 05001 (Medellín, Antioquia)"),
                                     QStringLiteral("Prefijo de las facturas: LA70"),
                                     QStringLiteral("Tipo de vehículo 1: AUTOMÓVIL; 4.000; 12; 0; 25"),
                                     QStringLiteral("Clave del administrador: (no se muestra)")})
            QVERIFY2(t.todo().contains(linea), qPrintable(linea));
        // The password must appear nowhere: neither echoed while it was typed nor printed in the
        // summary.
        QVERIFY(!t.todo().contains(QStringLiteral("dueña-la70")));
        // "s" confirms; the administrator code typed in lower case is reported in upper case.
        t.responda(QStringLiteral("s"));
        QVERIFY2(t.espere(QStringLiteral("Instalación creada. Ingrese al programa con el usuario LAURA")), qPrintable(t.todo()));
        QCOMPARE(t.termine(), 0);
        db::Connection company = db::Connection::attach(fixtures::embedded(app + QStringLiteral("/datos/001/quorbit.fdb")));
        // "4.000" is read with the dot as a thousands separator; the answer's 12 and 25 are
        // expected in tivh_max and tivh_cupos.
        const db::Row automovil =
            company.queryFirst(QStringLiteral("select tivh_tarifa, tivh_max, tivh_cupos from tipo_vehiculo where tivh_cod = 1"));
        QCOMPARE(automovil.at(0).toMoney(), db::Money::fromInteger(4000));
        QCOMPARE(automovil.at(1).toInt(), 12);
        QCOMPARE(automovil.at(2).toInt(), 25);
        // The point of sale keeps the prefix in upper case.
        QCOMPARE(company.queryFirst(QStringLiteral("select pref_pre from punto_venta")).at(0).toString(), QStringLiteral("LA70"));
    }
};

QTEST_MAIN(tst_empresanueva)
#include "tst_empresanueva.moc"
