#pragma once

#include <QDialog>

struct FlasherReport;

// Shows the updater's report: the verdict on top, what would be loaded where below.
class NetFlasherWindow : public QDialog
{
    Q_OBJECT

public:
    explicit NetFlasherWindow(const FlasherReport &report, QWidget *parent = nullptr);
};
