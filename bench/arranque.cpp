/*
 * Measures how long the program takes to show its sign-in window and how much memory it peaks at,
 * against a bare window started from this same executable with the argument "minima". Pantalla
 * starts a private virtual X server and watches its root for map events, so a start counts as
 * finished when a top-level window with the expected title is mapped. mida_arranque points every
 * child at that display and at a temporary settings store naming the installation, times
 * alternating fresh starts, then signs in once by simulated keystrokes to read the program's peak
 * memory. Both results go out as two Objetivo entries, pushed even when nothing could be measured.
 */
#include "bench/arranque.h"

#include "core/appdir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <xcb/xcb.h>

namespace bench {

namespace {

const QString kTituloAcceso = QStringLiteral("Quorbit - Punto de venta");
const QString kTituloMinima = QStringLiteral("Ventana mínima");

// A virtual X display of our own, and a connection that sees every top-level window mapped on it.
class Pantalla {
public:
    Pantalla()
    {
        // Takes the first display number from 150 to 199 that has neither a socket nor a lock
        // file, so an X server already running is not reused.
        for (int n = 150; n < 200 && m_numero < 0; ++n)
            if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                m_numero = n;
        m_xvfb.start(QStringLiteral("Xvfb"), {nombre(), QStringLiteral("-screen"), QStringLiteral("0"),
                                              QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // Returning here leaves m_x null, and lista reports the display unusable.
        if (!m_xvfb.waitForStarted(5000))
            return;
        // Tries for up to about five seconds (100 × 50 ms) until the server accepts a connection;
        // a failed connection must still be disconnected to free it.
        for (int i = 0; i < 100 && !m_x; ++i) {
            QThread::msleep(50);
            xcb_connection_t *c = xcb_connect(nombre().toLatin1().constData(), nullptr);
            if (xcb_connection_has_error(c)) {
                xcb_disconnect(c);
                continue;
            }
            m_x = c;
        }
        if (!m_x)
            return;
        // The root window of the server's first screen.
        m_raiz = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        // Substructure notification on the root reports a MapNotify for each child of the root,
        // that is, for each top-level window mapped; with no window manager there, no frame window
        // stands between.
        const uint32_t mascara = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_x, m_raiz, XCB_CW_EVENT_MASK, &mascara);
        xcb_flush(m_x);
    }
    // Closes the connection before stopping the server, giving it up to three seconds to exit.
    ~Pantalla()
    {
        if (m_x)
            xcb_disconnect(m_x);
        m_xvfb.terminate();
        m_xvfb.waitForFinished(3000);
    }
    bool lista() const { return m_x != nullptr; }
    QString nombre() const { return QStringLiteral(":%1").arg(m_numero); }

    // Waits until a window with that title is mapped; false after `ms`.
    bool espere(const QString &titulo, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            while (xcb_generic_event_t *e = xcb_poll_for_event(m_x)) {
                // Masking the top bit treats events sent by another client like events from the
                // server.
                const bool mapeo = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
                // The window is read before the event is freed; it is only meaningful when mapeo
                // is true.
                const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t *>(e)->window;
                free(e);
                if (mapeo && titulo_de(w) == titulo)
                    return true;
            }
            // Waits at most 5 ms for more data on the connection's socket instead of spinning,
            // then checks the deadline again.
            pollfd p{xcb_get_file_descriptor(m_x), POLLIN, 0};
            poll(&p, 1, 5);
        }
        return false;
    }

private:
    QString titulo_de(xcb_window_t w)
    {
        // Interns _NET_WM_NAME (12 characters) on each call and falls back to WM_NAME when that
        // fails.
        xcb_intern_atom_reply_t *a = xcb_intern_atom_reply(m_x, xcb_intern_atom(m_x, 0, 12, "_NET_WM_NAME"), nullptr);
        const xcb_atom_t atomo = a ? a->atom : xcb_atom_t(XCB_ATOM_WM_NAME);
        free(a);
        xcb_get_property_reply_t *r =
            xcb_get_property_reply(m_x, xcb_get_property(m_x, 0, w, atomo, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        QString t;
        if (r) {
            t = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
            free(r);
        }
        return t;
    }

    QProcess m_xvfb;
    int m_numero = -1;
    xcb_connection_t *m_x = nullptr;
    xcb_window_t m_raiz = 0;
};

// The display, and a settings store of its own that points the program at the installation.
QString s_configuracion;

// Every child runs on the private display through the xcb platform, and with the temporary
// settings store once it exists.
QProcessEnvironment entorno(const Pantalla &p)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), p.nombre());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (!s_configuracion.isEmpty())
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), s_configuracion);
    return env;
}

// Runs one xdotool command on the private display and waits up to ten seconds for it.
void teclas(const Pantalla &p, const QStringList &args)
{
    QProcess x;
    x.setProcessEnvironment(entorno(p));
    x.start(QStringLiteral("xdotool"), args);
    x.waitForFinished(10000);
}

// Owns one child process and stops it when the scope ends, so no child outlives its measurement.
struct Proceso {
    std::unique_ptr<QProcess> p = std::make_unique<QProcess>();
    ~Proceso()
    {
        if (p->state() != QProcess::NotRunning) {
            p->terminate();  // the program ends cleanly on SIGTERM
            // Ten seconds to exit after SIGTERM, then SIGKILL and three seconds more.
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }
};

} // namespace

// The reference: a plain 400×300 window whose title is the one espere waits for.
int ventana_minima(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(kTituloMinima);
    w.resize(400, 300);
    w.show();
    return app.exec();
}

void mida_arranque(const Arranque &a, QTextStream &out, std::vector<Objetivo> &objetivos)
{
    Pantalla pantalla;
    // Both targets are still pushed, marked as not measured, with the reason in their note.
    if (!pantalla.lista() || a.programa.isEmpty()) {
        const QString nota = a.programa.isEmpty() ? QStringLiteral("no program given")
                                                  : QStringLiteral("no virtual X display (Xvfb) could be started");
        objetivos.push_back({QStringLiteral("start_until_signin_vs_minimal"), 0, 2, false, nota});
        objetivos.push_back({QStringLiteral("peak_memory_over_minimal_mib"), 0, 60, false, nota});
        return;
    }
    // The temporary directory lives until this function returns; under it the settings file sits
    // at organization/application.conf, where QSettings looks when XDG_CONFIG_HOME points there.
    QTemporaryDir configuracion;
    s_configuracion = configuracion.path();
    QSettings(configuracion.filePath(ApplicationDirectory::organization + u'/' + ApplicationDirectory::application +
                                     QStringLiteral(".conf")),
              QSettings::IniFormat)
        .setValue(ApplicationDirectory::valueName, a.instalacion);
    const QString yo = QCoreApplication::applicationFilePath();
    // Three runs of each kind in quick mode, seven otherwise.
    const int repeticiones = a.rapido ? 3 : 7;
    Serie programa, minima;
    bool fallo = false;
    // Alternated, each from a fresh process, until its window is mapped.
    for (int r = 0; r < repeticiones && !fallo; ++r) {
        // Alternating program and reference in each round lets slow changes in machine load touch
        // both series alike.
        for (const bool esPrograma : {true, false}) {
            Proceso h;
            h.p->setProcessEnvironment(entorno(pantalla));
            QElapsedTimer t;
            // The timer starts before the process does, so launch time is counted.
            t.start();
            if (esPrograma)
                h.p->start(a.programa, {});
            else
                h.p->start(yo, {QStringLiteral("minima")});
            // Thirty seconds at most per window; one failure stops all further rounds.
            if (!pantalla.espere(esPrograma ? kTituloAcceso : kTituloMinima, 30000)) {
                fallo = true;
                out << "  the " << (esPrograma ? "program's sign-in" : "minimal") << " window did not show\n";
                break;
            }
            (esPrograma ? programa : minima).agregue(double(t.nsecsElapsed()) / 1e9);
        }
    }

    // Peak memory: the program signed in as CAJERO with the point of sale open, the minimal
    // window shown.
    long picoPrograma = 0, picoMinima = 0;
    {
        Proceso h;
        h.p->setProcessEnvironment(entorno(pantalla));
        h.p->start(a.programa, {});
        if (pantalla.espere(kTituloAcceso, 30000)) {
            // As a person types: a second between fields, so that each field's checks run first.
            const QList<QStringList> pasos = {
                {QStringLiteral("type"), QStringLiteral("CAJERO")}, {QStringLiteral("key"), QStringLiteral("Tab")},
                {QStringLiteral("type"), QStringLiteral("x")},      {QStringLiteral("key"), QStringLiteral("Tab")},
                {QStringLiteral("type"), QStringLiteral("001")},    {QStringLiteral("key"), QStringLiteral("Tab")},
                {QStringLiteral("key"), QStringLiteral("F2")}};
            // One second before each step; every step is one xdotool call.
            for (const QStringList &paso : pasos) {
                QThread::msleep(1000);
                teclas(pantalla, paso);
            }
            QThread::msleep(6000);  // the point of sale opens after the sign-in closes
            // A refused sign-in ends the program: then nothing is measured. (The process is asked
            // directly: QProcess's own state is only updated by an event loop.)
            const qint64 pid = h.p->processId();
            // Signal 0 only checks that the process exists; a pid of 0 or less means it never
            // started.
            if (pid > 0 && ::kill(pid_t(pid), 0) == 0)
                picoPrograma = memoriaPico(pid);
            else
                out << "  the program ended during the sign-in (exit code " << h.p->exitCode()
                    << (h.p->exitStatus() == QProcess::CrashExit ? ", crashed" : "") << "): "
                    << QString::fromLocal8Bit(h.p->readAllStandardError()).simplified().left(300) << '\n';
        }
    }
    {
        Proceso h;
        h.p->setProcessEnvironment(entorno(pantalla));
        h.p->start(yo, {QStringLiteral("minima")});
        if (pantalla.espere(kTituloMinima, 30000)) {
            QThread::msleep(1000);
            // Read one second after the reference window is mapped.
            picoMinima = memoriaPico(h.p->processId());
        }
    }

    // Medians are in seconds and printed as milliseconds; peaks divided by 1024 are printed as
    // MiB.
    out << "\nStart and memory (fresh processes on a virtual X display)\n"
        << "  start until the sign-in window is mapped: median " << QString::number(programa.mediana() * 1000, 'f', 0)
        << " ms; minimal window: median " << QString::number(minima.mediana() * 1000, 'f', 0) << " ms\n"
        << "  peak memory signed in with the point of sale open: " << picoPrograma / 1024 << " MiB; minimal window "
        << picoMinima / 1024 << " MiB\n";
    // The ratio of medians: program 0.9 s against reference 0.3 s gives 3. A zero reference median
    // gives 0 instead of a division by zero; any failed start marks the target unmeasured.
    Objetivo inicio{QStringLiteral("start_until_signin_vs_minimal"),
                    minima.mediana() > 0 ? programa.mediana() / minima.mediana() : 0, 2, !fallo};
    if (fallo)
        inicio.nota = QStringLiteral("a window did not show within 30 s");
    objetivos.push_back(inicio);
    // The difference of the peaks in MiB: 150000 and 40000 give 110000 / 1024, about 107.4. It
    // counts as measured only when both peaks are above zero.
    Objetivo memoria{QStringLiteral("peak_memory_over_minimal_mib"), double(picoPrograma - picoMinima) / 1024, 60,
                     picoPrograma > 0 && picoMinima > 0};
    if (!memoria.medible)
        memoria.nota = QStringLiteral("the program did not sign in, or a process ended early");
    objetivos.push_back(memoria);
}

} // namespace bench
