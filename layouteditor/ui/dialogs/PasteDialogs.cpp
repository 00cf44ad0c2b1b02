/*
 * Settles what a paste takes from the clipboard and asks for a replacement when a picture file is
 * missing. ChoosePasteFormats counts the usable formats and shows its dialog, with previews scaled
 * by FitIntoPreview, only when there is a real choice. Picture files are picked through one
 * replaceable chooser function, with Qt's file dialog as the fallback. Both dialogs return an
 * empty string when they are cancelled.
 */
#include "layouteditor/ui/dialogs/PasteDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "printing/pictures/Metafile.h"
#include "printing/pictures/Picture.h"

namespace layouteditor {

// The table order is the preference: both EMF names are tried before WMF. A format that is
// announced but delivers no bytes is passed over for the next one. Empty bytes in the result mean
// that no metafile was found.
ClipboardMetafile FindClipboardMetafile(const QMimeData& data) {
    struct Format {
        const char* mime;
        printing::PictureKind kind;
    };
    static const Format formats[] = {{"image/emf", printing::PictureKind::Emf},
                                     {"image/x-emf", printing::PictureKind::Emf},
                                     {"image/wmf", printing::PictureKind::Wmf},
                                     {"image/x-wmf", printing::PictureKind::Wmf}};
    for (const Format& format : formats) {
        const QString mime = QString::fromLatin1(format.mime);
        if (!data.hasFormat(mime)) continue;
        QByteArray bytes = data.data(mime);
        if (!bytes.isEmpty()) return {std::move(bytes), format.kind};
    }
    return {};
}

namespace {

const QSize kPreviewBox(111, 27);

// A preview label of the box's size showing Picture fitted and centred.
QLabel* MakePreview(const QString& name, const QImage& picture, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedSize(kPreviewBox);
    label->setAlignment(Qt::AlignCenter);
    if (!picture.isNull()) label->setPixmap(QPixmap::fromImage(picture));
    return label;
}

QImage MetafilePreview(const ClipboardMetafile& metafile) {
    const QSize own = printing::MetafileSize(metafile.bytes, metafile.kind);
    // A metafile without a usable size gives a null image, and MakePreview then leaves its label
    // blank.
    if (own.isEmpty()) return {};
    QImage image(FitIntoPreview(own, kPreviewBox), QImage::Format_RGB32);
    // A new QImage has undefined pixels, and a metafile need not paint its whole area.
    image.fill(Qt::white);
    QPainter painter(&image);
    printing::DrawMetafile(painter, metafile.bytes, metafile.kind, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

// RGB888 has no alpha channel, so the preview is opaque. FitIntoPreview has already kept the
// proportions, hence the scaling to exactly that size.
QImage BitmapPreview(const QImage& bitmap) {
    if (bitmap.isNull()) return {};
    return bitmap.convertToFormat(QImage::Format_RGB888)
        .scaled(FitIntoPreview(bitmap.size(), kPreviewBox), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Each flag is followed by a TAB, the last one too: text and bitmap without metafile give 1 TAB 0
// TAB 1 TAB.
std::string Answer(bool text, bool metafile, bool bitmap) {
    std::string answer;
    for (const bool on : {text, metafile, bitmap}) answer += on ? "1\t" : "0\t";
    return answer;
}

// Created on first use and returned by reference, so that SetPictureFileChooser can replace it. It
// is empty until then.
PictureFileChooser& Chooser() {
    static PictureFileChooser chooser;
    return chooser;
}

const QString kPictureFilter = QStringLiteral(
    "All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
    "Bitmaps (*.bmp);;Icons (*.ico);;Enhanced Metafiles (*.emf);;Metafiles (*.wmf)");

}  // namespace

// The file name is where the choice starts. An installed chooser's answer is passed on unchanged;
// for Qt's dialog an empty name means cancelled and becomes nullopt.
std::optional<QString> ChoosePictureFile(QWidget* parent, const QString& fileName) {
    if (Chooser()) return Chooser()(parent, fileName, kPictureFilter);
    const QString chosen = QFileDialog::getOpenFileName(parent, QString(), fileName, kPictureFilter);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

// Compares the proportions by cross-multiplying in 64 bits, without division or int overflow. In a
// box of 111 x 27, a picture of 200 x 100 gives 11100 > 5400, so full height and 54 x 27; one of
// 600 x 100 gives 11100 < 16200, so full width and 111 x 19 (18.5 rounded). A picture without area
// gets the whole box.
QSize FitIntoPreview(QSize picture, QSize box) {
    if (picture.width() <= 0 || picture.height() <= 0) return box;
    // Box relatively wider than the picture: full height; otherwise full width.
    if (static_cast<qint64>(box.width()) * picture.height() > static_cast<qint64>(picture.width()) * box.height())
        return {static_cast<int>(std::lround(double(picture.width()) * box.height() / picture.height())), box.height()};
    return {box.width(), static_cast<int>(std::lround(double(picture.height()) * box.width() / picture.width()))};
}

// The answer holds the flags for text, metafile and bitmap in that order. It is empty when the
// clipboard has none of them or the dialog is cancelled.
std::string ChoosePasteFormats() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return {};
    const bool hasText = data->hasText();
    const ClipboardMetafile metafile = FindClipboardMetafile(*data);
    const bool hasMetafile = !metafile.bytes.isEmpty();
    const bool hasBitmap = data->hasImage();
    const int present = int(hasText) + int(hasMetafile) + int(hasBitmap);
    if (present == 0) return {};
    // A single format leaves nothing to choose, so it is answered without a dialog.
    if (present == 1) return Answer(hasText, hasMetafile, hasBitmap);

    QDialog dialog;
    dialog.setObjectName(QStringLiteral("PasteFormatsDialog"));
    dialog.setWindowTitle(QStringLiteral("Klistra in från klippbord"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* grid = new QGridLayout;
    // A missing format keeps its row, but its box is unchecked and disabled, so it cannot be
    // chosen. Formats that are present start checked.
    const auto addRow = [&](int row, const QString& name, const QString& caption, bool present, QWidget* preview) {
        auto* box = new QCheckBox(caption, &dialog);
        box->setObjectName(name);
        box->setEnabled(present);
        box->setChecked(present);
        grid->addWidget(box, row, 0);
        grid->addWidget(preview, row, 1, Qt::AlignCenter);
        return box;
    };
    auto* text = new QLabel(&dialog);
    text->setObjectName(QStringLiteral("lText"));
    text->setFixedSize(kPreviewBox);
    text->setText(hasText ? data->text() : QString());
    QCheckBox* textBox = addRow(0, QStringLiteral("ckTx"), QStringLiteral("Text"), hasText, text);
    QCheckBox* metaBox = addRow(1, QStringLiteral("ckMf"), QStringLiteral("Metafil"), hasMetafile,
                                MakePreview(QStringLiteral("ImMeta"), MetafilePreview(metafile), &dialog));
    // If the clipboard's image does not convert to QImage, the result is null and the preview
    // stays blank, but the row can still be chosen.
    const QImage bitmap = hasBitmap ? qvariant_cast<QImage>(data->imageData()) : QImage();
    QCheckBox* bitBox = addRow(2, QStringLiteral("ckBm"), QStringLiteral("Bitmap"), hasBitmap,
                               MakePreview(QStringLiteral("ImBit"), BitmapPreview(bitmap), &dialog));
    layout->addLayout(grid);
    const core::DialogButtons buttons = core::AddDialogButtons(dialog, layout);
    QObject::connect(buttons.ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(1); });
    core::TranslateForm(&dialog, "", false);
    if (dialog.exec() != 1) return {};
    // OK with every box unchecked gives three zeros, which differs from the empty string of a
    // cancelled dialog.
    return Answer(hasText && textBox->isChecked(), hasMetafile && metaBox->isChecked(),
                  hasBitmap && bitBox->isChecked());
}

// Returns the chooser it replaces, so the caller can put it back later. Setting an empty one
// brings Qt's file dialog back.
PictureFileChooser SetPictureFileChooser(PictureFileChooser chooser) {
    PictureFileChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

std::string AskMissingPicturePath(std::string_view path) {
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("MissingPictureDialog"));
    dialog.setWindowTitle(QStringLiteral("Felaktig sökväg"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* message = new QLabel(QStringLiteral("Kan inte hitta logo:\n") + core::CpToQString(path) +
                                   QStringLiteral("\n\nAnge annan sökväg till logon eller avbryt."),
                               &dialog);
    message->setObjectName(QStringLiteral("Label1"));
    message->setWordWrap(true);
    layout->addWidget(message);
    const core::DialogButtons buttons = core::AddDialogButtons(dialog, layout);
    buttons.ok->setText(QStringLiteral("Ange annan sökväg"));
    QString fileName = core::CpToQString(path);
    // OK opens the file choice instead of closing at once. Cancelling that choice returns to the
    // question; a name that is no existing file, such as a folder, also keeps it open, but the
    // next choice starts from that name. The captured locals outlive the connection because exec
    // runs inside this function.
    QObject::connect(buttons.ok, &QPushButton::clicked, &dialog, [&dialog, &fileName] {
        const std::optional<QString> chosen = ChoosePictureFile(&dialog, fileName);
        if (!chosen) return;
        fileName = *chosen;
        if (QFileInfo(fileName).isFile()) dialog.done(1);
    });
    core::TranslateForm(&dialog, "", false);
    if (dialog.exec() != 1) return {};
    return core::QStringToCp(fileName);
}

}  // namespace layouteditor
