#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class ReportJob;
struct ReportFileFormat;

// The print setup dialog: where a report goes (printer, preview, file and its format), copies,
// collation and duplex. It reads the job's permissions and writes its choices into the job on OK.
class TdtSetupForm : public QDialog {
    Q_OBJECT
public:
    explicit TdtSetupForm(ReportJob &job, QWidget *parent = nullptr);

    // The format list: the two fixed formats, then the job's own.
    QList<ReportFileFormat> fileFormats() const;
    // Qt file-dialog filters of the format list, in the same order.
    QStringList fileFilters() const;

    // Fills the dialog from the job; done when it shows.
    void prepare();

    QLabel *printerLabel() const { return m_printer; }
    QPushButton *configureButton() const { return m_configure; }
    QRadioButton *printerChoice() const { return m_toPrinter; }
    QRadioButton *previewChoice() const { return m_toPreview; }
    QRadioButton *fileChoice() const { return m_toFile; }
    QLineEdit *fileName() const { return m_fileName; }
    QToolButton *browseButton() const { return m_browse; }
    QComboBox *formatList() const { return m_format; }
    QLineEdit *copies() const { return m_copies; }
    QCheckBox *collate() const { return m_collate; }
    QCheckBox *duplex() const { return m_duplex; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    void accept() override;
    void browse();
    void configure();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showPrinter();
    void destinationChanged();
    bool noPrinter() const;

    ReportJob &m_job;
    QLabel *m_printer;
    QPushButton *m_configure;
    QRadioButton *m_toPrinter;
    QRadioButton *m_toPreview;
    QRadioButton *m_toFile;
    QLineEdit *m_fileName;
    QToolButton *m_browse;
    QComboBox *m_format;
    QLineEdit *m_copies;
    QCheckBox *m_collate;
    QCheckBox *m_duplex;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    int m_browseFilter = 0;
};
