#pragma once

#include "gridrowcommands.h"
#include "siblingmembers.h"
#include "stepdialog.h"

#include <QList>
#include <functional>
#include <optional>

class GridModel;
class GridView;
class QPushButton;
class QTabWidget;

// The one editor window of every sibling member: the title panel, one grid (or two on two pages) and
// the bottom bar. It reads its file every time it opens; OK checks and writes the whole file, Cancel
// writes nothing. Its objectName is the member's window class.
class SiblingEditor : public StepDialog
{
    Q_OBJECT

public:
    explicit SiblingEditor(const SiblingMember &member, QWidget *parent = nullptr);

    const SiblingMember &member() const { return m_member; }

    void Set_Lang() override;

    // The file the window opens and saves, and the grids' options; set before each opening.
    void setFilePath(const QString &path) { m_filePath = path; }
    QString filePath() const { return m_filePath; }
    void setGridOptions(const GridOptions &options);

    // The helper window of the member's helper column: given the cell's text, the new text, or
    // nothing when the helper was cancelled.
    using HelperAction = std::function<std::optional<QString>(const QString &text)>;
    void setHelperAction(HelperAction action) { m_helperAction = std::move(action); }

    // Runs the member's checks over the grids; shows the first failure and returns false.
    bool Controllo_dati();
    void Btn_OKClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    // Opens the helper window on the current cell of the helper column (or of the current row).
    void Btn_HelperClick();

    GridView *grid(int group) const { return m_grids.value(group); }
    GridModel *model(int group) const { return m_models.value(group); }
    // The grid of the page shown.
    int currentGroup() const;
    void showGroup(int group);
    // Every grid row's cells, per group.
    QList<QList<QStringList>> gridRows() const;

    // Whether the row clipboard was last filled from each grid.
    QList<bool> Do_Copy;
    int MAX_Byte = 1500;

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    GridView *makeGrid(int group);
    // Erases the rows from fromRow on.
    void eraseGrid(int group, int fromRow);
    void eraseRow(int group, int row);
    void commitEdits();
    QStringList erasedCells(int group) const;

    const SiblingMember &m_member;
    QString m_filePath;
    HelperAction m_helperAction;
    QList<GridModel *> m_models;
    QList<GridView *> m_grids;
    QTabWidget *m_pages = nullptr;
    QList<QPushButton *> m_rowButtons; // OK, Cancel, Delete, Insert, Copy, Paste
    QPushButton *m_helperButton = nullptr;
};
