#pragma once

#include "data/db/connection.h"
#include "print/pagedocument.h"

#include <QHash>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

// Report project files (.rav): named list layouts that the program fills with parameters and the
// rows of a data connection. The file is XML, UTF-8:
//
//   <proyecto version="1">
//     <reporte nombre="TarvinoTot" conexion="RComproba" ancho="11" alto="8.5" fuente="Arial"
//              tamano="8" inicio="1.3" fin="8.0" interlinea="0.18">
//       <parametro nombre="Titulo"/>                      declared parameters, text
//       <encabezado>                                      drawn at the top of every page
//         <texto x="0.4" y="0.5" tamano="12">{Compania}</texto>
//         <texto x="10.6" y="0.5" alinear="derecha">Pág. {PAGINA}</texto>
//         <linea x1="0.4" y1="1.2" x2="10.6" y2="1.2"/>
//       </encabezado>
//       <columnas y="1.1">                                titles on this baseline, every page
//         <columna campo="FECHA" titulo="Fecha" x="0.4" largo="10"/>
//         <columna campo="TOTAL" titulo="Total" x="10.6" alinear="derecha" decimales="2" suma="S"/>
//       </columnas>
//       <resumen titulo="Totales" x="0.4"/>                sums of the columns marked suma="S"
//     </reporte>
//   </proyecto>
//
// Positions are inches from the sheet's top-left corner; texts sit on their baseline. Rows start
// at "inicio" and go down by "interlinea" until "fin", then a new page repeats the header and the
// titles. In texts, {Name} is a parameter, {PAGINA} the page number. A column prints its field
// as text (largo characters at most, 0 = all) or, with decimales, as a number with thousands
// separators, right-aligned at x when alinear="derecha". A summed column with suma_por="ID" adds
// its value once for each run of rows with the same non-empty ID: an amount of a document that
// repeats on every line of that document counts once.
class ReportProject {
public:
    struct Text {
        double x = 0, y = 0;
        QString text;
        bool right = false;
        QString font;
        double size = 0;
    };
    struct Line {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    };
    struct Column {
        QString field;
        QString title;
        double x = 0;
        bool right = false;
        int length = 0;
        std::optional<int> decimals;
        bool sum = false;
        QString sumKey;
    };
    struct Report {
        QString name;
        QString connection;
        QSizeF paper = PageDocument::letter();
        QString font = QStringLiteral("Arial");
        double size = 8;
        double first = 1.3;
        double last = 10.5;
        double spacing = 0.18;
        QStringList parameters;
        QList<Text> header;
        QList<Line> lines;
        double titlesY = 1.1;
        QList<Column> columns;
        bool summary = false;
        QString summaryTitle;
        double summaryX = 0;
    };

    // Reads a project; nullopt with the reason in *error (the file is named) when it is missing
    // or not a project.
    static std::optional<ReportProject> load(const QString &path, QString *error = nullptr);
    static std::optional<ReportProject> parse(const QByteArray &xml, QString *error = nullptr);

    QStringList reportNames() const;
    bool selectReport(const QString &name);
    const Report *selected() const;
    void setParameter(const QString &name, const QString &value);
    // The rows offered to the layouts under a connection name.
    void setData(const QString &connection, const QList<db::Row> &rows);

    // Draws the selected report; nothing when none is selected.
    void print(Canvas &canvas) const;
    QSizeF paper() const;

private:
    QString expand(const QString &text, int page) const;

    QList<Report> m_reports;
    int m_selected = -1;
    QHash<QString, QString> m_parameters;
    QHash<QString, QList<db::Row>> m_data;
};
