#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Collects the links the program asks the system to open (install with
// QDesktopServices::setUrlHandler(scheme, &catcher, "open")).
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};
