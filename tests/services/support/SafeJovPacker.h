// A package maker for the tests and the benchmark, on OpenSSL's Blowfish and zlib's deflate, so
// the reader is checked against a cipher of its own. It writes packages with chosen values, stub,
// lead-in and entries, also broken ones. Texts are bytes as they go into the package.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/update/PackageSettings.h"

namespace testpack {

struct Entry {
    enum class Form {
        Deflated,  // a zlib stream
        Raw,       // the bytes as they are (stored size = size)
        Damaged,   // a zlib stream with one byte in its middle changed
        CutShort,  // the first half of a zlib stream, stored size saying so
    };
    Entry(std::string name, std::string data, Form form = Form::Deflated, std::string created = {},
          std::string written = {}, std::string accessed = {})
        : name(std::move(name)),
          data(std::move(data)),
          form(form),
          created(std::move(created)),
          written(std::move(written)),
          accessed(std::move(accessed)) {}
    /// An entry given by its table line alone (an empty entry's stream still goes into the data
    /// area).
    static Entry WithLine(std::string line) {
        Entry entry("", "");
        entry.line = std::move(line);
        return entry;
    }

    std::string name;
    std::string data;
    Form form = Form::Deflated;
    std::string created, written, accessed;  // fields 5 to 7
    std::optional<std::string> line;         // set: the table line as given
};

struct Options {
    services::PackageValues values;  // check text, key material and IV text of the packer
    std::string password;
    std::string stub;                  // bytes before the lead-in (a 59000-byte program stub)
    std::string leadIn;                // bytes before the marker
    std::optional<std::string> table;  // set: the table of contents as given
    bool endMark = true;               // the byte 255 after the table
    std::string afterBody;             // bytes appended to the enciphered body
};

/// The package's bytes.
std::string MakePackage(const Options& options, const std::vector<Entry>& entries);

/// Writes MakePackage's bytes to Path (UTF-8); false on failure.
bool WritePackage(const std::string& path, const Options& options, const std::vector<Entry>& entries);

/// zlib's compress() of Data (the stream the packer stores for a deflated entry).
std::string Deflate(const std::string& data);

}  // namespace testpack
