#pragma once

#include <QByteArray>
#include <QString>

class Tfdm;

// The rules of the third-party documents, without a window.
class ServicioDocumentos {
public:
    explicit ServicioDocumentos(Tfdm &dm) : m_dm(dm) {}

    // The temporary file of a document: the application directory + "/pdf" + NIT + item + ".pdf",
    // the characters of the NIT that a file name cannot hold given as "_".
    static QString archivo_temporal(const QString &directorio, const QString &nit, int item);
    static QString sentencia_lista(const QString &nit);

    // The next free item of the third party's documents (1 for the first).
    int siguiente_item(const QString &nit);
    void borre(const QString &nit, int item);
    // Writes the bytes to the file; false when it cannot be written.
    static bool escriba(const QString &archivo, const QByteArray &bytes);

private:
    Tfdm &m_dm;
};
