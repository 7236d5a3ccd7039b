#pragma once
// The dialogs of a transfer session: the progress dialog the user watches
// while the worker talks to the recorder, the device-status choice of the TQ7
// family and the user-slot choice of the R4 family.
#include <atomic>
#include <mutex>
#include <thread>

#include "device/Progress.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "controls/TextProgressCtrl.h"

constexpr UINT IDD_TRANSFER_PROGRESS = 132;
constexpr UINT IDD_DEVICE_STATUS = 167;
constexpr UINT IDD_CHOOSE_USER = 183;
constexpr int IDC_TRANSFER_PROGRESS = 1000;
constexpr int IDC_STATUS_PROMPT = 1033;
constexpr int IDC_STATUS_LIST = 1039;
constexpr int IDC_USER_COMBO = 1195;

// Private messages the progress dialog accepts; nothing in the program sends them.
constexpr UINT WM_TRANSFER_SETPOS = 9500;
constexpr UINT WM_TRANSFER_DONE = 9501;
// Asks the main frame to run the open-data command.
constexpr UINT WM_OPENDATA = WM_USER + 5000;

class CTransferProgressDlg : public CDialog {
public:
    explicit CTransferProgressDlg(CWnd* parent = nullptr);
    ~CTransferProgressDlg() override;

    void SetPercentPtr(std::atomic<int>* percent);
    void SetStatePtr(std::atomic<int>* state);
    void SetTextPtr(CProgressText* text);
    // The worker the dialog waits for. The dialog ends when the worker has
    // ended, also when it never reached a final state.
    void SetWorker(std::thread* worker, std::atomic<bool>* workerDone);

    BYTE m_bDownload = 1;

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnCancel() override;
    LRESULT OnSetPos(WPARAM w, LPARAM l);
    LRESULT OnDone(WPARAM w, LPARAM l);

private:
    void Finish(bool openCase);

    std::mutex m_mutex;
    std::atomic<int>* m_pPercent = nullptr;
    std::atomic<int>* m_pState = nullptr;
    CProgressText* m_pText = nullptr;
    std::thread* m_pWorker = nullptr;
    std::atomic<bool>* m_pWorkerDone = nullptr;
    CTextProgressCtrl m_progress;
    UINT_PTR m_nTimer = 0;
    bool m_bFinishing = false;

    DECLARE_MESSAGE_MAP()
};

class CDeviceStatusDlg : public CDialog {
public:
    explicit CDeviceStatusDlg(CWnd* parent = nullptr);
    int GetResult() const { return m_nResult; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDblClkList(NMHDR* hdr, LRESULT* result);

private:
    CListCtrl m_list;
    int m_nResult = 0;
    DECLARE_MESSAGE_MAP()
};

class CChooseUserDlg : public CDialog {
public:
    explicit CChooseUserDlg(CWnd* parent = nullptr);
    // 1, 2, 3 one user, 4 all users; -1 when nothing was chosen.
    int GetChoice() const { return m_nChoice; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CComboBox m_combo;
    int m_nChoice = -1;
};
