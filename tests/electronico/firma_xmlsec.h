#pragma once

// The xmlsec1 command-line tool's verdict on a signed XML file, apart from the program's own
// signing code.
#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QStringList>

// Writes `firmado` to `archivo` and asks xmlsec1 to verify it: 0 when the signature holds. `ids`
// are the elements whose Id attribute the references point at. A document carries its
// certificate, which the tool must trust (the PEM `certificado`); an envelope names its token
// in a way the tool does not follow, so the tool is given the key itself (`llaveDada`).
inline int verifique_firma(const QByteArray &firmado, const QString &archivo, const QString &certificado,
                           const QStringList &ids, bool llaveDada = false)
{
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(firmado) != firmado.size())
        return -1;
    f.close();
    QStringList args{"--verify", llaveDada ? "--pubkey-cert-pem" : "--trusted-pem", certificado};
    for (const QString &id : ids)
        args << "--id-attr:Id" << id;
    args << archivo;
    QProcess p;
    p.start("xmlsec1", args);
    if (!p.waitForFinished(60000))
        return -1;
    if (p.exitCode() != 0)
        qInfo().noquote() << p.readAllStandardError().right(600);
    return p.exitCode();
}

// The elements a document's XAdES signature points at by their Id.
inline const QStringList kIdsDocumento{"http://uri.etsi.org/01903/v1.3.2#:SignedProperties",
                                       "http://www.w3.org/2000/09/xmldsig#:KeyInfo"};
// The element an envelope's WS-Security signature points at.
inline const QStringList kIdsSobre{"http://www.w3.org/2005/08/addressing:To"};
