/*
 * Moves SANE through numbered states: a step up first performs the lower step it lacks, and a step
 * down releases the device before the list and SANE itself last. The state rises only after the
 * SANE call has succeeded, so a failed step leaves the last state reached and may be tried again.
 * While m_acquiring is set, closing and a second scan are refused.
 */
#include "capture/scanner/SaneSession.h"

#include <QApplication>

#include "capture/scanner/SaneImage.h"
#include "capture/scanner/ScannerDialog.h"
#include "core/ScopedFlag.h"

namespace capture {

SaneSession::~SaneSession() {
    if (m_state > 0) TwainClose();
}

bool SaneSession::TwainLoadManager() {
    if (m_state >= 1) return true;
    if (m_sane.Init() != SANE_STATUS_GOOD) return false;
    m_state = 1;
    return true;
}

int SaneSession::TwainOpenManager() {
    if (m_state >= 2) return 0;
    if (!TwainLoadManager()) return -1;
    const SANE_Status status = m_sane.GetDevices(m_devices);
    if (status != SANE_STATUS_GOOD) return SaneResultCode(status);
    m_state = 2;
    return 0;
}

bool SaneSession::TwainSelectSource(const std::string& name) {
    if (m_state < 2 && TwainOpenManager() != 0) return false;
    for (const SaneDevice& device : m_devices) {
        if (device.name != name) continue;
        m_selected = name;
        return true;
    }
    return false;
}

int SaneSession::TwainOpenSource() {
    // The manager's own failure code is folded into -1; only a failing Open reports its SANE
    // status.
    if (m_state < 2 && TwainOpenManager() != 0) return -1;
    if (m_state == 3) return 0;
    SaneDevice device;
    if (!m_selected.empty()) {
        // The selected name outlives TwainCloseManager while the list does not, so it may be
        // absent from a newer list. The name alone is then enough to try the open, with vendor,
        // model and type left empty.
        device.name = m_selected;
        for (const SaneDevice& listed : m_devices)
            if (listed.name == m_selected) device = listed;
    } else if (!m_devices.empty()) {
        device = m_devices.front();
    }
    SANE_Handle handle = nullptr;
    const SANE_Status status = m_sane.Open(device.name, &handle);
    if (status != SANE_STATUS_GOOD) return SaneResultCode(status);
    m_handle = handle;
    m_openDevice = device;
    m_state = 3;
    return 0;
}

int SaneSession::TwainCloseManager() {
    if (m_state < 2 || m_acquiring) return -1;
    // In state 2 no device is open and the handle is null.
    if (m_handle) m_sane.Close(m_handle);
    m_handle = nullptr;
    m_devices.clear();
    m_state = 1;
    return 0;
}

bool SaneSession::TwainClose() {
    if (m_state == 0 || m_acquiring) return false;
    // Skipped in state 1, where TwainCloseManager would give -1 and keep Exit from being reached.
    if (m_state >= 2 && TwainCloseManager() != 0) return false;
    m_sane.Exit();
    m_selected.clear();
    m_state = 0;
    return true;
}

void SaneSession::TwainGetSources(std::string& list) {
    list.clear();
    if (m_state < 2 && TwainOpenManager() != 0) return;
    for (const SaneDevice& device : m_devices) list += device.name + '\t';
}

// Goes down only: asking for 1 from state 0 fails inside TwainCloseManager, and asking for 2 from
// state 3 gives false.
bool SaneSession::TwainSetState(int state) {
    if (m_state == state) return true;
    if (state == 0) return TwainClose();
    if (state == 1) return TwainCloseManager() == 0;
    return false;
}

int SaneSession::TwainAcquire(QImage& picture) {
    if (m_state != 3 || m_acquiring) return -1;
    // The dialog runs an event loop that can call back into this session; the flag makes those
    // calls refuse, so m_handle stays open until the scan is over.
    core::ScopedFlag acquiring(m_acquiring);
    if (m_showUI) {
        ScannerDialog dialog(m_sane, m_handle, m_openDevice, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted) return 3;
        const SANE_Status status = dialog.Apply();
        if (status != SANE_STATUS_GOOD) return SaneResultCode(status);
    }
    const SaneScan scan = m_sane.Scan(m_handle);
    // Comes before the status is looked at, so that a failed scan is ended on the device as well
    // as a good one.
    m_sane.Cancel(m_handle);
    if (scan.status != SANE_STATUS_GOOD) return SaneResultCode(scan.status);
    return SaneFramesToImage(scan.frames, picture);
}

}  // namespace capture
