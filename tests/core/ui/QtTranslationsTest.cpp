// Qt's own dialogs in the program's language: the translations Qt ships, installed once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>

#include "core/ui/QtTranslations.h"
#include "tests/support/TestSupport.h"

TEST(QtTranslations, TheFileDialogSpeaksTheProgramsLanguage) {
    // Stops the test here if the translations cannot be loaded, as the texts compared below would
    // then stay English.
    ASSERT_TRUE(core::InstallQtTranslations()) << "Qt's Swedish translations (qt6-translations-l10n) are missing";
    EXPECT_TRUE(core::InstallQtTranslations());  // once: a second call adds nothing
    testsupport::TempDir dir;
    QDir(QString::fromStdString(dir.path())).mkpath(QStringLiteral("Bilder"));
    QFileDialog dialog(nullptr, QString(), QString::fromStdString(dir.path()),
                       QStringLiteral("Bilder (*.jpg *.png);;Alla filer (*)"));
    // The labels looked up below exist only in Qt's own widget dialog; a native one would bring
    // its own texts from the platform.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.resize(640, 420);
    dialog.show();
    QApplication::processEvents();
    // These are the object names Qt gives the labels inside its dialog, so the pointers are
    // checked before use.
    const auto* name = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    const auto* type = dialog.findChild<QLabel*>(QStringLiteral("fileTypeLabel"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(type, nullptr);
    // The ampersand marks the letter that serves as keyboard shortcut and is part of the label's
    // text.
    EXPECT_EQ(name->text(), QStringLiteral("Fil&namn:"));
    EXPECT_EQ(type->text(), QStringLiteral("Filer av typen:"));
    // What Qt's catalogue lacks is given too.
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("Leta i:"));
    // Looked up by context and source text, so no dialog with such a button is needed.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Avbryt"));
    // The picture of the dialog, for looking at.
    dialog.grab().save(QStringLiteral(ORVANTA_ARTIFACT_DIR "/qt-file-dialog-sv.png"));
}

TEST(QtTranslations, TheColourDialogSpeaksTheProgramsLanguage) {
    // Called again here so that the test also works when run alone; after an earlier call it just
    // returns true.
    ASSERT_TRUE(core::InstallQtTranslations());
    QColorDialog dialog(Qt::red);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("V\u00E4lj f\u00E4rg"));
    QStringList buttons;
    // All captions are gathered first, so that a failed check can print the whole list.
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) buttons << button->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("&H\u00E4mta f\u00E4rg fr\u00E5n sk\u00E4rmen")))
        << buttons.join(u'|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("&L\u00E4gg till i anpassade f\u00E4rger")));  // Qt's own catalogue
    // An English "Color" left in a caption reveals a button that neither catalogue translates.
    for (const QString& text : buttons) EXPECT_FALSE(text.contains(QStringLiteral("Color"))) << text.toStdString();
    dialog.grab().save(QStringLiteral(ORVANTA_ARTIFACT_DIR "/qt-colour-dialog-sv.png"));
}
