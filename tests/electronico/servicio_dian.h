#pragma once

// A local stand-in for the tax authority's web service, on a loopback port of the test: it
// checks the envelope's WS-Security signature with the xmlsec1 tool, judges the document as the
// authority does (juez_dian.h), and answers like the authority. SendBillSync: accepted, rejected with a rule, or
// "already processed" (rule 90) for a document it accepted before. SendTestSetAsync: the key of
// the ZIP for its test set (or a refusal for a set it does not know), whose verdict GetStatusZip
// gives after answering "in validation" a number of times. It can also be down, or slow (it
// takes the document and never answers).
#include "firma_xmlsec.h"
#include "juez_dian.h"

#include <QMap>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUuid>

class ServicioDian : public QObject {
public:
    enum class Modo { Acepta, Rechaza, Lento };
    Modo modo = Modo::Acepta;
    QString set_pruebas;            // the test set it knows
    QString pin = "12345";          // the software's PIN, to recompute the CUDE with
    int en_proceso = 1;             // GetStatusZip answers "in validation" this many times first
    QMap<QString, int> recibidos;   // sends for a verdict per CUDE
    QMap<QString, int> aceptados;   // acceptances per CUDE
    QMap<QString, int> al_set;      // test-set sends per CUDE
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
    // A test-set ZIP: the document's CUDE and the verdict it gets.
    struct Zip {
        QString cude;
        QString regla;  // empty: accepted
        int consultas = 0;
    };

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

    bool verifique(const QByteArray &xml, const QStringList &ids, bool llaveDada)
    {
        return verifique_firma(xml, m_dir.filePath("recibido.xml"), m_pem, ids, llaveDada) == 0;
    }

    static QString entre(const QByteArray &xml, const QString &etiqueta)
    {
        const QRegularExpressionMatch m =
            QRegularExpression("<(?:\\w+:)?" + etiqueta + "(?: [^>]*)?>([^<]*)<").match(QString::fromUtf8(xml));
        return m.hasMatch() ? m.captured(1) : QString();
    }

    // The signed document of a stored ZIP: it follows its file's local header and name.
    static QByteArray documento(const QByteArray &sobre)
    {
        const QByteArray zip = QByteArray::fromBase64(entre(sobre, "contentFile").toLatin1());
        if (zip.size() < 30)
            return {};
        const int nombre = uchar(zip[26]) | (uchar(zip[27]) << 8);
        const int largo = uchar(zip[18]) | (uchar(zip[19]) << 8) | (uchar(zip[20]) << 16);
        return zip.mid(30 + nombre, largo);
    }

    void responda(QTcpSocket *s, int estado, const QByteArray &cuerpo)
    {
        s->write("HTTP/1.1 " + QByteArray::number(estado) + (estado == 200 ? " OK" : " Error") +
                 "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
                 QByteArray::number(cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + cuerpo);
        s->disconnectFromHost();
    }

    void falla(QTcpSocket *s, const QString &que)
    {
        fallas << que;
        responda(s, 500, "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><s:Fault>"
                         "<s:Reason><s:Text>Error de seguridad</s:Text></s:Reason></s:Fault></s:Body></s:Envelope>");
    }

    // The answer of `operacion` with `resultado` inside its result element.
    void conteste(QTcpSocket *s, const QByteArray &operacion, const QByteArray &resultado)
    {
        responda(s, 200,
                 "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><" + operacion +
                     "Response xmlns=\"http://wcf.dian.colombia\"><" + operacion +
                     "Result xmlns:b=\"http://schemas.datacontract.org/2004/07/DianResponse\" xmlns:c=\"http://"
                     "schemas.microsoft.com/2003/10/Serialization/Arrays\" xmlns:i=\"http://www.w3.org/2001/"
                     "XMLSchema-instance\">" + resultado + "</" + operacion + "Result></" + operacion +
                     "Response></s:Body></s:Envelope>");
    }

    static QByteArray veredicto(const QString &regla)
    {
        const bool valido = regla.isEmpty();
        const QByteArray errores = valido ? QByteArray("<b:ErrorMessage/>")
                                          : "<b:ErrorMessage><c:string>" + regla.toUtf8() + "</c:string></b:ErrorMessage>";
        return errores + "<b:IsValid>" + (valido ? "true" : "false") + "</b:IsValid><b:StatusCode>" +
               (valido ? "00" : "99") + "</b:StatusCode><b:StatusDescription>" +
               (valido ? "Procesado Correctamente." : "Validación contiene errores en campos mandatorios.") +
               "</b:StatusDescription>";
    }

    // The rule a document breaks, empty when it is accepted; "documento" is noted when its
    // signature does not verify.
    QString regla(const QByteArray &doc)
    {
        const QString r = regla_dian(doc, pin, m_pem, m_dir.filePath("recibido.xml"));
        if (!r.isEmpty()) {
            fallas << "documento: " + r;
            return r;
        }
        if (modo == Modo::Rechaza)
            return "Regla: FAJ43b, Rechazo: Nombre informado no corresponde al registrado en el RUT.";
        return QString();
    }

    void atienda(QTcpSocket *s, const QByteArray &sobre)
    {
        const QString accion = entre(sobre, "Action");
        const QString base = "http://wcf.dian.colombia/IWcfDianCustomerServices/";
        if (!accion.startsWith(base) || !verifique(sobre, kIdsSobre, true))
            return falla(s, "sobre");
        const QString operacion = accion.mid(base.size());
        if (operacion == "SendBillSync")
            return envio(s, documento(sobre));
        if (operacion == "SendTestSetAsync")
            return set(s, entre(sobre, "testSetId"), documento(sobre));
        if (operacion == "GetStatusZip")
            return estado(s, entre(sobre, "trackId"));
        falla(s, operacion);
    }

    void envio(QTcpSocket *s, const QByteArray &doc)
    {
        const QString cude = entre(doc, "UUID");
        ++recibidos[cude];
        if (aceptados.contains(cude))
            return conteste(s, "SendBillSync", veredicto("Regla: 90, Rechazo: Documento procesado anteriormente."));
        const QString r = regla(doc);
        if (!r.isEmpty())
            return conteste(s, "SendBillSync", veredicto(r));
        ++aceptados[cude];
        if (modo == Modo::Acepta)
            conteste(s, "SendBillSync", veredicto(QString()));
        // Slow: the document is in, the answer never leaves.
    }

    void set(QTcpSocket *s, const QString &id, const QByteArray &doc)
    {
        if (id != set_pruebas)
            return conteste(s, "SendTestSetAsync",
                            "<b:ErrorMessageList><c:XmlParamsResponseTrackId><c:ProcessedMessage>El set de pruebas " +
                                id.toUtf8() + " no existe.</c:ProcessedMessage><c:Success>false</c:Success>"
                                "</c:XmlParamsResponseTrackId></b:ErrorMessageList><b:ZipKey i:nil=\"true\"/>");
        const QString cude = entre(doc, "UUID");
        ++al_set[cude];
        const QString clave = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_zips.insert(clave, {cude, regla(doc)});
        if (modo != Modo::Lento)
            conteste(s, "SendTestSetAsync", "<b:ErrorMessageList i:nil=\"true\"/><b:ZipKey>" + clave.toUtf8() + "</b:ZipKey>");
    }

    void estado(QTcpSocket *s, const QString &clave)
    {
        if (!m_zips.contains(clave))
            return falla(s, "clave " + clave);
        Zip &z = m_zips[clave];
        if (modo == Modo::Lento)
            return;
        if (++z.consultas <= en_proceso)
            return conteste(s, "GetStatusZip",
                            "<b:DianResponse><b:ErrorMessage i:nil=\"true\"/><b:IsValid>false</b:IsValid><b:StatusCode/>"
                            "<b:StatusDescription>Batch en proceso de validación.</b:StatusDescription></b:DianResponse>");
        if (z.regla.isEmpty())
            ++aceptados[z.cude];
        conteste(s, "GetStatusZip", "<b:DianResponse>" + veredicto(z.regla) + "</b:DianResponse>");
    }

    QTcpServer m_servidor;
    quint16 m_puerto = 0;
    QString m_pem;
    QTemporaryDir m_dir;
    QMap<QTcpSocket *, QByteArray> m_buffers;
    QMap<QString, Zip> m_zips;
};
