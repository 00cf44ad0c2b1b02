// The values that update packages are made with, read from [Update] of the program settings file.
// They must equal the values of the packer that made a site's packages; the defaults below were
// generated once for this program, so packages made with other values open only where a site sets
// those values. They ship with the program and authenticate nothing.
//
// A value of the wrong form is refused: "log.txt" gets a line naming the key (never the value)
// and the default is used. UI thread (the settings store's).
#pragma once

#include <string>
#include <string_view>

namespace services {

/// "PackageCheckText": eight ASCII digits, the first eight bytes of every decrypted package.
inline constexpr std::string_view kDefaultPackageCheckText = "43508485";
/// "PackageKeyMaterial": 56 ASCII letters and digits, added into the package key.
inline constexpr std::string_view kDefaultPackageKeyMaterial =
    "8kkXz8pwdcoeN1Zd3qrAwvMIeE8RQuiGrhGK3VjKEWkC9kefslCnfLor";
/// "PackageIV": 16 printable ASCII characters, folded into the 8-byte IV.
inline constexpr std::string_view kDefaultPackageIV = "Vb6Tz#Qm2Ws9Le4X";
/// "PackagePasswordPrefix": eight lower-case ASCII letters and digits, the start of the wizard's
/// package password.
inline constexpr std::string_view kDefaultPackagePasswordPrefix = "89ngj85y";

struct PackageValues {
    std::string checkText{kDefaultPackageCheckText};
    std::string keyMaterial{kDefaultPackageKeyMaterial};
    std::string ivText{kDefaultPackageIV};
    std::string passwordPrefix{kDefaultPackagePasswordPrefix};
};

/// The four values of [Update] ("PackageCheckText", "PackageKeyMaterial", "PackageIV",
/// "PackagePasswordPrefix"), each its default when absent or of the wrong form.
PackageValues ReadPackageValues();

}  // namespace services
