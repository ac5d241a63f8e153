#pragma once

#include "core/guard.h"
#include "data/dataset/tablemodel.h"
#include "platform/childwindow.h"

#include <QHash>
#include <QWidget>

#include <functional>

class Grid;
class QBoxLayout;
class QHBoxLayout;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QToolButton;
#include "services/modulos.h"


// Base of the master-data windows: the program's modules handed in, and one hook
// that runs each time the window becomes the active one (as a child of the workspace or alone).
class MasterWindow : public ChildWindow {
    Q_OBJECT
public:
    MasterWindow(Modulos &modulos, QWidget *parent = nullptr);

    // Adds the window to the workspace, shows it and runs activar() whenever its frame is activated.
    QMdiSubWindow *abra(QMdiArea *workspace);
    // Runs on every activation.
    virtual void activar() {}
    // A window that refused to open (missing right, record not found) shows nothing and is freed.
    bool rechazada() const { return m_rechazada; }

    Tfdm &dm() const { return m_dm; }
    Tfdmter &ter() const { return m_modulos.ter; }
    Traspaso &traspaso() const { return m_modulos.traspaso; }

protected:
    bool event(QEvent *event) override;
    // Opens another window where this one lives: in its workspace, or alone.
    void abra_otra(MasterWindow *ventana);
    // Wires this window's data sets and the shared providers to the central handler.
    void configure();
    // A button with the caption, the function key (Qt::Key_unknown: none) and the action.
    QPushButton *boton(QBoxLayout *layout, const QString &caption, const char *name, int key,
                       std::function<void()> action);
    // Enter in `campo` runs the search instead of moving to the next field.
    void busque_con_enter(QLineEdit *campo, std::function<void()> busqueda);
    // Enter (unless the filter row is shown) and a double click on the grid run the selection.
    void seleccione_con(Grid *grid, std::function<void()> seleccion);
    // The trimmed text of `campo` in the grid's current row; empty when there is none.
    static QString valor_actual(const Grid *grid, const dataset::ClientDataSet &datos, const QString &campo);
    // The row of `datos` whose `campo` is `valor`, reading further packets only as far as needed;
    // -1 when there is none.
    static int busque_fila(dataset::ClientDataSet &datos, const QString &campo, const QString &valor);
    // Puts the grid, in `columna`, on the row whose `campo` is `valor`, or on the first row.
    static void ponga_en(Grid *grid, dataset::ClientDataSet &datos, const QString &campo, const QString &valor,
                         int columna = 0);
    // Reopens `datos` with `sql` and puts the grid, in `columna`, on the row whose `campo` is
    // `valor`, or on the first row when there is none.
    static void reabra(Grid *grid, dataset::ClientDataSet &datos, const QString &sql, const QString &campo,
                       const QString &valor, int columna = 0);
    bool takeKey(QKeyCombination key) override;

    Modulos &m_modulos;
    Tfdm &m_dm;
    bool m_rechazada = false;

private:
    QLineEdit *m_campoBusqueda = nullptr;
    std::function<void()> m_busqueda;
};

// Places a large window (the third-party documents, the customer search): offset by the open
// child windows and sized to the main window's client area less the offsets and a margin.
void coloque_ventana_grande(ChildWindow *ventana, int margenAlto, int margenAncho);

// First, previous, next, last, and optionally insert, delete and refresh, over a grid.
class Navigator : public QWidget {
    Q_OBJECT
public:
    enum Boton { Primero = 1, Anterior = 2, Siguiente = 4, Ultimo = 8, Insertar = 16, Borrar = 32, Refrescar = 64 };

    Navigator(Grid *grid, int botones, QWidget *parent = nullptr);
    QToolButton *boton(Boton b) const;

signals:
    void insertar();
    void borrar();
    void refrescar();

private:
    Grid *m_grid;
    QHash<int, QToolButton *> m_botones;
};

// An editable table model that also shows the row being inserted, at the end, until it is posted.
class EditableTableModel : public dataset::TableModel {
    Q_OBJECT
public:
    EditableTableModel(dataset::ClientDataSet *data, QList<Column> columns, QObject *parent = nullptr);

    // Starts a new row (posting the one pending first); false when the pending one was refused.
    bool startRow();
    // Posts the pending row. A row whose `dropWhenEmpty` field is empty is dropped silently.
    bool postPending();
    void discardPending();
    bool hasPending() const { return m_pendiente; }
    // True while the pending row is being shown or taken away.
    bool busy() const { return m_ocupado; }
    int pendingRow() const { return m_pendiente ? dataSet()->rowCount() : -1; }
    QString dropWhenEmpty;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;

private:
    void showPending(bool show);
    QList<Column> m_cols;
    bool m_pendiente = false;
    bool m_ocupado = false;
};

// A whole table in an editable grid with its navigator, saved at once with F2 and discarded with
// Esc: the windows of vehicle types, brands, lines, cities and countries.
class TableWindow : public MasterWindow {
    Q_OBJECT
public:
    // The grid shows what the provider's statement selects.
    TableWindow(Modulos &modulos, QWidget *parent, const QString &nombre, dataset::Provider &provider,
                QList<dataset::TableModel::Column> columnas);

    Grid *grid() const { return m_grid; }
    EditableTableModel *modelo() const { return m_modelo; }
    dataset::ClientDataSet &datos() { return m_datos; }
    Navigator *navegador() const { return m_navegador; }

    // Loads the rows; false when the database refused.
    bool cargue();
    // Sends every change and closes, whatever the database answered; a row that lacks a required
    // field keeps the window open on it instead.
    void grabe();
    // Discards every change and closes.
    void cancele();
    void inserte();
    void borre();

    void done(int result) override;

protected:
    QHBoxLayout *botones() const { return m_botones; }

private:
    dataset::ClientDataSet m_datos;
    Grid *m_grid;
    EditableTableModel *m_modelo;
    Navigator *m_navegador;
    QHBoxLayout *m_botones;
};

// A code-and-name table of the vehicle catalogue (brands, lines): sorted by a click on a column
// title, searched with Ctrl+F, saved with F2 and discarded with Esc.
class CodeNameWindow : public TableWindow {
    Q_OBJECT
public:
    // `prefijo` names the columns: prefijo_COD and prefijo_NOM of `tabla`.
    CodeNameWindow(Modulos &modulos, QWidget *parent, const QString &nombre, dataset::Provider &provider,
                   const QString &prefijo, const QString &titulo);
};
