/*
 * Builds a row of language buttons over the browser panel and handles their clicks, the arrow keys
 * and the dragging of the bar. CreateLanguageButtons makes the buttons, ArrangeLanguageButtons
 * then gives them their places, and PlaceFlagBar puts the bar into the panel. Selecting a language
 * stores its index in State(), applies it, moves the frame and takes a new background. The corner
 * and distances also live in State(): PlaceFlagBar reads them and StorePlacement writes them after
 * a drag. Main window services come through host callbacks, which may be empty.
 */
#include "registration/window/FlagBar.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "core/Cp1252.h"
#include "core/FileHelpers.h"
#include "core/ItemLists.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/qt/QtText.h"
#include "registration/RegistrationState.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "themes/ThemeFolders.h"

namespace registration {

using namespace core::literals;

namespace {

constexpr int kHandleExtra = 16;         // width the drag handle adds to the bar, px
constexpr QSize kCaptionButton{56, 41};  // a language button without a flag picture
constexpr int kFirstTop = 120;           // top of a new button until the bar is arranged

// A small white cross of arrows on the navy handle.
QPixmap PositionIconPixmap() {
    QPixmap pixmap(9, 9);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    painter.drawLine(4, 0, 4, 8);
    painter.drawLine(0, 4, 8, 4);
    painter.drawPoint(3, 1);
    painter.drawPoint(5, 1);
    painter.drawPoint(3, 7);
    painter.drawPoint(5, 7);
    painter.drawPoint(1, 3);
    painter.drawPoint(1, 5);
    painter.drawPoint(7, 3);
    painter.drawPoint(7, 5);
    return pixmap;
}

// The frame over the current language's button: no fill, a 2 px pen in red 0, green 128, blue 255.
class ButtonFrame : public QWidget {
public:
    explicit ButtonFrame(QWidget* parent) : QWidget(parent) {
        // The frame lies on top of a button, so mouse events have to pass through it for the
        // button to stay clickable.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(QColor(0, 128, 255), 2));
        painter.setBrush(Qt::NoBrush);
        // A 2 px pen is centred on its line, so the rectangle is drawn 1 px inside the edge;
        // otherwise half of the pen would be clipped.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

// Gives a null pixmap for an empty path or a picture that does not load; the callers then show a
// caption instead.
QPixmap LoadPicture(const std::string& path) {
    QPixmap pixmap;
    if (!path.empty()) pixmap.load(QString::fromUtf8(core::DiskPath(path)));
    return pixmap;
}

}  // namespace

FlagBar::FlagBar(QWidget* browserPanel) : QWidget(browserPanel) {
    setObjectName(QStringLiteral("PaFlagg"));
    setAutoFillBackground(false);

    m_register = new QToolButton(this);
    m_register->setObjectName(QStringLiteral("btReg"));
    const QPixmap enter = LoadPicture(core::ResolveNoCase(themes::SystemFolderPath(), "enter.bmp"));
    if (!enter.isNull()) {
        m_register->setIcon(QIcon(enter));
        m_register->setIconSize(enter.size());
        m_register->setFixedSize(enter.size());
        m_register->setAutoRaise(true);
    } else {
        m_register->setText(core::CpToQString("Registrera"));
        m_register->setFixedSize(kCaptionButton);
    }
    connect(m_register, &QToolButton::clicked, this, [this] {
        if (m_host.registerClassic) m_host.registerClassic();
    });

    m_handle = new QFrame(this);
    m_handle->setObjectName(QStringLiteral("Shape1"));
    // Without this the palette's Window colour set below would not be painted.
    m_handle->setAutoFillBackground(true);
    QPalette navy = m_handle->palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    m_handle->setPalette(navy);
    m_handle->setCursor(Qt::SizeAllCursor);
    m_handle->installEventFilter(this);
    m_handle->hide();

    m_positionIcon = new QLabel(this);
    m_positionIcon->setObjectName(QStringLiteral("Image1"));
    m_positionIcon->setPixmap(PositionIconPixmap());
    m_positionIcon->setFixedSize(9, 9);
    m_positionIcon->installEventFilter(this);
    m_positionIcon->hide();

    m_highlight = new ButtonFrame(this);
    m_highlight->setObjectName(QStringLiteral("shButton"));
    m_highlight->hide();

    m_positionMenu = new QMenu(this);
    m_positionMenu->setObjectName(QStringLiteral("pmPosition"));
    m_positionGroup = new QActionGroup(m_positionMenu);
    const std::string_view captions[] = {
        "Positionera från övre vänstra hörnet"_cp, "Positionera från övre högra hörnet"_cp,
        "Positionera från nedre vänstra hörnet"_cp, "Positionera från nedre högra hörnet"_cp};
    for (int corner = 0; corner < 4; ++corner) {
        QAction* item = m_positionMenu->addAction(core::CpToQString(captions[corner]));
        item->setCheckable(true);
        // The stored number is the corner code that PlaceFromCorner and DistancesFromPlace switch
        // on.
        item->setData(corner);
        m_positionGroup->addAction(item);
    }
    // The check mark is set anew each time the menu opens, because the corner lives in State() and
    // can change without the menu.
    connect(m_positionMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* item : m_positionGroup->actions())
            item->setChecked(item->data().toInt() == State().app.buttonsRelativePos);
    });
    connect(m_positionGroup, &QActionGroup::triggered, this,
            [](QAction* item) { State().app.buttonsRelativePos = item->data().toInt(); });

    // The filter on the panel lets the bar place itself on the panel's show and resize events. The
    // bar stays hidden until UpdateVisibility finds enough languages.
    browserPanel->installEventFilter(this);
    hide();
}

void FlagBar::CreateLanguageButtons() {
    for (QToolButton* button : m_buttons) delete button;
    m_buttons.clear();
    // The frame would otherwise stay around the place of a deleted button.
    m_highlight->hide();

    const std::string folder = themes::SystemFolderPath();
    core::ListFiles(folder, "*.txt");
    // Each name has a TAB on both sides, so the search below matches whole names only: in
    // "\tsvenska.txt\t" the item "Svenska" is found, but "ska" is not.
    std::string lowerFiles = "\t";
    std::string titles;
    for (const std::string& name : core::FoundFiles()) {
        lowerFiles += core::AnsiLowerCase(name) + "\t";
        titles = core::AppendListItem(core::RemoveFileExt(name), titles, "\t");
    }
    std::string& order = State().app.languageOrder;
    // A stored order is kept as it is, so a language file added later gets no button until its
    // name is in the order.
    if (order.empty()) order = titles;

    for (int i = 0, n = core::CountTabbedItems(order); i < n; ++i) {
        const std::string language = core::GetTabbedItem(i, order);
        if (language.empty() || LanguageFilePath(language, ".txt").empty()) continue;
        if (lowerFiles.find("\t" + core::AnsiLowerCase(language) + ".txt\t") == std::string::npos) continue;

        auto* button = new QToolButton(this);
        const QPixmap flag = LoadPicture(LanguageFilePath(language, ".bmp"));
        if (!flag.isNull()) {
            button->setIcon(QIcon(flag));
            button->setIconSize(flag.size());
            button->setAutoRaise(true);
            button->setFixedSize(flag.size() + QSize(2, 2));
        } else {
            button->setText(core::CpToQString(language));
            button->setFixedSize(kCaptionButton);
        }
        button->setToolTip(core::CpToQString(language));
        button->setProperty("language", core::CpToQString(language));
        // The tag is the count of buttons made so far, not the place in the order, so skipped
        // languages leave no gap: with A, B, C and no file for B, A gets 0 and C gets 1. The arrow
        // keys rely on this.
        button->setProperty("tag", static_cast<int>(m_buttons.size()));
        button->move(0, kFirstTop);
        button->show();
        connect(button, &QToolButton::clicked, this, &FlagBar::LanguageButtonClick);
        m_buttons.push_back(button);
    }
    // The new buttons were created after the frame and so lie above it until it is raised.
    m_highlight->raise();
    UpdateVisibility();
}

void FlagBar::LanguageButtonClick() {
    if (auto* button = qobject_cast<QToolButton*>(sender())) SelectLanguageButton(button->property("tag").toInt());
}

QToolButton* FlagBar::FindLanguageButton(int index) const {
    for (QToolButton* button : m_buttons)
        if (button->property("tag").toInt() == index) return button;
    return nullptr;
}

// The button is used again after ApplyLanguage, so nothing called from there may rebuild the
// buttons. The background is captured last, once the language and the frame are set.
void FlagBar::SelectLanguageButton(int index) {
    QToolButton* button = FindLanguageButton(index);
    if (!button) return;
    State().language.currentLanguageIndex = button->property("tag").toInt();
    ApplyLanguage(core::QStringToCp(button->property("language").toString()));
    MarkLanguageButton(button);
    CaptureFlagBackground();
}

void FlagBar::MarkLanguageButton(QToolButton* button) {
    if (!button) return;
    m_highlight->setGeometry(button->geometry());
    m_highlight->raise();
    m_highlight->show();
}

// Places come from running widths: two language buttons and a register button of 56 px each give a
// right edge of 168, so the bar is 168 px wide, or 184 with the handle. The height is that of the
// tallest button.
void FlagBar::ArrangeLanguageButtons() {
    int left = 0;
    int height = m_register->height();
    for (int i = 0; i < LanguageButtonCount(); ++i) {
        QToolButton* button = FindLanguageButton(i);
        if (!button) continue;
        button->move(left, 0);
        left += button->width();
        height = std::max(height, button->height());
    }
    m_register->move(left, 0);
    const int registerRight = left + m_register->width();
    const bool admin = HostFlag(m_host.adminMode);
    resize(registerRight + (admin ? kHandleExtra : 0), height);
    // The handle starts 2 px inside the register button and ends at the bar's edge, with the
    // numbers above from 166 to 184. It is raised below so that the overlap shows the handle.
    m_handle->setGeometry(registerRight - 2, 0, kHandleExtra + 2, height);
    m_positionIcon->move(m_handle->x() + 4, 4);
    m_handle->setVisible(admin);
    m_positionIcon->setVisible(admin);
    if (admin) {
        m_handle->raise();
        m_positionIcon->raise();
    }
    // The frame follows its button only when it is already showing, so arranging does not mark a
    // language by itself.
    if (QToolButton* current = FindLanguageButton(State().language.currentLanguageIndex);
        current && m_highlight->isVisible())
        MarkLanguageButton(current);
}

void FlagBar::UpdateVisibility() { setVisible(!HostFlag(m_host.themePageShowing) && LanguageButtonCount() >= 2); }

void FlagBar::CaptureFlagBackground() {
    // The bar must be off the screen and the panel repainted before the grab, or the copy would
    // contain the bar itself. processEvents can run other handlers in the meantime.
    hide();
    QCoreApplication::processEvents();
    if (m_host.grabPanel) {
        // geometry() is in the panel's coordinates, as grabPanel expects, because the bar is the
        // panel's child.
        m_background = m_host.grabPanel(geometry());
        update();
    }
    UpdateVisibility();
}

bool FlagBar::HandleKioskKey(int key) {
    const int count = LanguageButtonCount();
    const int current = State().language.currentLanguageIndex;
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The key counts as handled even when the guard stops the registration.
            if (!HostFlag(m_host.startupGuard) && m_host.registerClassic) m_host.registerClassic();
            return true;
        case Qt::Key_Right:
            // With three languages, Right on index 2 goes to 0 and Left on 0 goes to 2. Without
            // buttons the computed index matches none, and SelectLanguageButton does nothing.
            SelectLanguageButton(current >= count - 1 ? 0 : current + 1);
            return true;
        case Qt::Key_Left:
            SelectLanguageButton(current <= 0 ? count - 1 : current - 1);
            return true;
        default:
            return false;
    }
}

// The distances run to the bar's top left point whatever the corner, so the bar's own size plays
// no part. In a panel of 1000 by 700 with distances 200 and 50, corner 1 gives (800, 50), corner 3
// gives (800, 650), and administrator mode turns 800 into 784. An unknown corner counts as top
// left.
QPoint FlagBar::PlaceFromCorner(int corner, int dx, int dy, QSize panel, bool adminMode) {
    const int right = panel.width() - dx - (adminMode ? kHandleExtra : 0);
    switch (corner) {
        case 0:
            return {dx, dy};
        case 1:
            return {right, dy};
        case 2:
            return {dx, panel.height() - dy};
        case 3:
            return {right, panel.height() - dy};
        default:
            return {dx, dy};
    }
}

QPoint FlagBar::DistancesFromPlace(int corner, QPoint place, QSize panel, int panelTop) {
    // Takes off the handle's width without asking for the mode, so it undoes the administrator
    // form of PlaceFromCorner: 1000 - 784 - 16 gives 200 again.
    const int fromRight = panel.width() - place.x() - kHandleExtra;
    switch (corner) {
        case 1:
            return {fromRight, place.y() - panelTop};
        case 2:
            return {place.x(), panel.height() - place.y()};
        case 3:
            return {fromRight, panel.height() - place.y()};
        default:
            return {place.x(), place.y()};
    }
}

void FlagBar::PlaceFlagBar() {
    const MainSettings& s = State().app;
    move(PlaceFromCorner(s.buttonsRelativePos, s.buttonsLeft, s.buttonsTop, parentWidget()->size(),
                         HostFlag(m_host.adminMode)));
}

void FlagBar::StorePlacement() {
    MainSettings& s = State().app;
    const QPoint distances =
        DistancesFromPlace(s.buttonsRelativePos, pos(), parentWidget()->size(), parentWidget()->y());
    s.buttonsLeft = distances.x();
    s.buttonsTop = distances.y();
}

void FlagBar::ShowPositionMenu() { m_positionMenu->popup(m_handle->mapToGlobal(QPoint(0, m_handle->height()))); }

void FlagBar::paintEvent(QPaintEvent*) {
    // Until the first capture there is no picture, and the bar paints nothing of its own.
    if (m_background.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

bool FlagBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) PlaceFlagBar();
        // The panel's events are only observed; returning true would keep them from the panel.
        return false;
    }
    // The icon lies over the handle and takes the mouse there, so it needs its own case. Its press
    // falls through to the next check and is left to the label.
    if (watched == m_positionIcon && event->type() == QEvent::MouseButtonRelease) {
        ShowPositionMenu();
        return true;
    }
    if (watched != m_handle) return false;
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse) return false;
    // Converts from the handle's to the bar's coordinates, the same system as m_grab.
    const QPoint point = mouse->position().toPoint() + m_handle->pos();
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::RightButton) {
                ShowPositionMenu();
            } else {
                m_dragging = true;
                m_grab = point;
            }
            return true;
        case QEvent::MouseMove:
            // The point is measured in the moving bar, so the difference is only what is still to
            // go: grabbed at x 170 with the pointer now at 175, the bar moves 5 px and the pointer
            // is at 170 in it again.
            if (m_dragging) move(pos() + (point - m_grab));
            return true;
        case QEvent::MouseButtonRelease:
            if (m_dragging) {
                m_dragging = false;
                // The distances are stored only when the drag ends, and the background is then
                // taken again for the new place; during the drag the bar still shows the old
                // pixels.
                StorePlacement();
                CaptureFlagBackground();
            }
            return true;
        default:
            return false;
    }
}

}  // namespace registration
