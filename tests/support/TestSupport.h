// Helpers shared by every test program: temporary folders, fixture paths, whole-file I/O.
#pragma once

#include <string>

namespace testsupport {

/// A fresh folder under the system temporary folder, removed with everything in it when the
/// object goes. path() ends in "/". Names are UTF-8 (the file-system form).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    /// path() + relative
    std::string file(const std::string& relative) const { return m_path + relative; }

private:
    std::string m_path;
};

/// The program home that RunAllTests made for this test program (ends in "/").
const std::string& TestProgramHome();

/// Points the program home (ORVANTA_HOME) at a fresh temporary folder, sets the C locale, then
/// runs every GoogleTest case. Call it from main() before any thread starts.
int RunAllTests(int argc, char** argv);

/// Reads a whole file as bytes; "" when it cannot be read.
std::string ReadFileBytes(const std::string& path);
/// Writes bytes to a file, creating missing parent folders; false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
/// True when the path names an existing file or folder.
bool PathExists(const std::string& path);

}  // namespace testsupport

/// The folder of the calling test's sources, where its fixtures lie (ends in "/").
#define ORVANTA_FIXTURE(name) (std::string(ORVANTA_TEST_SOURCE_DIR "/") + (name))
