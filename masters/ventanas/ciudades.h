#pragma once

#include "masters/ventanas/comun.h"

// "Ciudades": the cities offered to third parties (only the active ones).
class Tfciudades : public VentanaTabla {
    Q_OBJECT
public:
    Tfciudades(Tfdm &dm, QWidget *parent = nullptr);

    // "F5:Selecciona": hands the current city to whoever listens and closes without saving.
    void seleccione();

signals:
    void ciudadSeleccionada(const QString &codigo);
};
