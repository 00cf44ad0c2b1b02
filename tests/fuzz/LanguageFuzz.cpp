// The language text files of the visitor pages on damaged input.
#include "registration/settings/LanguageFile.h"
#include "tests/fuzz/FuzzTarget.h"

ORVANTA_FUZZ_TARGET(language_file) {
    registration::LanguageTexts texts;
    registration::ParseLanguageText(std::string_view(reinterpret_cast<const char*>(data), size), texts);
    return 0;
}
