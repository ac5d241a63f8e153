#pragma once

#include "platform/masterwindow.h"
#include "reports/cronologicoservicio.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;

// "Comprobantes cronológicos": the invoice lines of a date, prefix and point-of-sale range,
// printed through the report project (F2) or exported to a file (F4). Every run that reaches the
// database ends by closing the window.
class Tfrngcronologico : public MasterWindow {
    Q_OBJECT
public:
    explicit Tfrngcronologico(Modulos &modulos, QWidget *parent = nullptr);

    // Opens in the workspace, placed as a secondary window of its size.
    QMdiSubWindow *openIn(QMdiArea *workspace) override;

    QDateEdit *desde() const { return m_desde; }
    QDateEdit *hasta() const { return m_hasta; }
    QCheckBox *anulados() const { return m_anulados; }
    QLineEdit *prefijoDesde() const { return m_prefijoDesde; }
    QLineEdit *prefijoHasta() const { return m_prefijoHasta; }
    QLineEdit *puntoDesde() const { return m_puntoDesde; }
    QLineEdit *puntoHasta() const { return m_puntoHasta; }
    QLineEdit *titulo() const { return m_titulo; }
    QLabel *aviso() const { return m_aviso; }
    ServicioCronologico &servicio() { return m_servicio; }

    SeleccionCronologico seleccion() const;
    void imprima() { ejecute(false); }  // "F2:Imprimir"
    void exporte() { ejecute(true); }   // "F4: Exportar"

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ejecute(bool exportar);
    void muestre(const SeleccionCronologico &s);

    ServicioCronologico m_servicio;
    QDateEdit *m_desde;
    QDateEdit *m_hasta;
    QCheckBox *m_anulados;
    QLineEdit *m_prefijoDesde;
    QLineEdit *m_prefijoHasta;
    QLineEdit *m_puntoDesde;
    QLineEdit *m_puntoHasta;
    QLineEdit *m_titulo;
    QLabel *m_aviso;
};
