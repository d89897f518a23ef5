/*
 * Checks the About window against fixed label positions, texts, sizes and images, checks that the
 * web-address label and the picture open the maker's home page, and checks that OK closes the
 * window as accepted. One window is created and shown in initTestCase and shared by every test, so
 * okCloses shows it again before returning. Links are caught by routing http URLs to a UrlCatcher
 * instead of the desktop's browser.
 */
#include "appidentity.h"
#include "tfabout.h"

#include "urlcatcher.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

class tst_About : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Each _data function supplies the rows its test without the suffix is run with, once per row.
    void layout_data();
    void layout();
    void windowSize();
    void linksOpenHomePage_data();
    void linksOpenHomePage();
    void okCloses();

private:
    // Receives the http URLs the window opens, in place of the system handler.
    UrlCatcher m_urls;
    TFAbout *m_about = nullptr;
};

void tst_About::initTestCase()
{
    // Registered before the window exists, so no click can reach a real browser.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_urls, "open");
    m_about = new TFAbout;
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about));
}

void tst_About::cleanupTestCase()
{
    // The handler is removed first, then the shared window is deleted.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    delete m_about;
}

void tst_About::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QString>("text");

    QTest::newRow("Label1") << "Label1" << QPoint(128, 24) << "Software Tessera ";
    QTest::newRow("Label2") << "Label2" << QPoint(128, 39) << AppIdentity::SW_Desc;
    QTest::newRow("Label6") << "Label6" << QPoint(128, 62) << "Software Code : ";
    QTest::newRow("Label9") << "Label9" << QPoint(240, 62) << "CFG4416";
    QTest::newRow("Label3") << "Label3" << QPoint(128, 77) << "Version :";
    QTest::newRow("Label10") << "Label10" << QPoint(240, 77) << "1.005";
    QTest::newRow("Label8") << "Label8" << QPoint(128, 93) << "Document Code :";
    QTest::newRow("Label12") << "Label12" << QPoint(240, 93) << "MAN4416";
    QTest::newRow("Label4") << "Label4" << QPoint(316, 131) << AppIdentity::MakerWebAddress;
}

void tst_About::layout()
{
    QFETCH(QString, name);
    QFETCH(QPoint, topLeft);
    QFETCH(QString, text);
    auto *label = m_about->findChild<QLabel *>(name);
    QVERIFY(label);
    // Positions are exact: any layout change must update these numbers.
    QCOMPARE(label->pos(), topLeft);
    QCOMPARE(label->text(), text);
    QVERIFY(label->isVisible());
    // Nothing runs past the window's edge.
    QVERIFY2(label->geometry().right() < m_about->width(),
             qPrintable(QString::number(label->geometry().right())));
}

void tst_About::windowSize()
{
    // A fixed size is expected, so labels that grow are caught by layout's right-edge check.
    QCOMPARE(m_about->size(), QSize(425, 148));
    QCOMPARE(m_about->windowTitle(), QStringLiteral("About..."));
    auto *picture = m_about->findChild<QLabel *>(QStringLiteral("Image2"));
    QVERIFY(picture);
    QCOMPARE(picture->geometry(), QRect(32, 24, 81, 81));
    // The picture must be loaded and scaled into its 81 by 81 box.
    QVERIFY(!picture->pixmap().isNull());
    QVERIFY(picture->hasScaledContents());
    auto *ok = m_about->findChild<QPushButton *>(QStringLiteral("LbButton1"));
    QVERIFY(ok);
    QCOMPARE(ok->geometry(), QRect(32, 115, 81, 22));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
}

void tst_About::linksOpenHomePage_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("web-address") << "Label4";
    QTest::newRow("product-picture") << "Image2";
}

void tst_About::linksOpenHomePage()
{
    QFETCH(QString, name);
    // Cleared per row, so each row sees only its own click.
    m_urls.opened.clear();
    auto *label = m_about->findChild<QLabel *>(name);
    // A pointing hand marks the label as clickable.
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(label, Qt::LeftButton);
    // Exactly one URL, the home page, proves a single click opens it once.
    QCOMPARE(m_urls.opened, QList<QUrl>{QUrl(AppIdentity::MakerHomePage)});
}

void tst_About::okCloses()
{
    auto *ok = m_about->findChild<QPushButton *>(QStringLiteral("LbButton1"));
    ok->click();
    QVERIFY(!m_about->isVisible());
    QCOMPARE(m_about->result(), int(QDialog::Accepted));
    // Shown again because later tests, or later rows, use the same window.
    m_about->show();
}

QTEST_MAIN(tst_About)
#include "tst_about.moc"
