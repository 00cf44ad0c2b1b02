// "Importera bild": the capture settings dialog. The photo and signature sources with their
// options, rotation and picture size, the split of a scanned picture, the capture delay and the
// photo folder, edited on a copy of the capture settings' working values. The device lists and
// the plug-in windows come through ImportImageSources, which the capture service binds to the real
// routes and tests answer. Texts are Windows-1252; UI thread only.
#pragma once

#include <QDialog>
#include <string>
#include <string_view>

#include "capture/settings/CaptureSettings.h"
#include "capture/settings/PictureCut.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QWidget;

namespace capture {

class SplitPicture;

/// What the dialog asks of the capture service: device lists, the pad's flag and windows, the
/// size-spec editor and the rebuilding of the sections.
class ImportImageSources {
public:
    virtual ~ImportImageSources() = default;
    /// Lists of names, each followed by a TAB.
    virtual void GetDirectShowSources(std::string& list) = 0;
    virtual void GetTwainSourceList(std::string& list) = 0;
    /// The formats of one video device, TAB-separated.
    virtual void GetDirectShowFormats(const std::string& source, std::string& list) = 0;
    virtual bool ShowDirectShowSourceSettings(const std::string& source) = 0;
    virtual bool PadAvailable() = 0;
    /// The pad's version record (TAB-separated, key "Version"); Display shows it to the user.
    virtual void GetePadVersion(bool display, std::string& version) = 0;
    virtual void ShowePadSettings() = 0;
    /// "-1" when cancelled, else the new spec (TAB between its items).
    virtual std::string EditPictureSizeSpec(const std::string& spec, SizeSpecKind kind) = 0;
    /// Rebuilds the three sections from the service's working values.
    virtual void SaveImportImageSettings(std::string& common, std::string& photo, std::string& signature) = 0;
};

/// How the caller opens the dialog.
struct ImportImageOptions {
    bool lightPanels = false;      // the side and split pages in the palette's light colour
    bool imageFolderPage = false;  // "Bildmapp" shown, the photo folder read back
    bool delayRow = false;         // "Fördröjning" shown, the delay read back
    bool signaturePage = true;     // "Signatur" shown
    bool splitAllowed = true;      // the "Dela" page may show
};

/// The method of a source list entry: Index 0 is 4 (none); "Kamera - Standard" 1 (the first
/// video device), any other "Kamera - …" 61, "Skanner - …" 2, "Fil" 3 (each a prefix compared
/// ignoring case); "Plugin - ePad" 51 on the signature list; anything else 4.
int SourceEntryMethod(std::string_view entry, int index, bool signatureList);
/// The text after the first " - " of an entry; "" when it has none.
std::string SourceEntryName(std::string_view entry);
/// The size display's text for a size spec (TAB between its items): "3:4" or "4:1" for an empty
/// spec, "<w> x <h> px", "<w> x <h> mm  <dpi> dpi", or a one-item spec as it is.
std::string SizeSpecText(std::string_view spec, SizeSpecKind kind);
/// True when the pad's "Version" sorts after "2.00" comparing bytes ("10.0" does not).
bool PadVersionHasInformation(std::string_view version);
/// The delay of a delay-list entry: the number before its first blank, 0 for anything else.
int DelayOfEntry(std::string_view entry);

class ImportImageDialog : public QDialog {
    Q_OBJECT
public:
    /// Fills the dialog from Settings (listing the devices under the status window).
    ImportImageDialog(ImportImageSources& sources, const CaptureSettings& settings, const ImportImageOptions& options,
                      QWidget* parent = nullptr);
    ~ImportImageDialog() override;

    /// Settings with the dialog's values read back into it (after OK).
    void ReadBack(CaptureSettings& settings) const;

private:
    struct Side;
    void buildSide(Side& side, QWidget* page, bool signature);
    void buildSplitPage(QWidget* page);
    void fillSourceList(Side& side);
    void selectSource(Side& side, const CaptureSideSettings& values);
    void sourceChanged();
    void followSide(Side& side);
    void updateSplitPage();
    void splitButton(int which);
    void showSplitLabel(int line);
    void showSizeText(Side& side);
    void editSize(Side& side);
    void readSide(const Side& side, CaptureSideSettings& values) const;

    ImportImageSources& m_sources;
    ImportImageOptions m_options;
    bool m_fillingFormats = false;  // a format list is being rebuilt
    Side* m_photo;
    Side* m_signature;
    QTabWidget* m_pages = nullptr;
    QWidget* m_splitPage = nullptr;
    QWidget* m_imageDirPage = nullptr;
    QWidget* m_signaturePage = nullptr;
    QToolButton* m_horz = nullptr;
    QToolButton* m_vert = nullptr;
    QToolButton* m_noSplit = nullptr;
    QStackedWidget* m_splitBook = nullptr;
    SplitPicture* m_horzPicture = nullptr;
    SplitPicture* m_vertPicture = nullptr;
    QWidget* m_labelPanel = nullptr;
    QLabel* m_splitLabel = nullptr;
    QLineEdit* m_imageDir = nullptr;
    QWidget* m_delayRow = nullptr;
    QComboBox* m_delay = nullptr;
};

/// Shows the dialog modally on a copy of Settings; on OK Settings takes the values read back and,
/// when Loaded, the sources rebuild the sections. True on OK; on "Avbryt" nothing changes.
bool ShowImportImageDialog(ImportImageSources& sources, CaptureSettings& settings, bool loaded,
                           const ImportImageOptions& options);

}  // namespace capture
