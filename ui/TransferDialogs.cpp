/*
 * Shows the state of a running transfer and asks the choices made before one. The progress dialog
 * reads the worker's atomics through borrowed pointers on a 20 ms timer and closes itself
 * according to the state it finds. Those pointers have to be set before DoModal, because
 * OnInitDialog opens the gate that lets the worker start writing. The device-status and user-slot
 * dialogs keep their choice in a member at OK, which the caller reads once DoModal has returned.
 */
#include "ui/TransferDialogs.h"

#include "platform/gui/App.h"

#include "config/Build.h"
#include "config/ConfigManager.h"
#include "device/TransferCancel.h"
#include "device/TransferUi.h"

// ---- Transfer progress ----------------------------------------------------------

BEGIN_MESSAGE_MAP(CTransferProgressDlg, CDialog)
    ON_WM_TIMER()
    ON_MESSAGE(WM_TRANSFER_SETPOS, &CTransferProgressDlg::OnSetPos)
    ON_MESSAGE(WM_TRANSFER_DONE, &CTransferProgressDlg::OnDone)
END_MESSAGE_MAP()

CTransferProgressDlg::CTransferProgressDlg(CWnd* parent) : CDialog(IDD_TRANSFER_PROGRESS, parent) {}

CTransferProgressDlg::~CTransferProgressDlg() = default;

// The pointer is borrowed, so its target must outlive the dialog. The lock guards the pointer
// itself; the value behind it is atomic, and a null pointer reads as 0.
void CTransferProgressDlg::SetPercentPtr(std::atomic<int>* percent) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pPercent = percent;
}

void CTransferProgressDlg::SetStatePtr(std::atomic<int>* state) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pState = state;
}

void CTransferProgressDlg::SetTextPtr(CProgressText* text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pText = text;
}

// Without a done flag OnTimer takes the worker as still running, but then also closes at the first
// PROGRESS_SAVED instead of waiting for further cases.
void CTransferProgressDlg::SetWorker(std::thread* worker, std::atomic<bool>* workerDone) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pWorker = worker;
    m_pWorkerDone = workerDone;
}

BOOL CTransferProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_progress.SubclassDlgItem(IDC_TRANSFER_PROGRESS, this);
    SetDlgItemText(IDCANCEL, kvdev::Translate(u"Message Setting", u"IDS_CANCEL"));
    m_progress.SetRange(0, 100);
    if (g_nModelType >= 1 && g_nModelType <= 7)
        m_nTimer = SetTimer(1, 20, nullptr);
    // The worker waits for this before it writes any progress.
    if (g_pConfig)
        g_pConfig->m_nTransferGate = 1;
    return TRUE;
}

// Runs once: later calls return at the flag. The open-data message is posted, not sent, so its
// handler does not run inside this call, and an upload never causes one.
void CTransferProgressDlg::Finish(bool openCase) {
    if (m_bFinishing)
        return;
    m_bFinishing = true;
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    EndDialog(5);
    if (openCase && m_bDownload) {
        if (CWnd* main = AfxGetMainWnd())
            main->PostMessage(WM_OPENDATA, 0, 0);
    }
}

void CTransferProgressDlg::OnTimer(UINT_PTR id) {
    if (id == 2) {
        // One tick is enough. If Cancel came during the half second, m_bFinishing is set and
        // Finish opens no case.
        KillTimer(2);
        Finish(true);
        return;
    }
    if (id != 1 || m_bFinishing)
        return;
    int percent = 0, state = 0;
    CString text;
    bool workerEnded = false;
    {
        // Takes one set of values under the lock, so that the window calls and Finish below run
        // without holding it.
        std::lock_guard<std::mutex> lock(m_mutex);
        percent = m_pPercent ? m_pPercent->load() : 0;
        state = m_pState ? m_pState->load() : 0;
        text = m_pText ? m_pText->Get() : CString();
        workerEnded = m_pWorkerDone && m_pWorkerDone->load();
    }
    switch (state) {
    case PROGRESS_NOT_STARTED:
        m_progress.SetPos(0);
        SetWindowText(text);
        break;
    case PROGRESS_RUNNING:
        m_progress.SetPos(percent);
        SetWindowText(text);
        break;
    // While a question is open the bar and title stay as they are; the check for an ended worker
    // below still applies.
    case PROGRESS_ASKING:
        break;
    case PROGRESS_ENDED:
        Finish(false);
        return;
    case PROGRESS_SAVED:
        // A download of all users saves a case per user: the dialog stays
        // (and Cancel stays possible) until the worker is through with all.
        if (m_pWorkerDone && !workerEnded) {
            // With several users, a case saved at 40 percent while the worker still runs just
            // moves the bar to 40, and timer 1 keeps polling.
            m_progress.SetPos(percent);
            return;
        }
        if (m_nTimer)
            KillTimer(m_nTimer);
        // Timer 1 has to stop here: with the state still at saved, each 20 ms tick would restart
        // the 500 ms timer and it would never fire.
        m_nTimer = 0;
        m_progress.SetPos(percent);
        // Let the user see the full bar before the case opens.
        SetTimer(2, 500, nullptr);
        return;
    default:
        break;
    }
    // A worker that ended without a final state must not leave the dialog up.
    if (workerEnded)
        Finish(false);
}

void CTransferProgressDlg::OnCancel() {
    // The worker stops at its next wait: its port is closed under it, its
    // pauses and prompts give up. It ends within a second, leaving no file.
    kvdev::CancelTransfer();
    // Set before the dialog ends, so that a late timer tick or done message cannot end it a second
    // time or open a case.
    m_bFinishing = true;
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    CDialog::OnCancel();
}

LRESULT CTransferProgressDlg::OnSetPos(WPARAM w, LPARAM) {
    m_progress.SetPos(static_cast<int>(w));
    return 0;
}

// Counts as success: a download goes on to open its case.
LRESULT CTransferProgressDlg::OnDone(WPARAM, LPARAM) {
    Finish(true);
    return 0;
}

// ---- Device status ------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDeviceStatusDlg, CDialog)
    ON_NOTIFY(NM_DBLCLK, IDC_STATUS_LIST, &CDeviceStatusDlg::OnDblClkList)
END_MESSAGE_MAP()

CDeviceStatusDlg::CDeviceStatusDlg(CWnd* parent) : CDialog(IDD_DEVICE_STATUS, parent) {}

BOOL CDeviceStatusDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_STATUS_LIST, this);
    SetWindowText(kvdev::Translate(u"Message Setting", u"IDS_DEVICE_STATUS"));
    SetDlgItemText(IDC_STATUS_PROMPT, kvdev::Translate(u"Message Setting", u"IDS_PLEASE_CHOOSE"));
    SetDlgItemText(IDOK, kvdev::Translate(u"Message Setting", u"IDS_MAKE_SURE"));
    SetDlgItemText(IDCANCEL, kvdev::Translate(u"Message Setting", u"IDS_CANCEL"));
    RECT r{};
    m_list.GetClientRect(&r);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, u"", LVCFMT_LEFT, r.right - r.left);
    // The row order carries the meaning, as OnOK stores the row index as the result.
    m_list.InsertItem(0, kvdev::Translate(u"Global Setting", u"IDS_TRE_PRESSURE"));
    m_list.InsertItem(1, kvdev::Translate(u"Dialog Setting", u"IDS_PATIENT_TUTELAGE"));
    // A row is selected from the start, so pressing OK at once gives 0.
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return TRUE;
}

void CDeviceStatusDlg::OnOK() {
    // The search starts before the first row and gives -1 when nothing is selected; the dialog
    // then stays open after the message.
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) {
        MessageBox(kvdev::Translate(u"Message Setting", u"IDS_PLEASE_CHOOSE"), g_strProductName, MB_OK | MB_ICONWARNING);
        return;
    }
    m_nResult = row == 0 ? 0 : 1;
    CDialog::OnOK();
}

void CDeviceStatusDlg::OnDblClkList(NMHDR*, LRESULT* result) {
    if (result)
        *result = 0;
    // Takes the same path as the OK button, including its check for a missing selection.
    OnOK();
}

// ---- User slot ----------------------------------------------------------------

CChooseUserDlg::CChooseUserDlg(CWnd* parent) : CDialog(IDD_CHOOSE_USER, parent) {}

BOOL CChooseUserDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_combo.SubclassDlgItem(IDC_USER_COMBO, this);
    SetWindowText(kvdev::Translate(u"Message Setting", u"IDS_USER"));
    SetDlgItemText(IDOK, kvdev::Translate(u"Message Setting", u"IDS_MAKE_SURE"));
    SetDlgItemText(IDCANCEL, kvdev::Translate(u"Message Setting", u"IDS_CANCEL"));
    for (const char16_t* key : {u"IDS_USER1", u"IDS_USER2", u"IDS_USER3", u"IDS_ALLUSER"})
        m_combo.AddString(kvdev::Translate(u"Menu Setting", key));
    m_combo.SetCurSel(0);
    return TRUE;
}

void CChooseUserDlg::OnOK() {
    const int sel = m_combo.GetCurSel();
    // Turns the list index into the slot number, so the strings must keep their order: index 0
    // gives 1, index 3 gives 4 for all users. No selection gives -1, which RunDownload treats as a
    // cancel.
    m_nChoice = sel >= 0 && sel < 4 ? sel + 1 : -1;
    CDialog::OnOK();
}
