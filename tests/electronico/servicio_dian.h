#pragma once

// A local stand-in for the tax authority's web service, on a loopback port of the test: it
// checks the envelope's WS-Security signature and the document's XAdES signature with the
// xmlsec1 tool, and answers like the authority: accepted, rejected with a rule, or "already
// processed" (rule 90) for a document it accepted before. It can also be down, or slow (it
// accepts the document and never answers).
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

class ServicioDian : public QObject {
public:
    enum class Modo { Acepta, Rechaza, Lento };
    Modo modo = Modo::Acepta;
    QMap<QString, int> recibidos;   // sends per CUDE
    QMap<QString, int> aceptados;   // acceptances per CUDE
    QStringList fallas;             // what the checks refused

    explicit ServicioDian(const QString &certificadoPem) : m_pem(certificadoPem)
    {
        connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_servidor.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { lea(s); });
        });
    }
    bool arranque() { return m_servidor.listen(QHostAddress::LocalHost, m_puerto); }
    void detenga()
    {
        m_puerto = m_servidor.serverPort();
        m_servidor.close();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/WcfDianCustomerServices.svc").arg(m_puerto ? m_puerto : m_servidor.serverPort()); }

private:
    void lea(QTcpSocket *s)
    {
        QByteArray &b = m_buffers[s];
        b += s->readAll();
        const int fin = b.indexOf("\r\n\r\n");
        if (fin < 0)
            return;
        const QRegularExpressionMatch largo =
            QRegularExpression("Content-Length: *(\\d+)", QRegularExpression::CaseInsensitiveOption).match(QString::fromLatin1(b.left(fin)));
        if (!largo.hasMatch() || b.size() < fin + 4 + largo.captured(1).toInt())
            return;
        const QByteArray cuerpo = b.mid(fin + 4);
        m_buffers.remove(s);
        atienda(s, cuerpo);
    }

    int xmlsec(const QByteArray &xml, const QStringList &opciones)
    {
        QFile f(m_dir.filePath("recibido.xml"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(xml);
        f.close();
        return QProcess::execute("xmlsec1", QStringList{"--verify"} + opciones + QStringList{f.fileName()});
    }

    static QString entre(const QByteArray &xml, const QString &etiqueta)
    {
        const QRegularExpressionMatch m =
            QRegularExpression("<(?:\\w+:)?" + etiqueta + "(?: [^>]*)?>([^<]*)<").match(QString::fromUtf8(xml));
        return m.hasMatch() ? m.captured(1) : QString();
    }

    void responda(QTcpSocket *s, int estado, const QByteArray &cuerpo)
    {
        s->write("HTTP/1.1 " + QByteArray::number(estado) + (estado == 200 ? " OK" : " Error") +
                 "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
                 QByteArray::number(cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + cuerpo);
        s->disconnectFromHost();
    }

    void resultado(QTcpSocket *s, bool valido, const QString &regla)
    {
        const QByteArray errores = regla.isEmpty() ? QByteArray("<b:ErrorMessage/>")
                                                   : "<b:ErrorMessage><c:string>" + regla.toUtf8() + "</c:string></b:ErrorMessage>";
        responda(s, 200,
                 "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><SendBillSyncResponse "
                 "xmlns=\"http://wcf.dian.colombia\"><SendBillSyncResult xmlns:b=\"http://schemas.datacontract.org/2004/07/"
                 "DianResponse\" xmlns:c=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\">" + errores +
                 "<b:IsValid>" + (valido ? "true" : "false") + "</b:IsValid><b:StatusCode>" + (valido ? "00" : "99") +
                 "</b:StatusCode><b:StatusDescription>" +
                 (valido ? "Procesado Correctamente." : "Validación contiene errores en campos mandatorios.") +
                 "</b:StatusDescription></SendBillSyncResult></SendBillSyncResponse></s:Body></s:Envelope>");
    }

    void atienda(QTcpSocket *s, const QByteArray &sobre)
    {
        if (entre(sobre, "Action") != "http://wcf.dian.colombia/IWcfDianCustomerServices/SendBillSync" ||
            xmlsec(sobre, {"--pubkey-cert-pem", m_pem, "--id-attr:Id", "http://www.w3.org/2005/08/addressing:To"}) != 0) {
            fallas << "sobre";
            responda(s, 500, "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><s:Fault>"
                             "<s:Reason><s:Text>Error de seguridad</s:Text></s:Reason></s:Fault></s:Body></s:Envelope>");
            return;
        }
        // A stored ZIP: the document follows its file's local header and name.
        const QByteArray zip = QByteArray::fromBase64(entre(sobre, "contentFile").toLatin1());
        const int nombre = uchar(zip[26]) | (uchar(zip[27]) << 8);
        const int largo = uchar(zip[18]) | (uchar(zip[19]) << 8) | (uchar(zip[20]) << 16);
        const QByteArray documento = zip.mid(30 + nombre, largo);
        if (xmlsec(documento, {"--trusted-pem", m_pem, "--id-attr:Id", "http://uri.etsi.org/01903/v1.3.2#:SignedProperties",
                               "--id-attr:Id", "http://www.w3.org/2000/09/xmldsig#:KeyInfo"}) != 0) {
            fallas << "documento";
            resultado(s, false, "Regla: ZB01, Rechazo: Fallo en el esquema XML del archivo");
            return;
        }
        const QString cude = entre(documento, "UUID");
        ++recibidos[cude];
        if (aceptados.contains(cude))
            return resultado(s, false, "Regla: 90, Rechazo: Documento procesado anteriormente.");
        if (modo == Modo::Rechaza)
            return resultado(s, false, "Regla: FAJ43b, Rechazo: Nombre informado no corresponde al registrado en el RUT.");
        ++aceptados[cude];
        if (modo == Modo::Acepta)
            resultado(s, true, QString());
        // Slow: the document is in, the answer never leaves.
    }

    QTcpServer m_servidor;
    quint16 m_puerto = 0;
    QString m_pem;
    QTemporaryDir m_dir;
    QMap<QTcpSocket *, QByteArray> m_buffers;
};
