// Errors that no code catches reach the central error handler instead of ending the program;
// SIGTERM and SIGINT end it cleanly.
#include "fixtures.h"

#include "app/aplicacion.h"
#include "data/configuration.h"
#include "data/dm.h"
#include "core/dialogs.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <ibase.h>

class tst_aplicacion : public QObject {
    Q_OBJECT

private slots:
    void unhandledErrorsReachTheHandler_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("database") << 0 << QStringLiteral("El nombre de Usuario o la clave son incorrectas.");
        QTest::newRow("conversion") << 1 << QStringLiteral("Se presento el siguiente error: 'diez' is not a valid integer value");
        QTest::newRow("other") << 2 << QStringLiteral("Se presento el siguiente error: algo falló");
    }

    void unhandledErrorsReachTheHandler()
    {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        fixtures::DemoSite site;
        Tfdm dm;
        ScriptedDialogs dialogs;
        Sesion sesion;
        sesion.usuario = QStringLiteral("CAJERO");
        dm.asigne_sesion(&sesion);
        // The lambda runs on a later pass of the event loop, which QTRY_COMPARE spins while it
        // waits, so the throw leaves a queued call with no surrounding try block.
        QTimer::singleShot(0, [kind] {
            if (kind == 0)
                throw db::DbError(QStringLiteral("Your user name and password are not defined."), {isc_login}, -902);
            if (kind == 1)
                toInteger(QStringLiteral("diez"));
            throw std::runtime_error("algo falló");
        });
        // Exactly one dialog text is expected, so each error must be shown once.
        QTRY_COMPARE(dialogs.texts(), QStringList{shown});
        QFile log(site.file(QStringLiteral("ERRORES.TXT")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // One newline means the handler appended a single line to ERRORES.TXT in the demo site's
        // directory.
        QCOMPARE(log.readAll().count('\n'), 1);
    }

    // A running program with an attachment and uncommitted work ends on the signal: the work is
    // rolled back and the database is free for the next process.
    void terminationSignalsEndTheProgramCleanly_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void terminationSignalsEndTheProgramCleanly()
    {
        QFETCH(int, signal);
        fixtures::SharedTempDir dir;
        const QString path = fixtures::createCompanyDatabase(dir.file(QStringLiteral("senal.fdb")));
        QProcess child;
        // The test binary runs itself as the child; main sends the flag and path to
        // trabaje_hasta_la_senal.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--trabaje-hasta-la-senal"), path});
        QVERIFY(child.waitForReadyRead(30000));
        // "listo" arrives only after the attachment and the uncommitted insert, so the signal
        // always lands while work is pending.
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("listo"));
        ::kill(pid_t(child.processId()), signal);
        QVERIFY2(child.waitForFinished(10000), "the program kept running after the signal");
        // A normal exit with code 0 shows the signal was handled rather than killing the process.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        db::Connection c = db::Connection::attach(fixtures::embedded(path));
        // Zero rows proves the child's insert was rolled back, and the attach itself shows the
        // file was released.
        QCOMPARE(c.queryFirst(QStringLiteral("select count(*) from ciudades")).at(0).toInt(), 0);
    }
};

// The program's part in the signal test: an attachment, a pending insert, the event loop.
int trabaje_hasta_la_senal(int argc, char **argv)
{
    // This runs before the Aplicacion is constructed, as the test program's own startup does.
    Aplicacion::bloquee_senales_de_terminacion();
    Aplicacion app(argc, argv);
    db::Connection c = db::Connection::attach(fixtures::embedded(QString::fromLocal8Bit(argv[2])));
    db::Transaction tr(c);
    db::Statement(tr, QStringLiteral("insert into ciudades (ciud_cod, ciud_nom) values ('X', 'X')")).execute();
    fputs("listo\n", stdout);
    fflush(stdout);
    return app.exec();
}

int main(int argc, char **argv)
{
    // The offscreen platform lets the application start with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Three arguments are expected here: the program, the flag and the database path.
    if (argc == 3 && qstrcmp(argv[1], "--trabaje-hasta-la-senal") == 0)
        return trabaje_hasta_la_senal(argc, argv);
    Aplicacion app(argc, argv);
    tst_aplicacion test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_aplicacion.moc"
