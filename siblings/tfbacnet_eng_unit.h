#pragma once

#include "stepdialog.h"

class GridModel;
class GridView;
class QPushButton;

// Picks a BACnet engineering unit from the standard's list.
class TFBACnet_Eng_Unit : public StepDialog
{
    Q_OBJECT

public:
    explicit TFBACnet_Eng_Unit(QWidget *parent = nullptr);

    void Set_Lang() override;

    // The unit's code as text: the one selected when the window opens (when the list has it), and the
    // one confirmed with OK.
    QString Eng_Unit;

    void Btn_OKClick();
    GridView *unitGrid() const { return m_grid; }

protected:
    void FormShow() override;

private:
    GridModel *m_model = nullptr;
    GridView *m_grid = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
