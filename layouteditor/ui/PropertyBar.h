// The layout editor's property bar: the pages of the stacked widget below the main tool bar, one per
// kind of object, that show the selected objects' properties and change them. Loading a page from
// the selection sets UpdatingPropertyBar, which every handler checks, so the controls' own change
// signals are not taken as the user's. Object 0 of the selection sets the controls and each further
// object greys the ones where it differs. Every change but the data-field page's is one undo step
// of the property kind. Texts are Windows-1252.
#pragma once

#include <QColor>
#include <QLayout>
#include <QObject>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "printing/dialogs/ColorCombo.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTextEdit;
class QToolButton;
class QWidget;

namespace layouteditor {

class LayoutEditorWindow;
class LayoutObject;

/// The transparency list of the picture page: a colour list whose "#" corner items show the
/// picture's pixel at their keypad position.
class TransparencyCombo : public printing::ColorCombo {
public:
    explicit TransparencyCombo(QWidget* parent = nullptr);
    /// The picture whose corners the corner items show; null shows them silver.
    std::function<const LayoutObject*()> currentPicture;

    /// Draws with DrawTransparencyItem.
    void PaintItem(QPainter& painter, int index, const QStyleOptionViewItem& option) override;
};

/// Draws item Index of the transparency list into Rect.
void DrawTransparencyItem(QPainter& painter, TransparencyCombo& combo, int index, const QRect& rect, bool selected,
                          bool enabled);

/// A new control of class W named Name (its constructor's arguments before the parent), added to
/// Parent's layout.
template <typename W, typename... Args>
W* PlaceControl(QWidget* parent, const char* name, Args&&... args) {
    auto* control = new W(std::forward<Args>(args)..., parent);
    control->setObjectName(QString::fromLatin1(name));
    parent->layout()->addWidget(control);
    return control;
}
/// A one-line rich edit for data with field tokens, Width pixels wide, its pop-up asked for by
/// customContextMenuRequested. It takes no line break: Enter runs OnEnter.
QTextEdit* MakeTokenField(QWidget* parent, const char* name, int width, std::function<void()> onEnter);
/// Opens Menu just below Button.
void PopupBelow(QMenu* menu, const QWidget* button);

/// A tool button shown greyed: unchecked, dimmed, property "indeterminate" true; or back to normal.
void SetGreyed(QAbstractButton* button, bool greyed);
bool IsGreyed(const QAbstractButton* button);

/// Windows-1252 text as a QString and back.
QString BarQ(std::string_view text);
std::string BarCp(const QString& text);
/// A new flat tool button named Name with Text and the hint Hint, added to Page's layout.
QToolButton* MakeButton(QWidget* page, const char* name, const QString& text, const QString& hint,
                        bool checkable = false);
/// A new label with Text (named Name when given), added to Page's layout.
QLabel* MakeLabel(QWidget* page, const char* name, const QString& text);
/// Edit shows Text (Windows-1252) unless it shows it already, with its field tokens highlighted.
void SetFieldText(QTextEdit* edit, const std::string& text);

class PropertyBar : public QObject {
public:
    /// Builds the nine pages into Pages (which must hold none yet).
    PropertyBar(LayoutEditorWindow& window, QStackedWidget& pages);

    /// True while the bar is loaded from the selection; every handler returns at once.
    bool UpdatingPropertyBar = false;

    /// Chooses the page for the selection and loads it.
    void ShowSelectionProperties();

    /// The colour pop-up of the text and data-field pages; the button that opened it decides
    /// what its entries colour.
    QMenu* FontColorMenu() const { return m_pmFontColor; }
    /// Runs colour entry Tag (0 to 17) as if chosen from the pop-up opened by Opener.
    void ChooseFontColor(QWidget* opener, int tag);
    /// The floating slider of the tolerance button.
    QFrame* FloatingPanel() const { return m_paFloating; }
    QSlider* FloatingSlider() const { return m_tbFloating; }
    /// Shows the floating slider below the tolerance button.
    void ShowToleranceSlider();
    /// Runs effect entry Image (45 none, 38 grey scale, 46 lines) of the effect menu.
    void ChooseImageEffect(int image);
    /// Runs dynamic picture type entry Tag (0 photo, 1 signature, 3 data picture).
    void ChooseDynamicType(int tag);
    /// Runs adjust entry Image (24 to 28).
    void ChooseAdjustment(int image);
    /// The pop-up of the barcode and picture data fields, made ready for Edit (entries enabled by
    /// the token at its caret).
    QMenu* InsertFieldMenu(QTextEdit* edit);

protected:
    /// A click on the tolerance label shows the slider as the button does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildTextPage(QWidget* page);
    void BuildShapePage(QWidget* page);
    void BuildCardPage(QWidget* page);
    void BuildBarcodePage(QWidget* page);
    void BuildDataFieldPage(QWidget* page);
    void BuildPicturePage(QWidget* page);
    void BuildColorMenu();
    void BuildInsertFieldMenu();

    void LoadTextPage();
    void LoadShapePage();
    void LoadCardPage();
    void LoadBarcodePage();
    void LoadDataFieldPage();
    void LoadPicturePage();
    void LoadTransparency();

    /// Runs Change for the property kind's undo step around it (snapshot, change, record).
    void PropertyStep(const std::function<void()>& change);

    void TextChanged(QObject* control, int colorTag = -1);
    // colour and rawColour: the font colour entry's answer, asked once for all the texts.
    void ApplyTextProperty(QObject* control, LayoutObject& object, const std::optional<QColor>& colour,
                           long long rawColour);
    void ShapeChanged(QObject* control);
    void CardChanged(QObject* control);
    void BarcodeChanged(QObject* control);
    void DataFieldChanged(QObject* control, int colorTag = -1);
    void PictureEffectChanged(QObject* control, int effectImage = -1);
    void RatioClicked();
    void DynamicPictureChanged(QObject* control, int entry);
    void ChoosePictureFileClicked();
    void DataPictureLocationClicked();
    void RefreshFileName();

    /// The colour of a pop-up entry for Current (tag 17 asks the colour dialog); none when the
    /// dialog was cancelled.
    std::optional<QColor> ColorOfEntry(int tag, const QColor& current, long long* raw);
    int Count() const;
    LayoutObject* Selected(int index) const;
    LayoutObject* Current() const;

    LayoutEditorWindow& m_window;
    QStackedWidget& m_pages;
    QMenu* m_pmFontColor = nullptr;
    QMenu* m_pmInsertField = nullptr;
    QTextEdit* m_fieldMenuEdit = nullptr;
    QWidget* m_colorOpener = nullptr;
    // Text page.
    QComboBox* m_cbFontName = nullptr;
    QComboBox* m_cbFontSize = nullptr;
    QToolButton* m_toBold = nullptr;
    QToolButton* m_toItalic = nullptr;
    QToolButton* m_btFontColor = nullptr;
    QToolButton* m_justify[3] = {};
    QToolButton* m_btWordWrap = nullptr;
    QLineEdit* m_edExtraSpace = nullptr;
    std::string m_appliedFontSize;
    // Shape page.
    QToolButton* m_shapeTypes[6] = {};
    QLineEdit* m_seShapeLine = nullptr;
    QToolButton* m_shapeLineUp = nullptr;
    QToolButton* m_shapeLineDown = nullptr;
    printing::ColorCombo* m_cbShapePenColor = nullptr;
    printing::ColorCombo* m_cbShapeBrushColor = nullptr;
    std::string m_appliedLineWidth;
    // Card page.
    QToolButton* m_btCardFram = nullptr;
    QToolButton* m_btCardBak = nullptr;
    QToolButton* m_cardAngles[4] = {};
    QComboBox* m_cbCardType = nullptr;
    QLabel* m_laCardType = nullptr;
    // Barcode page.
    QComboBox* m_cbBarType = nullptr;
    QCheckBox* m_ckBarCheck = nullptr;
    QComboBox* m_cbBarCheckType = nullptr;
    QLabel* m_laBarData = nullptr;
    QTextEdit* m_reBarData = nullptr;
    QToolButton* m_btBarData = nullptr;
    // Data-field page.
    QComboBox* m_cbIFFontName = nullptr;
    QComboBox* m_cbIFFontSize = nullptr;
    QToolButton* m_toIFBold = nullptr;
    QToolButton* m_toIFItalic = nullptr;
    QToolButton* m_btIFFontColor = nullptr;
    QToolButton* m_btIFFillColor = nullptr;
    QComboBox* m_cbIFDatafield = nullptr;
    QCheckBox* m_ckIFLabel = nullptr;
    QCheckBox* m_ckIFMulti = nullptr;
    QLabel* m_laIFFixedText = nullptr;
    QLineEdit* m_edIFFixedText = nullptr;
    // Picture page.
    QStackedWidget* m_nbImage = nullptr;
    QLineEdit* m_eFileName = nullptr;
    QLabel* m_laFileName = nullptr;
    QToolButton* m_btnOpenFile = nullptr;
    QLabel* m_laImageType = nullptr;
    QToolButton* m_btDbImageType = nullptr;
    QMenu* m_pbDbImageType = nullptr;
    QLabel* m_laPhotoData = nullptr;
    QTextEdit* m_rePhotoData = nullptr;
    QToolButton* m_btPhotoData = nullptr;
    QToolButton* m_btPhotoAdjust = nullptr;
    QMenu* m_pmDbImageAdjust = nullptr;
    QToolButton* m_btRatio = nullptr;
    QLabel* m_laTransparent = nullptr;
    TransparencyCombo* m_cbTransparentColor = nullptr;
    QLabel* m_laTolerance = nullptr;
    QToolButton* m_btTolerance = nullptr;
    QToolButton* m_btTransparentMagic = nullptr;
    QSpinBox* m_edTransparentFeather = nullptr;
    QToolButton* m_btImageFX = nullptr;
    QMenu* m_pmImageFX = nullptr;
    QFrame* m_paFloating = nullptr;
    QSlider* m_tbFloating = nullptr;
    int m_tolerance = 0;
};

}  // namespace layouteditor
