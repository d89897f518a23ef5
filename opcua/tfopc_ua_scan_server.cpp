/*
 * Runs the scan window: a fixed layout with a waiting label, a status line, a grid of browsed
 * variables with Read and Write tick columns, and a bar of six buttons. Opening with an address
 * starts a single-shot timer that launches a ScanWorker thread. Its progress and finish signals
 * come back queued and tagged with a scan number, so events of an abandoned browse are dropped. A
 * finished browse fills List_Var and the grid, shows why it failed, or asks about a refused server
 * certificate and may browse again. Scan_Server runs the window modally, then appends the ticked
 * rows to the server's read and write lists.
 */
#include "tfopc_ua_scan_server.h"

#include "gridview.h"
#include "messageservice.h"
#include "modalservice.h"
#include "scancertificatedialog.h"
#include "scangridmodel.h"
#include "scanlist.h"
#include "scanmessages.h"
#include "scanner.h"
#include "texttable.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kClientWidth = 1035;
constexpr int kClientHeight = 337;
constexpr int kTitleHeight = 69;
constexpr int kMargin = 8;
// The waiting label and the status line below it sit right of the title texts.
constexpr int kStatusLeft = 260;
constexpr int kButtonHeight = 30;
constexpr int kButtonWidth = 120;
// The bar is 30 + 2 * 6 = 42 pixels high; makeBarButton places each button 6 pixels below its top
// edge.
constexpr int kButtonBarHeight = kButtonHeight + 2 * 6;
// How long after the window opens the browse is launched, through the single-shot Timer_Scan.
constexpr int kScanDelayMs = 100;
// A cancelled browse ends within about 50 ms; the window waits no longer than this for it.
constexpr int kAbandonWaitMs = 100;

// Entry numbers of the window's texts, looked up with textAt.
enum : int
{
    kCaption = 1500,
    kSubtitle = 1501,
    kOk = 1502,
    kCancel = 1503,
    kSelectAllRead = 1504,
    kClearAllRead = 1505,
    kOkHint = 1506,
    kCancelHint = 1507,
    kSelectAllReadHint = 1508,
    kClearAllReadHint = 1509,
    kWaiting = 1523,
    kSelectAllWrite = 1526,
    kClearAllWrite = 1527,
    kSelectAllWriteHint = 1528,
    kClearAllWriteHint = 1529,
    kAppendRead = 1291,
    kAppendWrite = 1292,
};

// Header entries column by column; the access column's header is a fixed text.
constexpr int kHeaders[ScanColumn::Count] = {1510, 1511, 1524, 1512, 1513, 1514, 1515, 1516, -1};
// Stands in for the entry -1 in kHeaders, the access column.
const QString kAccessHeader = QStringLiteral("Read/Write");
// Starting widths, column by column; the last column also stretches to fill the grid.
constexpr int kWidths[ScanColumn::Count] = {40, 46, 46, 200, 80, 290, 80, 110, 80};

// Builds the notice for rows that did not fit. For example, leftRead 3 and leftWrite 0 give two
// lines: the list limit, then the count of read rows not added.
QString limitMessage(int leftRead, int leftWrite)
{
    QStringList lines{scanText(ScanText::ListLimit, {QString::number(kVariableGridRows)})};
    if (leftRead > 0)
        lines << scanText(ScanText::NotAddedRead, {QString::number(leftRead)});
    if (leftWrite > 0)
        lines << scanText(ScanText::NotAddedWrite, {QString::number(leftWrite)});
    return lines.join(u'\n');
}

// Buttons are laid out left to right by index. Index 2 gives left 8 + 2 * (120 + 6) = 260 and top
// 337 - 42 + 6 = 301.
QPushButton *makeBarButton(QWidget *parent, const char *name, int index)
{
    const int left = kMargin + index * (kButtonWidth + 6);
    QPushButton *button = WindowLook::makeFlatButton(
        parent, name, {left, kClientHeight - kButtonBarHeight + 6, kButtonWidth, kButtonHeight});
    // A focused bar button does not become the dialog's default button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TFOPC_UA_Scan_Server::TFOPC_UA_Scan_Server(QWidget *parent) : StepDialog("TFOPC_UA_Scan_Server", parent)
{
    m_waiting = new QLabel(this);
    m_waiting->setObjectName(QStringLiteral("L_Waiting"));
    m_waiting->setGeometry(kStatusLeft, 4, kClientWidth - kStatusLeft - kMargin, 36);
    m_waiting->setAlignment(Qt::AlignCenter);
    QFont big = font();
    big.setPointSize(18);
    big.setBold(true);
    m_waiting->setFont(big);
    QPalette grey = m_waiting->palette();
    grey.setColor(QPalette::WindowText, WindowLook::LabelGrey);
    m_waiting->setPalette(grey);
    m_waiting->hide();

    // Progress while browsing, and the reason when a browse fails.
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("L_Scan_Status"));
    m_status->setGeometry(kStatusLeft, 40, kClientWidth - kStatusLeft - kMargin, kTitleHeight - 42);
    m_status->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->hide();

    m_model = new ScanGridModel(this);
    m_grid = new GridView("ACG_OPC_UA_Scan_Var", this);
    m_grid->setGridModel(m_model);
    m_grid->setGeometry(kMargin, kTitleHeight, kClientWidth - 2 * kMargin,
                        kClientHeight - kTitleHeight - kButtonBarHeight);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEnterKeyJumps(false);
    for (int c = 0; c < ScanColumn::Count; ++c)
        m_grid->setColumnWidth(c, kWidths[c]);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_btnOk = makeBarButton(this, "Btn_OK", 0);
    m_btnCancel = makeBarButton(this, "Btn_Cancel", 1);
    m_btnSelectAllRead = makeBarButton(this, "Btn_SelectAllRead", 2);
    m_btnClearAllRead = makeBarButton(this, "Btn_ClearAllRead", 3);
    m_btnSelectAllWrite = makeBarButton(this, "Btn_SelectAllWrite", 4);
    m_btnClearAllWrite = makeBarButton(this, "Btn_ClearAllWrite", 5);
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The Write buttons reuse the Read handlers, passing the Write column instead.
    connect(m_btnSelectAllRead, &QPushButton::clicked, this,
            [this] { Btn_SelectAllReadClick(ScanColumn::Read); });
    connect(m_btnClearAllRead, &QPushButton::clicked, this,
            [this] { Btn_ClearAllReadClick(ScanColumn::Read); });
    connect(m_btnSelectAllWrite, &QPushButton::clicked, this,
            [this] { Btn_SelectAllReadClick(ScanColumn::Write); });
    connect(m_btnClearAllWrite, &QPushButton::clicked, this,
            [this] { Btn_ClearAllReadClick(ScanColumn::Write); });

    Timer_Scan = new QTimer(this);
    Timer_Scan->setObjectName(QStringLiteral("Timer_Scan"));
    Timer_Scan->setSingleShot(true);
    Timer_Scan->setInterval(kScanDelayMs);
    connect(Timer_Scan, &QTimer::timeout, this, &TFOPC_UA_Scan_Server::Timer_ScanTimer);

    // The client size is fixed so the absolute geometries set above stay valid.
    setFixedClientSize(kClientWidth, kClientHeight);
    Set_Lang();
}

// A browse still running when the window is destroyed is cancelled and disowned first.
TFOPC_UA_Scan_Server::~TFOPC_UA_Scan_Server()
{
    abandonScan();
}

void TFOPC_UA_Scan_Server::setGridOptions(const GridOptions &options) { m_grid->setGridOptions(options); }

void TFOPC_UA_Scan_Server::Set_Lang()
{
    setCaptions(textAt(kCaption), textAt(kSubtitle));
    const struct
    {
        QPushButton *button;
        int caption;
        int hint;
    } buttons[] = {
        {m_btnOk, kOk, kOkHint},
        {m_btnCancel, kCancel, kCancelHint},
        {m_btnSelectAllRead, kSelectAllRead, kSelectAllReadHint},
        {m_btnClearAllRead, kClearAllRead, kClearAllReadHint},
        {m_btnSelectAllWrite, kSelectAllWrite, kSelectAllWriteHint},
        {m_btnClearAllWrite, kClearAllWrite, kClearAllWriteHint},
    };
    for (const auto &b : buttons) {
        b.button->setText(textAt(b.caption));
        b.button->setToolTip(textAt(b.hint));
    }
    QStringList headers;
    for (int index : kHeaders)
        headers << (index < 0 ? kAccessHeader : textAt(index));
    m_model->setHeaderTexts(headers);
    m_waiting->setText(textAt(kWaiting));
}

// The status line holds either progress or an error. m_statusIsError tells them apart, and a
// hidden line counts as neither.
QString TFOPC_UA_Scan_Server::errorText() const
{
    return m_status->isVisibleTo(this) && m_statusIsError ? m_status->text() : QString();
}

QString TFOPC_UA_Scan_Server::progressText() const
{
    return m_status->isVisibleTo(this) && !m_statusIsError ? m_status->text() : QString();
}

// An empty text hides the line. Errors are drawn in dark red and progress in the label grey.
void TFOPC_UA_Scan_Server::showStatus(const QString &text, bool isError)
{
    m_statusIsError = isError;
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, isError ? QColor(170, 0, 0) : WindowLook::LabelGrey);
    m_status->setPalette(palette);
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
}

// Every opening starts without a table, a status or a trust-once certificate. With an address, the
// last list is dropped and a browse is scheduled; without one, the last List_Var is shown again.
void TFOPC_UA_Scan_Server::FormShow()
{
    Erase_Table();
    showStatus(QString(), false);
    m_trustOnce.clear();
    if (Server.hasAddress()) {
        List_Var.clear();
        m_waiting->show();
        Timer_Scan->start();
    } else {
        m_waiting->hide();
        Show_Variables_List();
    }
}

// Abandoning here means no browse outlives OK or Cancel.
void TFOPC_UA_Scan_Server::done(int result)
{
    abandonScan();
    StepDialog::done(result);
}

// Also called directly by decideOnCertificate to browse again. Each launch takes a new scan
// number, which the queued lambdas capture for their staleness check.
void TFOPC_UA_Scan_Server::Timer_ScanTimer()
{
    Timer_Scan->stop();
    abandonScan(); // never two browses from one window
    m_waiting->show();
    auto *worker = new ScanWorker(nextScanSettings(), m_scanFunction, this);
    const quint64 scan = ++m_scanNumber;
    connect(
        worker, &ScanWorker::progressChanged, this, [this, scan] { scanProgressed(scan); },
        Qt::QueuedConnection);
    connect(
        worker, &QThread::finished, this, [this, scan] { scanFinished(scan); }, Qt::QueuedConnection);
    m_worker = worker;
    // The address shown comes from the worker's own settings, so it is the one the browse actually
    // uses.
    showStatus(
        scanText(ScanText::Connecting, {QString::fromStdString(worker->settings().connection.serverAddress)}),
        false);
    worker->start();
}

// Falls back to the executable's folder while no home folder is set. The certificate trusted for
// this opening rides along in the connection settings.
uaprobe::ScanSettings TFOPC_UA_Scan_Server::nextScanSettings() const
{
    QString home = m_homeFolder;
    if (home.isEmpty())
        home = QCoreApplication::applicationDirPath();
    uaprobe::ScanSettings settings = Server.scanSettings(home);
    settings.connection.trustOnce = m_trustOnce;
    return settings;
}

// Trust stores the certificate and browses again, and TrustOnce browses again with it held only
// until the next opening. Reject stores the refusal. A store that fails shows its error and stops.
// A certificate that cannot be trusted, or any other answer, ends with the not-trusted message.
void TFOPC_UA_Scan_Server::decideOnCertificate(const uaprobe::ScanResult &result)
{
    const uaprobe::CertificateCheck &check = *result.certificate;
    const uaprobe::TrustStore store(uaprobe::trustStoreFolder(nextScanSettings().connection));
    ScanCertificateDialog dialog(this);
    dialog.showCheck(check);
    const int decision = modalService().exec(dialog);
    std::string error;
    switch (decision) {
    case ScanCertificateDialog::Trust:
        if (!check.canBeTrusted())
            break;
        if (!store.trust(check.certificate.der, error)) {
            showStatus(scanText(ScanText::CertificateNotStored, {QString::fromStdString(error)}), true);
            return;
        }
        Timer_ScanTimer();
        return;
    case ScanCertificateDialog::TrustOnce:
        if (!check.canBeTrusted())
            break;
        m_trustOnce = check.certificate.der;
        Timer_ScanTimer();
        return;
    case ScanCertificateDialog::Reject:
        if (!store.reject(check.certificate.der, error)) {
            showStatus(scanText(ScanText::CertificateNotStored, {QString::fromStdString(error)}), true);
            return;
        }
        showStatus(textAt(ScanText::CertificateRejected), true);
        return;
    default:
        break;
    }
    showStatus(textAt(ScanText::CertificateNotTrusted), true);
}

// Ignores signals from an earlier scan or arriving after the worker was taken.
void TFOPC_UA_Scan_Server::scanProgressed(quint64 scan)
{
    if (scan != m_scanNumber || !m_worker)
        return;
    showStatus(scanProgressText(m_worker->progress()), false);
}

void TFOPC_UA_Scan_Server::scanFinished(quint64 scan)
{
    if (scan != m_scanNumber || !m_worker)
        return;
    // m_worker is cleared before the result is read, so isScanning is false from here on.
    ScanWorker *worker = std::exchange(m_worker, nullptr);
    const uaprobe::ScanResult result = worker->takeResult();
    delete worker;
    m_waiting->hide();
    List_Var.clear();
    // The empty list is shown before the question, so the grid does not keep stale rows behind the
    // certificate dialog.
    if (result.certificateRefused && result.certificate) {
        Show_Variables_List();
        decideOnCertificate(result);
        return;
    }
    if (result.ok()) {
        // assign reports how many browsed variables did not fit in the list; they are mentioned in
        // the status.
        const int leftOut = List_Var.assign(result.variables);
        QStringList notes;
        if (leftOut > 0)
            notes << scanText(ScanText::LeftOut, {QString::number(leftOut)});
        // A host-name mismatch is only a note here; the browse's variables are still shown.
        if (result.certificate && result.certificate->has(uaprobe::CertificateFinding::HostNameMismatch))
            notes << certificateFindingText(uaprobe::CertificateFinding::HostNameMismatch);
        showStatus(notes.join(u'\n'), false);
    } else {
        showStatus(scanFailureText(result), true);
    }
    Show_Variables_List();
}

// Stops a pending launch too. Bumping the scan number makes queued signals already posted by the
// old worker fail the check in scanProgressed and scanFinished.
void TFOPC_UA_Scan_Server::abandonScan()
{
    Timer_Scan->stop();
    if (!m_worker)
        return;
    ScanWorker *worker = std::exchange(m_worker, nullptr);
    ++m_scanNumber;
    worker->disconnect(this);
    worker->cancel();
    // A worker that ends within kAbandonWaitMs is deleted at once. Otherwise deletion is left to
    // its finished signal.
    if (worker->wait(kAbandonWaitMs)) {
        delete worker;
    } else {
        // Still on its way out: it deletes itself when its thread ends (or with this window).
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        // Covers a thread that ended between the wait and the connect, whose finished signal would
        // then never reach the new connection.
        if (worker->isFinished())
            worker->deleteLater();
    }
    m_waiting->hide();
}

void TFOPC_UA_Scan_Server::Erase_Table()
{
    m_model->erase();
    // Clears the current index so no stale cell stays selected in the emptied grid.
    m_grid->setCurrentIndex(QModelIndex());
}

void TFOPC_UA_Scan_Server::Show_Variables_List()
{
    QList<ScanRow> rows;
    rows.reserve(List_Var.size());
    for (const opcua_structure &record : List_Var.records())
        rows.append(scanRow(record));
    m_model->showRows(rows);
}

// Serves both Select All buttons; the column chooses Read or Write.
void TFOPC_UA_Scan_Server::Btn_SelectAllReadClick(int column)
{
    if (!List_Var.isEmpty())
        m_model->setAllTicks(column, true);
}

void TFOPC_UA_Scan_Server::Btn_ClearAllReadClick(int column)
{
    if (!List_Var.isEmpty())
        m_model->setAllTicks(column, false);
}

// Only rows present both in the model and in List_Var are read. Rows without a device data type
// are skipped here and counted by tickedWithoutDeviceType instead.
QList<TOPC_UA_Variable> TFOPC_UA_Scan_Server::tickedVariables(int column) const
{
    QList<TOPC_UA_Variable> variables;
    const int rows = std::min(m_model->dataRowCount(), List_Var.size());
    for (int row = 0; row < rows; ++row) {
        if (m_model->isTicked(row, column) && hasDeviceDataType(List_Var.at(row)))
            variables.append(scannedVariable(List_Var.at(row)));
    }
    return variables;
}

int TFOPC_UA_Scan_Server::tickedWithoutDeviceType() const
{
    int count = 0;
    const int rows = std::min(m_model->dataRowCount(), List_Var.size());
    for (int row = 0; row < rows; ++row) {
        // A row ticked in both columns still counts once.
        const bool ticked = m_model->isTicked(row, ScanColumn::Read) || m_model->isTicked(row, ScanColumn::Write);
        if (ticked && !hasDeviceDataType(List_Var.at(row)))
            ++count;
    }
    return count;
}

int TFOPC_UA_Scan_Server::Add_Variables_In_Read(QList<TOPC_UA_Variable> &list) const
{
    return appendWithinLimit(list, tickedVariables(ScanColumn::Read));
}

int TFOPC_UA_Scan_Server::Add_Variables_In_Write(QList<TOPC_UA_Variable> &list) const
{
    return appendWithinLimit(list, tickedVariables(ScanColumn::Write));
}

bool TFOPC_UA_Scan_Server::hasTicks(int column) const
{
    return !tickedVariables(column).isEmpty();
}

int TFOPC_UA_Scan_Server::addTicked(QList<TOPC_UA_Variable> &list, int column, int appendQuestion) const
{
    // With nothing ticked there is nothing to add, and a No must not empty the list.
    if (!hasTicks(column))
        return 0;
    // Yes appends to the list and No empties it first. Cancel, or any other answer, leaves it
    // untouched and reports nothing left out.
    if (!list.isEmpty()) {
        switch (askYesNoCancel(textAt(appendQuestion))) {
        case MessageAnswer::Yes:
            break;
        case MessageAnswer::No:
            list.clear();
            break;
        default:
            return 0;
        }
    }
    return column == ScanColumn::Read ? Add_Variables_In_Read(list) : Add_Variables_In_Write(list);
}

// Returns false when the window is cancelled or the browse found nothing. After OK it returns true
// even if both append questions were cancelled.
bool TFOPC_UA_Scan_Server::Scan_Server(TOPC_UA_Server &server)
{
    Server.setFrom(server);
    if (!execModal(*this) || List_Var.isEmpty())
        return false;
    // Counted before adding, from the ticks as they stand; the Read list is asked about first,
    // then Write.
    const int unsupported = tickedWithoutDeviceType();
    const int leftRead = addTicked(server.Var_List_R, ScanColumn::Read, kAppendRead);
    const int leftWrite = addTicked(server.Var_List_W, ScanColumn::Write, kAppendWrite);
    if (leftRead > 0 || leftWrite > 0)
        showInformation(limitMessage(leftRead, leftWrite));
    if (unsupported > 0)
        showInformation(scanText(ScanText::UnsupportedType, {QString::number(unsupported)}));
    return true;
}
