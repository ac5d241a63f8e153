#pragma once

#include "data/db/value.h"
#include "data/tiposdocumento.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

// A value the format tables leave empty reads as "not present"; the engine treats that apart
// from 0 in a few places (lengths, start positions, font sizes, paper size).
using OptionalInt = std::optional<qint64>;

struct FormatDataItem {
    int item = 0;                 // DAFO_ITEM
    QString dato;                 // DAFO_DATO: the data code
    QString imprime;              // DAFO_IMPRIME
    qint64 posX = 0, posY = 0;    // DAFO_POSX, DAFO_POSY
    QString formato;              // DAFO_FORMATO: decimals of numbers
    OptionalInt longitud;         // DAFO_LONG
    OptionalInt inicio;           // DAFO_INI
    QString repite;               // DAFO_REPITE
    QString liquida;              // DAFO_LIQUIDA
    QString posYVar;              // DAFO_POSYVAR
    QString font;                 // DAFO_FONT
    OptionalInt fontSize;         // DAFO_FSIZE
};

struct FormatLineItem {
    int item = 0;                 // FOLI_ITEM
    QString tipo;                 // FOLI_TIPO: T, L, C, G
    qint64 posX = 0, posY = 0;    // FOLI_POSX, FOLI_POSY
    qint64 x = 0, y = 0;          // FOLI_X, FOLI_Y
    QString cadena;               // FOLI_CADENA
    QString font;                 // FOLI_FONT
    OptionalInt fontSize;         // FOLI_FSIZE
    QString liquida;              // FOLI_LIQUIDA
    QByteArray imagen;            // FOLI_IMAGEN
};

// One FORMATOS row with its items, read once by the window that prints with it.
struct PrintFormat {
    bool exists = false;          // false: no FORMATOS row; the document prints empty
    TipoDocumento tipo{};         // TIDO_COD, set by load
    QString prefijo;              // PREF_PRE
    QString impresora;            // FORM_IMPRE: logical printer name
    OptionalInt nroItems;         // FORM_NROITEMS
    QString paginas;              // FORM_PAGINAS
    qint64 entrelinea = 0;        // FORM_ENTRELINEA
    QString font;                 // FORM_FONT
    OptionalInt fontSize;         // FORM_FSIZE
    std::optional<double> papelAncho;  // FORM_PAPELAN, inches
    std::optional<double> papelAlto;   // FORM_PAPELAL, inches
    QList<FormatDataItem> datos;       // by DAFO_ITEM
    QList<FormatLineItem> lineas;      // by FOLI_ITEM

    // Reads the format of a document type and prefix; a missing row gives exists = false.
    static PrintFormat load(db::Connection &connection, TipoDocumento tipo, const QString &prefijo);
    const FormatDataItem *dataItem(const QString &dato) const;
};
