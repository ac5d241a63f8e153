#pragma once

// A year (or ten) of a parking lot's life in its company database: about 300 stays a day with
// their invoices, lines, cash receipts and payment lines, a few annulled invoices and deleted
// stays, and the vehicles the benchmark's cashier drives in and out.
#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace bench {

struct Historia {
    int anios = 1;
    int estadiasPorDia = 300;
    QDate ultimoDia = QDate::currentDate().addDays(-1);  // the history ends the day before today
    int vehiculosCaja = 2000;  // registered plates for the benchmark's cashier, and as many twins
};

// Plates of the benchmark: the cashier's and the twins the floor replays on.
QString placaCajero(int i);
QString placaGemela(int i);

// Fills a company database just created by the administration tool. Slow for ten years
// (minutes); the database is built without forced writes and gets them back at the end.
void genere(const QString &empresa, const Historia &h, QStringList &log);

} // namespace bench
