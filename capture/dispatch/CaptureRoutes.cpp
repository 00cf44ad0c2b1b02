#include "capture/dispatch/CaptureRoutes.h"

#include <QApplication>
#include <QFileDialog>

#include "core/qt/QtText.h"
#include "printing/pictures/PictureFiles.h"

namespace capture {

namespace {

QString AskPictureFile() {
    // Linux names keep their case, so every pattern is offered in upper case as well.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(),
                                        QStringLiteral("All (*.jpg *.jpeg *.bmp *.JPG *.JPEG *.BMP);;"
                                                       "JPEG Image File (*.jpg *.jpeg *.JPG *.JPEG);;"
                                                       "Bitmaps (*.bmp *.BMP)"));
}

PictureFilePicker& Picker() {
    static PictureFilePicker picker = AskPictureFile;
    return picker;
}

}  // namespace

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
