#pragma once

#include "electronico/cola.h"
#include "platform/childwindow.h"

#include <QAbstractTableModel>
#include <functional>
#include <vector>

class QPlainTextEdit;
class QTableView;
class Tfdm;

// The queue as a table: one row per document, newest first.
class ModeloDocumentos : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void cargue(std::vector<electronico::Fila> filas);
    const electronico::Fila *fila(int row) const;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<electronico::Fila> m_filas;
};

// The owner's window over the electronic documents and adjustment notes: their state and the
// tax authority's message, the annulment of an invoice with a note (printed once stored), a
// resend, the XML or the printed invoice or note of a row, and in the habilitación environment
// the send of a row to the test set.
class Tfdocselectronicos : public ChildWindow {
    Q_OBJECT
public:
    explicit Tfdocselectronicos(Tfdm &dm, QWidget *parent = nullptr);

    void actualice();
    // The owner's annulment of the invoice of the current row with an adjustment note
    // (supervisor's right), for a reason asked here.
    void anule();
    void reenvie();
    void vea_xml();
    void vea_impreso();
    void envie_set_pruebas();
    QTableView *tabla() const { return m_tabla; }
    // The clock of the signatures of a resend (the current time unless set).
    void use_reloj(std::function<QDateTime()> reloj) { m_reloj = std::move(reloj); }
    ModeloDocumentos &modelo() { return m_modelo; }
    // The whole message of the tax authority for the selected row.
    QPlainTextEdit *mensaje() const { return m_mensaje; }

    // Opens as wide as its columns and as tall as its rows (within the workspace), the keyboard
    // in the table.
    QMdiSubWindow *openIn(QMdiArea *workspace) override;
    QSize sizeHint() const override;

private:
    void muestre_mensaje();
    // The printed invoice of a document row, or the printed note of a note row.
    void imprima(qint64 factura, electronico::Clase clase, const QString &numero);

    const electronico::Fila *actual() const;
    // False, and the owner told why, for a document accepted or in validation.
    bool puede_reenviarse(const electronico::Fila &f) const;

    Tfdm &m_dm;
    ModeloDocumentos m_modelo;
    QTableView *m_tabla = nullptr;
    std::function<QDateTime()> m_reloj;
    QPlainTextEdit *m_mensaje = nullptr;
};
