#pragma once

// The demo installation of the report tests: signed in as CAJERO at point of sale 1 with prefix
// PQ on 2014/05/31, every document a report job outputs kept in `impresos`, and a way to answer
// the setup dialog and the preview the way a user does.
#include "tests/masters/ventanas/entorno.h"

#include "print/ventanas/dtsetup.h"
#include "print/ventanas/mypreview.h"
#include "print/reportjob.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <memory>

struct Impreso {
    QString titulo;
    ReportDestination destino;
    QStringList formatos;
    PageDocument documento;
};

class EntornoInformes : public Entorno {
public:
    QList<Impreso> impresos;

    void init()
    {
        Entorno::init();
        sesion.punto_venta = QStringLiteral("1");
        sesion.prefijo = QStringLiteral("PQ");
        sesion.fecha_trabajo = QDate(2014, 5, 31);
        sesion.nombre_usuario = QStringLiteral("Cajero de demostración");
        // The company record of the printed documents lives in the general database.
        dm->conecte_general(site->serverEntry(), QStringLiteral("CAJERO"), QStringLiteral("cajero"));
        dm->CCompania().open();
        dm->CCompania().locate(QStringLiteral("COMP_COD"), QStringLiteral("001"));
        impresos.clear();
        ReportJob::setObserver([this](const ReportJob &job, const PageDocument &doc) {
            QStringList formatos;
            for (const ReportFileFormat &f : job.formats)
                formatos << f.name;
            impresos << Impreso{job.title, job.defaultDestination, formatos, doc};
        });
        config(llaves::PrevisualizarImpresion, QStringLiteral("NO"));
    }

    void cleanup()
    {
        ReportJob::setObserver(nullptr);
        Entorno::cleanup();
    }

    // Runs `accion` on the first modal window of type T that shows up, looking every 20 ms for
    // at most ten seconds.
    template <typename T> static void cuando_aparezca(std::function<void(T *)> accion)
    {
        auto *timer = new QTimer;
        auto intentos = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, intentos, accion] {
            if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                accion(w);
            } else if (++*intentos > 500) {
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start(20);
    }

    // Accepts the next setup dialog with the preview as destination, then closes the preview.
    // `vista` receives the dialog's caption and the destination it opened with.
    static void acepte_vista_previa(QString *titulo = nullptr, bool *impresoraElegida = nullptr)
    {
        cuando_aparezca<TdtSetupForm>([titulo, impresoraElegida](TdtSetupForm *setup) {
            if (titulo)
                *titulo = setup->windowTitle();
            if (impresoraElegida)
                *impresoraElegida = setup->printerChoice()->isChecked();
            setup->previewChoice()->setChecked(true);
            cuando_aparezca<TFormMyPreview>([](TFormMyPreview *preview) { preview->close(); });
            setup->okButton()->click();
        });
    }
};
