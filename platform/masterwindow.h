#pragma once

#include "core/guard.h"
#include "data/dataset/clientdataset.h"
#include "platform/childwindow.h"
#include "services/modulos.h"

#include <QWidget>

#include <functional>

class Grid;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;

// Base of the master-data windows: the program's modules handed in, and one hook
// that runs each time the window becomes the active one (as a child of the workspace or alone).
class MasterWindow : public ChildWindow {
    Q_OBJECT
public:
    MasterWindow(Modulos &modulos, QWidget *parent = nullptr);

    // Adds the window to the workspace, shows it and runs onActivated() whenever its frame is
    // activated. A refused window is freed instead and gives no frame.
    QMdiSubWindow *openIn(QMdiArea *workspace) override;
    // Runs on every activation.
    virtual void onActivated() {}
    // A window that refused to open (missing right, record not found) shows nothing and is freed.
    bool refused() const { return m_refused; }

    Tfdm &dm() const { return m_dm; }
    Tfdmter &ter() const { return m_modulos.ter; }
    Traspaso &traspaso() const { return m_modulos.traspaso; }

protected:
    bool event(QEvent *event) override;
    // Opens another window where this one lives: in its workspace, or alone.
    void openOther(MasterWindow *window);
    // Wires this window's data sets and the shared providers to the central handler.
    void configure();
    // Enter in `field` runs the search instead of moving to the next field.
    void searchOnEnter(QLineEdit *field, std::function<void()> search);
    // Enter (unless the filter row is shown) and a double click on the grid run the selection.
    void selectWith(Grid *grid, std::function<void()> select);
    // The trimmed text of `fieldName` in the grid's current row; empty when there is none.
    static QString currentValue(const Grid *grid, const dataset::ClientDataSet &data, const QString &fieldName);
    // Puts the grid, in `column`, on the row whose `fieldName` is `value`, or on the first row.
    static void moveTo(Grid *grid, dataset::ClientDataSet &data, const QString &fieldName, const QString &value,
                       int column = 0);
    // Reopens `data` with `sql` and puts the grid, in `column`, on the row whose `fieldName` is
    // `value`, or on the first row when there is none.
    static void reopen(Grid *grid, dataset::ClientDataSet &data, const QString &sql, const QString &fieldName,
                       const QString &value, int column = 0);
    bool takeKey(QKeyCombination key) override;

    Modulos &m_modulos;
    Tfdm &m_dm;
    bool m_refused = false;

private:
    QLineEdit *m_searchField = nullptr;
    std::function<void()> m_search;
};

// Places a large window (the third-party documents, the customer search): offset by the open
// child windows and sized to the main window's client area less the offsets and a margin.
void placeLargeWindow(ChildWindow *window, int heightMargin, int widthMargin);
