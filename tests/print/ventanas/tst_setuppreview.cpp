// The print setup dialog and the preview window, offscreen: destinations, formats and file
// names, the state without printers, and the preview's pages, zoom and keys.
#include "core/dialogs.h"
#include "data/dm.h"
#include "print/ventanas/dtsetup.h"
#include "print/ventanas/mypreview.h"
#include "print/renderers.h"
#include "print/reportjob.h"
#include "fixtures.h"
#include "colacups.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Three pages, each holding only "Página N" at 1 in, 1 in, so the page shown can be told by its
// number.
PageDocument threePages()
{
    PageDocument doc;
    doc.title = QStringLiteral("Tres");
    Canvas canvas(doc);
    for (int p = 1; p <= 3; ++p) {
        if (p > 1)
            canvas.newPage();
        canvas.textLeft(1, 1, QStringLiteral("Página %1").arg(p));
    }
    return doc;
}

QList<ReportFileFormat> closingFormats()
{
    // Each format pairs a display name, semicolon-separated patterns and the function that writes
    // it. The setup dialog lists these after its two fixed entries, so list index 2 is renderer 0
    // and index 4 is renderer 2.
    return {{QStringLiteral("Rich Text Format (RTF)"), QStringLiteral("*.rtf"), render::rtf},
            {QStringLiteral("Plain Text (TXT)"), QStringLiteral("*.txt"), render::txt},
            {QStringLiteral("HTML"), QStringLiteral("*.html;*.htm"), render::htmlFile}};
}

// Runs f on the modal window that opens next.
void onNextModal(std::function<void(QWidget *)> f)
{
    // A zero-delay timer fires once the event loop runs, which happens inside the modal window's
    // own loop, so the active modal widget is then that window. If none is open the callback does
    // nothing.
    QTimer::singleShot(0, [f] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal)
            f(modal);
    });
}

bool noPrinters() { return ReportJob::installedPrinters().isEmpty(); }

// The dialog without printers is tried on a printing service of the test's own without queues.
#define SIN_IMPRESORAS() REQUIRE_OR_SKIP(noPrinters(), "the test's own printing service without queues did not start")

} // namespace

class tst_setuppreview : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Lives as long as the test object, so the printing service started in initTestCase stays up
    // for every test.
    ColaCups m_sinColas;

private slots:
    void initTestCase()
    {
        // The application name becomes the prefix of the preview's title after a file is opened.
        QApplication::setApplicationName(QStringLiteral("Parqueaderos - Quorbit 2009"));
        QString porque;
        // A failure only warns. The tests that need a machine without printers skip themselves
        // through SIN_IMPRESORAS.
        if (!m_sinColas.arranque_sin_colas(&porque))
            qWarning("%s", qPrintable(porque));
    }

    // ---- setup dialog

    void formatListAndFilters()
    {
        ReportJob job;
        job.formats = closingFormats();
        TdtSetupForm form(job);
        QStringList names;
        for (int i = 0; i < form.formatList()->count(); ++i)
            names << form.formatList()->itemText(i);
        // Two fixed entries, the snapshot and the native output, always come before the job's own
        // formats.
        QCOMPARE(names, (QStringList{"Rave Snapshot File (NDR)", "Native Printer Output (PRN)", "Rich Text Format (RTF)",
                                     "Plain Text (TXT)", "HTML"}));
        // The snapshot entry at index 0 is selected by default.
        QCOMPARE(form.formatList()->currentIndex(), 0);
        // Filter index 4 is the HTML format; its semicolon-separated patterns appear
        // space-separated inside the parentheses.
        QCOMPARE(form.fileFilters().at(4), QStringLiteral("HTML (*.html *.htm)"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Opciones"));
    }

    void withoutPrintersOnlyPreviewAndFiles()
    {
        SIN_IMPRESORAS();
        ReportJob job;
        job.copies = 2;
        TdtSetupForm form(job);
        form.show();
        // With no printers the label says so and the printer destination is disabled. Preview is
        // chosen instead, and every printer-only control is disabled.
        QCOMPARE(form.printerLabel()->text(), QStringLiteral("No hay impresoras instaladas!"));
        QVERIFY(!form.printerChoice()->isEnabled());
        QVERIFY(form.previewChoice()->isChecked());
        QVERIFY(form.fileChoice()->isEnabled());
        QVERIFY(!form.copies()->isEnabled());
        QVERIFY(!form.collate()->isEnabled());
        QVERIFY(!form.duplex()->isEnabled());
        QVERIFY(!form.configureButton()->isEnabled());
        // The disabled copies field still shows the job's copy count of 2.
        QCOMPARE(form.copies()->text(), QStringLiteral("2"));
        QVERIFY(form.okButton()->hasFocus() || form.okButton()->isDefault());

        ReportJob closed;
        closed.permissions.previewDestination = false;
        closed.permissions.fileDestination = false;
        // With preview and file both forbidden and no printer there is no destination left, so OK
        // stays disabled.
        TdtSetupForm nothing(closed);
        QVERIFY(!nothing.previewChoice()->isEnabled());
        QVERIFY(!nothing.okButton()->isEnabled());
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("native");
        QTest::addColumn<int>("renderer");
        // The extension of the chosen format is appended only when the typed name has none.
        // "cierre.txt" keeps its extension even with RTF chosen.
        QTest::newRow("cierre as RTF") << "cierre" << 2 << "cierre.rtf" << false << 0;
        QTest::newRow("cierre.txt stays with RTF") << "cierre.txt" << 2 << "cierre.txt" << false << 0;
        QTest::newRow("snapshot") << "cierre" << 0 << "cierre.ndr" << false << -1;
        QTest::newRow("native") << "cierre" << 1 << "cierre.prn" << true << -1;
        // Surrounding spaces are trimmed, and of several patterns only the first supplies the
        // extension.
        QTest::newRow("first pattern of several") << "  informe  " << 4 << "informe.html" << false << 2;
        // The dot in a directory name also counts, so nothing is appended to "/tmp/a.b/c".
        QTest::newRow("dotted name kept") << "/tmp/a.b/c" << 0 << "/tmp/a.b/c" << false << -1;
    }

    void fileNames()
    {
        QFETCH(QString, typed);
        QFETCH(int, format);
        QFETCH(QString, expected);
        QFETCH(bool, native);
        QFETCH(int, renderer);
        ReportJob job;
        job.formats = closingFormats();
        // nativeOutput starts opposite to the expected value, so the dialog must set it in both
        // directions.
        job.nativeOutput = !native;
        TdtSetupForm form(job);
        form.show();
        form.fileChoice()->setChecked(true);
        form.formatList()->setCurrentIndex(format);
        form.fileName()->setText(typed);
        QVERIFY(form.okButton()->isEnabled());
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(job.destination, ReportDestination::File);
        QCOMPARE(job.outputFileName, expected);
        QCOMPARE(job.nativeOutput, native);
        // renderer is -1 for the snapshot and native entries; for the job's formats it is the list
        // index minus 2.
        QCOMPARE(job.renderer, renderer);
    }

    void okNeedsAFileName()
    {
        ReportJob job;
        TdtSetupForm form(job);
        form.show();
        form.fileChoice()->setChecked(true);
        QVERIFY(form.fileName()->isEnabled());
        QVERIFY(form.browseButton()->isEnabled());
        QVERIFY(form.formatList()->isEnabled());
        QVERIFY(!form.configureButton()->isEnabled());
        form.fileName()->setText(QStringLiteral("   "));
        // A name of only spaces counts as empty, so OK is disabled.
        QVERIFY(!form.okButton()->isEnabled());
        // Calling accept directly with no name still leaves the dialog rejected, so the check is
        // not only the button state.
        form.accept();
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QTest::keyClicks(form.fileName(), QStringLiteral("x"));
        QVERIFY(form.okButton()->isEnabled());
        form.fileName()->clear();
        QVERIFY(!form.okButton()->isEnabled());
        form.previewChoice()->setChecked(true);
        QVERIFY(form.okButton()->isEnabled());
        // Choosing preview disables the file controls and no longer requires a name.
        QVERIFY(!form.fileName()->isEnabled());
        QVERIFY(!form.browseButton()->isEnabled());
        QVERIFY(!form.formatList()->isEnabled());
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        QCOMPARE(job.destination, ReportDestination::Preview);
        // The job receives no output file name for a preview.
        QVERIFY(job.outputFileName.isEmpty());
    }

    void copiesCollateDuplex_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<bool>("duplexTicked");
        QTest::addColumn<int>("duplexBefore");
        QTest::addColumn<int>("copiesAfter");
        QTest::addColumn<int>("duplexAfter");
        // Ticking duplex when the job had none selects LongSide; an existing mode such as
        // ShortSide is kept.
        QTest::newRow("three copies, duplex on") << true << "3" << true << int(ReportDuplex::None) << 3 << int(ReportDuplex::LongSide);
        QTest::newRow("existing duplex mode stays") << true << "1" << true << int(ReportDuplex::ShortSide) << 1
                                                    << int(ReportDuplex::ShortSide);
        // An empty copies field leaves the job's 5 copies unchanged, and unticking duplex sets
        // None.
        QTest::newRow("duplex off") << true << "" << false << int(ReportDuplex::ShortSide) << 5 << int(ReportDuplex::None);
        // Without permission nothing typed or ticked reaches the job: copies stay 5, duplex stays
        // None and collate stays off.
        QTest::newRow("not permitted") << false << "3" << true << int(ReportDuplex::None) << 5 << int(ReportDuplex::None);
    }

    void copiesCollateDuplex()
    {
        QFETCH(bool, allowed);
        QFETCH(QString, copies);
        QFETCH(bool, duplexTicked);
        QFETCH(int, duplexBefore);
        QFETCH(int, copiesAfter);
        QFETCH(int, duplexAfter);
        ReportJob job;
        job.copies = 5;
        job.duplex = ReportDuplex(duplexBefore);
        job.permissions.copies = job.permissions.duplex = job.permissions.collate = allowed;
        TdtSetupForm form(job);
        form.copies()->setText(copies);
        form.duplex()->setChecked(duplexTicked);
        form.collate()->setChecked(true);
        form.accept();
        QCOMPARE(job.copies, copiesAfter);
        QCOMPARE(int(job.duplex), duplexAfter);
        QCOMPARE(job.collate, allowed);
    }

    void copiesTakeDigitsOnly()
    {
        ReportJob job;
        TdtSetupForm form(job);
        // The field is enabled by hand because without printers it would be disabled and ignore
        // typing.
        form.copies()->setEnabled(true);
        form.copies()->clear();
        QTest::keyClicks(form.copies(), QStringLiteral("1a2-"));
        // Only digits are accepted: "1a2-" keeps "12".
        QCOMPARE(form.copies()->text(), QStringLiteral("12"));
    }

    void browseFillsNameAndFormat()
    {
        ScriptedDialogs dialogs;
        ReportJob job;
        job.formats = closingFormats();
        TdtSetupForm form(job);
        form.show();
        form.fileChoice()->setChecked(true);
        form.formatList()->setCurrentIndex(3);
        // The scripted answer picks this file with filter 2, RTF, while the form has filter 3
        // selected.
        dialogs.answerFile(m_dir.filePath(QStringLiteral("cierre.rtf")), 2);
        QTest::mouseClick(form.browseButton(), Qt::LeftButton);
        QCOMPARE(dialogs.fileRequests().size(), 1);
        const FileDialogRequest &request = dialogs.fileRequests().first();
        // The request's default suffix is "ndr" and overwrite confirmation is on. The filter shown
        // first is the format selected in the form, index 3.
        QCOMPARE(request.defaultSuffix, QStringLiteral("ndr"));
        QVERIFY(request.confirmOverwrite);
        QCOMPARE(request.selectedFilter, 3);
        QCOMPARE(request.filters, form.fileFilters());
        QCOMPARE(form.fileName()->text(), m_dir.filePath(QStringLiteral("cierre.rtf")));
        // The filter chosen in the file dialog becomes the selected format, here RTF at index 2.
        QCOMPARE(form.formatList()->currentIndex(), 2);
        QVERIFY(form.okButton()->isEnabled());
    }

    void cancelAbortsTheJob()
    {
        ReportJob job;
        bool drawn = false;
        job.onPrint = [&](Canvas &) { drawn = true; };
        // Escape rejects the setup dialog opened by execute.
        onNextModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        QVERIFY(!job.execute());
        QVERIFY(job.aborted);
        // A cancelled setup marks the job aborted, and onPrint never runs.
        QVERIFY(!drawn);
    }

    void setupThenPreviewThenClose_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::newRow("modal") << true;
        QTest::newRow("non-modal") << false;
    }

    void setupThenPreviewThenClose()
    {
        SIN_IMPRESORAS();
        QFETCH(bool, modal);
        ReportJob job;
        job.modalPreview = modal;
        job.onPrint = [](Canvas &c) { c.textLeft(1, 1, QStringLiteral("hola")); };
        QString caption;
        int pages = 0;
        // Enter takes OK (preview, the only destination without printers); then Esc closes the preview.
        onNextModal([&](QWidget *setup) {
            QTest::keyClick(setup, Qt::Key_Return);
            QTimer::singleShot(50, [&] {
                // The preview is looked for as the active window, then as the active modal widget,
                // then among visible top-level windows. If none is found, caption and page count
                // keep their empty values and the checks below fail.
                auto *preview = qobject_cast<TFormMyPreview *>(QApplication::activeWindow());
                if (!preview)
                    preview = QApplication::activeModalWidget() ? qobject_cast<TFormMyPreview *>(QApplication::activeModalWidget()) : nullptr;
                if (!preview) {
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (auto *p = qobject_cast<TFormMyPreview *>(w); p && p->isVisible())
                            preview = p;
                }
                if (!preview)
                    return;
                caption = preview->windowTitle();
                pages = preview->pageCount();
                QTest::keyClick(preview, Qt::Key_Escape);
            });
        });
        // execute returns true once the preview has been shown and closed.
        QVERIFY(job.execute());
        QCOMPARE(job.destination, ReportDestination::Preview);
        QCOMPARE(caption, QStringLiteral("Vista preliminar"));
        // The one text drawn by onPrint gives a single page.
        QCOMPARE(pages, 1);
    }

    // ---- preview window

    void pageDownAndUpCrossPages()
    {
        TFormMyPreview preview;
        preview.setDocument(threePages());
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QCOMPARE(preview.pageCountLabel()->text(), QStringLiteral("de 3"));
        // At 100 % zoom a page is taller than the window, so there is room to scroll vertically.
        QVERIFY(preview.scrollMaxY() > 0);
        // Within the page, Page Down scrolls one window height.
        QTest::keyClick(&preview, Qt::Key_PageDown);
        QCOMPARE(preview.currentPage(), 0);
        QVERIFY(preview.scrollY() > 0);
        QTest::keyClick(&preview, Qt::Key_End);
        QCOMPARE(preview.scrollY(), preview.scrollMaxY());
        // Page Down at the bottom of a page moves to the top of the next page.
        QTest::keyClick(&preview, Qt::Key_PageDown);
        QCOMPARE(preview.currentPage(), 1);
        QCOMPARE(preview.scrollY(), 0);
        QCOMPARE(preview.pageField()->text(), QStringLiteral("2"));
        // Ctrl+Page Up goes back to the previous page, scrolled to its bottom.
        QTest::keyClick(&preview, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(preview.currentPage(), 0);
        QCOMPARE(preview.scrollY(), preview.scrollMaxY());
        // Shift is not one of the accepted modifiers.
        QTest::keyClick(&preview, Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(preview.scrollY(), preview.scrollMaxY());
        QTest::keyClick(&preview, Qt::Key_Home);
        QCOMPARE(preview.scrollY(), 0);
        // Up at the top of the first page has nowhere to go and stays.
        QTest::keyClick(&preview, Qt::Key_Up);
        QCOMPARE(preview.currentPage(), 0);
        // At the bottom of the last page Page Down stays there.
        preview.goToPage(2, true);
        QTest::keyClick(&preview, Qt::Key_PageDown);
        QCOMPARE(preview.currentPage(), 2);
        QCOMPARE(preview.scrollY(), preview.scrollMaxY());
        QTest::keyClick(&preview, Qt::Key_Home);
        // Home then Up on a later page moves to the previous page, shown at its bottom.
        QTest::keyClick(&preview, Qt::Key_Up);
        QCOMPARE(preview.currentPage(), 1);
        QCOMPARE(preview.scrollY(), preview.scrollMaxY());
    }

    void sidewaysWithCtrl()
    {
        TFormMyPreview preview;
        preview.setDocument(threePages());
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QVERIFY(preview.scrollMaxX() > 0);
        // Right without Ctrl does not scroll sideways.
        QTest::keyClick(&preview, Qt::Key_Right);
        QCOMPARE(preview.scrollX(), 0);
        QTest::keyClick(&preview, Qt::Key_Right, Qt::ControlModifier);
        const int step = preview.scrollX();
        QVERIFY(step > 0);
        // Ctrl+Shift scrolls a larger step than Ctrl alone.
        QTest::keyClick(&preview, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(preview.scrollX() > step);
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(&preview, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        // Twenty large steps go past the edge, but the position stops at the maximum and does not
        // overshoot; Left stops at 0 in the same way.
        QCOMPARE(preview.scrollX(), preview.scrollMaxX());
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(&preview, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(preview.scrollX(), 0);
    }

    void zoomStopsAtTen()
    {
        TFormMyPreview preview;
        preview.setDocument(threePages());
        // A new preview starts at 100 %.
        QCOMPARE(preview.zoom(), 100);
        preview.setZoom(30);
        for (int i = 0; i < 5; ++i)
            preview.zoomOutAction()->trigger();
        // From 30 the zoom falls to 10 and then stops there no matter how many more zoom-outs
        // follow.
        QCOMPARE(preview.zoom(), 10);
        QCOMPARE(preview.zoomField()->currentText(), QStringLiteral("10%"));
        preview.zoomInAction()->trigger();
        // Zooming in from 10 gives 20, one 10-point step.
        QCOMPARE(preview.zoom(), 20);
        preview.zoomField()->setEditText(QStringLiteral("70%"));
        // A typed zoom takes effect when editing finishes, and the percent sign is accepted.
        emit preview.zoomField()->lineEdit()->editingFinished();
        QCOMPARE(preview.zoom(), 70);
    }

    void letterKeys_data()
    {
        QTest::addColumn<QChar>("key");
        // Each row starts on page index 1. e, E and n go forward; p and P go back; only lowercase
        // x closes; a, z, w, F and uppercase X change nothing.
        QTest::addColumn<int>("page");    // from the middle page (index 1); -1: window closed
        QTest::newRow("a") << QChar(u'a') << 1;
        QTest::newRow("z") << QChar(u'z') << 1;
        QTest::newRow("w") << QChar(u'w') << 1;
        QTest::newRow("F") << QChar(u'F') << 1;
        QTest::newRow("X") << QChar(u'X') << 1;
        QTest::newRow("e") << QChar(u'e') << 2;
        QTest::newRow("E") << QChar(u'E') << 2;
        QTest::newRow("n") << QChar(u'n') << 2;
        QTest::newRow("p") << QChar(u'p') << 0;
        QTest::newRow("P") << QChar(u'P') << 0;
        QTest::newRow("x") << QChar(u'x') << -1;
    }

    void letterKeys()
    {
        QFETCH(QChar, key);
        QFETCH(int, page);
        TFormMyPreview preview;
        preview.setDocument(threePages());
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.goToPage(1);
        // The key is sent as a Latin-1 character, so case decides which action applies.
        QTest::keyClick(&preview, key.toLatin1());
        if (page < 0) {
            QVERIFY(!preview.isVisible());
            return;
        }
        QVERIFY(preview.isVisible());
        QCOMPARE(preview.currentPage(), page);
        QCOMPARE(preview.pageField()->text(), QString::number(page + 1));
    }

    void typedCharactersReachingTheFields()
    {
        ScriptedDialogs dialogs;
        Tfdm dm;  // the central handler the program's errors reach
        TFormMyPreview preview;
        preview.setDocument(threePages());
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.pageField()->setFocus();
        preview.pageField()->clear();
        QTest::keyClicks(preview.pageField(), QStringLiteral("a3bw"));
        // The page field drops a and b but lets w through, so non-numeric text can reach the page
        // change.
        QCOMPARE(preview.pageField()->text(), QStringLiteral("3w"));
        QTest::keyClick(preview.pageField(), Qt::Key_Backspace);
        // Backspace leaves "3", and Return goes to page index 2.
        QTest::keyClick(preview.pageField(), Qt::Key_Return);
        QCOMPARE(preview.currentPage(), 2);
        // A page that is not a whole number goes to the error handling and the page stays.
        preview.pageField()->setText(QStringLiteral("2w"));
        emit preview.pageField()->editingFinished();
        QCOMPARE(preview.currentPage(), 2);
        // The failed conversion is reported through Tfdm as an error dialog that quotes the text.
        QCOMPARE(dialogs.texts(DialogKind::Error),
                 QStringList{QStringLiteral("Se presento el siguiente error: '2w' is not a valid integer value")});
        // After the error the field shows the current page again, 3.
        QCOMPARE(preview.pageField()->text(), QStringLiteral("3"));
    }

    void openingAStoredDocument()
    {
        ScriptedDialogs dialogs;
        const QString path = m_dir.filePath(QStringLiteral("cierre.ndr"));
        QVERIFY(render::writeNdr(threePages(), path));
        TFormMyPreview preview;
        preview.setWindowTitle(QStringLiteral("Vista preliminar"));
        dialogs.answerFile(path);
        preview.openAction()->trigger();
        // The open dialog offers only snapshot files.
        QCOMPARE(dialogs.fileRequests().first().filters, QStringList{QStringLiteral("Vista previa de reportes (*.ndr)")});
        QCOMPARE(preview.pageCount(), 3);
        QCOMPARE(preview.currentPage(), 0);
        QCOMPARE(preview.pageCountLabel()->text(), QStringLiteral("de 3"));
        // After loading, the preview shows the first page, and its title becomes the application
        // name plus the file name in brackets.
        QCOMPARE(preview.windowTitle(), QStringLiteral("Parqueaderos - Quorbit 2009 - [ cierre.ndr ]"));
        // A file that is not a snapshot leaves the document as it was.
        const QString bad = m_dir.filePath(QStringLiteral("otro.ndr"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("nada");
        f.close();
        dialogs.answerFile(bad);
        preview.openAction()->trigger();
        // The bad file is refused, and the three pages loaded before stay shown.
        QCOMPARE(preview.pageCount(), 3);
        QCOMPARE(dialogs.texts(DialogKind::Error),
                 QStringList{QStringLiteral("El archivo otro.ndr no es una vista previa de reportes.")});
    }

    void printingWithoutPrinters()
    {
        SIN_IMPRESORAS();
        ScriptedDialogs dialogs;
        TFormMyPreview preview;
        preview.setDocument(threePages());
        preview.printAction()->trigger();
        // Printing from the preview with no printer installed only warns, with the same message as
        // the setup dialog.
        QCOMPARE(dialogs.texts(DialogKind::Warning), QStringList{QStringLiteral("No hay impresoras instaladas!")});
    }
};

QTEST_MAIN(tst_setuppreview)
#include "tst_setuppreview.moc"
