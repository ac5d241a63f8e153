#pragma once

#include "platform/tablewindow.h"

// "Ciudades": the cities offered to third parties (only the active ones).
class Tfciudades : public TableWindow {
    Q_OBJECT
public:
    Tfciudades(Modulos &modulos, QWidget *parent = nullptr);

    // "F5:Selecciona": hands the current city to whoever listens and closes without saving.
    void seleccione();

signals:
    void ciudadSeleccionada(const QString &codigo);
};
