#pragma once

#include "pargenvalues.h"
#include "stepdialog.h"

#include <QHash>
#include <array>

class CategoryPanel;
class CategoryPanelGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

// The communication parameters window (Step 2): four collapsible panels (Ethernet connection, OPC UA
// client side, PROFINET side, NTP) over the 46 values of ParGen.xml. Loads the file each time it
// opens; OK checks and writes it; Cancel writes nothing.
class TFParGen : public StepDialog
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 460;
    static constexpr int ClientHeight = 700;
    static constexpr int TitleHeight = 69;
    static constexpr int ButtonBandHeight = 40;

    explicit TFParGen(QWidget *parent = nullptr);

    void Set_Lang() override;
    void Btn_OKClick();

    // The file the window opens and saves (the configuration's ParGen.xml), handed in before it is
    // shown.
    void setFilePath(const QString &path) { m_filePath = path; }
    const QString &filePath() const { return m_filePath; }

    // Shows, stacks and numbers the four panels.
    void Order_TAB_Panels();
    // The layout pass: panel heights and the fields the cable DHCP option disables.
    void Move_GroupBoxs();
    // Runs the checks; shows the first broken rule's message and returns false.
    bool Controllo_Dati();

    // The values as the controls hold them, and the other way round.
    ParGenValues values() const;
    void setValues(const ParGenValues &values);

    CategoryPanelGroup *CPG() const { return m_cpg; }
    QWidget *control(ParGenField field) const { return m_controls[size_t(indexOf(field))]; }

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanels();
    void buildButtonBand(QWidget *band);
    void connectDotChains();
    void setPanelCaptions();
    void RePosition_Object_Ethernet_Connection();
    void RePosition_Object_OPC_UA_Client();
    void RePosition_Object_PROFINET();
    void RePosition_Object_NTP();
    void setAddressSideEnabled(ParGenField first, ParGenField last, bool enabled);
    int fittedHeight(ParGenField lastControl) const;
    void On_Click(QCheckBox *box);
    // The dot key of an octet field: moves on to the next field of its chain.
    bool KeyPress(QLineEdit *edit, QKeyEvent *event);
    QLineEdit *edit(ParGenField field) const;
    QCheckBox *checkBox(ParGenField field) const;

    QString m_filePath;
    CategoryPanelGroup *m_cpg = nullptr;
    QList<CategoryPanel *> m_numberedPanels; // in their numbered order
    std::array<QWidget *, ParGenFieldCount> m_controls{};
    QHash<QLineEdit *, QLineEdit *> m_nextOctet; // nullptr at the end of a chain
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
