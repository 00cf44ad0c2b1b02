// The program's scanner session on SANE, kept in the steps and states of a TWAIN session:
// 0 nothing started, 1 SANE started (sane_init), 2 devices listed (sane_get_devices), 3 a device
// open (sane_open). Integer results: 0 success, -1 when a step before the needed call failed,
// 3 for a scan cancelled (in the scanner's dialog or by the device), 32768 + SANE status for any
// other failure. Device names are SANE's ("test:0"). Every operation reports by its result and
// none throws. UI thread only. On LibSane() the session's SANE runs in a helper process started
// at state 1 and ended at state 0; a helper that fails a step (no answer in time, a crash) is
// killed, and that step fails (32768 + SANE_STATUS_IO_ERROR where it gives a code).
#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "capture/scanner/SaneHelperIF.h"
#include "capture/scanner/SaneIF.h"

namespace capture {

class SaneSession {
public:
    explicit SaneSession(SaneIF& sane) : m_sane(sane) {}
    /// Closes whatever is still open.
    ~SaneSession();
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;

    /// From state 0: sane_init; true and state 1 on success. True without a call from state 1 on.
    bool TwainLoadManager();
    /// Below state 2: loads first from state 0 (-1 when that fails), then lists the devices;
    /// 0 sets state 2.
    int TwainOpenManager();
    /// Opens the manager below state 2 (false when that fails), then selects the device of exactly
    /// that name; an unknown name gives false and keeps the selected name.
    bool TwainSelectSource(const std::string& name);
    /// 0 at once in state 3. Otherwise the manager must be open (else -1), then the selected
    /// device, or the first one listed when none is selected, is opened; 0 sets state 3.
    int TwainOpenSource();
    /// -1 below state 2; closes an open device; 0 sets state 1.
    int TwainCloseManager();
    /// False in state 0. Closes the device, sane_exit, clears the selected name; state 0, true.
    bool TwainClose();
    /// The device names in SANE's order, each followed by a TAB; empty when the manager does not
    /// open. Leaves state 2 from states 0 and 1.
    void TwainGetSources(std::string& list);
    /// Back to a state noted before a listing: true when already there; 0 runs TwainClose, 1
    /// TwainCloseManager.
    bool TwainSetState(int state);
    /// Whether the scanner's dialog comes before the next scan (true at first).
    void TwainSetShowUI(bool show) { m_showUI = show; }
    /// Needs state 3 (else -1). The dialog when so set ("Avbryt": 3 without a scan; a refused
    /// value: its code), then one scan (SaneIF::Scan; on LibSane() this thread's event loop runs
    /// while the helper scans), then sane_cancel. 0 and Picture set (Format_RGB32), or a non-zero
    /// code.
    int TwainAcquire(QImage& picture);

    int State() const { return m_state; }
    const std::string& SelectedSource() const { return m_selected; }
    /// The open device's handle (null below state 3); tests set its options through it.
    SANE_Handle Handle() const { return m_handle; }
    SaneIF& Sane() { return m_sane; }

private:
    SaneIF& m_sane;
    int m_state = 0;
    std::vector<SaneDevice> m_devices;
    std::string m_selected;
    SaneDevice m_openDevice;
    SANE_Handle m_handle = nullptr;
    bool m_showUI = true;
    bool m_acquiring = false;
};

}  // namespace capture
