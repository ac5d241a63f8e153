#pragma once

#include "print/pagedocument.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStatusBar;
class QToolBar;

// The preview window: a finished document page by page, with zoom, printing and opening a
// stored snapshot file (.ndr). The window takes its navigation keys before its fields.
class TFormMyPreview : public QDialog {
    Q_OBJECT
public:
    explicit TFormMyPreview(QWidget *parent = nullptr);

    void setDocument(const PageDocument &document);
    // Opens a snapshot file; false (with the reason shown) when it cannot be read.
    bool openFile(const QString &path);
    const PageDocument &document() const { return m_doc; }

    int currentPage() const { return m_page; }  // from 0
    int pageCount() const { return m_doc.pageCount(); }
    void goToPage(int page, bool showBottom = false);
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    void zoomIn();
    void zoomOut();
    int zoomStep() const { return m_zoomStep; }

    int scrollY() const;
    int scrollMaxY() const;
    int scrollX() const;
    int scrollMaxX() const;

    QLineEdit *pageField() const { return m_pageField; }
    QLabel *pageCountLabel() const { return m_pageCount; }
    QComboBox *zoomField() const { return m_zoomField; }
    QAction *openAction() const { return m_open; }
    QAction *printAction() const { return m_print; }
    QAction *firstAction() const { return m_first; }
    QAction *previousAction() const { return m_previous; }
    QAction *nextAction() const { return m_next; }
    QAction *lastAction() const { return m_last; }
    QAction *zoomInAction() const { return m_zoomIn; }
    QAction *zoomOutAction() const { return m_zoomOut; }
    QAction *closeAction() const { return m_close; }

    // The typed characters that reach the page and zoom fields; the rest are dropped.
    static QString acceptedCharacters();

public slots:
    void openStored();
    void printDocument();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    void render();
    void pageFieldEdited();
    void zoomFieldEdited();
    void scrollVertically(int delta);

    PageDocument m_doc;
    int m_page = 0;
    int m_zoom = 100;
    int m_zoomStep = 10;
    QToolBar *m_toolBar;
    QScrollArea *m_scroll;
    QLabel *m_view;
    QStatusBar *m_status;
    QLineEdit *m_pageField;
    QLabel *m_pageCount;
    QComboBox *m_zoomField;
    QAction *m_open;
    QAction *m_print;
    QAction *m_first;
    QAction *m_previous;
    QAction *m_next;
    QAction *m_last;
    QAction *m_zoomIn;
    QAction *m_zoomOut;
    QAction *m_close;
};
