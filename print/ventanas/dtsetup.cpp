/*
 * Builds the print setup dialog and keeps its controls consistent with the job's permissions and
 * with whether any printer is installed. prepare fills the widgets from the job, and it runs again
 * each time the dialog is shown. destinationChanged re-enables controls whenever the destination
 * or file name changes. configure writes the printer dialog's choices straight into the job.
 * accept writes the rest, translating the format list index into the job's output mode and
 * renderer. The format list and the file-dialog filters share one order, so one index selects the
 * same format in both.
 */
#include "print/ventanas/dtsetup.h"

#include "core/dialogs.h"
#include "print/renderers.h"
#include "print/reportjob.h"
#include "print/ventanas/reportdevices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Indices of the two fixed entries at the head of fileFormats(). The job's own formats start at
// index 2.
const int kSnapshot = 0;
const int kNative = 1;
}

TdtSetupForm::TdtSetupForm(ReportJob &job, QWidget *parent) : QDialog(parent), m_job(job)
{
    setWindowTitle(job.setupTitle);
    auto *layout = new QVBoxLayout(this);

    auto *printerBox = new QGroupBox(QStringLiteral("Impresora seleccionada"), this);
    auto *printerRow = new QHBoxLayout(printerBox);
    m_printer = new QLabel(printerBox);
    m_configure = new QPushButton(QStringLiteral("Configurar"), printerBox);
    m_configure->setAutoDefault(false);
    printerRow->addWidget(m_printer, 1);
    printerRow->addWidget(m_configure);
    layout->addWidget(printerBox);

    auto *destinationBox = new QGroupBox(QStringLiteral("Destino del reporte "), this);
    auto *grid = new QGridLayout(destinationBox);
    m_toPrinter = new QRadioButton(QStringLiteral("&Impresora"), destinationBox);
    m_toPreview = new QRadioButton(QStringLiteral("&Vista preliminar"), destinationBox);
    m_toFile = new QRadioButton(QStringLiteral("&Archivo"), destinationBox);
    m_fileName = new QLineEdit(destinationBox);
    m_browse = new QToolButton(destinationBox);
    m_browse->setText(QStringLiteral("..."));
    m_format = new QComboBox(destinationBox);
    grid->addWidget(m_toPrinter, 0, 0);
    grid->addWidget(m_toPreview, 1, 0);
    grid->addWidget(m_toFile, 2, 0);
    grid->addWidget(m_fileName, 2, 1);
    grid->addWidget(m_browse, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Formato:"), destinationBox), 3, 0);
    grid->addWidget(m_format, 3, 1, 1, 2);
    layout->addWidget(destinationBox);

    auto *optionsBox = new QGroupBox(QStringLiteral("Opciones "), this);
    auto *options = new QHBoxLayout(optionsBox);
    auto *copiesLabel = new QLabel(QStringLiteral("&Copias"), optionsBox);
    m_copies = new QLineEdit(optionsBox);
    // Only digits are typed. An empty field is still allowed, and accept then keeps the job's copy
    // count.
    m_copies->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_copies));
    copiesLabel->setBuddy(m_copies);
    m_collate = new QCheckBox(QStringLiteral("in&tercalar"), optionsBox);
    m_duplex = new QCheckBox(QStringLiteral("&Duplex"), optionsBox);
    options->addWidget(copiesLabel);
    options->addWidget(m_copies);
    options->addWidget(m_collate);
    options->addWidget(m_duplex);
    layout->addWidget(optionsBox);

    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TdtSetupForm::accept);
    connect(m_cancel, &QPushButton::clicked, this, &TdtSetupForm::reject);
    connect(m_browse, &QToolButton::clicked, this, &TdtSetupForm::browse);
    connect(m_configure, &QPushButton::clicked, this, &TdtSetupForm::configure);
    // Each radio button also emits toggled(false) when it loses the check, so only the newly
    // checked one triggers a refresh.
    for (QRadioButton *choice : {m_toPrinter, m_toPreview, m_toFile})
        connect(choice, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                destinationChanged();
        });
    connect(m_fileName, &QLineEdit::textChanged, this, &TdtSetupForm::destinationChanged);
    // clear() reports index -1, so the filter is clamped to the first entry.
    connect(m_format, &QComboBox::currentIndexChanged, this, [this](int index) { m_browseFilter = qMax(0, index); });
    prepare();
}

QList<ReportFileFormat> TdtSetupForm::fileFormats() const
{
    QList<ReportFileFormat> all;
    all.append({QStringLiteral("Rave Snapshot File (NDR)"), QStringLiteral("*.ndr"), {}});
    all.append({QStringLiteral("Native Printer Output (PRN)"), QStringLiteral("*.prn"), {}});
    all.append(m_job.formats);
    return all;
}

QStringList TdtSetupForm::fileFilters() const
{
    QStringList filters;
    for (const ReportFileFormat &f : fileFormats())
        filters << f.name + QStringLiteral(" (") + QString(f.patterns).replace(u';', u' ') + u')';
    return filters;
}

bool TdtSetupForm::noPrinter() const { return ReportJob::installedPrinters().isEmpty(); }

void TdtSetupForm::showPrinter()
{
    if (noPrinter()) {
        m_printer->setText(ReportJob::noPrinterMessage());
        return;
    }
    m_printer->setText(ReportJob::printerCaption(m_job.effectivePrinter()));
}

void TdtSetupForm::prepare()
{
    // The previous choice is kept across refills when it is still in range; otherwise the first
    // format is used.
    const int selected = m_format->currentIndex();
    // Blocked so that the rebuild does not reset the browse filter through the index signal. The
    // filter is set by hand afterwards.
    m_format->blockSignals(true);
    m_format->clear();
    for (const ReportFileFormat &f : fileFormats())
        m_format->addItem(f.name);
    m_format->setCurrentIndex(selected >= 0 && selected < m_format->count() ? selected : 0);
    m_format->blockSignals(false);
    m_browseFilter = m_format->currentIndex();

    showPrinter();
    const ReportJob::Permissions &allow = m_job.permissions;
    m_copies->setText(QString::number(m_job.copies));
    // With no printer, printing is disabled, and preview is preferred over file when both are
    // allowed.
    if (noPrinter()) {
        // Preview and files need no printer; only printing does.
        m_toPrinter->setEnabled(false);
        m_toPreview->setEnabled(allow.previewDestination);
        m_toFile->setEnabled(allow.fileDestination);
        if (allow.previewDestination)
            m_toPreview->setChecked(true);
        else if (allow.fileDestination)
            m_toFile->setChecked(true);
        destinationChanged();
        m_collate->setEnabled(false);
        m_copies->setEnabled(false);
        m_duplex->setEnabled(false);
        m_configure->setEnabled(false);
        // Neither preview nor file is allowed, so nothing can be accepted.
        if (!m_toPreview->isChecked() && !m_toFile->isChecked())
            m_ok->setEnabled(false);
        return;
    }
    m_toPrinter->setEnabled(allow.printerDestination);
    m_toPreview->setEnabled(allow.previewDestination);
    m_toFile->setEnabled(allow.fileDestination);
    // The job's default destination is used when it is enabled. Otherwise the first enabled choice
    // of printer, preview or file is used. File is picked last even when it is disabled.
    QRadioButton *wanted = m_job.defaultDestination == ReportDestination::Printer   ? m_toPrinter
                           : m_job.defaultDestination == ReportDestination::Preview ? m_toPreview
                                                                                    : m_toFile;
    if (!wanted->isEnabled())
        wanted = m_toPrinter->isEnabled() ? m_toPrinter : m_toPreview->isEnabled() ? m_toPreview : m_toFile;
    wanted->setChecked(true);
    destinationChanged();
}

void TdtSetupForm::destinationChanged()
{
    const bool file = m_toFile->isChecked();
    const bool printer = m_toPrinter->isChecked();
    const ReportJob::Permissions &allow = m_job.permissions;
    m_fileName->setEnabled(file);
    m_browse->setEnabled(file);
    m_format->setEnabled(file);
    const bool havePrinter = !noPrinter();
    // Printer setup is reachable for printer and preview, but never while writing to a file.
    m_configure->setEnabled(!file && havePrinter && allow.printerSetup);
    m_copies->setEnabled(printer && allow.copies);
    m_collate->setEnabled(printer && allow.collate);
    m_duplex->setEnabled(printer && allow.duplex);
    // A file destination needs a non-blank name; any other checked choice is enough.
    if (file)
        m_ok->setEnabled(!m_fileName->text().trimmed().isEmpty());
    else
        m_ok->setEnabled(m_toPrinter->isChecked() || m_toPreview->isChecked());
}

void TdtSetupForm::browse()
{
    FileDialogRequest request;
    request.caption = windowTitle();
    request.fileName = m_fileName->text();
    request.filters = fileFilters();
    // The dialog opens on the filter matching the chosen format, and the filter picked there
    // selects the format back. Both lists come from fileFormats().
    request.selectedFilter = m_browseFilter;
    request.defaultSuffix = QStringLiteral("ndr");
    request.confirmOverwrite = true;
    const FileChoice choice = Dialogs::current().saveFile(request);
    if (!choice.accepted())
        return;
    m_fileName->setText(choice.path);
    if (choice.filterIndex >= 0 && choice.filterIndex < m_format->count())
        m_format->setCurrentIndex(choice.filterIndex);
}

void TdtSetupForm::configure()
{
    if (noPrinter())
        return;
    // Opens on the job's effective printer, so the dialog configures the same device that
    // showPrinter names.
    QPrinter printer(QPrinterInfo::printerInfo(m_job.effectivePrinter()));
    // The printer's dialog opens with what was chosen before, and keeps what is chosen now.
    if (m_job.printerSetup)
        applyPrinterSetup(*m_job.printerSetup, printer);
    if (Dialogs::current().choosePrinter(printer, windowTitle())) {
        m_job.printerName = printer.printerName();
        m_job.printerSetup = printerSetupOf(printer);
        // Copies, collation and duplex from the printer dialog replace what the form showed.
        m_copies->setText(QString::number(printer.copyCount()));
        m_collate->setChecked(printer.collateCopies());
        m_duplex->setChecked(printer.duplex() != QPrinter::DuplexNone);
        // Any duplex mode other than short side or none is stored as long side.
        m_job.duplex = printer.duplex() == QPrinter::DuplexShortSide ? ReportDuplex::ShortSide
                       : printer.duplex() == QPrinter::DuplexNone    ? ReportDuplex::None
                                                                     : ReportDuplex::LongSide;
    }
    showPrinter();
}

void TdtSetupForm::accept()
{
    // accept is a public slot and can be called while OK is disabled, so it is checked again here.
    if (!m_ok->isEnabled())
        return;
    const ReportJob::Permissions &allow = m_job.permissions;
    if (m_toPrinter->isChecked()) {
        m_job.destination = ReportDestination::Printer;
        m_job.outputFileName.clear();
    } else if (m_toPreview->isChecked()) {
        m_job.destination = ReportDestination::Preview;
        m_job.outputFileName.clear();
    } else {
        m_job.destination = ReportDestination::File;
        QString name = m_fileName->text().trimmed();
        const int format = m_format->currentIndex();
        // Any dot counts as an extension already present. For example, "informe" becomes
        // "informe.ndr", while "informe.v2" is kept as typed.
        const bool hasDot = name.contains(u'.');
        // An index of -1 (empty list) is treated as the snapshot format.
        if (format == kSnapshot || format < 0) {
            if (!hasDot)
                name += QStringLiteral(".ndr");
            m_job.nativeOutput = false;
            m_job.renderer = -1;
        } else if (format == kNative) {
            if (!hasDot)
                name += QStringLiteral(".prn");
            m_job.nativeOutput = true;
            m_job.renderer = -1;
        } else {
            m_job.nativeOutput = false;
            // The job's formats follow the two fixed ones. For example, list index 3 selects
            // renderer 1, the job's second format.
            m_job.renderer = format - 2;
            if (!hasDot)
                name += fileFormats().at(format).firstExtension();
        }
        m_job.outputFileName = name;
    }
    bool ok = false;
    // A blank field fails the conversion and leaves the job's copies unchanged.
    const int copies = m_copies->text().toInt(&ok);
    if (allow.copies && ok)
        m_job.copies = copies;
    if (allow.collate)
        m_job.collate = m_collate->isChecked();
    // A checked box keeps the side chosen in the printer dialog, or uses long side if none was
    // chosen.
    if (allow.duplex) {
        if (!m_duplex->isChecked())
            m_job.duplex = ReportDuplex::None;
        else if (m_job.duplex == ReportDuplex::None)
            m_job.duplex = ReportDuplex::LongSide;
    }
    QDialog::accept();
}

void TdtSetupForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show requested by the program refreshes the form from the job. A show coming from the
    // window system does not.
    if (!event->spontaneous()) {
        prepare();
        m_ok->setFocus();
    }
}
