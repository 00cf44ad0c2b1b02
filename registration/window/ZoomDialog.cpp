/*
 * Maps slider positions to zoom percentages and passes them on. The constructor places the slider
 * at the stored zoom without reporting a change; from then on each change runs tbZoomChange, which
 * stores the zoom in the shared State, updates the caption and calls the applier. The main-window
 * version of ShowZoomDialog supplies an applier that finds the browser's page anew at each change.
 */
#include "registration/window/ZoomDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <QWebEngineView>

#include "core/DelphiFormat.h"
#include "core/qt/QtText.h"
#include "registration/RegistrationState.h"
#include "registration/bridge/BridgePage.h"
#include "registration/kiosk/KioskLook.h"
#include "registration/settings/MainSettings.h"
#include "registration/window/MainWindow.h"

namespace registration {

namespace {

QString ZoomCaption(int zoom) { return core::CpToQString(core::Format("%d%%", {zoom})); }

}  // namespace

TdlgSize::TdlgSize(ZoomApplier apply, QWidget* parent) : QWidget(parent, Qt::Tool), m_apply(std::move(apply)) {
    setObjectName(QStringLiteral("dlgSize"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QHBoxLayout(this);
    m_zoom = new QSlider(Qt::Horizontal, this);
    m_zoom->setObjectName(QStringLiteral("tbZoom"));
    m_zoom->setRange(0, kMaxPosition);
    m_zoom->setTickInterval(2);
    m_zoom->setTickPosition(QSlider::TicksBelow);
    m_zoom->setMinimumWidth(300);
    layout->addWidget(m_zoom);

    // Opening shows the zoom in use; it changes nothing by itself.
    const int zoom = State().app.zoom;
    setWindowTitle(ZoomCaption(zoom));
    {
        // The position is coarser than the zoom: 112 becomes position 22, which means 110, while
        // the caption still says 112%. Setting it with signals blocked, and before the connection
        // is made, keeps that rounded value from being written back to the state.
        const QSignalBlocker blocker(m_zoom);
        m_zoom->setValue(zoom / 5);
    }
    connect(m_zoom, &QSlider::valueChanged, this, &TdlgSize::tbZoomChange);
    adjustSize();
    kiosklook::CentreOnScreen(this);
}

void TdlgSize::tbZoomChange(int position) {
    int zoom = position * 5;
    // Position 0 would mean a page of zero size, so positions 0 and 1 both give 5 percent.
    if (zoom == 0) zoom = 5;
    State().app.zoom = zoom;
    setWindowTitle(ZoomCaption(zoom));
    // The state is already updated here, so an applier that reads it sees the new zoom. An empty
    // applier is allowed; the zoom is then only stored.
    if (m_apply) m_apply(zoom);
}

void TdlgSize::keyPressEvent(QKeyEvent* event) {
    // A plain QWidget does not react to Escape as a QDialog does. Closing also frees the object,
    // through WA_DeleteOnClose.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The window owns itself, so the returned pointer is valid only until it is closed or its owner is
// destroyed.
TdlgSize* ShowZoomDialog(TdlgSize::ZoomApplier apply, QWidget* owner) {
    auto* dialog = new TdlgSize(std::move(apply), owner);
    dialog->show();
    return dialog;
}

TdlgSize* ShowZoomDialog(TForm1& window) {
    // The slider may outlive the browser view, so the view is held by a QPointer and tested. The
    // page is fetched at each change because a view can be given another one; if it is no
    // BridgePage, the zoom is stored but not applied.
    return ShowZoomDialog(
        [view = QPointer<QWebEngineView>(window.WebBrowser1())](int percent) {
            if (!view) return;
            if (auto* page = qobject_cast<BridgePage*>(view->page())) page->ApplyZoom(percent);
        },
        &window);
}

}  // namespace registration
