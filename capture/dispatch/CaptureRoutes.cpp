#include "capture/dispatch/CaptureRoutes.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/qt/QtText.h"
#include "printing/pictures/PictureFiles.h"

namespace capture {

namespace {

QString AskPictureFile() {
    // On a visitor kiosk the dialog opens where pictures are kept, never in the program's working
    // folder, and it creates, renames and deletes nothing (Qt's own dialog, read-only).
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(PictureStartFolder());
    // Linux names keep their case, so every pattern is offered in upper case as well.
    dialog.setNameFilters({QStringLiteral("All (*.jpg *.jpeg *.bmp *.JPG *.JPEG *.BMP)"),
                           QStringLiteral("JPEG Image File (*.jpg *.jpeg *.JPG *.JPEG)"),
                           QStringLiteral("Bitmaps (*.bmp *.BMP)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

PictureFilePicker& Picker() {
    static PictureFilePicker picker = AskPictureFile;
    return picker;
}

}  // namespace

QString PictureStartFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
    return QDir::homePath();
}

PictureFilePicker SetPictureFilePicker(PictureFilePicker picker) {
    PictureFilePicker previous = std::move(Picker());
    Picker() = picker ? std::move(picker) : PictureFilePicker(AskPictureFile);
    return previous;
}

bool LoadImageFromFileDialog(QImage& bitmap) {
    const QString fileName = Picker()();
    if (fileName.isEmpty()) return false;
    return printing::LoadPictureToBitmap(core::QStringToCp(fileName), bitmap);
}

}  // namespace capture
