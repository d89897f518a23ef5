#include "appstate.h"
#include "categorypanel.h"
#include "categorypanelgroup.h"
#include "pargenfile.h"
#include "scriptedservices.h"
#include "texttable.h"
#include "tfpargen.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

class tst_TFParGen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layout();
};

void tst_TFParGen::initTestCase()
{
    Text_Table().Load_English_Texts();
}

void tst_TFParGen::layout()
{
    QTemporaryDir dir;
    appState().File_ParGen = dir.filePath("ParGen.xml");
    TFParGen w;
    w.show();
    QCoreApplication::processEvents();
    const QString shots = qEnvironmentVariable("CFG4416_SCREENSHOTS");
    if (!shots.isEmpty()) {
        w.grab().save(shots + "/pargen_top.png");
        w.CPG()->verticalScrollBar()->setValue(w.CPG()->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        w.grab().save(shots + "/pargen_bottom.png");
    }
    qDebug() << w.CPG()->height() << w.CPG()->stackedHeight() << w.CPG()->verticalScrollBar()->isVisible();
    for (auto *p : w.CPG()->panels()) qDebug() << p->objectName() << p->geometry();
}

QTEST_MAIN(tst_TFParGen)
#include "tst_tfpargen.moc"
