// Reader of update packages ("SafeJov"): a file of an optional 59000-byte program stub (only when
// the name ends in "exe", any case), any lead-in, the marker "SafeJov" CR LF, a 32-byte header
// and a Blowfish-CBC body. Decrypted, the body holds the eight-byte check text, the table of
// contents (CR LF lines up to the first byte 255), the data area and an eight-byte tail that is
// dropped. A table line is TAB-separated: 0 name, 1 offset in the data area, 2 stored size,
// 3 (unused), 4 size, 5-7 creation, last-write and last-access time in the program's date format.
// An entry is a zlib stream, or its bytes as they are when stored and unpacked sizes are equal.
//
// The key is formed from a password and the key material (PackageKey), the IV folded from the IV
// text, and the check text tested as soon as more than eight body bytes were decrypted; the three
// come from PackageValues (services/update/PackageSettings.h).
//
// Every operation reports failure as a negative code (PackageErrorText); nothing is thrown and
// nothing shown. An entry is written only when it comes out whole: a damaged, cut or misplaced
// entry gives -16 and leaves no file, and a file replaces its target only once whole
// (core::FileReplacement: an older file's mode is kept, a new one gets 0644). Entry names keep only their last part
// after "\", "/" or ":"; a name that would leave the folder gives -17 with nothing written.
//
// One open package per object; UI thread. Texts are Windows-1252; file names go to the file
// system as UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/update/PackageSettings.h"

class QIODevice;

namespace services {

/// The codes the reader returns (the full table runs from -1 to -18, see PackageErrorText).
enum PackageError : int {
    kPackageNotPackage = -2,      // no marker, a stub file of 59000 bytes or less, or unreadable
    kPackageWrongPassword = -11,  // the check text does not match
    kPackageCorrupt = -12,        // no end mark 255, or an empty table of contents
    kPackageNoEntry = -13,        // no entry of that index, an empty line, or fields that do not read
    kPackageDamaged = -16,        // the entry does not come out whole, or lies outside the data area
    kPackageFileError = -17,      // a temporary file or an entry's target cannot be made
    kPackageStreamError = -18,    // the stream given cannot be written
};

/// "Fel 1 - Fil saknas." to "Fel 18 - Streamfel." for -1 to -18; "" for any other code.
std::string PackageErrorText(int code);

/// The 56-byte key: an empty password is replaced by the key material; the password is doubled
/// until it has 56 characters and cut there; key byte k (1..56) is password byte k+1 plus
/// material byte k+1 modulo 256 (byte 57 counting 0), and a 0 becomes 32.
std::string PackageKey(std::string_view password, std::string_view keyMaterial);

class PackageReader {
public:
    explicit PackageReader(PackageValues values = {});
    ~PackageReader();
    PackageReader(const PackageReader&) = delete;
    PackageReader& operator=(const PackageReader&) = delete;

    /// Closes any open package, decrypts FileName's body into memory or (UseTempFile) into a
    /// private temporary file, and reads the table of contents. The number of entries (1 or more),
    /// or a negative code with no package open.
    int OpenPackage(std::string_view fileName, std::string_view password, bool useTempFile);
    /// Frees the body and the table; removes the temporary file.
    void ClosePackage();
    bool IsOpen() const { return !m_lines.empty(); }

    /// Field FieldIndex (from 0) of entry EntryIndex's line; "" when either is missing.
    std::string GetEntryField(int fieldIndex, int entryIndex) const;

    /// Writes the entry at Stream's position and sets its position to 0. Stream's size afterwards,
    /// or -13, -16 or -18 (the stream may then hold part of the entry).
    int ExtractEntryToStream(int index, QIODevice& stream);
    /// Writes the entry to Folder + its name part, replacing a file of that name, and sets the
    /// file's write and access times from fields 6 and 7 (times that do not read are ignored; the
    /// creation time cannot be set here). An empty Folder becomes the temporary folder, and the
    /// caller sees it. The size written, or -13, -16 or -17.
    int ExtractEntry(int index, std::string& folder);

private:
    class Sink;
    int Decrypt(std::string_view fileName, std::string_view password, bool useTempFile);
    int ReadTable();
    int Extract(int index, Sink& sink);
    std::string_view Window(std::uint64_t offset, std::size_t maxSize);

    PackageValues m_values;
    std::vector<std::string> m_lines;
    std::uint64_t m_dataStart = 0;
    std::uint64_t m_bodySize = 0;      // the decrypted body without its tail
    std::unique_ptr<char[]> m_memory;  // the body, when kept in memory
    int m_tempFd = -1;                 // the body, when kept in a temporary file
    std::string m_tempPath;
    std::string m_scratch;
};

}  // namespace services
