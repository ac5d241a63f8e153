#pragma once

// A printing service of the test's own: a CUPS server with its configuration, spool and socket in
// a temporary directory and one queue, announced to this process through CUPS_SERVER before Qt
// first asks for printers. The machine's own printing setup is neither used nor changed. The
// server keeps what each job handed it, so a test reads back the very file a printer receives.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <utility>

class ColaCups {
public:
    ~ColaCups()
    {
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(10000))
                m_cupsd.kill();
        }
    }

    // Starts the server without any queue: the process sees a machine without printers, whatever
    // the machine has. False with the reason when it cannot.
    bool arranque_sin_colas(QString *porque)
    {
        const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
        const QString lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")});
        if (cupsd.isEmpty() || lpadmin.isEmpty()) {
            *porque = QStringLiteral("CUPS is not installed (cups-daemon, cups-client)");
            return false;
        }
        const QString d = m_dir.path();
        for (const char *sub : {"spool", "cache", "state", "log"})
            QDir(d).mkpath(QLatin1String(sub));
        escriba(QStringLiteral("cupsd.conf"), QStringLiteral("Listen %1/cups.sock\nLogLevel warn\nBrowsing No\n"
                                                           "PreserveJobFiles Yes\n"
                                                           "DefaultAuthType None\n<Location />\n  Order allow,deny\n"
                                                           "  Allow all\n</Location>\n<Policy default>\n  <Limit All>\n"
                                                           "    Order deny,allow\n  </Limit>\n</Policy>\n")
                                                  .arg(d));
        escriba(QStringLiteral("cups-files.conf"),
                QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                               "TempDir %1/spool\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                               "PageLog %1/log/page_log\nFileDevice Yes\n")
                    .arg(d));
        m_cupsd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/cupsd.conf"),
                              QStringLiteral("-s"), d + QStringLiteral("/cups-files.conf")});
        if (!m_cupsd.waitForStarted()) {
            *porque = QStringLiteral("cupsd did not start");
            return false;
        }
        qputenv("CUPS_SERVER", (d + QStringLiteral("/cups.sock")).toLocal8Bit());
        for (int i = 0; i < 100 && !QFile::exists(d + QStringLiteral("/cups.sock")); ++i)
            QThread::msleep(50);
        return true;
    }

    // Starts the server with the queue `nombre` at `ubicacion`, printing into a file of the
    // directory; false with the reason when it cannot.
    bool arranque(const QString &nombre, const QString &ubicacion, QString *porque)
    {
        if (!arranque_sin_colas(porque))
            return false;
        const QString d = m_dir.path();
        const QString lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")});
        // A printer that takes PDF as it comes, with three papers, duplex and two trays.
        escriba(QStringLiteral("prueba.ppd"),
                QStringLiteral("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                               "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"PRUEBA.PPD\"\n"
                               "*Manufacturer: \"Prueba\"\n*Product: \"(Prueba)\"\n*ModelName: \"Prueba\"\n"
                               "*ShortNickName: \"Prueba\"\n*NickName: \"Prueba\"\n*PSVersion: \"(3010.000) 0\"\n"
                               "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
                               "*cupsFilter2: \"application/pdf application/vnd.cups-pdf 0 -\"\n"
                               "*OpenUI *PageSize/Papel: PickOne\n*DefaultPageSize: Letter\n"
                               "*PageSize Letter/Carta: \"\"\n*PageSize A4/A4: \"\"\n*PageSize A5/A5: \"\"\n"
                               "*CloseUI: *PageSize\n"
                               "*OpenUI *PageRegion: PickOne\n*DefaultPageRegion: Letter\n"
                               "*PageRegion Letter/Carta: \"\"\n*PageRegion A4/A4: \"\"\n*PageRegion A5/A5: \"\"\n"
                               "*CloseUI: *PageRegion\n"
                               "*DefaultImageableArea: Letter\n*ImageableArea Letter: \"0 0 612 792\"\n"
                               "*ImageableArea A4: \"0 0 595 842\"\n*ImageableArea A5: \"0 0 420 595\"\n"
                               "*DefaultPaperDimension: Letter\n*PaperDimension Letter: \"612 792\"\n"
                               "*PaperDimension A4: \"595 842\"\n*PaperDimension A5: \"420 595\"\n"
                               "*OpenUI *Duplex/Doble cara: PickOne\n*DefaultDuplex: None\n*Duplex None/No: \"\"\n"
                               "*Duplex DuplexNoTumble/Borde largo: \"\"\n*Duplex DuplexTumble/Borde corto: \"\"\n"
                               "*CloseUI: *Duplex\n"
                               "*OpenUI *InputSlot/Bandeja: PickOne\n*DefaultInputSlot: Upper\n"
                               "*InputSlot Upper/Bandeja 1: \"\"\n*InputSlot Lower/Bandeja 2: \"\"\n"
                               "*CloseUI: *InputSlot\n"));
        QProcess admin;
        admin.start(lpadmin, {QStringLiteral("-p"), nombre, QStringLiteral("-v"), QStringLiteral("file:///dev/null"),
                              QStringLiteral("-P"), d + QStringLiteral("/prueba.ppd"), QStringLiteral("-L"), ubicacion,
                              QStringLiteral("-E")});
        admin.waitForFinished(30000);
        if (admin.exitCode() != 0) {
            QFile log(d + QStringLiteral("/log/error_log"));
            log.open(QIODevice::ReadOnly);
            *porque = QStringLiteral("lpadmin: ") + QString::fromLocal8Bit(admin.readAllStandardError()) +
                      QString::fromLocal8Bit(log.readAll());
            return false;
        }
        admin.start(lpadmin, {QStringLiteral("-d"), nombre});
        admin.waitForFinished(30000);
        return true;
    }

    // The control files of the jobs the queue took: the attributes each job was sent with.
    QByteArray atributos() const
    {
        QByteArray out;
        for (const QString &f : QDir(m_dir.filePath(QStringLiteral("spool"))).entryList({QStringLiteral("c*")}, QDir::Files)) {
            QFile file(m_dir.filePath(QStringLiteral("spool/")) + f);
            if (file.open(QIODevice::ReadOnly))
                out += file.readAll();
        }
        return out;
    }

    // The number of the last job the queue took; 0 before the first.
    int ultimo() const
    {
        // The job's data file is written as the job arrives; its control file may come later.
        int n = 0;
        const QStringList archivos = QDir(m_dir.filePath(QStringLiteral("spool")))
                                         .entryList({QStringLiteral("c*"), QStringLiteral("d*")}, QDir::Files);
        for (const QString &f : archivos)
            n = std::max(n, f.mid(1).section(u'-', 0, 0).toInt());
        return n;
    }

    // The job the queue took under the title `titulo` (the document's name), numbered after
    // `despues`: its number and the file it handed over, once the server holds all of it; {0, ""}
    // when it did not arrive within a minute.
    std::pair<int, QString> trabajo(const QString &titulo, int despues = 0) const
    {
        const QDir spool(m_dir.filePath(QStringLiteral("spool")));
        const QByteArray nombre = QByteArray("job-name") + char(0) + char(titulo.toUtf8().size()) + titulo.toUtf8();
        for (int i = 0; i < 600; ++i) {
            for (const QString &c : spool.entryList({QStringLiteral("c*")}, QDir::Files)) {
                if (c.mid(1).toInt() <= despues)
                    continue;
                QFile control(spool.filePath(c));
                if (!control.open(QIODevice::ReadOnly) || !control.readAll().contains(nombre))
                    continue;
                const QString datos = spool.filePath(QStringLiteral("d%1-001").arg(c.mid(1)));
                QFile file(datos);
                if (file.open(QIODevice::ReadOnly) && file.readAll().trimmed().endsWith("%%EOF"))
                    return {c.mid(1).toInt(), datos};
            }
            QThread::msleep(100);
        }
        return {0, QString()};
    }

private:
    void escriba(const QString &nombre, const QString &texto)
    {
        QFile f(m_dir.filePath(nombre));
        if (f.open(QIODevice::WriteOnly))
            f.write(texto.toUtf8());
    }

    QTemporaryDir m_dir;
    QProcess m_cupsd;
};
