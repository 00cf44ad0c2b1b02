// The Plessey check plug-in: loaded by full path from the program home's "Plugin/" folder,
// tried once, its answer clamped, and the process search paths left alone.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>

#include "core/ProgramHome.h"
#include "printing/barcodes/ClassicBarcode.h"
#include "printing/barcodes/PlesseyPlugin.h"
#include "printing/engine/PrintEngine.h"
#include "tests/printing/DrawingFixtures.h"

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string("<unset>") : std::string(value);
}

class PluginFolder {
public:
    PluginFolder() : m_folder(fs::path(core::ProgramFolder()) / "Plugin") {}
    ~PluginFolder() {
        std::error_code error;
        fs::remove_all(m_folder, error);
        printing::ResetPlesseyPluginForTests();
    }
    void Install(bool withRedist) {
        fs::create_directories(m_folder);
        fs::copy_file(ORVANTA_PLESSEY_STUB, m_folder / "qxPlessey.so", fs::copy_options::overwrite_existing);
        fs::create_directories(m_folder / "Plessey_redist");  // the folder alone is not the runtime
        if (withRedist) testsupport::WriteFileBytes((m_folder / "Plessey_redist" / "Dlsbarun.so").string(), "x");
    }

private:
    fs::path m_folder;
};

QImage DrawPlessey(printing::PrintEngine& engine) {
    fixtures::DrawOptions options;
    return fixtures::DrawLayout(
        engine,
        {fixtures::CardLine(),
         fixtures::ObjectLine({"typbam", "btpplessey", "datnr", "chk1", "top5,00", "lft5,00", "wid60,00", "hei10,00"})},
        options);
}

QImage DrawClassic(const std::string& text) {
    QImage image = printing::MakeTargetImage(856, 540, fixtures::kTestDpi);
    QPainter painter(&image);
    printing::DrawClassicBarcode(painter, text, printing::kClassicPlessey, QRect(50, 50, 600, 100), 0);
    return image;
}

}  // namespace

TEST(PlesseyPlugin, ChecksFromThePlugin) {
    const std::string path = Env("PATH"), libraryPath = Env("LD_LIBRARY_PATH");
    PluginFolder folder;
    folder.Install(true);
    printing::ResetPlesseyPluginForTests();
    EXPECT_EQ(printing::GetPlesseyCheck("12AB"), "K4");
    const std::string longest = printing::GetPlesseyCheck("LONG" + std::string(400, 'A'));
    EXPECT_EQ(longest, std::string(255, 'Z'));
    EXPECT_EQ(printing::PlesseyPluginLoadAttempts(), 1);

    printing::PrintEngine engine;
    engine.SetPrintVariable("nr", "1234");
    EXPECT_EQ(DrawPlessey(engine), DrawClassic("1234K4"));
    EXPECT_EQ(Env("PATH"), path);
    EXPECT_EQ(Env("LD_LIBRARY_PATH"), libraryPath);
}

TEST(PlesseyPlugin, MissingPiecesLeaveTheTextUnchecked) {
    printing::ResetPlesseyPluginForTests();
    EXPECT_EQ(printing::LoadPlesseyPlugin(), -1);
    {
        PluginFolder folder;
        folder.Install(false);
        printing::ResetPlesseyPluginForTests();
        EXPECT_EQ(printing::LoadPlesseyPlugin(), -2);
    }
    {
        // Not a library.
        PluginFolder folder;
        fs::create_directories(fs::path(core::ProgramFolder()) / "Plugin" / "Plessey_redist");
        testsupport::WriteFileBytes(core::ProgramFolder() + "Plugin/Plessey_redist/Dlsbarun.so", "x");
        testsupport::WriteFileBytes(core::ProgramFolder() + "Plugin/qxPlessey.so", "not a library");
        printing::ResetPlesseyPluginForTests();
        EXPECT_EQ(printing::LoadPlesseyPlugin(), -4);
    }
    printing::ResetPlesseyPluginForTests();
    printing::PrintEngine engine;
    engine.SetPrintVariable("nr", "1234");
    EXPECT_EQ(DrawPlessey(engine), DrawClassic("1234"));
    EXPECT_EQ(DrawPlessey(engine), DrawClassic("1234"));
    EXPECT_EQ(printing::PlesseyPluginLoadAttempts(), 1);
}
