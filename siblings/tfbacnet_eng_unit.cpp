/*
 * Shows the fixed list of BACnet engineering units in a read-only, single-row-select grid and
 * hands back the chosen unit's code as text in Eng_Unit. The constructor fills the model from
 * bacnetUnits() and builds the layout, then Set_Lang puts the texts on it. FormShow selects the
 * row whose code matches Eng_Unit each time the window opens. OK and a double-click both go
 * through Btn_OKClick, which copies the selected row's code into Eng_Unit and accepts. Cancel
 * leaves Eng_Unit unchanged.
 */
#include "tfbacnet_eng_unit.h"

#include "bacnetunits.h"
#include "gridmodel.h"
#include "gridview.h"
#include "integerreader.h"
#include "texttable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Text ids for this window start here. Each enum name below is one more than the one before, so
// kNumberHeader is kBlock + 9 even though it heads the first column. Inserting a name shifts every
// id after it.
constexpr int kBlock = 1700;
enum : int
{
    kCaption = kBlock,
    kSubtitle,
    kOk,
    kCancel,
    kOkHint,
    kCancelHint,
    kCodeHeader,
    kUnitHeader,
    kGridHint,
    kNumberHeader,
};

} // namespace

TFBACnet_Eng_Unit::TFBACnet_Eng_Unit(QWidget *parent) : StepDialog("TFBACnet_Eng_Unit", parent)
{
    const QList<BacnetUnit> &units = bacnetUnits();
    // Three columns: number, code and unit, in the header order set in Set_Lang. Btn_OKClick reads
    // the code from column 1.
    m_model = new GridModel(int(units.size()), 3, this);
    for (int r = 0; r < units.size(); ++r)
        m_model->setRowTexts(r, {QString::number(units[r].code), QString::fromLatin1(units[r].name)});
    m_model->setEditable(false);
    m_grid = new GridView("ACG_Eng_Unit");
    m_grid->setGridModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setEnterKeyJumps(false);
    m_grid->setColumnWidth(0, 40);
    m_grid->setColumnWidth(1, 60);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // A double-click confirms as OK does, so picking a row does not need a second click on the
    // button.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TFBACnet_Eng_Unit::Btn_OKClick);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 69, 8, 6);
    root->addWidget(m_grid, 1);
    // The OK and Cancel buttons come from the shared bar builder; only OK is wired here.
    const WindowLook::OkCancelBar bar = WindowLook::addOkCancelBar(this, root);
    m_ok = bar.ok;
    m_cancel = bar.cancel;
    connect(m_ok, &QPushButton::clicked, this, &TFBACnet_Eng_Unit::Btn_OKClick);
    setFixedClientSize(420, 460);
    // Called last, because it writes to the model, the grid and both buttons, which must all exist
    // by now.
    Set_Lang();
}

void TFBACnet_Eng_Unit::Set_Lang()
{
    setCaptions(textAt(kCaption), textAt(kSubtitle));
    m_ok->setText(textAt(kOk));
    m_cancel->setText(textAt(kCancel));
    m_ok->setToolTip(textAt(kOkHint));
    m_cancel->setToolTip(textAt(kCancelHint));
    // Headers go on in column order, which is not the order of the ids.
    m_model->setHeaderTexts({textAt(kNumberHeader), textAt(kCodeHeader), textAt(kUnitHeader)});
    m_grid->setToolTip(textAt(kGridHint));
}

void TFBACnet_Eng_Unit::FormShow()
{
    // Trimming lets a code with spaces around it still match, and -1 is passed as the fallback for
    // readInteger.
    const int code = readInteger(Eng_Unit.trimmed(), -1);
    int row = 0;
    const QList<BacnetUnit> &units = bacnetUnits();
    // The loop does not stop at the first match, so with two equal codes the later row is
    // selected. When no code matches, row 0 stays selected.
    for (int r = 0; r < units.size(); ++r) {
        if (units[r].code == code)
            row = r;
    }
    m_grid->selectRow(row);
    // Centring the row keeps the preselected unit visible, with neighbours above and below, even
    // far down the list.
    m_grid->scrollTo(m_model->index(row, 1), QAbstractItemView::PositionAtCenter);
    m_grid->setFocus();
}

void TFBACnet_Eng_Unit::Btn_OKClick()
{
    const int row = m_grid->currentDataRow();
    // Stores the text of column 1, the code column, not the unit's name.
    Eng_Unit = m_model->text(row, 1);
    accept();
}
